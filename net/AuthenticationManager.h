#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"
#include "platform/Owned.h"
#include "platform/plugins/Facebook.h"
#include "platform/plugins/PlayGames.h"

// Sign-in providers, held as an int in ApplicationContext::Provider and in the stored
// "default_auth_provider".
enum class AuthenticationProvider : int {
    None = 0,
    Guest = 1,
    GooglePlay = 2,
    Facebook = 3,
    GameCenter = 4, // never produced on this platform
};

// The Facebook plug-in's listener: login failures and the user's information become custom
// events handed to `handler` on the engine thread.
class ZeltoFbListener : public plat::FacebookListener {
public:
    explicit ZeltoFbListener(std::function<void(plat::EventCustom*)> handler) : handler_(std::move(handler)) {}
    ~ZeltoFbListener() override;

    void onLogin(bool isLoggedIn, const std::string& message) override;
    void onSharedSuccess(const std::string&) override {}
    void onSharedFailed(const std::string&) override {}
    void onSharedCancel() override {}
    void onAPI(const std::string&, const std::string&) override {}
    void onPermission(bool, const std::string&) override {}
    void onFetchFriends(bool, const std::string&) override {}
    void onRequestInvitableFriends(const std::string&) override {}
    void onInviteFriendsWithInviteIdsResult(bool, const std::string&) override {}
    void onInviteFriendsResult(bool, const std::string&) override {}
    void onGetUserInfo(const plat::FacebookUser& user) override;
    void onRequestGiftResult(bool, const std::string&) override {}
    void onSendGiftResult(bool, const std::string&) override {}
    void onGameRequest(bool, const std::string&) override {}

private:
    std::function<void(plat::EventCustom*)> handler_;
    plat::Lifetime life_; // owns the events posted to the engine thread
};

// Signs the player in (guest, Play Games, Facebook) and fills the current user. Every sign-in
// started with 1, 2 or 3 ends with exactly one of the two callbacks, on the engine thread.
// Engine thread only (SDK handlers post their work there).
class AuthenticationManager {
public:
    static AuthenticationManager* getInstance();

    // Once at start-up: the Facebook plug-in and its listener, the Play Games platform
    // configuration, and the REST client as the core's account back end. Signs nobody in.
    void init();
    void login(AuthenticationProvider provider);
    void logout();

    void setDefaultAuthProvider(AuthenticationProvider provider);
    AuthenticationProvider getDefaultAuthProvider();
    static std::string getProviderName(AuthenticationProvider provider);
    static std::string getProviderName(int provider);

    void initGPGS();
    // Makes sure the user's avatar is cached, then calls the callback. A failed download
    // still calls it, with the default avatar as the cached file.
    void downloadAvatar(AuthenticationProvider provider, const std::string& userId, const std::string& url,
        std::function<void()> callback);
    void processFacebookEvents(plat::EventCustom* event);
    void onLoginDone(bool ok, AuthenticationProvider provider);
    void onLogoutDone(bool ok, AuthenticationProvider provider);

    std::function<void()> loginSuccessCallback;
    std::function<void()> loginFailureCallback;
    std::function<void()> logoutCallback;

    // Polls of 0.5 s while an earlier Play Games account is still signed in.
    static constexpr int kSignOutPolls = 10;
    static constexpr const char* kDefaultAvatar = "avatars/av-default-96.png";

    AuthenticationManager() = default;
    ~AuthenticationManager();

private:
    void onAuthActionFinished(plat::GamesAuthOperation op, plat::GamesAuthStatus status);
    void onFetchSelf(plat::GamesResponseStatus status, const plat::GamesPlayer& player);
    void pollSignOut(int attempt, int pollsLeft);
    void clearCurrentUser();
    void fail();
    void succeed(AuthenticationProvider provider);

    std::unique_ptr<ZeltoFbListener> fbListener_;
    // Bumped by every Play Games sign-in: a wait of an earlier attempt stops.
    int gpgsAttempt_ = 0;
    plat::Lifetime life_; // owns the results posted to the engine thread
};
