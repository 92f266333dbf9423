#pragma once
// The table server: the lobby world grown into a game server that runs the online tables.
//
// Besides the lobby's handling (accounts, lobbies, tables and seats: 30/31/32, 33/34/35,
// 36/37/38, invitations 43, friend requests 45/46/47) it handles:
//
//   60 "true"/"false" -> 61 to everyone at the table, the sender included; when every seated
//         user is ready: 62 to them, the free seats played by the server as "bot_" + seat, and
//         the table's own copy of the game (the shadow) starts on the rules engine
//   70    applied to the shadow first; relayed, only what the shadow accepted, to the others at
//         the table, in one order for the whole table. A vote (T 17) goes into the round's
//         votes, which go to everyone at the table, the voter included, and are tallied on the
//         shadow as on the tables
//   71 -> 72 the shadow's state picture (generator state, both piles bottom first, seats in
//         order, E when hand and cards laid make 15)
//   51    to everyone at the table, the sender included, under the sender's own names
//   42    (the owner, before the start) to the named user only
//
// The shadow plays the free seats (with the engine's computer players, 0 to 2 s after their
// turn begins) and the seats whose clock ran out: the engine's turn timers start a clock for
// the seat (75/25, 60/20, 45/15 s by the table's speed, with the deal's time added to the
// round's first clock); at its end the server plays [9,10] or [9,15 C] under the seat's user
// name (never a lay-down), for a user who is away as for one who is slow. At the game's end
// every seated user gets 55.
//
// For tests: every frame to a connected user can wait a random time (first in, first out per
// connection), a user's frames can be held back for a while (a lag burst), and a user's
// connection can be dropped at chosen moments. Time is game time on the server's clock, which
// runs scaled from real time or only when a test advances it.
//
// Thread-safe: the server's thread, the clock's thread and the test's calls share the world's
// lock; the shadows work under it, each bound to the thread that holds it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/ZeltoEnums.h"
#include "rules/ZeltoMessageData.h"
#include "rules/ZeltoStateHash.h"
#include "tests/support/LobbyWorld.h"

namespace testsupport {

// The state picture's JSON as a server writes it (the client only reads it).
std::string serverStateJson(const ServerZeltoGameState& state);
// Turn lengths by a table's speed: 75/25, 60/20, 45/15 s to play and to draw; any other speed
// 45/15.
void tableTurnLengths(int speed, double& throwSeconds, double& drawSeconds);
// How long a table's deal takes on screen for `active` players (the first card flies at 0.2 s,
// one more every 0.05 s and 0.2 s between players; the last hand is laid out 0.6 s on).
double tableDealSeconds(int active);

class TableServer {
public:
    struct Options {
        LobbyWorld::Options world;
        // Real seconds per game second (0.01 makes a 75 s turn last 0.75 s).
        double timeScale = 1.0;
        // The clock stands still until advance() moves it.
        bool manualClock = false;
        // Every frame to a connected user waits a random time in this range (game seconds).
        double relayDelayMin = 0;
        double relayDelayMax = 0;
        // A free seat plays this long after its turn begins.
        double botDelayMin = 0;
        double botDelayMax = 2;
        // Between a round's end and the next deal (a table shows the scores), and after a redeal.
        double roundEndPause = 1.5;
        double redealPause = 3.5;
        // Added to the first clock of the game (a table starts 2 s after 62) and of every round
        // (the deal's time on the tables) when set.
        double startGrace = 2.0;
        bool dealGrace = true;
        // Seeds the delays and the bots' waits.
        uint32_t randomSeed = 1;
        // Every shadow move keeps its state as ZeltoStateHash::describe writes it (desync logs).
        bool describeMoves = false;
    };

    // Moments at which a user's connection can be dropped.
    enum class Drop {
        AfterMove, // just after the server relayed a move the user sent
        RoundEndPause, // when the shadow's round ends, before the next deal
        StateRequest, // when the user asks for the state, before the reply
    };

    // One move of a shadow, with the digest after it (seats as the room counts them).
    struct ShadowMove {
        size_t index = 0; // from 1
        ZeltoEvent kind = ZeltoEvent::None;
        int seat = -1;
        ZeltoStateDigest digest;
        double at = 0; // game time
        std::string described; // with Options::describeMoves
    };
    // A state reply: to whom, and after how many of the shadow's moves.
    struct StateReply {
        std::string user;
        size_t afterMove = 0;
        std::string described; // the shadow then, as ZeltoStateHash::describe writes it
    };
    // A move the shadow refused (never relayed).
    struct Refusal {
        std::string user;
        std::string data;
        double at = 0;
    };

    TableServer();
    explicit TableServer(Options options);
    ~TableServer();
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    LobbyWorld& world();
    std::string url() const;
    const Options& options() const;

    // ---- the clock (game seconds)
    double now() const;
    // Manual clock: moves it on, firing what falls due in order, on the calling thread.
    void advance(double seconds);

    // ---- cues
    // The next time `moment` comes for the user, its connection is dropped (once).
    void dropAt(const std::string& username, Drop moment);
    // Frames to the user wait until `seconds` from now (their order kept).
    void lagBurst(const std::string& username, double seconds);

    // ---- observation (copies)
    bool started(const std::string& tableId) const;
    bool finished(const std::string& tableId) const;
    std::vector<ShadowMove> shadowMoves(const std::string& tableId) const;
    std::vector<StateReply> stateReplies(const std::string& tableId) const;
    std::vector<Refusal> refusals(const std::string& tableId) const;
    // The shadow's state picture as a reply would carry it; empty before the start.
    ServerZeltoGameState shadowState(const std::string& tableId) const;
    // Readable dump of the shadow (desync logs).
    std::string describeShadow(const std::string& tableId) const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace testsupport
