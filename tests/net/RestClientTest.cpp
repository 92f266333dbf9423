// The REST account client against the scripted back end.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/ApplicationContext.h"
#include "core/UserDataManager.h"
#include "net/TilomaApiClient.h"
#include "platform/Log.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

using testsupport::pumpUntil;
using testsupport::ScriptedRestServer;

namespace {

testsupport::ScriptedRestServer::Reply reply(int status, std::string body) {
    return testsupport::ScriptedRestServer::Reply::with(status, std::move(body));
}

// One shape for the results of three different calls: body holds the access token, the profile Id
// or the raw wallet body, depending on the helper that filled it. The status starts at -1, so an
// Outcome whose callback never ran cannot be mistaken for the 0 that a request without a reply
// reports.
struct Outcome {
    bool ok = false;
    int status = -1;
    std::string body;
};

// Fixture in which the helpers turn the asynchronous client calls into blocking ones: each starts
// a request, pumps until the callback has stored its result, and returns that result. The client
// is passed in, because the authorisation it holds has to carry over from one call to the next
// within a test.
class Rest : public ::testing::Test {
protected:
    // OnlineState is shared by the whole process, so the address is written again before each
    // test. That also undoes the change made by the test that points api_url at another host.
    void SetUp() override {
        ApplicationContext::OnlineState.api_url = server.baseUrl();
        ApplicationContext::OnlineState.ca_cert = server.caFile();
    }

    // The response is copied to out on failure as well as on success, which lets a test check what
    // a failed request hands to its callback.
    Outcome token(TilomaApiClient& c, TokenResponseData* out = nullptr) {
        std::optional<Outcome> got;
        LoginRequestData req;
        req.Username = "u1";
        req.Password = "pw";
        req.ClientMAC = "android:1.0.0";
        req.Provider = "Facebook";
        c.getOnlineTokenAsync(req, [&](bool ok, TokenResponseData t, int status) {
            got = Outcome{ok, status, t.access_token};
            if (out) *out = t;
        });
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns an Outcome. After a time-out this records a failure and the default Outcome is
        // returned.
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        return got.value_or(Outcome{});
    }

    Outcome profile(TilomaApiClient& c, const std::string& id, UserProfileData* out = nullptr) {
        std::optional<Outcome> got;
        c.getUserProfileAsync(id, [&](bool ok, UserProfileData p, int status) {
            got = Outcome{ok, status, p.Id};
            if (out) *out = p;
        });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        return got.value_or(Outcome{});
    }

    Outcome wallet(TilomaApiClient& c) {
        std::optional<Outcome> got;
        UpdateWalletData w;
        w.Username = "u1";
        w.Currency = "coin";
        w.Amount = -40;
        c.incrementWalletAsync(w, [&](bool ok, std::string body, int status) { got = Outcome{ok, status, body}; });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        return got.value_or(Outcome{});
    }

    ScriptedRestServer server;
};

} // namespace

TEST_F(Rest, TokenThenAuthorisedCalls) {
    TilomaApiClient c;
    // Before any token: the two standard headers only.
    EXPECT_TRUE(profile(c, "u1").ok);
    // Requests are indexed per path, so this is the first profile call, and the one made after the
    // token arrives is at(1) further down.
    auto first = server.requestsTo("userprofile").at(0);
    EXPECT_FALSE(first.hasHeader("Authorization"));
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    EXPECT_EQ(first.header("Accept"), "application/json");

    TokenResponseData t;
    Outcome o = token(c, &t);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.status, 200);
    EXPECT_EQ(t.access_token, "test-access-token");
    EXPECT_EQ(t.token_type, "Bearer");
    auto req = server.requestsTo("token").at(0);
    EXPECT_EQ(req.method, "POST");
    // Bodies are compared as exact text, so the order of the members and the absence of spaces
    // matter, not just the values.
    EXPECT_EQ(req.body, R"({"Username":"u1","Password":"pw","ClientMAC":"android:1.0.0","Provider":"Facebook"})");
    EXPECT_FALSE(req.hasHeader("Authorization"));

    UserProfileData p;
    EXPECT_TRUE(profile(c, "a b/\xc3\xa9", &p).ok);
    auto prof = server.requestsTo("userprofile").at(1);
    EXPECT_EQ(prof.method, "GET");
    // The id is encoded byte by byte: the space becomes %20, the slash %2F, and the two UTF-8
    // bytes of the accented letter become %C3%A9.
    EXPECT_EQ(prof.query, "id=a%20b%2F%C3%A9");
    EXPECT_EQ(prof.header("Authorization"), "Bearer test-access-token");

    Outcome w = wallet(c);
    EXPECT_TRUE(w.ok);
    auto wr = server.requestsTo("wallets/increment").at(0);
    // The negative amount goes out with its sign. wallet() sets no Reason and the body has no such
    // member; the back end test below sets one and expects it as a fourth member.
    EXPECT_EQ(wr.body, R"({"Username":"u1","Currency":"coin","Amount":-40})");
    EXPECT_EQ(wr.header("Authorization"), "Bearer test-access-token");
    // Header order: the two standard headers, then the authorisation.
    std::vector<std::string> names;
    for (const auto& [n, v] : wr.headers)
        if (n == "Content-Type" || n == "Accept" || n == "Authorization") names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Accept", "Authorization"}));
}

TEST_F(Rest, RegisterReplacesTheHeldAuthorisation) {
    TilomaApiClient c;
    // The unusual token type shows where the header comes from: type "T" and token "new" must give
    // "T new", which a fixed "Bearer" prefix would not.
    server.on("POST", "register",
        reply(200, R"({"access_token":"new","token_type":"T","expires_in":"9","refresh_token":"r"})"));
    std::optional<Outcome> got;
    RegisterRequestData r;
    r.Id = "u2";
    r.Provider = "GooglePlay";
    c.registerUserAsync(r, [&](bool ok, TokenResponseData t, int status) {
        got = Outcome{ok, status, t.access_token};
        EXPECT_TRUE(c.hasAuthorization()); // replaced before the callback runs
    });
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->body, "new");
    // Unset text fields of a registration are sent as empty strings rather than left out.
    EXPECT_EQ(server.requestsTo("register").at(0).body,
        R"({"Id":"u2","DisplayName":"","ImageUrl":"","Provider":"GooglePlay"})");
    profile(c, "u2");
    EXPECT_EQ(server.requestsTo("userprofile").at(0).header("Authorization"), "T new");
}

TEST_F(Rest, FailureStatuses) {
    TilomaApiClient c;
    struct Case {
        int status;
        std::string body;
    };
    // The 201 case carries a valid token body and must still fail, so neither a 2xx status nor a
    // readable body is enough for a token request to succeed.
    for (const Case& k : {Case{401, R"({"error":"unknown"})"}, Case{201, ScriptedRestServer::defaultTokenReply()},
             Case{204, ""}, Case{500, "oops"}}) {
        server.on("POST", "token", reply(k.status, k.body));
        plat::LogCapture log;
        TokenResponseData t;
        // If the callback handed over nothing, this value would survive. The checks for empty
        // strings therefore prove that a failed request delivers a blank response.
        t.access_token = "sentinel";
        Outcome o = token(c, &t);
        EXPECT_FALSE(o.ok) << k.status;
        EXPECT_EQ(o.status, k.status);
        EXPECT_EQ(t.access_token, "");
        EXPECT_EQ(t.token_type, "");
        EXPECT_TRUE(log.contains("Error " + std::to_string(k.status) + " in request")) << k.status;
        EXPECT_FALSE(c.hasAuthorization()); // a failed reply never changes it
    }

    // The error reply contains an Id on purpose: the profile must come back blank, so data in the
    // body of a failed request is not passed on.
    server.on("GET", "userprofile", reply(404, R"({"Id":"x"})"));
    plat::LogCapture log;
    UserProfileData p;
    Outcome o = profile(c, "u1", &p);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, 404);
    EXPECT_EQ(p.Id, "");
    EXPECT_FALSE(log.contains("in request")); // GET failures are not logged

    server.on("POST", "wallets/increment", reply(503, "busy"));
    Outcome w = wallet(c);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.status, 503);
    // The text "busy" is withheld from the callback too; the caller learns of the failure from the
    // flag and the status.
    EXPECT_EQ(w.body, "");
}

TEST_F(Rest, NoReplyGivesStatusZero) {
    TilomaApiClient c;
    ScriptedRestServer::Reply silent;
    silent.noReply = true;
    server.on("POST", "token", silent);
    Outcome o = token(c);
    EXPECT_FALSE(o.ok);
    // Zero means that no HTTP status was received. It differs from the -1 of an Outcome whose
    // callback was never called.
    EXPECT_EQ(o.status, 0);
}

TEST_F(Rest, CoreAccountBackendIsServedByTheClient) {
    // Installation has to come before the lookup on the next line. From there on the test speaks
    // only to the AccountBackend interface, which checks the conversion between the core types and
    // the wire format.
    TilomaApiClient::installAccountBackend();
    AccountBackend* backend = UserDataManager::getInstance()->accountBackend();
    ASSERT_NE(backend, nullptr);
    server.on("GET", "userprofile",
        reply(200,
            R"({"Id":"u1","Wallet":{"coin":120,"token":3},"Stats":[{"Game":"","Stats":{"XP":50}}],"Friends":[{"Id":"f","DisplayName":"F","ImageUrl":""}]})"));
    std::optional<AccountProfile> got;
    backend->getUserProfile("u1", [&](bool ok, AccountProfile p, int status) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(status, 200);
        got = p;
    });
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->Wallet.at("coin"), 120);
    // The reply is reshaped on the way: the Stats entry with Game "" becomes the map key "", its
    // member "XP" becomes the Name of a list element, and the Id of a friend becomes Username.
    EXPECT_EQ(got->Stats.at("").at(0).Name, "XP");
    EXPECT_EQ(got->Friends.at(0).Username, "f");

    std::optional<int> status;
    WalletChange change;
    change.Username = "u1";
    change.Currency = "token";
    change.Amount = 2;
    change.Reason = "reward";
    backend->incrementWallet(change, [&](bool, std::string, int s) { status = s; });
    ASSERT_TRUE(pumpUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, 200);
    EXPECT_EQ(server.requestsTo("wallets/increment").at(0).body,
        R"({"Username":"u1","Currency":"token","Amount":2,"Reason":"reward"})");
}

TEST_F(Rest, PlainHttpIsRefusedExceptToALoopbackHost) {
    TilomaApiClient c;
    ApplicationContext::OnlineState.api_url = "http://accounts.example.com/";
    plat::LogCapture log;
    // A refused address still ends in the callback, with the same status 0 as a missing reply, so
    // callers need no separate path for it. The log must not reveal the host either.
    Outcome o = token(c);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(log.contains("accounts.example.com"));
}
