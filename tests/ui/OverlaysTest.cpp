// Dialogs, popups, passing notices and the small widgets, driven headlessly.
#include <gtest/gtest.h>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/widgets/Button.h"
#include "ui/Dialogs.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// Looks at direct children only and keeps their order, which tests use to tell an earlier overlay
// from a later one. The cast also accepts subclasses of T.
template <class T> std::vector<T*> childrenOf(Node* parent) {
    std::vector<T*> out;
    for (Node* c : parent->getChildren()) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

// Depth-first search for the first button whose title is `title`.
ui::Button* findButton(Node* root, const std::string& title) {
    // A child is tested before its own subtree is searched, and the root itself is never tested.
    // The title must match exactly, suffix included.
    for (Node* c : root->getChildren()) {
        if (auto* b = dynamic_cast<ui::Button*>(c); b && b->getTitleText() == title) return b;
        if (auto* found = findButton(c, title)) return found;
    }
    return nullptr;
}

// The same walk by tag, which doesn't depend on the wording of a button. In the dialogs tag 1 is
// OK and tag 2 is Cancel, the same numbers as the results they report.
ui::Button* findButtonByTag(Node* root, int tag) {
    for (Node* c : root->getChildren()) {
        if (auto* b = dynamic_cast<ui::Button*>(c); b && b->getTag() == tag) return b;
        if (auto* found = findButtonByTag(c, tag)) return found;
    }
    return nullptr;
}

// Taps take world points, so the middle is converted through the parents' present position and
// scale. During an animation the result holds only for that moment.
Vec2 worldCentre(Node* n) {
    const Size s = n->getContentSize();
    return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

} // namespace

// Shows one scene with a listener beneath the overlays. `belowTouches` therefore tells whether an
// overlay swallowed a tap or let it through.
class Overlays : public ::testing::Test {
protected:
    void SetUp() override {
        // The font table is shared static state, filled here before a test builds its first
        // widget.
        ApplicationContext::CurrentFonts["main"] = GameFontDefinition{"", {20, 24, 28, 32, 36}};
        ApplicationContext::CurrentFonts["title"] = GameFontDefinition{"", {30, 34, 38, 42, 46}};
        ApplicationContext::CurrentFonts["currency"] = GameFontDefinition{"", {20, 22, 24, 26, 28}};
        scene = Scene::create();
        app.show(scene);
        // A full-screen listener of the scene beneath.
        auto* below = EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](Touch*, Event*) {
            ++belowTouches;
            return true;
        };
        // With scene-graph priority the nodes in front are asked first, so the counter rises only
        // when nothing above the scene swallowed the touch.
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(below, scene);
    }
    HeadlessApp app;
    Scene* scene = nullptr;
    int belowTouches = 0;
};

TEST_F(Overlays, ModalDialogPlacesItsContentAndBlocksOnlyWhenModal) {
    auto* content = LayerColor::create(Color4B(1, 2, 3, 255), 200, 100);
    auto* centred = ModalDialog::Show(content, Vec2(0.5f, 0.5f), nullptr, 0, true, false);
    EXPECT_EQ(centred->getLocalZOrder(), 150);
    // On the 1600 x 900 screen (0.5, 0.5) is read as a fraction, and half the content is taken
    // off: 800 - 100 = 700 and 450 - 50 = 400. The pair (100, 200) below is taken as points
    // instead.
    EXPECT_EQ(centred->contentNode->getPosition(), Vec2(700, 400));
    app.tap(Vec2(10, 10));
    EXPECT_EQ(belowTouches, 0); // the modal blocker ate it

    // Hide from a node that is not in a dialog does nothing; twice removes once.
    ModalDialog::Hide(scene);
    ModalDialog::Hide(content);
    app.advance(0.2);
    ModalDialog::Hide(content);
    app.advance(0.5);
    EXPECT_TRUE(childrenOf<ModalDialog>(scene).empty());

    auto* placed = ModalDialog::Show(LayerColor::create(Color4B(), 50, 50), Vec2(100, 200), nullptr, 0, false, false);
    EXPECT_EQ(placed->contentNode->getPosition(), Vec2(100, 200));
    app.frames(1);
    app.tap(Vec2(10, 10));
    EXPECT_EQ(belowTouches, 1); // not modal: the screen below stays usable
    app.advance(20);
    EXPECT_EQ(childrenOf<ModalDialog>(scene).size(), 1u); // no auto-hide

    // The 2 is the lifetime in seconds, where 0 means no limit. The checks at 1.9 s and 2.1 s
    // enclose it, and the dialog that remains is the earlier one with 0.
    ModalDialog::Show(LayerColor::create(Color4B(), 50, 50), Vec2(0, 0), nullptr, 2, false, false);
    app.advance(1.9);
    EXPECT_EQ(childrenOf<ModalDialog>(scene).size(), 2u);
    app.advance(0.2);
    EXPECT_EQ(childrenOf<ModalDialog>(scene).size(), 1u);
}

TEST_F(Overlays, ConfirmDialogReportsTheButtonAfterItIsGone) {
    std::vector<int> results;
    bool goneFirst = false;
    ConfirmDialog::Show("sure?", "title", [&](ConfirmDialogResult r) {
        results.push_back(static_cast<int>(r));
        // The look-up runs inside the callback, so it records whether the dialog had already left
        // the scene at the moment of the report, not some time later.
        goneFirst = childrenOf<ConfirmDialog>(scene).empty();
    });
    app.frames(1);
    // at() throws when the dialog is missing, which fails the test where [0] would be undefined
    // behaviour.
    auto* dialog = childrenOf<ConfirmDialog>(scene).at(0);
    EXPECT_EQ(dialog->getLocalZOrder(), 1000);
    EXPECT_EQ(dialog->messageLabel->getString(), "sure?");
    app.tap(Vec2(10, 890)); // outside the panel: blocked, nothing reported
    EXPECT_EQ(belowTouches, 0);
    EXPECT_TRUE(results.empty());
    auto* ok = findButtonByTag(dialog, 1);
    ASSERT_NE(ok, nullptr);
    // OK on the right, Cancel on the left.
    EXPECT_GT(worldCentre(ok).x, worldCentre(findButtonByTag(dialog, 2)).x);
    app.tap(worldCentre(ok));
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_TRUE(goneFirst);

    ConfirmDialog::Show("again", "t", [&](ConfirmDialogResult r) { results.push_back(static_cast<int>(r)); });
    app.frames(1);
    app.tap(worldCentre(findButtonByTag(childrenOf<ConfirmDialog>(scene).at(0), 2)));
    EXPECT_EQ(results, (std::vector<int>{1, 2}));

    // Dialogs with empty callbacks still close.
    ConfirmDialog::Show("m", "t", nullptr);
    MessageDialog::Show("m", "t", nullptr);
    app.frames(1);
    // The dialog opened last is closed first, so nothing lies over the confirm dialog's button
    // when its turn comes.
    app.tap(worldCentre(findButtonByTag(childrenOf<MessageDialog>(scene).at(0), 1)));
    app.tap(worldCentre(findButtonByTag(childrenOf<ConfirmDialog>(scene).at(0), 1)));
    app.frames(1);
    EXPECT_TRUE(childrenOf<ConfirmDialog>(scene).empty());
    EXPECT_TRUE(childrenOf<MessageDialog>(scene).empty());
}

TEST_F(Overlays, RewardPopupClaimsOnceAndShowsTheAmountRow) {
    struct Case {
        int amount;
        bool amountRow;
        std::string suffix;
    };
    // Zero shows neither an amount row nor a suffix, 1 shows the row but keeps the plain button
    // text, and 500 shows both.
    for (const Case& c : {Case{0, false, ""}, Case{1, true, ""}, Case{500, true, " (500)"}}) {
        int claims = 0;
        UICommonUtil::ShowRewardPopup("Reward", "coin", c.amount, [&] { ++claims; });
        app.advance(0.5);
        auto dialogs = childrenOf<ModalDialog>(scene);
        ASSERT_EQ(dialogs.size(), 1u);
        Node* panel = dialogs[0]->contentNode->getChildren().at(0);
        // The button is searched by its full title, so a missing or unwanted suffix makes the
        // search return null.
        const std::string claimText = LanguageManager::getInstance()->getStringForKey("btn_claim_label") + c.suffix;
        auto* claim = findButton(panel, claimText);
        ASSERT_NE(claim, nullptr) << c.amount;
        bool hasAmount = false;
        for (Node* n : panel->getChildren()) {
            // The row must read exactly as the bare number. The claim button's "(500)" can't be
            // mistaken for it, since only labels directly on the panel are compared.
            if (auto* l = dynamic_cast<Label*>(n); l && l->getString() == std::to_string(c.amount)) hasAmount = true;
        }
        EXPECT_EQ(hasAmount, c.amountRow) << c.amount;
        app.tap(worldCentre(claim));
        app.tap(worldCentre(claim)); // a second tap while the popup goes away
        // The button still exists while the popup leaves, so it can be measured and tapped again,
        // but the claim may run only once.
        EXPECT_EQ(claims, 1);
        app.advance(0.5);
        EXPECT_TRUE(childrenOf<ModalDialog>(scene).empty());
    }
}

TEST_F(Overlays, RewardPopupPopsInFromTheMiddleOfTheScreen) {
    UICommonUtil::ShowRewardPopup("Reward", "coin", 50, nullptr);
    auto dialogs = childrenOf<ModalDialog>(scene);
    ASSERT_EQ(dialogs.size(), 1u);
    Node* content = dialogs[0]->contentNode;
    // Measures where the middle appears on screen at the present scale. If the lower-left corner
    // simply stayed at its final x of 544, a 512-wide popup at half scale would have its middle at
    // 544 + 128 = 672 instead of 800.
    auto middle = [content] {
        const Size s = content->getContentSize();
        return content->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    };
    // Samples the growth at 0.1, 0.2 and 0.3 s, because a popup that drifts on its way could still
    // end in the right place.
    for (double step : {0.1, 0.1, 0.1}) {
        app.advance(step);
        EXPECT_LT(content->getScale(), 1);
        EXPECT_NEAR(middle().x, 800, 1);
        EXPECT_NEAR(middle().y, 450, 1);
    }
    app.advance(0.3);
    EXPECT_EQ(content->getScale(), 1);
    // The corner follows from a size of 512 x 600: 800 - 256 = 544 and 450 - 300 = 150.
    EXPECT_EQ(content->getPosition(), Vec2(544, 150)); // centred at full size
}

TEST_F(Overlays, MascotAppearsAfterItsDelayAndClosesItsOwnLayer) {
    int closed = 0;
    UICommonUtil::ShowBodrik("first", 2, [&] { ++closed; });
    UICommonUtil::ShowBodrik("second", 0, nullptr);
    app.frames(1);
    auto layers = childrenOf<LayerColor>(scene);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->getName(), "bodrikLayer");
    EXPECT_EQ(layers[0]->getLocalZOrder(), 10000);
    // Together with the frame above this is just under the first bubble's delay of 2 s; the next
    // half second takes it past that.
    app.advance(1.9);
    EXPECT_FALSE(layers[0]->isVisible());
    app.advance(0.5);
    EXPECT_TRUE(layers[0]->isVisible());
    // Both bubbles sit at the same place: the top-most (the second) takes the tap and closes
    // itself, not the first layer of that name.
    auto* ok = findButton(layers[0], "OK");
    ASSERT_NE(ok, nullptr);
    app.advance(0.5);
    // The point is kept because it serves twice: once the second bubble is gone, the same place
    // hits the first one's button.
    const Vec2 at = worldCentre(ok);
    app.tap(at);
    // The counter belongs to the first bubble, so 0 shows that its callback didn't run when the
    // one above it was closed.
    EXPECT_EQ(closed, 0);
    auto left = childrenOf<LayerColor>(scene);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], layers[0]);
    app.tap(at);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(childrenOf<LayerColor>(scene).empty());
}

TEST_F(Overlays, AlertRisesToTheMiddleAndGoesAfterFiveSeconds) {
    UICommonUtil::ShowAlert("hello", 3);
    UICommonUtil::ShowAlert("again", 0); // under a second: clamped, no negative wait
    app.frames(1);
    auto dialogs = childrenOf<ModalDialog>(scene);
    ASSERT_EQ(dialogs.size(), 2u);
    auto* label = dynamic_cast<Label*>(dialogs[0]->contentNode->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "hello");
    // The label's box is 100 points wider than the text, which leaves room around the words.
    EXPECT_FLOAT_EQ(label->getContentSize().width, label->getTextSize().width + 100);
    app.advance(0.4);
    // 450 is half the screen height of 900, where the rise has ended by now.
    EXPECT_FLOAT_EQ(dialogs[0]->contentNode->getPositionY(), 450);
    // About 5.1 s after the call both alerts are gone, whether they were given 3 or 0.
    app.advance(4.7);
    EXPECT_TRUE(childrenOf<ModalDialog>(scene).empty());
}

TEST_F(Overlays, QuickNotificationStaysWithZeroSeconds) {
    UICommonUtil::ShowQuickNotification(Layer::create(), Size(400, 100), 600, 8);
    UICommonUtil::ShowQuickNotification(Layer::create(), Size(400, 100), 600, 0);
    app.advance(0.5);
    auto dialogs = childrenOf<ModalDialog>(scene);
    ASSERT_EQ(dialogs.size(), 2u);
    // 900 - 100 = 800: the notice is 100 high and rests against the upper edge of the screen.
    EXPECT_FLOAT_EQ(dialogs[1]->contentNode->getPositionY(), 800);
    app.advance(9.6);
    // The list is read again, since the old one still holds a pointer to the notice that has left.
    dialogs = childrenOf<ModalDialog>(scene);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FLOAT_EQ(dialogs[0]->contentNode->getPositionY(), 800);
}

TEST_F(Overlays, CoinsViewerCountsAfterTheFloatingLabel) {
    auto* viewer = CoinsViewer::create("coin");
    scene->addChild(viewer);
    viewer->setTotal(1000);
    auto& audio = app.audio();
    // Effects are counted from here, so sounds recorded earlier don't disturb the check.
    const size_t before = audio.callsOf("playEffect").size();
    viewer->refreshTotalCoins(50);
    // `total` holds the new sum at once, while the label keeps the old number until the floating
    // label has had its time.
    EXPECT_EQ(viewer->total, 1050);
    EXPECT_EQ(viewer->deltaLabel->getString(), "+50");
    // A gain starts 40 points below the total and rises to it; a loss, further down, starts on the
    // total itself.
    EXPECT_EQ(viewer->deltaLabel->getPositionY(), viewer->totalLabel->getPositionY() - 40);
    EXPECT_EQ(viewer->totalLabel->getString(), "1000");
    app.advance(0.35);
    EXPECT_EQ(audio.callsOf("playEffect").size(), before + 2); // at the call and 0.3 s later
    app.advance(0.8);
    EXPECT_EQ(viewer->totalLabel->getString(), "1050");

    viewer->refreshTotalCoins(-100);
    EXPECT_EQ(viewer->deltaLabel->getString(), "-100");
    EXPECT_EQ(viewer->deltaLabel->getPosition(), viewer->totalLabel->getPosition());
    // No change is shown in the manner of a loss: no plus sign, and red.
    viewer->refreshTotalCoins(0);
    EXPECT_EQ(viewer->deltaLabel->getString(), "0");
    EXPECT_EQ(viewer->deltaLabel->getTextColor().g, 0); // red

    viewer->refreshTotalCoins(10);
    app.advance(0.2);
    // The second gain arrives 0.2 s into the first one's animation. Sums are built on `total` and
    // not on the lagging label, so 950 + 10 + 10 gives 970 and neither gain is lost.
    viewer->refreshTotalCoins(10);
    EXPECT_EQ(viewer->total, 970);
    app.advance(1.1);
    EXPECT_EQ(viewer->totalLabel->getString(), "970");
}

TEST_F(Overlays, CoinsWonStripCountsUp) {
    UICommonUtil::ShowCoinsWon(1000, 150);
    app.advance(0.1);
    auto dialogs = childrenOf<ModalDialog>(scene);
    ASSERT_EQ(dialogs.size(), 1u);
    auto* strip = dialogs[0]->contentNode->getChildren().at(0);
    auto viewers = childrenOf<CoinsViewer>(strip);
    ASSERT_EQ(viewers.size(), 1u);
    // The strip opens with the sum before the win and counts up to 1000 + 150 = 1150 within the
    // next 1.5 s.
    EXPECT_EQ(viewers[0]->totalLabel->getString(), "1000");
    app.advance(1.5);
    EXPECT_EQ(viewers[0]->totalLabel->getString(), "1150");
    app.advance(4);
    EXPECT_TRUE(childrenOf<ModalDialog>(scene).empty());
}

TEST_F(Overlays, SelectorCyclesInKeyOrderWithWrapAround) {
    std::vector<std::string> reported;
    auto* s = MultiChoiceSelector::create(
        "Players", {{"3", "three"}, {"1", "one"}, {"2", "two"}}, "3", [&](std::string k) { reported.push_back(k); },
        0.4f, Size(0, 0), false);
    ASSERT_NE(s, nullptr);
    // A size of zero asks for the selector's default, 550 x 70.
    EXPECT_EQ(s->getContentSize(), Size(550, 70));
    EXPECT_EQ(s->keys, (std::vector<std::string>{"1", "2", "3"}));
    // "3" is the last of the sorted keys, so next() wraps to "1" and previous() wraps back. Only
    // these two steps are reported; creation itself reports nothing.
    s->next();
    EXPECT_EQ(s->valueLabel->getString(), "one");
    s->previous();
    EXPECT_EQ(s->valueLabel->getString(), "three");
    EXPECT_EQ(reported, (std::vector<std::string>{"1", "3"}));

    // A start key that isn't in the list falls back to the first key in order. The missing
    // callback must not stop next() from moving.
    auto* unknown =
        MultiChoiceSelector::create("x", {{"1001", "a"}, {"101", "b"}}, "9", nullptr, 1, Size(300, 110), false);
    EXPECT_EQ(unknown->valueLabel->getString(), "a"); // "1001" sorts before "101"
    unknown->next();
    EXPECT_EQ(unknown->currentKey, "101");

    auto* single = MultiChoiceSelector::create(
        "x", {{"k", "only"}}, "k", [&](std::string k) { reported.push_back(k); }, 0.4f, Size(), false);
    single->next();
    // The last report before this was "3", so "k" proves that a single choice wraps onto itself
    // and is still reported.
    EXPECT_EQ(reported.back(), "k");

    auto* empty = MultiChoiceSelector::create("x", {}, "k", nullptr, 0.4f, Size(), false);
    ASSERT_NE(empty, nullptr);
    empty->next(); // nothing to cycle: no division by zero
    empty->previous();
}

// A tile's title, however long, is drawn clear of the tile's frame (a border of 4 points).
TEST_F(Overlays, AnItemBoxTitleStaysClearOfTheTilesFrame) {
    for (const char* title : {"Play", "Jouer hors ligne", "Rechercher une table publique ouverte"}) {
        SCOPED_TRACE(title);
        auto* box = ItemBox::create(title, "icons/play.png", "", true, nullptr);
        ASSERT_NE(box, nullptr);
        const float bw = box->getContentSize().width;
        // A long title may be squeezed to fit, so the width that counts is the text's width times
        // the label's horizontal scale.
        const float drawn = box->titleLabel->getTextSize().width * box->titleLabel->getScaleX();
        // 4 points of frame and 8 of free space on either side take 24 off the tile's width.
        EXPECT_LE(drawn, bw - 2 * (4 + 8)) << "the title touches the frame";
        EXPECT_FLOAT_EQ(box->titleLabel->getPosition().x, bw / 2);
    }
}

TEST_F(Overlays, DisabledItemBoxIgnoresTaps) {
    int taps = 0;
    auto* box = ItemBox::create("Play", "icons/play.png", "", false, [&] { ++taps; });
    ASSERT_NE(box, nullptr);
    scene->addChild(box);
    app.frames(1);
    app.tap(worldCentre(box->button));
    EXPECT_EQ(taps, 0);
    // The title is dimmed to 120 while disabled and goes back to 255 when enabled, so the state
    // can be seen as well as felt.
    EXPECT_EQ(box->titleLabel->getTextColor().r, 120);
    box->enable(true);
    EXPECT_EQ(box->titleLabel->getTextColor().r, 255);
    // The same tap now counts, which shows that the earlier one was refused by the disabled state
    // and didn't simply miss the button.
    app.tap(worldCentre(box->button));
    EXPECT_EQ(taps, 1);
}
