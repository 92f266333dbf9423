/*
 * Builds a modal-looking panel and drives one connection attempt at a time through the shared
 * GameServerProxy. connect() shows the waiting state, starts a named timer and asks the proxy to
 * connect; then either the timer brings up the error and buttons, or a reply cancels the timer and
 * hides the dialog. Replies come through the proxy's joinServerCallback slot, which the dialog
 * claims in init() and at each attempt and gives up in onExit().
 */
#include "ui/ConnectToServerLayer.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr const char* kTimerName = "connection_timeout";

// Buttons start hidden, since they have no use until an attempt has timed out.
ui::Button* dialogButton(const std::string& title, const Vec2& at) {
    auto* b = ui::Button::create("controls/btn-blue.png");
    b->setTitleText(title);
    b->setTitleFontName(ApplicationContext::getFont("main").font_name);
    b->setTitleFontSize(UICommonUtil::fontSize("main", 1));
    b->setScale(1.5f);
    b->setPosition(at);
    b->setVisible(false);
    return b;
}

} // namespace

ConnectToServerLayer* ConnectToServerLayer::create() { return createAutoreleased<ConnectToServerLayer>(); }

bool ConnectToServerLayer::init() {
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 150), w, h)) return false;

    auto* panel = Layer::create();
    panel->setContentSize(Size(0.6f * w, 0.4f * h));
    // Centred by the 300 units of the drawn background, not by the panel's own 0.4 * h: with h =
    // 720 the panel starts at y = 210.
    panel->setPosition(0.2f * w, (h - 300) / 2);
    panel->setCascadeOpacityEnabled(true);
    addChild(panel);

    auto* back = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        back, Vec2(0, 0), Vec2(0.6f * w, 300), 25, 50, Color4F(Color4B(64, 123, 135, 240)), 2, Color4F::WHITE);
    panel->addChild(back);

    messageLabel =
        UICommonUtil::createLabel(LanguageManager::getInstance()->getStringForKey("home_dialog_connecting_message"),
            "main", UICommonUtil::fontSize("main", 1));
    messageLabel->setDimensions(0.6f * w, 60);
    messageLabel->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    messageLabel->setOverflow(LabelOverflow::Shrink);
    messageLabel->setPosition(0.3f * w, 200);
    panel->addChild(messageLabel);

    retryButton = dialogButton("Retry", Vec2(0.3f * w + 250, 100));
    // Retry goes through the whole of connect() again, so the access token is read afresh.
    retryButton->addClickEventListener([this](Ref*) { connect(); });
    panel->addChild(retryButton);

    cancelButton = dialogButton("Cancel", Vec2(0.3f * w - 250, 100));
    // Cancel only hides the dialog: the attempt and the client's state stay as they are.
    cancelButton->addClickEventListener([this](Ref*) { setVisible(false); });
    panel->addChild(cancelButton);

    spinner = Sprite::create("icons/loader-64.png");
    spinner->setPosition(0.3f * w, 100);
    spinner->setVisible(false);
    panel->addChild(spinner);

    listen();
    return true;
}

// Claiming the slot again before each attempt brings the replies back here if another owner has
// set its own handler since init().
void ConnectToServerLayer::listen() {
    // A reply that arrives after the dialog is gone reaches nobody, and onExit empties the slot
    // while it is still this dialog's.
    GameServerProxy::getInstance()->joinServerCallback.set(this, &ConnectToServerLayer::onJoinServerSuccess);
}

void ConnectToServerLayer::connect() {
    const OnlineContext& online = ApplicationContext::OnlineState;
    // Returns before touching the view, so a hidden dialog stays hidden and no timer starts.
    if (!online.online) return;
    setVisible(true);
    retryButton->setVisible(false);
    cancelButton->setVisible(false);
    spinner->setVisible(true);
    // A repeated connect() would otherwise add a second endless rotation to the one still running.
    spinner->stopAllActions();
    spinner->runAction(RepeatForever::create(RotateBy::create(0.8f, 180)));
    messageLabel->setString(LanguageManager::getInstance()->getStringForKey("home_dialog_connecting_message"));
    messageLabel->setTextColor(Color4B::WHITE);
    // The name lets a reply cancel this timer before it puts the error text over a finished
    // attempt.
    scheduleOnce([this](float) { onTimeout(); }, kTimeoutSeconds, kTimerName);

    GameServerProxy* proxy = GameServerProxy::getInstance();
    proxy->init(online.accessToken);
    // The handler is set before connect() is called, so even an immediate reply finds it.
    listen();
    proxy->connect("zelto");
}

void ConnectToServerLayer::onTimeout() {
    // The attempt itself goes on: a late reply is still handled.
    messageLabel->setString(kTimeoutText);
    messageLabel->setTextColor(Color4B(150, 20, 20, 255));
    // Both buttons stay up until connect() runs again; a late reply hides them along with the
    // dialog.
    retryButton->setVisible(true);
    cancelButton->setVisible(true);
    spinner->setVisible(false);
    spinner->stopAllActions();
}

// Runs for refusals too. Any reply stops the timeout and hides the dialog, but only success
// reaches connectedCallback, and only an outdated client version gets a message here.
void ConnectToServerLayer::onJoinServerSuccess(const JoinServerResponseData& reply) {
    unschedule(kTimerName);
    // The connected callback may take the dialog away with its screen.
    auto hide = plat::owned<>(this, [](ConnectToServerLayer& layer) { layer.setVisible(false); });
    if (reply.IsSuccess) {
        // Nothing after this call may use the members directly, which is why hide was prepared
        // beforehand.
        if (connectedCallback) connectedCallback();
    } else if (reply.ErrorCode == "INVALID_CLIENT_VERSION") {
        UICommonUtil::ShowBodrik(LanguageManager::getInstance()->getStringForKey("label_update_required"), 0, nullptr);
    }
    hide();
}

void ConnectToServerLayer::onExit() {
    LayerColor::onExit();
    // The ownership check matters when a newer dialog has claimed the slot before this one exits:
    // its handler must survive.
    GameServerProxy::getInstance()->joinServerCallback.clearIfOwnedBy(this);
}
