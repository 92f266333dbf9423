// zelto-test-server as a process: two game-server clients sign in to its account back end,
// join its lobby and see each other and the virtual players already there, and a table starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/ApiRecords.h"
#include "net/GameServerProxy.h"
#include "net/TilomaApiClient.h"
#include "tests/support/NetPump.h"

using testsupport::pumpUntil;

namespace {

// The server process, its standard output (and, when asked, its standard error) read line by
// line. Otherwise its standard error is the test's own: what it reports there cannot fill a pipe
// nobody reads.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& args, bool readErrors = false) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            if (readErrors) dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            static std::string program = ZELTO_TEST_SERVER;
            argv.push_back(program.data());
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
    }
    ~ServerProcess() {
        stop();
        if (fd_ >= 0) close(fd_);
    }

    // The next line of output, waiting at most `seconds`; false at the end or on time-out.
    bool readLine(std::string& line, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (fd_ < 0 || left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, size_t(n));
        }
    }
    // Reads until a line starts with `prefix`; the rest of that line.
    bool waitFor(const std::string& prefix, std::string& rest) {
        std::string line;
        while (readLine(line))
            if (line.rfind(prefix, 0) == 0) {
                rest = line.substr(prefix.size());
                return true;
            }
        return false;
    }
    // SIGTERM and the exit status (-1 when it did not end normally).
    int stop() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        return wait();
    }
    // Waits for the end; the exit status (-1 when it did not end normally).
    int wait() {
        if (pid_ <= 0) return status_;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }
    bool started() const { return pid_ > 0 && fd_ >= 0; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = -1;
    std::string buffer_;
};

// "ws://127.0.0.1:41234/game?token=" -> 41234; 0 when there is none.
int portOf(const std::string& url) {
    const size_t colon = url.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
}

// One player's game-server client, recording what reaches its listeners.
struct Player {
    std::string username;
    GameServerProxy client;
    std::vector<int> done;
    std::vector<User> joined; // users of the join notices (22)
    std::vector<WSMessage> messages;

    explicit Player(std::string name) : username(std::move(name)) {
        client.lobbyActionDoneCallback = [this](MessageTypes t, const std::string&, const MessagePayload& payload) {
            done.push_back(toInt(t));
            if (t == MessageTypes::JoinLobbyNotification)
                for (const User& u : *payload.get<MessageTypes::JoinLobbyNotification>()) joined.push_back(u);
        };
        client.serverMessageCallback = [this](WSMessage* m) { messages.push_back(*m); };
    }
    ~Player() { client.disconnect(); }

    // Joins the server as this player (the join request carries the current user).
    bool joinServer(const std::string& token) {
        auto me = std::make_unique<User>();
        me->Username = username;
        me->DisplayName = "Player " + username;
        ApplicationContext::CurrentUser = std::move(me);
        bool ok = false;
        client.joinServerCallback = [&](JoinServerResponseData r) { ok = r.IsSuccess; };
        client.init(token);
        client.connect("zelto");
        const bool answered = pumpUntil([&] { return ok; });
        client.joinServerCallback = nullptr;
        return answered;
    }
    bool has(int type) const { return std::count(done.begin(), done.end(), type) > 0; }
    bool sees(const std::string& other) const {
        return std::any_of(
            client.participants.begin(), client.participants.end(), [&](const User& u) { return u.Username == other; });
    }
};

} // namespace

TEST(TestServerProcess, TwoPlayersSignInMeetInThePopulatedLobbyAndATableStarts) {
    ServerProcess server({"--ws-port", "0", "--api-port", "0"});
    ASSERT_TRUE(server.started());
    std::string wsUrl, apiUrl, ready;
    ASSERT_TRUE(server.waitFor("zelto-test-server: game server on ", wsUrl));
    ASSERT_TRUE(server.waitFor("zelto-test-server: accounts on ", apiUrl));
    ASSERT_TRUE(server.waitFor("zelto-test-server: ready", ready));
    ASSERT_GT(portOf(wsUrl), 0);
    EXPECT_NE(wsUrl.find("/game?token="), std::string::npos); // the configured path
    EXPECT_NE(apiUrl.find("/api/"), std::string::npos);

    ApplicationContext::OnlineState.ws_url = wsUrl;
    ApplicationContext::OnlineState.api_url = apiUrl;
    ApplicationContext::OnlineState.ca_cert = "";
    ApplicationContext::ClientVersion = "android:1.0.0";

    // The account back end: a token for the player, then a profile with a wallet to play with.
    TilomaApiClient accounts;
    LoginRequestData login;
    login.Username = "alice";
    login.Provider = "3";
    std::string token;
    bool tokenDone = false;
    accounts.getOnlineTokenAsync(login, [&](bool ok, TokenResponseData t, int) {
        tokenDone = true;
        if (ok) token = t.access_token;
    });
    ASSERT_TRUE(pumpUntil([&] { return tokenDone; }));
    ASSERT_FALSE(token.empty());
    UserProfileData profile;
    bool profileDone = false;
    accounts.getUserProfileAsync("alice", [&](bool ok, UserProfileData p, int) {
        profileDone = ok;
        profile = p;
    });
    ASSERT_TRUE(pumpUntil([&] { return profileDone; }));
    EXPECT_EQ(profile.Id, "alice");
    EXPECT_GE(profile.Wallet["coin"], 1000);

    Player alice("alice"), bob("bob");
    ASSERT_TRUE(alice.joinServer(token));
    ASSERT_GE(alice.client.lobbies.size(), 1u);
    const std::string lobbyId = alice.client.lobbies[0].Id;
    alice.client.sendMessage(MessageTypes::JoinLobby, lobbyId, "");
    ASSERT_TRUE(pumpUntil([&] { return alice.has(21); }));
    EXPECT_EQ(alice.client.currentLobby->Id, lobbyId);
    // The virtual players are there, at their tables, with something said already.
    EXPECT_GE(alice.client.participants.size(), 4u);
    EXPECT_GE(alice.client.lobbyRooms.size(), 3u);
    EXPECT_TRUE(std::any_of(alice.client.lobbyRooms.begin(), alice.client.lobbyRooms.end(),
        [](const Room& r) { return !r.Players.empty(); }));
    alice.client.sendMessage(MessageTypes::EnableLobbyChat, "", "true");
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(alice.messages.begin(), alice.messages.end(), [](const WSMessage& m) {
            return m.MessageType == toInt(MessageTypes::EnableLobbyChat) && m.Data.size() > 2;
        });
    }));

    ASSERT_TRUE(bob.joinServer("test-token-bob"));
    bob.client.sendMessage(MessageTypes::JoinLobby, lobbyId, "");
    ASSERT_TRUE(pumpUntil([&] { return bob.has(21); }));
    EXPECT_TRUE(bob.sees("alice"));
    EXPECT_TRUE(bob.sees("amel"));
    // Alice is told of Bob and counts him.
    ASSERT_TRUE(pumpUntil([&] { return alice.sees("bob"); }));
    ASSERT_EQ(alice.joined.size(), 1u);
    EXPECT_EQ(alice.joined[0].DisplayName, "Player bob");
    EXPECT_EQ(alice.client.currentLobby->NbParticipants, bob.client.currentLobby->NbParticipants);

    // A virtual player greets each newcomer in the lobby's chat.
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(bob.messages.begin(), bob.messages.end(), [](const WSMessage& m) {
            return m.MessageType == toInt(MessageTypes::LobbyChat)
                && m.Data.find("Hi Player bob!") != std::string::npos;
        });
    }));

    // A chat line of one reaches the other.
    bob.client.sendMessage(MessageTypes::LobbyChat, lobbyId,
        R"({"Username":"bob","DisplayName":"Player bob","Message":"hi alice","Type":4})");
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(alice.messages.begin(), alice.messages.end(), [](const WSMessage& m) {
            return m.MessageType == toInt(MessageTypes::LobbyChat) && m.Data.find("hi alice") != std::string::npos;
        });
    }));

    // It runs games: a table of one ready player starts, the free seats played by the server.
    Room asked;
    asked.LobbyId = lobbyId;
    asked.OwnerId = "alice";
    asked.MaxParticipants = 2;
    alice.client.sendMessage(MessageTypes::CreateRoom, lobbyId, asked.Serialize());
    ASSERT_TRUE(pumpUntil([&] { return alice.has(31); }));
    const std::string tableId = alice.client.currentRoom->Id;
    ASSERT_FALSE(tableId.empty());
    alice.client.sendMessage(MessageTypes::PlayerReady, tableId, "true");
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(alice.messages.begin(), alice.messages.end(), [&](const WSMessage& m) {
            return m.MessageType == toInt(MessageTypes::GameStarted) && m.ReferenceId == tableId;
        });
    }));

    alice.client.disconnect();
    bob.client.disconnect();
    EXPECT_EQ(server.stop(), 0); // SIGTERM ends it cleanly
}

TEST(TestServerProcess, ABadCommandLineIsRefusedWithTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--ws-port", "70000"}, "zelto-test-server: --ws-port needs a port number from 0 to 65535, not '70000'"},
        {{"--api-port"}, "zelto-test-server: --api-port needs a value"},
        {{"--nonsense"}, "zelto-test-server: unknown option '--nonsense'"},
    };
    for (const Case& c : cases) {
        ServerProcess server(c.args, true);
        ASSERT_TRUE(server.started());
        std::string line;
        ASSERT_TRUE(server.readLine(line)) << c.args[0];
        EXPECT_EQ(line, c.error);
        ASSERT_TRUE(server.readLine(line));
        EXPECT_EQ(line, "usage: zelto-test-server [options]");
        EXPECT_EQ(server.wait(), 2) << c.args[0];
    }
}
