/*
 * Builds the profile panel on a fully transparent layer, or only the login overlay when the
 * current provider is Guest. The overlay is created first in both cases, because the guest path
 * and the switch-account button both need it. For a signed-in player, init then makes the panel,
 * and initAuthentication fills it and calls refresh to load the card. The overlay reports back
 * through onLoginFinished, which goes home directly or loads the player's data first. Provider,
 * user, statistics and wallet are read from ApplicationContext when needed, so a change shows on
 * the card only after another refresh.
 */
#include "menus/ProfileViewLayer.h"

#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "core/GPGSHelper.h"
#include "core/LanguageManager.h"
#include "menus/AfterLogin.h"
#include "menus/LoginLayer.h"
#include "menus/MenuPanel.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/UICommonUtil.h"
#include "ui/UserDetailsLayer.h"

using namespace plat;

namespace {

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

// The two buttons stay inside the frame and clear of the achievements and leaderboards.
constexpr float kButtonScale = 0.9f;
// Measured from the left edge for the close button and from the right edge for the switch-account
// button, which keeps the two symmetrical: on a panel 750 wide they sit at x = 118 and x = 632.
constexpr float kButtonInset = 118;
constexpr float kButtonY = 45;

// Asked at the moment of a click, not when the buttons are built, so the answer follows the
// provider of that moment.
bool isGooglePlay() { return ApplicationContext::Provider == static_cast<int>(AuthenticationProvider::GooglePlay); }

} // namespace

// Works on a copy, so the caller's user keeps its unshaped name.
User ProfileViewLayer::shownUser(const User& user) {
    User shown = user;
    shown.DisplayName = ArabicSupport::getInstance()->normalizeText(user.DisplayName);
    return shown;
}

bool ProfileViewLayer::init() {
    const Color4B clear(0, 0, 0, 0);
    if (!LayerGradient::initWithColor(clear, clear, Vec2(0, -1))) { return false; }
    const int provider = ApplicationContext::Provider;
    // initLoginLayer returns nothing; a null loginLayer is its only sign of failure.
    initLoginLayer();
    if (loginLayer == nullptr) { return false; }
    // A guest's view ends here: panel and detailsCard stay null, and refresh then does nothing.
    if (provider == static_cast<int>(AuthenticationProvider::Guest)) {
        loginLayer->initButtons();
        loginLayer->setVisible(true);
        return true;
    }

    panel = centredPicturePanel("backgrounds/modal-750-dark.png");
    const Size ps = panel->getContentSize();
    addChild(panel);

    auto* title = UICommonUtil::createLabel(text("profile_view_title"), "title", UICommonUtil::fontSize("title", 3));
    title->setTextColor(Color4B(0, 141, 190, 255));
    // Half the label's width plus 20 keeps the left edge of a centred label 20 from the panel's
    // edge whatever the language: a title 200 wide is placed at x = 120 and starts at 20.
    title->setPosition(title->getContentSize().width * 0.5f + 20, ps.height - 30);
    panel->addChild(title, 1);

    auto* close =
        ui::Button::create("controls/btn-red.png", "controls/btn-red-selected.png", "controls/btn-blue-disabled.png");
    close->setPosition(kButtonInset, kButtonY);
    close->setScale(kButtonScale);
    close->setTitleText(text("btn_close_label"));
    close->setTitleFontName(ApplicationContext::getFont("main").font_name);
    close->setTitleFontSize(UICommonUtil::fontSize("main", 5));
    // closeCallback is looked up at the click, so it may be set after init; while it is empty the
    // button only clicks.
    close->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        if (closeCallback) { closeCallback(); }
    });
    panel->addChild(close, 1);

    initAuthentication();
    return true;
}

void ProfileViewLayer::onExit() {
    Scheduler::getInstance().withdraw(this);
    LayerGradient::onExit();
}

void ProfileViewLayer::initLoginLayer() {
    // Until init has succeeded the overlay belongs to this method and must be deleted by hand.
    // After autorelease, addChild is what keeps it alive.
    loginLayer = new LoginLayer();
    if (!loginLayer->init()) {
        delete loginLayer;
        loginLayer = nullptr;
        return;
    }
    loginLayer->autorelease();
    loginLayer->setVisible(false);
    loginLayer->completionCallback = [this](bool online) { onLoginFinished(online); };
    addChild(loginLayer, 100);
}

// Needs panel and loginLayer, so init calls it last.
void ProfileViewLayer::initAuthentication() {
    const Size ps = panel->getContentSize();
    auto* switchAccount =
        ui::Button::create("controls/btn-blue.png", "controls/btn-blue-selected.png", "controls/btn-blue-disabled.png");
    switchAccount->setPosition(ps.width - kButtonInset, kButtonY);
    switchAccount->setScale(kButtonScale);
    switchAccount->setTitleText(text("btn_switch_account_label"));
    switchAccount->setTitleFontName(ApplicationContext::getFont("main").font_name);
    switchAccount->setTitleFontSize(UICommonUtil::fontSize("main", 4));
    switchAccount->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        loginLayer->setVisible(true);
        loginLayer->initButtons();
    });
    panel->addChild(switchAccount, 1);

    detailsCard = new UserDetailsLayer();
    detailsCard->scale = 1.8f;
    // A card that fails to initialise does not fail the view: the pointer goes back to null, which
    // refresh tests, and the buttons below are still added.
    if (detailsCard->init()) {
        detailsCard->autorelease();
        detailsCard->setPosition(75, 150);
        panel->addChild(detailsCard, 1);
        refresh();
    } else {
        delete detailsCard;
        detailsCard = nullptr;
    }

    // `show` is a plain function pointer copied into the click handler. With another provider than
    // Google Play the button still makes its click sound but opens nothing.
    auto addScreenButton = [this, ps](const char* picture, float x, void (*show)()) {
        auto* button = ui::Button::create(picture);
        button->setScale(0.7f);
        button->setPosition(x, 120);
        button->addClickEventListener([show](Ref*) {
            UICommonUtil::playClick();
            if (isGooglePlay()) { show(); }
        });
        panel->addChild(button, 2);
    };
    addScreenButton("achievements/achievement-128.png", 0.5f * ps.width - 100, &GPGSHelper::ShowAchievements);
    addScreenButton("achievements/leaderboard-128.png", 0.5f * ps.width + 100, &GPGSHelper::ShowAllLeaderboards);
}

// CurrentUser must point to a user whenever the card exists, as it is dereferenced without a test.
void ProfileViewLayer::refresh() {
    if (detailsCard == nullptr) { return; }
    const User user = shownUser(*ApplicationContext::CurrentUser);
    const StatsContext stats = ApplicationContext::Stats;
    const WalletContext wallet = ApplicationContext::Wallet;
    detailsCard->refresh(user, stats, wallet, true, true, false);
}

void ProfileViewLayer::onLoginFinished(bool online) {
    // The provider is read again because the login may have changed it since init. Being online is
    // not enough: an online guest also goes straight home, with no player data loaded.
    const bool signedIn = ApplicationContext::Provider == static_cast<int>(AuthenticationProvider::GooglePlay)
        || ApplicationContext::Provider == static_cast<int>(AuthenticationProvider::Facebook);
    if (!online || !signedIn) {
        postHomeScene();
        return;
    }
    afterlogin::loadPlayerThenHome(this, nullptr);
}

void ProfileViewLayer::postHomeScene() { afterlogin::postHomeScene(this); }
