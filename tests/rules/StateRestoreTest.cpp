// The engine side of loading a running game from the server's state picture, the digest that
// compares tables move by move, and what the manager offers tables that load a game.
#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

#include "tests/rules/OnlineTestUtil.h"
#include "tests/rules/RulesTestUtil.h"

namespace {

using rt::ReplayingTable;
using rt::SteppedEngine;

// A table of `players` seats driven by the server, named u0.., ready to load a state.
void setUpTable(ReplayingTable& table, int players, int seatOffset) {
    table.seatOffset = seatOffset;
    table.state = ZeltoGameState();
    table.state.nbPlayers = players;
    table.state.offline = false;
    table.in([&] {
        ZeltoGameManager& m = table.engine.manager();
        m.initDeck();
        m.initNewGame(&table.state);
        std::map<int32_t, User> seats;
        for (int s = 0; s < players; ++s) {
            User u;
            u.Username = "u" + std::to_string(s);
            seats[s] = u;
        }
        ZeltoTableSeats::applySeats(seats, seatOffset, "u" + std::to_string(seatOffset));
    });
}

ZeltoRestoreResult load(ReplayingTable& table, const ServerZeltoGameState& picture) {
    ZeltoRestoreResult r = table.in([&] { return ZeltoStateRestore::restore(picture, table.seatOffset); });
    table.digests.push_back(table.in([&] { return ZeltoStateHash::compute(table.seatOffset); }));
    return r;
}

// A game of computer players stopped after some moves; a table at another seat loads its
// picture and then replays every later move: after each one both digests agree.
class RestoredTable : public ::testing::TestWithParam<std::tuple<uint32_t, int, int>> {};

TEST_P(RestoredTable, AgreesWithTheGameFromItsLoadOn) {
    const auto [seed, stopAfter, seatOffset] = GetParam();
    SteppedEngine game;
    game.startGame(seed, 4, true);
    game.runMoves(size_t(stopAfter));
    game.showQueued();
    ASSERT_FALSE(game.over());
    const size_t base = game.moves.size();
    const ServerZeltoGameState picture = game.in([] { return ZeltoStateRestore::capture(0); });

    ReplayingTable table("u" + std::to_string(seatOffset));
    setUpTable(table, 4, seatOffset);
    ZeltoRestoreResult r = load(table, picture);
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(r.skippedCards, 0);
    ASSERT_EQ(table.digests.back().carried, game.digests[base - 1].carried)
        << table.in([&] { return ZeltoStateHash::describe(seatOffset); }) << "\n"
        << game.in([] { return ZeltoStateHash::describe(0); });
    table.runIdle();

    size_t fed = game.relayed.size();
    for (int k = 0; k < 160 && !game.over(); ++k) {
        game.runMoves(1);
        for (; fed < game.relayed.size(); ++fed) table.receive(game.relayed[fed]);
        table.runIdle();
    }
    const size_t compared = std::min(game.digests.size() - base, table.digests.size() - 1);
    ASSERT_GT(compared, 20u);
    EXPECT_TRUE(table.dropped.empty()) << table.dropped.front();
    for (size_t j = 1; j <= compared; ++j)
        ASSERT_EQ(table.digests[j].carried, game.digests[base + j - 1].carried)
            << "move " << base + j << " " << int(game.moves[base + j - 1].first);
}

// Right after the deal, mid-round, and later rounds; every seat offset.
INSTANTIATE_TEST_SUITE_P(Pictures, RestoredTable,
    ::testing::Values(std::make_tuple(11u, 2, 0), std::make_tuple(11u, 37, 1), std::make_tuple(12u, 60, 2),
        std::make_tuple(13u, 140, 3), std::make_tuple(14u, 95, 1)));

// A hand-made picture of four seats for a table at seat offset 2.
ServerZeltoGameState picture() {
    ServerZeltoGameState s;
    s.CS = 424242;
    s.CMD = 75;
    s.CLN = 2;
    s.CRN = 1;
    s.DID = "u1";
    s.PID = "u2";
    s.T = {rt::cid(2, 'h'), rt::cid(9, 's')};
    s.M = {rt::cid(3, 'h'), rt::cid(4, 'h'), rt::cid(5, 'h')};
    auto seat = [](const char* u, std::vector<int> hand, bool e = false) {
        ZeltoPlayerState p;
        p.U = u;
        p.H = std::move(hand);
        p.E = e;
        return p;
    };
    std::vector<int> fourteen;
    for (int v = 1; v <= 13; ++v) fourteen.push_back(rt::cid(v, 'c'));
    fourteen.push_back(rt::cid(6, 'd'));
    std::vector<int> ten(fourteen.begin(), fourteen.begin() + 10);
    for (int& id : ten) id += 54; // the second deck
    s.P = {seat("u0", {rt::cid(7, 'd'), rt::cid(8, 'd')}), seat("u1", ten), seat("u2", fourteen),
        seat("u3", {rt::cid(10, 'd')})};
    CardSuitState meld;
    meld.ID = 1;
    meld.PID = "u3";
    meld.CS = {rt::cid(11, 'h'), rt::cid(12, 'h'), 53};
    meld.JV[53] = 13;
    s.SS = {meld};
    return s;
}

class LoadPicture : public ::testing::Test {
protected:
    ReplayingTable table{"u2"};
    void SetUp() override { setUpTable(table, 4, 2); }
    ZeltoGameManager& mgr() { return table.engine.manager(); }
    ZeltoPlayer* p(int id) { return mgr().getPlayer(id); }
    static std::vector<int> meldIds() { return {rt::cid(11, 'h'), rt::cid(12, 'h'), 53}; }
};

TEST_F(LoadPicture, SeatsFollowTheSeatOffsetAndCardsOnTheTableCountFromTheHand) {
    ServerZeltoGameState s = picture();
    const uint32_t mine = ZeltoGameManager::_lcg;
    ZeltoRestoreResult r = load(table, s);
    ASSERT_EQ(r.turn, ZeltoRestoreResult::Turn::Resumed);
    // Seat 0 is player 2, seat 1 player 3, seat 2 the local player 0, seat 3 player 1.
    EXPECT_EQ(p(2)->userName, "u0");
    EXPECT_EQ(p(3)->userName, "u1");
    EXPECT_EQ(p(0)->userName, "u2");
    EXPECT_EQ(p(1)->userName, "u3");
    // Ten cards, E false: four on the table, laid down; fourteen: nothing laid.
    EXPECT_EQ(p(3)->cardsOnTable, 4);
    EXPECT_TRUE(p(3)->hasOpened);
    EXPECT_EQ(p(0)->cardsOnTable, 0);
    EXPECT_FALSE(p(0)->hasOpened);
    // The owner of a meld has laid down whatever its hand says.
    EXPECT_TRUE(p(1)->hasOpened);
    EXPECT_EQ(table.state.starterId, 3);
    EXPECT_EQ(table.state.currentPlayerId, 0);
    EXPECT_EQ(r.currentPlayerId, 0);
    EXPECT_TRUE(p(0)->canDraw);
    EXPECT_FALSE(r.hasDrawn);
    EXPECT_TRUE(r.redealClosed); // two table turns
    EXPECT_EQ(ZeltoGameManager::_lcg, mine) << "the test thread's generator is not the table's";
    table.in([&] {
        EXPECT_EQ(ZeltoGameManager::_lcg, 424242u);
        EXPECT_EQ(rt::ids(mgr().trash), s.T);
        EXPECT_EQ(rt::ids(mgr().mainDeck), s.M);
        ASSERT_EQ(mgr().tableMelds.size(), 1u);
        const CardSuit* m = mgr().tableMelds[0];
        EXPECT_EQ(m->ownerId, 1);
        EXPECT_EQ(m->cardLimit, 5);
        EXPECT_EQ(m->type, CardSuitType::Run);
        EXPECT_EQ(rt::ids(m->cards), meldIds());
        EXPECT_EQ(m->cards[2]->gameValue, 13);
    });
}

TEST_F(LoadPicture, TheTurnAsThePictureLeavesIt) {
    struct Case {
        const char* what;
        std::function<void(ServerZeltoGameState&)> change;
        ZeltoRestoreResult::Turn turn;
        int current;
        bool drawn;
        bool redealClosed;
        std::vector<int> queued;
    };
    const std::vector<Case> cases = {
        {"fifteen cards with E: already drawn",
            [](auto& s) {
                s.P[2].E = true;
                s.P[2].H.push_back(rt::cid(6, 's'));
            },
            ZeltoRestoreResult::Turn::Resumed, 0, true, true, {}},
        {"one table turn leaves the vote open", [](auto& s) { s.CLN = 1; }, ZeltoRestoreResult::Turn::Resumed, 0, false,
            false, {}},
        {"a penalised current player passes", [](auto& s) { s.P[2].PT = 2; }, ZeltoRestoreResult::Turn::Resumed, 1,
            false, true, {}},
        {"round over", [](auto& s) { s.RIO = true; }, ZeltoRestoreResult::Turn::RoundOver, 0, false, false,
            {ZeltoEvent::RoundOver}},
        {"game over",
            [](auto& s) {
                s.GIO = true;
                s.RIO = true;
            },
            ZeltoRestoreResult::Turn::GameOver, 0, false, false, {ZeltoEvent::GameOver}},
        {"nobody's turn", [](auto& s) { s.PID = "stranger"; }, ZeltoRestoreResult::Turn::None, -1, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUpTable(table, 4, 2);
        ServerZeltoGameState s = picture();
        c.change(s);
        ZeltoRestoreResult r = load(table, s);
        EXPECT_EQ(r.turn, c.turn);
        EXPECT_EQ(r.currentPlayerId, c.current);
        EXPECT_EQ(r.hasDrawn, c.drawn);
        EXPECT_EQ(r.redealClosed, c.redealClosed);
        std::vector<int> queued;
        table.in([&] {
            for (const ZeltoCustomEventData& e : mgr().events)
                if (e.type != ZeltoEvent::PlayerOut) {
                    queued.push_back(e.type);
                    EXPECT_FALSE(bool(e.callback));
                }
        });
        EXPECT_EQ(queued, c.queued);
        if (c.drawn) {
            EXPECT_TRUE(p(0)->hasDrawn);
            EXPECT_FALSE(p(0)->canDraw);
            EXPECT_EQ(table.state.tableTurns, 2);
        }
        if (c.current == 1) {
            EXPECT_EQ(p(0)->penaltyTurns, 1);
            EXPECT_TRUE(p(1)->canDraw);
        }
    }
}

TEST_F(LoadPicture, FaultsAreSkippedNotFollowed) {
    ServerZeltoGameState s = picture();
    s.M.push_back(999); // not a card
    s.M.push_back(s.T[0]); // already in the discard pile
    s.P[0].H.push_back(s.P[0].H[0]); // twice in one hand
    s.SS[0].PID = "nobody"; // a meld of nobody
    s.SS[0].JV.clear(); // a joker without its value
    ZeltoPlayerState extra;
    extra.U = "intruder";
    extra.H = {rt::cid(1, 's')};
    s.P.push_back(extra); // a fifth seat at a table of four
    ZeltoRestoreResult r = load(table, s);
    EXPECT_EQ(r.skippedCards, 3);
    EXPECT_EQ(r.skippedSeats, 1);
    EXPECT_EQ(p(2)->hand.size(), 2u);
    for (auto& [id, pl] : mgr().players) EXPECT_NE(pl->userName, "intruder");
    table.in([&] {
        EXPECT_EQ(mgr().mainDeck.size(), 3u);
        EXPECT_EQ(mgr().tableMelds[0]->ownerId, -1);
        EXPECT_EQ(mgr().tableMelds[0]->cards.back()->gameValue, 13); // a free joker ends the run
    });
}

TEST_F(LoadPicture, NothingOfTheGameBeforeSurvives) {
    // A game under way with stale flags, queued events and a continuation in hand.
    table.in([&] {
        ZeltoGameManager::seedGenerator(5);
        table.engine.dispatcher().processActions(new ZeltoActionData(ZeltoEvent::GameStarted, 0));
        table.engine.dispatcher().processActions(new ZeltoActionData(ZeltoEvent::RoundStarted, 0));
    });
    std::function<void()> stale;
    table.in([&] {
        table.engine.dispatcher().runPassesNow();
        for (auto& [id, pl] : mgr().players) {
            pl->mustOpen = true;
            pl->hasDrawn = true;
            pl->lastDrawnCard = pl->hand.empty() ? nullptr : pl->hand.back();
        }
        mgr().buyCard(0, CardSource::MainDeck, false);
    });
    ServerZeltoGameState s = picture();
    s.P[1].GO = true; // seat 1 (player 3) is out: the turn passes over it
    s.P[1].H.clear();
    load(table, s);
    EXPECT_EQ(p(3)->cardsOnTable, 0); // out: nothing in hand, nothing laid
    EXPECT_FALSE(p(3)->hasOpened);
    table.in([&] {
        for (auto& [id, pl] : mgr().players) {
            EXPECT_FALSE(pl->mustOpen);
            EXPECT_EQ(pl->lastDrawnCard, nullptr);
        }
        EXPECT_TRUE(p(3)->isOut);
        EXPECT_EQ(p(2)->next, p(0));
        for (const ZeltoCustomEventData& e : mgr().events) EXPECT_EQ(e.type, ZeltoEvent::PlayerOut);
    });
    // The old game's continuations do nothing; its posted events reach nobody.
    const size_t before = table.customEvents.size();
    table.runIdle();
    for (size_t i = before; i < table.customEvents.size(); ++i) EXPECT_NE(table.customEvents[i], "ROUND_STARTED");
}

TEST_F(LoadPicture, ASeedOfZeroTakesTheClock) {
    ServerZeltoGameState s = picture();
    s.CS = 0;
    const uint32_t before = uint32_t(std::time(nullptr));
    load(table, s);
    table.in([&] { EXPECT_GE(ZeltoGameManager::_lcg, before); });
}

// ---- the digest

TEST(StateDigest, IsTheSameFromEverySeatAndMarksWhatAPictureCannotCarry) {
    SteppedEngine game;
    game.startGame(21, 4, true);
    game.runMoves(30);
    const ServerZeltoGameState s = game.in([] { return ZeltoStateRestore::capture(0); });
    const ZeltoStateDigest at0 = game.in([] { return ZeltoStateHash::compute(0); });
    ReplayingTable a("u1"), b("u3");
    setUpTable(a, 4, 1);
    setUpTable(b, 4, 3);
    load(a, s);
    load(b, s);
    EXPECT_EQ(a.digests.back(), b.digests.back());
    EXPECT_EQ(a.digests.back().carried, at0.carried);
    // Seen from another seat the digest of the same table differs.
    EXPECT_NE(a.in([] { return ZeltoStateHash::compute(2); }).carried, a.digests.back().carried);
    // A flag the picture cannot carry changes only the full digest.
    a.in([&] {
        a.engine.manager().getPlayer(2)->mustOpen = !a.engine.manager().getPlayer(2)->mustOpen;
        ZeltoStateDigest d = ZeltoStateHash::compute(1);
        EXPECT_NE(d.full, a.digests.back().full);
        EXPECT_EQ(d.carried, a.digests.back().carried);
        std::string text = ZeltoStateHash::describe(1);
        EXPECT_NE(text.find("mustLay*="), std::string::npos);
        EXPECT_NE(text.find(" hand="), std::string::npos);
    });
    EXPECT_EQ(ZeltoStateHash::hex(0xabcULL), "0000000000000abc");
}

} // namespace
