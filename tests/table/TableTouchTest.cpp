// The local player at the table, by touches at the table's own coordinates on the frame-paced
// clock: taking from the piles, ordering the hand, the meld panel, placements on the table's
// melds (with the joker chooser), the throw, every refusal, and the ways a card goes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoThrowRules.h"
#include "table/DroppingCards.h"
#include "table/JokerPositionSelector.h"
#include "table/ScoreLayer.h"
#include "table/TableTouchInput.h"
#include "table/ZeltoSettingsLayer.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/NodeFinder.h"
#include "tests/support/TableHarness.h"
#include "tests/table/RecordingTheme.h"
#include "ui/CardSuitHolder.h"
#include "ui/SmallWidgets.h"

using plat::Vec2;
using rt::cid;

namespace {

constexpr float kPi = 3.14159265f;

// A test sets the rules state with myHand, myTurn and tableMelds, then acts through touches in
// table coordinates, and finally compares the rules state (who holds which card) with the picture
// (where the sprites are). The rules state mostly changes during the touch call, while the picture
// follows over frames, so checks of the latter need the clock advanced first.
class TableTouch : public TableFixture {
protected:
    // Player 0 sits at the local seat.
    ZeltoPlayer* me() { return player(0); }

    // The local hand, in this order, laid out as the fan.
    void myHand(const std::vector<int>& ids) {
        {
            // The rules state is changed under the manager's lock; the block ends before
            // refreshHand moves the sprites.
            auto lock = mgr->lock();
            rt::setHand(mgr, 0, ids);
            // Ranks give the order within the hand: 0, 10, 20 and so on, the same spacing the
            // table restores after a card has been moved.
            for (size_t i = 0; i < me()->hand.size(); ++i) me()->hand[i]->setRank(10 * static_cast<int>(i));
        }
        table->refreshHand(me());
    }
    // The local player's turn: before the draw (may draw) or after it.
    void myTurn(bool drawn) {
        // The flags of all players are cleared first, so that no right to draw is left over from
        // the turn the game had reached. canDraw and hasDrawn are set as opposites: a player has
        // either still to draw or has drawn. canDrop is on, and a test that wants it off must
        // change it after this call.
        auto lock = mgr->lock();
        for (auto& [id, p] : mgr->players) p->canDraw = p->hasDrawn = false;
        state->currentPlayerId = 0;
        me()->canDraw = !drawn;
        me()->hasDrawn = drawn;
        me()->canDrop = true;
    }
    // A point where this hand card is the top card under the finger.
    Vec2 pickPoint(Card* card) {
        // Hand cards overlap and later ones lie on top. The scan goes from the card's left edge in
        // steps of 3 at the height of its centre, and for each point the last hand card whose box
        // contains it is the one a finger would get. The first point that belongs to the wanted
        // card is returned; a fixed point such as the centre could hit its right neighbour.
        const plat::Rect box = card->getSprite()->getBoundingBox();
        const float y = card->getSprite()->getPositionY();
        for (float x = box.getMinX() + 3; x < box.getMaxX(); x += 3) {
            Card* top = nullptr;
            for (Card* c : me()->hand)
                if (c->getSprite()->getBoundingBox().containsPoint(Vec2(x, y))) top = c;
            if (top == card) return Vec2(x, y);
        }
        // Marks the test as failed without stopping it, so some point has to be returned.
        ADD_FAILURE() << "card " << card->id << " cannot be picked";
        return card->getSprite()->getPosition();
    }
    // A drag that takes its time: a frame between the moves (longer than a tap).
    void slowDrag(const Vec2& from, const Vec2& to, int steps = 12) {
        // A frame passes before each move and one more before the release: 12 steps make 13
        // frames, about 0.22 s. The last move has the fraction 12/12 and so lands exactly on the
        // target.
        app().touchBegan(from);
        for (int i = 1; i <= steps; ++i) {
            app().step();
            app().touchMoved(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        app().step();
        app().touchEnded(to);
    }
    void dragCard(Card* card, const Vec2& to) { slowDrag(pickPoint(card), to); }
    bool inHand(int id) {
        // findInHand gives an index, negative when the card is not there. Membership is read from
        // the rules state, so it tells nothing about the sprite.
        auto lock = mgr->lock();
        return me()->findInHand(id) >= 0;
    }
    Vec2 spriteAt(Card* c) { return c->getSprite()->getPosition(); }
    // The centre of the i-th meld as the table shows it; the index must exist, because at() throws
    // otherwise.
    Vec2 holderCentre(size_t i) { return centreOf(table->meldHolders.at(i)->frame); }
    plat::ui::Button* meldButton() {
        return dynamic_cast<plat::ui::Button*>(table->buttonsLayer->getChildByName("meldButton"));
    }
    // Melds laid for a player (the cards come from anywhere); the table shows them.
    void tableMelds(int playerId, const std::vector<std::vector<int>>& melds, std::vector<int> jokerValues = {}) {
        // The cards to be laid are first put into the player's hand, behind what he already holds,
        // and then laid through layMelds, so that the table learns of them by the usual events.
        // The helper returns once the melds are on screen and half a second has passed.
        std::vector<int> keep, laid;
        {
            auto lock = mgr->lock();
            keep = rt::ids(player(playerId)->hand);
            for (const auto& m : melds) laid.insert(laid.end(), m.begin(), m.end());
            // A card the player already has is taken out first; otherwise it would stand twice in
            // the new hand.
            for (int id : laid) std::erase(keep, id);
            std::vector<int> all = keep;
            all.insert(all.end(), laid.begin(), laid.end());
            rt::setHand(mgr, playerId, all);
        }
        // Counted beforehand, so the helper also works on a table that already shows melds.
        const size_t before = table->meldHolders.size();
        layMelds(playerId, melds, std::move(jokerValues));
        // The rules state has the melds at once, but the holders appear with the animation. Note
        // that a failed ASSERT here leaves this helper, not the calling test.
        ASSERT_GT(
            secondsUntil([&] { return table->meldHolders.size() == before + melds.size() && !table->animating; }, 6),
            0);
        app().advance(0.5);
    }
    // The card is back where it was taken from, 0.3 s after the release.
    void expectBack(Card* card, const Vec2& home) {
        // 0.05 s more than the way back takes, which is three frames.
        app().advance(0.35);
        EXPECT_NEAR(spriteAt(card).x, home.x, 0.5);
        EXPECT_NEAR(spriteAt(card).y, home.y, 0.5);
    }
    std::vector<std::string> effects() { return audio().effectsPlayed(); }
    // Compares the whole path of the sound with those played since the last clear.
    bool played(const std::string& file) {
        const auto e = effects();
        return std::find(e.begin(), e.end(), file) != e.end();
    }
    // A label anywhere under the running scene shows this text.
    static bool showsText(plat::Node* root, const std::string& text) {
        // Depth-first below root. Visibility is asked of the label itself, not of the nodes above
        // it.
        for (plat::Node* c : root->getChildren()) {
            if (auto* l = dynamic_cast<plat::Label*>(c); l && l->getString() == text && l->isVisible()) return true;
            if (showsText(c, text)) return true;
        }
        return false;
    }
    static bool isRunning(plat::Node* n) { return n->getNumberOfRunningActions() > 0; }
};

// ---------------------------------------------------------------------------------------------
// Taking a card

TEST_F(TableTouch, APileIsTakenByAQuickTapOrADragIntoTheHand) {
    // A case says which pile is touched, how, and what the rules allow at that moment. A card that
    // may be taken joins the hand in the rules state with the release; the draw event follows
    // later and brings the sprite to rest.
    enum Gesture { QuickTap, HeldTap, DragToHand };
    struct Case {
        const char* what;
        bool discard; // the discard pile, else the main deck
        Gesture gesture;
        bool mayDraw;
        bool dropAllowed;
        bool taken;
        double arrives; // seconds from the event to the card resting in the fan; -1 not taken
    };
    // The arrival times are made of two parts: after a tap the card flies for 0.5 s and settles
    // for 0.1 s, together 0.6; after a drag it is already at the hand, and 0.1 s of settling
    // remains.
    const Case cases[] = {
        {"quick tap on the main deck", false, QuickTap, true, true, true, 0.6},
        {"held on the main deck and let go there", false, HeldTap, true, true, false, -1},
        {"main deck dragged into the hand", false, DragToHand, true, true, true, 0.1},
        {"discard pile dragged into the hand", true, DragToHand, true, true, true, 0.1},
        {"quick tap on the discard pile", true, QuickTap, true, true, true, 0.6},
        {"discard pile during the safe first turn", true, DragToHand, true, false, false, -1},
        {"main deck while the player may not draw", false, QuickTap, false, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openIdle(2));
        // myTurn asks whether the card has been drawn, which is the opposite of mayDraw.
        myTurn(!c.mayDraw);
        state->dropAllowed = c.dropAllowed;
        Card* top;
        {
            auto lock = mgr->lock();
            if (c.discard) {
                // A joker on the discard pile: taking it is worth a sound.
                Card* joker = card(cid(15, 'h'));
                // The joker may be in the main deck or in any hand, so it is removed from all of
                // them before it goes onto the discard pile; a card must be in one place at a
                // time.
                std::erase(mgr->mainDeck, joker);
                for (auto& [id, p] : mgr->players) std::erase(p->hand, joker);
                mgr->trash.push_back(joker);
                joker->updatePosition(table->discardPilePosition.x, table->discardPilePosition.y, true);
            }
            // The top of a pile is the last element of its vector.
            top = c.discard ? mgr->trash.back() : mgr->mainDeck.back();
        }
        const Vec2 pile = c.discard ? table->discardPilePosition : table->mainDeckPosition;
        // Read before the gesture, because a taken card gets a new resting position in the fan.
        const Vec2 home = top->getInitialPosition();
        const size_t handSize = me()->hand.size();
        audio().clear();
        pacer->clearPosted();
        switch (c.gesture) {
            case QuickTap: app().tap(pile); break;
            case HeldTap:
                app().touchBegan(pile);
                // 0.3 s is too long for a tap, and without a drag into the hand the card is not
                // taken.
                app().advance(0.3);
                app().touchEnded(pile);
                break;
            // The target is the middle of the bottom edge, where the local hand lies.
            case DragToHand: slowDrag(pile, Vec2(800, 120)); break;
        }
        EXPECT_EQ(inHand(top->id), c.taken);
        EXPECT_EQ(me()->hand.size(), handSize + (c.taken ? 1 : 0));
        if (!c.taken) {
            // A refused card must have been let go by the input as well, or the next touch would
            // find it still held. The rest of the loop deals with taken cards.
            EXPECT_EQ(table->input->heldCard, nullptr);
            expectBack(top, home);
            continue;
        }
        // The sound belongs to jokers from either pile. The top of the main deck depends on the
        // deal, so the expectation asks the card itself.
        EXPECT_EQ(played("sounds/winning.wav"), top->isJoker());
        // Taking from the discard pile puts the player under the duty to lay down; drawing from
        // the main deck does not.
        EXPECT_EQ(me()->mustOpen, c.discard);
        // The draw comes back from the dispatcher; its step ends when the card rests in the fan.
        ASSERT_GT(secondsUntil([&] { return !pacer->postedAt("ANIMATE_CARD").empty(); }, 2), 0);
        // Posting times are kept in milliseconds, the clock runs in seconds. The arrival is
        // measured from the event, not from the touch, since the event comes back through the
        // dispatcher with some delay.
        const double posted = static_cast<double>(pacer->postedAt("ANIMATE_CARD").front()) / 1000;
        // Waits until the table has begun this draw's step; otherwise the wait for its end below
        // could be satisfied before the step started. Zero is fine here, as the step may already
        // be running.
        ASSERT_GE(secondsUntil([&] { return table->isScheduled("delayed_animation"); }, 1), 0);
        if (c.gesture == QuickTap) {
            // The card flies from its pile to the seat in 0.5 s.
            app().advance(posted + 0.5 - app().elapsed() + 0.02);
            EXPECT_NEAR(spriteAt(top).y, table->seatPoint(me()).y, 1.0);
        }
        const double rests =
            secondsUntil([&] { return !table->animating && !table->isScheduled("delayed_animation"); });
        // Three frames of tolerance, 0.05 s, which still keeps 0.1 and 0.6 well apart.
        EXPECT_NEAR(app().elapsed() - posted, c.arrives, 3.0 / 60);
        EXPECT_GE(rests, 0);
        EXPECT_EQ(spriteAt(top), top->getInitialPosition());
        EXPECT_EQ(me()->hand.back(), top) << "a taken card goes to the end of the hand";
    }
}

// ---------------------------------------------------------------------------------------------
// Ordering the hand

TEST_F(TableTouch, AHandCardDroppedInTheHandTakesItsNewPlace) {
    // The finger drags a card along the fan, rests, and lets go; the order of the hand must then
    // follow from where the card itself was, not from where the finger was.
    ASSERT_TRUE(openIdle(2));
    const std::vector<int> ids{
        cid(2, 'c'), cid(3, 'c'), cid(4, 'c'), cid(5, 'c'), cid(6, 'c'), cid(7, 'c'), cid(8, 'c')};
    struct Case {
        const char* what;
        int moved, before; // the card dragged and the card it should end up just left of (-1: last)
    };
    // In the first case the 2 goes before the 6, so the hand becomes 3 4 5 2 6 7 8.
    const Case cases[] = {
        {"between two others", cid(2, 'c'), cid(6, 'c')},
        {"right of the last card", cid(3, 'c'), -1},
        {"to the front", cid(8, 'c'), cid(2, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        myHand(ids);
        Card* moved = card(c.moved);
        // Where the card itself should end: in the gap that opens left of the card it goes
        // before, or right of the last card.
        const float cardX = c.before < 0 ? spriteAt(card(ids.back())).x + 60 : spriteAt(card(c.before)).x - 50;
        const Vec2 from = pickPoint(moved);
        // The card keeps its distance to the finger while it is within the hand, so the target for
        // the card is turned into one for the finger. If a card centred at 700 is picked at 670,
        // the finger must go to 470 to bring the card to 500.
        const Vec2 to(cardX - (spriteAt(moved).x - from.x), 100);
        app().touchBegan(from);
        // The height is read after the touch began and before any frame has run, as the start of
        // the rise.
        const Vec2 grab = spriteAt(moved);
        // Eight frames are 0.133 s, a little more than the rise needs.
        app().frames(8); // the card rises by 40 in 0.1 s
        EXPECT_NEAR(spriteAt(moved).y - grab.y, 40, 0.5);
        EXPECT_NEAR(moved->getSprite()->getRotation(), 0, 1e-3);
        for (int i = 1; i <= 10; ++i) {
            app().touchMoved(from + (to - from) * 0.1f * static_cast<float>(i));
            app().step();
        }
        // The same point is sent three times with four frames after each, so that the neighbours
        // can shift in between and the place is settled before the release.
        for (int i = 0; i < 3; ++i) { // the finger rests there a moment
            app().touchMoved(to);
            app().frames(4);
        }
        // The others made room: the held card is drawn above them all.
        EXPECT_EQ(moved->getSprite()->getLocalZOrder(), 400);
        app().frames(8);
        app().touchEnded(to);
        std::vector<int> order = rt::ids(me()->hand);
        // The expected order is built from the ids alone: take the moved card out, then insert it
        // before the named one, or at the end for -1.
        std::vector<int> want = ids;
        std::erase(want, c.moved);
        if (c.before < 0)
            want.push_back(c.moved);
        else
            want.insert(std::find(want.begin(), want.end(), c.before), c.moved);
        EXPECT_EQ(order, want);
        // The drop numbers the whole hand afresh, so the next case and the next move find ranks 10
        // apart again.
        for (size_t l = 0; l < me()->hand.size(); ++l) EXPECT_EQ(me()->hand[l]->rank, 10 * static_cast<int>(l));
        EXPECT_EQ(table->input->heldCard, nullptr);
    }
}

// The card is not released while the neighbours are checked: they shift in the picture during the
// drag, and when it ends outside the hand, the order has to be the old one.
TEST_F(TableTouch, CardsMakeRoomForACardDraggedThroughTheHand) {
    ASSERT_TRUE(openIdle(2));
    const std::vector<int> ids{cid(2, 'c'), cid(3, 'c'), cid(4, 'c'), cid(5, 'c'), cid(6, 'c')};
    myHand(ids);
    Card* held = card(cid(2, 'c'));
    const Vec2 from = pickPoint(held);
    app().touchBegan(from);
    // Past the 4: the 3 and the 4 move left one slot each, the 5 and the 6 keep theirs.
    const Vec2 to(spriteAt(card(cid(4, 'c'))).x + 10 - (spriteAt(held).x - from.x), from.y);
    app().touchMoved(to);
    app().frames(8);
    const int n = 5;
    // The fan for five cards as drawn during a drag. Slot 0 lies at -2.5 degrees, which is x = 800
    // - 125.6 = 674.4, and slot 1 at -1.5 degrees, x = 800 - 75.4 = 724.6.
    auto slotAt = [&](int slot) {
        const float angle = (static_cast<float>(slot) - n / 2.0f) * kPi / 180;
        const float R = 1.8f * 1600;
        return Vec2(800 + R * std::sin(angle), 20 - R + R * std::cos(angle));
    };
    for (int slot : {0, 1}) {
        // The held card is the first in ids, so the card that moves into slot 0 is the one at
        // index 1.
        Card* c = card(ids[static_cast<size_t>(slot) + 1]);
        EXPECT_NEAR(spriteAt(c).x, slotAt(slot).x, 0.5);
        EXPECT_NEAR(spriteAt(c).y, slotAt(slot).y, 0.5);
        EXPECT_NEAR(c->getSprite()->getRotation(), static_cast<float>(slot) - 2.5f, 1e-3);
        // Cards left of the held one are stacked from 380 upwards, below its own 400; those to the
        // right start at 401.
        EXPECT_EQ(c->getSprite()->getLocalZOrder(), 380 + slot);
    }
    // The held card takes the tilt of the slot it hovers over: slot 2 of five gives 2 - 2.5 = -0.5
    // degrees.
    EXPECT_NEAR(held->getSprite()->getRotation(), 2 - 2.5f, 1e-3);
    // The cards right of it are drawn above it and keep their resting places (25 further right).
    EXPECT_EQ(card(cid(5, 'c'))->getSprite()->getLocalZOrder(), 401);
    EXPECT_EQ(spriteAt(card(cid(6, 'c'))), card(cid(6, 'c'))->getInitialPosition());
    // Outside the hand the card sits on the finger, upright.
    app().touchMoved(Vec2(800, 590));
    // The first move takes the card out of the hand, and at the second it must lie exactly on the
    // finger, without the distance it kept inside the hand.
    app().touchMoved(Vec2(800, 600));
    EXPECT_EQ(spriteAt(held), Vec2(800, 600));
    EXPECT_NEAR(held->getSprite()->getRotation(), 0, 1e-3);
    app().touchEnded(Vec2(1500, 600));
    // There is nothing to drop on at the release point, so the card returns within 0.3 s to its
    // own place.
    app().advance(0.4);
    EXPECT_EQ(rt::ids(me()->hand), ids);
    EXPECT_EQ(spriteAt(held), held->getInitialPosition());
}

// ---------------------------------------------------------------------------------------------
// The meld panel

TEST_F(TableTouch, TheMeldPanelLaysTheMinimumAndTheTableShowsIt) {
    // The whole way of a first lay-down: the table's button opens the panel, cards are dragged
    // into its holders, and the panel's button lays them and closes it. The three melds are chosen
    // so that two fall just short of the minimum and the third passes it.
    ASSERT_TRUE(openIdle(2));
    const std::vector<int> run{cid(9, 'h'), cid(10, 'h'), cid(11, 'h')};
    const std::vector<int> kings{cid(13, 'c'), cid(13, 'd'), cid(13, 's')};
    const std::vector<int> low{cid(1, 'h'), cid(2, 'h'), cid(3, 'h')};
    std::vector<int> hand = run;
    hand.insert(hand.end(), kings.begin(), kings.end());
    hand.insert(hand.end(), low.begin(), low.end());
    // Six cards that stay in the hand, 15 in all with the nine for the melds.
    for (int id : {cid(4, 'c'), cid(7, 'd'), cid(8, 's'), cid(5, 'c'), cid(2, 'd'), cid(6, 's')}) hand.push_back(id);
    myHand(hand);
    myTurn(true);
    // The sums below depend on this starting minimum.
    ASSERT_EQ(state->currentMinimum, 61);

    audio().clear();
    app().tap(centreOf(meldButton()));
    DroppingCards* panel = table->meldPanel;
    ASSERT_TRUE(panel->isVisible());
    // Compares the whole list, so a second sound would fail as well.
    EXPECT_EQ(effects(), std::vector<std::string>{"sounds/button-click.wav"});
    // While the panel is up, the table's touch listener and its buttons are off; the closing of
    // the panel must turn both on again.
    EXPECT_FALSE(table->touchListener->isEnabled());
    for (plat::ui::Button* b : table->touchToggledButtons) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(panel->player, me());
    ASSERT_EQ(panel->handRow.size(), hand.size());

    // In the panel: each meld dragged into a holder of its own.
    auto lay = [&](const std::vector<int>& meld, size_t holder) {
        for (int id : meld) {
            // The panel works on cards of its own, so the one to drag is found by its id.
            Card* clone = nullptr;
            for (Card* c : panel->handRow)
                if (c->id == id) clone = c;
            ASSERT_NE(clone, nullptr);
            // Positions are local to the batch and must be turned into screen coordinates for a
            // touch. The card is gripped 45 left of its centre, where its right neighbour in the
            // row does not cover it.
            const Vec2 from = panel->cardBatch->convertToWorldSpace(clone->getSprite()->getPosition()) - Vec2(45, 0);
            const Vec2 to = panel->meldLayer->convertToWorldSpace(panel->newMelds.at(holder)->frame->getPosition());
            app().drag(from, to);
            // Two thirds of a second for the row to close up, since the next card's position is
            // read from it.
            app().frames(40);
        }
    };
    // The 9 and the 10 count their value and the jack 10, which makes 29.
    lay(run, 0);
    EXPECT_EQ(panel->totalLabel->getString(), "29 / 61");
    EXPECT_EQ(panel->totalLabel->getTextColor(), plat::Color4B(255, 0, 20, 255));
    // Three kings at 10 points each bring it to 59, two short of the minimum, so the button stays
    // off.
    lay(kings, 1);
    EXPECT_EQ(panel->totalLabel->getString(), "59 / 61");
    EXPECT_FALSE(panel->meldButton->isEnabled());
    // Ace, 2 and 3 add 1 + 2 + 3 = 6 and give 65; the label turns green and the button can be
    // used.
    lay(low, 2);
    EXPECT_EQ(panel->totalLabel->getString(), "65 / 61");
    EXPECT_EQ(panel->totalLabel->getTextColor(), plat::Color4B(0, 255, 20, 255));
    ASSERT_TRUE(panel->meldButton->isEnabled());

    pacer->clearPosted();
    app().tap(TableFixture::centreOf(panel->meldButton));
    // The panel closed itself through its event: the table is the player's again.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(table->touchListener->isEnabled());
    for (plat::ui::Button* b : table->touchToggledButtons) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(me()->hasOpened);
    EXPECT_EQ(me()->hand.size(), 6u);
    // One more than the 65 points just laid.
    EXPECT_EQ(state->currentMinimum, 66);
    // The lay-down (event 12) is shown, and the minimum counts up to the new one.
    ASSERT_GT(secondsUntil([&] { return table->meldHolders.size() == 3 && !table->animating; }, 8), 0);
    EXPECT_EQ(pacer->postedAt("EVENT_CARDS_DROPPED").size(), 1u);
    // The label counts up in steps, so it is read after a second.
    app().advance(1);
    EXPECT_EQ(table->minimumLabel->getString(), "66");
    for (const auto* meld : {&run, &kings, &low})
        for (int id : *meld) EXPECT_FALSE(inHand(id));
}

// Opening and closing the panel must not cost anything: the hand keeps its cards and their order,
// and the player has not opened.
TEST_F(TableTouch, ThePanelClosedWithoutAMeldChangesNothing) {
    ASSERT_TRUE(openIdle(2));
    myTurn(true);
    const std::vector<int> before = rt::ids(me()->hand);
    app().tap(centreOf(meldButton()));
    DroppingCards* panel = table->meldPanel;
    ASSERT_TRUE(panel->isVisible());
    // While the panel is open the table itself takes no touch.
    panel->btnCloseClick(nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(table->touchListener->isEnabled());
    EXPECT_EQ(rt::ids(me()->hand), before);
    EXPECT_FALSE(me()->hasOpened);
}

// ---------------------------------------------------------------------------------------------
// Placements on the table's melds

TEST_F(TableTouch, ACardDroppedOnATableMeldIsPlacedThere) {
    // For a placement the player must have drawn and have laid down before, so both are set. The
    // rules state takes the 8 with the release, and the table's own view of the meld follows with
    // the event.
    ASSERT_TRUE(openIdle(2));
    tableMelds(1, {{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}});
    myHand({cid(8, 'h'), cid(2, 'c'), cid(9, 'd'), cid(15, 'c')});
    myTurn(true);
    me()->hasOpened = true;
    pacer->clearPosted();
    dragCard(card(cid(8, 'h')), holderCentre(0));
    EXPECT_FALSE(inHand(cid(8, 'h')));
    EXPECT_EQ(mgr->tableMelds.at(0)->cards.size(), 4u);
    // The placement (13) comes back and the table's view of the meld takes the card.
    ASSERT_GT(
        secondsUntil([&] { return table->meldHolders.at(0)->cardSuit->cards.size() == 4 && !table->animating; }, 3), 0);
    EXPECT_EQ(table->input->heldCard, nullptr);
    // 0 means that no drag is going on.
    EXPECT_EQ(table->input->dragSource, 0);
}

// A joker that fits both ends of a run is not placed on release. The input lets go of it, the
// chooser takes over, and only its button places the joker with the chosen value. For 5-6-7 the
// choices are 8 and 4.
TEST_F(TableTouch, AJokerOnARunWithoutAnAceAsksWhichEndItTakes) {
    struct Case {
        const char* what;
        bool high; // the button left of the run (the value above it), else the right one
        int value;
    };
    const Case cases[] = {{"above the run", true, 8}, {"below the run", false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openIdle(2));
        tableMelds(1, {{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}});
        myHand({cid(2, 'c'), cid(15, 'h'), cid(9, 'd'), cid(12, 's')});
        myTurn(true);
        me()->hasOpened = true;
        Card* joker = card(cid(15, 'h'));
        // Read before the drag, as the joker is expected to stay at this very point.
        const Vec2 released = holderCentre(0);
        dragCard(joker, released);
        JokerPositionSelector* chooser = table->jokerChooser;
        ASSERT_TRUE(chooser->isVisible());
        EXPECT_TRUE(inHand(joker->id)) << "nothing is placed before the choice";
        EXPECT_EQ(spriteAt(joker), released) << "the joker waits where it was let go";
        EXPECT_EQ(table->input->heldCard, nullptr);
        ASSERT_NE(chooser->highButton, nullptr);
        ASSERT_NE(chooser->lowButton, nullptr);
        // A button carries the value it stands for in its tag.
        EXPECT_EQ(chooser->highButton->getTag(), 8);
        EXPECT_EQ(chooser->lowButton->getTag(), 4);
        // The chooser is drawn over the joker let go on the table.
        plat::Node* root = plat::Director::getInstance().getRunningScene();
        // A greater place means drawn later, so on top. The chooser's node and its panel are both
        // checked.
        EXPECT_GT(testsupport::drawPlace(root, chooser), testsupport::drawPlace(root, joker->getSprite()));
        EXPECT_GT(testsupport::drawPlace(root, chooser->panel), testsupport::drawPlace(root, joker->getSprite()));
        // While the chooser is up the table takes no touch.
        const std::vector<int> hand = rt::ids(me()->hand);
        // This would be a valid try at a throw on the discard pile if the table were listening.
        slowDrag(pickPoint(card(cid(2, 'c'))), table->discardPilePosition);
        EXPECT_EQ(rt::ids(me()->hand), hand);

        app().tap(TableFixture::centreOf(c.high ? chooser->highButton : chooser->lowButton));
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_FALSE(inHand(joker->id));
        // The choice is written into the joker and fixed, so that it keeps its value while it lies
        // in the meld.
        EXPECT_EQ(joker->gameValue, c.value);
        EXPECT_TRUE(joker->valueFixed);
        EXPECT_TRUE(mgr->tableMelds.at(0)->contains(joker));
        ASSERT_GT(
            secondsUntil([&] { return table->meldHolders.at(0)->cardSuit->cards.size() == 4 && !table->animating; }, 3),
            0);
    }
}

// Three nines leave a group one place, with the value 9. A run starting with its ace cannot grow
// downwards, so 4 is the one value left.
TEST_F(TableTouch, AJokerWithOnePlaceIsPlacedWithoutAsking) {
    ASSERT_TRUE(openIdle(2));
    tableMelds(1, {{cid(9, 'c'), cid(9, 'd'), cid(9, 's')}, {cid(1, 'd'), cid(2, 'd'), cid(3, 'd')}});
    myHand({cid(15, 'h'), cid(15, 'c'), cid(6, 'c'), cid(12, 's')});
    myTurn(true);
    me()->hasOpened = true;
    struct Case {
        const char* what;
        int joker;
        size_t holder;
        int value;
    };
    const Case cases[] = {{"a group of three", cid(15, 'h'), 0, 9}, {"a run that holds its ace", cid(15, 'c'), 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dragCard(card(c.joker), holderCentre(c.holder));
        EXPECT_FALSE(table->jokerChooser->isVisible());
        EXPECT_FALSE(inHand(c.joker));
        EXPECT_EQ(card(c.joker)->gameValue, c.value);
        // Lets the first placement be shown to its end before the next card is dragged on the same
        // table.
        app().advance(1.5);
    }
}

// ---------------------------------------------------------------------------------------------
// The throw

TEST_F(TableTouch, AThrownCardEndsTheTurnAndTheNextSeatIsUp) {
    // The release does it all in one call: the card leaves the hand, lies on the pile at the
    // pile's scale, and the turn passes. The event that comes back later must not move the card
    // again.
    ASSERT_TRUE(openIdle(2));
    // The table's theme pointer takes ownership; the raw pointer stays usable as long as the table
    // keeps this theme.
    auto* theme = new RecordingTheme(table->visibleSize);
    table->theme.reset(theme);
    myHand({cid(2, 'c'), cid(9, 'd'), cid(12, 's'), cid(5, 'h')});
    myTurn(true);
    Card* thrown = card(cid(9, 'd'));
    pacer->clearPosted();
    dragCard(thrown, table->discardPilePosition);
    EXPECT_FALSE(inHand(thrown->id));
    // Read right after the release, with no time advanced by the test in between.
    EXPECT_EQ(mgr->trash.back(), thrown);
    EXPECT_EQ(spriteAt(thrown), table->discardPilePosition);
    EXPECT_EQ(thrown->getInitialPosition(), table->discardPilePosition);
    EXPECT_FLOAT_EQ(thrown->getSprite()->getScale(), 0.6f);
    EXPECT_FALSE(thrown->hidden);
    EXPECT_EQ(state->currentPlayerId, 1);
    EXPECT_EQ(theme->lastShown(table->turnPointers.at(1)), PlayerStatus::Active);
    // The throw's event plays where the card already lies, and the computer's turn follows.
    ASSERT_GT(secondsUntil([&] { return !pacer->postedAt("ANIMATE_CARD").empty(); }, 2), 0);
    // Waits for the throw's step to end; the position is then compared once more, so a flight that
    // ended elsewhere would be noticed.
    ASSERT_GE(secondsUntil([&] { return !table->animating && !table->isScheduled("delayed_animation"); }), 0);
    EXPECT_EQ(spriteAt(thrown), table->discardPilePosition);
    // The computer draws by itself once the turn is shown.
    EXPECT_GT(secondsUntil([&] { return player(1)->hasDrawn; }, 5), 0);
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST_F(TableTouch, AForbiddenMoveIsRefusedOnScreenAndTheCardGoesBack) {
    // Each case prepares the player's state, drags one card to a target, and compares three
    // things: the rules engine's verdict, whether the card stayed in the hand, and the sign on
    // screen that explains a refusal.
    enum Target { DiscardPile, TheMeld, Elsewhere };
    enum Mark { NoMark, MainDeckBlinks, LastDrawnBlinks, MeldPulses };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int cardId;
        bool meldOnTable; // the run 5-6-7 of hearts, which takes the 8 and any joker
        Target target;
        bool refused;
        bool errorSound;
        Mark mark;
        bool idleNotice;
        // The verdict concerns a throw even where the card is dragged elsewhere. That is why a
        // placement on a meld can be refused while the rule says kNone.
        HandMoveRefusal rule; // what the rules engine says of a throw of the card
    };
    using R = HandMoveRefusal;
    // The 8 continues the hearts run, the queen of spades does not, and the 4 of diamonds plays
    // the card taken from the discard pile.
    const int fits = cid(8, 'h'), plain = cid(12, 's'), joker = cid(15, 'c'), taken = cid(4, 'd');
    // The preparations are run later from the table of cases, so they keep copies of what they
    // need.
    auto drawn = [this] { myTurn(true); };
    auto tookTheDiscard = [this, taken] {
        myTurn(true);
        me()->mustOpen = true;
        me()->lastDrawnCard = card(taken);
    };
    const Case cases[] = {
        {"throw before drawing", [this] { myTurn(false); }, plain, true, DiscardPile, true, true, MainDeckBlinks, false,
            R::kNotDrawnYet},
        {"throw of another card than the one taken from the discard pile", tookTheDiscard, plain, true, DiscardPile,
            true, true, LastDrawnBlinks, false, R::kKeepTakenCard},
        {"throw of a card that fits a table meld", drawn, fits, true, DiscardPile, true, true, MeldPulses, false,
            R::kFitsTableMeld},
        {"throw of a joker that fits no meld",
            [this] {
                // 13 and 14 cards on the table are the two sides of the limit: with 13 a joker
                // must be kept, with 14 it may be thrown, and so may a card that fits a meld.
                myTurn(true);
                me()->cardsOnTable = 13;
            },
            joker, false, DiscardPile, true, true, NoMark, false, R::kJokerKept},
        {"placement before laying down", drawn, fits, true, TheMeld, true, false, NoMark, false, R::kFitsTableMeld},
        {"placement the meld does not take",
            [this] {
                myTurn(true);
                me()->hasOpened = true;
            },
            plain, true, TheMeld, true, false, NoMark, false, R::kNone},
        {"card let go on the empty table", drawn, plain, true, Elsewhere, true, false, NoMark, false, R::kNone},
        // What may still be thrown.
        {"a fitting card with 14 cards laid",
            [this] {
                myTurn(true);
                me()->cardsOnTable = 14;
            },
            fits, true, DiscardPile, false, false, NoMark, false, R::kNone},
        {"a joker that fits no meld with 14 cards laid",
            [this] {
                myTurn(true);
                me()->cardsOnTable = 14;
            },
            joker, false, DiscardPile, false, false, NoMark, false, R::kNone},
        {"the card taken from the discard pile, thrown back", tookTheDiscard, taken, true, DiscardPile, false, false,
            NoMark, true, R::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openIdle(2));
        if (c.meldOnTable) tableMelds(1, {{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}});
        myHand({cid(2, 'c'), fits, cid(9, 'd'), plain, joker, taken});
        // Comes after the hand and the melds are set up, since tookTheDiscard refers to a card in
        // this hand and the meld helper lets time pass.
        c.prepare();
        Card* moved = card(c.cardId);
        // The table asks the rules engine, and refuses on screen what it refuses.
        EXPECT_EQ(ZeltoThrowRules::throwRefusal(*mgr, *me(), *moved), c.rule);
        // The screen's own conditions, such as having laid down first, come on top of this.
        EXPECT_EQ(ZeltoThrowRules::placementRefusal(*state, *me()), R::kNone) << "offline, any card may be placed";
        const Vec2 home = moved->getInitialPosition();
        CardSuitHolder* holder = c.meldOnTable ? table->meldHolders.at(0) : nullptr;
        // Remembered before the drag, because the blinking is checked on this card.
        Card* deckTop = mgr->mainDeck.back();
        // The third target is a spot on the table with neither a pile nor a meld.
        const Vec2 to = c.target == DiscardPile ? table->discardPilePosition
            : c.target == TheMeld               ? holderCentre(0)
                                                : Vec2(1250, 420);
        audio().clear();
        dragCard(moved, to);
        // A refused card is still in the hand, an accepted one has left it.
        EXPECT_EQ(inHand(c.cardId), c.refused);
        EXPECT_EQ(played("sounds/error.wav"), c.errorSound);
        if (c.errorSound) {
            for (const auto& call : audio().callsOf("playEffect")) {
                if (call.path == "sounds/error.wav") { EXPECT_FLOAT_EQ(call.gain, 0.3f); }
            }
        }
        // The signs start with the release, so they are checked before any time is advanced.
        // Testing all three for every case also shows that no other sign is given.
        EXPECT_EQ(isRunning(deckTop->getSprite()), c.mark == MainDeckBlinks);
        EXPECT_EQ(isRunning(card(taken)->getSprite()), c.mark == LastDrawnBlinks);
        if (holder) { EXPECT_EQ(isRunning(holder->frame), c.mark == MeldPulses); }
        if (c.mark == MeldPulses) {
            // After 0.1 s the frame is more than 0.3 larger than its normal scale, and 0.8 s later
            // it is back to exactly that scale.
            app().frames(6);
            EXPECT_GT(holder->frame->getScale(), holder->scale + 0.3f);
            app().advance(0.8);
            EXPECT_FLOAT_EQ(holder->frame->getScale(), holder->scale);
        }
        EXPECT_EQ(showsText(plat::Director::getInstance().getRunningScene(), "idle for 2 turns"), c.idleNotice);
        if (c.refused) {
            EXPECT_EQ(table->input->heldCard, nullptr);
            expectBack(moved, home);
            // The way back ends in a new layout of the hand, which needs another moment; then the
            // position is exact instead of within half a unit.
            app().frames(2);
            EXPECT_EQ(spriteAt(moved), moved->getInitialPosition()) << "the hand is laid out again";
        } else {
            EXPECT_EQ(mgr->trash.back(), moved);
        }
        // The number in the notice is the number of turns the player has to sit out.
        if (c.idleNotice) { EXPECT_EQ(me()->penaltyTurns, 2); }
    }
}

// Set after myTurn, which allows laying down. The press must pass without a trace: no panel, no
// click sound, and the table still listening.
TEST_F(TableTouch, TheMeldButtonDoesNothingWhileLayingDownIsNotAllowed) {
    ASSERT_TRUE(openIdle(2));
    myTurn(false);
    me()->canDrop = false;
    audio().clear();
    app().tap(centreOf(meldButton()));
    EXPECT_FALSE(table->meldPanel->isVisible());
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(table->touchListener->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// The ways a card goes back

TEST_F(TableTouch, AMoveTheRulesEngineRefusesSendsTheCardBack) {
    // The table checks a placement against its own view before it asks the rules engine. To reach
    // a refusal by the engine, the view is made to differ from the game's meld: the view accepts
    // the card, the engine does not, and the card must return as from any other failed drop.
    ASSERT_TRUE(openIdle(2));
    // The game's meld is a full group of nines; the table's view of it shows a run 5-8 of
    // hearts, which offers a 9 of hearts and a joker at either end.
    tableMelds(1, {{cid(9, 'c'), cid(9, 'd'), cid(9, 's'), cid(9, 'h')}});
    // The 9 of hearts here is the second copy, as the first lies in the group.
    myHand({cid(2, 'c'), cid(9, 'h', 1), cid(15, 'c'), cid(12, 's')});
    myTurn(true);
    me()->hasOpened = true;
    CardSuitHolder* holder = table->meldHolders.at(0);
    // Only the view's list is replaced; the meld in the game manager keeps its four nines.
    holder->cardSuit->cards = {card(cid(5, 'h', 1)), card(cid(6, 'h', 1)), card(cid(7, 'h', 1)), card(cid(8, 'h', 1))};
    holder->cardSuit->lock(true);
    struct Case {
        const char* what;
        int id;
    };
    const Case cases[] = {{"a natural card", cid(9, 'h', 1)}, {"a joker's chosen place", cid(15, 'c')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Card* moved = card(c.id);
        const Vec2 home = moved->getInitialPosition();
        dragCard(moved, holderCentre(0));
        if (moved->isJoker()) {
            // The run shown is 5 to 8, so a joker could be a 4 or a 9 and the chooser opens. The
            // high button stands for the 9.
            ASSERT_TRUE(table->jokerChooser->isVisible());
            ASSERT_NE(table->jokerChooser->highButton, nullptr);
            app().tap(TableFixture::centreOf(table->jokerChooser->highButton));
        }
        EXPECT_TRUE(inHand(c.id));
        EXPECT_FALSE(table->jokerChooser->isVisible());
        expectBack(moved, home);
        if (moved->isJoker()) {
            // The value chosen was already on its way into the joker, so the refusal has to undo
            // it: the value goes back to 15 and is no longer fixed. Otherwise the joker would
            // count as a 9 in later melds.
            EXPECT_EQ(moved->gameValue, 15) << "a joker back in the hand stands for nothing";
            EXPECT_FALSE(moved->valueFixed);
        }
    }
    // Neither of the two cards has been added.
    EXPECT_EQ(mgr->tableMelds.at(0)->cards.size(), 4u);
}

// With more than one place the input turns to the chooser, but the chooser finds no value for a
// button. It must then close and give the joker back; if it stayed open, the table would take no
// more touches.
TEST_F(TableTouch, AChooserWithNothingToOfferLeavesAndTheJokerGoesBack) {
    ASSERT_TRUE(openIdle(2));
    tableMelds(1, {{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}});
    myHand({cid(2, 'c'), cid(15, 'h'), cid(12, 's')});
    myTurn(true);
    me()->hasOpened = true;
    // A view of a run whose only card is a joker still open: two places, but no value to show.
    CardSuitHolder* holder = table->meldHolders.at(0);
    Card* open = card(cid(15, 'c'));
    // An open joker has a value for the moment but is not fixed to it, so it gives the chooser
    // nothing to count from.
    open->gameValue = 7;
    open->valueFixed = false;
    holder->cardSuit->cards = {open};
    holder->cardSuit->type = CardSuitType::Run;
    Card* joker = card(cid(15, 'h'));
    const Vec2 home = joker->getInitialPosition();
    dragCard(joker, holderCentre(0));
    EXPECT_FALSE(table->jokerChooser->isVisible());
    EXPECT_TRUE(inHand(joker->id));
    expectBack(joker, home);
    // The table still takes touches.
    dragCard(card(cid(12, 's')), table->discardPilePosition);
    EXPECT_FALSE(inHand(cid(12, 's')));
}

// A held card can lose its touch in two ways: the system cancels it, or the table turns its input
// off. In both the card must go back to its pile or its fan place, and the input must forget it.
TEST_F(TableTouch, ATouchTakenAwayEndsLikeAReleaseThatSendsTheCardBack) {
    enum Way { Cancelled, InputTurnedOff };
    struct Case {
        const char* what;
        bool fromDeck;
        Way way;
    };
    const Case cases[] = {
        {"hand card, touch cancelled", false, Cancelled},
        {"main deck card, touch cancelled", true, Cancelled},
        {"hand card, the table's input turned off", false, InputTurnedOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openIdle(2));
        myHand({cid(2, 'c'), cid(9, 'd'), cid(12, 's')});
        // A card from the main deck can be picked up before the draw, a hand card is tested after
        // it.
        myTurn(!c.fromDeck);
        Card* held = c.fromDeck ? mgr->mainDeck.back() : card(cid(9, 'd'));
        const Vec2 home = held->getInitialPosition();
        // Outside the hand the card is held upright, so the tilt it had must be restored too.
        const float rotation = held->getSprite()->getRotation();
        const size_t handSize = me()->hand.size();
        app().touchBegan(c.fromDeck ? table->mainDeckPosition : pickPoint(held));
        // Longer than a tap, so the release cannot count as one.
        app().advance(0.3);
        app().touchMoved(Vec2(1200, 640));
        app().touchMoved(Vec2(1200, 650));
        EXPECT_EQ(spriteAt(held), Vec2(1200, 650));
        if (c.way == Cancelled)
            app().touchCancelled(Vec2(1200, 650));
        else
            table->setTouchEnabled(false);
        // Checked before the way back has run: the input is free at once, while the sprite still
        // travels.
        EXPECT_EQ(table->input->heldCard, nullptr);
        EXPECT_EQ(table->input->dragSource, 0);
        expectBack(held, home);
        EXPECT_EQ(me()->hand.size(), handSize);
        EXPECT_NEAR(held->getSprite()->getRotation(), rotation, 1e-3);
    }
}

// ---------------------------------------------------------------------------------------------
// The double tap

TEST_F(TableTouch, TwoQuickTouchesOnAMeldShowItEnlarged) {
    // Three taps: the first and second are 20 frames apart, 0.33 s, and do not pair; the second
    // and third are 3 frames apart, 0.05 s, and do. The late second tap therefore has to start a
    // new count.
    ASSERT_TRUE(openIdle(2));
    tableMelds(1, {{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}});
    const Vec2 at = holderCentre(0);
    app().tap(at);
    app().frames(20); // a third of a second: no double tap
    app().tap(at);
    EXPECT_FALSE(table->zoomLayer->isVisible());
    app().frames(3);
    app().tap(at);
    EXPECT_TRUE(table->zoomLayer->isVisible());
    // The enlarged meld closes by itself; 3.1 s are enough for that.
    app().advance(3.1);
    EXPECT_FALSE(table->zoomLayer->isVisible());
}

// The touches come at 0 and 0.15 s. At 0.25 s the count is still 2, at 0.40 s, a quarter of a
// second after the second touch, it is 0. So the time runs from the latest touch.
TEST_F(TableTouch, ATouchInTheDoubleTapWindowOpensItAgain) {
    ASSERT_TRUE(openIdle(2));
    // An empty spot, so that neither a card nor a meld has a part in it.
    const Vec2 nothing(1250, 420);
    app().touchBegan(nothing);
    app().touchEnded(nothing);
    app().advance(0.15);
    app().touchBegan(nothing);
    EXPECT_EQ(table->input->tapCount, 2);
    // 0.25 s after the first touch, 0.1 s after the second: the second opened the window again
    // (at the online table it stays where the first put it).
    app().advance(0.1);
    EXPECT_EQ(table->input->tapCount, 2);
    app().advance(0.15);
    EXPECT_EQ(table->input->tapCount, 0);
    // The second touch was held down throughout: the count depends on when touches begin, not on
    // their release.
    app().touchEnded(nothing);
}

// ---------------------------------------------------------------------------------------------
// From the settings form to the table

TEST_F(TableTouch, TheSettingsFormStartsTheTableWithTheChosenRules) {
    // The form and the table share one game state: the form writes the choices into it and the
    // table is created from the same object. So the test sets options by touch and looks for them
    // in the running game.
    auto chosen = std::make_shared<ZeltoGameState>();
    // With two players 14 % 2 = 0, so the local player starts.
    chosen->seed = 14;
    plat::Scene* formScene = plat::Scene::create();
    auto* form = new ZeltoSettingsLayer();
    // Set before init, as the form is built on it. It is a plain pointer; the shared pointer in
    // this test and the copy in the callback keep the state alive.
    form->gameState = chosen.get();
    ASSERT_TRUE(form->init());
    // Hands the form to the reference counting; from addChild on the scene holds it.
    form->autorelease();
    form->startCallback = [chosen](ZeltoGameState* s) {
        ASSERT_EQ(s, chosen.get());
        plat::Director::getInstance().replaceScene(ZeltoGameScene::createScene(chosen));
    };
    formScene->addChild(form, 25);
    app().show(formScene);
    // A selector's arrows: the previous option at its left end, the next one at its right end.
    auto stepSelector = [&](int index, int direction) {
        // The selector's lower left corner in screen coordinates. A tap 20 to the right of it hits
        // the left arrow, 280 the right one.
        const Vec2 origin = form->selectors.at(static_cast<size_t>(index))->convertToWorldSpace(Vec2(0, 0));
        app().tap(origin + Vec2(direction > 0 ? 280 : 20, 30));
    };
    // The index names the selector and the sign the arrow; a selector moves by one option with
    // each tap.
    stepSelector(1, +1); // 2 players
    stepSelector(2, -1); // score limit 301 -> 201
    stepSelector(2, -1); // -> 101
    stepSelector(3, -1); // minimum drop 61 -> 51
    stepSelector(5, -1); // a round's winner scores -40
    app().tap(centreOf(form->startButton));
    // The scene is replaced with the next step, not within the tap.
    app().step();
    plat::Scene* running = plat::Director::getInstance().getRunningScene();
    ASSERT_NE(running, formScene);
    // front() needs at least one child, hence the test for an empty scene.
    table = running->getChildren().empty() ? nullptr : dynamic_cast<ZeltoGameScene*>(running->getChildren().front());
    ASSERT_NE(table, nullptr);
    // The fixture did not open this table, so its pointers are set by hand for the helpers that
    // use them.
    state = chosen;
    EXPECT_EQ(table->gameState, chosen);
    EXPECT_EQ(chosen->cost, ZeltoSettingsLayer::kStartCost);
    EXPECT_EQ(table->scoreLabel->getString(), "Score: 101");
    // The game is played by these rules: two seats, the lower minimum from the first round.
    ASSERT_GT(
        secondsUntil([&] { return chosen->round == 0 && mgr->playing && !table->skipButton->isVisible(); }, 20), 0);
    EXPECT_EQ(mgr->players.size(), 2u);
    // The manager plays on the very object the form filled, not on another with the same values.
    EXPECT_EQ(mgr->state, chosen.get());
    EXPECT_EQ(chosen->score, 101);
    EXPECT_EQ(chosen->roundWinScore, -40);
    // The minimum chosen applies in the first round already, and the table's label shows the same
    // number.
    EXPECT_EQ(chosen->currentMinimum, 51);
    EXPECT_EQ(table->minimumLabel->getString(), "51");
}

} // namespace
