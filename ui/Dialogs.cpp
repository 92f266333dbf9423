/*
 * Raises panels over the running scene and takes them down again after a delay, on request or when
 * a button is pressed. ModalDialog::Show builds a host, places the caller's content in it and
 * attaches it; its timed and its requested closing both end in removeNow. The confirm and message
 * dialogs build their panel and buttons in init, then showDialog fills in the texts and the
 * callback. A press reaches the virtual btnCallback, which detaches the dialog before it calls
 * back.
 */
#include "ui/Dialogs.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// Registers a swallowing blocker that takes every touch that no child of `node` takes.
void addBlocker(Node* node, std::function<bool(Touch*, Event*)> began) {
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true from `began` claims a touch, and swallowing then keeps it from the listeners
    // below, so the scene under a dialog does not react.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(began);
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

// May be null, so callers test it before attaching anything.
Scene* runningScene() { return Director::getInstance().getRunningScene(); }

} // namespace

// ---- ModalDialog

ModalDialog* ModalDialog::Show(
    Node* content, Vec2 position, Action* enterAction, int autoHideSeconds, bool modal, bool panel) {
    auto* dialog = new ModalDialog(modal, panel);
    // Until autorelease() the dialog belongs to this function, so a failed init has to delete it
    // here.
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    dialog->setContent(content, position, enterAction);
    // Without a running scene the dialog is still returned, but no parent holds it.
    if (Scene* scene = runningScene()) scene->addChild(dialog, kModalDialogZ);
    // Zero or a negative number leaves the dialog up until something else removes it. This timer
    // and the one in Hide have different keys, so both can be pending; whichever fires first
    // cancels the other through removeNow.
    if (autoHideSeconds > 0) {
        dialog->scheduleOnce([dialog](float) { dialog->removeNow(); }, static_cast<float>(autoHideSeconds), "modal");
    }
    return dialog;
}

void ModalDialog::Hide(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    // The search starts at the parent, so passing a dialog itself does not close that dialog. With
    // nested dialogs the innermost one around the sender closes.
    for (Node* p = node->getParent(); p; p = p->getParent()) {
        if (auto* dialog = dynamic_cast<ModalDialog*>(p)) {
            dialog->scheduleOnce([dialog](float) { dialog->removeNow(); }, 0.4f, "close_modal");
            return;
        }
    }
}

bool ModalDialog::init() {
    if (!Layer::init()) return false;
    const Size vs = Director::getInstance().getVisibleSize();
    // The dim layer is added before contentNode so that it lies beneath it. A non-modal dialog has
    // neither dim layer nor blocker, and dimLayer stays null.
    if (modal) {
        dimLayer = LayerColor::create(Color4B(5, 5, 5, 180), vs.width, vs.height);
        addChild(dimLayer);
        addBlocker(this, [this](Touch* t, Event* e) { return onTouch(t, e); });
    }
    if (panel) {
        contentNode = LayerColor::create(Color4B(6, 46, 54, 255), 0, 0);
    } else {
        contentNode = Layer::create();
    }
    contentNode->setName("contentNode");
    // Lets a fade run on contentNode reach the content inside it as well.
    contentNode->setCascadeOpacityEnabled(true);
    addChild(contentNode);
    return true;
}

// Replaces whatever was shown before. Null content leaves the host empty at its previous size,
// which the centring below then uses.
void ModalDialog::setContent(Node* content, Vec2 position, Action* enterAction) {
    contentNode->removeAllChildrenWithCleanup(true);
    if (content) {
        contentNode->addChild(content);
        contentNode->setContentSize(content->getContentSize());
        content->setAnchorPoint(Vec2(0, 0));
        content->setPosition(0, 0);
    }
    const Size cs = contentNode->getContentSize();
    // Exactly (0.5, 0.5) is a marker for centring; other values are taken as coordinates. Content
    // of 400 x 300 on a 1280 x 720 screen lands at (440, 210).
    if (position == Vec2(0.5f, 0.5f)) {
        const Size vs = Director::getInstance().getVisibleSize();
        contentNode->setPosition((vs.width - cs.width) * 0.5f, (vs.height - cs.height) * 0.5f);
    } else {
        contentNode->setPosition(position);
    }
    // Runs on contentNode, so the dim layer stays still, and after placement, so a relative move
    // starts from the final position.
    if (enterAction) contentNode->runAction(enterAction);
}

// Timers hold a raw pointer to the dialog, so they are cancelled before it is detached. Detaching
// may release the last reference and therefore comes last.
void ModalDialog::removeNow() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (isVisible()) setVisible(false);
    removeFromParentAndCleanup(true);
}

// ---- the confirm and message dialogs

Node* DialogBase::buildPanel() {
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width * 0.75f;
    addChild(LayerColor::create(Color4B(5, 5, 5, 180), vs.width, vs.height));

    // The panel's own colour has alpha 0: it supplies size and coordinates, while the rounded
    // frame inside it supplies the visible background.
    auto* panel = LayerColor::create(Color4B(6, 46, 54, 0), w, 300);
    auto* frame = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        frame, Vec2(0, 0), Vec2(w, 300), 12, 50, Color4F(Color4B(6, 46, 54, 255)), 1, Color4F::BLACK);
    panel->addChild(frame);

    titleLabel = UICommonUtil::createLabel("", "title", UICommonUtil::fontSize("title", 3));
    titleLabel->setTextColor(Color4B(0, 141, 190, 255));
    // Anchored at the middle of the left edge, so text set later grows to the right from x = 50.
    titleLabel->setAnchorPoint(Vec2(0, 0.5f));
    titleLabel->setPosition(50, 260);
    panel->addChild(titleLabel);

    messageLabel = UICommonUtil::createLabel("", "main", UICommonUtil::fontSize("main", 2));
    messageLabel->setAnchorPoint(Vec2(0, 0.5f));
    messageLabel->setPosition(50, 160);
    panel->addChild(messageLabel);

    panel->setPosition((vs.width - w) / 2, (vs.height - 300) / 2);
    addChild(panel);
    addBlocker(this, [](Touch*, Event*) { return true; });
    return panel;
}

Node* DialogBase::addButton(Node* panel, int tag, bool grey, const std::string& titleKey, bool rightSide) {
    // Grey changes the look alone: the same picture serves all three states and the button still
    // reacts to clicks.
    auto* button = grey ? ui::Button::create("controls/btn-blue-disabled.png", "controls/btn-blue-disabled.png",
                       "controls/btn-blue-disabled.png")
                        : ui::Button::create("controls/btn-blue.png", "controls/btn-blue-selected.png",
                            "controls/btn-blue-disabled.png");
    button->setTag(tag);
    button->setTitleText(LanguageManager::getInstance()->getStringForKey(titleKey));
    button->setTitleFontName(ApplicationContext::getFont("main").font_name);
    button->setTitleFontSize(UICommonUtil::fontSize("main", 3));
    const float w = panel->getContentSize().width;
    const float bw = button->getContentSize().width;
    // Keeps the button's outer edge 20 from the panel's side. A button 200 wide on a panel of 960
    // is centred at 840 on the right or 120 on the left.
    button->setPosition(rightSide ? w - bw / 2 - 20 : bw / 2 + 20, 60);
    button->addClickEventListener([this](Ref* sender) { btnCallback(sender); });
    panel->addChild(button);
    return button;
}

namespace {

// Builds a confirm or message dialog with its texts and callback and puts it on the running scene.
template <class Dialog, class Callback>
Dialog* showDialog(const std::string& message, const std::string& title, Callback callback) {
    // The labels are created in init, so the dialog must be fully initialised before its texts can
    // be set.
    auto* dialog = createAutoreleased<Dialog>();
    if (!dialog) return nullptr;
    dialog->callback = std::move(callback);
    dialog->titleLabel->setString(title);
    dialog->messageLabel->setString(message);
    if (Scene* scene = runningScene()) scene->addChild(dialog, kConfirmDialogZ);
    return dialog;
}

} // namespace

ConfirmDialog* ConfirmDialog::Show(
    std::string message, std::string title, std::function<void(ConfirmDialogResult)> callback) {
    return showDialog<ConfirmDialog>(message, title, std::move(callback));
}

bool ConfirmDialog::init() {
    if (!Layer::init()) return false;
    Node* panel = buildPanel();
    addButton(panel, static_cast<int>(ConfirmDialogResult::Ok), false, "btn_ok_label", true);
    addButton(panel, static_cast<int>(ConfirmDialogResult::Cancel), true, "btn_cancel_label", false);
    return true;
}

void ConfirmDialog::btnCallback(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    // The tag is the ConfirmDialogResult given to addButton; a sender that is not a node counts as
    // Cancel.
    const int tag = node ? node->getTag() : static_cast<int>(ConfirmDialogResult::Cancel);
    // A dialog without a callback still closes.
    auto cb = callback;
    // Detaching may destroy the dialog together with its `callback` member, hence the local copy
    // and no member access from here on. The callback runs with the dialog already gone, so it can
    // raise another one.
    removeFromParentAndCleanup(true);
    if (cb) cb(static_cast<ConfirmDialogResult>(tag));
}

MessageDialog* MessageDialog::Show(std::string message, std::string title, std::function<void()> callback) {
    return showDialog<MessageDialog>(message, title, std::move(callback));
}

bool MessageDialog::init() {
    if (!Layer::init()) return false;
    Node* panel = buildPanel();
    addButton(panel, 1, false, "btn_cancel_label", true);
    return true;
}

// Follows the same order as the confirm dialog: copy the callback, detach, then call.
void MessageDialog::btnCallback(Ref*) {
    auto cb = callback;
    removeFromParentAndCleanup(true);
    if (cb) cb();
}
