#pragma once
// One table of the game server as a card table seen from above, a seat on each side: an
// occupied seat shows the player's badge, a free seat a "+" that asks the server for it. A
// Zelto table shows its rules in the middle. Server input is not trusted: a table has at
// most four seats, players on seats without a spot are not shown, and only a numeric level
// names a computer-player picture.
#include <map>
#include <string>

#include "net/Room.h"
#include "platform/widgets/Layout.h"

namespace plat {
class Layer;
namespace ui {
class Button;
}
} // namespace plat

class PlayerIcon;

class RoomItemLayout : public plat::ui::Layout {
public:
    static constexpr int kMaxSeats = 4;
    static constexpr const char* kNoFundsText = "You don't have enough funds to join this table";

    static RoomItemLayout* create(const Room& room);

    int itemSize = 620;
    plat::Size infoSize{280, 300};
    std::string roomId;
    std::string roomCode;
    std::map<int, plat::ui::Button*> joinButtons;
    std::map<int, PlayerIcon*> seatIcons;
    plat::Layer* seatsLayer = nullptr;
    plat::Layer* infoPanel = nullptr; // the rules panel of a Zelto table, else null

    using plat::ui::Layout::init;
    virtual bool init(Room room);
    void refresh(const Room& room);

    // The seats the item shows for a table of `maxParticipants` (0 to 4).
    static int seatCount(int32_t maxParticipants);
    // The computer-player picture of a level text, empty unless the text is all digits.
    static std::string botPicture(const std::string& level);

private:
    void joinSeat(int seat, int cost);
};
