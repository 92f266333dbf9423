// The offline game settings form: what it shows for a state, what each selector writes into
// it, and Start and Cancel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/LanguageManager.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "rules/ZeltoGameState.h"
#include "table/ZeltoSettingsLayer.h"
#include "tests/table/OverlayFixture.h"
#include "ui/SmallWidgets.h"

using namespace plat;

namespace {

// The state the home screen gives the form.
ZeltoGameState homeState() {
    // The tests count on these exact values: the first captions are read from them, and the
    // expected results start from them, such as 61 going to 71 after one tap forward.
    ZeltoGameState s;
    s.level = 2;
    s.nbPlayers = 4;
    s.score = 301;
    s.minDrop = 61;
    s.safeTurn = false;
    s.roundWinScore = 0;
    s.cost = 0;
    return s;
}

// The order is that of form->selectors and of the vector from fields, since one value indexes
// both. Moving an entry means moving it in all three.
enum Selector { Difficulty, Players, ScoreLimit, MinDrop, SafeTurn, RoundWin };

// The fields the form writes, in the order of its selectors.
std::vector<int> fields(const ZeltoGameState& s) {
    // The bool becomes 0 or 1 so that all six fields compare as one vector. The cost is not among
    // them, because no selector writes it; the tests check it separately.
    return {s.level, s.nbPlayers, s.score, s.minDrop, int(s.safeTurn), s.roundWinScore};
}

} // namespace

// Opens the settings form over a state owned by the test, works it through real taps and compares
// the state afterwards. The form keeps a pointer to that state and edits it in place, so the state
// has to outlive the form's use. Start and Cancel reach the test only through the two callbacks,
// which record the state handed on and count the closings; neither removes the form, so a test
// that opens several takes each one away itself.
class SettingsForm : public OverlayTest {
protected:
    void TearDown() override {
        // The wallet is shared by all tests. Coins left here would break the test that expects an
        // empty one.
        ApplicationContext::Wallet.amounts.clear();
        OverlayTest::TearDown();
    }
    ZeltoSettingsLayer* open(ZeltoGameState& s) {
        auto* form = new ZeltoSettingsLayer();
        // The state has to be set before init, which returns false without one.
        form->gameState = &s;
        if (!form->init()) {
            // Nothing else holds the form yet and it is not in the autorelease pool, so a plain
            // delete is right here and would be wrong further down.
            delete form;
            return nullptr;
        }
        // From here the pool gives up the first reference, and the scene's own reference, taken by
        // addChild below, keeps the form alive.
        form->autorelease();
        form->startCallback = [this](ZeltoGameState* st) { started.push_back(st); };
        form->closeCallback = [this] { ++closed; };
        scene->addChild(form, 25);
        app().frames(1);
        return form;
    }
    // Taps a selector's arrow: +1 the next option, -1 the previous one.
    void step(MultiChoiceSelector* s, int direction) {
        // A selector is 300 wide, so x 280 falls on the arrow at its right end and x 20 on the one
        // at its left. Converting the selector's origin includes the panel's position on the
        // screen.
        const Vec2 origin = s->convertToWorldSpace(Vec2(0, 0));
        app().tap(origin + Vec2(direction > 0 ? 280 : 20, 30));
    }
    std::vector<ZeltoGameState*> started;
    int closed = 0;
};

TEST_F(SettingsForm, AFreshFormShowsTheHomeDefaultsAndStartsWithoutCoins) {
    ZeltoGameState s = homeState();
    ZeltoSettingsLayer* form = open(s);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->selectors.size(), 6u);
    const char* captions[] = {"Medium", "4 Players", "301", "61", "Off", "0"};
    const char* labels[] = {"Difficulty", "Players", "Score limit", "Minimum drop", "Safe turn", "Round win score"};
    const float ph = form->panel->getContentSize().height;
    // Two columns at 50 and 400 and three rows 120 apart, measured down from the panel's top and
    // listed row by row like the selectors.
    const Vec2 spots[] = {Vec2(50, ph - 180), Vec2(400, ph - 180), Vec2(50, ph - 300), Vec2(400, ph - 300),
        Vec2(50, ph - 420), Vec2(400, ph - 420)};
    for (size_t i = 0; i < 6; ++i) {
        MultiChoiceSelector* sel = form->selectors[i];
        EXPECT_EQ(sel->valueLabel->getString(), captions[i]) << i;
        EXPECT_EQ(sel->label, labels[i]) << i;
        EXPECT_EQ(sel->getPosition(), spots[i]) << i;
        EXPECT_EQ(sel->getContentSize(), Size(300, 110)) << i;
        EXPECT_FLOAT_EQ(sel->labelRatio, 1.0f);
    }
    // The panel is centred on the screen.
    EXPECT_NEAR(worldCentre(form->panel).x, 800, 0.5f);
    EXPECT_NEAR(worldCentre(form->panel).y, 450, 0.5f);

    // The wallet is empty and Start is enabled all the same: a fresh form does not compare coins
    // with the cost.
    ASSERT_EQ(ApplicationContext::Wallet.getTotalCoins(), 0);
    EXPECT_TRUE(form->startButton->isEnabled());
    EXPECT_EQ(form->startButton->getTitleText(), "Start");
    app().tap(worldCentre(form->startButton));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], &s); // the same state, edited in place
    EXPECT_EQ(s.cost, 100); // written, and taken by nobody
    // Start only reports; closing the form is left to whoever gets the callback.
    EXPECT_EQ(closed, 0);
}

TEST_F(SettingsForm, EachSelectorWritesItsChoiceIntoTheState) {
    struct Case {
        const char* what;
        Selector selector;
        std::function<void(ZeltoGameState&)> prepare;
        std::vector<int> taps;
        int expected;
        const char* caption;
    };
    // Options sort as texts, not numbers. "1001" comes before "101" because its third character is
    // lower, so a step past 901 wraps round to 1001. In the same way "-10" to "-40" come before
    // "0", and a step forward from 0 gives -10.
    const Case cases[] = {
        {"harder", Difficulty, nullptr, {+1}, 3, "Hard"},
        {"easier", Difficulty, nullptr, {-1}, 1, "Easy"},
        {"two players", Players, nullptr, {+1}, 2, "2 Players"},
        // Options step in the order of their key texts: 901, 1001, then 101.
        {"score past 901", ScoreLimit, [](ZeltoGameState& s) { s.score = 901; }, {+1}, 1001, "1001"},
        {"score wraps", ScoreLimit, [](ZeltoGameState& s) { s.score = 901; }, {+1, +1}, 101, "101"},
        {"minimum drop", MinDrop, nullptr, {+1}, 71, "71"},
        {"safe turn on", SafeTurn, nullptr, {+1}, 1, "On"},
        {"safe turn off again", SafeTurn, nullptr, {+1, +1}, 0, "Off"},
        {"safe turn read from the state", SafeTurn, [](ZeltoGameState& s) { s.safeTurn = true; }, {-1}, 0, "Off"},
        // -10, -20, -30, -40, 0: back from 0 twice is -30.
        {"round win -30", RoundWin, nullptr, {-1, -1}, -30, "-30"},
        {"round win wraps to -10", RoundWin, nullptr, {+1}, -10, "-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZeltoGameState s = homeState();
        // A case without a prepare function starts from the plain home state.
        if (c.prepare) c.prepare(s);
        ZeltoSettingsLayer* form = open(s);
        ASSERT_NE(form, nullptr);
        for (int t : c.taps) step(form->selectors[c.selector], t);
        // The chosen field took the value, nothing else changed.
        ZeltoGameState fresh = homeState();
        if (c.prepare) c.prepare(fresh);
        // The expected fields come from a second state prepared the same way, with one entry
        // replaced. "harder" wants 3, 4, 301, 61, 0, 0, so a selector that also wrote a
        // neighbour's field would fail.
        std::vector<int> want = fields(fresh);
        want[c.selector] = c.expected;
        EXPECT_EQ(fields(s), want);
        EXPECT_EQ(form->selectors[c.selector]->valueLabel->getString(), c.caption);
        EXPECT_EQ(s.cost, 0);
        // The form points at s, which ends with this pass of the loop, and left in the scene it
        // would lie under the next form at the same place.
        form->removeFromParent();
    }
}

TEST_F(SettingsForm, StartHandsOnTheEditedStateAndCancelCloses) {
    ZeltoGameState s = homeState();
    ZeltoSettingsLayer* form = open(s);
    ASSERT_NE(form, nullptr);
    // One step each: 4 players wrap to 2, the minimum goes from 61 down to 51, and 0 steps back to
    // -40.
    step(form->selectors[Players], +1);
    step(form->selectors[MinDrop], -1);
    step(form->selectors[RoundWin], -1);
    // Cleared after the selector taps, so that only the sound of Start is counted.
    audio().clear();
    app().tap(worldCentre(form->startButton));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->nbPlayers, 2);
    EXPECT_EQ(started[0]->minDrop, 51);
    EXPECT_EQ(started[0]->roundWinScore, -40);
    EXPECT_EQ(started[0]->cost, 100);
    ASSERT_EQ(audio().callsOf("playEffect").size(), 1u);
    EXPECT_EQ(audio().callsOf("playEffect")[0].path, "sounds/button-click.wav");

    // Cancel: the button left of Start.
    ui::Button* cancel = nullptr;
    for (auto* b : findAll<ui::Button>(form->panel))
        if (b->getTitleText() == "Cancel") cancel = b;
    ASSERT_NE(cancel, nullptr);
    EXPECT_LT(worldCentre(cancel).x, worldCentre(form->startButton).x);
    app().tap(worldCentre(cancel));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(started.size(), 1u);

    // Without callbacks the buttons still click and nothing else happens.
    form->startCallback = nullptr;
    form->closeCallback = nullptr;
    audio().clear();
    app().tap(worldCentre(form->startButton));
    app().tap(worldCentre(cancel));
    // One click sound for each button. closed stays at 1, so the emptied callback was really
    // skipped.
    EXPECT_EQ(audio().callsOf("playEffect").size(), 2u);
    EXPECT_EQ(closed, 1);
}

TEST_F(SettingsForm, RefreshEnablesStartOnlyWhenTheCoinsReachTheCost) {
    ZeltoGameState s = homeState();
    s.cost = 100; // a state that has been through Start
    ZeltoSettingsLayer* form = open(s);
    ASSERT_NE(form, nullptr);
    // The wallet is empty and the cost is 100, yet Start is enabled until refreshStartButton is
    // called.
    EXPECT_TRUE(form->startButton->isEnabled()); // nothing refreshes it on its own
    // 99 and 100 stand on either side of the cost, and having exactly 100 is enough. The order
    // switches the button off, on, off and on again, so each refresh has something to change.
    for (int coins : {99, 100, 0, 5000}) {
        ApplicationContext::Wallet.amounts["coin"] = coins;
        form->refreshStartButton();
        EXPECT_EQ(form->startButton->isEnabled(), coins >= 100) << coins;
    }
    // The loop ended with 5000 coins and an enabled button, so it is disabled again before the
    // tap, which then must not reach startCallback.
    ApplicationContext::Wallet.amounts["coin"] = 99;
    form->refreshStartButton();
    app().tap(worldCentre(form->startButton));
    EXPECT_TRUE(started.empty());
}

TEST_F(SettingsForm, ThePlayersCaptionReadsNumberFirstInArabicToo) {
    // Arabic texts are kept in drawing order: the number read first stands at the right end.
    useLanguage("ar");
    // The word is read from the language manager after the switch to Arabic, and the form is
    // opened after it too, so both use the same texts.
    const std::string players = LanguageManager::getInstance()->getStringForKey("settings_players_label");
    ZeltoGameState s = homeState();
    ZeltoSettingsLayer* form = open(s);
    ASSERT_NE(form, nullptr);
    // With the number last in the string, it is drawn at the right end, where an Arabic reader
    // begins.
    EXPECT_EQ(form->selectors[Players]->valueLabel->getString(), players + " 4");
    step(form->selectors[Players], +1);
    EXPECT_EQ(form->selectors[Players]->valueLabel->getString(), players + " 2");
    form->removeFromParent();
    useLanguage("en");
}

TEST_F(SettingsForm, InitNeedsAState) {
    // On the stack and never added to a scene, since init is expected to refuse a form without a
    // state.
    ZeltoSettingsLayer form;
    EXPECT_FALSE(form.init());
}

TEST_F(SettingsForm, CaptionsFitTheSelectorsInEveryLanguage) {
    for (const char* language : {"en", "fr", "ar"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        ZeltoGameState s = homeState();
        ZeltoSettingsLayer* form = open(s);
        ASSERT_NE(form, nullptr);
        for (MultiChoiceSelector* sel : form->selectors) {
            int captions = 0;
            for (Node* n : sel->getChildren()) {
                auto* caption = dynamic_cast<Label*>(n);
                if (!caption) continue;
                ++captions;
                EXPECT_FALSE(caption->getString().empty());
                // The bounding box is in the selector's own coordinates and includes any scaling,
                // so this compares the width as drawn with the selector's 300. The next check
                // catches a caption that is narrow enough but starts left of the edge.
                EXPECT_LE(caption->getBoundingBox().size.width, 300.0f) << caption->getString();
                EXPECT_GE(caption->getBoundingBox().getMinX(), 0.0f) << caption->getString();
            }
            // Without this count, a selector with no label would pass, since the checks above
            // would never run.
            EXPECT_EQ(captions, 1);
        }
        // The two buttons' titles ("Commencer") stay clear of their pictures' edges.
        for (Node* n : form->panel->getChildren()) {
            auto* button = dynamic_cast<plat::ui::Button*>(n);
            if (!button || button->getTitleText().empty()) continue;
            SCOPED_TRACE(button->getTitleText());
            // 24 is the room kept free over both sides together, 12 on each for a centred title.
            EXPECT_LE(button->getTitleLabel()->getTextSize().width, button->getContentSize().width - 24);
        }
        form->removeFromParent();
    }
    // The loop ends in Arabic, so English is put back for what runs next.
    useLanguage("en");
}
