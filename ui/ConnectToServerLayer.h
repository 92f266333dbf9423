#pragma once
// The small dialog that opens the connection to the game server and reports its outcome: a
// spinner and a message while connecting, an error with Retry and Cancel after 15 seconds
// without an answer, the mascot's update request when the server refuses an outdated client.
// Its owner adds it hidden and calls connect() whenever it needs a connection.
#include <functional>
#include <string>

#include "net/GameServerProxy.h"
#include "platform/Layer.h"

namespace plat {
class Label;
class Sprite;
namespace ui {
class Button;
}
} // namespace plat

class ConnectToServerLayer : public plat::LayerColor {
public:
    static constexpr float kTimeoutSeconds = 15;
    static constexpr const char* kTimeoutText = "Cannot connect to server. Try again later.";

    static ConnectToServerLayer* create();

    plat::ui::Button* retryButton = nullptr;
    plat::ui::Button* cancelButton = nullptr;
    plat::Sprite* spinner = nullptr;
    plat::Label* messageLabel = nullptr;
    // Set by the owner; called when a join-server reply reports success.
    std::function<void()> connectedCallback;

    bool init() override;
    // Starts an attempt (nothing while the player is not online).
    void connect();
    // The join-server listener: called for every join-server reply.
    void onJoinServerSuccess(const JoinServerResponseData& reply);
    // Attached to no listener: the screen below stays touchable.
    bool onTouch(plat::Touch*, plat::Event*) { return true; }
    // Empties the join-server slot when it still holds this dialog's handler.
    void onExit() override;

private:
    void listen();
    void onTimeout();
};
