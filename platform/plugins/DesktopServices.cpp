/*
 * Answers ad, purchase, sign-in and games requests from fixed settings. A request that reports
 * back posts a task to its service's own thread; the task updates the shared state where there is
 * any to change, then calls the listener or handler, so results arrive in request order and after
 * the state they describe. Mutexes guard the state that callers also read directly, and they are
 * released before a listener runs, so a listener can call back into its plug-in. Analytics, store
 * review and push do no more than write to the log.
 */
#include "platform/plugins/DesktopServices.h"

#include <atomic>

#include "platform/Log.h"

namespace plat {

// ---------------------------------------------------------------- ads

DesktopAdsPlugin::DesktopAdsPlugin(ServicesSettings settings) : settings_(std::move(settings)) {}

// With the listener cleared first, tasks still queued find null and report nothing. drain() then
// waits for a task that had already fetched the pointer, so the plug-in makes no listener call
// once this returns.
DesktopAdsPlugin::~DesktopAdsPlugin() {
    setListener(nullptr);
    thread_.drain();
}

// Returns the first unit with this name, or null. The pointer refers into settings_, so it is
// valid only as long as the plug-in.
const AdUnitSettings* DesktopAdsPlugin::unit(const std::string& name) const {
    for (const auto& u : settings_.adUnits) {
        if (u.name == name) { return &u; }
    }
    return nullptr;
}

void DesktopAdsPlugin::setListener(AdsListener* listener) { listener_.set(listener); }

// The delay is ignored: automatic caching queues the next load at once.
void DesktopAdsPlugin::setAutoCacheDelay(int) {}

// Loads nothing by itself; the flag is read by the next init() or show().
void DesktopAdsPlugin::setAutoCache(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    autoCache_ = on;
}

void DesktopAdsPlugin::init() {
    logInfo("ads: simulated rewarded videos (desktop)");
    bool autoCache;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        autoCache = autoCache_;
    }
    if (autoCache) {
        for (const auto& u : settings_.adUnits) { cache(u.name); }
    }
}

// An unknown name is handled like a configured but unavailable unit: both report a failed load.
// Caching a loaded unit again reports another success, but the set still holds one load.
void DesktopAdsPlugin::cache(const std::string& name) {
    const AdUnitSettings* u = unit(name);
    const bool available = u != nullptr && u->available;
    thread_.post([this, name, available]() {
        if (available) {
            {
                // The load is recorded before the listener hears of it, so isAvailable() called
                // from adViewDidReceiveAd already returns true.
                std::lock_guard<std::mutex> lock(mutex_);
                loaded_.insert(name);
            }
            if (AdsListener* l = listener_.get()) { l->adViewDidReceiveAd(name); }
        } else if (AdsListener* l = listener_.get()) {
            l->adViewDidFailToReceiveAdWithError(name, "no ad to show");
        }
    });
}

bool DesktopAdsPlugin::isAvailable(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_.count(name) != 0;
}

// A load is good for one show. After one cache() and two quick show() calls without automatic
// caching, the first erases the name and the second finds nothing to erase and returns without any
// report.
void DesktopAdsPlugin::show(const std::string& name) {
    const AdUnitSettings* u = unit(name);
    bool autoCache;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (u == nullptr || loaded_.erase(name) == 0) { return; }
        autoCache = autoCache_;
    }
    const std::string currency = u->currency;
    const double amount = u->amount;
    // The listener is fetched once, so the whole sequence goes to the same one. The reward comes
    // while the ad is still presented, before the dismiss calls.
    thread_.post([this, name, currency, amount]() {
        if (AdsListener* l = listener_.get()) {
            l->adViewWillPresentScreen(name);
            l->reward(name, currency, amount);
            l->adViewWillDismissScreen(name);
            l->adViewDidDismissScreen(name);
        }
    });
    // Queued behind the presentation task, so the report of the new load follows
    // adViewDidDismissScreen.
    if (autoCache) { cache(name); }
}

// Nothing to hide: the task posted by show() goes through to the dismissal by itself.
void DesktopAdsPlugin::hide(const std::string&) {}

// ---------------------------------------------------------------- in-app purchases

DesktopIapPlugin::DesktopIapPlugin(ServicesSettings settings) : settings_(std::move(settings)) {}

DesktopIapPlugin::~DesktopIapPlugin() {
    setListener(nullptr);
    thread_.drain();
}

void DesktopIapPlugin::setListener(IapListener* listener) { listener_.set(listener); }

// The outcome is settled by storeAvailable. When it is false, the plug-in stays uninitialised and
// later refreshes and purchases report failure.
void DesktopIapPlugin::init() {
    logInfo("store: simulated purchases (desktop)");
    const bool ok = settings_.storeAvailable;
    thread_.post([this, ok]() {
        {
            // The product list is there before init is answered: a store built on that answer
            // is never empty.
            std::lock_guard<std::mutex> lock(mutex_);
            initialized_ = ok;
            if (ok) { products_ = settings_.products; }
        }
        if (IapListener* l = listener_.get()) { l->onInitialized(ok); }
    });
}

void DesktopIapPlugin::refresh() {
    thread_.post([this]() {
        bool ok;
        std::vector<IapProduct> list;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ok = initialized_;
            if (ok) {
                products_ = settings_.products;
                // A copy is taken under the lock, so the listener can be given the list after the
                // lock is released.
                list = products_;
            }
        }
        if (IapListener* l = listener_.get()) {
            if (ok) {
                l->onProductRequestSuccess(list);
            } else {
                l->onProductRequestFailure("store not initialised");
            }
        }
    });
}

std::vector<IapProduct> DesktopIapPlugin::getProducts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return products_;
}

// The checks run inside the task, so a purchase requested right after init() sees that init's
// result.
void DesktopIapPlugin::purchase(const std::string& productName) {
    thread_.post([this, productName]() {
        IapProduct product;
        bool found = false;
        bool ready;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready = initialized_;
            // The search does not stop at a match: with duplicate names the last product wins.
            for (const auto& p : products_) {
                if (p.name == productName) {
                    product = p;
                    found = true;
                }
            }
        }
        // Gives the listener at least the requested name, as there is no product to report.
        if (!found) { product.name = productName; }
        IapListener* l = listener_.get();
        if (l == nullptr) { return; }
        // Tested before the unknown-product case, because the list is empty until the first
        // successful init and each name would otherwise be reported as unknown.
        if (!ready) {
            l->onFailure(product, "store not initialised");
        } else if (!found) {
            l->onFailure(product, "unknown product");
        } else if (settings_.purchaseResult == "cancel") {
            l->onCanceled(product);
        } else if (settings_.purchaseResult == "failure") {
            l->onFailure(product, "purchase declined");
        } else {
            // Any setting other than "cancel" or "failure" ends in success.
            l->onSuccess(product);
        }
    });
}

// Reports completion without a preceding onRestored, whether or not the store is initialised.
void DesktopIapPlugin::restore() {
    thread_.post([this]() {
        if (IapListener* l = listener_.get()) { l->onRestoreComplete(true, std::string()); }
    });
}

// ---------------------------------------------------------------- Facebook

DesktopFacebookPlugin::DesktopFacebookPlugin(ServicesSettings settings)
    : settings_(std::move(settings)), loggedIn_(settings_.facebookLoggedIn && settings_.facebookHasUser) {}

// login() calls the same fetched listener twice, so clearing the slot alone does not end its
// reports; drain() waits for both calls.
DesktopFacebookPlugin::~DesktopFacebookPlugin() {
    setListener(nullptr);
    thread_.drain();
}

void DesktopFacebookPlugin::init() { logInfo("facebook: simulated sign-in (desktop)"); }

void DesktopFacebookPlugin::setListener(FacebookListener* listener) { listener_.set(listener); }

void DesktopFacebookPlugin::login() {
    thread_.post([this]() {
        const bool ok = settings_.facebookHasUser;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set before onLogin, so isLoggedIn() agrees with the result inside the callback. A
            // failed login also clears an earlier sign-in.
            loggedIn_ = ok;
        }
        FacebookListener* l = listener_.get();
        if (l == nullptr) { return; }
        if (!ok) {
            l->onLogin(false, "no test identity configured");
            return;
        }
        l->onLogin(true, std::string());
        l->onGetUserInfo(settings_.facebookUser);
    });
}

// Takes effect on the calling thread before it returns, and no listener call follows.
void DesktopFacebookPlugin::logout() {
    std::lock_guard<std::mutex> lock(mutex_);
    loggedIn_ = false;
}

bool DesktopFacebookPlugin::isLoggedIn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loggedIn_;
}

// ---------------------------------------------------------------- games services

namespace {

// Keeps its own copies of the player and handler, so it does not depend on the plug-in that
// created it. authorized_ is atomic because callers read it while tasks change it.
class DesktopGamesServices : public GamesServices {
public:
    // Starting signed in takes both settings: gamesAuthorized without a player gives false. The
    // initial state is not reported to onAuth.
    DesktopGamesServices(const ServicesSettings& settings, GamesAuthHandler onAuth)
        : hasPlayer_(settings.gamesHasPlayer), player_(settings.gamesPlayer), onAuth_(std::move(onAuth)),
          authorized_(settings.gamesAuthorized && settings.gamesHasPlayer) {}
    // Queued tasks still call their handlers here, so whatever those handlers use must outlive
    // this object.
    ~DesktopGamesServices() override { thread_.drain(); }

    bool IsAuthorized() override { return authorized_.load(); }

    // Reports Valid even when nobody was signed in.
    void SignOut() override {
        thread_.post([this]() {
            authorized_ = false;
            if (onAuth_) { onAuth_(GamesAuthOperation::SignOut, GamesAuthStatus::Valid); }
        });
    }

    void StartAuthorizationUI() override {
        thread_.post([this]() {
            // Without a configured player, sign-in ends as if the user had cancelled it.
            authorized_ = hasPlayer_;
            if (onAuth_) {
                onAuth_(
                    GamesAuthOperation::SignIn, hasPlayer_ ? GamesAuthStatus::Valid : GamesAuthStatus::ErrorCanceled);
            }
        });
    }

    void FetchSelf(GamesFetchSelfHandler handler) override {
        thread_.post([this, handler]() {
            if (!handler) { return; }
            // Read when the task runs, so a fetch requested right after StartAuthorizationUI()
            // sees the outcome of that sign-in.
            if (authorized_) {
                handler(GamesResponseStatus::Valid, player_);
            } else {
                handler(GamesResponseStatus::ErrorNotAuthorized, GamesPlayer{});
            }
        });
    }

    void ShowAllAchievementsUI(GamesUiHandler handler) override { showScreen("achievements", std::move(handler)); }
    void ShowAllLeaderboardsUI(GamesUiHandler handler) override { showScreen("leaderboards", std::move(handler)); }
    void ShowLeaderboardUI(const std::string&, GamesUiHandler handler) override {
        showScreen("leaderboard", std::move(handler));
    }
    void UnlockAchievement(const std::string&) override {}
    void IncrementAchievement(const std::string&, uint32_t) override {}
    void SubmitScore(const std::string&, uint64_t) override {}

private:
    // The text is used only for the log line, before the task is posted. The handler gets the
    // authorization state at the time the task runs.
    void showScreen(const char* what, GamesUiHandler handler) {
        logInfo("games services: the %s screen is simulated on the desktop", what);
        thread_.post([this, handler]() {
            if (handler) { handler(authorized_ ? GamesUiStatus::Valid : GamesUiStatus::ErrorNotAuthorized); }
        });
    }

    const bool hasPlayer_;
    const GamesPlayer player_;
    const GamesAuthHandler onAuth_;
    std::atomic<bool> authorized_;
    // Declared last, so it is destroyed first and its thread is joined while the members its tasks
    // use still exist.
    PluginThread thread_;
};

} // namespace

DesktopGamesPlugin::DesktopGamesPlugin(ServicesSettings settings) : settings_(std::move(settings)) {}

GamesPlatformConfiguration DesktopGamesPlugin::createPlatformConfiguration() { return GamesPlatformConfiguration{}; }

// Returns null for an invalid configuration, so callers must check the result before using it.
std::unique_ptr<GamesServices> DesktopGamesPlugin::createServices(
    const GamesPlatformConfiguration& config, GamesAuthHandler onAuth) {
    if (!config.valid) {
        logError("games services: invalid platform configuration");
        return nullptr;
    }
    return std::make_unique<DesktopGamesServices>(settings_, std::move(onAuth));
}

// ---------------------------------------------------------------- analytics, review, push

void DesktopAnalyticsPlugin::init() { logInfo("analytics: events are written to the log (desktop)"); }

void DesktopAnalyticsPlugin::logScreen(const std::string& screenName, const std::string& screenClass) {
    logInfo("analytics screen %s (%s)", screenName.c_str(), screenClass.c_str());
}

// Logs only the number of parameters, not their names or values.
void DesktopAnalyticsPlugin::logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    logInfo("analytics event %s (%d parameters)", name.c_str(), static_cast<int>(params.size()));
}

void DesktopStoreReviewPlugin::init() {}

void DesktopStoreReviewPlugin::show(bool force) {
    logInfo("store review: rating prompt requested%s (simulated)", force ? " (forced)" : "");
}

void DesktopPushPlugin::init() { logInfo("push notifications: not available on the desktop"); }

} // namespace plat
