/*
 * Drives real WebSocket connections against an in-process scripted server and checks which
 * delegate calls come out, in what order and how often. A typical test opens a socket, pumps until
 * the server's greeting arrives, provokes something and pumps until the close is reported.
 * Callbacks are delivered while the test pumps, whereas the server's own state is awaited with
 * waitFor. Many tests pump a little longer after the expected end, because a surplus callback
 * would only show up then. The rule behind most checks is that an ended connection reports one
 * close, preceded by an error if it failed.
 */
#include "platform/net/WebSocket.h"

#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using plat::WebSocket;
using plat::WebSocketError;
using testsupport::pumpFor;
using testsupport::pumpUntil;
using testsupport::ScriptedGameServer;

namespace {

// Records every delegate call, in order, as a short text.
struct Recorder : plat::WebSocketDelegate {
    std::vector<std::string> events;
    std::vector<std::string> messages;
    int opens = 0, closes = 0, errors = 0;
    // Means something only once errors is above zero, since it starts out value-initialised.
    WebSocketError lastError{};
    std::function<void(WebSocket*, const std::string&)> onMessageHook;

    void onOpen(WebSocket*) override {
        ++opens;
        events.push_back("open");
    }
    void onMessage(WebSocket* ws, const std::string& data) override {
        messages.push_back(data);
        events.push_back("message");
        // Called last, after the message has been recorded, because the hook may destroy the
        // socket that is making this call.
        if (onMessageHook) onMessageHook(ws, data);
    }
    void onClose(WebSocket*) override {
        ++closes;
        events.push_back("close");
    }
    void onError(WebSocket*, WebSocketError e) override {
        ++errors;
        lastError = e;
        events.push_back("error");
    }
};

// Binding to port 0 lets the system choose a free port. Nothing holds the port after the return,
// so the result should be used at once.
uint16_t unusedPort() {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port(); // closed again when `a` goes
}

std::string frame(int type, const std::string& ref = "", const std::string& data = "") {
    return ScriptedGameServer::envelope(type, ref, data);
}

} // namespace

TEST(NetWebSocket, OpensReceivesSendsAndClosesOnce) {
    ScriptedGameServer server;
    Recorder rec;
    WebSocket ws;
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::Closed);
    ASSERT_TRUE(ws.open(&rec, server.url() + "tok%2Fen", {}, ""));
    // Opening only starts the attempt. The state cannot be Open yet because the result is still to
    // be delivered by pumping.
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::Connecting);
    EXPECT_FALSE(ws.send("too early")); // not open yet: nothing queued

    ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "message"}));
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::Open);
    EXPECT_NE(rec.messages[0].find("\"MessageType\":2"), std::string::npos);
    ASSERT_EQ(server.clients().size(), 1u);
    // The token was given already percent-encoded and must reach the server unchanged, neither
    // decoded nor encoded a second time.
    EXPECT_EQ(server.targetOf(server.clients()[0]), "/game?token=tok%2Fen");

    std::string request = frame(10, "android:1.0", R"({"Game":"zelto"})");
    size_t before = rec.events.size();
    EXPECT_TRUE(ws.send(request));
    EXPECT_EQ(rec.events.size(), before); // send never reports synchronously
    ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 2; }));
    ASSERT_EQ(server.receivedOfType(10).size(), 1u);
    // Compared with the raw text, which shows that the frame crossed the connection byte for byte.
    EXPECT_EQ(server.receivedOfType(10)[0].frame.raw, request);
    EXPECT_NE(rec.messages[1].find("\"MessageType\":11"), std::string::npos);

    ws.close();
    EXPECT_EQ(rec.closes, 1); // reported before close() returned
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::Closed);
    EXPECT_FALSE(ws.send("after close"));
    // Sent after the client has closed, so it must not turn up as a message in the final list of
    // events.
    server.sendToAll(frame(12, "", "late"));
    ws.close(); // a second close does nothing
    ASSERT_TRUE(ScriptedGameServer::waitFor([&] { return server.clients().empty(); }));
    pumpFor(0.1);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "message", "message", "close"}));
}

TEST(NetWebSocket, EveryServerSideEndingGivesExactlyOneClose) {
    struct Case {
        const char* name;
        // Ends the connection from the server's side, given the server and the client's id. An
        // empty function stands for destroying the server itself.
        std::function<void(ScriptedGameServer&, int)> end;
        // Whether an error must come before the close. The two closing handshakes end without one,
        // while a reset or a vanished server counts as a lost connection.
        bool error;
    } cases[] = {
        {"close handshake", [](ScriptedGameServer& s, int c) { s.closeClient(c, 1000); }, false},
        {"going away", [](ScriptedGameServer& s, int c) { s.closeClient(c, 1001); }, false},
        {"reset", [](ScriptedGameServer& s, int c) { s.drop(c); }, true},
        {"server gone", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Held by pointer so that the last case can destroy the server while the client is still
        // connected.
        auto server = std::make_unique<ScriptedGameServer>();
        Recorder rec;
        WebSocket ws;
        ASSERT_TRUE(ws.open(&rec, server->url(), {}, ""));
        ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }));
        if (c.end)
            c.end(*server, server->clients().at(0));
        else
            server.reset();
        ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
        // Leaves time for a second close to appear before the count is checked.
        pumpFor(0.1);
        EXPECT_EQ(rec.closes, 1);
        EXPECT_EQ(rec.events.back(), "close");
        EXPECT_EQ(rec.errors, c.error ? 1 : 0);
        if (c.error) { EXPECT_EQ(rec.lastError, WebSocketError::ConnectionLost); }
        EXPECT_EQ(ws.getReadyState(), WebSocket::State::Closed);
        EXPECT_FALSE(ws.send("x"));
        ws.close(); // already ended: nothing more
        EXPECT_EQ(rec.closes, 1);
    }
}

TEST(NetWebSocket, FailedAttemptsReportErrorThenClose) {
    {
        SCOPED_TRACE("nothing listens");
        Recorder rec;
        WebSocket ws;
        // open() returns true although nobody listens: a connection failure is reported later
        // through the delegate, not by the return value.
        ASSERT_TRUE(ws.open(&rec, "ws://127.0.0.1:" + std::to_string(unusedPort()) + "/", {}, ""));
        ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
        EXPECT_EQ(rec.events, (std::vector<std::string>{"error", "close"}));
        EXPECT_EQ(rec.lastError, WebSocketError::ConnectionFailure);
    }
    {
        SCOPED_TRACE("upgrade never answered");
        ScriptedGameServer::Options o;
        // The server takes the connection but never completes the WebSocket upgrade, so only the
        // client's own timeout can end the attempt.
        o.answerUpgrade = false;
        ScriptedGameServer server(o);
        WebSocket::Options wo;
        wo.handshakeTimeout = 0.3;
        Recorder rec;
        WebSocket ws(wo);
        ASSERT_TRUE(ws.open(&rec, server.url(), {}, ""));
        ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
        EXPECT_EQ(rec.events, (std::vector<std::string>{"error", "close"}));
        EXPECT_EQ(rec.lastError, WebSocketError::TimedOut);
    }
    {
        SCOPED_TRACE("close while connecting");
        ScriptedGameServer::Options o;
        o.answerUpgrade = false;
        ScriptedGameServer server(o);
        Recorder rec;
        WebSocket ws;
        ASSERT_TRUE(ws.open(&rec, server.url(), {}, ""));
        // Giving up an attempt on purpose is no failure, so close() reports a close without an
        // error, before anything has been pumped. The abandoned attempt must not add an event
        // afterwards.
        ws.close();
        EXPECT_EQ(rec.events, (std::vector<std::string>{"close"}));
        pumpFor(0.1);
        EXPECT_EQ(rec.events, (std::vector<std::string>{"close"}));
    }
}

TEST(NetWebSocket, RefusedUrlsOpenNothing) {
    for (const char* url : {"ws://example.com/game?token=", "ws://10.1.2.3:80/", "http://127.0.0.1/",
             "https://example.com/", "wss://", "garbage"}) {
        Recorder rec;
        WebSocket ws;
        EXPECT_FALSE(ws.open(&rec, url, {}, "")) << url;
        EXPECT_EQ(ws.getReadyState(), WebSocket::State::Closed);
        pumpFor(0.02);
        EXPECT_TRUE(rec.events.empty()) << url;
    }
}

TEST(NetWebSocket, MessageOverTheCapEndsTheConnection) {
    ScriptedGameServer server;
    WebSocket::Options o;
    o.maxMessageSize = 4096;
    Recorder rec;
    WebSocket ws(o);
    ASSERT_TRUE(ws.open(&rec, server.url(), {}, ""));
    ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }));
    int client = server.clients().at(0);
    // With the cap at 4096, the 4000 bytes pass and the 5000 do not. The third message is small
    // enough but comes after the one that ends the connection, so it is never delivered.
    server.sendTo(client, std::string(4000, 'a'));
    server.sendTo(client, std::string(5000, 'b'));
    server.sendTo(client, "never read");
    ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
    pumpFor(0.05);
    // The greeting and the 4000-byte message.
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[1], std::string(4000, 'a'));
    EXPECT_EQ(rec.lastError, WebSocketError::MessageTooBig);
    EXPECT_EQ(rec.closes, 1);
}

// A peer that sends faster than the engine thread takes its messages, or frames that cannot be
// sent as fast as they are queued, end the connection once their queue is over its bound.
TEST(NetWebSocket, QueuesOverTheirBoundsEndTheConnection) {
    ScriptedGameServer server;
    WebSocket::Options o;
    o.maxQueuedMessages = 4;
    o.maxQueuedBytes = 1000;
    {
        Recorder rec;
        WebSocket ws(o);
        ASSERT_TRUE(ws.open(&rec, server.url(), {}, ""));
        // Taking the greeting out first leaves the queue empty, so all four places are free for
        // the messages that follow.
        ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }));
        const int client = server.clients().at(0);
        // The engine thread is not pumped: the messages wait in its queue.
        for (int i = 0; i < 10; ++i) server.sendTo(client, "m" + std::to_string(i));
        // Waits for the server to lose the client without pumping, so the overflow happens while
        // the queue is still full. Pumping here would make room and could let more messages
        // through.
        ASSERT_TRUE(ScriptedGameServer::waitFor([&] { return server.clients().empty(); }));
        // What was queued before the overflow is still delivered, ahead of the error and the
        // close.
        ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
        ASSERT_EQ(rec.messages.size(), 5u); // the greeting and the four that fitted
        EXPECT_EQ(rec.messages[4], "m3");
        EXPECT_EQ(rec.lastError, WebSocketError::QueueFull);
        EXPECT_EQ(rec.events.back(), "close");
    }
    {
        Recorder rec;
        WebSocket ws(o);
        ASSERT_TRUE(ws.open(&rec, server.url(), {}, ""));
        ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }));
        EXPECT_TRUE(ws.send(std::string(600, 's')));
        // 1200 is over the 1000-byte bound by itself, so the refusal does not depend on whether
        // the 600 bytes before it have already left. A refused send of this kind also ends the
        // connection, unlike one made before opening.
        EXPECT_FALSE(ws.send(std::string(1200, 't'))); // more bytes than may ever wait
        ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
        EXPECT_EQ(rec.lastError, WebSocketError::QueueFull);
        EXPECT_FALSE(ws.send("after"));
    }
}

TEST(NetWebSocket, BinaryAndEmbeddedNulBytesArriveWhole) {
    ScriptedGameServer server;
    Recorder rec;
    WebSocket ws;
    ASSERT_TRUE(ws.open(&rec, server.url(), {}, ""));
    ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }));
    // The explicit length keeps all five bytes. Built from the literal alone, the string would
    // stop at the NUL and hold only "ab".
    std::string withNul("ab\0cd", 5);
    server.sendTo(server.clients().at(0), withNul);
    ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 2; }));
    EXPECT_EQ(rec.messages[1], withNul);
}

TEST(NetWebSocket, DestroyingTheSocketInsideItsOwnCallbackStopsEverything) {
    ScriptedGameServer server;
    // One request brings three answers in quick succession, so 12 and 13 can already be on their
    // way when the callback for 11 destroys the socket.
    server.onRequest(10, std::vector<std::string>{frame(11), frame(12), frame(13)});
    Recorder rec;
    auto ws = std::make_unique<WebSocket>();
    rec.onMessageHook = [&](WebSocket*, const std::string& data) {
        // This search is a prefix match that would also hit types such as 20 or 21. It works here
        // because the other frames are 11, 12 and 13, so only the greeting triggers the request.
        if (data.find("\"MessageType\":2") != std::string::npos) ws->send(frame(10));
        if (data.find("\"MessageType\":11") != std::string::npos) ws.reset();
    };
    ASSERT_TRUE(ws->open(&rec, server.url(), {}, ""));
    ASSERT_TRUE(pumpUntil([&] { return !ws; }));
    pumpFor(0.1);
    // The greeting and the 11. Neither 12 nor 13 may be delivered once the socket is gone.
    EXPECT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.closes, 0); // a destroyed socket reports nothing
}

// A second thread keeps sending while the engine thread closes: every frame is either
// delivered before the close or not sent at all, and nothing is reported after close().
TEST(NetWebSocket, SendingFromAnotherThreadWhileClosing) {
    // One server serves all five rounds and its record keeps growing, which is why every frame
    // carries its round number.
    ScriptedGameServer server;
    for (int round = 0; round < 5; ++round) {
        Recorder rec;
        WebSocket ws;
        ASSERT_TRUE(ws.open(&rec, server.url(), {}, ""));
        ASSERT_TRUE(pumpUntil([&] { return rec.opens == 1; }));
        // Both variables are shared between the sender and this thread, hence atomic.
        std::atomic<bool> go{true};
        std::atomic<int> accepted{0};
        // Fewer frames than the send queue holds: a slow I/O thread must not turn this into the
        // overflow case, which closes at once and drops what waits.
        const int frames = int(WebSocket::Options{}.maxQueuedMessages) - 24;
        std::thread sender([&] {
            for (int i = 0; go && i < frames; ++i) {
                // Once a frame has been accepted, a refusal means that the socket was closed, so
                // the sender stops there.
                if (ws.send(frame(70, "room", std::to_string(round) + ":" + std::to_string(i))))
                    ++accepted;
                else if (accepted > 0)
                    break;
            }
        });
        // Lets the sender get going so that close() lands in the middle of its loop. The result is
        // not checked, because the round is still meaningful if fewer frames were accepted by
        // then.
        pumpUntil([&] { return accepted > 20; }, 2.0);
        ws.close();
        // Taken straight after close(), so anything reported later makes the comparison below
        // fail.
        size_t eventsAtClose = rec.events.size();
        go = false;
        // The thread uses ws and the counters by reference, so it must end before they go out of
        // scope. Do not put an ASSERT between its start and this join: a failing one returns
        // early, and destroying a thread that was not joined terminates the program.
        sender.join();
        pumpFor(0.05);
        EXPECT_EQ(rec.events.size(), eventsAtClose);
        EXPECT_EQ(rec.closes, 1);
        // What reached the server is a gap-free prefix of what was sent.
        ASSERT_TRUE(ScriptedGameServer::waitFor([&] { return server.clients().empty(); }));
        int expected = 0;
        for (auto& r : server.receivedOfType(70)) {
            // The data reads "round:index". For "3:17" the colon is at 1, so the frame belongs to
            // round 3 and its index 17 must equal the number of frames already counted for that
            // round.
            auto colon = r.frame.data.find(':');
            if (r.frame.data.substr(0, colon) != std::to_string(round)) continue;
            EXPECT_EQ(std::stoi(r.frame.data.substr(colon + 1)), expected);
            ++expected;
        }
        EXPECT_EQ(expected, accepted.load()); // accepted frames go out before the close
    }
}

TEST(NetWebSocket, SecureConnectionVerifiesTheServer) {
    ScriptedGameServer::Options o;
    o.tls.enabled = true;
    ScriptedGameServer server(o);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    ASSERT_EQ(server.url().rfind("wss://", 0), 0u);
    {
        SCOPED_TRACE("trusted through the CA file");
        Recorder rec;
        WebSocket ws;
        ASSERT_TRUE(ws.open(&rec, server.url() + "t", {}, server.caFile()));
        ASSERT_TRUE(pumpUntil([&] { return rec.messages.size() == 1; }));
        EXPECT_EQ(rec.opens, 1);
        ws.close();
    }
    {
        SCOPED_TRACE("system store does not know the test CA");
        Recorder rec;
        WebSocket ws;
        ASSERT_TRUE(ws.open(&rec, server.url() + "t", {}, ""));
        ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
        // The certificate is rejected before the connection counts as open, so no "open" comes
        // before the error.
        EXPECT_EQ(rec.events, (std::vector<std::string>{"error", "close"}));
    }
    {
        SCOPED_TRACE("missing CA file");
        Recorder rec;
        WebSocket ws;
        // Even an unreadable CA path does not make open() return false. The attempt fails later,
        // through the delegate, and never reaches onOpen.
        ASSERT_TRUE(ws.open(&rec, server.url() + "t", {}, "/nonexistent/ca.pem"));
        ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
        EXPECT_EQ(rec.opens, 0);
    }
}

TEST(NetWebSocket, SecureConnectionChecksTheHostName) {
    ScriptedGameServer::Options o;
    o.tls.enabled = true;
    o.tls.names = {"other.example"}; // the certificate does not name 127.0.0.1
    ScriptedGameServer server(o);
    Recorder rec;
    WebSocket ws;
    // The right CA file is supplied, so the issuer is accepted and the name mismatch is the one
    // reason left to fail.
    ASSERT_TRUE(ws.open(&rec, server.url(), {}, server.caFile()));
    ASSERT_TRUE(pumpUntil([&] { return rec.closes == 1; }));
    EXPECT_EQ(rec.opens, 0);
    EXPECT_EQ(rec.lastError, WebSocketError::ConnectionFailure);
    // The server must not list the rejected attempt as a client.
    EXPECT_EQ(server.clients().size(), 0u);
}
