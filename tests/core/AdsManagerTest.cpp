/*
 * Checks the ads manager against a scripted plugin that records calls and lets a test raise ad
 * events by hand. Events enter through the plugin's listener, wait in the scheduler's queue until
 * `pump` runs them, and come out in the `rewards` and `dismissed` lists filled by the manager's
 * callbacks. Timed work moves only when `advance` is called, so retries are tested without real
 * waiting.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/AdsManager.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "tests/support/ScriptedServices.h"

namespace {

using testsupport::ScopedPlugin;
using testsupport::ScriptedAdsPlugin;

// The scripted plugin is installed before the manager is created and initialised. `ads` is
// declared before `manager`, so it is also destroyed after it.
class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest() : ads(plat::installAdsPlugin, std::make_unique<ScriptedAdsPlugin>()) {
        manager = std::make_unique<AdsManager>();
        manager->rewardCallback = [this](const std::string& currency, double amount) {
            rewards.emplace_back(currency, amount);
        };
        manager->dismissCallback = [this](const std::string& unit) { dismissed.push_back(unit); };
        manager->init();
    }
    ~AdsManagerTest() override {
        // Runs what is still queued while the manager exists; the scheduler is shared, so
        // leftovers could otherwise run in a later test.
        pump();
        manager.reset();
    }
    static void pump() { plat::Scheduler::getInstance().runQueuedFunctions(); }
    static void advance(float seconds) { plat::Scheduler::getInstance().update(seconds); }
    plat::AdsListener* listener() { return ads->listener(); }

    ScopedPlugin<plat::AdsPlugin, ScriptedAdsPlugin> ads;
    std::unique_ptr<AdsManager> manager;
    std::vector<std::pair<std::string, double>> rewards;
    std::vector<std::string> dismissed;
};

TEST_F(AdsManagerTest, InitSetsUpThePluginOnce) {
    EXPECT_EQ(ads->initCount(), 1);
    EXPECT_EQ(ads->autoCacheDelay(), 60);
    EXPECT_TRUE(ads->autoCache());
    ASSERT_NE(listener(), nullptr);
    // The plugin must hold the very listener the manager owns, not merely some listener.
    EXPECT_EQ(listener(), manager->listener.get());
    EXPECT_TRUE(ads->cached().empty()) << "no unit is cached by the application at start-up";
    // A second `init` must leave the plugin's count at 1.
    manager->init();
    EXPECT_EQ(ads->initCount(), 1);
}

TEST_F(AdsManagerTest, ShowOnlyAvailableUnitsHideAlways) {
    plat::LogCapture logs;
    manager->showAd("coin_reward");
    EXPECT_TRUE(ads->shown().empty());
    EXPECT_TRUE(logs.contains("ADMOB ad coin_reward not available"));

    ads->setAvailable("coin_reward", true);
    manager->showAd("coin_reward");
    EXPECT_EQ(ads->shown(), std::vector<std::string>{"coin_reward"});

    // This unit was never made available, which shows that hiding does not depend on availability.
    manager->hideAd("token_reward");
    EXPECT_EQ(ads->hidden(), std::vector<std::string>{"token_reward"});
}

TEST_F(AdsManagerTest, EventsAreHandledOnTheEngineThreadOnly) {
    listener()->reward("coin_reward", "coin", 50.0);
    listener()->adViewDidDismissScreen("coin_reward");
    // Both lists stay empty until the queue is run, although the listener calls have already
    // returned.
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(dismissed.empty());
    pump();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], std::make_pair(std::string("coin"), 50.0));
    EXPECT_EQ(dismissed, std::vector<std::string>{"coin_reward"});
}

TEST_F(AdsManagerTest, OnlyDidDismissRunsTheDismissCallback) {
    // Four neighbouring events of the same unit, none of which may count as a dismissal or a
    // reward.
    listener()->adViewWillDismissScreen("coin_reward");
    listener()->adViewWillPresentScreen("coin_reward");
    listener()->adViewWillLeaveApplication("coin_reward");
    listener()->adViewDidReceiveAd("coin_reward");
    pump();
    EXPECT_TRUE(dismissed.empty());
    EXPECT_TRUE(rewards.empty());
}

// A video watched to its end is reported whatever it pays (the home screen counts it and
// credits only an amount of 1 or more); one without a positive amount is logged.
TEST_F(AdsManagerTest, EveryRewardReachesTheCallbackWhateverItsAmount) {
    plat::LogCapture logs;
    listener()->reward("coin_reward", "coin", 0.0);
    listener()->reward("coin_reward", "coin", -25.0);
    listener()->reward("coin_reward", "coin", std::nan(""));
    pump();
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[1], std::make_pair(std::string("coin"), -25.0));
    // NaN is not equal even to itself, so it needs `isnan` instead of a comparison of pairs.
    EXPECT_TRUE(std::isnan(rewards[2].second));
    // Zero, -25 and NaN are each logged once, and still each reaches the callback.
    EXPECT_EQ(logs.count("reward of coin with no positive amount"), 3u);
    // Emptied so that the last check sees only the reward sent without a callback.
    rewards.clear();
    manager->rewardCallback = nullptr;
    listener()->reward("coin_reward", "coin", 25.0); // no callback: ignored
    pump();
    EXPECT_TRUE(rewards.empty());
}

// On the test's clock the first unit fails at 0 s and the second at 3 s, so their retries fall due
// at 5 s and 8 s. At 4.9 s nothing is cached, at 5.1 s the first unit is, at 8.1 s both are, and
// at 18.1 s there is still one entry for each.
TEST_F(AdsManagerTest, FailedLoadIsCachedAgainFiveSecondsLaterPerUnit) {
    plat::LogCapture logs;
    listener()->adViewDidFailToReceiveAdWithError("token_reward", "no fill");
    EXPECT_TRUE(logs.contains("ADMOB dViewDidFailToReceiveAdWithError: token_reward no fill"));
    // Lets the queued part of the failure handling run before time moves on.
    pump();
    advance(3.0f);
    listener()->adViewDidFailToReceiveAdWithError("coin_reward", "no fill");
    pump();
    advance(1.9f);
    EXPECT_TRUE(ads->cached().empty());
    advance(0.2f); // 5.1 s after the first failure
    EXPECT_EQ(ads->cached(), std::vector<std::string>{"token_reward"});
    advance(3.0f); // the second unit's own retry was not cancelled by the first
    EXPECT_EQ(ads->cached(), (std::vector<std::string>{"token_reward", "coin_reward"}));
    advance(10.0f); // once per failure
    EXPECT_EQ(ads->cached().size(), 2u);
}

TEST_F(AdsManagerTest, CacheAdsAsksForEachUnit) {
    manager->cacheAds({"coin_reward", "token_reward"});
    // The units are requested in the order of the list.
    EXPECT_EQ(ads->cached(), (std::vector<std::string>{"coin_reward", "token_reward"}));
}

} // namespace
