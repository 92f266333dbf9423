/*
 * Sends requests through HttpClient and Downloader, mostly to scripted servers on the loopback
 * address, and checks both what the server received and what was handed back. Replies arrive while
 * the test pumps, so a test sends, pumps until all are answered, and only then reads the results.
 * Replies keeps one slot for each request in the order of sending, so an index names the request.
 * Status 0 means that no acceptable reply came, while a real HTTP status such as 404 is passed on
 * as it is.
 */
#include "platform/net/Downloader.h"
#include "platform/net/HttpClient.h"

#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using plat::HttpClient;
using plat::HttpRequest;
using plat::HttpResponse;
using testsupport::pumpFor;
using testsupport::pumpUntil;
using testsupport::ScriptedRestServer;
namespace fs = std::filesystem;

namespace {

// Binding to port 0 makes the system pick a free port. The acceptor closes on return, so a
// connection to that port finds nobody listening.
uint16_t unusedPort() {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor a(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

// Collects the replies of one client, with the number of calls per request.
struct Replies {
    std::vector<std::optional<HttpResponse>> got;
    std::vector<int> calls;
    // Reserves the next slot and returns the callback that fills it. The callback holds the index
    // and not a reference to the element, because later calls grow the vectors and may move their
    // elements. It also holds `this`, so the object must stay in place until the last reply.
    plat::HttpCallback slot() {
        size_t i = got.size();
        got.emplace_back();
        calls.push_back(0);
        return [this, i](const HttpResponse& r) {
            got[i] = r;
            // A second reply would overwrite the first unnoticed in `got`; this count is what
            // reveals it.
            ++calls[i];
        };
    }
    // True as soon as each slot has been filled once. It cannot tell of a repeated reply, so tests
    // that check the counts pump a little longer first.
    bool all() const {
        for (auto& g : got)
            if (!g) return false;
        return true;
    }
};

// Binary mode keeps the bytes as they are. A file that cannot be opened also reads as an empty
// string, so an empty result does not prove that the file exists.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct TempDir {
    fs::path path;
    TempDir() {
        // The clock reading keeps directories apart when several are made in one run with the same
        // seed.
        path = fs::temp_directory_path()
            / ("zelto-net-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code, remove_all reports a failed removal there instead of throwing a
        // filesystem error out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Counts whatever lies directly in the directory, under any name, so a leftover temporary file
    // shows up too.
    size_t entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
};

} // namespace

TEST(NetHttp, GetAndPostCarryOrderedHeadersAndBody) {
    ScriptedRestServer server;
    server.on("GET", "userprofile", ScriptedRestServer::Reply{200, R"({"Id":"u"})", {}, 0, false});
    HttpClient client;
    Replies replies;
    std::vector<std::string> headers = {
        "Content-Type:application/json", "Accept:application/json", "Authorization:Bearer abc.def"};
    // The escaped space must reach the server as written, neither decoded nor escaped a second
    // time; the target and query checks below compare it.
    client.get(server.baseUrl() + "userprofile?id=a%20b", headers, replies.slot());
    EXPECT_FALSE(replies.got[0]); // never answered from inside the call
    client.post(server.baseUrl() + "token", {headers[0], headers[1]}, R"({"Username":"u"})", replies.slot());
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));

    EXPECT_EQ(replies.got[0]->status, 200);
    EXPECT_EQ(replies.got[0]->body, R"({"Id":"u"})");
    EXPECT_EQ(replies.got[1]->status, 200);
    EXPECT_EQ(replies.got[1]->body, ScriptedRestServer::defaultTokenReply());

    auto get = server.requestsTo("userprofile").at(0);
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/userprofile?id=a%20b");
    EXPECT_EQ(get.query, "id=a%20b");
    EXPECT_EQ(get.header("Authorization"), "Bearer abc.def");
    std::vector<std::string> order;
    // Other headers may be present in the request, so only the three that the test set are
    // compared for their order.
    for (auto& [k, v] : get.headers)
        if (k == "Content-Type" || k == "Accept" || k == "Authorization") order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::string>{"Content-Type", "Accept", "Authorization"}));

    auto post = server.requestsTo("token").at(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, R"({"Username":"u"})");
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_FALSE(post.hasHeader("Authorization"));
    // An Expect header would ask the server for an interim answer before the body is sent.
    EXPECT_FALSE(post.hasHeader("Expect"));
    // Pumping on after both replies gives a wrongly repeated callback the time to show in the
    // counts.
    pumpFor(0.05);
    EXPECT_EQ(replies.calls, (std::vector<int>{1, 1}));
}

TEST(NetHttp, StatusesAreHandedBackAsTheyCame) {
    ScriptedRestServer server;
    const int statuses[] = {200, 201, 204, 302, 401, 404, 500, 503};
    for (int s : statuses) {
        ScriptedRestServer::Reply r;
        r.status = s;
        // A 204 reply has no body by definition, so the expected text is empty for that status
        // alone.
        r.body = s == 204 ? "" : "body-" + std::to_string(s);
        // The redirect points back at this server, so following it would leave a request to
        // "elsewhere" in its record.
        if (s == 302) r.headers = {{"Location", server.baseUrl() + "elsewhere"}};
        server.on("POST", "s" + std::to_string(s), r);
    }
    HttpClient client;
    Replies replies;
    for (int s : statuses) client.post(server.baseUrl() + "s" + std::to_string(s), {}, "{}", replies.slot());
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));
    for (size_t i = 0; i < std::size(statuses); ++i) {
        EXPECT_EQ(replies.got[i]->status, statuses[i]);
        EXPECT_EQ(replies.got[i]->body, statuses[i] == 204 ? "" : "body-" + std::to_string(statuses[i]));
    }
    EXPECT_TRUE(server.requestsTo("elsewhere").empty()); // redirects are not followed
}

// Four ways to fail must look alike to the caller: a refused connection, a time limit, a dropped
// connection and a reply that is too large. Each gives status 0, an empty body and an error text.
TEST(NetHttp, NoReplyMeansStatusZero) {
    HttpClient client;
    Replies replies;
    {
        SCOPED_TRACE("nothing listens");
        HttpRequest r;
        r.url = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/token";
        r.connectTimeout = 1;
        client.send(r, replies.slot());
    }
    ScriptedRestServer server;
    // This reply is held back for 6 seconds, while its request allows 0.3 in total. The check for
    // less than 5 seconds below therefore fails if the client waits for the reply.
    server.on("POST", "slow", ScriptedRestServer::Reply{200, "late", {}, 6.0, false});
    server.on("POST", "hangup", ScriptedRestServer::Reply{200, "", {}, 0, true});
    server.on("GET", "big", ScriptedRestServer::Reply{200, std::string(5000, 'x'), {}, 0, false});
    auto start = std::chrono::steady_clock::now();
    {
        HttpRequest r;
        r.method = HttpRequest::Method::Post;
        r.url = server.baseUrl() + "slow";
        r.totalTimeout = 0.3;
        client.send(r, replies.slot());
    }
    client.post(server.baseUrl() + "hangup", {}, "", replies.slot());
    {
        HttpRequest r;
        r.url = server.baseUrl() + "big";
        // The body has 5000 bytes against a limit of 4096. The request must fail as a whole rather
        // than return the first 4096 bytes.
        r.maxResponseSize = 4096;
        client.send(r, replies.slot());
    }
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
    for (auto& r : replies.got) {
        EXPECT_EQ(r->status, 0);
        EXPECT_TRUE(r->body.empty());
        EXPECT_FALSE(r->error.empty());
    }
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(NetHttp, RefusedRequestsSendNothing) {
    ScriptedRestServer server;
    std::string loopback = "127.0.0.1:" + std::to_string(server.port());
    HttpClient client;
    Replies replies;
    // These cover schemes other than http and https, text that is no URL, and plain http to a host
    // other than this machine. All of them must end with status 0.
    for (const std::string& url : std::vector<std::string>{"ftp://" + loopback + "/x", "file:///etc/hostname",
             "gopher://" + loopback + "/", "http://example.com/token", "not a url", "ws://" + loopback + "/"})
        client.get(url, {}, replies.slot());
    // A header that would smuggle a second line is refused whole.
    client.get(server.baseUrl() + "token", {"X-Bad:a\r\nInjected:1"}, replies.slot());
    for (auto& g : replies.got) EXPECT_FALSE(g); // still asynchronous
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));
    for (auto& r : replies.got) EXPECT_EQ(r->status, 0);
    // A request that was sent in spite of the refusal would need a moment to arrive, so the
    // server's record is read only after this.
    pumpFor(0.05);
    EXPECT_TRUE(server.requests().empty());
}

TEST(NetHttp, ManyConcurrentRequestsEachAnsweredOnce) {
    ScriptedRestServer server;
    // The reply repeats the query, so each answer tells which request it belongs to: request 7
    // must get "n=7" back, however the 40 overlap.
    server.on("GET", "echo", [](const ScriptedRestServer::Request& r) {
        return ScriptedRestServer::Reply{200, r.query, {}, 0, false};
    });
    HttpClient client;
    Replies replies;
    for (int i = 0; i < 40; ++i) client.get(server.baseUrl() + "echo?n=" + std::to_string(i), {}, replies.slot());
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));
    pumpFor(0.05);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(replies.calls[i], 1);
        EXPECT_EQ(replies.got[i]->body, "n=" + std::to_string(i));
    }
}

TEST(NetHttp, DestroyingTheClientAnswersPendingRequests) {
    ScriptedRestServer server;
    server.on("GET", "slow", ScriptedRestServer::Reply{200, "late", {}, 5.0, false});
    // Declared outside the block because its callback may still be called after the client is
    // gone.
    Replies replies;
    {
        HttpClient client;
        client.get(server.baseUrl() + "slow", {}, replies.slot());
        // Makes sure that the request has reached the server, so the client is destroyed with a
        // reply outstanding and not before anything was sent. The reply itself is held back for 5
        // seconds.
        ASSERT_TRUE(server.waitForRequests(1));
    }
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));
    EXPECT_EQ(replies.got[0]->status, 0);
    EXPECT_EQ(replies.calls[0], 1);
}

TEST(NetHttp, HttpsVerifiesTheServer) {
    ScriptedRestServer::Options o;
    o.tls.enabled = true;
    ScriptedRestServer server(o);
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    ASSERT_EQ(server.baseUrl().rfind("https://", 0), 0u);
    HttpClient client;
    Replies replies;
    HttpRequest trusted;
    trusted.method = HttpRequest::Method::Post;
    trusted.url = server.baseUrl() + "token";
    trusted.caFile = server.caFile();
    client.send(trusted, replies.slot());
    // The copy differs from the first request in its CA file alone, so a different outcome comes
    // down to whether the certificate is trusted.
    HttpRequest untrusted = trusted;
    untrusted.caFile.clear(); // the system store does not know the test CA
    client.send(untrusted, replies.slot());
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));
    EXPECT_EQ(replies.got[0]->status, 200);
    EXPECT_EQ(replies.got[1]->status, 0);
}

// Sets proxy variables for the life of the object and puts the old ones back afterwards.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) {
        // All the variables are saved and cleared first, including those not set below. An
        // inherited no_proxy or ALL_PROXY could otherwise change which requests go to the proxy.
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // the destructor can remove the first and restore the second.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy"})
            ::setenv(name, proxy.c_str(), 1);
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    static constexpr const char* kNames[] = {
        "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A proxy named by the environment never sees a request to this machine; a request to another
// host still goes through it (https as a tunnel the proxy cannot read).
TEST(NetHttp, LoopbackNeverGoesThroughTheEnvironmentsProxy) {
    ScriptedRestServer server;
    ScriptedRestServer proxy;
    // Created before the client and so destroyed after it: the variables stay set for the client's
    // whole life.
    ProxyEnvironment env("http://127.0.0.1:" + std::to_string(proxy.port()));
    HttpClient client;
    Replies replies;
    for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost")}) {
        HttpRequest direct;
        direct.url = "http://" + host + ":" + std::to_string(server.port()) + "/token";
        direct.headers = {"Authorization:Bearer secret"};
        direct.method = HttpRequest::Method::Post;
        client.send(direct, replies.slot());
    }
    HttpRequest elsewhere;
    // The top-level domain .invalid is reserved and never resolves, so the request cannot reach a
    // real host. The proxy gets the name unresolved, as the CONNECT target below shows.
    elsewhere.url = "https://zelto.invalid/userprofile";
    elsewhere.connectTimeout = 5;
    client.send(elsewhere, replies.slot());
    ASSERT_TRUE(pumpUntil([&] { return replies.all(); }));
    EXPECT_EQ(replies.got[0]->status, 200);
    EXPECT_EQ(replies.got[1]->status, 200);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(replies.got[2]->status, 0); // the stand-in proxy refuses to tunnel
    auto seen = proxy.requests();
    // Three requests were sent and two went straight to the server, so the proxy must have seen
    // exactly one.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "CONNECT");
    // The URL names no port; 443 is the default for https.
    EXPECT_EQ(seen[0].target, "zelto.invalid:443");
    EXPECT_FALSE(seen[0].hasHeader("Authorization"));
}

TEST(NetDownloader, WritesTheFileOnlyForACompleteSuccessfulReply) {
    ScriptedRestServer server;
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end: 8 bytes of signature, the zero and 4 letters make 13.
    std::string png("\x89PNG\r\n\x1a\n\0data", 13);
    server.on("GET", "avatars/ok.png", ScriptedRestServer::Reply{200, png, {}, 0, false});
    server.on("GET", "avatars/missing.png", ScriptedRestServer::Reply{404, "<html>not found</html>", {}, 0, false});
    server.on("GET", "avatars/huge.png", ScriptedRestServer::Reply{200, std::string(3000, 'h'), {}, 0, false});
    server.on("GET", "avatars/empty.png", ScriptedRestServer::Reply{204, "", {}, 0, false});
    TempDir dir;
    HttpClient client;
    plat::Downloader::Options opts;
    // Lower than the 3000 bytes of huge.png, so that download must fail although its status is
    // 200.
    opts.maxBytes = 2048;
    opts.totalTimeout = 2;
    // The downloader is handed a pointer to the test's client. Being declared later, it is
    // destroyed first and does not outlive that client.
    plat::Downloader downloader(opts, &client);

    struct Outcome {
        bool done = false, ok = false;
        plat::DownloadError error;
    };
    // Keyed by file name. An entry appears when the first callback for that name runs, so the size
    // also tells how many downloads have reported.
    std::map<std::string, Outcome> out;
    // The callbacks run after this lambda has returned, so they copy `name`, whose reference may
    // be dead by then. `out` and `dir` live until the test ends and are captured by reference.
    auto fetch = [&](const std::string& name, const std::string& url) {
        downloader.download(
            url, (dir.path / name).string(),
            [&, name](const std::string& path) {
                EXPECT_EQ(path, (dir.path / name).string());
                out[name].done = out[name].ok = true;
            },
            [&, name](const plat::DownloadError& e) {
                out[name].done = true;
                out[name].error = e;
            });
    };
    // An earlier copy must survive every failed download over it.
    for (const char* keep : {"missing.png", "huge.png", "down.png"}) std::ofstream(dir.path / keep) << "previous";
    fetch("ok.png", server.baseUrl() + "avatars/ok.png");
    fetch("missing.png", server.baseUrl() + "avatars/missing.png");
    fetch("huge.png", server.baseUrl() + "avatars/huge.png");
    fetch("empty.png", server.baseUrl() + "avatars/empty.png");
    fetch("down.png", "http://127.0.0.1:" + std::to_string(unusedPort()) + "/a.png");
    fetch("refused.png", "ftp://127.0.0.1/a.png");
    fetch("remote.png", "http://example.com/a.png");
    ASSERT_TRUE(pumpUntil([&] {
        // The size is checked first because downloads that have not reported have no entry, and
        // the loop below would pass over them: with an empty map it would succeed at once.
        if (out.size() < 7) return false;
        for (auto& [k, v] : out)
            if (!v.done) return false;
        return true;
    }));
    EXPECT_TRUE(out["ok.png"].ok);
    EXPECT_EQ(readFile(dir.path / "ok.png"), png);
    EXPECT_TRUE(out["empty.png"].ok); // 2xx without a body is an empty file
    EXPECT_EQ(readFile(dir.path / "empty.png"), "");
    EXPECT_FALSE(out["missing.png"].ok);
    // The server did answer here, so the error carries its status, unlike the 0 for down.png,
    // where nothing listens.
    EXPECT_EQ(out["missing.png"].error.status, 404);
    EXPECT_FALSE(out["huge.png"].ok);
    EXPECT_FALSE(out["down.png"].ok);
    EXPECT_EQ(out["down.png"].error.status, 0);
    EXPECT_FALSE(out["refused.png"].ok);
    EXPECT_FALSE(out["remote.png"].ok);
    for (const char* keep : {"missing.png", "huge.png", "down.png"})
        EXPECT_EQ(readFile(dir.path / keep), "previous") << keep;
    // A refused download must not even create its target. The five entries counted below are
    // ok.png, empty.png and the three earlier copies.
    EXPECT_FALSE(fs::exists(dir.path / "refused.png"));
    EXPECT_FALSE(fs::exists(dir.path / "remote.png"));
    // No temporary file is left behind.
    EXPECT_EQ(dir.entries(), 5u);
}
