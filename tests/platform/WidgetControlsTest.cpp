// Buttons, check boxes and menus: sizes, states and which touches they take.
#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/Layer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Menu.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;
using namespace plat::ui;

namespace {

class ControlTest : public HeadlessTest {
protected:
    // Writes an opaque white PNG of the given size into the test's temporary folder and returns
    // its full path, ready for a widget's create call. The cast comes first so that the product of
    // width, height and 4 bytes per pixel is computed in size_t.
    std::string writePng(const std::string& name, int w, int h) {
        Image image;
        EXPECT_TRUE(image.initWithPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)));
        const std::string path = tempDir() + name;
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    }
};

TEST_F(ControlTest, ButtonSizeFollowsPictureOrStaysFixed) {
    const std::string normal = writePng("btn.png", 120, 50);
    const std::string pressed = writePng("btn-sel.png", 120, 50);
    Button* b = Button::create(normal, pressed);
    EXPECT_EQ(b->getContentSize(), Size(120, 50));
    b->setTitleText("OK");
    b->setTitleFontSize(32);
    b->setTitleColor(Color3B(255, 233, 127));
    ASSERT_NE(b->getTitleLabel(), nullptr);
    EXPECT_EQ(b->getTitleText(), "OK");
    // The title sits in the middle of the button: half of 120 by 50.
    EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(60, 25));
    EXPECT_FLOAT_EQ(b->getTitleLabel()->getFontSize(), 32);
    // A fixed size stretches the pictures.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(240, 80));
    EXPECT_EQ(b->getContentSize(), Size(240, 80));
    // The picture is 120 wide and the button 240, hence a scale of 2. The title must move along to
    // the new middle, 120 by 40.
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 2);
    EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(120, 40));
    // No pictures: the size is what the caller sets.
    Button* empty = Button::create();
    empty->setContentSize(Size(90, 90));
    EXPECT_EQ(empty->getContentSize(), Size(90, 90));
}

TEST_F(ControlTest, ButtonClicksOnlyWhenEnabledVisibleAndTouchEnabled) {
    Scene* scene = runScene();
    Layer* parent = Layer::create();
    scene->addChild(parent);
    Button* b = Button::create(writePng("b.png", 100, 40), writePng("bs.png", 100, 40), writePng("bd.png", 100, 40));
    b->setPosition(300, 300);
    // Needed for the zoom check below, which expects the pressed picture at 1 plus
    // kDefaultZoomScale.
    b->setPressedActionEnabled(true);
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    parent->addChild(b);
    const Vec2 at(300, 300);
    app().tap(at);
    EXPECT_EQ(clicks, 1);
    // Pressed look and zoom while the finger is down; released outside: no click.
    app().touchBegan(at);
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1 + Button::kDefaultZoomScale);
    // The finger goes far outside the 100 by 40 button before it lifts, so the press is dropped
    // and the normal picture returns.
    app().touchMoved(Vec2(600, 600));
    app().touchEnded(Vec2(600, 600));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    // A case pairs a switch with its undo. Running the undo after the tap keeps the cases
    // independent, and the click count must stay at 1 through all of them.
    struct Case {
        const char* what;
        std::function<void()> off, on;
    };
    const std::vector<Case> cases = {
        {"disabled", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); }},
        {"touch disabled", [&] { b->setTouchEnabled(false); }, [&] { b->setTouchEnabled(true); }},
        {"hidden", [&] { b->setVisible(false); }, [&] { b->setVisible(true); }},
        {"parent hidden", [&] { parent->setVisible(false); }, [&] { parent->setVisible(true); }},
    };
    for (const Case& c : cases) {
        c.off();
        app().tap(at);
        EXPECT_EQ(clicks, 1) << c.what;
        c.on();
    }
    // Disabling also swaps in the third picture given to create. The tap after enabling again
    // raises the count to 2, which shows that the ignored taps above were due to the switches and
    // not to a button that had stopped working.
    b->setEnabled(false);
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());
    b->setEnabled(true);
    app().tap(at);
    EXPECT_EQ(clicks, 2);
    // Removed while a touch is down: no crash, no click.
    app().touchBegan(at);
    // The button is not used again after its removal; the outcome is read from the click counter
    // alone.
    b->removeFromParent();
    app().touchEnded(at);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlTest, ButtonsOverlappingTakeTheTopmostOnly) {
    Scene* scene = runScene();
    int lower = 0, upper = 0;
    Button* a = Button::create();
    a->setContentSize(Size(100, 100));
    a->setPosition(500, 500);
    a->addClickEventListener([&](Ref*) { ++lower; });
    Button* b = Button::create();
    b->setContentSize(Size(100, 100));
    b->setPosition(520, 500);
    b->addClickEventListener([&](Ref*) { ++upper; });
    scene->addChild(a);
    scene->addChild(b);
    // Positions are centres, so the lower button spans x 450 to 550 and the upper one 470 to 570.
    // At 510 both are hit and the one added later wins; 460 lies on the lower one alone.
    app().tap(Vec2(510, 500));
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
    app().tap(Vec2(460, 500));
    EXPECT_EQ(lower, 1);
}

TEST_F(ControlTest, CheckBoxTogglesAndReports) {
    Scene* scene = runScene();
    CheckBox* c = CheckBox::create("controls/check_box_normal.png", "controls/check_box_normal_press.png",
        "controls/check_box_active.png", "controls/check_box_normal_disable.png",
        "controls/check_box_active_disable.png");
    c->setPosition(200, 200);
    scene->addChild(c);
    // Stops here if the pictures gave the box no size, since the taps below would have nothing to
    // hit.
    ASSERT_GT(c->getContentSize().width, 0);
    std::vector<CheckBox::EventType> events;
    c->addEventListener([&](Ref*, CheckBox::EventType e) { events.push_back(e); });
    app().tap(Vec2(200, 200));
    EXPECT_TRUE(c->isSelected());
    app().tap(Vec2(200, 200));
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(
        events, (std::vector<CheckBox::EventType>{CheckBox::EventType::Selected, CheckBox::EventType::Unselected}));
    // Setting the state from code is silent, so the list still holds the two events from the taps.
    c->setSelected(true); // no callback
    EXPECT_EQ(events.size(), 2u);
    // The box is selected at this point, so a tap that got through would clear it and fail the
    // check.
    c->setEnabled(false);
    app().tap(Vec2(200, 200));
    EXPECT_TRUE(c->isSelected());
}

TEST_F(ControlTest, MenuToggleWrapsAndCallbackReadsTheSelectedItem) {
    Scene* scene = runScene();
    std::vector<int> seen;
    // The callback records the tag of the item selected when it runs. The toggle has therefore to
    // advance first and call back afterwards.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedItem()->getTag()); },
        {MenuItemImage::create("icons/sound-off-64.png", "icons/sound-off-64.png"),
            MenuItemImage::create("icons/sound-on-64-1.png", "icons/sound-on-64-1.png"),
            MenuItemImage::create("icons/sound-on-64-2.png", "icons/sound-on-64-2.png")});
    // Tags equal to the indices let the recorded list be read as a list of positions.
    for (int i = 0; i < 3; ++i) toggle->getSubItems()[i]->setTag(i);
    int plain = 0;
    MenuItemImage* close = MenuItemImage::create("icons/cross-64.png", "icons/cross-64.png", [&](Ref*) { ++plain; });
    Menu* menu = Menu::create({toggle, close});
    menu->alignItemsHorizontallyWithPadding(32);
    menu->setPosition(800, 450);
    scene->addChild(menu);
    // The menu places its items by their sizes and the padding, so the tap points are worked out
    // from the items themselves instead of being fixed numbers.
    const Vec2 toggleAt =
        toggle->convertToWorldSpace(Vec2(toggle->getContentSize().width / 2, toggle->getContentSize().height / 2));
    const Vec2 closeAt =
        close->convertToWorldSpace(Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2));
    // Starting on the last of three items makes the first tap wrap: 2 goes to 0, then 1, then 2.
    toggle->setSelectedIndex(2);
    for (int i = 0; i < 3; ++i) app().tap(toggleAt);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // A negative index is ignored and the selection stays at 2, while one past the end wraps
    // round: 4 modulo 3 is 1.
    toggle->setSelectedIndex(-1);
    EXPECT_EQ(toggle->getSelectedIndex(), 2);
    toggle->setSelectedIndex(4);
    EXPECT_EQ(toggle->getSelectedIndex(), 1);
    app().tap(closeAt);
    EXPECT_EQ(plain, 1);
    // Disabled items, disabled or hidden menus ignore taps.
    close->setEnabled(false);
    // Three blocked taps follow, one per switch, with the previous switch restored before the next
    // is tried. The count must still be 1 after them.
    app().tap(closeAt);
    close->setEnabled(true);
    menu->setEnabled(false);
    app().tap(closeAt);
    menu->setEnabled(true);
    menu->setVisible(false);
    app().tap(closeAt);
    EXPECT_EQ(plain, 1);
    menu->setVisible(true);
    // A touch that leaves the item before it ends does not activate it.
    app().touchBegan(closeAt);
    // For a plain item, being selected means being held down. Moving 300 units to the right leaves
    // it, which clears the state before the finger lifts.
    EXPECT_TRUE(close->isSelected());
    app().touchMoved(closeAt + Vec2(300, 0));
    EXPECT_FALSE(close->isSelected());
    app().touchEnded(closeAt + Vec2(300, 0));
    EXPECT_EQ(plain, 1);
}

} // namespace
