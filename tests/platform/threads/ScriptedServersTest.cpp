// The scripted game server and REST back end that the online tests build on.
#include "platform/JsonReader.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebSocket.h"

#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <future>
#include <memory>
#include <set>

using plat::WebSocket;
using testsupport::pumpFor;
using testsupport::pumpUntil;
using testsupport::ScriptedGameServer;
using testsupport::ScriptedRestServer;

namespace {

// Bundles a socket with the delegate that listens to it, so each simulated player in a test is one
// object. The callbacks only collect, and the tests read frames and closes between pumps.
struct Client : plat::WebSocketDelegate {
    WebSocket ws;
    std::vector<std::string> frames;
    int closes = 0;
    void onOpen(WebSocket*) override {}
    void onMessage(WebSocket*, const std::string& d) override { frames.push_back(d); }
    void onClose(WebSocket*) override { ++closes; }
    void onError(WebSocket*, plat::WebSocketError) override {}

    // Returns true on the first frame or on a close, whichever comes first, so true alone does not
    // prove that a greeting arrived. Callers check types() or lastData() next. The token is
    // appended directly because url() ends where the token value belongs.
    bool connect(ScriptedGameServer& s, const std::string& token = "tok") {
        return ws.open(this, s.url() + token, {}, s.caFile())
            && pumpUntil([&] { return !frames.empty() || closes > 0; });
    }
    // The type of each received frame, in order.
    std::vector<int> types() const {
        std::vector<int> out;
        for (auto& f : frames) {
            rapidjson::Document d;
            plat::parseJson(f, d);
            // A frame that is no JSON object, or has no MessageType, becomes -1 instead of being
            // skipped, so positions in the result still match positions in frames.
            out.push_back(d.IsObject() && d.HasMember("MessageType") ? d["MessageType"].GetInt() : -1);
        }
        return out;
    }
    // The Data text of the last frame.
    std::string lastData() const {
        // Needs at least one received frame, since back() on an empty vector is undefined. Data is
        // a string that itself holds JSON text, so callers compare it literally, key order
        // included.
        rapidjson::Document d;
        plat::parseJson(frames.back(), d);
        return d["Data"].GetString();
    }
};

// Fills in the same token that connect() uses by default, which lets the version test check that
// the server recorded "tok".
std::string env(int type, const std::string& ref = "", const std::string& data = "") {
    return ScriptedGameServer::envelope(type, ref, data, "tok");
}

} // namespace

TEST(NetScriptedGameServer, EnvelopeIsCompactWithAllFourKeysInOrder) {
    // No token is passed here, yet the Token key still appears with an empty value. The quotes
    // inside the data come out escaped because Data is a string, not a nested object.
    EXPECT_EQ(ScriptedGameServer::envelope(21, "lobby-1", R"({"IsSuccess":true})"),
        R"({"MessageType":21,"Token":"","ReferenceId":"lobby-1","Data":"{\"IsSuccess\":true}"})");
}

TEST(NetScriptedGameServer, GreetsAndAcceptsOrRefusesTheVersion) {
    ScriptedGameServer::Options o;
    // The server holds this against the ReferenceId of a type 10 request: "android:1.0.0" is
    // accepted below and "android:0.9" is refused.
    o.acceptedVersion = "android:1.0.0";
    ScriptedGameServer server(o);
    Client good, old;
    ASSERT_TRUE(good.connect(server));
    ASSERT_TRUE(old.connect(server));
    EXPECT_EQ(good.types(), std::vector<int>{2});
    EXPECT_EQ(good.lastData(), R"({"IsSuccess":true,"Token":"server-session-token"})");

    good.ws.send(env(10, "android:1.0.0", R"({"Username":"u1","DisplayName":"U","AvatarUrl":"","Game":"zelto"})"));
    old.ws.send(env(10, "android:0.9", "{}"));
    // Each client expects two frames, the greeting and the answer to its request. The connections
    // are independent, so both must be waited for before either is checked.
    ASSERT_TRUE(pumpUntil([&] { return good.frames.size() == 2 && old.frames.size() == 2; }));
    EXPECT_EQ(good.lastData(),
        R"({"IsSuccess":true,"RefMessage":"","Lobbies":[{"Id":"lobby-1","Name":"Main","MaxParticipants":200,"NbParticipants":3}]})");
    EXPECT_EQ(old.lastData(), R"({"IsSuccess":false,"RefMessage":"","ErrorCode":"INVALID_CLIENT_VERSION"})");
    auto joins = server.receivedOfType(10);
    ASSERT_EQ(joins.size(), 2u);
    // Compared as a set because nothing fixes which of the two connections reaches the server
    // first.
    std::set<std::string> versions;
    for (auto& j : joins) {
        EXPECT_EQ(j.frame.token, "tok");
        versions.insert(j.frame.referenceId);
    }
    EXPECT_EQ(versions, (std::set<std::string>{"android:1.0.0", "android:0.9"}));
}

TEST(NetScriptedGameServer, RefusedLoginAndSilentServer) {
    ScriptedGameServer::Options refused;
    refused.loginSuccess = false;
    ScriptedGameServer a(refused);
    Client c;
    // A refused login still sends a frame, so connect() succeeds and the refusal shows only in the
    // frame's Data.
    ASSERT_TRUE(c.connect(a));
    EXPECT_EQ(c.lastData(), R"({"IsSuccess":false,"Error":"LOGIN_FAILED"})");

    ScriptedGameServer::Options silent;
    silent.greet = false;
    ScriptedGameServer b(silent);
    Client d;
    // Opens the socket directly, because connect() waits for a frame or a close and this server
    // gives neither.
    ASSERT_TRUE(d.ws.open(&d, b.url() + "t", {}, ""));
    ASSERT_TRUE(ScriptedGameServer::waitFor([&] { return b.clients().size() == 1; }));
    // The absence of a frame cannot be waited for, so the test pumps a little longer to give an
    // unwanted greeting time to show up.
    pumpFor(0.1);
    EXPECT_TRUE(d.frames.empty());
}

TEST(NetScriptedGameServer, RelaysPeerMessagesAndAnswersFromTheScript) {
    ScriptedGameServer server;
    // This answer is computed from the request, so it can carry the caller's ReferenceId back. The
    // script for type 40 below is a fixed list whose strings go out as they are, even one that is
    // not JSON.
    server.onRequest(20, [](const ScriptedGameServer::Request& r) {
        return std::vector<std::string>{ScriptedGameServer::envelope(21, r.frame.referenceId, R"({"IsSuccess":true})")};
    });
    server.onRequest(40, std::vector<std::string>{"not json at all", env(41, "", "{}")});
    Client a, b, c;
    ASSERT_TRUE(a.connect(server));
    ASSERT_TRUE(b.connect(server));
    ASSERT_TRUE(c.connect(server));
    for (int type : {42, 43, 45, 46, 47, 50, 51, 70}) a.ws.send(env(type, "room-1", "payload"));
    a.ws.send(env(36, "room-1")); // not relayed, no script: ignored
    a.ws.send(env(20, "lobby-7"));
    a.ws.send(env(40));
    std::vector<int> relayed = {42, 43, 45, 46, 47, 50, 51, 70};
    // The peers each expect the greeting plus eight relayed frames, 9 in all. The sender expects
    // the greeting, the 21 and the two scripted answers to 40, 4 in all, and gets none of its own
    // relayed frames back.
    ASSERT_TRUE(pumpUntil([&] { return b.frames.size() == 9 && c.frames.size() == 9 && a.frames.size() == 4; }));
    pumpFor(0.05);
    for (Client* peer : {&b, &c}) {
        auto types = peer->types();
        // Starts at begin() + 1 to leave out the greeting, which is not a relayed frame.
        EXPECT_EQ(std::vector<int>(types.begin() + 1, types.end()), relayed);
        EXPECT_EQ(peer->frames.back(), env(70, "room-1", "payload")); // relayed unchanged
    }
    EXPECT_EQ(a.types(), (std::vector<int>{2, 21, -1, 41}));
    // Eight relayed frames plus the 36, the 20 and the 40 make 11, so a frame that gets no
    // reaction is still recorded.
    EXPECT_EQ(server.received().size(), 11u);
    EXPECT_EQ(server.receivedOfType(20).at(0).frame.referenceId, "lobby-7");
}

TEST(NetScriptedGameServer, DropsOnCueAndRecordsMalformedFrames) {
    ScriptedGameServer server;
    server.dropOn(36);
    Client a;
    ASSERT_TRUE(a.connect(server));
    // The first text is cut off and the second is valid JSON but not an object. Both count as
    // malformed, and neither ends the connection, since the 36 sent after them still arrives.
    a.ws.send("{\"MessageType\":");
    a.ws.send("[1,2]");
    a.ws.send(env(36, "room-1"));
    ASSERT_TRUE(pumpUntil([&] { return a.closes == 1; }));
    EXPECT_EQ(server.malformed(), (std::vector<std::string>{"{\"MessageType\":", "[1,2]"}));
    // The frame that triggers the drop is recorded as well.
    EXPECT_EQ(server.receivedOfType(36).size(), 1u);
    // The server forgets the session once its last pending operation ends, which may come
    // a moment after the client saw the close.
    EXPECT_TRUE(pumpUntil([&] { return server.clients().empty(); }));
    // Still 1 although clients() is now empty: this counts the connections made, not those still
    // open.
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(NetScriptedGameServer, CuesLeaveInTheOrderGivenFromAnyThread) {
    // A world answers on the server's thread while a test cues frames from its own: the
    // client gets them in the order they were given, not the order the threads ran.
    struct Answering : ScriptedGameServer::World {
        ScriptedGameServer* server = nullptr;
        // Two one-shot signals that fix the interleaving. A promise can be set only once, so this
        // world can handle a single request, and the test sends just one.
        std::promise<void> answered, cued;
        bool request(const ScriptedGameServer::Request& r) override {
            server->sendTo(r.client, env(53, "lobby-1", "[]"));
            answered.set_value();
            cued.get_future().wait(); // the test's cue comes while this handler still runs
            return true;
        }
    };
    ScriptedGameServer server;
    auto world = std::make_shared<Answering>();
    // Set before the world is installed, because request() uses the pointer as soon as a frame
    // arrives.
    world->server = &server;
    server.setWorld(world);
    Client a;
    ASSERT_TRUE(a.connect(server));
    a.ws.send(env(53, "", "true"));
    // Guarantees that the 53 was handed over before the 50 is cued, while the handler is still
    // held inside request().
    world->answered.get_future().wait();
    server.sendTo(server.clients().at(0), env(50, "lobby-1", "line"));
    // Releases the handler, which would otherwise block the server's thread for good.
    world->cued.set_value();
    ASSERT_TRUE(pumpUntil([&] { return a.frames.size() == 3; }));
    EXPECT_EQ(a.types(), (std::vector<int>{2, 53, 50}));
}

TEST(NetScriptedGameServer, SecureModeServesWss) {
    ScriptedGameServer::Options o;
    o.tls.enabled = true;
    ScriptedGameServer server(o);
    Client a;
    // connect() passes the server's own CA file, which is what lets the client accept the test
    // certificate.
    ASSERT_TRUE(a.connect(server));
    EXPECT_EQ(a.types(), std::vector<int>{2});
}

TEST(NetScriptedRestServer, DefaultScriptAndRecordedRequests) {
    ScriptedRestServer server;
    plat::HttpClient client;
    std::vector<plat::HttpResponse> got;
    auto keep = [&](const plat::HttpResponse& r) { got.push_back(r); };
    client.post(server.baseUrl() + "token", {"Content-Type:application/json"}, R"({"Username":"u"})", keep);
    client.post(server.baseUrl() + "register", {}, "{}", keep);
    client.get(server.baseUrl() + "userprofile?id=user%201", {"Authorization:Bearer x"}, keep);
    client.post(server.baseUrl() + "wallets/increment", {}, R"({"Amount":5})", keep);
    client.get(server.baseUrl() + "unknown", {}, keep);
    // Answers may finish in any order, so the checks below count results and look requests up by
    // path instead of relying on positions in got.
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 5; }));
    std::map<std::string, long> statusByPath;
    // Only the keys matter: five entries mean that five different paths were requested. The mapped
    // value is never read.
    for (auto& r : server.requests()) statusByPath[r.path] = 0;
    EXPECT_EQ(statusByPath.size(), 5u);
    int ok = 0, missing = 0;
    // The conditional picks which counter to raise, and every status other than 200 counts as
    // missing.
    for (auto& r : got) (r.status == 200 ? ok : missing) += 1;
    EXPECT_EQ(ok, 4);
    EXPECT_EQ(missing, 1);
    auto profile = server.requestsTo("userprofile").at(0);
    // The query is recorded apart from the path and still percent-encoded, so %20 is not turned
    // into a space.
    EXPECT_EQ(profile.query, "id=user%201");
    // Sent as "Authorization" and found under the lower-case name.
    EXPECT_EQ(profile.header("authorization"), "Bearer x");
    EXPECT_EQ(server.requestsTo("wallets/increment").at(0).body, R"({"Amount":5})");
}
