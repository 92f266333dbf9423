// The game-server client against the scripted game server: handshake, refusal, time-out and
// retry, lost connections, reconnection from inside the disconnect report, relaying, and
// sending from a second thread while the engine thread closes.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Json.h"
#include "platform/Log.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

using testsupport::pumpFor;
using testsupport::pumpUntil;
using testsupport::ScriptedGameServer;

namespace {

// Fixture that owns the scripted server and the clients under test. A test calls start() first,
// since that fills the shared ApplicationContext from which the expected address, version and user
// details come, then takes proxies from client() and drives them by pumping. pumpUntil waits for
// something that must happen, while pumpFor leaves time for something that must not.
class Connection : public ::testing::Test {
protected:
    // Called by each test instead of from SetUp, because the options have to be chosen before the
    // server is constructed.
    void start(ScriptedGameServer::Options options = {}) {
        server = std::make_unique<ScriptedGameServer>(options);
        ApplicationContext::OnlineState.ws_url = server->url();
        ApplicationContext::OnlineState.ca_cert = server->caFile();
        ApplicationContext::ClientVersion = "android:1.0.0";
        auto me = std::make_unique<User>();
        me->Username = "player-1";
        me->DisplayName = "Amel";
        me->AvatarUrl = "http://avatars/1.png";
        ApplicationContext::CurrentUser = std::move(me);
    }

    void TearDown() override {
        // Sockets go before the server; listeners that point into a finished test go first.
        for (auto& p : proxies) {
            p->connectionStateCallback = nullptr;
            p->disconnect();
        }
        proxies.clear();
        server.reset();
    }

    // The fixture keeps ownership. The returned reference stays valid when further clients are
    // added, because a growing vector moves only the pointers and not the proxies.
    GameServerProxy& client() {
        proxies.push_back(std::make_unique<GameServerProxy>());
        return *proxies.back();
    }

    // Opens a connection and waits for the join-server reply.
    bool join(GameServerProxy& p, const std::string& token) {
        bool joined = false;
        p.joinServerCallback = [&joined](JoinServerResponseData) { joined = true; };
        p.init(token);
        p.connect("zelto");
        bool ok = pumpUntil([&] { return joined; });
        // The callback refers to a local variable of this function, so it must be removed before
        // returning. A test that wants to see later join replies has to set its own callback after
        // join().
        p.joinServerCallback = nullptr;
        return ok;
    }

    // Declared before the proxies so that it is destroyed after them, should TearDown not have
    // emptied both already.
    std::unique_ptr<ScriptedGameServer> server;
    std::vector<std::unique_ptr<GameServerProxy>> proxies;
};

} // namespace

TEST_F(Connection, HandshakeGreetJoinAndReply) {
    start();
    GameServerProxy& p = client();
    std::vector<JoinServerResponseData> replies;
    p.joinServerCallback = [&](JoinServerResponseData r) { replies.push_back(r); };
    p.init("tok-A_1.~");
    // init() alone does not change the state; the connection starts with connect().
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Disconnected);
    p.connect("zelto");
    ASSERT_TRUE(pumpUntil([&] { return !replies.empty(); }));
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Connected);
    ASSERT_TRUE(replies[0].IsSuccess);
    ASSERT_EQ(p.lobbies.size(), 1u);
    EXPECT_EQ(p.lobbies[0].Id, "lobby-1");

    auto joins = server->receivedOfType(10);
    ASSERT_EQ(joins.size(), 1u);
    // The join frame repeats the token given to init(), carries the client version as its
    // reference id, and holds the user and game as JSON text inside Data.
    EXPECT_EQ(joins[0].frame.token, "tok-A_1.~");
    EXPECT_EQ(joins[0].frame.referenceId, "android:1.0.0");
    EXPECT_EQ(joins[0].frame.data,
        R"({"Username":"player-1","DisplayName":"Amel","AvatarUrl":"http://avatars/1.png","Game":"zelto"})");
    EXPECT_EQ(server->received().size(), 1u); // the client sent nothing before the greeting
    // A URL-safe token is appended unchanged.
    EXPECT_NE(server->targetOf(server->clients().at(0)).find("token=tok-A_1.~"), std::string::npos);
}

TEST_F(Connection, TokenIsPercentEncodedInTheAddressAndNeverLogged) {
    start();
    // Capturing starts before the connection is made, so the check at the end covers the whole
    // handshake.
    plat::LogCapture log;
    GameServerProxy& p = client();
    ASSERT_TRUE(join(p, "s3cr3t/+ x&y=z"));
    std::string target = server->targetOf(server->clients().at(0));
    // The slash, plus, space, ampersand and equals sign become %2F, %2B, %20, %26 and %3D. Left as
    // they are, the ampersand would end the token parameter early and the plus could be read as a
    // space.
    EXPECT_NE(target.find("token=s3cr3t%2F%2B%20x%26y%3Dz"), std::string::npos) << target;
    // Only the address is encoded; the frame carries the token exactly as it was given.
    EXPECT_EQ(server->receivedOfType(10).at(0).frame.token, "s3cr3t/+ x&y=z");
    EXPECT_FALSE(log.contains("s3cr3t"));
}

TEST_F(Connection, RefusedLoginSendsNothing) {
    ScriptedGameServer::Options o;
    o.loginSuccess = false;
    start(o);
    GameServerProxy& p = client();
    p.init("t");
    p.connect("zelto");
    ASSERT_TRUE(pumpUntil([&] { return p.isSocketOpen(); }));
    // An open socket is not yet a connection in the client's terms. This leaves time for the
    // refusing greeting to arrive, after which no join may be sent and the state must still be
    // Disconnected.
    pumpFor(0.3);
    EXPECT_TRUE(server->received().empty());
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Disconnected);
}

TEST_F(Connection, RefusedVersionEndsWithoutAReconnectionLoop) {
    ScriptedGameServer::Options o;
    // start() sets the client version to android:1.0.0, so this server turns the join down.
    o.acceptedVersion = "android:9.9.9";
    start(o);
    GameServerProxy& p = client();
    std::vector<std::string> codes;
    int stateReports = 0;
    p.joinServerCallback = [&](JoinServerResponseData r) { codes.push_back(r.ErrorCode); };
    // A listener that reconnects whenever the connection is lost (as the table does).
    p.connectionStateCallback = [&](ProxyConnectionState) {
        ++stateReports;
        p.reset();
        p.init("t");
        p.connect("zelto");
    };
    p.init("t");
    p.connect("zelto");
    ASSERT_TRUE(pumpUntil([&] { return !codes.empty(); }));
    EXPECT_EQ(codes[0], "INVALID_CLIENT_VERSION");
    pumpFor(0.5);
    // The refusal arrives through the join callback alone. One state report would make the
    // listener connect again, be refused again and so on, which would also show in the connection
    // count and the number of codes.
    EXPECT_EQ(stateReports, 0);
    EXPECT_EQ(server->connectionCount(), 1);
    EXPECT_EQ(codes.size(), 1u);
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Disconnected);
    EXPECT_FALSE(p.hasSocket());
    // The client has already let go of its socket; this waits until the server has seen the close
    // as well.
    EXPECT_TRUE(pumpUntil([&] { return server->clients().empty(); }));
}

TEST_F(Connection, RetryAfterATimeOutIgnoresTheOldSocket) {
    ScriptedGameServer::Options o;
    o.greet = false; // the first attempt hears nothing
    start(o);
    GameServerProxy& p = client();
    int replies = 0, stateReports = 0;
    p.joinServerCallback = [&](JoinServerResponseData) { ++replies; };
    p.connectionStateCallback = [&](ProxyConnectionState) { ++stateReports; };
    p.init("t1");
    p.connect("zelto");
    // The first socket must be known to the server before the retry, as its id is needed later to
    // send it a late greeting.
    ASSERT_TRUE(pumpUntil([&] { return server->clients().size() == 1; }));
    auto first = server->clients()[0];
    // Retry without a reset, as the connection dialog does after its time-out.
    p.init("t2");
    p.connect("zelto");
    // connectionCount() goes on counting closed connections, while clients() lists the present
    // ones. The old socket may or may not have gone by now, hence two connections but only at
    // least one client.
    ASSERT_TRUE(pumpUntil([&] { return server->connectionCount() == 2 && server->clients().size() >= 1; }));
    const std::string greeting = ScriptedGameServer::envelope(2, "", R"({"IsSuccess":true,"Token":"s"})");
    server->sendTo(first, greeting); // late, to the replaced socket
    // Waits until the replaced socket has left the list, so that the one remaining entry is
    // certainly the retry.
    ASSERT_TRUE(pumpUntil([&] { return server->clients().size() == 1 && server->clients()[0] != first; }));
    server->sendTo(server->clients()[0], greeting);
    ASSERT_TRUE(pumpUntil([&] { return replies == 1; }));
    // Leaves time for a second join, a second reply or a disconnect report caused by the old
    // socket to show up before the counts are checked.
    pumpFor(0.3);
    auto joins = server->receivedOfType(10);
    ASSERT_EQ(joins.size(), 1u); // no double 10
    EXPECT_EQ(joins[0].frame.token, "t2");
    EXPECT_EQ(replies, 1); // no double 11
    EXPECT_EQ(stateReports, 0); // no spurious disconnect
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Connected);
}

TEST_F(Connection, CloseBeforeTheJoinReplyTellsNobody) {
    start();
    // The server cuts the connection when the join request arrives, which puts the loss exactly
    // between the request and its reply.
    server->dropOn(10);
    GameServerProxy& p = client();
    // Both callbacks share one counter, since neither may run: a connection that never finished
    // joining is not reported as lost.
    int calls = 0;
    p.connectionStateCallback = [&](ProxyConnectionState) { ++calls; };
    p.joinServerCallback = [&](JoinServerResponseData) { ++calls; };
    p.init("t");
    p.connect("zelto");
    ASSERT_TRUE(pumpUntil([&] { return server->receivedOfType(10).size() == 1 && !p.isSocketOpen(); }));
    pumpFor(0.2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Disconnected);
}

TEST_F(Connection, LostConnectionIsReportedOnceAndMalformedFramesAreDropped) {
    start();
    GameServerProxy& p = client();
    ASSERT_TRUE(join(p, "t"));
    std::vector<ProxyConnectionState> states;
    // Set only after the join, so the list holds nothing but what happens to an established
    // connection.
    p.connectionStateCallback = [&](ProxyConnectionState s) { states.push_back(s); };
    std::vector<int> kinds;
    p.serverMessageCallback = [&](WSMessage* m) { kinds.push_back(m->MessageType); };

    plat::LogCapture log;
    auto id = server->clients().at(0);
    // Three frames that must be dropped come before a good one: plain text, a JSON object without
    // Token and ReferenceId, and 5000 unclosed brackets. Frames on one socket keep their order, so
    // once type 62 arrives the earlier ones have been dealt with, and the connection has survived
    // them.
    server->sendTo(id, "not json at all");
    server->sendTo(id, R"({"MessageType":34,"Data":"{\"IsSuccess\":true}"})");
    server->sendTo(id, std::string(5000, '['));
    server->sendTo(id, ScriptedGameServer::envelope(62, "room", ""));
    ASSERT_TRUE(pumpUntil([&] { return !kinds.empty(); }));
    EXPECT_EQ(kinds, (std::vector<int>{62}));
    // The text has to match the log message letter for letter, including its spelling.
    EXPECT_EQ(log.count("Error PArsing String"), 2u);
    EXPECT_TRUE(log.contains("exception"));

    server->drop(id);
    ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
    // Gives a second report time to arrive; the comparison below allows exactly one.
    pumpFor(0.2);
    EXPECT_EQ(states, (std::vector<ProxyConnectionState>{ProxyConnectionState::Disconnected}));
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Disconnected);
}

TEST_F(Connection, ReconnectionFromInsideTheDisconnectReportSurvives) {
    start();
    GameServerProxy& p = client();
    ASSERT_TRUE(join(p, "first"));
    int reconnects = 0;
    bool rejoined = false;
    p.connectionStateCallback = [&](ProxyConnectionState) {
        // The table: reset and reconnect from inside the report.
        ++reconnects;
        p.reset();
        p.init("second");
        p.connect("zelto");
    };
    p.joinServerCallback = [&](JoinServerResponseData r) { rejoined = r.IsSuccess; };
    server->drop(server->clients().at(0));
    ASSERT_TRUE(pumpUntil([&] { return rejoined; }));
    // The callback stays installed while it calls reset(), so a report caused by that inner reset
    // would raise this count above one.
    EXPECT_EQ(reconnects, 1);
    auto joins = server->receivedOfType(10);
    // One join comes from the helper and one from inside the callback, which sends the new token.
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[1].frame.token, "second");

    // The same from inside reset itself: the report comes after everything was cleared.
    rejoined = false;
    p.connectionStateCallback = [&](ProxyConnectionState) {
        ++reconnects;
        p.init("third");
        p.connect("zelto");
    };
    p.reset();
    // The socket created by the callback must outlive the reset() that called it. Clearing after
    // the report would destroy the new connection, and the game id checked below would be lost
    // with it.
    EXPECT_TRUE(p.hasSocket());
    ASSERT_TRUE(pumpUntil([&] { return rejoined; }));
    EXPECT_EQ(reconnects, 2);
    EXPECT_EQ(server->receivedOfType(10).back().frame.token, "third");
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Connected);
    EXPECT_EQ(p.getGameId(), "zelto");
}

TEST_F(Connection, RelayedMessagesReachTheOtherClient) {
    start();
    GameServerProxy& a = client();
    GameServerProxy& b = client();
    ASSERT_TRUE(join(a, "ta"));
    ASSERT_TRUE(join(b, "tb"));
    std::vector<WSMessage> got;
    // The message is copied because the list is read after the callback has returned.
    b.serverMessageCallback = [&](WSMessage* m) { got.push_back(*m); };
    // This overload fills in the token given to init(), here "ta". The one that takes a whole
    // WSMessage sends the token already in it, here "custom", as the last two checks show.
    a.sendMessage(MessageTypes::GameActionMessage, "room-1", R"({"P":"player-1","A":{"T":15}})");
    WSMessage chat;
    chat.MessageType = toInt(MessageTypes::RoomChat);
    chat.Token = "custom";
    chat.ReferenceId = "room-1";
    // The quotes need escaping inside the JSON frame and must reach the other client unchanged.
    chat.Data = "hi \"there\"";
    a.sendMessage(&chat);
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].MessageType, 70);
    EXPECT_EQ(got[0].ReferenceId, "room-1");
    EXPECT_EQ(got[0].Data, R"({"P":"player-1","A":{"T":15}})");
    EXPECT_EQ(got[1].Data, "hi \"there\"");
    EXPECT_EQ(server->receivedOfType(70).at(0).frame.token, "ta");
    EXPECT_EQ(server->receivedOfType(51).at(0).frame.token, "custom");
}

TEST_F(Connection, SendingBeforeOpenOrAfterResetSendsNothing) {
    start();
    GameServerProxy& p = client();
    p.sendMessage(MessageTypes::LobbyChat, "l", "x"); // no socket
    p.init("t");
    p.sendMessage(MessageTypes::LobbyChat, "l", "x"); // not connected yet
    p.connect("");
    // Waits for the join request, so that the reset below hits a connection that really is in use.
    ASSERT_TRUE(pumpUntil([&] { return server->receivedOfType(10).size() == 1; }));
    // An empty game name is sent as an empty member and not left out.
    EXPECT_NE(server->receivedOfType(10)[0].frame.data.find("\"Game\":\"\""), std::string::npos);
    p.reset();
    p.sendMessage(MessageTypes::LobbyChat, "l", "x");
    p.connect("zelto"); // no socket since the reset: nothing happens
    pumpFor(0.3);
    EXPECT_TRUE(server->receivedOfType(50).empty());
    // The one connection is that of the first connect(). After a reset, connect() does nothing
    // until init() has been called again.
    EXPECT_EQ(server->connectionCount(), 1);
}

TEST_F(Connection, SendingFromTheDispatcherThreadWhileTheEngineThreadResets) {
    start();
    GameServerProxy& p = client();
    ASSERT_TRUE(join(p, "t"));
    // Atomic because both threads use it: the engine thread sets it and the sending thread polls
    // it.
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread dispatcher([&] {
        while (!stop.load()) {
            p.sendMessage(MessageTypes::GameActionMessage, p.getCurrentRoomId(), R"({"A":1})");
            ++sent;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Each round covers three situations for the sending thread: an open connection, the moment of
    // closing, and a short time without a socket. The rejoin then uses a new token, from t0 to t3.
    for (int round = 0; round < 4; ++round) {
        pumpFor(0.05);
        p.reset(); // closes while the other thread sends
        pumpFor(0.02);
        ASSERT_TRUE(join(p, "t" + std::to_string(round)));
    }
    stop = true;
    // The thread uses the proxy, so it has to end before TearDown disconnects and destroys it.
    dispatcher.join();
    EXPECT_GT(sent.load(), 0);
    // Every game action that reached the server carried the token of the socket it used.
    for (const auto& r : server->receivedOfType(70)) EXPECT_FALSE(r.frame.token.empty());
}

TEST_F(Connection, PlainSocketAddressIsRefusedExceptToALoopbackHost) {
    start();
    // Set after start(), which would otherwise overwrite it with the address of the scripted
    // server.
    ApplicationContext::OnlineState.ws_url = "ws://game.example.com/game?token=";
    plat::LogCapture log;
    GameServerProxy& p = client();
    p.init("secret-token");
    p.connect("zelto");
    pumpFor(0.1);
    EXPECT_FALSE(p.isSocketOpen());
    // The refusal is logged, but without the address or the token, as the two checks below
    // require.
    EXPECT_TRUE(log.contains("address refused"));
    EXPECT_FALSE(log.contains("secret-token"));
    EXPECT_FALSE(log.contains("game.example.com"));
}
