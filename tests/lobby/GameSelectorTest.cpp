// The tables tab on its own: the table template and its options, the option orders, the views,
// and the browser over the tables of a search reply, an empty one included.
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "lobby/OnlineGameSelector.h"
#include "lobby/RoomItemLayout.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "tests/support/LobbyFlow.h"
#include "ui/SmallWidgets.h"

using namespace testsupport;

namespace {

Room named(const std::string& id) {
    Room r;
    r.Id = id;
    return r;
}

class GameSelector : public LobbyPanelTest {
protected:
    void SetUp() override {
        LobbyPanelTest::SetUp();
        selector = show(OnlineGameSelector::create(plat::Size(1600, 760)));
    }
    MultiChoiceSelector* option(const std::string& key) { return selector->createSelectors.at(key); }
    MultiChoiceSelector* filter(const std::string& key) { return selector->searchSelectors.at(key); }
    // The captions met stepping `n` times with the next arrow, from the current one.
    static std::vector<std::string> stepNext(MultiChoiceSelector* s, int n) {
        std::vector<std::string> seen{s->currentKey};
        for (int i = 0; i < n; ++i) {
            s->next();
            seen.push_back(s->currentKey);
        }
        return seen;
    }
    RoomItemLayout* shownItem() { return findNode<RoomItemLayout>(selector->roomHolder); }

    OnlineGameSelector* selector = nullptr;
};

} // namespace

TEST_F(GameSelector, TheTemplateStartsAsATableOfFourAndWritesWhatIsChosen) {
    EXPECT_EQ(selector->roomTemplate->Serialize(),
        R"({"Id":"","LobbyId":"","OwnerId":"","Game":"zelto","MaxParticipants":4,"MaxWatchers":0,"Speed":2,)"
        R"("IsPrivate":false,"IsOpen":true,"IsSolo":false,"AllowChat":true,"Cost":100,)"
        R"("GameSettings":{"Level":"2","MinDrop":"61","NbPlayers":"4","Score":"301"}})");
    EXPECT_TRUE(selector->menuLayer->isVisible());
    EXPECT_FALSE(selector->createView->isVisible());
    EXPECT_FALSE(selector->searchView->isVisible());

    // Two players: the seats follow.
    option("settings_players_label")->previous();
    EXPECT_EQ(selector->roomTemplate->MaxParticipants, 2);
    EXPECT_EQ(selector->roomTemplate->GameSettings.at("NbPlayers"), "2");
    // Safe turn on then off leaves no entry; a round-win score of 0 chosen after another stays.
    option("settings_safe_turn_label")->next();
    EXPECT_EQ(selector->roomTemplate->GameSettings.at("SafeTurn"), "1");
    option("settings_safe_turn_label")->next();
    EXPECT_EQ(selector->roomTemplate->GameSettings.count("SafeTurn"), 0u);
    option("settings_round_win_label")->previous(); // -40
    option("settings_round_win_label")->next(); // 0
    EXPECT_EQ(selector->roomTemplate->GameSettings.at("RoundWinScore"), "0");
    // The table type has one option: every table is public.
    option("settings_room_type")->next();
    EXPECT_EQ(option("settings_room_type")->currentKey, "0");
    EXPECT_FALSE(selector->roomTemplate->IsPrivate);
    option("settings_difficulty_label")->next();
    option("settings_room_speed")->previous();
    EXPECT_EQ(selector->roomTemplate->GameSettings.at("Level"), "3");
    EXPECT_EQ(selector->roomTemplate->Speed, 1);
}

TEST_F(GameSelector, OptionsRunInTheTextOrderOfTheirKeys) {
    auto* score = option("settings_game_score_label");
    while (score->currentKey != "901") score->next();
    EXPECT_EQ(stepNext(score, 2), (std::vector<std::string>{"901", "1001", "101"}));
    // 1000 coins: the search's cost filter runs any, 100, 1000, 500.
    EXPECT_EQ(stepNext(filter("settings_room_cost"), 4), (std::vector<std::string>{"0", "100", "1000", "500", "0"}));
    EXPECT_EQ(stepNext(option("settings_round_win_label"), 2), (std::vector<std::string>{"0", "-10", "-20"}));
    filter("settings_room_cost")->next();
    EXPECT_EQ(filter("settings_min_drop_label")->options.at("0"),
        LanguageManager::getInstance()->getStringForKey("settings_any"));
    EXPECT_EQ(selector->searchFilters,
        (std::map<std::string, std::string>{{"Cost", "100"}, {"MinDrop", "0"}, {"Score", "0"}}));
}

TEST_F(GameSelector, TheRulesTitleNamesTheGame) {
    const std::string expected = LanguageManager::getInstance()->getStringForKey("ZELTO") + " "
        + LanguageManager::getInstance()->getStringForKey("settings_title");
    EXPECT_EQ(expected, "Zelto Game settings");
    EXPECT_NE(findLabel(selector->createView, expected), nullptr);
}

TEST_F(GameSelector, TheBrowserPagesThroughTheTablesFound) {
    struct Case {
        size_t count;
        std::string label;
        bool next;
    };
    for (const Case& c : {Case{3, "1 / 3", true}, Case{1, "1 / 1", false}}) {
        std::vector<Room> rooms;
        for (size_t i = 0; i < c.count; ++i) rooms.push_back(named("t" + std::to_string(i)));
        selector->showRooms(rooms);
        EXPECT_EQ(selector->pageLabel->getString(), c.label);
        EXPECT_TRUE(selector->pageLabel->isVisible());
        EXPECT_FALSE(selector->prevButton->isVisible());
        EXPECT_EQ(selector->nextButton->isVisible(), c.next);
        EXPECT_EQ(shownItem()->roomId, "t0");
    }
    selector->showRooms({named("a"), named("b"), named("c")});
    selector->showNext();
    selector->showNext();
    selector->showNext(); // past the end: stays on the last
    EXPECT_EQ(selector->currentRoomIndex, 2);
    EXPECT_EQ(shownItem()->roomId, "c");
    EXPECT_TRUE(selector->prevButton->isVisible());
    EXPECT_FALSE(selector->nextButton->isVisible());

    // An empty reply: the notice over the last table, no arrows, no page, and no reading past
    // the empty list whatever is pressed.
    selector->showRooms({});
    EXPECT_TRUE(selector->noTablesPanel->isVisible());
    EXPECT_EQ(shownItem()->roomId, "c");
    EXPECT_FALSE(selector->pageLabel->isVisible());
    EXPECT_FALSE(selector->prevButton->isVisible());
    EXPECT_FALSE(selector->nextButton->isVisible());
    selector->showPrevious();
    selector->showNext();
    selector->currentRoomIndex = 5;
    selector->showCurrentRoomItem();
    EXPECT_EQ(shownItem()->roomId, "c");

    // The notice's button leads to the create view and leaves the notice as it is.
    selector->openSearchView();
    selector->showRooms({});
    tap(app(), findButton(selector->noTablesPanel, LanguageManager::getInstance()->getStringForKey("label_create")));
    EXPECT_TRUE(selector->createView->isVisible());
    EXPECT_FALSE(selector->searchView->isVisible());
    EXPECT_TRUE(selector->noTablesPanel->isVisible());
    // Back to the menu from either view.
    tap(app(), findNode<plat::ui::Button>(selector->createView, [](plat::ui::Button* b) {
        return b->getLocalZOrder() == 100;
    }));
    EXPECT_TRUE(selector->menuLayer->isVisible());
    EXPECT_FALSE(selector->createView->isVisible());
}

TEST_F(GameSelector, LongCaptionsShrinkToTheirSelector) {
    LanguageManager& lang = *LanguageManager::getInstance();
    lang.texts.clear();
    lang.setLanguage("fr", true);
    auto* french = show(OnlineGameSelector::create(plat::Size(1600, 760)));
    size_t fitted = 0;
    for (auto* all : {&french->createSelectors, &french->searchSelectors})
        for (const auto& [key, s] : *all) {
            auto* caption = dynamic_cast<plat::Label*>(s->getChildren().front());
            ASSERT_NE(caption, nullptr) << key;
            EXPECT_LE(caption->getContentSize().width, s->size.width) << key;
            if (caption->getRenderScale() < 1) ++fitted;
        }
    EXPECT_GE(fitted, 1u); // "Score du gagnant de manche" is wider than its selector
    lang.texts.clear();
    lang.setLanguage("en", true);
}
