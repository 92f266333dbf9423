// Building the table and starting the game: theme and layout, seeding, the start timer, the
// listeners of one table and of the next.
#include <gtest/gtest.h>

#include <ctime>
#include <typeinfo>

#include "core/ApplicationContext.h"
#include "platform/DrawNode.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "table/HandSolutionPreview.h"
#include "table/ScoreLayer.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/TableHarness.h"
#include "ui/GameLayout.h"
#include "ui/GameTheme.h"

namespace {

// The tests here open a table through the fixture and look at it before or shortly after its
// start. Where a test opens several tables, it stops the game itself between them; whether the
// scene is ended too depends on whether the old table should live on.
class TableSetupTest : public TableFixture {
protected:
    std::vector<std::vector<int>> hands() {
        // Hands are compared as card ids, in the order of the table's players and of the cards in
        // them. Ids can be compared between two tables, whereas Card pointers belong to one
        // table's deck.
        std::vector<std::vector<int>> all;
        for (const auto& [id, p] : table->players) all.push_back(rt::ids(p->hand));
        return all;
    }
};

// Theme and layout are chosen independently of each other: the last case pairs the default theme
// with the other layout. Layout ids 0 and 1 both lead to the classic layout, 2 does not.
TEST_F(TableSetupTest, ThemeAndLayoutComeFromThePreferences) {
    struct Case {
        int themeId, layoutId, players;
        bool defaultTheme, classicLayout;
    };
    const Case cases[] = {
        {0, 0, 4, true, true}, {1, 1, 2, false, true}, {10, 2, 4, false, false}, {0, 2, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.themeId) + "/" + std::to_string(c.layoutId));
        TableSetup setup;
        setup.themeId = c.themeId;
        setup.layoutId = c.layoutId;
        setup.players = c.players;
        ASSERT_TRUE(open(setup));
        // The cast asks for the actual class behind the base pointer; null means another theme was
        // built.
        EXPECT_EQ(dynamic_cast<DefaultGameTheme*>(table->theme.get()) != nullptr, c.defaultTheme);
        EXPECT_EQ(dynamic_cast<ClassicGameLayoutV2*>(table->layout.get()) != nullptr, c.classicLayout);
        EXPECT_EQ(table->layout->playerCount, c.players);
        EXPECT_EQ(table->discardPileHolder->getPosition(), table->layout->getTrashDeckHolderPosition());
        EXPECT_EQ(table->mainDeckHolder->getPosition(), table->layout->getMainDeckHolderPosition());
        EXPECT_EQ(table->turnPointers.size(), static_cast<size_t>(c.players));
        // Ends the table and its game so that the next case starts with other preferences.
        plat::Director::getInstance().end();
        ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    }
}

TEST_F(TableSetupTest, TheTableIsBuiltWithItsOverlaysHiddenAndTheDeckOnTheMainDeck) {
    TableSetup setup;
    ASSERT_TRUE(open(setup));
    struct Child {
        plat::Node* node;
        int z;
        bool visible;
    };
    // The z values set what covers what: the cards (10) lie below the skip button (14) and the
    // score board (15), and the menu (200) above everything in this list. The score board counts
    // as visible although nobody sees it yet, because it is hidden by its position.
    const Child children[] = {{table->tableLayer, 0, true}, {table->marksLayer, 0, true}, {table->cardBatch, 10, true},
        {table->skipButton, 14, false}, {table->scoreBoard, 15, true}, {table->handSolutionPreview.get(), 20, false},
        {table->zoomLayer, 80, false}, {table->winLayer, 110, false}, {table->menuLayer, 200, false}};
    for (const Child& c : children) {
        // Fatal, since the node is dereferenced in the lines that follow.
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getParent(), table);
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
        EXPECT_EQ(c.node->isVisible(), c.visible) << c.z;
    }
    // Ten units above a screen 900 high, the place to which the board also returns after a round.
    EXPECT_EQ(table->scoreBoard->getPosition(), plat::Vec2(0, 910));
    ASSERT_EQ(table->cardBatch->getChildrenCount(), 108u);
    for (Card* c : table->deck) {
        EXPECT_TRUE(c->hidden);
        EXPECT_EQ(c->getSprite()->getPosition(), table->mainDeckPosition);
        EXPECT_FLOAT_EQ(c->getSprite()->getRotation(), 45);
        EXPECT_FLOAT_EQ(c->getSprite()->getScale(), 0.6f);
    }
    // The local player takes the name of the current user.
    EXPECT_EQ(table->localPlayer->name, ApplicationContext::CurrentUser->DisplayName);
    // The default rules: at least 61 points for the first lay-down and a score limit of 301.
    EXPECT_EQ(table->minimumLabel->getString(), "61");
    EXPECT_EQ(table->scoreLabel->getString(), "Score: 301");
}

// Two tables opened with the same seed must give the same starter and card for card the same
// hands, which is what makes the other table tests repeatable.
TEST_F(TableSetupTest, TheSeedGivesTheStarterAndTheDeal) {
    std::vector<std::vector<int>> first;
    for (int round = 0; round < 2; ++round) {
        TableSetup setup;
        setup.seed = 4242;
        setup.players = 4;
        ASSERT_TRUE(open(setup));
        // 4242 % 4 = 2.
        EXPECT_EQ(state->starterId, 4242 % 4);
        EXPECT_EQ(ZeltoGameManager::_initialSeed, 4242u);
        // The first round is number 0, and its hands exist in the rules state from then on, well
        // before the table has finished showing the deal.
        ASSERT_TRUE(runUntil([&] { return state->round == 0; }, 5));
        // The first pass records the hands and the second compares with them.
        if (round == 0)
            first = hands();
        else
            EXPECT_EQ(hands(), first);
        plat::Director::getInstance().end();
        ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    }
    // Two players: the starter is the seed modulo 2.
    TableSetup two;
    // 4243 % 2 = 1, while modulo 4 it would be 3, so this also shows that the actual number of
    // players is the divisor.
    two.seed = 4243;
    two.players = 2;
    ASSERT_TRUE(open(two));
    EXPECT_EQ(state->starterId, 1);
    plat::Director::getInstance().end();
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    // Seed 0: the current time.
    TableSetup timed;
    // The seed is taken from the clock in seconds, so it is bounded from below by a reading made
    // before the table opens and from above by five seconds more, to allow for a slow run. The
    // starter is then checked against the seed actually used.
    timed.seed = 0;
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_TRUE(open(timed));
    EXPECT_GE(ZeltoGameManager::_seed, before);
    EXPECT_LE(ZeltoGameManager::_seed, before + 5);
    EXPECT_EQ(state->starterId, static_cast<int>(ZeltoGameManager::_seed % 4));
}

// Between building the table and starting the game there are 1.5 s in which the cards take no
// touch but the buttons already do.
TEST_F(TableSetupTest, BeforeTheStartOnlyTheButtonsRespond) {
    TableSetup setup;
    ASSERT_TRUE(open(setup));
    EXPECT_FALSE(table->touchListener->isEnabled());
    EXPECT_TRUE(table->isScheduled("delayed_start"));
    // The scoreboard button slides the board in.
    plat::Node* scores = table->touchToggledButtons.front();
    // Buttons work apart from the table's touch listener, which is still off here.
    app().tap(centreOf(scores));
    EXPECT_TRUE(table->scoreBoard->sliding);
    // Long enough for the slide of 0.7 s, yet short of the start at 1.5 s, so the start event must
    // still be missing afterwards.
    app().advance(1.0);
    EXPECT_FLOAT_EQ(table->scoreBoard->getPositionY(), 0);
    EXPECT_EQ(postedAt("GAME_STARTED").size(), 0u);
    // The start action goes 1.5 s after the table was built; then input is on.
    ASSERT_TRUE(runUntil([&] { return !postedAt("GAME_STARTED").empty(); }, 1));
    app().frames(2);
    // Either state is right: input is on until the deal begins, and during the deal it is off
    // while the skip button shows.
    EXPECT_TRUE(table->touchListener->isEnabled() || table->skipButton->isVisible());
}

// Two tables exist side by side here. Events travel by name through one dispatcher, so a listener
// left over from the first table would handle the second game's events as well, and a careless
// removal by the first would leave the second deaf.
TEST_F(TableSetupTest, ASecondTableSeesEachEventOnceAndEachTableTakesOnlyItsOwnListenersAlong) {
    TableSetup setup;
    // Keeps the first game from being played on by itself, so its state can be compared later.
    setup.autoPlay = false;
    ASSERT_TRUE(open(setup));
    ASSERT_TRUE(runUntil([&] { return state->round == 0; }, 5));
    // This reference keeps the first table alive when opening the second one replaces its scene.
    plat::RefPtr<ZeltoGameScene> first(table);
    auto firstState = state;
    const size_t firstDealtCards = first->deck.size();
    // The next table: opened while the first one still exists.
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    setup.seed = 77;
    ASSERT_TRUE(open(setup));
    // Makes sure that the fixture's pointer now means the new table.
    ASSERT_NE(table, first.get());
    auto& events = plat::Director::getInstance().getEventDispatcher();
    for (const std::string& name : ZeltoGameScene::tableEventNames()) {
        // The table does not subscribe to these four names, so their count has to be 0.
        const bool listened =
            name != "START_TIMER_THROW" && name != "STOP_TIMER" && name != "START_TIMER_GET" && name != "AUTO_PLAY_OFF";
        // A count of 2 would mean that both tables are listening.
        EXPECT_EQ(events.customListenerCount(name), listened ? 1u : 0u) << name;
    }
    // The first table hears nothing of the second's game.
    const int firstRound = firstState->round;
    // The start delay of 1.5 s and a deal of 9.1 s for four players fit into 15 s. By then the
    // second game has sent its whole deal, so the first table had every chance to react.
    ASSERT_TRUE(runUntil([&] { return state->round == 0 && !table->skipButton->isVisible(); }, 15));
    EXPECT_EQ(firstState->round, firstRound);
    EXPECT_TRUE(first->eventQueue.empty());
    EXPECT_FALSE(first->skipButton->isVisible());
    EXPECT_EQ(first->deck.size(), firstDealtCards);
    // Freeing the first table leaves the second's listeners in place.
    first.reset();
    app().frames(2);
    EXPECT_EQ(events.customListenerCount("ANIMATE_CARD"), 1u);
    EXPECT_EQ(tableListeners(), 10u);
}

// Here nobody calls the table's way out, so the removal of the listeners has to come from the
// destruction of the table itself.
TEST_F(TableSetupTest, ATableThatGoesAwayWithoutLeavingTakesItsListenersAlong) {
    TableSetup setup;
    ASSERT_TRUE(open(setup));
    ASSERT_TRUE(runUntil([&] { return state->round == 0; }, 5));
    EXPECT_EQ(tableListeners(), 10u);
    // The window closes: the scene goes without the table's leave path.
    plat::Director::getInstance().end();
    // The table is gone with its scene, so the fixture must not keep a pointer to it.
    table = nullptr;
    app().frames(2);
    EXPECT_EQ(tableListeners(), 0u);
    // Events still posted for that game reach nobody.
    app().advance(3);
}

// One button switches the preview: the first press computes a reading of the hand and shows it,
// the second hides it.
TEST_F(TableSetupTest, TheHandSolutionPreviewStaysHiddenUntilItIsGivenAReading) {
    ASSERT_TRUE(openIdle(2));
    HandSolutionPreview* preview = table->handSolutionPreview.get();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(preview->getContentSize(), table->visibleSize);
    table->btnAssistCallback();
    EXPECT_TRUE(preview->isVisible());
    // Fatal, so the checks of what is drawn run only when there is a solution to draw.
    ASSERT_NE(preview->solution, nullptr);
    EXPECT_NE(preview->pointsLabel, nullptr);
    EXPECT_FALSE(preview->content->getChildren().empty());
    table->btnAssistCallback();
    EXPECT_FALSE(preview->isVisible());
    // A null model is allowed and empties the drawing instead of leaving the old one in place.
    preview->setViewModel(nullptr);
    EXPECT_TRUE(preview->content->getChildren().empty());
}

} // namespace
