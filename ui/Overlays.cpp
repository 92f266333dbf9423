// The reward popup, the mascot dialog and the passing notices.
#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/Dialogs.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

Size visibleSize() { return Director::getInstance().getVisibleSize(); }

// Shared by the mascot and the OK button. The layer leaves the scene before onClose runs, so a
// callback that opens another dialog does not find this one still on screen. An empty onClose is
// skipped.
void closeBodrik(const std::function<void()>& onClose, Node* layer) {
    // The dialog the pressed button belongs to goes, not the first one with the name.
    if (layer && layer->getParent()) {
        layer->setVisible(false);
        layer->removeFromParentAndCleanup(true);
    }
    if (onClose) onClose();
}

} // namespace

// The currency name selects the pictures: "coin" needs rewards/coin.png and, for a positive
// amount, rewards/coin-unit.png as well. With an amount of 0 or less the number row is left out.
void UICommonUtil::ShowRewardPopup(std::string title, std::string currency, int amount, std::function<void()> onClaim) {
    auto* panel = LayerColor::create(Color4B(9, 80, 84, 0), 512, 600);
    auto* frame = DrawNode::create();
    drawRoundedRect(frame, Vec2(0, 0), Vec2(512, 600), 25, 50, Color4F(Color4B(9, 80, 84, 255)), 2, Color4F::WHITE);
    panel->addChild(frame);

    auto* rays = Sprite::create("backgrounds/rays-512.png");
    rays->setPosition(256, 300);
    rays->runAction(RepeatForever::create(RotateBy::create(8, 90)));
    panel->addChild(rays);

    auto* picture = Sprite::create("rewards/" + currency + ".png");
    picture->setPosition(256, 300);
    panel->addChild(picture);

    auto* titleLabel = createLabel(title, "title", 44);
    titleLabel->setDimensions(510, 100);
    titleLabel->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    titleLabel->setOverflow(LabelOverflow::Shrink);
    titleLabel->setTextColor(Color4B(255, 233, 127, 255));
    titleLabel->setPosition(256, 540);
    panel->addChild(titleLabel);

    if (amount > 0) {
        auto* amountLabel = createLabel(std::to_string(amount), "currency", 50);
        amountLabel->setTextColor(Color4B(255, 233, 127, 255));
        auto* unit = Sprite::create("rewards/" + currency + "-unit.png");
        const float o = amountLabel->getContentSize().width;
        // Half the width of a row made of the number, a gap of 20 and a unit of 48. For a number
        // 100 wide, t is 84: the number is centred at 222 and spans 172 to 272, the unit is
        // centred at 316 and spans 292 to 340, so the row's middle is 256, the panel's middle.
        const int t = static_cast<int>(o + 20 + 48) / 2;
        amountLabel->setPosition(256 - static_cast<float>(t) + o / 2, 150);
        unit->setPosition(static_cast<float>(t) + 232, 150);
        panel->addChild(amountLabel);
        panel->addChild(unit);
    }

    auto* claim = ui::Button::create("controls/btn-blue-l.png", "controls/btn-blue-l-selected.png");
    claim->setPosition(256, 50);
    std::string text = LanguageManager::getInstance()->getStringForKey("btn_claim_label");
    if (amount >= 2) text += " (" + std::to_string(amount) + ")";
    claim->setTitleText(text);
    claim->setTitleFontName(ApplicationContext::getFont("main").font_name);
    claim->setTitleFontSize(fontSize("main", 3));
    // One claim per popup: a second tap while the popup goes away claims nothing.
    auto claimed = std::make_shared<bool>(false);
    // The flag sits behind a shared_ptr because copies of the listener must see the same value.
    // The popup is told to hide before onClaim runs, so whatever the callback opens comes after
    // it.
    claim->addClickEventListener([panel, onClaim, claimed](Ref*) {
        if (*claimed) return;
        *claimed = true;
        ModalDialog::Hide(panel);
        if (onClaim) onClaim();
    });
    panel->addChild(claim);

    // The pop-in grows from the middle of the screen: the panel scales about its bottom-left
    // corner, so that corner moves out from the centre to its place as the scale rises.
    const Size vs = Director::getInstance().getVisibleSize();
    const Vec2 centre(vs.width * 0.5f, vs.height * 0.5f);
    const Vec2 place((vs.width - 512) * 0.5f, (vs.height - 600) * 0.5f);
    // On a 720 by 1280 screen the corner travels from (360, 640) to (104, 340). At half scale it
    // is at (232, 490) and the panel measures 256 by 300, so its middle is still (360, 640). Scale
    // and move need the same duration for this to hold.
    auto* enter =
        Sequence::create(CallFunc::create([] { playEffect("sounds/notification-1.wav"); }), ScaleTo::create(0, 0),
            Place::create(centre), Spawn::create(ScaleTo::create(0.4f, 1), MoveTo::create(0.4f, place)));
    ModalDialog::Show(panel, Vec2(0.5f, 0.5f), enter, 0, true, false);
}

// Without a running scene nothing is shown and onClose is not called. Separate actions time the
// entrance, all counting from now: with a delay of 1 the dimmed layer appears at 1.0 s, the mascot
// is in place at 1.3, and the bubble starts at 1.5, overshoots to 1.2 times its size at 1.7 and
// settles at 1.75.
void UICommonUtil::ShowBodrik(std::string text, float delay, std::function<void()> onClose) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return;
    auto* layer = LayerColor::create(Color4B(10, 10, 10, 150));
    layer->setName("bodrikLayer");
    layer->setVisible(false);

    auto* mascot = ui::Button::create("bodrik.png");
    mascot->setAnchorPoint(Vec2(0, 0));
    const Size ms = mascot->getContentSize();
    mascot->setPosition(-ms.width, -ms.height);
    mascot->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([layer] { layer->setVisible(true); }),
        MoveBy::create(0.3f, Vec2(ms.width, ms.height))));
    layer->addChild(mascot, 2);

    auto* bubble = Sprite::create("talk_bubble1.png");
    bubble->setAnchorPoint(Vec2(0, 0));
    bubble->setPosition(100, 210);
    bubble->setScale(0);
    bubble->runAction(
        Sequence::create(DelayTime::create(delay + 0.5f), ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.05f, 1)));
    layer->addChild(bubble, 2);

    auto* label = createLabel(text, "main", fontSize("main", 2));
    label->setTextColor(Color4B(0, 0, 0, 255));
    label->setDimensions(720, 200);
    label->setOverflow(LabelOverflow::ResizeHeight);
    label->setVerticalAlignment(TextVAlignment::Center);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(40, 250);
    // The text and the OK button are children of the bubble, so they grow with it from scale 0 and
    // their positions are in the bubble's coordinates.
    bubble->addChild(label);

    auto* ok = ui::Button::create("controls/btn-blue-new.png");
    ok->setTitleText("OK");
    ok->setTitleFontSize(32);
    ok->setPosition(400, 180);
    bubble->addChild(ok);

    mascot->addClickEventListener([layer, onClose](Ref*) { closeBodrik(onClose, layer); });
    ok->addClickEventListener([layer, onClose](Ref*) { closeBodrik(onClose, layer); });
    scene->addChild(layer, kBodrikZ);
}

void UICommonUtil::ShowAlert(std::string text, int seconds) {
    const Size vs = visibleSize();
    auto* label = createSystemLabel(text, "main", 44);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    const Size textSize = label->getContentSize();
    // The text is centred in a box 100 wider and 60 higher than itself, which gives margins of 50
    // and 30. The box is measured again afterwards to centre it on the screen.
    label->setDimensions(textSize.width + 100, textSize.height + 60);
    const Size box = label->getContentSize();
    // A notice shown for less than a second would wait a negative time: clamp it.
    const float hold = seconds < 1 ? 0.0f : static_cast<float>(seconds - 1);
    auto* dialog = ModalDialog::Show(label, Vec2((vs.width - box.width) / 2, -100), nullptr, 5, false, true);
    if (!dialog) return;
    dialog->contentNode->runAction(Sequence::create(
        MoveBy::create(0.3f, Vec2(0, vs.height / 2 + 100)), DelayTime::create(hold), FadeOut::create(0.5f)));
}

// The strip starts just above the screen's top edge and slides down by its own height. With
// seconds at 0 or less it gets no way back and stays down.
void UICommonUtil::ShowQuickNotification(Node* content, Size size, float x, float seconds) {
    const Size vs = visibleSize();
    auto* strip = LayerColor::create(Color4B(10, 10, 10, 180), size.width, size.height);
    if (content) {
        content->setAnchorPoint(Vec2(0, 0));
        const Size cs = content->getContentSize();
        content->setPosition((size.width - cs.width) / 2, (size.height - cs.height) / 2);
        strip->addChild(content);
    }
    // The auto-hide has to outlast the animation, which takes seconds + 0.6. Truncation takes less
    // than 1 from seconds + 2, so 2.5 gives 4 against 3.1.
    const int autoHide = seconds > 0 ? static_cast<int>(seconds + 2) : 0;
    auto* dialog = ModalDialog::Show(strip, Vec2(x, vs.height), nullptr, autoHide, false, false);
    if (!dialog) return;
    if (seconds > 0) {
        dialog->contentNode->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(0, -size.height)),
            DelayTime::create(seconds), MoveBy::create(0.3f, Vec2(0, size.height))));
    } else {
        dialog->contentNode->runAction(MoveBy::create(0.3f, Vec2(0, -size.height)));
    }
}

// total is the count before the win. The viewer shows it while the strip slides in and then adds
// amount itself: with 500 and 50 the strip arrives showing 500 and changes to 550.
void UICommonUtil::ShowCoinsWon(int total, int amount) {
    const Size vs = visibleSize();
    auto* strip = LayerColor::create(Color4B(10, 10, 10, 180), vs.width, 150);
    auto* viewer = CoinsViewer::create("coin");
    if (viewer) {
        viewer->setTotal(total);
        viewer->setPosition(vs.width / 2, 75);
        strip->addChild(viewer);
    }
    auto* dialog = ModalDialog::Show(strip, Vec2(0, vs.height), nullptr, 5, false, false);
    if (!dialog) return;
    // refreshTotalCoins takes about 1 second to write the new total; the two delays keep the strip
    // down for 2.5, which leaves some 1.5 seconds to read it.
    dialog->contentNode->runAction(
        Sequence::create(MoveBy::create(0.3f, Vec2(0, -150)), CallFunc::create([viewer, amount] {
            if (viewer) viewer->refreshTotalCoins(amount);
        }),
            DelayTime::create(0.5f), DelayTime::create(2), MoveBy::create(0.3f, Vec2(0, 150))));
}

// Fills the proxy's two function slots, so the network code can show notices without knowing these
// dialogs. Mascot notices get no delay and no close callback.
void UICommonUtil::installServerNotices() {
    GameServerProxy::showMascotNotice = [](const std::string& text) { ShowBodrik(text, 0, {}); };
    GameServerProxy::showAlert = [](const std::string& text, int seconds) { ShowAlert(text, seconds); };
}
