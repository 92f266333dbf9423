// Replaying relayed moves at an online table: held until the engine can take them, refused out
// of turn, the server's moves for the local user, redeal votes, and the seats of a table.
#include <gtest/gtest.h>

#include "tests/rules/OnlineTestUtil.h"
#include "tests/rules/RulesTestUtil.h"

namespace {

using rt::cid;

ZeltoMessageData message(const std::string& user, std::vector<ZeltoActionItem> items) {
    ZeltoMessageData m;
    m.U = user;
    m.AS = std::move(items);
    return m;
}

ZeltoActionItem item(int type, int card = 0, int meld = 0) {
    ZeltoActionItem i;
    i.T = type;
    i.C = card;
    i.S = meld;
    return i;
}

ZeltoActionItem vote(std::map<std::string, int> votes) {
    ZeltoActionItem i;
    i.T = ZeltoEvent::Freesh;
    i.EX = std::move(votes);
    return i;
}

class Replay : public rt::GameFixture {
protected:
    ZeltoMoveReplayer replayer{"u0"};
    std::vector<std::string> calls;

    void SetUp() override {
        GameFixture::SetUp();
        startRound(4, 1); // player 1 starts
        state.offline = false;
        for (auto& [id, p] : mgr->players) {
            p->userName = "u" + std::to_string(id);
            p->type = id == 0 ? PlayerType::Human : PlayerType::Remote;
        }
        mgr->startPlaying(1);
        ZeltoMoveReplayer::Listener l;
        l.serverTakesLocalTurn = [this] { calls.push_back("takes"); };
        l.serverMoveReplayed = [this] { calls.push_back("replayed"); };
        l.serverMoveRefused = [this] { calls.push_back("refused"); };
        l.votes = [this](
                      const std::map<std::string, bool>& v) { calls.push_back("votes " + std::to_string(v.size())); };
        l.dropped = [this](const std::string&) { calls.push_back("dropped"); };
        replayer.setListener(l);
    }
    // Player 1 throws its first card: player 2's turn.
    void toPlayer(int id) {
        while (state.currentPlayerId != id) {
            ZeltoPlayer* p = player(state.currentPlayerId);
            if (!p->hasDrawn) mgr->buyCard(p->id, CardSource::MainDeck, false);
            mgr->throwCard(p->id, p->hand.front()->id, false);
        }
        mgr->events.clear();
    }
    std::vector<bool> fromServer(ZeltoEvent type) {
        std::vector<bool> out;
        for (const ZeltoCustomEventData& e : mgr->events)
            if (e.type == type) out.push_back(e.fromServer);
        return out;
    }
};

TEST_F(Replay, MovesWaitInOrderUntilPlayIsOnAndThePenaltyIsSkipped) {
    // The round is over: the next round's moves wait.
    state.roundOver = true;
    const int top = mgr->mainDeck.back()->id;
    replayer.receive(message("u1", {item(ZeltoEvent::CardThrown, player(1)->hand[0]->id)}));
    replayer.receive(message("u2", {item(ZeltoEvent::TakeFromMainDeck)}));
    EXPECT_EQ(replayer.held(), 2u);
    state.roundOver = false;
    mgr->playing = false; // dealt, play not yet on
    replayer.pump();
    EXPECT_EQ(replayer.held(), 2u);
    mgr->playing = true;
    // Player 2 owes a penalty turn: u2's draw waits for its skip, u1's throw goes.
    player(2)->penaltyTurns = 1;
    replayer.pump();
    EXPECT_EQ(replayer.held(), 1u);
    EXPECT_EQ(state.currentPlayerId, 2);
    mgr->skipPenalisedTurn(2);
    replayer.pump();
    // Now it is player 3's turn, so u2's draw comes out of turn.
    EXPECT_EQ(replayer.held(), 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"dropped"}));
    EXPECT_EQ(mgr->mainDeck.back()->id, top);
}

TEST_F(Replay, WhatNeverAppliesIsDroppedNotKept) {
    struct Case {
        const char* what;
        ZeltoMessageData m;
        std::function<void()> check;
    };
    toPlayer(2);
    const int u2Card = player(2)->hand[0]->id;
    Card* joker = card(53);
    setHand(3, {53, cid(4, 's'), cid(5, 's')});
    setHand(2, {u2Card, cid(2, 'd'), cid(3, 'd'), cid(4, 'd'), cid(5, 'c')});
    CardSuit* run = tableMeld(1, {cid(7, 'c'), cid(8, 'c'), cid(9, 'c')});
    ZeltoActionItem empty = item(ZeltoEvent::CardsDropped);
    empty.SS[1] = {cid(1, 'h'), cid(1, 's'), cid(1, 'd')}; // not in u2's hand
    ZeltoActionItem twice = item(ZeltoEvent::CardsDropped);
    twice.SS[1] = {cid(2, 'd'), cid(3, 'd'), cid(4, 'd'), cid(4, 'd')};
    ZeltoActionItem otherJoker = item(ZeltoEvent::CardPlaced, 53, run->id);
    otherJoker.JV[53] = 10;
    const std::vector<Case> cases = {
        {"a user at no seat", message("stranger", {item(ZeltoEvent::TakeFromMainDeck)}), [] {}},
        {"out of turn", message("u3", {item(ZeltoEvent::TakeFromMainDeck)}),
            [&] { EXPECT_EQ(player(3)->hand.size(), 3u); }},
        {"an empty lay-down", message("u2", {empty}), [&] { EXPECT_FALSE(player(2)->hasOpened); }},
        {"another's joker", message("u2", {otherJoker}), [&] { EXPECT_EQ(joker->gameValue, 15); }},
        {"a throw before the draw", message("u2", {item(ZeltoEvent::CardThrown, u2Card)}),
            [&] { EXPECT_EQ(state.currentPlayerId, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        replayer.receive(c.m);
        EXPECT_EQ(replayer.held(), 0u);
        EXPECT_EQ(calls, (std::vector<std::string>{"dropped"}));
        c.check();
    }
    // A card named twice in a lay-down is laid once.
    calls.clear();
    replayer.receive(message("u2", {twice}));
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(mgr->tableMelds.size(), 2u);
    EXPECT_EQ(rt::ids(mgr->tableMelds[1]->cards).size(), 3u);
    EXPECT_TRUE(player(2)->hasOpened);
    // The game is over: nothing is kept for later.
    state.gameOver = true;
    calls.clear();
    replayer.receive(message("u2", {item(ZeltoEvent::CardThrown, u2Card)}));
    EXPECT_EQ(replayer.held(), 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"dropped"}));
}

TEST_F(Replay, TheServersMovesForTheLocalUserCarryItsFlagUntilTheirDrawOrThrow) {
    toPlayer(0);
    const int first = player(0)->hand[0]->id;
    replayer.receive(message("u0",
        {item(ZeltoEvent::PlayedByServer), item(ZeltoEvent::TakeFromMainDeck), item(ZeltoEvent::CardThrown, first)}));
    // Only the draw is the server's: the throw is the local player's own and goes out.
    EXPECT_EQ(fromServer(ZeltoEvent::TakeFromMainDeck), std::vector<bool>{true});
    EXPECT_EQ(fromServer(ZeltoEvent::CardThrown), std::vector<bool>{false});
    EXPECT_EQ(calls, (std::vector<std::string>{"takes", "replayed"}));

    toPlayer(0);
    calls.clear();
    const int second = player(0)->hand[0]->id;
    replayer.receive(message("u0", {item(ZeltoEvent::PlayedByServer), item(ZeltoEvent::TakeFromMainDeck)}));
    replayer.receive(message("u0", {item(ZeltoEvent::PlayedByServer), item(ZeltoEvent::CardThrown, second)}));
    EXPECT_EQ(fromServer(ZeltoEvent::TakeFromMainDeck), std::vector<bool>{true});
    EXPECT_EQ(fromServer(ZeltoEvent::CardThrown), std::vector<bool>{true});
    EXPECT_EQ(calls, (std::vector<std::string>{"takes", "replayed", "takes", "replayed"}));
}

TEST_F(Replay, AServerMoveTheLocalUserCrossedIsReported) {
    toPlayer(0);
    mgr->buyCard(0, CardSource::MainDeck, false); // the local draw went first
    replayer.receive(message("u0", {item(ZeltoEvent::PlayedByServer), item(ZeltoEvent::TakeFromMainDeck)}));
    EXPECT_EQ(calls, (std::vector<std::string>{"takes", "dropped", "refused"}));
    EXPECT_FALSE(replayer.serverPlaysLocal());
    const int thrown = player(0)->hand[0]->id;
    mgr->throwCard(0, thrown, false); // and the local throw
    calls.clear();
    replayer.receive(message("u0", {item(ZeltoEvent::PlayedByServer), item(ZeltoEvent::CardThrown, thrown)}));
    EXPECT_EQ(calls, (std::vector<std::string>{"takes", "dropped", "refused"}));
    // Another player's refused move is only dropped.
    calls.clear();
    replayer.receive(message("u1", {item(ZeltoEvent::CardThrown, 999)}));
    EXPECT_EQ(calls, (std::vector<std::string>{"dropped"}));
}

TEST_F(Replay, JokersLaidWithoutAChosenValueStandAsTheirReplaysDo) {
    // The computer player lays its jokers on a run without asking for a value (the meld gives
    // each the first open place, at the top of the run); the other tables lay each with the
    // value its move carries. Every joker must stand for the same value on both, after every
    // move, however many jokers follow on the same run.
    const std::vector<int> jokers = {cid(15, 'h'), cid(15, 'c', 1), cid(15, 'h', 1)};
    auto table = [&] {
        startRound(4, 1);
        state.offline = false;
        for (auto& [id, p] : mgr->players) {
            p->userName = "u" + std::to_string(id);
            p->type = id == 0 ? PlayerType::Human : PlayerType::Remote;
        }
        CardSuit* run = tableMeld(1, {cid(6, 'h'), cid(7, 'h'), cid(8, 'h'), cid(9, 'h')});
        setHand(1, {jokers[0], jokers[1], jokers[2], cid(3, 'c'), cid(4, 'd')});
        turnOf(1, true);
        player(1)->hasOpened = true;
        return run;
    };

    CardSuit* run = table();
    std::vector<ZeltoStateDigest> mover;
    for (int joker : jokers) {
        ASSERT_TRUE(mgr->placeCardInSuit(player(1), card(joker), run, -1));
        mover.push_back(ZeltoStateHash::compute(0));
    }
    std::vector<ZeltoActionItem> moves;
    for (const ZeltoCustomEventData& e : mgr->events) {
        ZeltoActionItem move;
        if (ZeltoEventsDispatcher::buildActionItem(e, move)) moves.push_back(move);
    }
    ASSERT_EQ(moves.size(), jokers.size());
    const std::vector<int> values = {10, 11, 12};
    for (size_t i = 0; i < jokers.size(); ++i) {
        EXPECT_EQ(card(jokers[i])->gameValue, values[i]) << i;
        EXPECT_TRUE(card(jokers[i])->valueFixed) << i;
    }

    table();
    std::vector<ZeltoStateDigest> replayed;
    for (const ZeltoActionItem& move : moves) {
        replayer.receive(message("u1", {move}));
        replayed.push_back(ZeltoStateHash::compute(0));
    }
    EXPECT_EQ(replayed, mover);
    for (size_t i = 0; i < jokers.size(); ++i) {
        EXPECT_EQ(card(jokers[i])->gameValue, values[i]) << i;
        EXPECT_TRUE(card(jokers[i])->valueFixed) << i;
    }
}

TEST_F(Replay, ARedealNeedsEveryActivePlayersAcceptOnce) {
    auto redeals = [&] {
        int n = 0;
        for (const ZeltoCustomEventData& e : mgr->events) n += e.type == ZeltoEvent::Freesh;
        return n;
    };
    mgr->events.clear();
    replayer.receive(message("u1", {vote({{"u1", 1}, {"u2", 1}, {"u3", 1}})}));
    EXPECT_EQ(redeals(), 0);
    replayer.receive(message("u2", {vote({{"u0", 1}, {"u1", 1}, {"u2", 0}, {"u3", 1}})}));
    EXPECT_EQ(redeals(), 0);
    replayer.receive(message("u3", {vote({{"u0", 1}, {"u1", 1}, {"stranger", 1}, {"u3", 1}})}));
    EXPECT_EQ(redeals(), 0);
    replayer.receive(message("u2", {vote({{"u0", 1}, {"u1", 1}, {"u2", 1}, {"u3", 1}})}));
    EXPECT_EQ(redeals(), 1);
    EXPECT_TRUE(state.roundOver);
    // The same tally again, while the round is over: ignored.
    calls.clear();
    replayer.receive(message("u2", {vote({{"u0", 1}, {"u1", 1}, {"u2", 1}, {"u3", 1}})}));
    EXPECT_EQ(redeals(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"dropped"}));
    // A player out of the game is not waited for.
    player(3)->isOut = true;
    EXPECT_TRUE(ZeltoTableSeats::redealAgreed({{"u0", true}, {"u1", true}, {"u2", true}}));
    EXPECT_FALSE(ZeltoTableSeats::redealAgreed({{"u0", true}, {"u1", true}}));
}

TEST(TableSeats, MappingNamesKindsAndStarter) {
    EXPECT_EQ(ZeltoTableSeats::localIndex(2, 1, 4), 1);
    EXPECT_EQ(ZeltoTableSeats::localIndex(0, 1, 4), 3);
    EXPECT_EQ(ZeltoTableSeats::localIndex(4, 1, 4), -1); // outside the table: never wrapped
    EXPECT_EQ(ZeltoTableSeats::localIndex(-1, 1, 4), -1);
    EXPECT_EQ(ZeltoTableSeats::roomSeat(3, 1, 4), 0);
    EXPECT_EQ(ZeltoTableSeats::starterFor(10, 4, 1), 1); // dealer seat 2
    EXPECT_EQ(ZeltoTableSeats::starterFor(0, 4, 1), -1);
    EXPECT_EQ(ZeltoTableSeats::starterFor(4294967295u, 2, 0), 1);

    auto user = [](const char* name) {
        User u;
        u.Username = name;
        u.DisplayName = std::string("The ") + name;
        return u;
    };
    const std::map<int32_t, User> seats = {{0, user("ann")}, {1, user("me")}, {2, user("bob")}, {7, user("far")}};
    EXPECT_EQ(ZeltoTableSeats::seatOffset(seats, "me"), 1);
    EXPECT_EQ(ZeltoTableSeats::seatOffset(seats, "nobody"), 0);

    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    mgr->stopCurrentGame();
    ZeltoGameState state;
    state.level = 3;
    mgr->initNewGame(&state);
    ZeltoTableSeats::applySeats(seats, 1, "me");
    EXPECT_EQ(mgr->getPlayer(0)->userName, "me");
    EXPECT_EQ(mgr->getPlayer(0)->type, PlayerType::Human);
    EXPECT_EQ(mgr->getPlayer(1)->userName, "bob");
    EXPECT_EQ(mgr->getPlayer(1)->name, "The bob");
    EXPECT_EQ(mgr->getPlayer(2)->userName, "bot_3");
    EXPECT_EQ(mgr->getPlayer(2)->type, PlayerType::Remote);
    EXPECT_EQ(mgr->getPlayer(2)->level, BotPlayerLevel::Hard);
    EXPECT_EQ(mgr->getPlayer(3)->userName, "ann");
    // A client whose user holds no seat plays nobody's moves as its own.
    ZeltoTableSeats::applySeats(seats, 0, "watcher");
    EXPECT_EQ(mgr->getPlayer(0)->userName, "ann");
    EXPECT_EQ(mgr->getPlayer(0)->type, PlayerType::Remote);
    mgr->stopCurrentGame();
}

// A table that has not started yet keeps every move relayed before its start and replays them
// once it deals: it ends up where the game is.
TEST(ReplayFromTheStart, MovesRelayedBeforeTheStartAreKept) {
    rt::SteppedEngine game;
    game.startGame(41, 4, true);
    game.runMoves(40);
    game.showQueued();
    rt::ReplayingTable table("u2");
    table.seatOffset = 2;
    table.state.nbPlayers = 4;
    table.state.offline = false;
    table.in([&] {
        ZeltoGameManager& m = table.engine.manager();
        m.initDeck();
        ZeltoGameManager::seedGenerator(41);
        m.initNewGame(&table.state);
        std::map<int32_t, User> seats;
        for (int s = 0; s < 4; ++s) seats[s].Username = "u" + std::to_string(s);
        ZeltoTableSeats::applySeats(seats, 2, "u2");
        table.state.starterId = ZeltoTableSeats::starterFor(41, 4, 2);
    });
    for (const ZeltoMessageData& m : game.relayed) table.in([&] { table.replayer.receive(m); });
    EXPECT_EQ(table.replayer.held(), game.relayed.size());
    table.in([&] { table.engine.dispatcher().processActions(new ZeltoActionData(ZeltoEvent::GameStarted, 0)); });
    table.runIdle();
    EXPECT_EQ(table.replayer.held(), 0u);
    EXPECT_TRUE(table.dropped.empty());
    ASSERT_LE(game.digests.size(), table.digests.size() + 0);
    for (size_t i = 0; i < game.digests.size(); ++i)
        ASSERT_EQ(table.digests[i].full, game.digests[i].full) << "move " << i;
}

} // namespace
