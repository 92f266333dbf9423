/*
 * Runs three views in one layer, of which one shows at a time: a menu of two tiles, a form for a
 * new table and a search with a browser of results. The form's selectors write straight into
 * roomTemplate, which createTable serializes; the search selectors write into searchFilters, which
 * search turns into a request. Results come in through showRooms, which stores them in foundRooms,
 * and the arrows move currentRoomIndex through that list. init fills the template and the coin
 * count before it builds the views, because the selectors take start values and costs from them.
 */
#include "lobby/OnlineGameSelector.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "lobby/RoomItemLayout.h"
#include "net/GameServerProxy.h"
#include "net/GenericRequestData.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "ui/SmallWidgets.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }
const Color4F kFrameBlue(Color4B(0, 141, 190, 255));

// Keys whose captions are the keys themselves.
std::map<std::string, std::string> plain(std::initializer_list<const char*> keys) {
    std::map<std::string, std::string> out;
    for (const char* k : keys) out[k] = k;
    return out;
}

// Ten options, 101 to 1001 in steps of 100. The map orders its keys as text, so "1001" comes
// before "101" when it is walked.
std::map<std::string, std::string> scores() {
    std::map<std::string, std::string> out;
    for (int s = 101; s <= 1001; s += 100) out[std::to_string(s)] = std::to_string(s);
    return out;
}

// The integer of an option key (the keys are fixed decimal texts).
int32_t keyValue(const std::string& key) {
    // std::stol throws when the text does not start with a number or the number is too large; both
    // end as 0 and not as an exception out of a selector's callback.
    try {
        return static_cast<int32_t>(std::stol(key));
    } catch (const std::exception&) { return 0; }
}

// A caption wider than its selector (long translations) shrinks to the selector's width.
void fitCaption(MultiChoiceSelector* selector) {
    // Relies on the caption being the selector's first child; a selector built otherwise is left
    // as it is. The height is kept and wrapping turned off, so the caption stays on one line and
    // gets smaller.
    if (!selector || selector->getChildren().empty()) return;
    auto* caption = dynamic_cast<Label*>(selector->getChildren().front());
    if (!caption || caption->getContentSize().width <= selector->size.width) return;
    caption->setDimensions(selector->size.width, caption->getContentSize().height);
    caption->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->enableWrap(false);
}

std::string lookup(const std::map<std::string, std::string>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

} // namespace

OnlineGameSelector* OnlineGameSelector::create(const Size& size) {
    return plat::createConfigured<OnlineGameSelector>([&](OnlineGameSelector& s) { s.viewSize = size; });
}

bool OnlineGameSelector::init() {
    if (!Layer::init()) return false;
    setContentSize(viewSize);
    const float W = viewSize.width, H = viewSize.height;

    roomTemplate = std::make_unique<Room>();
    Room& t = *roomTemplate;
    t.Game = "zelto";
    t.MaxParticipants = 4;
    t.MaxWatchers = 0;
    t.AllowChat = true;
    t.IsOpen = true;
    t.IsPrivate = false;
    t.IsSolo = false;
    t.Speed = 2;
    t.Cost = 100;
    t.GameSettings = {{"Score", "301"}, {"MinDrop", "61"}, {"Level", "2"}, {"NbPlayers", "4"}};
    // Counted once, to decide which costs the selectors offer. createTable counts again, as the
    // coins may have changed since.
    coins_ = ApplicationContext::Wallet.getTotalCoins();

    menuLayer = LayerColor::create(Color4B(190, 0, 0, 0), W, H);
    addChild(menuLayer);
    auto* createTile = ItemBox::create(text("online_create_table"), "icons/add-game.png", "", true, [this] {
        UICommonUtil::playClick();
        openCreateView();
    });
    const int h = static_cast<int>(createTile->getContentSize().width) / 2;
    createTile->setPosition(0.75f * W - static_cast<float>(h), 0.5f * H - 140);
    menuLayer->addChild(createTile);
    auto* findTile = ItemBox::create(text("online_find_table"), "icons/search-game.png", "", true, [this] {
        UICommonUtil::playClick();
        openSearchView();
    });
    findTile->setPosition(0.25f * W - static_cast<float>(h), 0.5f * H - 140);
    menuLayer->addChild(findTile);

    initSearchRoomView();
    initCreateRoomView();
    return true;
}

void OnlineGameSelector::openCreateView() {
    menuLayer->setVisible(false);
    createView->setVisible(true);
    searchView->setVisible(false);
}

// The selectors may still show filters chosen earlier; they count only once the search button is
// pressed. Without a connection the view opens all the same and nothing is asked.
void OnlineGameSelector::openSearchView() {
    menuLayer->setVisible(false);
    createView->setVisible(false);
    searchView->setVisible(true);
    noTablesPanel->setVisible(false);
    // A search without filters; the browser keeps what it showed until the reply.
    GameServerProxy* p = GameServerProxy::getInstance();
    if (p->getConnectionState() == ProxyConnectionState::Connected) p->sendMessage(MessageTypes::SearchRooms, "", "");
}

// Views are hidden, not rebuilt, so choices and results are still there when one is opened again.
void OnlineGameSelector::backToMenu() {
    UICommonUtil::playClick();
    menuLayer->setVisible(true);
    createView->setVisible(false);
    searchView->setVisible(false);
}

// Returns a panel without a parent; the caller places and adds it. Both callers pass the view's
// full height and put the panel at (10, 10), so the frame, 20 lower than that height, leaves 10
// free above and below.
Layer* OnlineGameSelector::drawFilterLayer(const std::string& title, float height) {
    const float pw = static_cast<float>(panelWidth);
    auto* panel = Layer::create();
    panel->setContentSize(Size(pw, height - 10));
    auto* frame = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(
        frame, Vec2(0, 0), Vec2(pw, height - 20), 20, 60, Color4F(Color4B(30, 30, 30, 150)), 1, kFrameBlue);
    frame->drawLine(Vec2(20, height - 100), Vec2(pw - 20, height - 100), kFrameBlue);
    panel->addChild(frame);
    auto* label = UICommonUtil::createLabel(title, "title", UICommonUtil::fontSize("title", 3));
    label->setDimensions(pw, 80);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    label->setOverflow(LabelOverflow::Shrink);
    label->setPosition(static_cast<float>(panelWidth / 2), height - 50);
    panel->addChild(label);
    return panel;
}

void OnlineGameSelector::addBackButton(Node* view) {
    auto* back = ui::Button::create("icons/back-72.png");
    back->setPosition(Vec2(viewSize.width - 70, viewSize.height - 70));
    back->addClickEventListener([this](Ref*) { backToMenu(); });
    view->addChild(back, 100);
}

// Returned as a Node but cast back to a ListView by both callers, so it has to stay one.
Node* OnlineGameSelector::addOptionList(Node* panel) {
    auto* list = ui::ListView::create();
    list->setDirection(ui::ScrollView::Direction::Vertical);
    list->setSwallowTouches(false);
    list->setGravity(ui::ListView::Gravity::CenterVertical);
    // Together with the position this spans y 140 to viewSize.height - 120: above the action
    // button, which reaches up to 110, and below the title's line, 100 from the top.
    list->setContentSize(Size(static_cast<float>(panelWidth - 20), viewSize.height - 260));
    list->setAnchorPoint(Vec2(0, 0));
    list->setPosition(Vec2(10, 140));
    list->setItemsMargin(40);
    list->setScrollBarEnabled(false);
    panel->addChild(list);
    return list;
}

ui::Button* OnlineGameSelector::actionButton(const std::string& title, const Color4B& fill) {
    const float bw = static_cast<float>(panelWidth - 40);
    auto* b = ui::Button::create();
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(bw, 80));
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    b->setPosition(Vec2(static_cast<float>(panelWidth / 2), 70));
    auto* face = DrawNode::create(2);
    UICommonUtil::drawRoundedRect(face, Vec2(0, 0), Vec2(bw, 80), 20, 80, Color4F(fill), 2, Color4F::WHITE);
    b->addChild(face, -1);
    b->setTitleFontName(ApplicationContext::getFont("main").font_name);
    b->setTitleFontSize(UICommonUtil::fontSize("main", 2));
    b->setTitleText(title);
    return b;
}

// The lowest cost is offered whatever the player owns, so the template's cost of 100 has an option
// to start on. With 1200 coins the keys are 100, 500 and 1000; withAny adds "0", the key that
// search takes as no filter.
std::map<std::string, std::string> OnlineGameSelector::costOptions(bool withAny) const {
    std::map<std::string, std::string> out = plain({"100"});
    if (withAny) out["0"] = text("settings_any");
    for (int cost : {500, 1000, 5000})
        if (coins_ >= cost) out[std::to_string(cost)] = std::to_string(cost);
    return out;
}

void OnlineGameSelector::initCreateRoomView() {
    const float W = viewSize.width, H = viewSize.height;
    createView = LayerColor::create(Color4B(190, 0, 0, 0), W, H);
    createView->setVisible(false);
    addChild(createView);
    addBackButton(createView);

    Layer* panel = drawFilterLayer(text("online_create_table"), H);
    panel->setPosition(10, 10);
    createView->addChild(panel);
    auto* list = static_cast<ui::ListView*>(addOptionList(panel));
    Room& t = *roomTemplate;
    const Size rowSize(static_cast<float>(panelWidth - 20), 120);
    // Captures locals by reference, which holds because it is called only while this function
    // runs. The onChange callbacks live on in the selectors, so they capture this and reach the
    // template through the member, not through t.
    auto addOption = [&](const std::string& labelKey, std::map<std::string, std::string> options,
                         const std::string& start, std::function<void(const std::string&)> onChange) {
        auto* selector = MultiChoiceSelector::create(
            text(labelKey), std::move(options), start, std::move(onChange), 1, rowSize, false);
        auto* row = ui::Layout::create();
        row->setContentSize(rowSize);
        fitCaption(selector);
        row->addChild(selector);
        list->pushBackCustomItem(row);
        // addOption and addRule fill the same map, so a label key may be used once; a second use
        // would replace the first selector's entry.
        createSelectors[labelKey] = selector;
    };
    // A public table is the only kind offered.
    addOption("settings_room_type", {{"0", text("settings_room_public")}}, t.IsPrivate ? "1" : "0",
        [this](const std::string& key) { roomTemplate->IsPrivate = key == "1"; });
    // The start value is read from the template, so what is shown and what would be sent agree
    // before the first tap.
    addOption("settings_room_speed",
        {{"1", text("settings_speed_1")}, {"2", text("settings_speed_2")}, {"3", text("settings_speed_3")}},
        std::to_string(t.Speed), [this](const std::string& key) { roomTemplate->Speed = keyValue(key); });
    addOption("settings_room_cost", costOptions(false), std::to_string(t.Cost),
        [this](const std::string& key) { roomTemplate->Cost = keyValue(key); });

    createButton = actionButton(text("label_create"), Color4B(0, 84, 25, 255));
    createButton->addClickEventListener([this](Ref*) { createTable(); });
    panel->addChild(createButton);

    // The game rules.
    auto* rules = LayerColor::create(Color4B(30, 30, 30, 0), 750, 500);
    rules->setContentSize(Size(750, 620));
    rules->setPosition((W - 750) / 2 + static_cast<float>(panelWidth / 2), (H - 192 - 500) / 2);
    createView->addChild(rules);
    auto* frame = DrawNode::create(2);
    UICommonUtil::drawRoundedRect(
        frame, Vec2(0, 0), Vec2(750, 620), 20, 80, Color4F(Color4B(30, 30, 30, 150)), 1, kFrameBlue);
    frame->drawLine(Vec2(30, 530), Vec2(720, 530), kFrameBlue);
    rules->addChild(frame, -1);
    auto* title = UICommonUtil::createLabel(
        text("ZELTO") + " " + text("settings_title"), "title", UICommonUtil::fontSize("title", 2));
    title->setDimensions(700, 70);
    title->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    title->setOverflow(LabelOverflow::Shrink);
    title->setPosition(375, 570);
    rules->addChild(title);

    // Like addOption, but each selector gets a fixed place: two columns at x 50 and 400, three
    // rows from y 390 down in steps of 150. The top row ends at 500, below the title's line at
    // 530.
    auto addRule = [&](const Vec2& at, const std::string& labelKey, std::map<std::string, std::string> options,
                       const std::string& start, std::function<void(const std::string&)> onChange) {
        auto* selector = MultiChoiceSelector::create(
            text(labelKey), std::move(options), start, std::move(onChange), 1, Size(300, 110), false);
        fitCaption(selector);
        selector->setPosition(at);
        rules->addChild(selector);
        createSelectors[labelKey] = selector;
    };
    auto& settings = t.GameSettings;
    addRule(Vec2(50, 390), "settings_difficulty_label",
        {{"1", text("settings_level_1")}, {"2", text("settings_level_2")}, {"3", text("settings_level_3")}},
        lookup(settings, "Level"), [this](const std::string& key) { roomTemplate->GameSettings["Level"] = key; });
    const std::string players = text("settings_players_label");
    addRule(Vec2(400, 390), "settings_players_label",
        {{"2", textorder::numbered("2", players)}, {"4", textorder::numbered("4", players)}},
        lookup(settings, "NbPlayers"), [this](const std::string& key) {
            // The number of players sets the seats too: choosing "2" makes both the setting and
            // MaxParticipants 2. Changing one alone would let them disagree.
            roomTemplate->GameSettings["NbPlayers"] = key;
            roomTemplate->MaxParticipants = keyValue(key);
        });
    addRule(Vec2(50, 240), "settings_game_score_label", scores(), lookup(settings, "Score"),
        [this](const std::string& key) { roomTemplate->GameSettings["Score"] = key; });
    addRule(Vec2(400, 240), "settings_min_drop_label", plain({"51", "61", "71"}), lookup(settings, "MinDrop"),
        [this](const std::string& key) { roomTemplate->GameSettings["MinDrop"] = key; });
    // The selector's keys and the stored setting differ: "1" is off and removes SafeTurn, "2" is
    // on and stores "1". The template starts without the setting, which is why the selector starts
    // on "1".
    addRule(Vec2(50, 90), "settings_safe_turn_label", {{"1", text("settings_off")}, {"2", text("settings_on")}}, "1",
        [this](const std::string& key) {
            if (key == "2")
                roomTemplate->GameSettings["SafeTurn"] = "1";
            else
                roomTemplate->GameSettings.erase("SafeTurn");
        });
    // RoundWinScore is not in the template at first and is added with the first change, so an
    // untouched selector sends nothing for it.
    addRule(Vec2(400, 90), "settings_round_win_label", plain({"0", "-10", "-20", "-30", "-40"}), "0",
        [this](const std::string& key) { roomTemplate->GameSettings["RoundWinScore"] = key; });
}

// A player with exactly the cost may create the table; one with 40 coins can still choose 100 and
// gets the alert here. The template is kept after sending, so the form goes on showing what it
// holds.
void OnlineGameSelector::createTable() {
    // The entry fee is checked against the coins of this moment.
    if (ApplicationContext::Wallet.getTotalCoins() < roomTemplate->Cost) {
        UICommonUtil::ShowAlert(text("online_create_no_funds"), 3);
        return;
    }
    UICommonUtil::playClick();
    GameServerProxy* p = GameServerProxy::getInstance();
    p->sendMessage(MessageTypes::CreateRoom, p->currentLobby->Id, roomTemplate->Serialize());
}

void OnlineGameSelector::initSearchRoomView() {
    const float W = viewSize.width, H = viewSize.height;
    const float pw = static_cast<float>(panelWidth);
    searchView = LayerColor::create(Color4B(190, 0, 0, 0), W, H);
    searchView->setVisible(false);
    addChild(searchView);
    addBackButton(searchView);
    // Has to precede the addFilter calls, which read their start values here; a missing entry
    // would give an empty key that matches no option. "0" stands for no filter.
    searchFilters = {{"Cost", "0"}, {"Score", "0"}, {"MinDrop", "0"}};

    Layer* panel = drawFilterLayer(text("online_public_tables"), H);
    panel->setPosition(10, 10);
    searchView->addChild(panel);
    auto* list = static_cast<ui::ListView*>(addOptionList(panel));
    const Size rowSize(pw - 20, 120);
    const std::string any = text("settings_any");
    auto addFilter = [&](const std::string& labelKey, const std::string& filter,
                         std::map<std::string, std::string> options) {
        options["0"] = any;
        // filter is captured by value because the callback outlives this call.
        auto* selector = MultiChoiceSelector::create(
            text(labelKey), std::move(options), searchFilters[filter],
            [this, filter](const std::string& key) { searchFilters[filter] = key; }, 1, rowSize, false);
        auto* row = ui::Layout::create();
        row->setContentSize(rowSize);
        fitCaption(selector);
        row->addChild(selector);
        list->pushBackCustomItem(row);
        searchSelectors[labelKey] = selector;
    };
    addFilter("settings_min_drop_label", "MinDrop", plain({"51", "61", "71"}));
    addFilter("settings_game_score_label", "Score", scores());
    addFilter("settings_room_cost", "Cost", costOptions(true));

    searchButton = actionButton(text("btn_search_label"), Color4B(0, 141, 190, 255));
    searchButton->addClickEventListener([this](Ref*) { search(); });
    panel->addChild(searchButton);

    // The browser.
    const float left = pw + (W - pw - 660) / 2;
    // Centred in the space beside the panel: with a panel 400 wide in a view of 1600, left is 400
    // + (1200 - 660) / 2 = 670. The holder shows one table at a time.
    roomHolder = LayerColor::create(Color4B(30, 30, 30, 0), 660, 660);
    roomHolder->setPosition(left, (H - 660) / 2);
    searchView->addChild(roomHolder);

    noTablesPanel = LayerColor::create(Color4B(30, 30, 30, 0), 660, 250);
    noTablesPanel->setPosition(left, (H - 250) / 2);
    noTablesPanel->setVisible(false);
    // Above the table and the back button, since the last table may still lie beneath it.
    searchView->addChild(noTablesPanel, 101);
    auto* frame = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(
        frame, Vec2(0, 0), Vec2(660, 250), 20, 60, Color4F(Color4B(30, 30, 30, 150)), 1, Color4F::BLACK);
    noTablesPanel->addChild(frame);
    auto* none = UICommonUtil::createLabel(text("online_no_tables_found"), "main", UICommonUtil::fontSize("main", 1));
    none->setDimensions(640, 80);
    none->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    none->setOverflow(LabelOverflow::Shrink);
    none->setNormalizedPosition(Vec2(0.5f, 0.66f));
    noTablesPanel->addChild(none);
    auto* shortcut = ui::Button::create("controls/btn-blue-new.png");
    shortcut->setNormalizedPosition(Vec2(0.5f, 0.33f));
    shortcut->setTitleFontName(ApplicationContext::getFont("main").font_name);
    shortcut->setTitleFontSize(UICommonUtil::fontSize("main", 2));
    shortcut->setTitleText(text("label_create"));
    // The menu is hidden already while the search view shows, so two switches are enough. Going
    // back from the form then leads to the menu and not to the results.
    shortcut->addClickEventListener([this](Ref*) {
        createView->setVisible(true);
        searchView->setVisible(false);
    });
    noTablesPanel->addChild(shortcut);

    nextButton = ui::Button::create("controls/btn-next.png");
    nextButton->setPosition(Vec2(W - 100, H / 2));
    nextButton->setScale(2);
    nextButton->setVisible(false);
    nextButton->addClickEventListener([this](Ref*) { showNext(); });
    searchView->addChild(nextButton);
    prevButton = ui::Button::create("controls/btn-prev.png");
    prevButton->setPosition(Vec2(pw + 100, H / 2));
    prevButton->setScale(2);
    prevButton->setVisible(false);
    prevButton->addClickEventListener([this](Ref*) { showPrevious(); });
    searchView->addChild(prevButton);
    pageLabel = UICommonUtil::createLabel("0/0", "title", UICommonUtil::fontSize("title", 1));
    // Just below the header's centre picture, which reaches into the top of the view.
    pageLabel->setPosition((W + pw) / 2, H - 75);
    pageLabel->setVisible(false);
    searchView->addChild(pageLabel);
}

// Touches only the arrows and the page label. Whether the table goes too is the caller's choice:
// search removes it, showRooms leaves it.
void OnlineGameSelector::hideBrowser() {
    prevButton->setVisible(false);
    nextButton->setVisible(false);
    pageLabel->setVisible(false);
}

// Wipes the old results before asking, so a table from the last search is not taken for a new hit.
// With the arrows hidden, foundRooms may keep its old content until showRooms replaces it.
void OnlineGameSelector::search() {
    UICommonUtil::playClick();
    noTablesPanel->setVisible(false);
    hideBrowser();
    roomHolder->removeAllChildren();
    currentRoomIndex = 0;
    GenericRequestData request;
    // Only real choices go in: Cost "500" with the other two at "0" gives one item. With all at
    // "0" the payload is empty, just as in openSearchView.
    for (const auto& [name, key] : searchFilters)
        if (key != "0") request.Items[name] = key;
    GameServerProxy::getInstance()->sendMessage(
        MessageTypes::SearchRooms, "", request.Items.empty() ? std::string() : request.Serialize());
}

// Keeps its own copy, because paging needs the rooms after this call. It raises the notice but
// does not lower it; search and openSearchView do that when they ask.
void OnlineGameSelector::showRooms(const std::vector<Room>& rooms) {
    foundRooms = rooms;
    currentRoomIndex = 0;
    if (foundRooms.empty()) {
        // The last table shown stays beneath the notice, but nothing pages through an empty list.
        noTablesPanel->setVisible(true);
        hideBrowser();
        return;
    }
    showCurrentRoomItem();
}

void OnlineGameSelector::showCurrentRoomItem() {
    const int n = static_cast<int>(foundRooms.size());
    if (currentRoomIndex < 0 || currentRoomIndex >= n) return;
    roomHolder->removeAllChildren();
    if (auto* item = RoomItemLayout::create(foundRooms[static_cast<size_t>(currentRoomIndex)])) {
        item->setPosition(Vec2(0, 0));
        roomHolder->addChild(item);
    }
    // The index counts from 0 and the label from 1: index 0 of three reads "1 / 3" with only the
    // next arrow, index 2 reads "3 / 3" with only the previous one. A single room shows neither
    // arrow.
    pageLabel->setString(std::to_string(currentRoomIndex + 1) + " / " + std::to_string(n));
    prevButton->setVisible(currentRoomIndex > 0);
    nextButton->setVisible(currentRoomIndex < n - 1);
    pageLabel->setVisible(true);
}

void OnlineGameSelector::showNext() {
    UICommonUtil::playClick();
    // The test repeats what the arrow's visibility promises, so a late tap on the last room
    // changes nothing and the index stays in range.
    if (currentRoomIndex + 1 < static_cast<int>(foundRooms.size())) {
        ++currentRoomIndex;
        showCurrentRoomItem();
    }
}

void OnlineGameSelector::showPrevious() {
    UICommonUtil::playClick();
    if (currentRoomIndex >= 1 && currentRoomIndex - 1 < static_cast<int>(foundRooms.size())) {
        --currentRoomIndex;
        showCurrentRoomItem();
    }
}

void OnlineGameSelector::refreshInvitations() {
    for (const Room& room : GameServerProxy::getInstance()->invitations) addInvitation(room);
}

void OnlineGameSelector::addInvitation(const Room&) {}
