// Whole games through the real table scene on the frame-paced dispatcher, the local seat
// played by the computer, to the winner panel and out through "Quit Table".
#include <gtest/gtest.h>

#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "rules/CardSuit.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/TableHarness.h"
#include "ui/CardSuitHolder.h"

namespace {

// One row of the table at the end. The name becomes the suffix of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct GameCase {
    const char* name;
    uint32_t seed;
    int players, layoutId, themeId, scoreLimit;
};

// GoogleTest builds a new fixture object for each row, so one game's members do not carry over
// into the next.
class WholeGame : public TableFixture, public ::testing::WithParamInterface<GameCase> {};

TEST_P(WholeGame, IsPlayedToTheWinnerPanelAndLeftThroughQuit) {
    const GameCase& c = GetParam();
    TableSetup setup;
    setup.seed = c.seed;
    setup.players = c.players;
    setup.layoutId = c.layoutId;
    setup.themeId = c.themeId;
    setup.scoreLimit = c.scoreLimit;
    ASSERT_TRUE(open(setup));
    size_t mostHolders = 0;
    bool meldsMatch = true;
    const bool over = runUntil(
        [&] {
            // The peak is sampled during play because the holders are gone once the game is over,
            // as the check for an empty meldHolders below expects.
            mostHolders = std::max(mostHolders, table->meldHolders.size());
            // Between steps the melds on screen are the melds on the table.
            if (!table->animating && table->eventQueue.empty() && mgr->pendingEvents() == 0) {
                auto lock = mgr->lock();
                // Equal sizes keep index i valid in both lists. One mismatch holds meldsMatch at
                // false for the rest of the game.
                if (table->meldHolders.size() == mgr->tableMelds.size())
                    for (size_t i = 0; i < mgr->tableMelds.size(); ++i)
                        meldsMatch = meldsMatch && table->meldHolders[i]->cardSuit->cards == mgr->tableMelds[i]->cards;
            }
            return table->winLayer->isVisible();
        },
        20000, 1.0f / 20);
    ASSERT_TRUE(over) << "stalled in round " << state->round << " at " << app().elapsed() << " s";
    EXPECT_TRUE(state->gameOver);
    EXPECT_GT(mostHolders, 0u);
    EXPECT_TRUE(meldsMatch);
    auto* message = dynamic_cast<plat::Label*>(table->winLayer->getChildByName("rewardMessage"));
    ASSERT_NE(message, nullptr);
    // Seat 0 is the local one, so winnerId 0 must read "You win" and 1 to 3 "You lose".
    EXPECT_EQ(message->getString(), state->winnerId == 0 ? "You win" : "You lose");
    // The game has stopped; the table keeps what it shows.
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isRunning());
    EXPECT_EQ(tableListeners(), 0u);
    EXPECT_TRUE(table->meldHolders.empty());
    for (Card* card : table->deck) EXPECT_TRUE(card->hidden);
    // The events came at the game's pace.
    auto posted = pacer->posted();
    // Neighbouring events are compared: posts at 1000 and 1200 ms pass, 1000 and 1199 fail.
    for (size_t i = 1; i < posted.size(); ++i) EXPECT_GE(posted[i].atMs - posted[i - 1].atMs, 200) << i;

    plat::Node* quit = nullptr;
    // The button is found by its title; children that are not buttons cast to null and are
    // skipped.
    for (plat::Node* n : table->winLayer->getChildren())
        if (auto* b = dynamic_cast<plat::ui::Button*>(n); b && b->getTitleText() == "Quit Table") quit = b;
    ASSERT_NE(quit, nullptr);
    app().tap(centreOf(quit));
    app().frames(2);
    EXPECT_EQ(homeCalls, 1);
    EXPECT_EQ(tableListeners(), 0u);
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isRunning());
    // Leaving must also take the table out of the running scene, which ends with no children.
    EXPECT_EQ(plat::Director::getInstance().getRunningScene()->getChildrenCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tables, WholeGame,
    ::testing::Values(GameCase{"TwoPlayersClassicDefault", 11, 2, 0, 0, 151},
        GameCase{"TwoPlayersMobileOriginal", 12, 2, 2, 1, 151},
        GameCase{"FourPlayersClassicOriginal", 13, 4, 1, 1, 151},
        GameCase{"FourPlayersMobileDefault", 14, 4, 2, 0, 301}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
