#pragma once
// Scripted service plug-ins for tests: they record every call and deliver outcomes only when
// the test says so, on the thread the test calls from. Install with ScopedPlugin, which puts
// the previous plug-in back when it goes out of scope. All member functions are thread-safe.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/plugins/Ads.h"
#include "platform/plugins/Analytics.h"
#include "platform/plugins/Facebook.h"
#include "platform/plugins/InAppPurchase.h"
#include "platform/plugins/PlayGames.h"
#include "platform/plugins/PushNotifications.h"
#include "platform/plugins/StoreReview.h"

namespace testsupport {

// Installs a plug-in for the life of the scope; `plugin` stays valid while the scope lives.
template <class T, class Impl> class ScopedPlugin {
public:
    using Installer = std::unique_ptr<T> (*)(std::unique_ptr<T>);
    ScopedPlugin(Installer install, std::unique_ptr<Impl> impl) : install_(install), plugin(impl.get()) {
        previous_ = install_(std::move(impl));
    }
    ~ScopedPlugin() { install_(std::move(previous_)); }
    ScopedPlugin(const ScopedPlugin&) = delete;
    ScopedPlugin& operator=(const ScopedPlugin&) = delete;
    Impl* operator->() const { return plugin; }

private:
    Installer install_;
    std::unique_ptr<T> previous_;

public:
    Impl* const plugin;
};

class ScriptedAdsPlugin : public plat::AdsPlugin {
public:
    void init() override;
    void setListener(plat::AdsListener* listener) override;
    void setAutoCacheDelay(int seconds) override;
    void setAutoCache(bool on) override;
    void cache(const std::string& name) override;
    bool isAvailable(const std::string& name) override;
    void show(const std::string& name) override;
    void hide(const std::string& name) override;

    // Script
    void setAvailable(const std::string& name, bool available);
    plat::AdsListener* listener();

    // Observation
    int initCount();
    int autoCacheDelay();
    bool autoCache();
    std::vector<std::string> cached();
    std::vector<std::string> shown();
    std::vector<std::string> hidden();

private:
    std::mutex mutex_;
    plat::AdsListener* listener_ = nullptr;
    std::set<std::string> available_;
    int inits_ = 0;
    int delay_ = 0;
    bool autoCache_ = false;
    std::vector<std::string> cached_, shown_, hidden_;
};

class ScriptedIapPlugin : public plat::IapPlugin {
public:
    void setListener(plat::IapListener* listener) override;
    void init() override;
    void refresh() override;
    std::vector<plat::IapProduct> getProducts() override;
    void purchase(const std::string& productName) override;
    void restore() override;

    void setProducts(std::vector<plat::IapProduct> products);
    plat::IapListener* listener();
    int initCount();
    int refreshCount();
    int setListenerCount();
    std::vector<std::string> purchases();

private:
    std::mutex mutex_;
    plat::IapListener* listener_ = nullptr;
    std::vector<plat::IapProduct> products_;
    int inits_ = 0, refreshes_ = 0, listenerSets_ = 0;
    std::vector<std::string> purchases_;
};

class ScriptedFacebookPlugin : public plat::FacebookPlugin {
public:
    void init() override;
    void setListener(plat::FacebookListener* listener) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() override;

    void setLoggedIn(bool loggedIn);
    plat::FacebookListener* listener();
    int initCount();
    int loginCount();
    int logoutCount();

private:
    std::mutex mutex_;
    plat::FacebookListener* listener_ = nullptr;
    bool loggedIn_ = false;
    int inits_ = 0, logins_ = 0, logouts_ = 0;
};

// A services object whose authorisation and replies the test controls. Handlers are kept
// and run when the test calls the matching deliver function.
class ScriptedGamesServices : public plat::GamesServices {
public:
    explicit ScriptedGamesServices(plat::GamesAuthHandler onAuth);

    bool IsAuthorized() override;
    void SignOut() override;
    void StartAuthorizationUI() override;
    void FetchSelf(plat::GamesFetchSelfHandler handler) override;
    void ShowAllAchievementsUI(plat::GamesUiHandler handler) override;
    void ShowAllLeaderboardsUI(plat::GamesUiHandler handler) override;
    void ShowLeaderboardUI(const std::string& leaderboardId, plat::GamesUiHandler handler) override;
    void UnlockAchievement(const std::string& achievementId) override;
    void IncrementAchievement(const std::string& achievementId, uint32_t steps) override;
    void SubmitScore(const std::string& leaderboardId, uint64_t score) override;

    void setAuthorized(bool authorized);
    // Runs the auth handler as the SDK would (any thread).
    void deliverAuth(plat::GamesAuthOperation operation, plat::GamesAuthStatus status);
    // Runs (and forgets) the pending FetchSelf handlers.
    void deliverSelf(plat::GamesResponseStatus status, const plat::GamesPlayer& player);

    // Observation: "SignOut", "StartAuthorizationUI", "FetchSelf", "ShowAllAchievementsUI",
    // "ShowAllLeaderboardsUI", "ShowLeaderboardUI:<id>", "Unlock:<id>", "Increment:<id>:<n>",
    // "Submit:<id>:<score>", in call order.
    std::vector<std::string> calls();

private:
    std::mutex mutex_;
    plat::GamesAuthHandler onAuth_;
    bool authorized_ = false;
    std::vector<plat::GamesFetchSelfHandler> pendingSelf_;
    std::vector<std::string> calls_;
};

class ScriptedGamesPlugin : public plat::GamesPlugin {
public:
    plat::GamesPlatformConfiguration createPlatformConfiguration() override;
    std::unique_ptr<plat::GamesServices> createServices(
        const plat::GamesPlatformConfiguration& config, plat::GamesAuthHandler onAuth) override;

    // Authorisation of services objects made from now on.
    void setInitiallyAuthorized(bool authorized);
    int configurationCount();
    // The services objects made so far (owned by whoever asked for them; valid while alive).
    std::vector<ScriptedGamesServices*> services();

private:
    std::mutex mutex_;
    bool initiallyAuthorized_ = false;
    int configurations_ = 0;
    std::vector<ScriptedGamesServices*> services_;
};

class RecordingAnalyticsPlugin : public plat::AnalyticsPlugin {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> params;
    };
    void init() override;
    void logScreen(const std::string& screenName, const std::string& screenClass) override;
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params) override;

    int initCount();
    std::vector<std::pair<std::string, std::string>> screens();
    std::vector<Event> events();

private:
    std::mutex mutex_;
    int inits_ = 0;
    std::vector<std::pair<std::string, std::string>> screens_;
    std::vector<Event> events_;
};

class RecordingStoreReviewPlugin : public plat::StoreReviewPlugin {
public:
    void init() override;
    void show(bool force) override;
    int initCount();
    std::vector<bool> prompts(); // the force flag of each show

private:
    std::mutex mutex_;
    int inits_ = 0;
    std::vector<bool> prompts_;
};

class RecordingPushPlugin : public plat::PushPlugin {
public:
    void init() override;
    int initCount();

private:
    std::mutex mutex_;
    int inits_ = 0;
};

} // namespace testsupport
