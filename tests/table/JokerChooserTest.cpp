// The joker position chooser over a run: its two buttons, the value it reports, and a run that
// leaves nothing to choose.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/DrawNode.h"
#include "platform/SpriteBatchNode.h"
#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "table/JokerPositionSelector.h"
#include "tests/table/OverlayFixture.h"
#include "ui/CardSuitHolder.h"

using namespace plat;

namespace {

// A meld of cards of one suit (15 is a joker with the given game values) in a holder.
struct HeldMeld {
    // The cards are owned here, while meld keeps raw pointers to them and holder a pointer to
    // meld. Members are destroyed in reverse order, so the holder and the meld go before the cards
    // they point at. Keep this order when adding a member.
    std::vector<std::unique_ptr<Card>> cards;
    CardSuit meld;
    CardSuitHolder holder;

    // With locked true the cards go straight into the meld, which is then locked like one on the
    // table. With locked false they go in through addCardWithNoValidation and the meld stays under
    // construction, so its jokers may still be open. Ids count up from 1 in the order of the
    // values.
    HeldMeld(CardType suit, const std::vector<int>& values, bool locked = true) {
        int id = 1;
        for (int v : values) {
            Card* c = Card::create(suit, static_cast<CardValue>(v));
            c->id = id++;
            cards.emplace_back(c);
            if (locked) {
                meld.cards.push_back(c);
            } else {
                meld.addCardWithNoValidation(c, false);
            }
        }
        meld.id = 7;
        if (locked) meld.lock(true);
        holder.cardSuit = &meld;
    }
};

// The joker stays owned by the test, and build gets a plain pointer to it. Its id 53 cannot clash
// with the ids in a HeldMeld, as the longest run here has 14 cards.
std::unique_ptr<Card> handJoker() {
    std::unique_ptr<Card> j(Card::create(CardType::Hearts, CardValue::Joker));
    j->id = 53;
    return j;
}

} // namespace

// The fixture keeps one chooser for the whole test, hidden at first. A test shows it, calls build
// with a holder and then taps a button, and the callback notes the result in calls. The callback
// also hides the chooser, so a test that builds again shows it again first.
class JokerChooser : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        chooser = JokerPositionSelector::create();
        chooser->setVisible(false);
        scene->addChild(chooser, 21);
        chooser->callback = [this](CardSuit* meld, Card* card) {
            calls.push_back({meld, card});
            chooser->setVisible(false);
        };
        app().frames(1);
    }
    struct Call {
        CardSuit* meld;
        Card* card;
    };
    JokerPositionSelector* chooser = nullptr;
    std::vector<Call> calls;
};

TEST_F(JokerChooser, ButtonsOfferTheValuesAboveAndBelowTheRun) {
    struct Case {
        std::vector<int> run;
        const char* highFrame;
        // The tag carries the game value and the frame name the printed face. They differ for an
        // ace: above a king it has tag 14 and below a 2 tag 1, but both show h_1.png.
        int highTag;
        const char* lowFrame;
        int lowTag;
    };
    const Case cases[] = {
        {{5, 6, 7}, "h_8.png", 8, "h_4.png", 4},
        {{11, 12, 13}, "h_1.png", 14, "h_10.png", 10}, // after a king the ace, counted high
        {{2, 3, 4}, "h_5.png", 5, "h_1.png", 1}, // below a 2 the ace, counted low
    };
    // One chooser serves all three runs, while the meld and the joker are new in each pass. A
    // build therefore has to replace the buttons and card clones of the pass before, or the tags
    // and the child count would be wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highTag);
        HeldMeld m(CardType::Hearts, c.run);
        auto joker = handJoker();
        chooser->setVisible(true);
        ASSERT_TRUE(chooser->build(&m.holder, joker.get()));
        ASSERT_NE(chooser->highButton, nullptr);
        ASSERT_NE(chooser->lowButton, nullptr);
        EXPECT_EQ(frameOf(chooser->highButton), c.highFrame);
        EXPECT_EQ(chooser->highButton->getTag(), c.highTag);
        EXPECT_EQ(frameOf(chooser->lowButton), c.lowFrame);
        EXPECT_EQ(chooser->lowButton->getTag(), c.lowTag);
        // The higher value sits at the left end of the panel.
        EXPECT_LT(worldCentre(chooser->highButton).x, worldCentre(chooser->lowButton).x);
        // The run's cards are shown as clones, not the meld's own cards.
        EXPECT_EQ(chooser->cardBatch->getChildrenCount(), c.run.size());
        for (const auto& card : m.cards) EXPECT_FALSE(card->hasSprite());
    }
}

TEST_F(JokerChooser, ATapFixesTheJokerAndReportsTheMeld) {
    for (bool high : {true, false}) {
        HeldMeld m(CardType::Spades, {5, 6, 7});
        auto joker = handJoker();
        // Both records outlive a pass of the loop. Without clearing them the second pass would
        // find two calls and two sounds where it expects one.
        calls.clear();
        audio().clear();
        chooser->setVisible(true);
        ASSERT_TRUE(chooser->build(&m.holder, joker.get()));
        app().tap(worldCentre(high ? chooser->highButton : chooser->lowButton));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].meld, &m.meld);
        EXPECT_EQ(calls[0].card, joker.get());
        // For the run 5, 6, 7 the high button gives the joker 8 and the low one 4. The value is
        // written to the very card passed to build, not to a copy.
        EXPECT_EQ(joker->gameValue, high ? 8 : 4);
        EXPECT_TRUE(joker->valueFixed);
        EXPECT_EQ(belowTouches, 0);
        ASSERT_EQ(audio().callsOf("playEffect").size(), 1u);
        EXPECT_EQ(audio().callsOf("playEffect")[0].path, "sounds/button-click.wav");
        EXPECT_FLOAT_EQ(audio().callsOf("playEffect")[0].gain, 0.3f);
    }
}

TEST_F(JokerChooser, SwallowsEveryTouchOnlyWhileVisible) {
    HeldMeld m(CardType::Hearts, {5, 6, 7});
    auto joker = handJoker();
    chooser->setVisible(true);
    ASSERT_TRUE(chooser->build(&m.holder, joker.get()));
    // Two points near opposite corners and one at the middle of the screen: the chooser takes
    // touches far outside its panel too. None of the three hits a button, so calls stays empty.
    for (Vec2 at : {Vec2(10, 10), Vec2(800, 450), Vec2(1590, 890)}) app().tap(at);
    EXPECT_EQ(belowTouches, 0);
    EXPECT_TRUE(calls.empty());
    chooser->setVisible(false);
    app().tap(Vec2(10, 10));
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(JokerChooser, PanelGrowsWithTheRun) {
    for (int length : {3, 5, 9}) {
        std::vector<int> run;
        // Runs start at 2 and the longest ends at 10, so there is room at both ends and build has
        // something to offer for all three lengths.
        for (int v = 2; v < 2 + length; ++v) run.push_back(v);
        HeldMeld m(CardType::Diamonds, run);
        auto joker = handJoker();
        chooser->setVisible(true);
        ASSERT_TRUE(chooser->build(&m.holder, joker.get()));
        DrawNode* frame = nullptr;
        // The frame has no member of its own to ask for, so it is found as the DrawNode child with
        // local z-order 0. If several children matched, the last would be measured.
        for (Node* n : chooser->panel->getChildren())
            if (auto* d = dynamic_cast<DrawNode*>(n); d && d->getLocalZOrder() == 0) frame = d;
        ASSERT_NE(frame, nullptr);
        const float fw = frame->getBoundingBox().size.width;
        EXPECT_NEAR(fw, (30.0f * (length - 1) + 180 + 8) * 0.72f, 0.01f);
        EXPECT_NEAR(chooser->panel->getContentSize().width, 0.72f * 360 + fw + 70, 0.01f);
        EXPECT_NEAR(chooser->panel->getContentSize().height, frame->getBoundingBox().size.height + 20, 0.01f);
        // Centred on the screen.
        EXPECT_NEAR(worldCentre(chooser->panel).x, 800, 0.5f);
        EXPECT_NEAR(worldCentre(chooser->panel).y, 450, 0.5f);
    }
}

TEST_F(JokerChooser, AMeldBeingBuiltAsksAboutItsOpenJokersOnly) {
    // Two jokers joined 5 and 6 of a run being built: the first open joker is asked about,
    // and the run's ends are its settled cards.
    HeldMeld m(CardType::Clubs, {5, 6, 15, 15}, false);
    ASSERT_EQ(m.meld.type, CardSuitType::Run);
    Card* first = m.cards[2].get();
    Card* second = m.cards[3].get();
    ASSERT_FALSE(first->valueFixed);
    chooser->setVisible(true);
    // Without a joker argument build picks the first card of the meld that is a joker with no
    // fixed value.
    ASSERT_TRUE(chooser->build(&m.holder));
    EXPECT_EQ(chooser->joker, first);
    // The open jokers do not count towards the ends. The settled cards are 5 and 6, which gives 7
    // and 4, and just those two are drawn.
    EXPECT_EQ(chooser->highButton->getTag(), 7);
    EXPECT_EQ(chooser->lowButton->getTag(), 4);
    EXPECT_EQ(chooser->cardBatch->getChildrenCount(), 2u);
    app().tap(worldCentre(chooser->lowButton));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(first->gameValue, 4);

    // Then the second, with the first one now part of the run.
    chooser->setVisible(true);
    ASSERT_TRUE(chooser->build(&m.holder, second));
    // The first joker now stands for 4, so the run covers 4 to 6: the high end is still 7, but the
    // low end has moved from 4 to 3.
    EXPECT_EQ(chooser->highButton->getTag(), 7);
    EXPECT_EQ(chooser->lowButton->getTag(), 3);

    // A meld whose jokers are all settled asks nothing.
    second->valueFixed = true;
    // The value is marked as settled by hand, without a tap, so that no open joker is left for
    // build to find. Build then hides the chooser itself and drops the joker and button of the
    // build before.
    chooser->setVisible(true);
    EXPECT_FALSE(chooser->build(&m.holder));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(chooser->joker, nullptr);
    EXPECT_EQ(chooser->highButton, nullptr);
}

// When there is no place to offer, build returns false, hides the chooser and leaves the joker at
// 15. A chooser left visible would swallow touches without showing a button to close it.
TEST_F(JokerChooser, ARunWithNothingToChooseHidesTheChooserAndKeepsNoTouch) {
    struct Case {
        const char* what;
        std::vector<int> run;
    };
    std::vector<int> whole;
    for (int v = 1; v <= 13; ++v) whole.push_back(v);
    whole.push_back(1); // both aces: the run reaches from 1 to 14
    const Case cases[] = {
        {"empty meld", {}},
        {"only jokers", {15, 15, 15}},
        {"ace to ace", whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldMeld m(CardType::Hearts, c.run);
        auto joker = handJoker();
        chooser->setVisible(true);
        EXPECT_FALSE(chooser->build(&m.holder, joker.get()));
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(chooser->highButton, nullptr);
        EXPECT_EQ(chooser->lowButton, nullptr);
        EXPECT_EQ(joker->gameValue, 15);
        // The count of touches that got through runs on over the three cases, so each tap is
        // measured against the count just before it.
        const int before = belowTouches;
        app().tap(Vec2(800, 450));
        EXPECT_EQ(belowTouches, before + 1);
        EXPECT_TRUE(calls.empty());
    }
    // A run already at the ace on one side offers only the other end.
    HeldMeld top(CardType::Hearts, {12, 13, 1});
    auto joker = handJoker();
    chooser->setVisible(true);
    ASSERT_TRUE(chooser->build(&top.holder, joker.get()));
    EXPECT_EQ(chooser->highButton, nullptr);
    ASSERT_NE(chooser->lowButton, nullptr);
    // The ace follows the king here and closes the high end, so the one place left is the 11 below
    // the queen.
    EXPECT_EQ(chooser->lowButton->getTag(), 11);
}
