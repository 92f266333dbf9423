// The home screen: layout, view switching, the daily reward, rewarded videos and the entries.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "core/AdsManager.h"
#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "core/UserDataManager.h"
#include "core/VideoRewards.h"
#include "menus/HiLoScene.h"
#include "menus/HomeScene.h"
#include "menus/MainSettingsLayer.h"
#include "menus/ProfileViewLayer.h"
#include "menus/RSPScene.h"
#include "menus/StoreLayer.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ScrollView.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameState.h"
#include "table/ZeltoGameScene.h"
#include "table/ZeltoSettingsLayer.h"
#include "tests/menus/MenusFixture.h"
#include "tests/support/FramePacer.h"
#include "ui/Dialogs.h"
#include "ui/SmallWidgets.h"

using namespace plat;

namespace {

// Plays a person at the home screen: a test signs a player in, builds the screen with runHome,
// taps nodes and advances frames, then compares positions, labels and totals. The player, the
// wallet and the ad callbacks live in process-wide objects, so startProcess is called wherever a
// test needs a second, fresh start. What is kept in storage, such as the day's video count,
// survives that call. The player is set up before runHome, because the screen takes its tiles and
// counts from that state as it is built. Rewards come in through the ads listener in two steps,
// the credit and then the dismissal, and the tests look at the state between them.
constexpr int64_t kDay = 1798243200; // 2026-12-26 00:00:00 UTC
constexpr int64_t kMicros = 1000000;

} // namespace

// Adds to the menus fixture the ways to sign a player in, to fix the time, to find tiles and to
// speak for the ad plug-in.
class Home : public MenusTest {
protected:
    // A Facebook player who (unless said) claimed today's coins already, so that the daily
    // popup stays away.
    void signIn(bool online, const std::string& name = "Amal", bool claimedToday = true) {
        ApplicationContext::Provider = 3;
        User& user = *ApplicationContext::CurrentUser;
        user.loggedIn = true;
        user.Username = "fb-1";
        user.DisplayName = name;
        if (claimedToday) {
            // The claim pays into the wallet, so the wallet is emptied after it and totals in the
            // tests start at 0. The claim counts for the current UTC day, so a test with its own
            // clock has to set it first.
            UserDataManager::getInstance()->claimDailyCoins();
            ApplicationContext::Wallet.amounts.clear();
        }
        ApplicationContext::OnlineState.online = online;
    }
    void signInAsGuest() {
        ApplicationContext::Provider = 1;
        ApplicationContext::CurrentUser->loggedIn = true;
        ApplicationContext::CurrentUser->Username = "0123456789abcdef0123456789abcdef";
    }
    void useClock(int64_t seconds) {
        clock = seconds * kMicros;
        // The lambda reads the member at each call, so a later useClock moves the time. In between
        // this clock stands still, however many frames are run.
        Device::setClock([this] { return clock; });
    }
    // The main strip's tiles, left to right.
    std::vector<ItemBox*> tiles(HomeScene* h) {
        std::vector<ItemBox*> out;
        for (Node* n : h->entriesView->getInnerContainer()->getChildren()) {
            // The container may hold other nodes; the cast keeps only the tiles, in child order.
            if (auto* box = dynamic_cast<ItemBox*>(n)) { out.push_back(box); }
        }
        return out;
    }
    // Searches depth first, starting with the root itself, and returns the first tile with exactly
    // this title, or null. Callers assert on the result or pass a title known to be there.
    ItemBox* tileTitled(Node* root, const std::string& title) {
        if (auto* box = dynamic_cast<ItemBox*>(root); box != nullptr && box->titleLabel->getString() == title) {
            return box;
        }
        for (Node* c : root->getChildren()) {
            if (ItemBox* b = tileTitled(c, title)) { return b; }
        }
        return nullptr;
    }
    // Speaks to the listener as the ad plug-in does when a reward is earned, then runs one step.
    // Tests that read the label with the videos left run a further step first.
    void rewardVideo(const std::string& unit, const std::string& currency, double amount) {
        (*ads)->listener()->reward(unit, currency, amount);
        app().step();
    }
    // The closing of the video, which comes after the reward. It is this call that brings the coin
    // counter on the screen up to date.
    void dismissVideo(const std::string& unit) {
        (*ads)->listener()->adViewDidDismissScreen(unit);
        app().frames(3);
    }
    // Looks for any ModalDialog, so the answer means the daily popup only in a test that opens no
    // other.
    bool dailyPopupShown() { return find<ModalDialog>() != nullptr; }

    // In microseconds; useClock takes seconds and converts.
    int64_t clock = 0;
};

TEST_F(Home, GuestAndSignedInLayouts) {
    struct Case {
        bool online;
        size_t tiles;
        float gap;
    };
    // The free width is shared evenly between and around the tiles: (1600 - 2 * 320) / 3 = 320 for
    // the guest and (1600 - 3 * 320) / 4 = 160 for the signed-in player.
    for (const Case& c : {Case{false, 2, 320}, Case{true, 3, 160}}) {
        SCOPED_TRACE(c.online);
        // A fresh process for each case, so that nothing of the guest is left when the online
        // player signs in.
        startProcess("en");
        if (c.online) {
            signIn(true);
        } else {
            signInAsGuest();
        }
        HomeScene* h = runHome();
        ASSERT_NE(h, nullptr);
        auto strip = tiles(h);
        ASSERT_EQ(strip.size(), c.tiles);
        const float w = strip[0]->getContentSize().width;
        EXPECT_FLOAT_EQ(w, 320);
        for (size_t i = 0; i < strip.size(); ++i) {
            // With three tiles the positions are 160, 640 and 1120. The last one ends at 1440,
            // which leaves the same 160 at the right edge.
            EXPECT_FLOAT_EQ(strip[i]->getPositionX(), c.gap + static_cast<float>(i) * (w + c.gap));
        }
        EXPECT_EQ(h->rateUsButton->isVisible(), c.online);
        EXPECT_EQ(h->notificationsButton->isVisible(), c.online);
        // The bell is disabled in both layouts, even where it is visible.
        EXPECT_FALSE(h->notificationsButton->isEnabled());
        EXPECT_TRUE(h->settingsButton->isVisible());
        EXPECT_FALSE(h->homeButton->isVisible());
        // At rest: the strip centred, the bands in view, the coin pair shown.
        EXPECT_EQ(h->entriesView->getPosition(), Vec2(800, 450));
        EXPECT_EQ(h->header->getPosition(), Vec2(0, 900 - 192));
        EXPECT_EQ(h->footer->getPosition(), Vec2(0, 0));
        EXPECT_TRUE(h->coinVideoButton->isVisible());
        EXPECT_FALSE(h->tokenVideoButton->isVisible());
    }
    EXPECT_EQ((*analytics)->screens().back(), (std::pair<std::string, std::string>("HomeScene", "zelto")));
}

TEST_F(Home, StripGapAndExperienceBar) {
    struct Gap {
        float screen;
        int tiles;
        float width;
        float gap;
    };
    // The gap is (screen - tiles * width) / (tiles + 1) without its fraction, and 50 at the least.
    // 1600 with two tiles of 400 gives 800 / 3 = 266; 1300 with three would give 25 and 1000 a
    // negative gap, so both become 50.
    for (const Gap& g : {Gap{1600, 2, 400, 266}, Gap{1600, 3, 400, 100}, Gap{1000, 3, 400, 50}, Gap{1300, 3, 400, 50},
             Gap{1600, 2, 320, 320}}) {
        EXPECT_FLOAT_EQ(HomeScene::entriesGap(g.screen, g.tiles, g.width), g.gap) << g.screen << " " << g.tiles;
    }
    signInAsGuest();
    HomeScene* h = runHome();
    auto hasText = [&](const std::string& t) {
        // A std::function and not a plain lambda, because the walk has to call itself by name.
        std::function<bool(Node*)> walk = [&](Node* n) {
            if (auto* l = dynamic_cast<Label*>(n); l != nullptr && l->getString() == t) { return true; }
            for (Node* c : n->getChildren()) {
                if (walk(c)) { return true; }
            }
            return false;
        };
        return walk(h->header);
    };
    EXPECT_TRUE(hasText("1")); // level 1
    EXPECT_TRUE(hasText("0/300")); // no experience yet
}

TEST_F(Home, EveryViewComesToItsRestAndBack) {
    signIn(true);
    HomeScene* h = runHome();
    for (HomeView view :
        {HomeView::OfflineSetup, HomeView::MiniGames, HomeView::Settings, HomeView::Profile, HomeView::Store}) {
        SCOPED_TRACE(static_cast<int>(view));
        h->changeHomeView(view);
        // The flag is set and both corner buttons are hidden within the call itself, before a
        // single frame has run.
        EXPECT_TRUE(h->switching);
        EXPECT_FALSE(h->homeButton->isVisible());
        EXPECT_FALSE(h->settingsButton->isVisible());
        // Longer than the 1.1 s a switch may need to settle, so the positions read next are final.
        app().advance(1.25);
        EXPECT_EQ(h->currentView, view);
        EXPECT_EQ(h->viewNode(view)->getPosition(), h->restPosition(view));
        // The strip of tiles is the node of the main view, so it waits at that view's parked
        // position while another view is open.
        EXPECT_EQ(h->entriesView->getPosition(), h->parkedPosition(HomeView::Main));
        EXPECT_TRUE(h->homeButton->isVisible());
        EXPECT_FALSE(h->settingsButton->isVisible());
        EXPECT_EQ(h->tokensViewer->isVisible(), view == HomeView::MiniGames);
        tapNode(h->homeButton);
        EXPECT_TRUE(h->switching);
        app().advance(1.25);
        EXPECT_EQ(h->currentView, HomeView::Main);
        EXPECT_EQ(h->viewNode(view)->getPosition(), h->parkedPosition(view));
        EXPECT_EQ(h->entriesView->getPosition(), h->restPosition(HomeView::Main));
        EXPECT_FALSE(h->homeButton->isVisible());
        EXPECT_TRUE(h->settingsButton->isVisible());
    }
    EXPECT_EQ(h->restPosition(HomeView::Settings), Vec2(0, -30));
    // Parked means one full screen away from rest: 900 down from -30 for the settings, 1600 to the
    // left for the store and 1600 to the right for the mini games.
    EXPECT_EQ(h->parkedPosition(HomeView::Settings), Vec2(0, -930));
    EXPECT_EQ(h->parkedPosition(HomeView::Store), Vec2(-1600, 0));
    EXPECT_EQ(h->parkedPosition(HomeView::MiniGames), Vec2(1600, 0));
}

TEST_F(Home, AQuickSecondTapOnTheStoreIsIgnoredUntilTheSwitchSettles) {
    signInAsGuest();
    HomeScene* h = runHome();
    tapNode(h->storeButton);
    app().advance(0.2);
    // This tap must neither start the switch again nor turn it round, so the times below still
    // count from the first tap.
    tapNode(h->storeButton);
    tapNode(h->settingsButton); // hidden while switching
    // 0.2 + 0.85 = 1.05 s, just short of the 1.1 s, and the next 0.1 s goes past it.
    app().advance(0.85);
    EXPECT_TRUE(h->switching); // 1.1 s to settle
    app().advance(0.1);
    EXPECT_FALSE(h->switching);
    EXPECT_EQ(h->currentView, HomeView::Store);
    EXPECT_EQ(h->storeLayer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(h->settingsLayer->getPosition(), h->parkedPosition(HomeView::Settings));
}

TEST_F(Home, LeavingTheMiniGamesAsSoonAsTheySettleRestoresEveryPosition) {
    signIn(true);
    HomeScene* h = runHome();
    ItemBox* mini = tileTitled(h, text("home_mini_games"));
    ASSERT_NE(mini, nullptr);
    tapNode(mini->button);
    // The view settles at 0.6 s while its slide and the band swap still run.
    app().advance(0.62);
    // The current view changes when the switch settles, not when the last movement ends, so the
    // way home is open while nodes are still moving.
    ASSERT_EQ(h->currentView, HomeView::MiniGames);
    EXPECT_FALSE(h->settingsButton->isVisible());
    EXPECT_TRUE(h->homeButton->isVisible());
    EXPECT_TRUE(h->storeButton->isVisible());
    tapNode(h->homeButton);
    // Long enough for the movements of both switches to run out. A leftover of the first one would
    // leave some node off its place in the checks below.
    app().advance(2);
    EXPECT_EQ(h->currentView, HomeView::Main);
    EXPECT_EQ(h->miniGamesLayer->getPosition(), Vec2(1600, 0));
    EXPECT_EQ(h->entriesView->getPosition(), Vec2(800, 450));
    EXPECT_EQ(h->header->getPosition(), Vec2(0, 708));
    EXPECT_EQ(h->footer->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(h->coinsViewer->isVisible());
    EXPECT_FALSE(h->tokensViewer->isVisible());
    EXPECT_TRUE(h->coinVideoButton->isVisible());
    EXPECT_FALSE(h->tokenVideoButton->isVisible());
}

TEST_F(Home, TheDailyPopupComesFourSecondsInOncePerUtcDay) {
    useClock(kDay + 10 * 3600);
    // Neither online nor claimed: the popup needs a signed-in player but no connection.
    signIn(false, "Amal", false);
    runHome();
    // runHome has already used 1.3 s of the four.
    app().advance(2.5); // 3.8 s since the screen was built
    EXPECT_FALSE(dailyPopupShown());
    app().advance(0.4);
    ASSERT_TRUE(dailyPopupShown());
    ui::Button* claim = buttonTitled(find<ModalDialog>(), text("btn_claim_label") + " (200)");
    ASSERT_NE(claim, nullptr);
    tapNode(claim);
    EXPECT_EQ(ApplicationContext::Wallet.getTotalCoins(), 200);
    EXPECT_EQ(home()->coinsViewer->total, 200);
    // The claim is booked at once, which is what keeps the popup away for the rest of the day.
    EXPECT_EQ(UserDataManager::getInstance()->getTodayCoinsToClaim(), 0);

    // Later the same day: no popup.
    useClock(kDay + 23 * 3600 + 59 * 60);
    app().show(HomeScene::createScene());
    app().advance(5);
    EXPECT_FALSE(dailyPopupShown());

    // Past midnight UTC: offered again.
    useClock(kDay + 86400 + 1);
    app().show(HomeScene::createScene());
    // The scene is shown directly here, without the time runHome takes, so the full four seconds
    // have to pass.
    app().advance(4.1);
    EXPECT_TRUE(dailyPopupShown());

    // A guest never sees it.
    startProcess("en");
    useClock(kDay + 3 * 86400);
    signInAsGuest();
    runHome();
    app().advance(5);
    EXPECT_FALSE(dailyPopupShown());
}

TEST_F(Home, ARewardedVideoCreditsAtRewardAndShowsAtDismissal) {
    signInAsGuest();
    HomeScene* h = runHome();
    EXPECT_EQ(h->coinVideoCount->getString(), "20");
    EXPECT_TRUE(h->coinVideoCount->isVisible());
    // The running action is the pulse that draws the eye to the button while videos are left.
    EXPECT_GT(h->coinVideoButton->getNumberOfRunningActions(), 0u);

    // The prompt names 25 coins; OK shows the video.
    (*ads)->setAvailable("coin_reward", true);
    tapNode(h->coinVideoButton);
    ConfirmDialog* prompt = find<ConfirmDialog>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_NE(prompt->messageLabel->getString().find("25"), std::string::npos);
    // The text comes with a placeholder for the amount; finding none proves that it was filled in.
    EXPECT_EQ(prompt->messageLabel->getString().find("xxx"), std::string::npos);
    answerConfirm(true);
    EXPECT_EQ((*ads)->shown(), std::vector<std::string>{"coin_reward"});

    // The fraction is dropped: 25.9 credits 25 coins.
    rewardVideo("coin_reward", "coin", 25.9);
    EXPECT_EQ(ApplicationContext::Wallet.getTotalCoins(), 25);
    EXPECT_EQ(ApplicationContext::CurrentUser->coinVideosToday, 1);
    EXPECT_EQ(h->coinsViewer->total, 0); // the counter waits for the video to close
    app().step();
    EXPECT_EQ(h->coinVideoCount->getString(), "19");
    dismissVideo("coin_reward");
    EXPECT_EQ(h->coinsViewer->total, 25);
    // The amount waiting to be shown is cleared, so that a later dismissal without a reward cannot
    // add it again.
    EXPECT_EQ(h->lastCoinReward, 0);

    // A second reward restarts the pulse; it does not run twice.
    rewardVideo("coin_reward", "coin", 25);
    app().step();
    // Two actions here would mean that the new pulse was started on top of the old one.
    EXPECT_EQ(h->coinVideoButton->getNumberOfRunningActions(), 1u);
    dismissVideo("coin_reward");
    EXPECT_EQ(h->coinsViewer->total, 50);

    // A video closed without a reward, a token dismissal and another currency change nothing.
    dismissVideo("coin_reward");
    // An unknown currency leaves nothing to show, so the dismissal after it changes no total.
    rewardVideo("token_reward", "gem", 5);
    dismissVideo("token_reward");
    EXPECT_EQ(h->coinsViewer->total, 50);
    EXPECT_EQ(ApplicationContext::Wallet.getTotalTokens(), 0);

    // Cancelling the prompt shows nothing.
    tapNode(h->coinVideoButton);
    answerConfirm(false);
    EXPECT_EQ((*ads)->shown().size(), 1u);
}

TEST_F(Home, TheTwentiethVideoOfTheDayUsesTheButtonUpAndTheLimitSurvivesARestart) {
    signInAsGuest();
    // Stored before the screen is built, since that is when the label takes its number: 20 - 19 =
    // 1 left.
    UserDataManager::getInstance()->updateTodayVideosWatched("coin", 19);
    HomeScene* h = runHome();
    EXPECT_EQ(h->coinVideoCount->getString(), "1");
    rewardVideo("coin_reward", "coin", 25);
    app().step();
    // The count reaches 20, so nothing is left: the button is disabled, its number is hidden and
    // the pulse stops.
    EXPECT_FALSE(h->coinVideoButton->isEnabled());
    EXPECT_FALSE(h->coinVideoCount->isVisible());
    EXPECT_EQ(h->coinVideoButton->getNumberOfRunningActions(), 0u);

    // A new process (the counts in memory start at 0): the stored count holds.
    startProcess("en");
    signInAsGuest();
    // Makes sure that the 20 read below can only come from storage.
    ASSERT_EQ(ApplicationContext::CurrentUser->coinVideosToday, 0);
    h = runHome();
    EXPECT_EQ(ApplicationContext::CurrentUser->coinVideosToday, 20);
    EXPECT_FALSE(h->coinVideoButton->isEnabled());
    // Coins and tokens each have a limit of their own.
    EXPECT_TRUE(h->tokenVideoButton->isEnabled());
    EXPECT_EQ(h->tokenVideoCount->getString(), "20");
}

TEST_F(Home, ARewardAfterTheHomeLeftIsStillCredited) {
    signInAsGuest();
    HomeScene* h = runHome();
    AdsManager* manager = AdsManager::getInstance();
    ASSERT_TRUE(manager->dismissCallback);
    // The next home installs its handlers before this one exits: they stay.
    app().show(HomeScene::createScene());
    HomeScene* second = home();
    ASSERT_NE(second, h);
    // Tells whose callback is installed. The first home exits after the second has set its
    // handlers, so on exit a home may clear only a callback that belongs to it.
    EXPECT_TRUE(plat::holdsOwned(manager->dismissCallback, second));

    // The table (any other scene) replaces the home: a reward arriving then is credited.
    app().show(Scene::create());
    // Cleared on exit, so a dismissal that comes later does not call into a screen that is gone.
    // The credit does not pass through the screen and still works.
    EXPECT_FALSE(manager->dismissCallback);
    rewardVideo("token_reward", "token", 2);
    dismissVideo("token_reward");
    EXPECT_EQ(ApplicationContext::Wallet.getTotalTokens(), 2);
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 1);

    // A huge amount is clamped before it becomes a number of coins.
    EXPECT_EQ(videorewards::credit("coin", 1e300), INT_MAX);
    EXPECT_EQ(ApplicationContext::Wallet.getTotalCoins(), INT_MAX);
}

// A video watched counts against the day's limit whatever it pays; below 1 it credits nothing.
TEST_F(Home, AVideoRewardBelowOneCreditsNothingButCountsTheVideo) {
    signInAsGuest();
    HomeScene* h = runHome();
    int videos = 0;
    // Infinity credits nothing, while a huge finite amount is clamped instead. NaN compares false
    // with every number, so a bare test for "below 1" would let it through.
    for (double amount : {0.5, 0.0, -3.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(amount);
        rewardVideo("coin_reward", "coin", amount);
        app().step();
        ++videos;
        EXPECT_EQ(ApplicationContext::Wallet.getTotalCoins(), 0);
        EXPECT_EQ(ApplicationContext::CurrentUser->coinVideosToday, videos);
        // Runs from 19 down to 15, although no coin is ever paid.
        EXPECT_EQ(h->coinVideoCount->getString(), std::to_string(20 - videos));
        dismissVideo("coin_reward");
        EXPECT_EQ(h->coinsViewer->total, 0);
    }
    // The stored count and the one in memory have to agree, or the limit would change after a
    // restart.
    EXPECT_EQ(UserDataManager::getInstance()->getTodayVideosWatched("coin"), videos);
    EXPECT_EQ(videorewards::credit("token", 0.5), 0);
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 1);
    // Another currency is no video reward: nothing counted.
    EXPECT_EQ(videorewards::credit("stars", 10), -1);
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 1);
}

TEST_F(Home, TheOnlineTileDependsOnWhoIsPlaying) {
    // A guest is asked to switch; OK opens the profile view, Cancel stays.
    signInAsGuest();
    HomeScene* h = runHome();
    tapNode(h->onlineEntry->button);
    answerConfirm(false);
    // Time enough for a whole switch, so finding the main view afterwards shows that none was
    // started.
    app().advance(1.3);
    EXPECT_EQ(h->currentView, HomeView::Main);
    tapNode(h->onlineEntry->button);
    answerConfirm(true);
    app().advance(1.3);
    EXPECT_EQ(h->currentView, HomeView::Profile);
    EXPECT_EQ(lobbyRequests, 0);

    // Signed in without a connection: nothing.
    startProcess("en");
    signIn(false);
    h = runHome();
    tapNode(h->onlineEntry->button);
    app().step();
    EXPECT_EQ(find<ConfirmDialog>(), nullptr);
    EXPECT_EQ(lobbyRequests, 0);
    // Without a connection the avatar does not lead to the profile either.
    tapNode(h->avatarButton);
    app().advance(1.5);
    EXPECT_EQ(h->currentView, HomeView::Main);

    // Signed in and online: the lobby through the scene factories.
    startProcess("en");
    signIn(true);
    h = runHome();
    tapNode(h->onlineEntry->button);
    app().step();
    EXPECT_EQ(lobbyRequests, 1);
    // The lobby has replaced the home screen, so no home is found any more.
    EXPECT_EQ(home(), nullptr);
}

TEST_F(Home, TheMiniGameTilesOpenTheGames) {
    struct Case {
        const char* title;
        bool rsp;
    };
    for (const Case& c : {Case{"Rck-Sci-Ppr", true}, Case{"HI-LO", false}}) {
        SCOPED_TRACE(c.title);
        // Opening a game replaces the home screen, so each title starts from a new process.
        startProcess("en");
        signIn(true);
        HomeScene* h = runHome();
        h->changeHomeView(HomeView::MiniGames);
        app().advance(1.1);
        ItemBox* tile = tileTitled(h->miniGamesLayer, c.title);
        ASSERT_NE(tile, nullptr);
        tapNode(tile->button);
        app().step();
        EXPECT_EQ(home(), nullptr);
        Scene* running = Director::getInstance().getRunningScene();
        // Both casts are checked in each round, so the right game must be running and the other
        // one must not.
        EXPECT_EQ(dynamic_cast<RSPScene*>(running) != nullptr, c.rsp);
        EXPECT_EQ(dynamic_cast<HiLoScene*>(running) != nullptr, !c.rsp);
    }
}

TEST_F(Home, TheAvatarOpensTheProfileAfterAReload) {
    signIn(true);
    rest.on("GET", "userprofile", testsupport::ScriptedRestServer::Reply::with(200, R"({"Wallet":{"coin":40}})"));
    HomeScene* h = runHome();
    tapNode(h->avatarButton);
    // The switch waits for the answer of the server, which does not arrive on a fixed frame, so
    // the test steps until it is seen.
    ASSERT_TRUE(stepUntil([&] { return h->switching; }));
    EXPECT_EQ(rest.requestsTo("userprofile").size(), 1u);
    app().advance(1.2);
    EXPECT_EQ(h->currentView, HomeView::Profile);

    // The answer comes after the player left: it reaches nothing.
    rest.on("GET", "userprofile", [](const testsupport::ScriptedRestServer::Request&) {
        auto reply = testsupport::ScriptedRestServer::Reply::with(200, "{}");
        // Holds the answer back until the home screen has been replaced.
        reply.delaySeconds = 0.2;
        return reply;
    });
    h = runHome();
    tapNode(h->avatarButton);
    app().show(Scene::create());
    // The count includes the request from the first half of the test. Waiting for it makes sure
    // that the request was sent before the answer is awaited.
    ASSERT_TRUE(rest.waitForRequests(2));
    // The condition is never true, so this runs the full 0.5 s, well past the 0.2 s delay of the
    // answer.
    stepUntil([] { return false; }, 0.5); // the late answer arrives meanwhile
    EXPECT_EQ(home(), nullptr);
}

TEST_F(Home, TheHeaderNamesThePlayerInTheirScriptAndTheRateButtonAsksForAReview) {
    startProcess("ar");
    const std::string name = "أمل";
    signIn(true, name);
    HomeScene* h = runHome();
    // The name is no language text: shaped once here. Language texts come shaped already.
    EXPECT_EQ(h->nameLabel->getString(), ArabicSupport::getInstance()->normalizeText(name));
    // Without this difference the check above would also pass for a name that was never shaped.
    EXPECT_NE(h->nameLabel->getString(), name);
    EXPECT_EQ(h->onlineEntry->titleLabel->getString(), text("home_online_game"));
    tapNode(h->rateUsButton);
    EXPECT_EQ((*review)->prompts(), std::vector<bool>{true});
}

TEST_F(Home, TheOfflineGameStartsWithTheDefaultState) {
    signInAsGuest();
    HomeScene* h = runHome();
    // A reference to the screen's own state, not a copy, so these are the values the form starts
    // from.
    const ZeltoGameState& state = *h->gameState;
    EXPECT_EQ(state.seed, 0u);
    EXPECT_EQ(state.level, 2);
    EXPECT_EQ(state.minDrop, 61);
    EXPECT_EQ(state.score, 301);
    EXPECT_FALSE(state.safeTurn || state.tafdhil || state.extra2Jokers || state.started || state.redeal);
    EXPECT_TRUE(state.offline);
    EXPECT_EQ(state.roundWinScore, 0);
    EXPECT_EQ(state.tableTurns, -1);
    EXPECT_EQ(state.round, -1);
    EXPECT_EQ(state.nbPlayers, 4);
    EXPECT_EQ(state.cost, 0);

    tapNode(tileTitled(h, text("home_offline_game"))->button);
    app().advance(1.2);
    ASSERT_EQ(h->currentView, HomeView::OfflineSetup);
    // The form edits this very state and starts with it.
    ZeltoSettingsLayer* form = h->offlineSettingsLayer;
    ASSERT_NE(form, nullptr);
    // The same address, so an edit in the form is an edit of the state the table will get.
    EXPECT_EQ(form->gameState, h->gameState.get());
    EXPECT_EQ(form->getPosition(), Vec2(0, -30));
    tapNode(buttonTitled(form, text("btn_cancel_label")));
    app().advance(1.3);
    EXPECT_EQ(h->currentView, HomeView::Main);
    h->changeHomeView(HomeView::OfflineSetup);
    app().advance(1.2);
    // Start opens the offline table on the very state the form edited; the home screen goes.
    const std::shared_ptr<ZeltoGameState> shared = h->gameState;
    FramePacer pacer(app());
    // Worked out before the taps, because the first one may already take the form away.
    const Vec2 start = worldCentre(form->startButton);
    app().tap(start);
    app().tap(start); // a second Start within the same frame opens nothing more
    app().step();
    EXPECT_EQ(shared->cost, ZeltoSettingsLayer::kStartCost);
    EXPECT_EQ(log().count("offline game with 4 players at level 2"), 1u);
    Scene* running = Director::getInstance().getRunningScene();
    ASSERT_NE(running, nullptr);
    // The table is the only child of the running scene, not the scene itself, so the cast has to
    // be made on that child.
    ASSERT_EQ(running->getChildrenCount(), 1u);
    auto* table = dynamic_cast<ZeltoGameScene*>(running->getChildren().front());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->gameState, shared);
    EXPECT_EQ(table->gameState->nbPlayers, 4);
    Director::getInstance().end();
    // The dispatcher is one instance for the process, so the game it runs is stopped here and not
    // carried into the next test.
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
}

TEST_F(Home, TheOfflineStateGoesWithAHomeScreenLeftWithoutAGame) {
    signInAsGuest();
    HomeScene* h = runHome();
    // The state has one owner: it goes with the screen when nothing else holds it.
    std::weak_ptr<ZeltoGameState> held = h->gameState;
    app().show(Scene::create());
    app().step();
    EXPECT_TRUE(held.expired());
}

TEST_F(Home, AnAvatarThatCannotBeReadShowsTheDefaultOne) {
    signIn(false);
    // No file is created at this path, so loading it has to fail.
    ApplicationContext::CurrentUser->avatarFile = tempDir() + "avatars/gone.png";
    HomeScene* h = runHome();
    EXPECT_FALSE(h->avatarSprite->isPlaceholder());
    // Not being a placeholder is not enough: the path shows that the default picture took its
    // place.
    EXPECT_NE(h->avatarSprite->getTexture()->getPath().find("av-default-96.png"), std::string::npos);
    EXPECT_EQ(h->avatarSprite->getContentSize(), Size(100, 100));
}

TEST_F(Home, TheBetaCounterCountsTheFirstHomeOfEachProcessUpToThree) {
    for (int process = 1; process <= 5; ++process) {
        startProcess("en");
        runHome();
        app().show(HomeScene::createScene());
        // Each process shows two homes but adds one at most, so the five rounds give 1, 2, 3, 3
        // and 3. The number is stored and therefore survives startProcess.
        EXPECT_EQ(KeyValueStore::getInstance().getInt("beta_disclaimer", 0), process < 3 ? process : 3);
    }
}
