/*
 * Checks how a finished round is scored, who is put out, and whether only the round or the whole
 * game ends. The fixture deals a seeded round, then a test overwrites hands, scores and settings,
 * and lastDiscard empties one hand through throwCard, which sets off the scoring. Results are read
 * back from the players, from the queue of event types in order, and from state, which the manager
 * updates through the pointer it got in startRound. The last tests put a player out directly, ask
 * for a redeal and stop the game.
 */
#include <gtest/gtest.h>

#include "tests/rules/RulesTestUtil.h"

namespace {

using rt::cid;

class Scoring : public rt::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startRound(4, 1);
    }
    // Player `thrower` discards its last card; the others keep what the test gave them.
    void lastDiscard(int thrower) {
        // Runs after the test has set its own hands: setHand pulls this card out of whichever hand
        // or pile holds it and puts the thrower's old cards under the main deck, so one discard
        // leaves the hand empty.
        setHand(thrower, {cid(4, 's', 1)});
        turnOf(thrower, true);
        mgr->throwCard(thrower, cid(4, 's', 1), false);
    }
};

TEST_F(Scoring, PointsLeftInHand) {
    // Low cards count their face value, while the ace, the king and the joker count 10 when left
    // in hand.
    EXPECT_EQ(ZeltoGameManager::handCardPoints(card(cid(2, 'h'))), 2);
    EXPECT_EQ(ZeltoGameManager::handCardPoints(card(cid(9, 'h'))), 9);
    EXPECT_EQ(ZeltoGameManager::handCardPoints(card(cid(10, 'h'))), 10);
    EXPECT_EQ(ZeltoGameManager::handCardPoints(card(cid(1, 'h'))), 10);
    EXPECT_EQ(ZeltoGameManager::handCardPoints(card(cid(13, 'h'))), 10);
    EXPECT_EQ(ZeltoGameManager::handCardPoints(card(cid(15, 'h'))), 10);

    setHand(0, {cid(2, 'c'), cid(7, 'c'), cid(13, 'c'), cid(15, 'c')});
    player(0)->hasOpened = true;
    setHand(2, {cid(1, 'd'), cid(10, 'd')});
    player(2)->hasOpened = true;
    setHand(3, {cid(3, 'd')}); // never laid down: 100 whatever it holds
    state.roundWinScore = 25;
    lastDiscard(1);
    // 2 + 7 + 10 for the king + 10 for the joker. Player 2 below has 10 for the ace + 10 for the
    // ten.
    EXPECT_EQ(player(0)->score, 29);
    EXPECT_EQ(player(2)->score, 20);
    EXPECT_EQ(player(3)->score, 100);
    EXPECT_EQ(player(1)->score, 25);
    EXPECT_TRUE(state.roundOver);
    EXPECT_FALSE(state.gameOver);
    // The order matters here as well as the content: the event that closes the round (5) comes
    // last and carries the player who went out.
    EXPECT_EQ(eventTypes(), (std::vector<int>{15, 5}));
    EXPECT_EQ(mgr->events.back().player, player(1));
}

TEST_F(Scoring, ScoreLimitPutsPlayersOut) {
    state.score = 301;
    setHand(0, {cid(2, 'c'), cid(9, 'c')});
    player(0)->hasOpened = true;
    player(0)->score = 290; // 301: out
    setHand(2, {cid(2, 'd'), cid(9, 'd')});
    player(2)->hasOpened = true;
    player(2)->score = 289; // 300: stays
    state.roundWinScore = 400;
    player(1)->score = 0; // the winner of the round is never put out by the round-win score
    // Player 0 is put out here, and in an offline game that alone would end the game instead of
    // the round.
    state.offline = false;
    lastDiscard(1);
    EXPECT_TRUE(player(0)->isOut);
    EXPECT_FALSE(player(2)->isOut);
    EXPECT_FALSE(player(1)->isOut);
    EXPECT_EQ(player(1)->score, 400);
    // One event 8, for player 0. Player 3 never laid down, but 0 + 100 is still below 301.
    EXPECT_EQ(eventTypes(), (std::vector<int>{8, 15, 5}));
    // Players are linked in a ring; with 0 out, the seat after 3 is 1.
    EXPECT_EQ(player(3)->next, player(1));
}

TEST_F(Scoring, GameEndsWhenOnePlayerIsLeft) {
    state.offline = false;
    state.score = 100;
    player(3)->score = 150;
    mgr->setPlayerOut(3);
    // Drops the event 8 of player 3, so that the list checked below holds just what the last
    // discard queues.
    mgr->events.clear();
    // A second player goes out: the round ends normally.
    player(2)->hasOpened = false;
    lastDiscard(1);
    EXPECT_TRUE(player(2)->isOut);
    EXPECT_TRUE(player(0)->isOut); // 100 for not laying down reaches the limit too
    EXPECT_TRUE(state.gameOver);
    EXPECT_EQ(state.winnerId, 1);
    // Two events 8, for players 0 and 2, and then 2 in the last place, where a round that leaves
    // the game running has 5.
    EXPECT_EQ(eventTypes(), (std::vector<int>{8, 8, 15, 2}));
    ASSERT_TRUE(bool(mgr->events.back().callback));

    // The game-over continuation clears the table but keeps players and scores.
    int round = state.round;
    mgr->events.back().callback();
    EXPECT_EQ(state.round, round + 1);
    EXPECT_TRUE(mgr->mainDeck.empty());
    EXPECT_TRUE(mgr->trash.empty());
    EXPECT_EQ(mgr->players.size(), 4u);
    // Player 3 was already out, so the round adds no 100 to the 150.
    EXPECT_EQ(player(3)->score, 150);
    EXPECT_EQ(mgr->getWinnerPlayer(), player(1));
}

TEST_F(Scoring, TwoOfFourOutEndsOnlyTheRound) {
    state.offline = false;
    state.score = 100;
    player(3)->score = 150;
    mgr->setPlayerOut(3);
    mgr->events.clear();
    player(0)->hasOpened = true;
    // Having laid down, player 0 is charged 2 points instead of 100 and stays in with player 1,
    // which is enough for the game to go on.
    setHand(0, {cid(2, 'c')});
    lastDiscard(1); // player 2 never laid down: 100, out
    EXPECT_TRUE(player(2)->isOut);
    EXPECT_FALSE(player(0)->isOut);
    EXPECT_FALSE(state.gameOver);
    EXPECT_EQ(eventTypes(), (std::vector<int>{8, 15, 5}));
}

TEST_F(Scoring, OfflineGameEndsWhenTheLocalPlayerIsOut) {
    state.offline = true;
    state.score = 100;
    lastDiscard(1); // nobody laid down: 0, 2 and 3 all reach 100
    EXPECT_TRUE(state.gameOver);

    // startRound replaces the whole state with a default one, so the offline flag and the limit
    // must be set again.
    startRound(4, 1);
    state.offline = true;
    state.score = 100;
    player(2)->hasOpened = true;
    player(3)->hasOpened = true;
    setHand(2, {cid(2, 'c')});
    setHand(3, {cid(2, 'd')});
    lastDiscard(1); // only the local player 0 goes out
    EXPECT_TRUE(player(0)->isOut);
    // Players 1, 2 and 3 are still in, with 2 points each for 2 and 3; the game ends because the
    // local player is out.
    EXPECT_TRUE(state.gameOver);
    EXPECT_EQ(state.winnerId, 1);
    EXPECT_EQ(eventTypes(), (std::vector<int>{8, 15, 2}));
}

TEST_F(Scoring, SetPlayerOutOnlyOnceAndOnlyAtTheLimit) {
    state.score = 100;
    player(2)->score = 99;
    mgr->setPlayerOut(2);
    EXPECT_FALSE(player(2)->isOut);
    player(2)->score = 100;
    mgr->setPlayerOut(2);
    EXPECT_TRUE(player(2)->isOut);
    EXPECT_EQ(player(1)->next, player(3));
    // A repeated call must neither queue a second event 8 nor unlink the neighbours again.
    mgr->setPlayerOut(2);
    EXPECT_EQ(eventTypes(), (std::vector<int>{8}));
    EXPECT_EQ(player(1)->next, player(3));
    EXPECT_EQ(player(3)->previous, player(1));
}

TEST_F(Scoring, RedealQueuesOnlyItsEvent) {
    player(2)->score = 40;
    int starter = state.starterId;
    EXPECT_TRUE(mgr->freeshRound());
    EXPECT_EQ(eventTypes(), (std::vector<int>{17}));
    // A redeal has no winner, so its event carries no player and the scores stay as they were.
    EXPECT_EQ(mgr->events[0].player, nullptr);
    EXPECT_TRUE(state.redeal);
    EXPECT_TRUE(state.roundOver);
    EXPECT_EQ(player(2)->score, 40);
    mgr->startNewRound();
    EXPECT_EQ(state.starterId, (starter + 1) % 4);
    EXPECT_FALSE(state.redeal);
}

TEST_F(Scoring, StopCurrentGameResetsTheManager) {
    mgr->startPlaying(1);
    int round = state.round;
    uint64_t generation = mgr->getGeneration();
    auto arena = mgr->getArena();
    // Read again after the stop, when the players map is empty: the object has to outlive its
    // entry in the map.
    ZeltoPlayer* kept = player(2);
    EXPECT_TRUE(mgr->stopCurrentGame());
    EXPECT_TRUE(mgr->players.empty());
    EXPECT_TRUE(mgr->events.empty());
    EXPECT_TRUE(mgr->mainDeck.empty());
    EXPECT_FALSE(mgr->playing);
    EXPECT_EQ(state.round, round + 1);
    EXPECT_EQ(state.tableTurns, 0);
    // The changed generation is what tells a stopped game from the one that follows it.
    EXPECT_NE(mgr->getGeneration(), generation);
    EXPECT_EQ(mgr->deck.size(), 108u);
    // Whatever an event of the stopped game still points to stays valid.
    EXPECT_EQ(kept->id, 2);
    EXPECT_GT(arena->size(), 0u);
}

} // namespace
