// What the rules engine offers the online tables and a server's copies of their games: the move
// observer, dropping queued work without a new game, queuing a loaded round or game end, and
// engines of their own beside the application's.
#include <gtest/gtest.h>

#include "tests/rules/OnlineTestUtil.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/GameDriver.h"

namespace {

using rt::cid;
using rt::SteppedEngine;

class MoveObserver : public rt::GameFixture {
protected:
    std::vector<std::pair<ZeltoEvent, int>> seen;
    void SetUp() override {
        GameFixture::SetUp();
        mgr->setMoveObserver([this](ZeltoEvent kind, int player) { seen.push_back({kind, player}); });
    }
    void TearDown() override {
        mgr->setMoveObserver(nullptr);
        GameFixture::TearDown();
    }
};

TEST_F(MoveObserver, EveryMoveOnceInOrderWithItsPlacementsAndRoundEnd) {
    startRound(4, 1);
    EXPECT_EQ(seen, (std::vector<std::pair<ZeltoEvent, int>>{{ZeltoEvent::RoundStarted, 1}}));
    seen.clear();
    mgr->startPlaying(1);
    mgr->startPlaying(1); // once only
    CardSuit* meld = tableMeld(2, {cid(5, 'h'), cid(6, 'h'), cid(7, 'h')});
    seen.clear(); // the fixture's own lay-down
    setHand(1, {cid(8, 'h'), cid(9, 's'), cid(9, 'd'), cid(9, 'c'), cid(2, 'c')});
    turnOf(1, true);
    DropModel drop;
    drop.playerId = 1;
    auto* group = new CardSuitModel(0);
    for (int id : {cid(9, 's'), cid(9, 'd'), cid(9, 'c')}) group->cards.push_back(rt::model(card(id)));
    drop.newMelds.push_back(group);
    drop.placements[meld->id].push_back(rt::model(card(cid(8, 'h'))));
    mgr->dropCardSuitsWithoutValidation(&drop);
    EXPECT_FALSE(mgr->placeCardInSuit(1, cid(2, 'c'), meld->id, 0)); // refused: no move
    mgr->throwCard(1, 999, false); // not in hand: no move
    mgr->throwCard(1, cid(2, 'c'), false); // the last card: round over
    EXPECT_EQ(
        seen, (std::vector<std::pair<ZeltoEvent, int>>{{ZeltoEvent::CardsDropped, 1}, {ZeltoEvent::CardThrown, 1}}));

    seen.clear();
    player(2)->penaltyTurns = 1;
    mgr->skipPenalisedTurn(2);
    mgr->skipPenalisedTurn(2); // no penalty left: nothing
    mgr->freeshRound();
    mgr->buyCard(3, CardSource::MainDeck, false);
    EXPECT_EQ(seen,
        (std::vector<std::pair<ZeltoEvent, int>>{
            {ZeltoEvent::TakeTurn, 2}, {ZeltoEvent::Freesh, -1}, {ZeltoEvent::TakeFromMainDeck, 3}}));
    EXPECT_EQ(player(2)->penaltyTurns, 0);
    EXPECT_EQ(state.currentPlayerId, 3);
}

TEST_F(MoveObserver, ALoadedStateIsNoMoveAndStaleWorkIsDropped) {
    startRound(4, 1);
    seen.clear();
    {
        ZeltoGameManager::QuietMoves quiet(*mgr);
        mgr->startPlaying(1);
        mgr->throwCard(1, player(1)->hand.back()->id, false);
    }
    EXPECT_TRUE(seen.empty());
    ASSERT_FALSE(mgr->events.empty());

    // A continuation of the game so far, and its queue: both go without a new game.
    bool ran = false;
    ZeltoCustomEventData old = mgr->events.front();
    const uint64_t generation = mgr->getGeneration();
    mgr->invalidatePending();
    EXPECT_TRUE(mgr->events.empty());
    EXPECT_NE(mgr->getGeneration(), generation);
    EXPECT_FALSE(mgr->players.empty());
    auto stale = [&, generation] {
        if (ZeltoGameManager::getInstance()->getGeneration() == generation) ran = true;
    };
    stale();
    EXPECT_FALSE(ran);

    // A loaded round end is queued like the engine's own; the dispatcher deals the next round.
    GameDriver driver(GameDriver::Mode::Inline);
    driver.setAutoContinue(false);
    mgr->queueRoundEnd(ZeltoEvent::RoundOver, 2);
    mgr->queueRoundEnd(ZeltoEvent::CardThrown, 2); // not an end: nothing
    ASSERT_EQ(mgr->events.size(), 1u);
    EXPECT_EQ(mgr->events.front().player, player(2));
    EXPECT_FALSE(bool(mgr->events.front().callback));
    driver.pump();
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].name, "ROUND_OVER");
    EXPECT_TRUE(driver.seen()[0].hadContinuation);
    mgr->queueRoundEnd(ZeltoEvent::GameOver, 7); // a player id naming nobody
    ASSERT_EQ(mgr->events.size(), 1u);
    EXPECT_EQ(mgr->events.front().player, nullptr);
}

// Two engines of their own, played in turns on one thread, each deal and play exactly as when
// played alone: their generators and games do not mix, nor touch the application's.
TEST(EngineInstances, InterleavedGamesPlayAsAlone) {
    auto alone = [](uint32_t seed) {
        SteppedEngine e;
        e.startGame(seed, 4, true);
        e.runMoves(120);
        return e.digests;
    };
    const auto a = alone(31), b = alone(32);
    const uint32_t mine = ZeltoGameManager::_lcg;
    ZeltoGameManager* app = ZeltoGameManager::getInstance();
    SteppedEngine x, y;
    x.startGame(31, 4, true);
    y.startGame(32, 4, true);
    for (int i = 0; i < 120; ++i) {
        x.runMoves(1);
        y.runMoves(1);
    }
    // Each step may make more than one move: compare the moves both runs made.
    ASSERT_GE(x.digests.size(), a.size());
    ASSERT_GE(y.digests.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(x.digests[i] == a[i]) << "move " << i;
    for (size_t i = 0; i < b.size(); ++i) ASSERT_TRUE(y.digests[i] == b[i]) << "move " << i;
    EXPECT_EQ(ZeltoGameManager::_lcg, mine);
    EXPECT_EQ(ZeltoGameManager::getInstance(), app);
    x.in([&] {
        EXPECT_EQ(ZeltoGameManager::getInstance(), &x.engine.manager());
        EXPECT_EQ(ZeltoEventsDispatcher::getInstance(), &x.engine.dispatcher());
        y.in([&] { EXPECT_EQ(ZeltoGameManager::getInstance(), &y.engine.manager()); });
        EXPECT_EQ(ZeltoGameManager::getInstance(), &x.engine.manager());
    });
}

} // namespace
