/*
 * Runs client processes against a table server in this process and checks their games against the
 * server's. Commands go to a client through a pipe on its standard input, and its results come
 * back through a digest file that is read again on each call. The harness owns the server, the
 * clients and the directory holding those files. compare() splits each client's lines into
 * segments, finds the server move for each line, and then decides whether a mismatch was repaired
 * by a later load or is a divergence.
 */
#include "tests/support/OnlineHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/Log.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/Wait.h"

extern char** environ;

namespace testsupport {

// ---------------------------------------------------------------------------------------------
// One client process

TestClientProcess::TestClientProcess(std::string username, std::string hashFile, const std::vector<std::string>& args)
    : username_(std::move(username)), hashFile_(std::move(hashFile)) {
    // When the pipe or the spawn fails, pid_ stays or becomes -1, and running() then reports the
    // client as not running.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    // The child must not keep the write end of its own input, or it would never see end of file
    // there.
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<std::string> all = {ZELTO_TEST_CLIENT};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must stay unchanged until the spawn is done.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, ZELTO_TEST_CLIENT, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    input_ = pipeFds[1];
    // Clients spawned later must not inherit this write end: a copy held by them would keep this
    // client's input open after the harness closes it.
    fcntl(input_, F_SETFD, FD_CLOEXEC);
}

TestClientProcess::~TestClientProcess() {
    if (running()) kill();
    if (input_ >= 0) close(input_);
}

void TestClientProcess::send(const std::string& command) {
    if (input_ < 0) return;
    const std::string line = command + "\n";
    const ssize_t written = write(input_, line.data(), line.size());
    (void)written;
}

bool TestClientProcess::running() {
    // Once an exit code is recorded the process has been reaped and its pid may be reused, so it
    // is not waited for again.
    if (pid_ <= 0 || exitCode_ >= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // This call reaps the process. A normal exit keeps its own status; an end by signal or a
    // failed waitpid is recorded as 128.
    exitCode_ = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return false;
}

bool TestClientProcess::wait(double seconds) {
    return waitUntil([this] { return !running(); }, seconds, {}, std::chrono::milliseconds(5));
}

void TestClientProcess::kill() {
    // The guard matters for a client that never started: kill with pid -1 would signal every
    // process the user may signal.
    if (pid_ <= 0 || exitCode_ >= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Blocks until the process is reaped, so no zombie is left and its digest file no longer
    // grows.
    waitpid(pid_, &status, 0);
    exitCode_ = 137;
}

std::vector<TestClientProcess::Line> TestClientProcess::lines() const {
    std::vector<Line> out;
    std::ifstream in(hashFile_);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        Line l;
        // A line that does not yield all six fields, such as one cut short while being written, is
        // left out.
        if (fields >> l.segment >> l.index >> l.kind >> l.seat >> l.full >> l.carried) out.push_back(l);
    }
    return out;
}

std::vector<std::string> TestClientProcess::notes() const {
    std::vector<std::string> out;
    std::ifstream in(hashFile_);
    std::string text;
    while (std::getline(in, text))
        if (!text.empty() && text[0] == '#') out.push_back(text);
    return out;
}

// ---------------------------------------------------------------------------------------------

OnlineTableHarness::OnlineTableHarness(TableServer::Options options, LobbyWorld::Table table)
    : server_(std::make_unique<TableServer>(std::move(options))), dir_(makeTempDir("zelto-table")) {
    tableId_ = server_->world().addTable(std::move(table));
}

// The clients end before the server they talk to, and the directory goes last because their digest
// files are in it.
OnlineTableHarness::~OnlineTableHarness() {
    for (auto& c : clients_) c->kill();
    clients_.clear();
    server_.reset();
    removeTree(dir_);
}

TestClientProcess& OnlineTableHarness::start(const std::string& username, int seat, std::vector<std::string> args) {
    // The running number gives a user's second process its own file, for example bob-0.hash and
    // then bob-2.hash.
    const std::string file = dir_ + username + "-" + std::to_string(clients_.size()) + ".hash";
    std::vector<std::string> all = {"--url", server_->url(), "--user", username, "--token", "token-" + username,
        "--table", tableId_, "--seat", std::to_string(seat), "--hash", file, "--scale", std::to_string(scale),
        "--animation", std::to_string(animation)};
    all.insert(all.end(), clientArgs.begin(), clientArgs.end());
    all.insert(all.end(), args.begin(), args.end());
    // Held by pointer, so the returned reference stays valid when later starts make the vector
    // grow.
    clients_.push_back(std::make_unique<TestClientProcess>(username, file, all));
    return *clients_.back();
}

std::vector<TestClientProcess*> OnlineTableHarness::clients() {
    std::vector<TestClientProcess*> out;
    for (auto& c : clients_) out.push_back(c.get());
    return out;
}

bool OnlineTableHarness::waitFor(const std::function<bool()>& pred, double seconds) {
    return waitUntil(pred, seconds, {}, std::chrono::milliseconds(10));
}

bool OnlineTableHarness::waitForEnd(double seconds) {
    return waitFor(
        [&] {
            if (!server_->finished(tableId_)) return false;
            // running() also collects the exit code of a client that has just ended.
            for (auto& c : clients_)
                if (c->running()) return false;
            return true;
        },
        seconds);
}

OnlineTableHarness::Report OnlineTableHarness::compare() {
    Report r;
    const auto shadow = server_->shadowMoves(tableId_);
    const auto replies = server_->stateReplies(tableId_);
    r.shadowMoves = shadow.size();
    auto note = [&](const std::string& text) {
        ++r.divergences;
        // Only the first eight texts are kept, while divergences goes on counting.
        if (r.details.size() < 8) r.details.push_back(text);
    };
    // The users' pictures in the order the server sent them.
    std::map<std::string, std::vector<size_t>> pictures;
    for (const auto& reply : replies) pictures[reply.user].push_back(reply.afterMove);
    std::map<std::string, size_t> loaded; // by user, over its processes in start order
    struct Segment {
        size_t base = 0;
        bool known = true;
        std::vector<std::pair<const TestClientProcess::Line*, bool>> lines; // line, matches
    };
    for (auto& c : clients_) {
        const std::vector<TestClientProcess::Line> lines = c->lines();
        std::map<int, Segment> segments;
        for (const TestClientProcess::Line& l : lines) {
            // Only the first line of a segment is fresh, so each later segment takes exactly one
            // picture from the user's list. This needs the clients in start order and a user's
            // segments in load order.
            auto [it, fresh] = segments.try_emplace(l.segment);
            Segment& seg = it->second;
            if (fresh && l.segment > 0) {
                size_t& k = loaded[c->username()];
                const auto& list = pictures[c->username()];
                seg.known = k < list.size();
                seg.base = seg.known ? list[k] : 0;
                ++k;
                ++r.reloads;
                if (!seg.known)
                    note(c->username() + ": a picture the server never sent (segment " + std::to_string(l.segment)
                        + ")");
            }
            // Without a picture there is no base to count from, so the whole segment counts as one
            // divergence and its lines are not compared.
            if (!seg.known) continue;
            const size_t shadowIndex = seg.base + size_t(l.index);
            if (shadowIndex == 0) continue; // a picture taken before the first move
            bool matches = false;
            // A line beyond the server's last move stays a mismatch.
            if (shadowIndex <= shadow.size()) {
                const auto& m = shadow[shadowIndex - 1];
                matches = l.segment == 0 ? l.full == ZeltoStateHash::hex(m.digest.full)
                                         : l.carried == ZeltoStateHash::hex(m.digest.carried);
            }
            seg.lines.push_back({&l, matches});
        }
        const bool reloadedLater = [&] {
            // A later process of the same user loads a picture too.
            bool after = false;
            for (auto& other : clients_) {
                if (other.get() == c.get()) {
                    after = true;
                    continue;
                }
                if (after && other->username() == c->username()) return true;
            }
            return false;
        }();
        for (auto it = segments.begin(); it != segments.end(); ++it) {
            const Segment& seg = it->second;
            // Followed means that another load comes after this segment, in this process or in a
            // later one of the same user.
            const bool followed = std::next(it) != segments.end() || reloadedLater;
            size_t first = seg.lines.size();
            for (size_t i = 0; i < seg.lines.size(); ++i)
                if (!seg.lines[i].second) {
                    first = i;
                    break;
                }
            r.compared += seg.lines.size();
            if (first == seg.lines.size()) continue;
            // The tail also counts matching lines after the first mismatch, but only mismatches
            // count as repaired. With ten lines where 6 and 8 differ, counted from 0, the tail is
            // 4 and repaired grows by 2.
            const size_t tail = seg.lines.size() - first;
            // A reload repairs what went before it: a few lines of a crossing race, or the whole
            // turn a client played on while the server played it for the seat (its clock ran out
            // under load): every line of such a tail is that one seat's move.
            const bool oneSeatsTurn = std::all_of(seg.lines.begin() + long(first), seg.lines.end(),
                [&](const auto& line) { return line.first->seat == seg.lines[first].first->seat; });
            if (followed && (tail <= 4 || oneSeatsTurn)) {
                for (size_t i = first; i < seg.lines.size(); ++i) r.repaired += seg.lines[i].second ? 0 : 1;
                continue;
            }
            for (size_t i = first; i < seg.lines.size(); ++i) {
                if (seg.lines[i].second) continue;
                const TestClientProcess::Line& l = *seg.lines[i].first;
                const size_t at = seg.base + size_t(l.index);
                // at is at least 1, because lines at index 0 were skipped above, so at - 1 is a
                // valid index whenever at is within the shadow.
                note(c->username() + ": segment " + std::to_string(l.segment) + " line " + std::to_string(l.index)
                    + " (kind " + std::to_string(l.kind) + ") differs from shadow move " + std::to_string(at)
                    + (at <= shadow.size() ? " (kind " + std::to_string(int(shadow[at - 1].kind)) + ")" : " (none)"));
            }
        }
    }
    return r;
}

} // namespace testsupport
