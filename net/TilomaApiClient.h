#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/ApiRecords.h"

// Client of the REST account back end under the configured "api_url". Every call returns at
// once; its callback runs exactly once, on the engine thread. Only HTTP 200 is a success.
// Engine thread only.
class TilomaApiClient {
public:
    using Callback = std::function<void(bool ok, std::string body, int status)>;
    using TokenCallback = std::function<void(bool ok, TokenResponseData token, int status)>;
    using ProfileCallback = std::function<void(bool ok, UserProfileData profile, int status)>;

    static TilomaApiClient* getInstance();

    // GET / POST with the standard headers ("Content-Type:application/json",
    // "Accept:application/json"), then the given ones in order.
    void GetAsync(const std::string& url, Callback callback);
    void GetAsync(const std::string& url, const std::vector<std::string>& headers, Callback callback);
    void PostAsync(const std::string& url, const std::string& body, Callback callback);
    void PostAsync(
        const std::string& url, const std::string& body, const std::vector<std::string>& headers, Callback callback);

    // POST base + "token" / "register"; a success replaces the held authorisation before the
    // callback runs.
    void getOnlineTokenAsync(const LoginRequestData& request, TokenCallback callback);
    void registerUserAsync(const RegisterRequestData& request, TokenCallback callback);
    // GET base + "userprofile?id=" + the percent-encoded id, with the authorisation header.
    void getUserProfileAsync(const std::string& userId, ProfileCallback callback);
    // POST base + "wallets/increment", with the authorisation header.
    void incrementWalletAsync(const UpdateWalletData& change, Callback callback);

    bool hasAuthorization() const { return !accessToken_.empty(); }
    // Forgets the held authorisation (sign-out, tests).
    void clearAuthorization();

    // Installs this client as the core's account back end (profile loads, wallet changes).
    static void installAccountBackend();

    TilomaApiClient() = default;

private:
    void request(bool post, const std::string& url, const std::string& body, const std::vector<std::string>& headers,
        Callback callback);
    std::vector<std::string> authorizationHeaders() const;
    void tokenCall(const std::string& path, const std::string& body, TokenCallback callback);

    std::string tokenType_;
    std::string accessToken_; // secret: never logged
};
