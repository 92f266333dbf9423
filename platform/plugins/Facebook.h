#pragma once
// Facebook sign-in service.
#include <memory>
#include <string>

namespace plat {

struct FacebookUser {
    std::string id;
    std::string name;
    std::string firstName;
    std::string lastName;
    std::string pictureUrl;
};

class FacebookListener {
public:
    virtual ~FacebookListener() = default;
    virtual void onLogin(bool /*isLoggedIn*/, const std::string& /*message*/) {}
    virtual void onSharedSuccess(const std::string& /*message*/) {}
    virtual void onSharedFailed(const std::string& /*message*/) {}
    virtual void onSharedCancel() {}
    virtual void onAPI(const std::string& /*key*/, const std::string& /*jsonData*/) {}
    virtual void onPermission(bool /*isLoggedIn*/, const std::string& /*message*/) {}
    virtual void onFetchFriends(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onRequestInvitableFriends(const std::string& /*jsonData*/) {}
    virtual void onInviteFriendsWithInviteIdsResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onInviteFriendsResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onGetUserInfo(const FacebookUser& /*user*/) {}
    virtual void onRequestGiftResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onSendGiftResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onGameRequest(bool /*ok*/, const std::string& /*message*/) {}
};

class FacebookPlugin {
public:
    virtual ~FacebookPlugin() = default;
    virtual void init() = 0;
    // The listener is not owned (null removes it).
    virtual void setListener(FacebookListener* listener) = 0;
    // Starts a login; the result arrives as onLogin, then (on success) onGetUserInfo.
    virtual void login() = 0;
    virtual void logout() = 0;
    virtual bool isLoggedIn() = 0;
};

FacebookPlugin& facebookPlugin();
std::unique_ptr<FacebookPlugin> installFacebookPlugin(std::unique_ptr<FacebookPlugin> plugin);

} // namespace plat
