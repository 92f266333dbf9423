#pragma once
// The tables tab of the lobby: a menu of two tiles, the create-table view (the new table's
// options and game rules, sent to the server) and the find-table view (up to three filters,
// a search, and a browser that pages through the tables found one at a time).
// It only sends requests; the lobby scene hands the search replies back through showRooms.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/Room.h"
#include "platform/Layer.h"

namespace plat {
class Label;
namespace ui {
class Button;
}
} // namespace plat

class MultiChoiceSelector;

class OnlineGameSelector : public plat::Layer {
public:
    static OnlineGameSelector* create(const plat::Size& size);

    plat::LayerColor* menuLayer = nullptr;
    plat::LayerColor* searchView = nullptr;
    plat::LayerColor* createView = nullptr;
    plat::Size viewSize;
    int panelWidth = 350;
    std::unique_ptr<Room> roomTemplate;
    std::map<std::string, std::string> searchFilters; // "0": the filter is not set
    std::vector<Room> foundRooms;
    int currentRoomIndex = 0;
    plat::LayerColor* noTablesPanel = nullptr;
    plat::LayerColor* roomHolder = nullptr;
    plat::ui::Button* nextButton = nullptr;
    plat::ui::Button* prevButton = nullptr;
    plat::Label* pageLabel = nullptr;
    plat::ui::Button* createButton = nullptr;
    plat::ui::Button* searchButton = nullptr;
    // The selectors in building order, by their label key (tests and the shell's views).
    std::map<std::string, MultiChoiceSelector*> createSelectors;
    std::map<std::string, MultiChoiceSelector*> searchSelectors;

    bool init() override;
    void initSearchRoomView();
    void initCreateRoomView();
    plat::Layer* drawFilterLayer(const std::string& title, float height);

    // The tables of a successful search reply.
    void showRooms(const std::vector<Room>& rooms);
    void showCurrentRoomItem();
    // Invitations are not shown on this tab: both change nothing.
    void refreshInvitations();
    void addInvitation(const Room& room);

    // What the tiles and the back buttons do.
    void openCreateView();
    void openSearchView();
    void backToMenu();
    void createTable();
    void search();
    void showNext();
    void showPrevious();

private:
    plat::ui::Button* actionButton(const std::string& title, const plat::Color4B& fill);
    plat::Node* addOptionList(plat::Node* panel);
    void addBackButton(plat::Node* view);
    std::map<std::string, std::string> costOptions(bool withAny) const;
    void hideBrowser();

    int coins_ = 0; // the wallet as the views were built
};
