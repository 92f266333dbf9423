/*
 * Stands in for the ads, purchase, Facebook, games, analytics, review and push plug-ins by turning
 * calls into counters, lists and flags. The program under test writes this state through the
 * overridden interface methods, and a test reads it back or presets answers through the extra
 * setters and getters. Each object guards its state with its own mutex, and the getters return
 * copies, so a list fetched earlier does not grow with later calls. Outcomes reach the program
 * either through the listener pointer a test fetches or, for games services, through the deliver
 * functions, which call handlers after unlocking.
 */
#include "tests/support/ScriptedServices.h"

namespace testsupport {

using Lock = std::lock_guard<std::mutex>;

// ---------------------------------------------------------------- ads

void ScriptedAdsPlugin::init() {
    Lock l(mutex_);
    ++inits_;
}
void ScriptedAdsPlugin::setListener(plat::AdsListener* listener) {
    Lock l(mutex_);
    listener_ = listener;
}
void ScriptedAdsPlugin::setAutoCacheDelay(int seconds) {
    Lock l(mutex_);
    delay_ = seconds;
}
void ScriptedAdsPlugin::setAutoCache(bool on) {
    Lock l(mutex_);
    autoCache_ = on;
}
void ScriptedAdsPlugin::cache(const std::string& name) {
    Lock l(mutex_);
    // Caching a name does not make it available; isAvailable() answers from the set that
    // setAvailable() edits. Repeated names are kept, so the list shows how often and in what order
    // caching was asked for.
    cached_.push_back(name);
}
bool ScriptedAdsPlugin::isAvailable(const std::string& name) {
    Lock l(mutex_);
    return available_.count(name) != 0;
}
void ScriptedAdsPlugin::show(const std::string& name) {
    Lock l(mutex_);
    // Recorded whether or not the name is available, so a test can also detect a show that should
    // not have happened.
    shown_.push_back(name);
}
void ScriptedAdsPlugin::hide(const std::string& name) {
    Lock l(mutex_);
    hidden_.push_back(name);
}

void ScriptedAdsPlugin::setAvailable(const std::string& name, bool available) {
    Lock l(mutex_);
    if (available) {
        // A set makes this idempotent: adding a name twice still takes one removal to clear it,
        // and removing an absent name does nothing.
        available_.insert(name);
    } else {
        available_.erase(name);
    }
}

// Hands out the registered pointer, null if none was set, without owning it. The lock is released
// on return, so a callback the test makes through it can call back into this plug-in without
// deadlock; the listener must still be alive at that point.
plat::AdsListener* ScriptedAdsPlugin::listener() {
    Lock l(mutex_);
    return listener_;
}
int ScriptedAdsPlugin::initCount() {
    Lock l(mutex_);
    return inits_;
}
int ScriptedAdsPlugin::autoCacheDelay() {
    Lock l(mutex_);
    return delay_;
}
bool ScriptedAdsPlugin::autoCache() {
    Lock l(mutex_);
    return autoCache_;
}
std::vector<std::string> ScriptedAdsPlugin::cached() {
    Lock l(mutex_);
    return cached_;
}
std::vector<std::string> ScriptedAdsPlugin::shown() {
    Lock l(mutex_);
    return shown_;
}
std::vector<std::string> ScriptedAdsPlugin::hidden() {
    Lock l(mutex_);
    return hidden_;
}

// ---------------------------------------------------------------- in-app purchases

void ScriptedIapPlugin::setListener(plat::IapListener* listener) {
    Lock l(mutex_);
    listener_ = listener;
    // Counts every call, including one that passes null or the same listener again, so registering
    // and then clearing gives 2.
    ++listenerSets_;
}
void ScriptedIapPlugin::init() {
    Lock l(mutex_);
    ++inits_;
}
void ScriptedIapPlugin::refresh() {
    Lock l(mutex_);
    // Only counts: the product list stays as setProducts() left it and no listener is told. A test
    // that wants a refresh to have a result changes the products and calls the listener itself.
    ++refreshes_;
}
std::vector<plat::IapProduct> ScriptedIapPlugin::getProducts() {
    Lock l(mutex_);
    return products_;
}
void ScriptedIapPlugin::purchase(const std::string& productName) {
    Lock l(mutex_);
    // Notes the request alone; success or failure has to come from the test through listener().
    purchases_.push_back(productName);
}
void ScriptedIapPlugin::restore() {}
void ScriptedIapPlugin::setProducts(std::vector<plat::IapProduct> products) {
    Lock l(mutex_);
    products_ = std::move(products);
}
plat::IapListener* ScriptedIapPlugin::listener() {
    Lock l(mutex_);
    return listener_;
}
int ScriptedIapPlugin::initCount() {
    Lock l(mutex_);
    return inits_;
}
int ScriptedIapPlugin::refreshCount() {
    Lock l(mutex_);
    return refreshes_;
}
int ScriptedIapPlugin::setListenerCount() {
    Lock l(mutex_);
    return listenerSets_;
}
std::vector<std::string> ScriptedIapPlugin::purchases() {
    Lock l(mutex_);
    return purchases_;
}

// ---------------------------------------------------------------- Facebook

void ScriptedFacebookPlugin::init() {
    Lock l(mutex_);
    ++inits_;
}
void ScriptedFacebookPlugin::setListener(plat::FacebookListener* listener) {
    Lock l(mutex_);
    listener_ = listener;
}
void ScriptedFacebookPlugin::login() {
    Lock l(mutex_);
    // Leaves loggedIn_ untouched, so isLoggedIn() stays false after a login request until the test
    // calls setLoggedIn(true).
    ++logins_;
}
void ScriptedFacebookPlugin::logout() {
    Lock l(mutex_);
    ++logouts_;
    // Unlike login, logout takes effect at once, without waiting for the test; the listener is not
    // called.
    loggedIn_ = false;
}
bool ScriptedFacebookPlugin::isLoggedIn() {
    Lock l(mutex_);
    return loggedIn_;
}
void ScriptedFacebookPlugin::setLoggedIn(bool loggedIn) {
    Lock l(mutex_);
    loggedIn_ = loggedIn;
}
plat::FacebookListener* ScriptedFacebookPlugin::listener() {
    Lock l(mutex_);
    return listener_;
}
int ScriptedFacebookPlugin::initCount() {
    Lock l(mutex_);
    return inits_;
}
int ScriptedFacebookPlugin::loginCount() {
    Lock l(mutex_);
    return logins_;
}
int ScriptedFacebookPlugin::logoutCount() {
    Lock l(mutex_);
    return logouts_;
}

// ---------------------------------------------------------------- games services

ScriptedGamesServices::ScriptedGamesServices(plat::GamesAuthHandler onAuth) : onAuth_(std::move(onAuth)) {}

bool ScriptedGamesServices::IsAuthorized() {
    Lock l(mutex_);
    return authorized_;
}
void ScriptedGamesServices::SignOut() {
    Lock l(mutex_);
    // authorized_ is not changed here. IsAuthorized() keeps its answer until the test calls
    // setAuthorized() or deliverAuth().
    calls_.push_back("SignOut");
}
void ScriptedGamesServices::StartAuthorizationUI() {
    Lock l(mutex_);
    calls_.push_back("StartAuthorizationUI");
}

void ScriptedGamesServices::FetchSelf(plat::GamesFetchSelfHandler handler) {
    Lock l(mutex_);
    calls_.push_back("FetchSelf");
    // Queued rather than answered, so several fetches can be outstanding together until
    // deliverSelf() takes them all.
    pendingSelf_.push_back(std::move(handler));
}

// The handler is not stored, so it never runs; the log entry is the whole effect. The same holds
// for the two leaderboard screens below.
void ScriptedGamesServices::ShowAllAchievementsUI(plat::GamesUiHandler) {
    Lock l(mutex_);
    calls_.push_back("ShowAllAchievementsUI");
}

void ScriptedGamesServices::ShowAllLeaderboardsUI(plat::GamesUiHandler) {
    Lock l(mutex_);
    calls_.push_back("ShowAllLeaderboardsUI");
}

void ScriptedGamesServices::ShowLeaderboardUI(const std::string& id, plat::GamesUiHandler) {
    Lock l(mutex_);
    calls_.push_back("ShowLeaderboardUI:" + id);
}

void ScriptedGamesServices::UnlockAchievement(const std::string& id) {
    Lock l(mutex_);
    calls_.push_back("Unlock:" + id);
}

void ScriptedGamesServices::IncrementAchievement(const std::string& id, uint32_t steps) {
    Lock l(mutex_);
    // Steps are logged per call and not summed: id "a" with 3 steps, sent twice, gives two entries
    // "Increment:a:3".
    calls_.push_back("Increment:" + id + ":" + std::to_string(steps));
}

void ScriptedGamesServices::SubmitScore(const std::string& id, uint64_t score) {
    Lock l(mutex_);
    calls_.push_back("Submit:" + id + ":" + std::to_string(score));
}

void ScriptedGamesServices::setAuthorized(bool authorized) {
    Lock l(mutex_);
    authorized_ = authorized;
}

void ScriptedGamesServices::deliverAuth(plat::GamesAuthOperation operation, plat::GamesAuthStatus status) {
    plat::GamesAuthHandler handler;
    {
        Lock l(mutex_);
        // Only a SignIn with status Valid authorises. A SignIn with another status, or a different
        // operation with any status, ends up unauthorised.
        if (operation == plat::GamesAuthOperation::SignIn) {
            authorized_ = status == plat::GamesAuthStatus::Valid;
        } else {
            authorized_ = false;
        }
        // The state is updated and the handler copied under the lock, but the call waits until the
        // lock is gone. A handler that asks IsAuthorized() would otherwise lock the same
        // non-recursive mutex twice; this way it also sees the new state.
        handler = onAuth_;
    }
    if (handler) { handler(operation, status); }
}

void ScriptedGamesServices::deliverSelf(plat::GamesResponseStatus status, const plat::GamesPlayer& player) {
    std::vector<plat::GamesFetchSelfHandler> handlers;
    {
        Lock l(mutex_);
        // Swapping empties the queue in one step. With two fetches pending, both handlers get this
        // status and player, and a second deliverSelf() runs none. A handler that calls
        // FetchSelf() again lands in the fresh queue and waits for the next delivery.
        handlers.swap(pendingSelf_);
    }
    for (auto& h : handlers) {
        if (h) { h(status, player); }
    }
}

std::vector<std::string> ScriptedGamesServices::calls() {
    Lock l(mutex_);
    return calls_;
}

plat::GamesPlatformConfiguration ScriptedGamesPlugin::createPlatformConfiguration() {
    Lock l(mutex_);
    ++configurations_;
    return plat::GamesPlatformConfiguration{};
}

std::unique_ptr<plat::GamesServices> ScriptedGamesPlugin::createServices(
    const plat::GamesPlatformConfiguration&, plat::GamesAuthHandler onAuth) {
    auto services = std::make_unique<ScriptedGamesServices>(std::move(onAuth));
    Lock l(mutex_);
    // Set before the caller receives the object, so its first IsAuthorized() already gives the
    // preset answer; onAuth is not run. This takes the services object's mutex while the plug-in's
    // is held, so code holding the former must not call into the plug-in.
    services->setAuthorized(initiallyAuthorized_);
    // Keeps a plain pointer while ownership goes to the caller. Entries are not removed when an
    // object dies, so positions follow creation order, and a test must know an object is alive
    // before using its pointer.
    services_.push_back(services.get());
    return services;
}

void ScriptedGamesPlugin::setInitiallyAuthorized(bool authorized) {
    Lock l(mutex_);
    initiallyAuthorized_ = authorized;
}
int ScriptedGamesPlugin::configurationCount() {
    Lock l(mutex_);
    return configurations_;
}
std::vector<ScriptedGamesServices*> ScriptedGamesPlugin::services() {
    Lock l(mutex_);
    return services_;
}

// ---------------------------------------------------------------- analytics, review, push

void RecordingAnalyticsPlugin::init() {
    Lock l(mutex_);
    ++inits_;
}

void RecordingAnalyticsPlugin::logScreen(const std::string& screenName, const std::string& screenClass) {
    Lock l(mutex_);
    screens_.emplace_back(screenName, screenClass);
}

void RecordingAnalyticsPlugin::logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    Lock l(mutex_);
    // Stores its own copy of the parameters, so the caller may reuse or change its map afterwards.
    events_.push_back(Event{name, params});
}

int RecordingAnalyticsPlugin::initCount() {
    Lock l(mutex_);
    return inits_;
}
std::vector<std::pair<std::string, std::string>> RecordingAnalyticsPlugin::screens() {
    Lock l(mutex_);
    return screens_;
}
std::vector<RecordingAnalyticsPlugin::Event> RecordingAnalyticsPlugin::events() {
    Lock l(mutex_);
    return events_;
}

void RecordingStoreReviewPlugin::init() {
    Lock l(mutex_);
    ++inits_;
}
void RecordingStoreReviewPlugin::show(bool force) {
    Lock l(mutex_);
    // One entry per call, so the list's size is the number of prompts: show(false) then show(true)
    // gives {false, true}.
    prompts_.push_back(force);
}
int RecordingStoreReviewPlugin::initCount() {
    Lock l(mutex_);
    return inits_;
}
std::vector<bool> RecordingStoreReviewPlugin::prompts() {
    Lock l(mutex_);
    return prompts_;
}

void RecordingPushPlugin::init() {
    Lock l(mutex_);
    ++inits_;
}
int RecordingPushPlugin::initCount() {
    Lock l(mutex_);
    return inits_;
}

} // namespace testsupport
