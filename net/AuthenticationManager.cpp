#include "net/AuthenticationManager.h"

#include "core/ApplicationContext.h"
#include "core/FileHelper.h"
#include "net/NetLog.h"
#include "net/TilomaApiClient.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Owned.h"
#include "platform/Scheduler.h"

namespace {

const char* const kDefaultProviderKey = "default_auth_provider";
const char* const kGuestIdKey = "guest_user_id";

plat::Scheduler& scheduler() { return plat::Scheduler::getInstance(); }

} // namespace

// --- Facebook listener ---------------------------------------------------------------

void ZeltoFbListener::onLogin(bool isLoggedIn, const std::string&) {
    if (isLoggedIn || !handler_) return; // a successful login is completed by the user information that follows
    auto handler = handler_;
    // Notifications may arrive on any thread: the event is handled on the engine thread.
    scheduler().runOnEngineThread(plat::owned<>(&life_, [handler]() {
        plat::EventCustom event("onLoginFailed");
        handler(&event);
    }));
}

void ZeltoFbListener::onGetUserInfo(const plat::FacebookUser& user) {
    if (!handler_) return;
    auto handler = handler_;
    scheduler().runOnEngineThread(plat::owned<>(&life_, [handler, user]() {
        plat::FacebookUser copy = user;
        plat::EventCustom event("onGetUserInfo");
        event.setUserData(&copy);
        handler(&event);
    }));
}

ZeltoFbListener::~ZeltoFbListener() { scheduler().withdraw(&life_); }

// --- Manager -------------------------------------------------------------------------

AuthenticationManager* AuthenticationManager::getInstance() {
    static AuthenticationManager* instance = new AuthenticationManager();
    return instance;
}

AuthenticationManager::~AuthenticationManager() {
    if (fbListener_) plat::facebookPlugin().setListener(nullptr);
    scheduler().withdraw(&life_);
    scheduler().unscheduleAllForTarget(this);
}

void AuthenticationManager::init() {
    plat::FacebookPlugin& fb = plat::facebookPlugin();
    fb.init();
    fbListener_ = std::make_unique<ZeltoFbListener>([this](plat::EventCustom* e) { processFacebookEvents(e); });
    fb.setListener(fbListener_.get());
    // The first configuration binds the games services to the running application.
    (void)plat::gamesPlugin().createPlatformConfiguration();
    TilomaApiClient::installAccountBackend();
}

std::string AuthenticationManager::getProviderName(int provider) {
    switch (provider) {
        case 1: return "Guest";
        case 2: return "GooglePlay";
        case 3: return "Facebook";
        case 4: return "GameCenter";
        default: return "Unknown";
    }
}

std::string AuthenticationManager::getProviderName(AuthenticationProvider provider) {
    return getProviderName(static_cast<int>(provider));
}

void AuthenticationManager::setDefaultAuthProvider(AuthenticationProvider provider) {
    plat::KeyValueStore::getInstance().setInt(kDefaultProviderKey, static_cast<int>(provider));
}

AuthenticationProvider AuthenticationManager::getDefaultAuthProvider() {
    return static_cast<AuthenticationProvider>(plat::KeyValueStore::getInstance().getInt(kDefaultProviderKey, 0));
}

void AuthenticationManager::fail() {
    if (auto cb = loginFailureCallback) cb();
}

void AuthenticationManager::succeed(AuthenticationProvider provider) {
    setDefaultAuthProvider(provider);
    if (auto cb = loginSuccessCallback) cb();
}

void AuthenticationManager::clearCurrentUser() {
    User& u = *ApplicationContext::CurrentUser;
    u.loggedIn = false;
    u.Username.clear();
    u.DisplayName.clear();
    u.AvatarUrl.clear();
    ApplicationContext::Provider = 0;
}

void AuthenticationManager::login(AuthenticationProvider provider) {
    switch (provider) {
        case AuthenticationProvider::Guest: {
            plat::KeyValueStore& store = plat::KeyValueStore::getInstance();
            std::string id = store.getString(kGuestIdKey, "");
            if (id.empty()) {
                id = ApplicationContext::generate_hex(16);
                store.setString(kGuestIdKey, id);
            }
            User& u = *ApplicationContext::CurrentUser;
            u.loggedIn = true;
            u.Username = id;
            u.DisplayName = "Guest";
            u.AvatarUrl = kDefaultAvatar;
            u.avatarFile = kDefaultAvatar;
            ApplicationContext::Provider = static_cast<int>(AuthenticationProvider::Guest);
            succeed(AuthenticationProvider::Guest);
            return;
        }
        case AuthenticationProvider::GooglePlay: {
            if (ApplicationContext::GameServices) ApplicationContext::GameServices->SignOut();
            initGPGS();
            pollSignOut(++gpgsAttempt_, kSignOutPolls);
            return;
        }
        case AuthenticationProvider::Facebook: {
            plat::FacebookPlugin& fb = plat::facebookPlugin();
            if (fb.isLoggedIn()) fb.logout();
            fb.login();
            return;
        }
        default: return;
    }
}

void AuthenticationManager::pollSignOut(int attempt, int pollsLeft) {
    // The engine thread is not blocked: each poll is a 0.5 s timer, so results that the games
    // services post meanwhile run in between.
    if (attempt != gpgsAttempt_) return; // a newer sign-in took over
    plat::GamesServices* services = ApplicationContext::GameServices.get();
    if (!services) {
        fail();
        return;
    }
    if (!services->IsAuthorized()) {
        services->StartAuthorizationUI();
        return;
    }
    if (pollsLeft <= 0) {
        NET_LOG_ERROR("games services still signed in: sign-in abandoned");
        fail();
        return;
    }
    scheduler().scheduleOnce(
        [this, attempt, pollsLeft](float) { pollSignOut(attempt, pollsLeft - 1); }, this, 0.5f, "gpgs_sign_out_wait");
}

void AuthenticationManager::initGPGS() {
    if (ApplicationContext::GameServices) return;
    plat::GamesServicesBuilder builder;
    // The services call this on a thread of their own: the whole work goes to the engine thread.
    builder.SetOnAuthActionFinished([this](plat::GamesAuthOperation op, plat::GamesAuthStatus status) {
        scheduler().runOnEngineThread(
            plat::owned<>(&life_, [this, op, status]() { onAuthActionFinished(op, status); }));
    });
    ApplicationContext::GameServices = builder.Create(plat::gamesPlugin().createPlatformConfiguration());
}

void AuthenticationManager::onAuthActionFinished(plat::GamesAuthOperation op, plat::GamesAuthStatus status) {
    if (op == plat::GamesAuthOperation::SignOut) {
        clearCurrentUser();
        setDefaultAuthProvider(AuthenticationProvider::None);
        if (auto cb = logoutCallback) cb();
        return;
    }
    // The sign-in result ends the wait for an earlier account's sign-out (one outcome per
    // sign-in).
    ++gpgsAttempt_;
    scheduler().unschedule("gpgs_sign_out_wait", this);
    if (status != plat::GamesAuthStatus::Valid || !ApplicationContext::GameServices) {
        fail();
        return;
    }
    ApplicationContext::GameServices->FetchSelf([this](plat::GamesResponseStatus s, plat::GamesPlayer player) {
        scheduler().runOnEngineThread(plat::owned<>(&life_, [this, s, player]() { onFetchSelf(s, player); }));
    });
}

void AuthenticationManager::onFetchSelf(plat::GamesResponseStatus status, const plat::GamesPlayer& player) {
    if (status != plat::GamesResponseStatus::Valid) {
        fail();
        return;
    }
    User& u = *ApplicationContext::CurrentUser;
    u.loggedIn = true;
    ApplicationContext::Provider = static_cast<int>(AuthenticationProvider::GooglePlay);
    u.Username = player.id;
    u.DisplayName = player.name;
    u.AvatarUrl = player.avatarUrlIconRes;
    downloadAvatar(AuthenticationProvider::GooglePlay, u.Username, u.AvatarUrl,
        [this]() { succeed(AuthenticationProvider::GooglePlay); });
}

void AuthenticationManager::processFacebookEvents(plat::EventCustom* event) {
    if (!event) return;
    const std::string& name = event->getEventName();
    if (name == "onLoginFailed") {
        fail();
        return;
    }
    if (name != "onGetUserInfo") return;
    const auto* fbUser = static_cast<const plat::FacebookUser*>(event->getUserData());
    if (!fbUser) {
        fail();
        return;
    }
    User& u = *ApplicationContext::CurrentUser;
    u.loggedIn = true;
    u.Username = fbUser->id;
    u.DisplayName = fbUser->name;
    u.AvatarUrl = fbUser->pictureUrl;
    ApplicationContext::Provider = static_cast<int>(AuthenticationProvider::Facebook);
    downloadAvatar(AuthenticationProvider::Facebook, u.Username, u.AvatarUrl,
        [this]() { succeed(AuthenticationProvider::Facebook); });
}

void AuthenticationManager::downloadAvatar(AuthenticationProvider provider, const std::string& userId,
    const std::string& url, std::function<void()> callback) {
    plat::Files& files = plat::Files::getInstance();
    // One helper names cached avatars, so no user id can leave the avatar folder.
    const std::string path = FileHelper::avatarCachePath(userId);
    if (FileHelper::isUsableCachedPicture(path)) {
        ApplicationContext::CurrentUser->avatarFile = path;
        if (callback) callback();
        return;
    }
    if (url.empty()) {
        // A user without a picture is no failure: the default avatar, nothing fetched.
        ApplicationContext::CurrentUser->avatarFile = kDefaultAvatar;
        if (callback) callback();
        return;
    }
    files.createDirectory(files.getWritablePath() + "avatars");
    ApplicationContext::CurrentUser->avatarFile = path;
    auto onError = [callback](const std::string& error) {
        // The sign-in still completes, with the default avatar.
        NET_LOG_ERROR("avatar download failed: %s", error.c_str());
        ApplicationContext::CurrentUser->avatarFile = kDefaultAvatar;
        if (callback) callback();
    };
    if (provider == AuthenticationProvider::GooglePlay)
        FileHelper::downloadAndSaveFile(url, path, callback, onError);
    else
        FileHelper::downloadAndSaveImage(url, path, callback, onError);
}

void AuthenticationManager::onLoginDone(bool ok, AuthenticationProvider provider) {
    if (ok)
        succeed(provider);
    else
        fail();
}

void AuthenticationManager::onLogoutDone(bool, AuthenticationProvider) {
    setDefaultAuthProvider(AuthenticationProvider::None);
    if (auto cb = logoutCallback) cb();
}

void AuthenticationManager::logout() {
    if (!ApplicationContext::CurrentUser->loggedIn) return;
    switch (static_cast<AuthenticationProvider>(ApplicationContext::Provider)) {
        case AuthenticationProvider::Facebook:
            plat::facebookPlugin().logout();
            clearCurrentUser();
            break;
        case AuthenticationProvider::GooglePlay:
            if (ApplicationContext::GameServices) ApplicationContext::GameServices->SignOut();
            break;
        case AuthenticationProvider::Guest: clearCurrentUser(); break;
        default: break;
    }
}
