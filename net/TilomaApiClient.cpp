/*
 * Sends JSON requests to the account service and turns each reply into a record for the caller's
 * callback. The public GET and POST methods all end in request(). The token calls go through
 * tokenCall(), which stores the token type and access token that authorizationHeaders() later puts
 * on the profile and wallet calls, so a token call has to succeed before those two carry an
 * authorisation. The adapter at the end offers the core the profile and wallet calls through its
 * AccountBackend interface.
 */
#include "net/TilomaApiClient.h"

#include <memory>

#include "core/AccountBackend.h"
#include "core/UserDataManager.h"
#include "net/NetLog.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

// The instance is never deleted, so callbacks of requests still under way can go on using its
// pointer.
TilomaApiClient* TilomaApiClient::getInstance() {
    static TilomaApiClient* instance = new TilomaApiClient();
    return instance;
}

// Common path of all calls. The callback is moved into the reply handler, which tests it before
// use, so callers may pass an empty one. The caller's headers follow the two standard ones, and a
// body is set only for a POST.
void TilomaApiClient::request(bool post, const std::string& url, const std::string& body,
    const std::vector<std::string>& headers, Callback callback) {
    plat::HttpRequest req;
    req.method = post ? plat::HttpRequest::Method::Post : plat::HttpRequest::Method::Get;
    req.url = url;
    req.headers = {"Content-Type:application/json", "Accept:application/json"};
    req.headers.insert(req.headers.end(), headers.begin(), headers.end());
    if (post) req.body = body;
    req.caFile = ApplicationContext::OnlineState.ca_cert;
    plat::HttpClient::getInstance().send(
        std::move(req), [post, callback = std::move(callback)](const plat::HttpResponse& r) {
            const int status = static_cast<int>(r.status);
            // Other 2xx codes count as failures too: a 204 reaches the callback as false with an
            // empty body and status 204. The reply body of a failure is not passed on.
            if (status == 200) {
                if (callback) callback(true, r.body, 200);
                return;
            }
            if (post) plat::logError("%s", ("Error " + std::to_string(status) + " in request").c_str());
            if (callback) callback(false, std::string(), status);
        });
}

void TilomaApiClient::GetAsync(const std::string& url, Callback callback) {
    request(false, url, "", {}, std::move(callback));
}

void TilomaApiClient::GetAsync(const std::string& url, const std::vector<std::string>& headers, Callback callback) {
    request(false, url, "", headers, std::move(callback));
}

void TilomaApiClient::PostAsync(const std::string& url, const std::string& body, Callback callback) {
    request(true, url, body, {}, std::move(callback));
}

void TilomaApiClient::PostAsync(
    const std::string& url, const std::string& body, const std::vector<std::string>& headers, Callback callback) {
    request(true, url, body, headers, std::move(callback));
}

// Without an access token the list is empty and the request goes out with no authorisation header.
// With type "bearer" and token "abc" it holds "Authorization:bearer abc".
std::vector<std::string> TilomaApiClient::authorizationHeaders() const {
    if (accessToken_.empty()) return {};
    return {"Authorization:" + tokenType_ + " " + accessToken_};
}

void TilomaApiClient::clearAuthorization() {
    tokenType_.clear();
    accessToken_.clear();
}

// The handler captures this, so the client has to outlive the request. A failed call leaves the
// held token untouched and hands the callback an empty record; on success the fields are copied
// before the record is moved away.
void TilomaApiClient::tokenCall(const std::string& path, const std::string& body, TokenCallback callback) {
    PostAsync(ApplicationContext::OnlineState.api_url + path, body,
        [this, callback = std::move(callback)](bool ok, std::string reply, int status) {
            TokenResponseData token;
            if (ok) {
                token = TokenResponseData::parse(reply);
                tokenType_ = token.token_type;
                accessToken_ = token.access_token;
            }
            if (callback) callback(ok, std::move(token), status);
        });
}

void TilomaApiClient::getOnlineTokenAsync(const LoginRequestData& request, TokenCallback callback) {
    tokenCall("token", request.Serialize(), std::move(callback));
}

void TilomaApiClient::registerUserAsync(const RegisterRequestData& request, TokenCallback callback) {
    tokenCall("register", request.Serialize(), std::move(callback));
}

// The id is percent-encoded because a character such as "&" or "#" in it would otherwise end the
// query value early.
void TilomaApiClient::getUserProfileAsync(const std::string& userId, ProfileCallback callback) {
    GetAsync(ApplicationContext::OnlineState.api_url + "userprofile?id=" + plat::percentEncode(userId),
        authorizationHeaders(), [callback = std::move(callback)](bool ok, std::string body, int status) {
            UserProfileData profile;
            if (ok) profile = UserProfileData::parse(body);
            if (callback) callback(ok, std::move(profile), status);
        });
}

void TilomaApiClient::incrementWalletAsync(const UpdateWalletData& change, Callback callback) {
    PostAsync(ApplicationContext::OnlineState.api_url + "wallets/increment", change.Serialize(), authorizationHeaders(),
        std::move(callback));
}

namespace {

// The core's view of the account calls, served by the REST client.
class TilomaAccountBackend : public AccountBackend {
public:
    void getUserProfile(const std::string& userId, ProfileCallback callback) override {
        TilomaApiClient::getInstance()->getUserProfileAsync(
            userId, [callback = std::move(callback)](bool ok, UserProfileData data, int status) {
                // The core has its own profile type, so the wallet is carried over entry by entry.
                // On failure data holds only defaults, and ok and status tell the caller so.
                AccountProfile profile;
                for (const auto& [currency, amount] : data.Wallet) profile.Wallet[currency] = amount;
                profile.Stats = std::move(data.Stats);
                profile.Friends = std::move(data.Friends);
                if (callback) callback(ok, std::move(profile), status);
            });
    }

    void incrementWallet(const WalletChange& change, WalletCallback callback) override {
        UpdateWalletData data;
        data.Username = change.Username;
        data.Currency = change.Currency;
        data.Amount = change.Amount;
        data.Reason = change.Reason;
        TilomaApiClient::getInstance()->incrementWalletAsync(data, std::move(callback));
    }
};

} // namespace

void TilomaApiClient::installAccountBackend() {
    UserDataManager::getInstance()->setAccountBackend(std::make_unique<TilomaAccountBackend>());
}
