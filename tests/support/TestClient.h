#pragma once
// The headless test client: one player of an online table in a process of its own (the rules
// engine, its dispatcher and the game-server client are one per process). It signs in to the
// game server, joins the lobby and a table, gets ready, and plays its seat as the engine's
// computer player would, after a chosen delay ("deadline": when its clock runs out; "never":
// the server plays every turn). After every move its engine applies it writes a line with the
// game's digest; tests compare the lines of every client with the server's own copy.
//
// Digest lines, one per applied move, fields separated by one space:
//   <segment> <index> <kind> <seat> <full digest> <carried digest>
// segment 0 counts from the game's start, each loaded state picture opens the next segment;
// index counts the segment's moves from 1 (0: the picture just loaded); kind is the move's
// event number (0 for a loaded picture); seat is the mover's room seat (-1 for none); the
// digests are ZeltoStateHash's, as 16 hexadecimal digits. Lines starting with '#' tell what
// happened: "# table <id>", "# reload <segment>", "# over", "# left".
//
// Commands, one per line on standard input: "ready", "vote accept", "vote refuse", "reload",
// "delay <seconds>|deadline|never", "kick <user>", "leave", "quit".
//
// The table seam: whatever drives the engine at the table is a TestTable. The stand-in here
// (ReplayTable) replays relayed moves on the engine through the game manager's operations, as
// the online table scene does; the scene plugs in as another TestTable, made by a factory the
// client is given. The client keeps the lobby part, the seat's play, the commands and the
// digest lines, which read the engine through its move observer whatever drives it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class Room;
class ZeltoPacing;

namespace testsupport {

struct TestClientOptions {
    std::string url; // the game server's address, to which the token is appended
    std::string username = "player";
    std::string displayName;
    std::string token = "token";
    std::string tableId; // the table to sit at; empty: the one the lobby says to rejoin
    int seat = 0; // the seat to take (-1: the seat already held)
    int readyAt = 1; // ready once the room holds this many users (0: only on command)
    // The seat plays this many game seconds after its turn begins; < 0: "never"; the
    // deadline: the turn's full length.
    double delay = 0.3;
    bool atDeadline = false;
    double scale = 1.0; // real seconds per game second (delays, clocks, pauses, animations)
    double animation = 0.3; // game seconds each shown move takes before the game goes on
    // "accept" or "refuse": votes once, at the first round's start, and plays once every
    // player's vote is in.
    std::string vote;
    std::string hashFile = "-"; // where the digest lines go ("-": standard output)
    bool scene = false; // the real online table scene drives the engine (headless)
    bool exitAtEnd = true; // leave the table and end after the game
    bool describe = false; // each digest line is followed by "# state " and what it hashes
};

// Reads the command line (--url, --user, --name, --token, --table, --seat, --ready-at, --delay,
// --scale, --animation, --vote, --hash, --stay, --scene, --describe); false with a message in `error` when it cannot.
bool parseTestClientOptions(int argc, char** argv, TestClientOptions& options, std::string& error);

// What the client gives the table.
struct TestTableHost {
    // The local seat's draw phase (true) or play phase began: the client decides when to play.
    std::function<void(bool drawPhase)> localTurn;
    // A state picture was loaded: the digest lines open a new segment.
    std::function<void()> reloaded;
    // The users at the table changed (a seat taken or left before the start).
    std::function<void()> roomChanged;
    // The game ended, or the table was left.
    std::function<void()> gameOver;
    std::function<void()> left;
    // Runs fn after `gameSeconds` on the client's scaled clock.
    std::function<void(double gameSeconds, std::function<void()> fn)> after;
};

// The table seam (see above).
class TestTable {
public:
    virtual ~TestTable() = default;
    // The game-server client's current room was joined (34): the table takes the client's
    // listener slots from here on.
    virtual void enter(std::shared_ptr<Room> room, const TestClientOptions& options, TestTableHost host) = 0;
    // Plays the local seat's phase as the computer player would, when it is still that phase.
    virtual void playLocalPhase(bool drawPhase) = 0;
    virtual void ready(bool on) = 0;
    virtual void vote(bool accept) = 0;
    virtual void kick(const std::string& username) = 0;
    virtual void requestState() = 0;
    virtual void leave() = 0;
    virtual int seatOffset() const = 0;
    // The turn lengths of the table (seconds): play and draw.
    virtual double throwSeconds() const = 0;
    virtual double drawSeconds() const = 0;
};
using TestTableFactory = std::function<std::unique_ptr<TestTable>()>;

// The stand-in table.
std::unique_ptr<TestTable> makeReplayTable();
// The real online table scene, on the headless backend the caller runs (SceneTestTable.cpp).
std::unique_ptr<TestTable> makeSceneTable();
// Plays the local seat's phase (player 0) as the computer player would, when it is still that
// phase of the Human local player's turn with play on; nothing while the round or the game is
// over, while the table waits (`blocked`: waiting for the state, the server plays the turn).
// True when it played; localSeatMayPlay tells whether it would.
bool localSeatMayPlay(bool drawPhase, bool blocked);
bool playLocalSeat(bool drawPhase, bool blocked);
// The dispatcher's pauses scaled like the client's clock (real seconds per game second).
std::shared_ptr<ZeltoPacing> makeScaledPacing(double scale);

class TestClient {
public:
    explicit TestClient(TestClientOptions options, TestTableFactory factory = makeReplayTable);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // Signs in (engine thread).
    void start();
    // One pass of the client's own timers (engine thread; the caller also drains the engine's
    // queue).
    void tick();
    // One command line.
    void command(const std::string& line);
    bool done() const { return done_; }

private:
    void after(double gameSeconds, std::function<void()> fn);
    void onLobbyAction(int type);
    void enterTable();
    void localTurn(bool drawPhase);
    void write(const std::string& line);
    void digestLine(int kind, int playerId);

    TestClientOptions options_;
    TestTableFactory factory_;
    std::unique_ptr<TestTable> table_;
    std::unique_ptr<std::ostream> file_;
    std::ostream* out_ = nullptr;
    std::multimap<double, std::function<void()>> timers_;
    int segment_ = 0;
    int index_ = 0;
    bool readySent_ = false;
    bool done_ = false;
    uint64_t turn_ = 0; // the local turns begun, so that a late timer of an earlier one does nothing
};

} // namespace testsupport
