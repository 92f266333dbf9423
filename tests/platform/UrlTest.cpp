/*
 * Feeds literal strings to the URL helpers and compares the results, so no connection or fixture
 * is needed. parseUrl splits an address or returns an empty result, and isLoopbackHost judges a
 * bare host. checkTransportUrl weighs the scheme against the host and answers with an empty string
 * when the URL is allowed, otherwise with a reason.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

using plat::checkTransportUrl;
using plat::isLoopbackHost;
using plat::parseUrl;

TEST(NetUrl, ParsesSchemeHostPortAndTarget) {
    // The host comes out in lower case, but the target is kept as written: decoding %2F would put
    // a slash into the token.
    auto u = parseUrl("wss://Game.Example.com:8443/ws/play?token=abc%2Fd");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->scheme, "wss");
    EXPECT_EQ(u->host, "game.example.com");
    EXPECT_EQ(u->port, 8443);
    EXPECT_EQ(u->target, "/ws/play?token=abc%2Fd");
    EXPECT_TRUE(u->secure());

    auto d = parseUrl("http://127.0.0.1");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->port, 80);
    EXPECT_EQ(d->target, "/");
    EXPECT_FALSE(d->secure());

    // The brackets separate the address's own colons from the port, so the stored host goes
    // without them.
    auto v6 = parseUrl("ws://[::1]:9000/x");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_TRUE(isLoopbackHost(v6->host));
}

TEST(NetUrl, RejectsMalformedUrls) {
    for (const char* bad : {"", "not a url", "ws://", "http://host:99999/", "ws://a b/", "https://user:pw@example.com/",
             "http://exa\nmple.com/"})
        EXPECT_FALSE(parseUrl(bad)) << bad;
}

TEST(NetUrl, LoopbackHosts) {
    for (const char* h : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1", "[::1]"})
        EXPECT_TRUE(isLoopbackHost(h)) << h;
    // The whole host has to match: testing for a leading "127." would accept
    // 127.0.0.1.example.com. Four numbers up to 255 are required.
    for (const char* h : {"example.com", "127.0.0.1.example.com", "128.0.0.1", "10.0.0.1", "localhost.example.com",
             "127.0.0.256", "127.0.0", ""})
        EXPECT_FALSE(isLoopbackHost(h)) << h;
}

TEST(NetUrl, TransportRules) {
    struct Case {
        const char* url;
        bool websocket;
        bool allowed;
    } cases[] = {
        {"wss://example.com/ws?token=", true, true},
        {"ws://127.0.0.1:9000/ws", true, true},
        {"ws://localhost/ws", true, true},
        {"ws://example.com/ws", true, false}, // cleartext off the machine
        {"http://127.0.0.1/ws", true, false}, // wrong scheme family
        {"https://example.com/api/", false, true},
        {"http://127.0.0.1:8080/api/", false, true},
        {"http://example.com/api/", false, false},
        {"ftp://127.0.0.1/file", false, false},
        {"file:///etc/passwd", false, false},
        {"wss://example.com/", false, false},
    };
    for (const auto& c : cases) {
        std::string why =
            c.websocket ? checkTransportUrl(c.url, "ws", "wss") : checkTransportUrl(c.url, "http", "https");
        EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
        // The refusal never repeats the URL (it may carry a token).
        EXPECT_EQ(why.find("example"), std::string::npos);
    }
}

TEST(NetUrl, PercentEncodesAllButUnreserved) {
    EXPECT_EQ(plat::percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(plat::percentEncode("a b+c/d?e=f&g%"), "a%20b%2Bc%2Fd%3Fe%3Df%26g%25");
    // Encoding works on bytes, so one two-byte character yields two escapes.
    EXPECT_EQ(plat::percentEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(plat::percentEncode(""), "");
}
