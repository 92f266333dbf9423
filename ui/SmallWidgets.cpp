/*
 * Builds three small widgets whose create functions return an autoreleased object, or null when
 * init fails. The option cycler sends both arrows through select, which updates index, key and
 * text together and then tells the caller. The currency counter keeps its total in a field and
 * lets the text follow after an animation. The menu tile switches its button, title colour and
 * background together.
 */
#include "ui/SmallWidgets.h"

#include <climits>

#include "core/ApplicationContext.h"
#include "platform/Action.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/UICommonUtil.h"

using namespace plat;

// ---- MultiChoiceSelector

MultiChoiceSelector* MultiChoiceSelector::create(std::string label, std::map<std::string, std::string> options,
    std::string currentKey, std::function<void(std::string)> onChanged, float labelRatio, Size size, bool systemFont) {
    auto* s = new MultiChoiceSelector();
    s->label = std::move(label);
    s->options = std::move(options);
    s->currentKey = std::move(currentKey);
    s->onChanged = std::move(onChanged);
    s->labelRatio = labelRatio;
    // A size of 0 by 0 keeps the default of 550 by 70; one positive side is enough to replace
    // both.
    if (size.width > 0 || size.height > 0) s->size = size;
    s->systemFont = systemFont;
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool MultiChoiceSelector::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0), size.width, size.height)) return false;
    keys.clear();
    // The map is sorted, so the options cycle in string order of their keys, "10" before "2", and
    // not in the order the caller wrote them.
    for (const auto& [key, caption] : options) keys.push_back(key);
    // A key that is not among the options falls back to the first one, and currentKey is then
    // corrected without calling onChanged.
    currentIndex = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == currentKey) currentIndex = static_cast<int>(i);
    }
    if (!keys.empty()) currentKey = keys[static_cast<size_t>(currentIndex)];

    auto* caption = UICommonUtil::createLabel(label, "main", UICommonUtil::fontSize("main", 3) + 4);
    captionLabel = caption;
    // Below 1, labelRatio is the caption's share of the width: with 550 by 70 and 0.4 the value
    // box is 330 wide and starts at 220. From 1 up the caption stands above the box, which takes
    // the lower part at full width.
    const bool side = labelRatio < 1;
    auto* box = Layer::create();
    float vw, vh;
    if (side) {
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setNormalizedPosition(Vec2(0, 0.5f));
        vw = size.width * (1 - labelRatio);
        vh = size.height;
        box->setContentSize(Size(vw, vh));
        box->setNormalizedPosition(Vec2(labelRatio, 0));
    } else {
        caption->setHorizontalAlignment(TextHAlignment::Center);
        caption->setNormalizedPosition(Vec2(0.5f, 0.75f));
        vw = size.width;
        vh = size.height * 0.55f;
        box->setContentSize(Size(size.width, size.height * 0.6f));
        box->setPosition(0, 0);
    }
    addChild(caption);
    addChild(box);

    const Size boxSize = box->getContentSize();
    // Each arrow button is half the box wide, so a tap beside the arrow picture steps too. The
    // references to locals are used only while init runs; the click listener keeps just this and
    // isNext.
    auto makeArrow = [&](bool isNext) {
        auto* b = ui::Button::create();
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(boxSize.width / 2, boxSize.height));
        b->setAnchorPoint(isNext ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
        b->setNormalizedPosition(isNext ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
        b->setScale(0.9f);
        auto* arrow = Sprite::create(isNext ? "controls/btn-next.png" : "controls/btn-prev.png");
        arrow->setAnchorPoint(isNext ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
        arrow->setNormalizedPosition(isNext ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
        b->addChild(arrow);
        b->addClickEventListener([this, isNext](Ref*) { isNext ? next() : previous(); });
        box->addChild(b, 5);
        return b;
    };
    makeArrow(false);

    auto* back = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        back, Vec2(0, 0), Vec2(vw, vh), 12, 40, Color4F(Color4B(10, 30, 45, 190)), 1, Color4F::BLACK);
    box->addChild(back, 0);

    const float valueSize = UICommonUtil::fontSize("main", 3) + 2;
    // The empty case is tested first, since operator[] would insert a blank option into the map.
    const std::string text = keys.empty() ? std::string() : options[currentKey];
    valueLabel = systemFont ? UICommonUtil::createSystemLabel(text, "main", valueSize)
                            : UICommonUtil::createLabel(text, "main", valueSize);
    // Leaves 45 free at each side for the arrows.
    valueLabel->setDimensions(vw - 90, vh - 10);
    valueLabel->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    valueLabel->setPosition(vw / 2, vh / 2);
    box->addChild(valueLabel, 5);
    makeArrow(true);
    return true;
}

void MultiChoiceSelector::select(int index) {
    UICommonUtil::playClick();
    const int n = static_cast<int>(keys.size());
    if (n == 0) return; // nothing to cycle through
    // Wraps in both directions; n is added because % keeps the sign of a negative index. With 3
    // options, -1 gives 2 and 3 gives 0.
    currentIndex = ((index % n) + n) % n;
    currentKey = keys[static_cast<size_t>(currentIndex)];
    valueLabel->setString(options[currentKey]);
    if (onChanged) onChanged(currentKey);
}

void MultiChoiceSelector::setCaptionStyle(const Color4B& colour, float maxWidth) {
    if (!captionLabel) return;
    captionLabel->setTextColor(colour);
    // The content size does not include the scale, so a second call measures the same width. A
    // caption 300 wide with a limit of 200 gets the scale 2/3.
    const float width = captionLabel->getContentSize().width;
    if (width > maxWidth && width > 0) captionLabel->setScale(maxWidth / width);
}

void MultiChoiceSelector::previous() { select(currentIndex - 1); }
void MultiChoiceSelector::next() { select(currentIndex + 1); }

// ---- CoinsViewer

CoinsViewer* CoinsViewer::create(std::string currency) {
    auto* v = new CoinsViewer();
    v->currency = std::move(currency);
    if (!v->init()) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool CoinsViewer::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(178, 75));
    const std::string picture = "backgrounds/" + currency + "-viewer.png";
    // One picture serves all three states, so a press shows no change.
    button = ui::Button::create(picture, picture, picture);
    button->setTouchEnabled(true);
    button->addClickEventListener([](Ref*) {});
    addChild(button);

    const float bh = button->getContentSize().height;
    totalLabel = UICommonUtil::createLabel("0", "currency", 26);
    totalLabel->setHorizontalAlignment(TextHAlignment::Center);
    totalLabel->setPosition(115, bh / 2);
    button->addChild(totalLabel);

    deltaLabel = UICommonUtil::createLabel("1", "main", UICommonUtil::fontSize("main", 3));
    deltaLabel->setAnchorPoint(Vec2(0, 0.5f));
    deltaLabel->setVisible(false);
    button->addChild(deltaLabel);
    return true;
}

void CoinsViewer::setTotal(int amount) {
    total = amount;
    totalLabel->setString(std::to_string(amount));
}

void CoinsViewer::refreshTotalCoins(int delta) {
    // A run still in progress would end by writing its own older total. With it stopped, +10 and
    // then +5 on 100 leave the text at 100 until it becomes 115.
    stopAllActions();
    deltaLabel->stopAllActions();
    // Added in a wider type and clamped: INT_MAX plus 5 stays INT_MAX instead of overflowing.
    const long long sum = static_cast<long long>(total) + delta;
    total = sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
    // total already holds the new value here; only the text waits about a second for the
    // animation.
    const int shown = total;

    deltaLabel->setString(delta > 0 ? "+" + std::to_string(delta) : std::to_string(delta));
    deltaLabel->setTextColor(delta >= 1 ? Color4B(0, 255, 0, 255) : Color4B(255, 0, 0, 255));
    // The FadeOut of an earlier run leaves the label transparent, so its opacity is restored.
    deltaLabel->setOpacity(255);
    deltaLabel->setVisible(true);
    // The label rises by 40 in both cases: a gain starts 40 below the total and ends on it, a loss
    // starts on the total and leaves upwards.
    if (delta < 0)
        deltaLabel->setPosition(totalLabel->getPosition());
    else if (delta > 0)
        deltaLabel->setPosition(totalLabel->getPosition() - Vec2(0, 40));

    auto* rise = Spawn::create(MoveBy::create(0.7f, Vec2(0, 40)), FadeOut::create(0.7f), CallFunc::create([delta] {
        if (delta >= 1) UICommonUtil::playEffect("sounds/coins.wav");
    }));
    Label* totalText = totalLabel;
    deltaLabel->runAction(Sequence::create(Show::create(), DelayTime::create(0.3f), rise, Hide::create(),
        CallFunc::create([totalText, shown] { totalText->setString(std::to_string(shown)); })));
    UICommonUtil::playEffect("sounds/coins.wav");
}

// ---- ItemBox

ItemBox* ItemBox::create(
    std::string title, std::string image, std::string image2, bool enabled, std::function<void()> onClick) {
    auto* box = new ItemBox();
    if (!box->init(std::move(title), std::move(image), std::move(image2), enabled, std::move(onClick))) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool ItemBox::init(std::string title, std::string image, std::string, bool enabled, std::function<void()> onClick) {
    if (!Layer::init()) return false;
    background =
        Sprite::create(enabled ? "backgrounds/home-box-item-bkg.png" : "backgrounds/home-box-item-bkg-dis.png");
    const Size bs = background->getContentSize();
    setContentSize(bs);
    background->setPosition(bs.width / 2, bs.height / 2);
    addChild(background);

    button = ui::Button::create(image);
    button->addClickEventListener([onClick](Ref*) {
        if (onClick) onClick();
    });
    button->setEnabled(enabled);
    const float bh = button->getContentSize().height;
    // Puts the button's top edge 45 below the tile's top, whatever the button's height: with a
    // tile of 300 and a button of 120, y is 195 and the top edge is at 255.
    button->setPosition(bs.width / 2, bs.height / 2 + (bs.height - 90 - bh) / 2);
    background->addChild(button);

    titleLabel = UICommonUtil::createLabel(title, "title", UICommonUtil::fontSize("title", 3));
    // Shrunk on one line to fit clear of the tile's frame (its border is 4 points): a long
    // title such as "Jouer hors ligne" keeps a margin on both sides, and an Arabic one is never
    // broken into lines in the wrong order.
    titleLabel->setDimensions(bs.width - 30, 80);
    titleLabel->enableWrap(false);
    titleLabel->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    titleLabel->setOverflow(LabelOverflow::Shrink);
    titleLabel->setPosition(bs.width / 2, 65);
    titleLabel->setTextColor(enabled ? Color4B(255, 233, 127, 255) : Color4B(120, 120, 120, 255));
    background->addChild(titleLabel);
    return true;
}

// Uses the same colours and pictures as init, so a change to one belongs in the other too.
void ItemBox::enable(bool enabled) {
    button->setEnabled(enabled);
    titleLabel->setTextColor(enabled ? Color4B(255, 233, 127, 255) : Color4B(120, 120, 120, 255));
    background->setTexture(enabled ? "backgrounds/home-box-item-bkg.png" : "backgrounds/home-box-item-bkg-dis.png");
}
