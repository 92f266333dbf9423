#pragma once
// The owner's invitations at a private table that waits for players: an invite button in the
// middle of the table opens a panel with the table's code, how others can use it, and the
// owner's friends with a check box each (online friends green); the send button sends one
// invitation (RoomInvitation) with the ticked names, in the order they were ticked.
#include <string>
#include <vector>

#include "online/TableOutlet.h"
#include "platform/Layer.h"

class Room;
namespace plat {
namespace ui {
class Button;
class ListView;
} // namespace ui
} // namespace plat

class InvitationLayer : public plat::Layer {
public:
    static InvitationLayer* create(const Room& room);
    bool init() override;
    // Builds the button, the panel and the friends list (once).
    void load();

    std::string code;
    std::string roomId;
    plat::ui::Button* inviteButton = nullptr;
    plat::LayerColor* panel = nullptr;
    plat::ui::Button* sendButton = nullptr;
    plat::ui::ListView* friendsList = nullptr;
    // Ticked friends' user names, in tick order, no repeats.
    std::vector<std::string> selectedUsers;
    TableOutlet outlet = TableOutlet::gameServer();

    void onChecked(const std::string& username, bool ticked);
    void send();

private:
    bool loaded_ = false;
};
