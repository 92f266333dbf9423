// The meld panel: its layout for a turn, the running total against the minimum, the bounds on
// what may be laid, and Meld.
#include <gtest/gtest.h>

#include "tests/table/MeldPanelFixture.h"

using namespace plat;
using rt::cid;

TEST_F(MeldPanelTest, TheTotalClimbsToTheMinimumAndTurnsGreen) {
    // Minimum 61: 9-10-J of hearts is 29, three kings bring it to 59, ace-2-3 to 65.
    myTurn({cid(9, 'h'), cid(10, 'h'), cid(11, 'h'), cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(1, 's'), cid(2, 's'),
        cid(3, 's'), cid(5, 'c'), cid(7, 'd'), cid(9, 's'), cid(4, 'h'), cid(6, 'c')});
    state.currentMinimum = 61;
    open();
    EXPECT_TRUE(panel->totalLabel->isVisible());
    EXPECT_EQ(label(), "61");
    EXPECT_TRUE(labelRed());
    EXPECT_FALSE(panel->meldButton->isEnabled());
    ASSERT_EQ(panel->newMelds.size(), 4u);

    lay(cid(9, 'h'), newMeldAt(0));
    EXPECT_EQ(label(), "0 / 61"); // one card is no meld yet
    layAll({cid(10, 'h'), cid(11, 'h')}, newMeldAt(0));
    EXPECT_EQ(label(), "29 / 61");
    EXPECT_TRUE(labelRed());
    EXPECT_FALSE(panel->meldButton->isEnabled());

    layAll({cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}, newMeldAt(1));
    EXPECT_EQ(label(), "59 / 61");
    EXPECT_TRUE(labelRed());
    EXPECT_FALSE(panel->meldButton->isEnabled());

    layAll({cid(1, 's'), cid(2, 's'), cid(3, 's')}, newMeldAt(2));
    EXPECT_EQ(label(), "65 / 61");
    EXPECT_TRUE(labelGreen());
    EXPECT_TRUE(panel->meldButton->isEnabled());
    EXPECT_EQ(panel->laidCount, 9);
    EXPECT_EQ(panel->handRow.size(), 5u);

    // Meld hands the three melds on as one lay-down and closes the panel.
    pressMeld();
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(mgr->tableMelds.size(), 3u);
    EXPECT_TRUE(me()->hasOpened);
    EXPECT_EQ(me()->hand.size(), 5u);
    EXPECT_EQ(state.currentMinimum, 66);
    const DropModel* laid = lastLayDown();
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->newMelds.size(), 3u);
    EXPECT_TRUE(laid->placements.empty());
}

TEST_F(MeldPanelTest, APlayerWhoHasOpenedMayMeldAtOnce) {
    myTurn({cid(2, 'h'), cid(5, 'c'), cid(9, 'd'), cid(12, 's')}, true);
    me()->hasOpened = true;
    open();
    EXPECT_EQ(panel->minimum, 0);
    EXPECT_FALSE(panel->totalLabel->isVisible());
    EXPECT_TRUE(panel->meldButton->isEnabled());
    mgr->events.clear();
    pressMeld();
    EXPECT_EQ(closed, 1);
    const DropModel* laid = lastLayDown();
    ASSERT_NE(laid, nullptr);
    EXPECT_TRUE(laid->newMelds.empty());
    EXPECT_TRUE(laid->placements.empty());
    EXPECT_EQ(me()->hand.size(), 4u);
}

TEST_F(MeldPanelTest, JokersCountTenAndPlacementsCountNothing) {
    CardSuit* run = tableMeld(1, {cid(5, 'h'), cid(6, 'h'), cid(7, 'h')});
    myTurn({cid(13, 'h'), cid(13, 'c'), 53, cid(8, 'h'), cid(2, 'd'), cid(9, 'c')});
    open();
    // A joker beside two kings stands for a king: 10 + 10 + 10.
    layAll({cid(13, 'h'), cid(13, 'c'), 53}, newMeldAt(0));
    EXPECT_EQ(label(), "30 / 61");
    EXPECT_EQ(panel->laidCount, 3);

    // The 8 of hearts on the copy of the table run: laid, but no points.
    ASSERT_NE(copyOf(run->id), nullptr);
    lay(cid(8, 'h'), centreOf(*copyOf(run->id)));
    EXPECT_EQ(panel->total, 30);
    EXPECT_EQ(label(), "30 / 61");
    EXPECT_EQ(panel->laidCount, 4);
    ASSERT_EQ(panel->placements.count(run->id), 1u);
    ASSERT_EQ(panel->placements[run->id].size(), 1u);
    EXPECT_EQ(panel->placements[run->id][0]->id, cid(8, 'h'));
    EXPECT_EQ(copyOf(run->id)->cardSuit->cards.size(), 4u);
    // Nothing changed in the game.
    EXPECT_EQ(run->cards.size(), 3u);
    EXPECT_EQ(me()->hand.size(), 6u);
}

TEST_F(MeldPanelTest, TheWholeHandMayBeLaidBelowTheMinimumButNoMore) {
    // 15 cards after the draw: 14 of them in valid melds worth 54, the last one refused.
    myTurn({cid(2, 'h'), cid(3, 'h'), cid(4, 'h'), cid(5, 'h'), cid(6, 'h'), cid(2, 'c'), cid(3, 'c'), cid(4, 'c'),
               cid(5, 'c'), cid(6, 'c'), cid(2, 'd'), cid(3, 'd'), cid(4, 'd'), cid(5, 'd'), cid(9, 's')},
        true);
    open();
    ASSERT_EQ(panel->newMelds.size(), 4u);
    layAll({cid(2, 'h'), cid(3, 'h'), cid(4, 'h'), cid(5, 'h'), cid(6, 'h')}, newMeldAt(0));
    layAll({cid(2, 'c'), cid(3, 'c'), cid(4, 'c'), cid(5, 'c'), cid(6, 'c')}, newMeldAt(1));
    layAll({cid(2, 'd'), cid(3, 'd'), cid(4, 'd')}, newMeldAt(2));
    EXPECT_FALSE(panel->meldButton->isEnabled()); // 13 cards, 45 points
    lay(cid(5, 'd'), newMeldAt(2));
    EXPECT_EQ(label(), "54 / 61");
    EXPECT_TRUE(labelRed());
    EXPECT_TRUE(panel->meldButton->isEnabled()); // 0 + 14 >= 0 + 14
    Card* last = row(cid(9, 's'));
    const Vec2 home = worldOf(last);
    lay(cid(9, 's'), newMeldAt(3));
    EXPECT_EQ(row(cid(9, 's')), last);
    EXPECT_TRUE(panel->newMelds[3]->cardSuit->cards.empty());
    expectAt(last, home); // back in its place

    // The engine takes the whole hand and throws the last card for the player.
    pressMeld();
    EXPECT_EQ(mgr->tableMelds.size(), 3u);
    EXPECT_TRUE(me()->hand.empty());
    ASSERT_FALSE(mgr->trash.empty());
    EXPECT_EQ(mgr->trash.back()->id, cid(9, 's'));
}

TEST_F(MeldPanelTest, ARetrievedJokerRaisesTheWholeHandBoundByOne) {
    // An opened player with 5 cards on the table swaps the 6 of hearts for the table's joker.
    CardSuit* run = tableMeld(1, {cid(5, 'h'), 53, cid(7, 'h')}, {6});
    myTurn({cid(6, 'h'), cid(2, 'c'), cid(3, 'c'), cid(4, 'c'), cid(5, 'c'), cid(2, 'd'), cid(3, 'd'), cid(4, 'd'),
        cid(5, 'd'), cid(9, 's'), cid(10, 's'), cid(11, 's')});
    me()->hasOpened = true;
    me()->cardsOnTable = 5;
    open();
    lay(cid(6, 'h'), centreOf(*copyOf(run->id)));
    ASSERT_EQ(panel->retrievedJokers.size(), 1u);
    EXPECT_EQ(panel->retrievedJokers[0]->id, 53);
    EXPECT_NE(row(53), nullptr);
    layAll({cid(2, 'c'), cid(3, 'c'), cid(4, 'c'), cid(5, 'c')}, newMeldAt(0));
    layAll({cid(2, 'd'), cid(3, 'd'), cid(4, 'd'), cid(5, 'd')}, newMeldAt(1));
    EXPECT_EQ(panel->laidCount, 9);
    // 5 + 9 = 14: a bound of 14 would refuse the nine; with the joker it is 15.
    layAll({cid(9, 's'), cid(10, 's'), cid(11, 's')}, newMeldAt(2));
    EXPECT_EQ(row(cid(11, 's')), nullptr);
    EXPECT_EQ(panel->laidCount, 12);
    // Now 5 + 12 >= 1 + 14: the joker itself stays.
    lay(53, newMeldAt(3));
    EXPECT_NE(row(53), nullptr);
    EXPECT_TRUE(panel->newMelds[3]->cardSuit->cards.empty());
}

TEST_F(MeldPanelTest, APlayerWhoHasDrawnKeepsTheLastCard) {
    CardSuit* group = tableMeld(2, {cid(9, 'h'), cid(9, 'd'), cid(9, 's')});
    myTurn({cid(5, 'h'), cid(6, 'h'), cid(7, 'h'), cid(9, 'c')}, true);
    me()->hasOpened = true;
    open();
    ASSERT_EQ(panel->newMelds.size(), 1u);
    layAll({cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}, newMeldAt(0));
    ASSERT_EQ(panel->handRow.size(), 1u);
    lay(cid(9, 'c'), centreOf(*copyOf(group->id)));
    EXPECT_NE(row(cid(9, 'c')), nullptr);
    EXPECT_TRUE(panel->placements.empty());
}

TEST_F(MeldPanelTest, NewMeldHoldersFollowTheHandSize) {
    struct Case {
        int cards;
        bool drawn;
        size_t holders;
    };
    const std::vector<int> pool = {cid(2, 'h'), cid(3, 'h'), cid(4, 'h'), cid(5, 'h'), cid(6, 'h'), cid(7, 'h'),
        cid(8, 'h'), cid(9, 'h'), cid(10, 'h'), cid(11, 'h'), cid(12, 'h'), cid(13, 'h'), cid(2, 'c'), cid(3, 'c'),
        cid(4, 'c')};
    for (const Case& c : {Case{15, true, 4}, Case{5, false, 1}, Case{3, true, 0}, Case{15, false, 5}}) {
        SCOPED_TRACE(c.cards);
        setHand(0, std::vector<int>(pool.begin(), pool.begin() + c.cards));
        turnOf(0, c.drawn);
        open();
        EXPECT_EQ(panel->newMelds.size(), c.holders);
        EXPECT_EQ(panel->handRow.size(), size_t(c.cards));
        // With no table meld to copy the holders sit at mid-height.
        for (auto& h : panel->newMelds) EXPECT_FLOAT_EQ(h->frame->getPosition().y, 450);
        // The hand row is centred, 50 apart, its cards at the row's scale.
        const float x0 = float(int((1600 - c.cards * 50) * 0.5f));
        for (size_t i = 0; i < panel->handRow.size(); ++i) {
            EXPECT_FLOAT_EQ(panel->handRow[i]->getSprite()->getPositionX(), x0 + 50 * float(i));
            EXPECT_FLOAT_EQ(panel->handRow[i]->getSprite()->getScale(), 0.78f);
        }
    }
}

TEST_F(MeldPanelTest, OnlyMeldsThatStillTakeACardAreCopied) {
    CardSuit* run = tableMeld(1, {cid(5, 'h'), cid(6, 'h'), cid(7, 'h')});
    CardSuit* full = tableMeld(2, {cid(8, 'h'), cid(8, 'c'), cid(8, 'd'), cid(8, 's')});
    ASSERT_TRUE(full->placeableCards.empty());
    myTurn({cid(2, 'c'), cid(3, 'c'), cid(4, 'c')});
    open();
    ASSERT_EQ(panel->tableMeldCopies.size(), 1u);
    CardSuitHolder* copy = copyOf(run->id);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cardSuit->cardLimit, 14);
    EXPECT_EQ(copy->minSlots, 5);
    expectCopyMatchesTable(run->id);
    for (Card* c : copy->cardSuit->cards) EXPECT_NE(c, run->cards[0]); // clones
    // Below the copies the holders sit above the hand row.
    const float hn = 259 * 0.6f;
    EXPECT_NEAR(panel->newMelds[0]->frame->getPosition().y, 0.05f * 900 + 10 + 251 * 0.78f + 20 + 0.5f * hn, 0.01f);
    // The first row is centred under the top edge.
    const int width = int((30 * 3 + 218) * 0.54f);
    EXPECT_NEAR(copy->frame->getPosition().x, 800 - (width + 20) / 2 + 10 + width / 2, 0.01f);
    EXPECT_NEAR(copy->frame->getPosition().y, 0.95f * 900 - 80 - 0.5f * 259 * 0.54f, 0.01f);
}

TEST_F(MeldPanelTest, EveryRowOfCopiesStaysOnScreenAboveTheHandRow) {
    // Open runs of three, up to 28 of them: more than three rows of copies at their own scale.
    const char suits[] = {'h', 'c', 'd', 's'};
    std::vector<std::vector<int>> runs;
    for (int deck = 0; deck < 2; ++deck)
        for (char s : suits)
            for (int start : {2, 5, 8, 11}) {
                if (start == 11 && deck == 1) continue;
                runs.push_back({cid(start, s, deck), cid(start + 1, s, deck), cid(start + 2, s, deck)});
            }
    const float top = 0.95f * 900 - 80; // the first row's top edge
    const float ownHeight = 259 * 0.54f;
    const float thirdRowBottom = top - 3 * ownHeight - 2 * 20;
    for (size_t count : {size_t(21), size_t(22), size_t(28)}) {
        SCOPED_TRACE(count);
        startRound(4, 1);
        for (size_t i = 0; i < count; ++i) {
            const auto& r = runs[i];
            tableMeld(1 + static_cast<int>(i) % 3, {r[0], r[1], r[2]});
        }
        ASSERT_EQ(mgr->tableMelds.size(), count);
        myTurn({53, 54, 107});
        open();
        ASSERT_EQ(panel->tableMeldCopies.size(), count);
        ASSERT_EQ(panel->copyRows.size(), count);
        // 21 copies fill three rows at their own scale; more are made smaller to fit there.
        EXPECT_EQ(panel->copyScale<0.54f, count> 21);
        const float handTop = panel->handRow.front()->getSprite()->getBoundingBox().getMaxY();
        for (size_t i = 0; i < panel->tableMeldCopies.size(); ++i) {
            const Rect box = panel->tableMeldCopies[i]->frame->getBoundingBox();
            EXPECT_GE(box.getMinX(), 0.05f * 1600) << i;
            EXPECT_LE(box.getMaxX(), 0.95f * 1600) << i;
            EXPECT_LE(box.getMaxY(), top + 0.5f) << i;
            EXPECT_GE(box.getMinY(), thirdRowBottom - 0.5f) << i;
            EXPECT_GT(box.getMinY(), handTop) << i;
            if (i > 0) {
                EXPECT_GE(panel->copyRows[i], panel->copyRows[i - 1]);
                const Rect before = panel->tableMeldCopies[i - 1]->frame->getBoundingBox();
                if (panel->copyRows[i] > panel->copyRows[i - 1]) {
                    EXPECT_LT(box.getMaxY(), before.getMinY()) << "rows do not overlap";
                } else {
                    EXPECT_GT(box.getMinX(), before.getMaxX()) << "copies of a row do not overlap";
                }
            }
            // The cards lie in their copy's frame.
            for (Card* c : panel->tableMeldCopies[i]->cardSuit->cards)
                EXPECT_TRUE(box.containsPoint(c->getSprite()->getPosition())) << i;
        }
    }
    // A joker still finds every copy, the last one too.
    lay(53, centreOf(*panel->tableMeldCopies.back()));
    EXPECT_EQ(row(53), nullptr);
}

TEST_F(MeldPanelTest, CloseReportsAndAHiddenPanelLetsTouchesThrough) {
    myTurn({cid(2, 'h'), cid(3, 'h'), cid(4, 'h')});
    open();
    const int before = belowTouches;
    app().tap(Vec2(10, 10));
    EXPECT_EQ(belowTouches, before); // the open panel swallows
    Node* close = nullptr;
    for (auto* item : findAll<MenuItem>(panel))
        if (!close && item->getParent() && item->getParent()->getParent() == panel) close = item;
    ASSERT_NE(close, nullptr);
    EXPECT_NEAR(worldCentre(close).x, 0.95f * 1600, 0.5f);
    EXPECT_NEAR(worldCentre(close).y, 0.95f * 900, 0.5f);
    app().tap(worldCentre(close));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(panel->isVisible()); // the table hides it
    EXPECT_EQ(mgr->tableMelds.size(), 0u);
    panel->setVisible(false);
    app().tap(Vec2(10, 10));
    EXPECT_EQ(belowTouches, before + 1);
}

TEST_F(MeldPanelTest, ACardLetGoNowhereOrTakenAwayGoesBack) {
    myTurn({cid(2, 'h'), cid(9, 'c'), cid(4, 'd')});
    open();
    Card* c = row(cid(9, 'c'));
    const Vec2 home = worldOf(c);
    lay(cid(9, 'c'), Vec2(800, 700));
    expectAt(c, home);
    // A touch the system cancels mid-drag.
    app().touchBegan(pickPoint(c));
    app().touchMoved(Vec2(800, 500));
    expectAt(c, Vec2(800, 500));
    app().touchCancelled(Vec2(800, 500));
    app().advance(0.6);
    expectAt(c, home);
    EXPECT_EQ(panel->draggedCard, nullptr);
    EXPECT_EQ(panel->handRow.size(), 3u);
}

TEST_F(MeldPanelTest, TafdhilModeOnlyLiftsJokersAndEndsWithTheNextBuild) {
    panel->removeFromParent();
    panel = DroppingCards::create(true);
    panel->setVisible(false);
    scene->addChild(panel, 100);
    myTurn({53, cid(5, 'h'), cid(6, 'h'), cid(7, 'h')});
    open();
    ASSERT_NE(panel->tafdhilButton, nullptr);
    layAll({cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}, newMeldAt(0));
    EXPECT_TRUE(panel->tafdhilButton->isEnabled()); // 1 joker + 3 laid reach the hand of 4
    app().tap(worldCentre(panel->tafdhilButton));
    EXPECT_TRUE(panel->tafdhilMode);
    EXPECT_FALSE(panel->meldLayer->isVisible());
    EXPECT_FALSE(panel->newMelds[0]->cardSuit->cards[0]->getSprite()->isVisible());
    Card* joker = row(53);
    ASSERT_NE(joker, nullptr);
    EXPECT_TRUE(joker->getSprite()->isVisible());
    lay(53, newMeldAt(0)); // springs back
    EXPECT_EQ(row(53), joker);
    // Reset leaves the melds alone in this mode.
    pressReset();
    EXPECT_EQ(panel->newMelds[0]->cardSuit->cards.size(), 3u);

    open();
    EXPECT_FALSE(panel->tafdhilMode);
    EXPECT_TRUE(panel->meldLayer->isVisible());
    for (Card* c : panel->handRow) EXPECT_TRUE(c->getSprite()->isVisible());
}
