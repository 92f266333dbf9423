/*
 * Drives one login from start to report: startLogin picks the entry point, login hands the
 * provider to the authentication manager, and the manager's callbacks lead on to externalLoginDone
 * or to a second try as guest. Players other than guests then go through onTokenReply and, on a
 * 401, onRegisterReply. These paths end in finishLogin, which reports the online flag rather than
 * an error, so a failed server call means going on offline. The provider and busy members carry
 * the state between the asynchronous steps, and init must have built the panels before startLogin
 * runs.
 */
#include "menus/LoginLayer.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/ApiRecords.h"
#include "net/TilomaApiClient.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr int kSpinTag = 4101;
const Color4F kPanelFill(Color4B(64, 123, 135, 240));

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

AuthenticationManager& manager() { return *AuthenticationManager::getInstance(); }

} // namespace

// The range is tested before the cast, so 2 comes back as a provider while 0, -1 or 7 come back as
// None. startLogin reads None as a reason to ask the player, and login as a reason to refuse.
AuthenticationProvider LoginLayer::knownProvider(int stored) {
    if (stored >= 1 && stored <= 3) { return static_cast<AuthenticationProvider>(stored); }
    return AuthenticationProvider::None;
}

bool LoginLayer::init() {
    const Color4B shade(10, 10, 10, 150);
    if (!LayerGradient::initWithColor(shade, shade, Vec2(0, -1))) { return false; }
    provider = AuthenticationProvider::None;
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;

    waitLayer = LayerColor::create(shade);
    addChild(waitLayer, 100);

    messagePanel = Layer::create();
    messagePanel->setContentSize(Size(0.5f * w, 200));
    messagePanel->setPosition(0.25f * w, (h - 200) * 0.5f);
    auto* frame = DrawNode::create();
    UICommonUtil::drawRoundedRect(frame, Vec2(0, 0), Vec2(0.5f * w, 200), 25, 50, kPanelFill, 2, Color4F::WHITE);
    messagePanel->addChild(frame);
    waitLayer->addChild(messagePanel);

    messageLabel =
        UICommonUtil::createLabel(text("home_dialog_connecting_message"), "main", UICommonUtil::fontSize("main", 1));
    messageLabel->setDimensions(0.5f * w, 60);
    messageLabel->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    messageLabel->setOverflow(LabelOverflow::Shrink);
    messageLabel->setAnchorPoint(Vec2(0, 0.5f));
    messageLabel->setPosition(0, 100);
    messagePanel->addChild(messageLabel);

    loader = Sprite::create("icons/loader-64.png");
    loader->setPosition(0.5f * w - 80, 100);
    loader->setVisible(false);
    messagePanel->addChild(loader, 10);

    // The buttons panel starts hidden and empty; initButtons fills it and hides the message panel,
    // and login swaps the two back.
    buttonsPanel = LayerColor::create(Color4B(0, 0, 0, 0), 0.5f * w, 0.5f * h);
    buttonsPanel->setPosition(0.25f * w, 0.2f * h);
    buttonsPanel->setVisible(false);
    waitLayer->addChild(buttonsPanel, 1);
    return true;
}

void LoginLayer::onExit() {
    logInfo("LoginLayer::onExit");
    // finishLogin checks this callback before calling it, so once the overlay has left the scene
    // nothing more is reported to the owner.
    completionCallback = nullptr;
    // Another overlay (of the scene coming in) may have installed its own callbacks already.
    plat::clearOwned(manager().loginSuccessCallback, this);
    plat::clearOwned(manager().loginFailureCallback, this);
    LayerGradient::onExit();
}

void LoginLayer::installManagerCallbacks(bool logFailure) {
    manager().loginSuccessCallback = plat::owned<>(this, [](LoginLayer& self) { self.onSignInSucceeded(); });
    manager().loginFailureCallback = plat::owned<>(this, [logFailure](LoginLayer& self) {
        if (logFailure) { logInfo("failed login"); }
        self.onSignInFailed();
    });
}

void LoginLayer::startLogin() {
    const User& user = *ApplicationContext::CurrentUser;
    if (user.loggedIn) {
        if (ApplicationContext::OnlineState.online) {
            finishLogin();
        } else {
            // Signed in but not online: the provider step is skipped and the login resumes at the
            // token request. externalLoginDone tests the provider member for a guest, so it has to
            // be set first.
            provider = static_cast<AuthenticationProvider>(ApplicationContext::Provider);
            externalLoginDone(true);
        }
        return;
    }
    setVisible(true);
    const int stored = static_cast<int>(manager().getDefaultAuthProvider());
    provider = knownProvider(stored);
    if (provider == AuthenticationProvider::None) {
        if (stored != 0) { logWarning("LoginLayer: stored sign-in provider %d is unknown, asking the player", stored); }
        initButtons();
        return;
    }
    installManagerCallbacks(true);
    login(provider);
}

void LoginLayer::login(AuthenticationProvider chosen) {
    if (busy) { return; }
    if (knownProvider(static_cast<int>(chosen)) == AuthenticationProvider::None) {
        // The manager would do nothing and the login would never end.
        logWarning("LoginLayer: no sign-in with provider %d", static_cast<int>(chosen));
        initButtons();
        return;
    }
    busy = true;
    UICommonUtil::playClick();
    buttonsPanel->setVisible(false);
    ApplicationContext::Init();
    // Clears the stored choice before the attempt; startLogin asks for the same value, and None
    // there brings up the buttons.
    manager().setDefaultAuthProvider(AuthenticationProvider::None);
    provider = chosen;
    messagePanel->setVisible(true);
    showMessage(text("login_authenticating_as") + AuthenticationManager::getProviderName(provider));
    startSpinner();
    manager().login(provider);
}

void LoginLayer::initButtons() {
    installManagerCallbacks(false);
    messagePanel->setVisible(false);
    // A second call would otherwise stack another frame and another set of buttons on the first.
    buttonsPanel->removeAllChildren();
    buttonsPanel->setVisible(true);

    const Size vs = Director::getInstance().getVisibleSize();
    auto* frame = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        frame, Vec2(0, 0), Vec2(0.5f * vs.width, 0.6f * vs.height), 25, 50, kPanelFill, 2, Color4F::WHITE);
    buttonsPanel->addChild(frame);

    const Size S = buttonsPanel->getContentSize();
    // The current provider decides the layout: with none, three buttons sit at 0.75, 0.5 and 0.25
    // of the panel's height; a guest gets two, at 0.666 and 0.333, without the guest button; with
    // another provider the two stay at 0.75 and 0.5.
    const bool guest = ApplicationContext::Provider == static_cast<int>(AuthenticationProvider::Guest);
    const bool none = ApplicationContext::Provider == 0;
    auto add = [this, S](const char* picture, const char* pressed, float y, AuthenticationProvider p) {
        auto* button = ui::Button::create(picture, pressed);
        button->setPosition(0.5f * S.width, y * S.height);
        button->addClickEventListener([this, p](Ref*) { login(p); });
        buttonsPanel->addChild(button, 1);
    };
    add("controls/btn-fb-login.png", "controls/btn-fb-login-sel.png", guest ? 0.666f : 0.75f,
        AuthenticationProvider::Facebook);
    add("controls/btn-gpg-login.png", "controls/btn-gpg-login-sel.png", guest ? 0.333f : 0.5f,
        AuthenticationProvider::GooglePlay);
    if (none) {
        add("controls/btn-guest-login.png", "controls/btn-guest-login-sel.png", 0.25f, AuthenticationProvider::Guest);
    }
}

void LoginLayer::onSignInSucceeded() {
    busy = false;
    externalLoginDone(true);
}

void LoginLayer::onSignInFailed() {
    // Cleared before the retry below: login returns at once while busy is set, and the fallback
    // would never start.
    busy = false;
    // A failed guest sign-in ends the login, as there is nothing further to fall back to; without
    // this test the guest attempt would repeat itself for as long as it failed.
    if (provider == AuthenticationProvider::Guest) {
        finishLogin();
        return;
    }
    logWarning("%s sign-in failed: signing in as guest", AuthenticationManager::getProviderName(provider).c_str());
    provider = AuthenticationProvider::Guest;
    login(AuthenticationProvider::Guest);
}

void LoginLayer::externalLoginDone(bool) {
    showMessage(text("login_connecting_to_server"));
    startSpinner();
    if (provider == AuthenticationProvider::Guest) {
        finishLogin();
        return;
    }
    const User& user = *ApplicationContext::CurrentUser;
    LoginRequestData request;
    request.Username = user.Username;
    request.Password = ApplicationContext::OnlineState.loginPassword;
    request.ClientMAC = ApplicationContext::ClientVersion;
    request.Provider = AuthenticationManager::getProviderName(ApplicationContext::Provider);
    TilomaApiClient::getInstance()->getOnlineTokenAsync(request,
        plat::owned<bool, TokenResponseData, int>(
            this, [](LoginLayer& self, bool ok, TokenResponseData token, int status) {
                self.onTokenReply(ok, token, status);
            }));
}

// Goes online only with a non-empty token. A refused reply leaves the online flag and the stored
// token untouched. A reply that is not ok is not logged here, which leaves the status to the
// callers' own warnings.
bool LoginLayer::acceptToken(bool ok, const TokenResponseData& token, const char* what) {
    if (!ok) { return false; }
    if (token.access_token.empty()) {
        logError("LoginLayer: the %s reply has no access_token, continuing offline", what);
        return false;
    }
    ApplicationContext::OnlineState.online = true;
    ApplicationContext::OnlineState.accessToken = token.access_token;
    return true;
}

void LoginLayer::onTokenReply(bool ok, const TokenResponseData& token, int status) {
    if (acceptToken(ok, token, "token")) {
        finishLogin();
        return;
    }
    // A 401 is taken as a player the server does not know: they are registered, and the register
    // reply brings the token itself, so the token request is not repeated. Other failures, say
    // 500, go straight on offline.
    if (!ok && status == 401) {
        const User& user = *ApplicationContext::CurrentUser;
        RegisterRequestData request;
        request.Id = user.Username;
        request.DisplayName = user.DisplayName;
        request.ImageUrl = user.AvatarUrl;
        request.Provider = AuthenticationManager::getProviderName(ApplicationContext::Provider);
        TilomaApiClient::getInstance()->registerUserAsync(request,
            plat::owned<bool, TokenResponseData, int>(
                this, [](LoginLayer& self, bool okRegister, TokenResponseData reply, int code) {
                    self.onRegisterReply(okRegister, reply, code);
                }));
        return;
    }
    if (!ok) { logWarning("LoginLayer: no access token (status %d), continuing offline", status); }
    finishLogin();
}

void LoginLayer::onRegisterReply(bool ok, const TokenResponseData& token, int status) {
    // acceptToken stands first in the test because it must run for every reply. An ok reply
    // without a token was logged there already, so only a failed one is logged here.
    if (!acceptToken(ok, token, "register") && !ok) {
        logWarning("LoginLayer: registration failed (status %d), continuing offline", status);
    }
    finishLogin();
}

void LoginLayer::finishLogin() {
    showMessage("");
    stopSpinner();
    // Calls a local copy: if the owner's callback takes the overlay off the scene, onExit empties
    // the member, which would destroy the function while it runs.
    if (auto callback = completionCallback) { callback(ApplicationContext::OnlineState.online); }
    setVisible(false);
}

void LoginLayer::showMessage(const std::string& message) { messageLabel->setString(message); }

void LoginLayer::startSpinner() {
    loader->setVisible(true);
    // login and externalLoginDone both call this in one sign-in; without the test a second
    // rotation would run on top of the first. Half a turn in 0.8 seconds makes a full turn every
    // 1.6.
    if (loader->getActionByTag(kSpinTag) == nullptr) {
        Action* spin = RepeatForever::create(RotateBy::create(0.8f, 180));
        spin->setTag(kSpinTag);
        loader->runAction(spin);
    }
}

void LoginLayer::stopSpinner() {
    loader->stopActionByTag(kSpinTag);
    loader->setVisible(false);
}
