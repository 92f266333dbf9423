// Tab controls (touches reach only the selected tab's content) and text fields (focus on tap,
// injected text, maximum length counted in characters).
#include <gtest/gtest.h>

#include "platform/Layer.h"
#include "platform/TextInput.h"
#include "platform/Utf8.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;
using namespace plat::ui;

namespace {

class TabTest : public HeadlessTest {
protected:
    // A 570 x 497 tab control with three tabs; each content holds a button at the same spot.
    TabControl* makeTabs(Scene* scene, std::vector<int>* clicks) {
        TabControl* tabs = TabControl::create();
        tabs->setContentSize(Size(570, 497));
        tabs->setHeaderWidth(115);
        tabs->setHeaderHeight(67);
        tabs->setHeaderDockPlace(TabControl::Dock::Top);
        for (int i = 0; i < 3; ++i) {
            TabHeader* h = TabHeader::create("", "icons/emoji-off.png", "icons/emoji-on.png");
            Layout* content = Layout::create();
            Button* b = Button::create();
            b->setContentSize(Size(100, 100));
            b->setPosition(200, 200);
            b->addClickEventListener([clicks, i](Ref*) { clicks->push_back(i); });
            content->addChild(b);
            tabs->insertTab(i, h, content);
        }
        scene->addChild(tabs);
        return tabs;
    }
};

TEST_F(TabTest, TouchesReachOnlyTheSelectedTabsContent) {
    Scene* scene = runScene();
    std::vector<int> clicks;
    TabControl* tabs = makeTabs(scene, &clicks);
    std::vector<int> changes;
    tabs->setTabChangedEventListener([&](int index, TabControl::EventType) { changes.push_back(index); });
    EXPECT_EQ(tabs->getSelectedTabIndex(), 0);
    EXPECT_EQ(tabs->getTabCount(), 3u);
    EXPECT_EQ(tabs->getTabContainer(1)->getContentSize(), Size(570, 497 - 67));
    app().tap(Vec2(200, 200));
    EXPECT_EQ(clicks, std::vector<int>{0});
    tabs->setSelectTab(2);
    app().tap(Vec2(200, 200));
    EXPECT_EQ(clicks, (std::vector<int>{0, 2}));
    // Tapping a header selects its tab; headers sit along the top edge from the left.
    TabHeader* h1 = tabs->getTabHeader(1);
    EXPECT_TRUE(h1->getBoundingBox().equals(Rect(115, 497 - 67, 115, 67)));
    app().tap(Vec2(115 + 57, 497 - 30));
    EXPECT_EQ(tabs->getSelectedTabIndex(), 1);
    EXPECT_TRUE(h1->isSelected());
    EXPECT_FALSE(tabs->getTabHeader(2)->isSelected());
    app().tap(Vec2(200, 200));
    EXPECT_EQ(clicks, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
    // Selecting the selected tab or an index out of range changes nothing.
    tabs->setSelectTab(1);
    tabs->setSelectTab(7);
    EXPECT_EQ(changes.size(), 2u);
    // A header moved by its owner stays where it was put and still selects.
    h1->setPosition(h1->getPosition() - Vec2(150, 0));
    tabs->setSelectTab(0);
    app().tap(h1->convertToWorldSpace(Vec2(57, 33)));
    EXPECT_EQ(tabs->getSelectedTabIndex(), 1);
    // Hidden: nothing reacts.
    tabs->setVisible(false);
    app().tap(Vec2(200, 200));
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(TabTest, RemovingTabsKeepsASelection) {
    Scene* scene = runScene();
    std::vector<int> clicks;
    TabControl* tabs = makeTabs(scene, &clicks);
    tabs->setSelectTab(2);
    tabs->removeTab(2);
    EXPECT_EQ(tabs->getSelectedTabIndex(), 1);
    EXPECT_TRUE(tabs->getTabContainer(1)->isVisible());
    tabs->removeTab(0);
    EXPECT_EQ(tabs->getSelectedTabIndex(), 0);
    tabs->removeTab(5);
    EXPECT_EQ(tabs->getTabCount(), 1u);
}

class TextFieldTest : public HeadlessTest {
protected:
    void TearDown() override {
        if (TextInput::getInstance().getFocused())
            TextInput::getInstance().detach(TextInput::getInstance().getFocused());
        HeadlessTest::TearDown();
    }
};

TEST_F(TextFieldTest, FocusOnTapAndTypedTextGoesToTheFocusedField) {
    Scene* scene = runScene();
    TextField* a = TextField::create("type here", "", 30);
    a->setPosition(400, 400);
    TextField* b = TextField::create("other", "", 30);
    b->setPosition(400, 200);
    scene->addChild(a);
    scene->addChild(b);
    // Nobody has the focus: text goes nowhere.
    EXPECT_FALSE(TextInput::getInstance().insertText("lost"));
    EXPECT_EQ(a->getString(), "");
    EXPECT_EQ(a->getVirtualRenderer()->getString(), "type here"); // the placeholder shows
    app().tap(Vec2(400, 400));
    EXPECT_TRUE(a->isFocused());
    EXPECT_TRUE(TextInput::getInstance().insertText("hi"));
    TextInput::getInstance().insertText(" there");
    EXPECT_EQ(a->getString(), "hi there");
    TextInput::getInstance().deleteBackward();
    EXPECT_EQ(a->getString(), "hi ther");
    // Tapping the other field moves the focus.
    app().tap(Vec2(400, 200));
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    TextInput::getInstance().insertText("x");
    EXPECT_EQ(b->getString(), "x");
    EXPECT_EQ(a->getString(), "hi ther");
    // A tap elsewhere takes the focus away.
    app().tap(Vec2(1500, 800));
    EXPECT_FALSE(b->isFocused());
    EXPECT_FALSE(TextInput::getInstance().isActive());
    // A hidden field cannot be focused.
    a->setVisible(false);
    app().tap(Vec2(400, 400));
    EXPECT_FALSE(a->isFocused());
}

TEST_F(TextFieldTest, MaxLengthCountsCharactersAndNeverSplitsUtf8) {
    Scene* scene = runScene();
    TextField* f = TextField::create("", "", 24);
    f->setMaxLength(5);
    f->setMaxLengthEnabled(true);
    scene->addChild(f);
    f->attachWithIME();
    TextInput::getInstance().insertText("\xD8\xB3\xD9\x84\xD8\xA7"); // three Arabic letters, 6 bytes
    EXPECT_EQ(f->getStringLength(), 3u);
    TextInput::getInstance().insertText("\xE2\x82\xAC\xF0\x9F\x98\x80"
                                        "abc"); // euro, emoji, abc
    EXPECT_EQ(f->getStringLength(), 5u);
    EXPECT_EQ(f->getString(), "\xD8\xB3\xD9\x84\xD8\xA7\xE2\x82\xAC\xF0\x9F\x98\x80");
    TextInput::getInstance().insertText("z"); // full: ignored
    EXPECT_EQ(f->getStringLength(), 5u);
    TextInput::getInstance().deleteBackward(); // removes the whole emoji
    EXPECT_EQ(f->getString(), "\xD8\xB3\xD9\x84\xD8\xA7\xE2\x82\xAC");
    // setString is cut the same way; without the limit switched on nothing is cut.
    struct Case {
        bool enabled;
        int max;
        std::string text;
        size_t chars;
    };
    for (const Case& c : {Case{true, 2, "\xC3\xA9\xC3\xA9\xC3\xA9", 2}, Case{true, 0, "abc", 0},
             Case{false, 2, "abcdef", 6}, Case{true, 154, std::string(200, 'x'), 154}}) {
        f->setMaxLengthEnabled(false);
        f->setMaxLength(c.max);
        f->setMaxLengthEnabled(c.enabled);
        f->setString(c.text);
        EXPECT_EQ(f->getStringLength(), c.chars) << c.text;
        EXPECT_EQ(utf8::encode(utf8::decode(f->getString())), f->getString()); // still valid UTF-8
    }
}

TEST_F(TextFieldTest, MultiLineAreaKeepsLineFeedsAndSingleLineEndsOnOne) {
    Scene* scene = runScene();
    TextField* area = TextField::create("message", "fonts/DejaVuSans.ttf", 42);
    area->setTextAreaSize(Size(540, 270));
    area->setTextHorizontalAlignment(TextHAlignment::Left);
    area->setTextVerticalAlignment(TextVAlignment::Top);
    scene->addChild(area);
    EXPECT_EQ(area->getContentSize(), Size(540, 270));
    area->attachWithIME();
    TextInput::getInstance().insertText("line one\nline two");
    EXPECT_EQ(area->getString(), "line one\nline two");
    EXPECT_EQ(area->getVirtualRenderer()->getLineCount(), 2);
    EXPECT_TRUE(area->isFocused());

    TextField* line = TextField::create("name", "", 24);
    scene->addChild(line);
    line->attachWithIME();
    EXPECT_FALSE(area->isFocused());
    TextInput::getInstance().insertText("Ali\nignored");
    EXPECT_EQ(line->getString(), "Ali");
    EXPECT_FALSE(line->isFocused());
}

} // namespace
