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

// Whether the clients run the real online table scene (headless) instead of the stand-in.
bool& sceneClients() {
    static bool on = false;
    return on;
}

class SceneMultiClient : public ::testing::Test {
protected:
    void SetUp() override { sceneClients() = true; }
    void TearDown() override { sceneClients() = false; }
};

// The harness with the clients of the running test.
struct Harness : OnlineTableHarness {
    Harness(TableServer::Options o, LobbyWorld::Table t) : OnlineTableHarness(std::move(o), std::move(t)) {
        if (sceneClients()) clientArgs = {"--scene"};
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

void bodyTwoClientsPlayAWholeGame() {
    Harness h(serverOptions(), table(2, 101));
    h.start("ann", 0, {"--ready-at", "2"});
    h.start("bob", 1, {"--ready-at", "2"});
    ASSERT_TRUE(h.waitForEnd(60)) << explain(h.compare());
    expectAgreement(h, 40);
    for (auto* c : h.clients()) EXPECT_EQ(c->exitCode(), 0);
}

void bodyFourClientsAndTwoClientsWithTwoFreeSeatsAgreeOverSeveralSeeds() {
    for (int32_t seed : {211, 212}) {
        SCOPED_TRACE(seed);
        Harness h(serverOptions(uint32_t(seed)), table(4, seed));
        h.start("ann", 0, {"--ready-at", "2"});
        h.start("bob", 2, {"--ready-at", "2"});
        ASSERT_TRUE(h.waitForEnd(90)) << explain(h.compare());
        expectAgreement(h, 40);
    }
    Harness h(serverOptions(7), table(4, 213));
    for (int s = 0; s < 4; ++s) h.start("p" + std::to_string(s), s, {"--ready-at", "4", "--delay", "0.5"});
    ASSERT_TRUE(h.waitForEnd(90)) << explain(h.compare());
    expectAgreement(h, 80);
}

// One seat plays only when its own clock runs out: the server's move for it usually comes
// first, and when the seat's own move crosses it the client loads the game again.
// The free seats play the moment their turn begins, so their moves reach a client before its
// engine can take them (before the start, during the deal, in a penalised player's skip): the
// client holds them in arrival order.
void bodyInstantBotMovesAreHeldUntilTheTableCanTakeThem() {
    for (uint32_t r : {31u, 32u}) {
        SCOPED_TRACE(r);
        TableServer::Options o = serverOptions(r);
        o.botDelayMin = 0;
        o.botDelayMax = 0;
        o.startGrace = 0;
        o.dealGrace = false;
        Harness h(o, table(4, int32_t(900 + r)));
        h.start("ann", 0, {"--ready-at", "2"});
        h.start("bob", 3, {"--ready-at", "2"});
        ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
        expectAgreement(h, 40);
    }
}

void bodyALateSeatIsPlayedByTheServerAndACrossingMoveReloads() {
    TableServer::Options o = serverOptions(3);
    o.relayDelayMax = 4;
    o.startGrace = 0;
    o.dealGrace = false;
    Harness h(o, table(2, 301));
    h.start("ann", 0, {"--ready-at", "2", "--delay", "deadline"});
    h.start("bob", 1, {"--ready-at", "2"});
    ASSERT_TRUE(h.waitForEnd(180)) << explain(h.compare()) << "\n" << h.server().describeShadow(h.tableId());
    expectAgreement(h, 40);
    size_t served = 0;
    for (const auto& f : h.server().world().framesTo("bob"))
        served += f.messageType == 70 && f.data.find(R"({"U":"ann","AS":[{"T":9})") == 0;
    EXPECT_GT(served, 0u);
}

void bodyLostConnectionsRejoinAndLoadTheGameMidRound() {
    Harness h(serverOptions(4), table(2, 401, "201"));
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

void bodyAClientKilledAndStartedAgainRejoinsItsClosedTable() {
    Harness h(serverOptions(5), table(2, 501, "201"));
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

void bodyARedealVoteAcceptedByAllDealsAgainAndARefusedOneDoesNot() {
    auto redeals = [](OnlineTableHarness& h) {
        size_t n = 0;
        for (const auto& m : h.server().shadowMoves(h.tableId())) n += m.kind == ZeltoEvent::Freesh;
        return n;
    };
    {
        // The votes settle before the first move (short delays): no move crosses the tally.
        TableServer::Options o = serverOptions(6);
        o.relayDelayMax = 0.2;
        Harness h(o, table(2, 601));
        h.start("ann", 0, {"--ready-at", "2", "--vote", "accept", "--delay", "1"});
        h.start("bob", 1, {"--ready-at", "2", "--vote", "accept", "--delay", "1"});
        ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
        expectAgreement(h, 40);
        EXPECT_EQ(redeals(h), 1u);
    }
    Harness h(serverOptions(6), table(2, 601));
    h.start("ann", 0, {"--ready-at", "2", "--vote", "accept", "--delay", "1"});
    h.start("bob", 1, {"--ready-at", "2", "--vote", "refuse", "--delay", "1"});
    ASSERT_TRUE(h.waitForEnd(120)) << explain(h.compare());
    expectAgreement(h, 40);
    EXPECT_EQ(redeals(h), 0u);
}

void bodyTheOwnerKicksAUserOutBeforeTheStart() {
    LobbyWorld::Table t = table(3, 701);
    t.ownerId = "ann";
    Harness h(serverOptions(8), t);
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

TEST(MultiClient, TwoClientsPlayAWholeGame) { bodyTwoClientsPlayAWholeGame(); }
TEST_F(SceneMultiClient, TwoClientsPlayAWholeGame) { bodyTwoClientsPlayAWholeGame(); }
TEST(MultiClient, FourClientsAndTwoClientsWithTwoFreeSeatsAgreeOverSeveralSeeds) {
    bodyFourClientsAndTwoClientsWithTwoFreeSeatsAgreeOverSeveralSeeds();
}
TEST_F(SceneMultiClient, FourClientsAndTwoClientsWithTwoFreeSeatsAgreeOverSeveralSeeds) {
    bodyFourClientsAndTwoClientsWithTwoFreeSeatsAgreeOverSeveralSeeds();
}
TEST(MultiClient, InstantBotMovesAreHeldUntilTheTableCanTakeThem) {
    bodyInstantBotMovesAreHeldUntilTheTableCanTakeThem();
}
TEST_F(SceneMultiClient, InstantBotMovesAreHeldUntilTheTableCanTakeThem) {
    bodyInstantBotMovesAreHeldUntilTheTableCanTakeThem();
}
TEST(MultiClient, ALateSeatIsPlayedByTheServerAndACrossingMoveReloads) {
    bodyALateSeatIsPlayedByTheServerAndACrossingMoveReloads();
}
TEST_F(SceneMultiClient, ALateSeatIsPlayedByTheServerAndACrossingMoveReloads) {
    bodyALateSeatIsPlayedByTheServerAndACrossingMoveReloads();
}
TEST(MultiClient, LostConnectionsRejoinAndLoadTheGameMidRound) { bodyLostConnectionsRejoinAndLoadTheGameMidRound(); }
TEST_F(SceneMultiClient, LostConnectionsRejoinAndLoadTheGameMidRound) {
    bodyLostConnectionsRejoinAndLoadTheGameMidRound();
}
TEST(MultiClient, AClientKilledAndStartedAgainRejoinsItsClosedTable) {
    bodyAClientKilledAndStartedAgainRejoinsItsClosedTable();
}
TEST_F(SceneMultiClient, AClientKilledAndStartedAgainRejoinsItsClosedTable) {
    bodyAClientKilledAndStartedAgainRejoinsItsClosedTable();
}
TEST(MultiClient, ARedealVoteAcceptedByAllDealsAgainAndARefusedOneDoesNot) {
    bodyARedealVoteAcceptedByAllDealsAgainAndARefusedOneDoesNot();
}
TEST_F(SceneMultiClient, ARedealVoteAcceptedByAllDealsAgainAndARefusedOneDoesNot) {
    bodyARedealVoteAcceptedByAllDealsAgainAndARefusedOneDoesNot();
}
TEST(MultiClient, TheOwnerKicksAUserOutBeforeTheStart) { bodyTheOwnerKicksAUserOutBeforeTheStart(); }
TEST_F(SceneMultiClient, TheOwnerKicksAUserOutBeforeTheStart) { bodyTheOwnerKicksAUserOutBeforeTheStart(); }

} // namespace
