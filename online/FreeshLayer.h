#pragma once
// The redeal vote of an online table: a stop button with which the local user asks for (or
// agrees to) a redeal, a go button with which the user refuses, and a marker at every seat that
// shows how it voted. The votes travel through the game server: the layer sends the local vote
// and shows only what the server relays back; each relayed update carries the whole vote.
//
// The round ends as a redeal where the relayed vote is replayed (ZeltoMoveReplayer), only while
// the engine's round is not over: a second all-accept update (the same on every client)
// redeals once.
// Engine thread only.
#include <map>
#include <string>

#include "platform/Layer.h"

namespace plat {
class Sprite;
namespace ui {
class Button;
}
} // namespace plat

class FreeshLayer : public plat::LayerColor {
public:
    static FreeshLayer* create();
    bool init() override;

    int activePlayers = 0;
    bool blocked = false;
    std::map<std::string, plat::Sprite*> seatMarkers;
    plat::ui::Button* stopButton = nullptr;
    plat::ui::Button* goButton = nullptr;
    // The room the votes go to (the table's own id).
    std::string roomId;

    void requestFreesh(bool accept);
    // Shows the votes; true when they are every active player's accept (the round ends then).
    bool updateDescisions(const std::map<std::string, bool>& votes);
    void reset();
    void blockFreesh();

private:
    int countActive() const;
};
