#pragma once
// A dimmed panel listing the game server's lobbies: tapping a row highlights it, and Enter asks
// the server to join the lobby picked. The panel stays open after Enter; whoever shows it hides
// it when the join is answered. Cancel has no action of its own.
#include <string>
#include <vector>

#include "net/Room.h"
#include "platform/Layer.h"

namespace plat {
class Ref;
namespace ui {
class Button;
class Layout;
class ListView;
} // namespace ui
} // namespace plat

class LobbySelectorLayer : public plat::LayerColor {
public:
    static constexpr float kRowHeight = 60;

    static LobbySelectorLayer* create();

    plat::ui::Button* enterButton = nullptr;
    std::vector<Lobby> lobbies; // in the order added
    std::string selectedLobbyId; // empty until a row is tapped
    plat::ui::ListView* listView = nullptr;

    plat::ui::Button* cancelButton = nullptr;
    std::vector<plat::ui::Layout*> rows; // one per lobby, in the order added

    bool init() override;
    // Keeps a copy of the lobby and adds its row.
    void addLobby(Lobby lobby);
    // A row was tapped (the row's menu item, tagged with the lobby's index).
    void onListViewItemSelected(plat::Ref* sender);
    // Sends the join-lobby request for the selected lobby.
    void onBtnEnterLobbyClicked(plat::Ref* sender);

private:
    void setEnterEnabled(bool enabled);
};
