// Rewarded videos: every reward is credited, whichever screen listens or none; the screen that
// listens hears of it only while it lives, and leaving stops only its own listening.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/AdsManager.h"
#include "core/VideoRewards.h"
#include "platform/Owned.h"
#include "tests/core/CoreTestEnv.h"

class VideoRewardsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ApplicationContext::Provider = 1; // a guest: the wallet stays on the device
        ApplicationContext::CurrentUser = std::make_unique<User>();
        ApplicationContext::CurrentUser->Username = "guest";
    }
    static int coins() { return ApplicationContext::Wallet.getTotalCoins(); }
    static int tokens() { return ApplicationContext::Wallet.getTotalTokens(); }

    AdsManager ads;
};

TEST_F(VideoRewardsTest, ARewardIsCreditedWholeWhoeverListens) {
    struct Case {
        const char* currency;
        double amount;
        int credited;
    };
    for (const Case& c : {Case{"coin", 25.9, 25}, Case{"token", 2, 2}, Case{"coin", 0.5, 0},
             Case{"token", std::nan(""), 0}, Case{"stars", 10, -1}}) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.amount));
        EXPECT_EQ(videorewards::credit(c.currency, c.amount), c.credited);
    }
    EXPECT_EQ(coins(), 25);
    EXPECT_EQ(tokens(), 2);
    // Every video of a reward currency counts, whatever it paid; another currency counts none.
    EXPECT_EQ(ApplicationContext::CurrentUser->coinVideosToday, 2);
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 2);
    EXPECT_EQ(videorewards::credit("coin", 1e300), INT_MAX); // clamped before it is a number of coins
}

TEST_F(VideoRewardsTest, OnlyTheListeningScreenStopsItsListeningAndCreditsGoOn) {
    std::vector<std::string> heard;
    auto leaving = std::make_unique<plat::Lifetime>();
    plat::Lifetime coming;
    videorewards::listen(ads, videorewards::Listener(leaving.get(), [&](const std::string& currency, int n) {
        heard.push_back("leaving " + currency + " " + std::to_string(n));
    }));
    ads.rewardCallback("coin", 25);
    // The next screen listens before the first one stops: it keeps listening.
    videorewards::listen(ads, videorewards::Listener(&coming, [&](const std::string& currency, int n) {
        heard.push_back("coming " + currency + " " + std::to_string(n));
    }));
    videorewards::stopListening(ads, leaving.get());
    ads.rewardCallback("token", 2);
    leaving.reset();
    videorewards::stopListening(ads, &coming);
    ads.rewardCallback("coin", 25);
    EXPECT_EQ(heard, (std::vector<std::string>{"leaving coin 25", "coming token 2"}));
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(tokens(), 2);
}
