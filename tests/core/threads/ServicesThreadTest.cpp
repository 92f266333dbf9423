// Service results that arrive on threads of their own, as on the device.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/AdsManager.h"
#include "core/IAPManager.h"
#include "platform/Scheduler.h"
#include "platform/plugins/DesktopServices.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServices.h"

namespace {

using testsupport::pumpUntil;

// Both vectors grow under one lock, so an entry in threads names the thread that reported the
// event at the same position.
struct RecordingAdsListener : plat::AdsListener {
    std::mutex m;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void note(const std::string& e) {
        std::lock_guard<std::mutex> l(m);
        events.push_back(e);
        threads.push_back(std::this_thread::get_id());
    }
    void adViewDidReceiveAd(const std::string& n) override { note("loaded:" + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override { note("failed:" + n); }
    void adViewWillPresentScreen(const std::string& n) override { note("present:" + n); }
    void adViewDidDismissScreen(const std::string& n) override { note("dismissed:" + n); }
    void reward(const std::string& n, const std::string& c, double a) override {
        note("reward:" + n + ":" + c + ":" + std::to_string(static_cast<int>(a)));
    }
    // Returns a copy made under the lock, so the caller can compare it while further events
    // arrive.
    std::vector<std::string> list() {
        std::lock_guard<std::mutex> l(m);
        return events;
    }
};

TEST(ServicesThreads, AdRewardFromAnotherThreadIsHandledOnTheEngineThread) {
    testsupport::ScopedPlugin<plat::AdsPlugin, testsupport::ScriptedAdsPlugin> ads(
        plat::installAdsPlugin, std::make_unique<testsupport::ScriptedAdsPlugin>());
    AdsManager manager;
    std::thread::id rewardThread;
    double amount = 0;
    // Plain variables are enough, because the callback is expected to run inside pumpUntil on this
    // very thread. A positive amount also serves as the sign of arrival.
    manager.rewardCallback = [&](const std::string&, double a) {
        rewardThread = std::this_thread::get_id();
        amount = a;
    };
    // init has to come before the thread starts, as the thread calls the listener the plugin
    // holds.
    manager.init();
    std::thread sdk([&] { ads->listener()->reward("coin_reward", "coin", 25.0); });
    // The reporting thread has ended before the pump begins, so the reward must have been queued
    // in a way that outlives it.
    sdk.join();
    ASSERT_TRUE(pumpUntil([&] { return amount > 0; }));
    EXPECT_EQ(rewardThread, std::this_thread::get_id());
    EXPECT_EQ(amount, 25.0);
}

TEST(ServicesThreads, DesktopAdsLoadShowAndReward) {
    plat::ServicesSettings settings = plat::ServicesSettings::defaults();
    // This unit is marked as not available, so its loads fail.
    settings.adUnits.push_back({"banner", false, "", 0});
    plat::DesktopAdsPlugin plugin(settings);
    RecordingAdsListener listener;
    plugin.setListener(&listener);
    plugin.init();
    plugin.cache("banner");
    // Waits for the plugin's queued work; the checks that follow depend on its results.
    plugin.drain();
    EXPECT_TRUE(plugin.isAvailable("coin_reward"));
    EXPECT_TRUE(plugin.isAvailable("token_reward"));
    EXPECT_FALSE(plugin.isAvailable("banner"));
    plugin.show("token_reward");
    plugin.drain();
    auto events = listener.list();
    // banner fails twice, once for init and once for the explicit cache call. Showing a unit uses
    // it up: after the dismissal token_reward is loaded again without being asked for.
    std::vector<std::string> expected{"loaded:coin_reward", "loaded:token_reward", "failed:banner", "failed:banner",
        "present:token_reward", "reward:token_reward:token:2", "dismissed:token_reward", "loaded:token_reward"};
    EXPECT_EQ(events, expected);
    for (auto id : listener.threads) { EXPECT_NE(id, std::this_thread::get_id()); }
    plugin.show("banner"); // not loaded: nothing
    plugin.drain();
    EXPECT_EQ(listener.list().size(), expected.size());
    // The listener is declared after the plugin and so destroyed first; the plugin must have let
    // go of it by then.
    plugin.setListener(nullptr);
}

TEST(ServicesThreads, DesktopStoreThroughThePurchaseManager) {
    plat::ServicesSettings settings = plat::ServicesSettings::defaults();
    plat::IapProduct p;
    p.name = "Coins pack";
    p.id = "coins1";
    p.priceValue = 1.99;
    p.type = 1;
    settings.products = {p};
    // Decides how the purchase of a known product ends; it has to be set before the plugin is
    // built from these settings.
    settings.purchaseResult = "cancel";
    auto owned = std::make_unique<plat::DesktopIapPlugin>(settings);
    // Keeps access to the plugin after its ownership moves into the scope object.
    plat::DesktopIapPlugin* plugin = owned.get();
    testsupport::ScopedPlugin<plat::IapPlugin, plat::DesktopIapPlugin> scope(plat::installIapPlugin, std::move(owned));

    IAPManager manager;
    int answer = -1;
    manager.init([&](bool ok) { answer = ok ? 1 : 0; });
    // Results take two steps: drain lets the plugin finish on its thread, then the pump runs what
    // the manager queued for this one. The loop repeats both until the answer and the products are
    // there.
    ASSERT_TRUE(pumpUntil([&] {
        plugin->drain();
        return answer != -1 && !manager.products.empty();
    }));
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(manager.initialized);
    EXPECT_EQ(plugin->getProducts().size(), 1u);

    std::vector<IapRequestResult> results;
    manager.purchaseCallback = [&](IapRequestResult r, const plat::IapProduct&, const std::string&) {
        results.push_back(r);
    };
    plugin->purchase("Coins pack");
    plugin->purchase("Unknown");
    ASSERT_TRUE(pumpUntil([&] {
        plugin->drain();
        return results.size() == 2;
    }));
    // Results come in the order of the calls. The known product ends as configured, while the
    // unknown name fails regardless of that setting.
    EXPECT_EQ(results[0], IapRequestResult::Canceled);
    EXPECT_EQ(results[1], IapRequestResult::Failure);
    // Order matters here: first no new results, then the plugin's work finishes, then the
    // functions already queued run while manager and results still exist.
    plugin->setListener(nullptr);
    plugin->drain();
    plat::Scheduler::getInstance().runQueuedFunctions();
}

// A store built from the answer to init (the splash initialises the store, then the home
// screen builds its tiles at once) sees the product list.
TEST(ServicesThreads, DesktopStoreHoldsItsProductsWhenItAnswersInit) {
    plat::ServicesSettings settings = plat::ServicesSettings::defaults();
    settings.products.resize(3);
    struct Listener : plat::IapListener {
        plat::DesktopIapPlugin* plugin = nullptr;
        // Atomic because the plugin's thread writes it and the test reads it. It stays -1 if the
        // callback never comes, which differs from an empty product list.
        std::atomic<int> productsAtInit{-1};
        // Asks for the products inside the callback itself, the earliest moment at which a screen
        // could need them.
        void onInitialized(bool) override { productsAtInit = static_cast<int>(plugin->getProducts().size()); }
    } listener;
    plat::DesktopIapPlugin plugin(settings);
    listener.plugin = &plugin;
    plugin.setListener(&listener);
    plugin.init();
    plugin.drain();
    EXPECT_EQ(listener.productsAtInit.load(), 3);
    plugin.setListener(nullptr);
}

// Both callbacks write to one list, so the order of login and user information can be checked.
struct RecordingFacebook : plat::FacebookListener {
    std::mutex m;
    std::vector<std::string> events;
    void onLogin(bool ok, const std::string&) override {
        std::lock_guard<std::mutex> l(m);
        events.push_back(ok ? "login" : "login-failed");
    }
    void onGetUserInfo(const plat::FacebookUser& u) override {
        std::lock_guard<std::mutex> l(m);
        events.push_back("user:" + u.id);
    }
};

TEST(ServicesThreads, DesktopFacebookSignsInOnlyAConfiguredIdentity) {
    plat::ServicesSettings settings = plat::ServicesSettings::defaults();
    {
        plat::DesktopFacebookPlugin fb(settings);
        RecordingFacebook l;
        fb.setListener(&l);
        fb.login();
        fb.drain();
        // Without a configured user there is a single failure and no user event.
        EXPECT_EQ(l.events, std::vector<std::string>{"login-failed"});
        EXPECT_FALSE(fb.isLoggedIn());
        fb.setListener(nullptr);
    }
    settings.facebookHasUser = true;
    settings.facebookUser.id = "fb-test";
    plat::DesktopFacebookPlugin fb(settings);
    RecordingFacebook l;
    fb.setListener(&l);
    fb.login();
    fb.drain();
    EXPECT_EQ(l.events, (std::vector<std::string>{"login", "user:fb-test"}));
    EXPECT_TRUE(fb.isLoggedIn());
    // No drain follows: logging out must take effect before the call returns.
    fb.logout();
    EXPECT_FALSE(fb.isLoggedIn());
    fb.setListener(nullptr);
}

TEST(ServicesThreads, DesktopGamesServicesSignInAndOut) {
    plat::ServicesSettings settings = plat::ServicesSettings::defaults();
    // Only the player is configured; the authorized flag keeps its default false, so the services
    // start signed out.
    settings.gamesHasPlayer = true;
    settings.gamesPlayer.id = "g-test";
    settings.gamesPlayer.name = "Tester";
    plat::DesktopGamesPlugin plugin(settings);

    // The mutex and the list are declared before the services, whose thread uses them through the
    // callback, and so outlive them.
    std::mutex m;
    std::vector<std::string> auth;
    auto services = plugin.createServices(
        plugin.createPlatformConfiguration(), [&](plat::GamesAuthOperation op, plat::GamesAuthStatus st) {
            std::lock_guard<std::mutex> l(m);
            auth.push_back(std::string(op == plat::GamesAuthOperation::SignIn ? "in:" : "out:")
                + (st == plat::GamesAuthStatus::Valid ? "valid" : "error"));
        });
    ASSERT_NE(services, nullptr);
    EXPECT_FALSE(services->IsAuthorized());
    services->StartAuthorizationUI();
    std::atomic<bool> fetched{false};
    std::string name;
    services->FetchSelf([&](plat::GamesResponseStatus st, plat::GamesPlayer p) {
        // The name is written before the atomic flag is set, so once the test sees the flag it can
        // read the plain string without a lock.
        if (st == plat::GamesResponseStatus::Valid) { name = p.name; }
        fetched = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return fetched.load(); }));
    EXPECT_EQ(name, "Tester");
    EXPECT_TRUE(services->IsAuthorized());
    services->SignOut();
    services.reset(); // joins its thread
    // The thread has been joined, so the list is complete, sign-out included, and can be read
    // without the mutex.
    EXPECT_EQ(auth, (std::vector<std::string>{"in:valid", "out:valid"}));
}

} // namespace
