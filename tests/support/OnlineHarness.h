#pragma once
// Games between test client processes at one table of a table server: starts the server and
// the clients (zelto-test-client), sends them commands, and compares every client's digest
// lines with the server's own copy of the game, move by move.
//
// A client's segment 0 (from the game's start) must match the shadow's moves one for one on
// the full digest. Each later segment starts with a loaded state picture: the user's k-th
// picture loaded (over every process of that user, in the order they were started) is the
// server's k-th state reply to that user, taken after move b; the segment's line j must match
// the shadow's move b + j on the carried digest (what a picture cannot carry may differ).
// A client's own move that crossed the server's move for its seat differs until the picture it
// then asks for is loaded: lines that differ only in the last few lines of a segment that a
// load follows count as repaired, not as divergences.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TableServer.h"

namespace testsupport {

class TestClientProcess {
public:
    struct Line {
        int segment = 0;
        int index = 0;
        int kind = 0;
        int seat = -1;
        std::string full;
        std::string carried;
    };

    TestClientProcess(std::string username, std::string hashFile, const std::vector<std::string>& args);
    ~TestClientProcess();
    TestClientProcess(const TestClientProcess&) = delete;
    TestClientProcess& operator=(const TestClientProcess&) = delete;

    const std::string& username() const { return username_; }
    const std::string& hashFile() const { return hashFile_; }
    // One command line on the client's standard input.
    void send(const std::string& command);
    bool running();
    // Waits (real time) for the process to end; false when it did not.
    bool wait(double seconds);
    void kill();
    int exitCode() const { return exitCode_; }
    // The digest lines written so far, and the '#' lines.
    std::vector<Line> lines() const;
    std::vector<std::string> notes() const;

private:
    std::string username_;
    std::string hashFile_;
    pid_t pid_ = -1;
    int input_ = -1;
    int exitCode_ = -1;
};

class OnlineTableHarness {
public:
    struct Report {
        size_t compared = 0; // lines compared over every client
        size_t divergences = 0; // lines that differ from the shadow
        size_t repaired = 0; // lines that differed until the next load repaired them
        std::vector<std::string> details; // the first few
        size_t reloads = 0;
        size_t shadowMoves = 0;
    };

    // A server with these options and one table (its id is tableId()).
    OnlineTableHarness(TableServer::Options options, LobbyWorld::Table table);
    ~OnlineTableHarness();

    TableServer& server() { return *server_; }
    const std::string& tableId() const { return tableId_; }

    // Starts a client process for the user (signed in with "token-" + user) at the table.
    // `args` are further options (--delay, --ready-at, --vote, ...); the scale and the
    // animation time default to the harness's.
    TestClientProcess& start(const std::string& username, int seat, std::vector<std::string> args = {});
    std::vector<TestClientProcess*> clients();

    // Waits (real time) until the table's game is over and every client has ended.
    bool waitForEnd(double seconds);
    // Waits until pred() holds.
    bool waitFor(const std::function<bool()>& pred, double seconds);

    Report compare();

    // Real seconds per game second for the clients (the server's own comes with its options).
    double scale = 0.01;
    double animation = 0.3;
    // Options every client started from here gets (before the start's own), e.g. "--scene".
    std::vector<std::string> clientArgs;

private:
    std::unique_ptr<TableServer> server_;
    std::string tableId_;
    std::string dir_;
    std::vector<std::unique_ptr<TestClientProcess>> clients_;
};

} // namespace testsupport
