// The round and game transitions at the table: the deal and its skip button, the round end
// with the score board, the winner panel, and leaving the table.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ApplicationContext.h"
#include "platform/Audio.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "table/ScoreLayer.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/TableHarness.h"
#include "ui/Dialogs.h"
#include "ui/SmallWidgets.h"

namespace {

// One frame at 60 per second. The time tolerances are counted in it: 2 * kFrame is about 0.033 s,
// 3 * kFrame is 0.05 s.
constexpr double kFrame = 1.0 / 60;

// Depth-first search below root; root itself is not tested. A button with another tag is still
// searched for children of its own. The first match in child order wins, and nullptr means there
// is none, so callers assert on the result before they tap it.
plat::Node* buttonByTag(plat::Node* root, int tag) {
    for (plat::Node* c : root->getChildren()) {
        if (dynamic_cast<plat::ui::Button*>(c) && c->getTag() == tag) return c;
        if (plat::Node* found = buttonByTag(c, tag)) return found;
    }
    return nullptr;
}

class TableRounds : public TableFixture {
protected:
    // Where refreshHand puts the l-th of n cards of a player.
    plat::Vec2 fanSpot(ZeltoPlayer* p, size_t l, size_t n) {
        // The fan is an arc of radius R about a centre off the seat. At angle seatRotation the arc
        // passes through the seat point: for 270 the sine is -1, so x = seat.x + 180 - 180 =
        // seat.x. The bottom seat is the exception, its arc passing 25 right of and 20 above the
        // seat point.
        const plat::Vec2 seat = table->seatPoint(p);
        const float w = table->visibleSize.width;
        plat::Vec2 centre;
        float R = 180, g = -4;
        const int r = static_cast<int>(p->seatRotation);
        if (r == 0) {
            // A wide table gives a nearly flat fan: with a width of 1600, R is 2880, and one
            // degree moves a card about 50 units sideways.
            R = 1.8f * w;
            centre = plat::Vec2(seat.x + 25, 20 + seat.y - R);
            g = 1;
        } else if (r == 270) {
            centre = plat::Vec2(seat.x + 180, seat.y);
            // The sign of g gives the direction of the fan. At 270 a growing angle raises y, at 90
            // a shrinking one does, so both side hands run toward larger y; at 180 the negative
            // step makes x grow, as at the bottom seat.
            g = 4;
        } else if (r == 90) {
            centre = plat::Vec2(seat.x - 180, seat.y);
        } else {
            centre = plat::Vec2(seat.x, seat.y + 180);
        }
        // The index and the count become floats before the subtraction: in size_t, l - n / 2 would
        // wrap for the left half of the hand and lose the half for an odd n. With n = 14 the steps
        // run from -7 to 6, so the fan leans half a step to one side; at the bottom seat the 25 in
        // the centre's x makes up for that.
        const float angle =
            (p->seatRotation + g * (static_cast<float>(l) - static_cast<float>(n) / 2)) * 3.14159265f / 180;
        return plat::Vec2(centre.x + R * std::sin(angle), centre.y + R * std::cos(angle));
    }
    // Every card of every hand lies in its fan spot, with no action running on it.
    void expectHandsLaidOut() {
        // Holds once the hands are at rest, since a sprite still on its way fails both the
        // position check and the action count. Opponents' cards must be face down and the local
        // player's face up.
        for (const auto& [id, p] : table->players) {
            for (size_t l = 0; l < p->hand.size(); ++l) {
                plat::Sprite* s = p->hand[l]->getSprite();
                const plat::Vec2 want = fanSpot(p, l, p->hand.size());
                EXPECT_NEAR(s->getPositionX(), want.x, 0.5) << id << " " << l;
                EXPECT_NEAR(s->getPositionY(), want.y, 0.5) << id << " " << l;
                EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
                EXPECT_EQ(p->hand[l]->hidden, p->isOpponent);
                EXPECT_FLOAT_EQ(s->getScale(), p->seatScale);
            }
        }
    }
};

// The starter gets 15 cards and the others 14: 15 + 14 = 29 for two players, 15 + 3 * 14 = 57 for
// four. Between the two cases lie 28 cards and 4.2 s, which is 0.15 s for a card.
TEST_F(TableRounds, TheDealMovesEveryHandAndLastsItsTime) {
    struct Case {
        int players;
        int dealtCards;
        double seconds;
    };
    for (const Case c : {Case{2, 29, 4.9}, Case{4, 57, 9.1}}) {
        SCOPED_TRACE(c.players);
        TableSetup setup;
        setup.players = c.players;
        // The starter is the seed modulo the number of players, and 28 gives 0 for both two and
        // four.
        setup.seed = 28; // the local player starts and then waits
        setup.autoPlay = false;
        ASSERT_TRUE(open(setup));
        // The skip button appears when the deal begins, so the time measured further down starts
        // from here.
        ASSERT_TRUE(runUntil([&] { return table->skipButton->isVisible(); }, 5));
        // The cards being dealt wait in a pile in front of the starter.
        ZeltoPlayer* starter = table->playerById(state->starterId);
        // One step from the seat toward the middle of the table: right for rotation 90, left for
        // 270, up for 0 and down for 180. The length grows with the seat's card scale; a scale of
        // 1 would give 291.
        const plat::Vec2 pile = table->seatPoint(starter)
            + plat::Vec2(starter->seatRotation == 90 ? 1.f
                      : starter->seatRotation == 270 ? -1.f
                                                     : 0.f,
                  starter->seatRotation == 0         ? 1.f
                      : starter->seatRotation == 180 ? -1.f
                                                     : 0.f)
                * (starter->seatScale * 251 + 40);
        int waiting = 0;
        // The count goes by a card's recorded resting position, not by where its sprite is drawn
        // at the moment.
        for (Card* card : table->deck) waiting += card->getInitialPosition() == pile ? 1 : 0;
        EXPECT_EQ(waiting, c.dealtCards);
        EXPECT_FALSE(table->touchListener->isEnabled());
        // This call also runs the clock to the end of the deal, so the checks below it see the
        // finished hands. Moving them above it would test the deal half done.
        EXPECT_NEAR(secondsUntil([&] { return !table->skipButton->isVisible(); }), c.seconds, 2 * kFrame);
        EXPECT_TRUE(table->touchListener->isEnabled());
        int held = 0;
        for (const auto& [id, p] : table->players) {
            EXPECT_EQ(p->hand.size(), id == state->starterId ? 15u : 14u);
            held += static_cast<int>(p->hand.size());
        }
        EXPECT_EQ(held, c.dealtCards);
        expectHandsLaidOut();
        // The cards left on the main deck are the game's main deck, stacked on its holder.
        {
            // The main deck belongs to the game manager's state and is read under its lock, which
            // the block gives up before the scene and the game are ended.
            auto lock = mgr->lock();
            // 108 - 29 = 79 cards for two players and 108 - 57 = 51 for four: no card has gone
            // anywhere but to a hand.
            EXPECT_EQ(mgr->mainDeck.size(), 108u - static_cast<size_t>(c.dealtCards));
            for (Card* card : mgr->mainDeck) {
                EXPECT_LT(card->getSprite()->getPosition().distance(table->mainDeckPosition), 80) << card->id;
                EXPECT_TRUE(card->hidden);
            }
        }
        // The local hand is sorted by value, highest first.
        const auto& hand = table->localPlayer->hand;
        // Neighbours are compared, starting at 1 so that i - 1 exists. Equal keys are allowed,
        // because a hand can hold several cards of the same value.
        for (size_t i = 1; i < hand.size(); ++i)
            EXPECT_GE(Croupier::CardValueComparerReverse1::key(hand[i - 1]),
                Croupier::CardValueComparerReverse1::key(hand[i]));
        // The loop opens another table within the same test, so the scene and the running game are
        // ended here before the next case.
        plat::Director::getInstance().end();
        ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    }
}

// Skipping has to do two things at once: bring the cards to rest and cancel the deal's timed end.
// If that end were left scheduled, it would arrive in the middle of the starter's turn.
TEST_F(TableRounds, SkipLaysTheHandsOutAtOnceAndStartsThePlay) {
    TableSetup setup;
    setup.players = 4;
    // 9 % 4 = 1, a seat other than the local player's, so the play can go on without any touch.
    setup.seed = 9; // a computer player starts
    ASSERT_TRUE(open(setup));
    ASSERT_TRUE(runUntil([&] { return table->skipButton->isVisible(); }, 5));
    // One second into a deal that takes 9.1 s for four players, so most cards are still undealt
    // when the button is tapped.
    app().advance(1);
    ZeltoPlayer* starter = table->playerById(state->starterId);
    ASSERT_EQ(starter->type, PlayerType::Computer);
    app().tap(centreOf(table->skipButton));
    EXPECT_FALSE(table->skipButton->isVisible());
    EXPECT_FALSE(table->isScheduled("wait_distribute_cards"));
    EXPECT_TRUE(table->touchListener->isEnabled());
    // The starter has played its phase: it has thrown, and the next player's turn has begun.
    EXPECT_EQ(state->currentPlayerId, starter->next->id);
    // The rules state is already ahead of the screen: the turn has passed on, while events about
    // it still wait to be shown.
    EXPECT_GT(mgr->pendingEvents(), 0u);
    for (const auto& [id, p] : table->players)
        for (Card* c : p->hand) EXPECT_EQ(c->getSprite()->getNumberOfRunningActions(), 0u);
    // The deal's own end never comes afterwards: the round goes on from the starter's throw.
    const int thrower = starter->id;
    // About 8.1 s of the deal were left at the tap, so 12 s run well past the moment at which its
    // own end would have come.
    app().advance(12);
    EXPECT_FALSE(table->skipButton->isVisible());
    EXPECT_NE(state->currentPlayerId, thrower);
}

// The test samples the board's position frame by frame through whole rounds of play, notes when it
// first rests on screen and when it is next back outside, and compares the two times.
TEST_F(TableRounds, TheRoundEndShowsTheBoardForFourSecondsWhileTheNextRoundIsDealt) {
    TableSetup setup;
    setup.players = 2;
    setup.seed = 3;
    ASSERT_TRUE(open(setup));
    ScoreLayer* board = table->scoreBoard;
    const float h = table->visibleSize.height;
    // -1 stands for not seen yet; the conditions below use it to record the first moment alone.
    double shownAt = -1, hiddenAt = -1;
    bool dealtWhileShown = false;
    // The condition does the recording as a side effect and ends the run once the board has gone.
    // It is evaluated at steps of 1/60 s, so the times are accurate to about a frame; the limit is
    // 2000 s because a round has to be played out first.
    ASSERT_TRUE(runUntil(
        [&] {
            // The board slides vertically: y is 0 when it is fully in and h + 10 when it is parked
            // above the screen.
            const float y = board->getPositionY();
            if (shownAt < 0 && y == 0) shownAt = app().elapsed();
            // Rounds count from 0, so round 1 is the second one, and a visible skip button means
            // that its deal is running.
            if (shownAt >= 0 && y == 0 && state->round == 1 && table->skipButton->isVisible()) dealtWhileShown = true;
            // The board also rests at h + 10 before it was ever shown, so this position counts
            // only after shownAt is set.
            if (shownAt >= 0 && hiddenAt < 0 && y == h + 10) hiddenAt = app().elapsed();
            return hiddenAt >= 0;
        },
        2000, 1.0f / 60));
    // In after 0.7 s, out 4 s after it was asked in, 0.7 s later.
    EXPECT_NEAR(hiddenAt - shownAt, 4.0, 3 * kFrame);
    EXPECT_TRUE(dealtWhileShown);
}

// The panel is called up directly with a winner set, once for the local player (0) and once for
// the opponent (1), on the same table. Both showings must leave the wallet as it was, even the one
// that displays the coins.
TEST_F(TableRounds, TheWinnerPanelTellsAWinFromALossAndCreditsNothing) {
    ASSERT_TRUE(openIdle(2));
    // The wallet is shared by the whole application, so it gets a known amount here for the
    // comparison at the end.
    ApplicationContext::Wallet.amounts["coin"] = 1000;
    struct Case {
        int winner;
        const char* message;
        bool coins;
        const char* sound;
    };
    for (const Case& c :
        {Case{0, "You win", true, "sounds/clapping.wav"}, Case{1, "You lose", false, "sounds/you-lose.wav"}}) {
        SCOPED_TRACE(c.message);
        // Forgets the sounds of the previous case, which would otherwise satisfy the search below.
        audio().clear();
        state->winnerId = c.winner;
        table->showWinnerLayer();
        EXPECT_TRUE(table->winLayer->isVisible());
        auto* message = dynamic_cast<plat::Label*>(table->winLayer->getChildByName("rewardMessage"));
        // The label is dereferenced next, so a missing one has to end the test here.
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), c.message);
        plat::Node* coins = table->winLayer->getChildByName("rewardCoinsLayer");
        plat::Node* xp = table->winLayer->getChildByName("rewardXpsLayer");
        EXPECT_EQ(coins->isVisible(), c.coins);
        EXPECT_EQ(dynamic_cast<plat::Label*>(xp->getChildByName("rewardXps"))->getString(), "+0");
        // With the coins shown the experience part stands at 480 + 25 = 505, without them at 480 -
        // 50 = 430.
        EXPECT_FLOAT_EQ(xp->getPositionX(), c.coins ? 0.3f * 1600 + 25 : 0.3f * 1600 - 50);
        auto effects = audio().effectsPlayed();
        EXPECT_NE(std::find(effects.begin(), effects.end(), c.sound), effects.end());
        // Gives whatever this showing started six seconds to run before the next case uses the
        // same panel.
        app().advance(6);
    }
    EXPECT_EQ(ApplicationContext::Wallet.getTotalCoins(), 1000);
}

// The game is finished first and left afterwards. Finishing already stops the dispatcher and
// removes the table's listeners, but the panel must still work, because the button on it is what
// leads to the home screen.
TEST_F(TableRounds, QuitOnTheWinnerPanelLeavesForTheHomeScreen) {
    ASSERT_TRUE(openIdle(2));
    state->winnerId = 1;
    state->gameOver = true;
    table->finishGame();
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isRunning());
    EXPECT_EQ(tableListeners(), 0u);
    // The table reads its own players after the game manager let them go.
    EXPECT_TRUE(mgr->players.empty());
    // Fatal, because the next line looks up player 1.
    ASSERT_EQ(table->players.size(), 2u);
    EXPECT_EQ(table->players.at(1)->name, "CPU2");
    plat::Node* quit = nullptr;
    // The button is recognised by its title among the panel's direct children.
    for (plat::Node* n : table->winLayer->getChildren())
        if (auto* b = dynamic_cast<plat::ui::Button*>(n); b && b->getTitleText() == "Quit Table") quit = b;
    ASSERT_NE(quit, nullptr);
    app().tap(centreOf(quit));
    EXPECT_EQ(homeCalls, 1);
    // The home call is counted at once, but the scene change needs frames to take effect.
    app().frames(2);
    EXPECT_EQ(plat::Director::getInstance().getRunningScene()->getChildrenCount(), 0u);
}

TEST_F(TableRounds, HomeAsksDuringAGameAndLeavesAtOnceAfterIt) {
    ASSERT_TRUE(openIdle(4));
    // Looks among the direct children of the scene running at the time of the call, so it can be
    // used again for a second dialog. The cast on the null return gives both returns the same
    // type, which the deduced return type of the lambda needs.
    auto confirm = [] {
        for (plat::Node* n : plat::Director::getInstance().getRunningScene()->getChildren())
            if (auto* d = dynamic_cast<ConfirmDialog*>(n)) return d;
        return static_cast<ConfirmDialog*>(nullptr);
    };
    plat::ui::Button* home = dynamic_cast<plat::ui::Button*>(table->menuLayer->getChildByName("homeButton"));
    ASSERT_NE(home, nullptr);
    // During the game: a confirmation; Cancel changes nothing.
    table->toggleMenu();
    app().tap(centreOf(home));
    // Choosing home closes the menu, so the dialog does not compete with it.
    EXPECT_FALSE(table->menuLayer->isVisible());
    ConfirmDialog* dialog = confirm();
    ASSERT_NE(dialog, nullptr);
    // The dialog's buttons carry their result value as the tag, which is how the two are told
    // apart.
    plat::Node* cancel = buttonByTag(dialog, static_cast<int>(ConfirmDialogResult::Cancel));
    ASSERT_NE(cancel, nullptr);
    app().tap(centreOf(cancel));
    // Half a second for the dialog to close; the second lookup must find a new one.
    app().frames(30);
    EXPECT_EQ(homeCalls, 0);
    EXPECT_TRUE(ZeltoEventsDispatcher::getInstance()->isRunning());
    EXPECT_GT(tableListeners(), 0u);
    // OK leaves: the game stops and the home screen comes.
    table->onHomeButton();
    // Looked up again: the pointer from the first dialog must not be used after Cancel has closed
    // it.
    dialog = confirm();
    ASSERT_NE(dialog, nullptr);
    plat::Node* ok = buttonByTag(dialog, static_cast<int>(ConfirmDialogResult::Ok));
    ASSERT_NE(ok, nullptr);
    app().tap(centreOf(ok));
    app().frames(30);
    EXPECT_EQ(homeCalls, 1);
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isRunning());
    EXPECT_EQ(tableListeners(), 0u);
}

// The counterpart of the test above: with the game over there is nothing to lose, so the home call
// comes within onHomeButton itself, with no frame in between and no dialog on the scene.
TEST_F(TableRounds, HomeAfterTheGameEndLeavesWithoutAsking) {
    ASSERT_TRUE(openIdle(2));
    state->gameOver = true;
    table->finishGame();
    table->onHomeButton();
    EXPECT_EQ(homeCalls, 1);
    for (plat::Node* n : plat::Director::getInstance().getRunningScene()->getChildren())
        EXPECT_EQ(dynamic_cast<ConfirmDialog*>(n), nullptr);
}

} // namespace
