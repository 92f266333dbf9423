#pragma once
// An earlier, simpler lobby screen: three tabs with the lobby's players, a chat with a free-text
// field, and the lobby's tables with a button that creates one. It expects an open connection
// whose join-server reply listed the lobbies, lets the player pick one in the lobby selector,
// and then follows the lobby's players, tables and chat. It never opens a table. Nothing in the
// application opens it; the online lobby is OnlineMainLobbyScene.
//
// The game-server listeners it fills are emptied when it leaves, unless the next screen has
// already filled them with its own. Each lobby entry records the lobby as the one the chat
// sends to (ApplicationContext::OnlineState.lobbyId).
#include <string>

#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "platform/Layer.h"

namespace plat {
class Scene;
namespace ui {
class Button;
class Layout;
class ListView;
class TabControl;
class TextField;
} // namespace ui
} // namespace plat

class LobbySelectorLayer;

class OnlineHomeScene : public plat::Layer {
public:
    static constexpr int kPlayersTab = 0, kChatTab = 1, kRoomsTab = 2;
    static constexpr int kMaxChatLength = 150; // set on the chat field but not switched on

    ~OnlineHomeScene() override;
    // A new scene holding a new older lobby (empty when it could not be built).
    static plat::Scene* createScene();

    plat::ui::Button* newRoomButton = nullptr;
    plat::ui::ListView* roomsList = nullptr;
    plat::ui::ListView* playersList = nullptr;
    plat::ui::ListView* chatList = nullptr;
    plat::ui::TextField* chatTextField = nullptr;
    plat::ui::Button* sendButton = nullptr;
    LobbySelectorLayer* lobbySelector = nullptr;
    // The signed-in user as the scene opened (a copy: the application replaces its own at
    // every sign-in).
    User currentUser;
    plat::ui::TabControl* tabControl = nullptr;

    bool init() override;
    void onExit() override;
    void initHeader();
    void initTabs();

    // Lists the client's lobbies in the selector and shows it.
    void onConnectedToServer();
    void onServerMessageReceived(WSMessage* message);
    void onLobbyActionDone(MessageTypes type, const std::string& id, const MessagePayload& payload);
    void onConnectionState(ProxyConnectionState state);
    void btnSendChatClick();
    void onBtnNewRoomClicked();

    void addUser(const User& user);
    void removeUser(const User& user);
    void refreshRoom(const Room& room);
    void addRoom(const Room& room);
    void removeRoom(const Room& room);
    void addLobbyChatMessage(const std::string& userName, const std::string& displayName, const std::string& message);

private:
    plat::Node* addTab(
        int index, const char* title, float titleSize, const plat::Color4B& colour, const char* off, const char* on);
    // The client's table of that id, appended to the tables list.
    void addRoomOf(const std::string& id);
    const Room* lobbyRoom(const std::string& id) const;
};
