// Whole games between test client processes at a table of the table server: after every move
// each client's digest agrees with the server's own copy of the game, under random delays,
// lost connections, reloads, clocks that run out and redeal votes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/ZeltoEnums.h"
#include "tests/support/OnlineHarness.h"

using testsupport::LobbyWorld;
using testsupport::OnlineTableHarness;
using testsupport::TableServer;

namespace {

// Every game is played twice: by clients on the stand-in table (StandIn) and by clients that
// run the real online table scene, headless (Scene).
class MultiClient : public ::testing::TestWithParam<bool> {
protected:
    bool sceneClients() const { return GetParam(); }
};

// The harness with clients of the given kind.
struct Harness : OnlineTableHarness {
    Harness(TableServer::Options o, LobbyWorld::Table t, bool sceneClients)
        : OnlineTableHarness(std::move(o), std::move(t)) {
        if (sceneClients) clientArgs = {"--scene"};
    }
};

TableServer::Options serverOptions(uint32_t random = 1) {
    TableServer::Options o;
    o.timeScale = 0.01; // a 45 s turn lasts 0.45 s
    o.relayDelayMin = 0;
    o.relayDelayMax = 3; // up to 30 ms per frame and recipient
    o.botDelayMax = 1;
    o.randomSeed = random;
    return o;
}

LobbyWorld::Table table(int seats, int32_t seed, std::string score = "101") {
    LobbyWorld::Table t;
    t.seed = seed;
    t.speed = 3;
    t.maxParticipants = seats;
    t.settings["NbPlayers"] = std::to_string(seats);
    t.settings["Score"] = score;
    return t;
}

std::string explain(const OnlineTableHarness::Report& r) {
    std::string out = std::to_string(r.compared) + " lines compared, " + std::to_string(r.shadowMoves)
        + " shadow moves, " + std::to_string(r.reloads) + " loads, " + std::to_string(r.repaired) + " repaired, "
        + std::to_string(r.divergences) + " divergences";
    for (const auto& d : r.details) out += "\n  " + d;
    return out;
}

// The pictures the clients loaded beside the shadow's when the server sent them.
std::string pictures(OnlineTableHarness& h) {
    std::string out;
    for (const auto& reply : h.server().stateReplies(h.tableId()))
        out += "\nserver to " + reply.user + " after " + std::to_string(reply.afterMove) + ": " + reply.described;
    for (auto* c : h.clients())
        for (const auto& n : c->notes())
            if (n.rfind("# picture", 0) == 0) out += "\n" + c->username() + " " + n;
    return out;
}

void expectAgreement(OnlineTableHarness& h, size_t minimumLines) {
    const OnlineTableHarness::Report r = h.compare();
    EXPECT_EQ(r.divergences, 0u) << explain(r) << (r.divergences ? pictures(h) : std::string());
    EXPECT_GE(r.compared, minimumLines) << explain(r);
}

TEST_P(MultiClient, TwoClientsPlayAWholeGame) {
    Harness h(serverOptions(), table(2, 101), sceneClients());
    h.start("ann", 0, {"--ready-at", "2"});
    h.start("bob", 1, {"--ready-at", "2"});
    ASSERT_TRUE(h.waitForEnd(60)) << explain(h.compare());
    expectAgreement(h, 40);
    for (auto* c : h.clients()) EXPECT_EQ(c->exitCode(), 0);
}

TEST_P(MultiClient, FourClientsAndTwoClientsWithTwoFreeSeatsAgreeOverSeveralSeeds) {
    for (int32_t seed : {211, 212}) {
        SCOPED_TRACE(seed);
        Harness h(serverOptions(uint32_t(seed)), table(4, seed), sceneClients());
        h.start("ann", 0, {"--ready-at", "2"});
        h.start("bob", 2, {"--ready-at", "2"});
        ASSERT_TRUE(h.waitForEnd(90)) << explain(h.compare());
        expectAgreement(h, 40);
    }
    Harness h(serverOptions(7), table(4, 213), sceneClients());
    for (int s = 0; s < 4; ++s) h.start("p" + std::to_string(s), s, {"--ready-at", "4", "--delay", "0.5"});
    ASSERT_TRUE(h.waitForEnd(90)) << explain(h.compare());
    expectAgreement(h, 80);
}

// One seat plays only when its own clock runs out: the server's move for it usually comes
// first, and when the seat's own move crosses it the client loads the game again.
// The free seats play the moment their turn begins, so their moves reach a client before its
// engine can take them (before the start, during the deal, in a penalised player's skip): the
// client holds them in arrival order.
TEST_P(MultiClient, InstantBotMovesAreHeldUntilTheTableCanTakeThem) {
    for (uint32_t r : {31u, 32u}) {
        SCOPED_TRACE(r);
        TableServer::Options o = serverOptions(r);
        o.botDelayMin = 0;
        o.botDelayMax = 0;
        o.startGrace = 0;
        o.dealGrace = false;
        Harness h(o, table(4, int32_t(900 + r)), sceneClients());
        h.start("ann", 0, {"--ready-at", "2"});
        h.start("bob", 3, {"--ready-at", "2"});
        ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
        expectAgreement(h, 40);
    }
}

TEST_P(MultiClient, ALateSeatIsPlayedByTheServerAndACrossingMoveReloads) {
    TableServer::Options o = serverOptions(3);
    o.relayDelayMax = 4;
    o.startGrace = 0;
    o.dealGrace = false;
    Harness h(o, table(2, 301), sceneClients());
    h.start("ann", 0, {"--ready-at", "2", "--delay", "deadline"});
    h.start("bob", 1, {"--ready-at", "2"});
    ASSERT_TRUE(h.waitForEnd(180)) << explain(h.compare()) << "\n" << h.server().describeShadow(h.tableId());
    expectAgreement(h, 40);
    size_t served = 0;
    for (const auto& f : h.server().world().framesTo("bob"))
        served += f.messageType == 70 && f.data.find(R"({"U":"ann","AS":[{"T":9})") == 0;
    EXPECT_GT(served, 0u);
}

TEST_P(MultiClient, LostConnectionsRejoinAndLoadTheGameMidRound) {
    Harness h(serverOptions(4), table(2, 401, "201"), sceneClients());
    auto& ann = h.start("ann", 0, {"--ready-at", "2"});
    auto& bob = h.start("bob", 1, {"--ready-at", "2"});
    ASSERT_TRUE(h.waitFor([&] { return h.server().shadowMoves(h.tableId()).size() > 12; }, 30));
    // Bob's first request for the state is lost with his connection; his next one is answered.
    h.server().dropAt("bob", TableServer::Drop::StateRequest);
    h.server().dropAt("bob", TableServer::Drop::AfterMove);
    h.server().dropAt("ann", TableServer::Drop::RoundEndPause);
    ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
    const OnlineTableHarness::Report r = h.compare();
    EXPECT_EQ(r.divergences, 0u) << explain(r);
    EXPECT_GE(r.reloads, 2u) << explain(r);
    EXPECT_EQ(h.server().stateReplies(h.tableId()).size(), r.reloads);
    EXPECT_EQ(ann.exitCode(), 0);
    EXPECT_EQ(bob.exitCode(), 0);
}

TEST_P(MultiClient, AClientKilledAndStartedAgainRejoinsItsClosedTable) {
    Harness h(serverOptions(5), table(2, 501, "201"), sceneClients());
    auto& first = h.start("ann", 0, {"--ready-at", "2"});
    h.start("bob", 1, {"--ready-at", "2"});
    ASSERT_TRUE(h.waitFor([&] { return h.server().shadowMoves(h.tableId()).size() > 20; }, 30));
    first.kill();
    // Away, the seat is played by the server; back, the lobby says which table to rejoin.
    ASSERT_TRUE(h.waitFor([&] { return h.server().shadowMoves(h.tableId()).size() > 30; }, 30));
    h.start("ann", 0, {"--ready-at", "2"});
    ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
    const OnlineTableHarness::Report r = h.compare();
    EXPECT_EQ(r.divergences, 0u) << explain(r);
    // The rejoin loads once; on a slow machine a turn the server played for a late client adds
    // the crossing race's own reload.
    EXPECT_GE(r.reloads, 1u) << explain(r);
}

TEST_P(MultiClient, ARedealVoteAcceptedByAllDealsAgainAndARefusedOneDoesNot) {
    auto redeals = [](OnlineTableHarness& h) {
        size_t n = 0;
        for (const auto& m : h.server().shadowMoves(h.tableId())) n += m.kind == ZeltoEvent::Freesh;
        return n;
    };
    {
        // The votes settle before the first move (short delays): no move crosses the tally.
        TableServer::Options o = serverOptions(6);
        o.relayDelayMax = 0.2;
        Harness h(o, table(2, 601), sceneClients());
        h.start("ann", 0, {"--ready-at", "2", "--vote", "accept", "--delay", "1"});
        h.start("bob", 1, {"--ready-at", "2", "--vote", "accept", "--delay", "1"});
        ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
        expectAgreement(h, 40);
        EXPECT_EQ(redeals(h), 1u);
    }
    Harness h(serverOptions(6), table(2, 601), sceneClients());
    h.start("ann", 0, {"--ready-at", "2", "--vote", "accept", "--delay", "1"});
    h.start("bob", 1, {"--ready-at", "2", "--vote", "refuse", "--delay", "1"});
    ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
    expectAgreement(h, 40);
    EXPECT_EQ(redeals(h), 0u);
}

TEST_P(MultiClient, TheOwnerKicksAUserOutBeforeTheStart) {
    LobbyWorld::Table t = table(3, 701);
    t.ownerId = "ann";
    Harness h(serverOptions(8), t, sceneClients());
    auto& ann = h.start("ann", 0, {"--ready-at", "0"});
    auto& cara = h.start("cara", 2, {"--ready-at", "0"});
    auto atTable = [](testsupport::TestClientProcess& c) {
        for (const auto& n : c.notes())
            if (n.rfind("# table", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(h.waitFor([&] { return atTable(ann) && atTable(cara); }, 30));
    ann.send("kick cara");
    ASSERT_TRUE(cara.wait(20));
    EXPECT_EQ(cara.exitCode(), 0);
    const auto notes = cara.notes();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "# left");
    EXPECT_EQ(h.server().world().table(h.tableId()).players.size(), 1u);
    EXPECT_FALSE(h.server().started(h.tableId()));
    ann.send("quit");
    EXPECT_TRUE(ann.wait(10));
}

INSTANTIATE_TEST_SUITE_P(Tables, MultiClient, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Scene" : "StandIn"; });

} // namespace
