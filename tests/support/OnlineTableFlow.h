#pragma once
// Fixture of the online table scene on its own, against the table server on loopback: a
// signed-in player ("me") whose game-server client joins the lobby and sits at a table, the
// scene opened on that room (the running scene), the dispatcher frame-paced on the headless
// clock, and virtual users (peers) of the server at the other seats. The server's clock
// stands still unless a test advances it; network waits take real time.
#include <memory>
#include <string>
#include <vector>

#include "net/Room.h"
#include "online/OnlineZeltoGameScene.h"
#include "rules/ZeltoGameState.h"
#include "tests/support/FramePacer.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/TableServer.h"

class OnlineTableFlow : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A table of the server (its id is returned), its seats taken by peers.
    std::string addTable(testsupport::LobbyWorld::Table table, const std::map<int32_t, std::string>& peers = {});
    // Connects, joins the lobby and the table at `seat`, and opens the scene on the room.
    OnlineZeltoGameScene* open(const std::string& tableId, int seat = 0);
    // Waits (real time, the engine queue drained, one frame at a time) until pred holds.
    bool waitFor(const std::function<bool()>& pred, double seconds = 10.0);
    // Advances the headless clock (the scene's timers and the dispatcher's passes).
    void advance(double seconds) { app().advance(seconds); }
    // Until the server has read everything this client sent.
    bool sync();
    // What this client sent after joining the table, as "type|reference id|data".
    std::vector<std::string> sentSince(size_t from) const;
    size_t sentCount() const;
    // Sends a frame as a peer through the server's handling.
    void peerSends(const std::string& peer, int type, const std::string& data);
    size_t played(const std::string& effect);
    // With the peer "bob" seated at the open table: both tick ready, the game starts and the first
    // round is dealt. True once the local player (seat 0, the dealer) is on its play phase and,
    // with `touch`, the table takes touches.
    bool startWithBob(bool touch = false);

    testsupport::TableServer& server() { return *server_; }
    std::unique_ptr<testsupport::TableServer> server_;
    std::unique_ptr<FramePacer> pacer;
    OnlineZeltoGameScene* table = nullptr;
    std::string tableId;
    int leftForLobby = 0;
};
