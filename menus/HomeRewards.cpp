// The home screen's rewards: the rewarded-video buttons with their daily limit, what a reward
// and the video's closing do on screen (the wallet itself is credited by core/VideoRewards,
// whatever screen shows), and the daily coin reward.
#include <string>

#include "core/AdsManager.h"
#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "core/VideoRewards.h"
#include "menus/HomeScene.h"
#include "platform/Action.h"
#include "platform/Label.h"
#include "platform/Owned.h"
#include "platform/Scheduler.h"
#include "platform/widgets/Button.h"
#include "ui/Dialogs.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr int kPulseTag = 4104;
// Passed to showAd when the player accepts a video, and compared with the unit that comes back
// when it closes, so both places must use the same strings.
const char* const kCoinUnit = "coin_reward";
const char* const kTokenUnit = "token_reward";

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

bool isGuest() { return ApplicationContext::Provider == 1; }

// The search resumes behind the inserted text, so a replacement that itself contains `what` is not
// replaced again. `what` must not be empty, because an empty string is found at every position.
void replaceAll(std::string& s, const std::string& what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
        s.replace(at, what.size(), with);
    }
}

} // namespace

// ---------------------------------------------------------------- rewarded videos

ui::Button* HomeScene::createVideoButton(Label*& badge, bool tokens) {
    // The label goes back through `badge`, so the caller's member is set before refreshVideoButton
    // uses it. Its "5" is a placeholder, hidden until the first refresh writes the real count.
    // Coin and token buttons get the same position because one of them is shown at a time.
    auto* button = ui::Button::create(
        "icons/video-reward-coin1.png", "icons/video-reward-coin1.png", "icons/video-reward-coin-dis1.png");
    button->setPosition(96, 64);
    badge = UICommonUtil::createLabel("5", "currency", 24);
    badge->setPosition(22, button->getContentSize().height - 21);
    badge->setVisible(false);
    button->addChild(badge, 2);
    button->addClickEventListener([tokens](Ref*) {
        UICommonUtil::playClick();
        offerVideo(tokens);
    });
    return button;
}

// The 25 or 2 put in place of "xxx" is wording for the question; the amount shown later is the one
// onVideoRewarded receives. The unit is copied into the handler because the answer comes after
// this method has returned.
void HomeScene::offerVideo(bool tokens) {
    std::string message = text(tokens ? "dialog_token_video_message" : "dialog_coin_video_message");
    replaceAll(message, "xxx", tokens ? "2" : "25");
    const std::string unit = tokens ? kTokenUnit : kCoinUnit;
    ConfirmDialog::Show(message, text("dialog_coin_video_title"), [unit](ConfirmDialogResult result) {
        if (result == ConfirmDialogResult::Ok) { AdsManager::getInstance()->showAd(unit); }
    });
}

void HomeScene::installAdCallbacks() {
    AdsManager* ads = AdsManager::getInstance();
    // The wallet is credited whatever screen shows; this screen hears of it while it lives.
    videorewards::listen(*ads, plat::owned<const std::string&, int>(this, &HomeScene::onVideoRewarded));
    ads->dismissCallback = plat::owned<const std::string&>(this, &HomeScene::onVideoDismissed);
}

// Only notes the amount and posts the button refresh to the engine thread, where the widgets are
// changed. The counter's animation waits for onVideoDismissed. Other currencies are ignored.
void HomeScene::onVideoRewarded(const std::string& currency, int amount) {
    Scheduler& scheduler = Scheduler::getInstance();
    if (currency == "token") {
        lastTokenReward = amount;
        scheduler.runOnEngineThread(plat::owned<>(this, &HomeScene::refreshTokenVideosWatched));
    } else if (currency == "coin") {
        lastCoinReward = amount;
        scheduler.runOnEngineThread(plat::owned<>(this, &HomeScene::refreshVideosWatched));
    }
}

// Plays the gain once the video has closed. With 25 coins noted and "coin_reward" closing, the
// amount is copied, the field goes back to 0 and the coin counter is refreshed with 25. A video
// closed without a reward finds 0 and does nothing, as does a second closing.
void HomeScene::onVideoDismissed(const std::string& unit) {
    Scheduler& scheduler = Scheduler::getInstance();
    if (lastCoinReward > 0 && unit == kCoinUnit) {
        const int amount = lastCoinReward;
        lastCoinReward = 0;
        scheduler.runOnEngineThread(
            plat::owned<>(this, [amount](HomeScene& home) { home.coinsViewer->refreshTotalCoins(amount); }));
    } else if (lastTokenReward > 0 && unit == kTokenUnit) {
        const int amount = lastTokenReward;
        lastTokenReward = 0;
        scheduler.runOnEngineThread(
            plat::owned<>(this, [amount](HomeScene& home) { home.tokensViewer->refreshTotalCoins(amount); }));
    }
}

void HomeScene::refreshVideoButton(ui::Button* button, Label* badge, int watched) {
    // Without this, each refresh would add another endless pulse on top of the running one.
    button->stopAllActions();
    if (watched < kVideosPerDay) {
        badge->setString(std::to_string(kVideosPerDay - watched));
        badge->setVisible(true);
        button->setEnabled(true);
        // Two beats of 0.4 s and a 3 s rest, so the button pulses about every 3.8 s.
        auto* pulse = RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f),
            ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f), DelayTime::create(3)));
        pulse->setTag(kPulseTag);
        button->runAction(pulse);
    } else {
        badge->setVisible(false);
        button->setEnabled(false);
        // The pulse may have been stopped in mid-beat, which would leave the disabled button
        // slightly enlarged.
        button->setScale(1.0f);
    }
}

void HomeScene::refreshVideosWatched() {
    refreshVideoButton(coinVideoButton, coinVideoCount, ApplicationContext::CurrentUser->coinVideosToday);
}

void HomeScene::refreshTokenVideosWatched() {
    refreshVideoButton(tokenVideoButton, tokenVideoCount, ApplicationContext::CurrentUser->tokenVideosToday);
}

// ---------------------------------------------------------------- daily reward

void HomeScene::armDailyReward() {
    // Guests, and players with nothing left to claim today, get no popup.
    if (isGuest() || UserDataManager::getInstance()->getTodayCoinsToClaim() <= 0) { return; }
    scheduleOnce([this](float) { showDailyReward(); }, kDailyPopupDelay, "daily_coin_claim");
}

// The coins are claimed in the popup's callback, not when it opens. The claim comes before the
// total is read, so the counter shows the wallet as the claim leaves it.
void HomeScene::showDailyReward() {
    UICommonUtil::ShowRewardPopup(
        text("home_daily_reward"), "coin", kDailyCoins, plat::owned<>(this, [](HomeScene& home) {
            UserDataManager::getInstance()->claimDailyCoins();
            home.coinsViewer->setTotal(ApplicationContext::Wallet.getTotalCoins());
        }));
}
