// The meld panel and jokers: swapping a natural card for a table meld's joker, choosing where
// a joker stands in a run, Reset and giving melds back, and the two lay-downs that Meld sends
// when a freed joker is used.
#include <gtest/gtest.h>

#include "tests/table/MeldPanelFixture.h"

using namespace plat;
using rt::cid;

namespace {
constexpr int kJoker = 53;
constexpr int kJoker2 = 54;
} // namespace

// These tests work on the panel's own view of the game: a hand row and copies of the table melds.
// Until Meld is pressed, the player's hand and the real table melds stay as they were, which is
// what lets expectUntouched compare the panel with them.
class MeldPanelJokers : public MeldPanelTest {
protected:
    // A table run 5-joker-7 of hearts, the joker standing for the 6.
    CardSuit* runWithJoker() { return tableMeld(1, {cid(5, 'h'), kJoker, cid(7, 'h')}, {6}); }

    // Everything the panel took from the hand is back, every copy is its table meld again.
    void expectUntouched() {
        // Both sides are sorted ids, so this proves that the cards are back but not that they are
        // in order. The order is checked in ResetBringsARetrievedJokerBackFromANewMeld.
        EXPECT_EQ(rowIds(), sortedIds(me()->hand));
        for (auto& copy : panel->tableMeldCopies) expectCopyMatchesTable(copy->cardSuit->id);
        EXPECT_TRUE(panel->retrievedJokers.empty());
        EXPECT_TRUE(panel->setAsideJokers.empty());
        // The whole container has to be empty. An entry for a meld that is left behind with no
        // cards in it would fail here too.
        EXPECT_TRUE(panel->placements.empty());
        for (auto& h : panel->newMelds) EXPECT_TRUE(h->cardSuit->cards.empty());
        EXPECT_EQ(panel->laidCount, 0);
    }
};

// The natural 6 takes the joker's place in the copy in all three cases. What differs is where the
// joker goes: to the hand row if the player has opened or has laid enough for the minimum of 61,
// otherwise out of sight.
TEST_F(MeldPanelJokers, AJokerIsHandedOverOnlyOnceThePlayerMayTakeIt) {
    struct Case {
        const char* what;
        bool opened;
        bool aboveMinimum;
        bool handed;
    };
    const Case cases[] = {
        {"before opening, below the minimum", false, false, false},
        {"after opening", true, false, true},
        {"before opening, above the minimum", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp has started a round already, and the case before has left its melds and hand.
        // Stopping and starting again gives each case its own table, with one meld on it.
        mgr->stopCurrentGame();
        startRound(4);
        CardSuit* run = runWithJoker();
        myTurn({cid(6, 'h'), cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(12, 'h'), cid(12, 'c'), cid(12, 'd'),
            cid(2, 'c'), cid(3, 'c'), cid(4, 'c')});
        // myTurn sets up a player who has not opened, so the flag has to be set after it, and
        // before open() builds the panel from the player.
        me()->hasOpened = c.opened;
        open();
        CardSuitHolder* copy = copyOf(run->id);
        ASSERT_NE(copy, nullptr);
        // The copy's joker keeps its settled value.
        for (Card* card : copy->cardSuit->cards)
            if (card->id == kJoker) {
                EXPECT_EQ(card->gameValue, 6);
                EXPECT_TRUE(card->valueFixed);
            }
        if (c.aboveMinimum) {
            layAll({cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}, newMeldAt(0));
            layAll({cid(12, 'h'), cid(12, 'c'), cid(12, 'd')}, newMeldAt(1));
            layAll({cid(2, 'c'), cid(3, 'c'), cid(4, 'c')}, newMeldAt(2));
            // Kings and queens count 10 each: 30 + 30 + 2 + 3 + 4 = 69, which is above the minimum
            // of 61.
            ASSERT_EQ(panel->total, 69);
        }
        lay(cid(6, 'h'), centreOf(*copy));
        EXPECT_EQ(row(cid(6, 'h')), nullptr);
        EXPECT_EQ(sortedIds(copy->cardSuit->cards), (std::vector<int>{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}));
        ASSERT_EQ(panel->placements[run->id].size(), 1u);
        EXPECT_EQ(panel->placements[run->id][0]->id, cid(6, 'h'));
        Card* joker = row(kJoker);
        if (c.handed) {
            ASSERT_NE(joker, nullptr);
            EXPECT_EQ(panel->retrievedJokers, std::vector<Card*>{joker});
            // A joker that is handed over remembers the table meld it came from, and it looks like
            // the other cards of the hand row: same height, scale 0.78.
            EXPECT_EQ(joker->originMeldId, run->id);
            EXPECT_FLOAT_EQ(joker->getSprite()->getScale(), 0.78f);
            EXPECT_FLOAT_EQ(joker->getSprite()->getPositionY(), panel->handRow.front()->getSprite()->getPositionY());
            EXPECT_TRUE(panel->setAsideJokers.empty());
        } else {
            EXPECT_EQ(joker, nullptr);
            EXPECT_TRUE(panel->retrievedJokers.empty());
            // A joker the player may not take yet is filed under the id of its meld and made
            // invisible, so that it can go back into the copy later.
            ASSERT_EQ(panel->setAsideJokers[run->id].size(), 1u);
            EXPECT_FALSE(panel->setAsideJokers[run->id][0]->getSprite()->isVisible());
        }
        // Reset: the hand row is the hand again and the copy holds its joker again.
        pressReset();
        expectUntouched();
        // The second number is the total still asked of the player: 61 before opening, 0
        // afterwards.
        EXPECT_EQ(label(), c.opened ? "0 / 0" : "0 / 61");
    }
}

// Nothing has been laid towards the 61 here, so the swap sets the joker aside. A double tap on the
// copy has to undo both halves of the swap: the 6 returns to the hand row and the hidden joker to
// the run.
TEST_F(MeldPanelJokers, GivingTheCopyBackReturnsAJokerThePlayerDidNotGet) {
    CardSuit* run = runWithJoker();
    myTurn({cid(6, 'h'), cid(2, 'c'), cid(9, 'd')});
    open();
    lay(cid(6, 'h'), centreOf(*copyOf(run->id)));
    ASSERT_EQ(panel->setAsideJokers[run->id].size(), 1u);
    EXPECT_EQ(panel->laidCount, 1);
    doubleTap(centreOf(*copyOf(run->id)));
    expectUntouched();
    EXPECT_NE(row(cid(6, 'h')), nullptr);
    // Nothing is counted against the whole-hand bound either.
    EXPECT_FALSE(panel->meldButton->isEnabled());
}

// With 69 laid, the joker is handed over although the player has not opened. It may then not help
// to build a new meld: dropped on an empty one, it returns to the hand row.
TEST_F(MeldPanelJokers, ARetrievedJokerIsKeptOutOfNewMeldsBeforeOpening) {
    CardSuit* run = runWithJoker();
    myTurn({cid(6, 'h'), cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(12, 'h'), cid(12, 'c'), cid(12, 'd'),
        cid(2, 'c'), cid(3, 'c'), cid(4, 'c'), cid(9, 's'), cid(9, 'd')});
    open();
    layAll({cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}, newMeldAt(0));
    layAll({cid(12, 'h'), cid(12, 'c'), cid(12, 'd')}, newMeldAt(1));
    layAll({cid(2, 'c'), cid(3, 'c'), cid(4, 'c')}, newMeldAt(2));
    lay(cid(6, 'h'), centreOf(*copyOf(run->id)));
    ASSERT_NE(row(kJoker), nullptr);
    lay(kJoker, newMeldAt(3));
    EXPECT_NE(row(kJoker), nullptr);
    EXPECT_TRUE(panel->newMelds[3]->cardSuit->cards.empty());
    // While the joker is out, a double tap on a new meld gives nothing back.
    doubleTap(newMeldAt(0));
    // Giving the three kings back would cut the total from 69 to 39, below the 61 that let the
    // joker out. The meld therefore keeps its cards as long as the joker is out.
    EXPECT_EQ(panel->newMelds[0]->cardSuit->cards.size(), 3u);
    EXPECT_EQ(panel->total, 69);
    // Natural cards still go in.
    layAll({cid(9, 's'), cid(9, 'd')}, newMeldAt(3));
    EXPECT_EQ(panel->newMelds[3]->cardSuit->cards.size(), 2u);
}

TEST_F(MeldPanelJokers, ResetBringsARetrievedJokerBackFromANewMeld) {
    CardSuit* run = runWithJoker();
    myTurn({cid(6, 'h'), cid(9, 'c'), cid(9, 'd'), cid(2, 's'), cid(3, 's'), cid(4, 's')});
    me()->hasOpened = true;
    open();
    lay(cid(6, 'h'), centreOf(*copyOf(run->id)));
    ASSERT_NE(row(kJoker), nullptr);
    layAll({cid(9, 'c'), cid(9, 'd'), kJoker}, newMeldAt(0));
    ASSERT_EQ(panel->newMelds[0]->cardSuit->status, CardSuitStatus::Valid);
    EXPECT_EQ(panel->total, 27); // the joker stands for a nine there
    // Two cards make no complete meld. They are laid so that Reset has to clear an unfinished meld
    // as well as a valid one.
    layAll({cid(2, 's'), cid(3, 's')}, newMeldAt(1));
    pressReset();
    expectUntouched();
    EXPECT_EQ(panel->total, 0);
    // The hand row is in the hand's order again.
    std::vector<int> order;
    for (Card* c : panel->handRow) order.push_back(c->id);
    std::vector<Card*> hand = me()->hand;
    // myTurn gives the cards ranks 0, 10, 20 and so on, so sorting a copy of the hand by rank
    // yields the order in which the hand row should show them.
    std::stable_sort(hand.begin(), hand.end(), Croupier::RankComparer());
    EXPECT_EQ(order, rt::ids(hand));
}

// Once handed over, the joker can be laid elsewhere before the player gives the run back. The
// double tap on the run's copy then has to find it and pull it out, be it from a new meld or from
// the copy of another table meld.
TEST_F(MeldPanelJokers, GivingTheCopyBackFetchesItsJokerFromWhereverItWent) {
    struct Case {
        const char* what;
        bool onOtherCopy;
    };
    for (const Case& c : {Case{"in a new meld", false}, Case{"on another table meld", true}}) {
        SCOPED_TRACE(c.what);
        mgr->stopCurrentGame();
        startRound(4);
        CardSuit* run = runWithJoker();
        CardSuit* group = tableMeld(2, {cid(8, 's'), cid(8, 'd'), cid(8, 'c')});
        myTurn({cid(6, 'h'), cid(9, 'c'), cid(9, 'd'), cid(8, 'h'), cid(2, 's')});
        me()->hasOpened = true;
        open();
        lay(cid(6, 'h'), centreOf(*copyOf(run->id)));
        ASSERT_NE(row(kJoker), nullptr);
        if (c.onOtherCopy) {
            lay(kJoker, centreOf(*copyOf(group->id)));
            // The joker joins the three eights as the fourth card and is recorded as a placement
            // on that group, just as a card from the hand would be.
            EXPECT_EQ(copyOf(group->id)->cardSuit->cards.size(), 4u);
            EXPECT_EQ(panel->placements[group->id].size(), 1u);
        } else {
            layAll({cid(9, 'c'), cid(9, 'd'), kJoker}, newMeldAt(0));
            EXPECT_EQ(panel->newMelds[0]->cardSuit->cards.size(), 3u);
        }
        ASSERT_EQ(row(kJoker), nullptr);
        // Just the run's copy is tapped, yet the whole panel must be as at the start. In the first
        // case this means that the two nines laid with the joker return to the hand row too.
        doubleTap(centreOf(*copyOf(run->id)));
        expectUntouched();
    }
}

TEST_F(MeldPanelJokers, DoubleTapGivesANewMeldBack) {
    myTurn({cid(5, 'h'), cid(6, 'h'), cid(7, 'h'), cid(9, 's'), cid(2, 'd'), cid(4, 'c')});
    open();
    layAll({cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}, newMeldAt(0));
    EXPECT_EQ(panel->total, 18);
    // Two taps further apart than 0.2 s are no double tap.
    app().tap(newMeldAt(0));
    // The pause is longer than the 0.2 s limit, so the second tap counts as a new first one. The
    // helper doubleTap sends its two taps without letting time pass between them.
    app().advance(0.3);
    app().tap(newMeldAt(0));
    app().advance(0.3);
    EXPECT_EQ(panel->newMelds[0]->cardSuit->cards.size(), 3u);
    doubleTap(newMeldAt(0));
    expectUntouched();
    // An emptied meld also forgets what it was. If it kept its type, it would still pass for a run
    // when the next cards are laid there.
    EXPECT_EQ(panel->newMelds[0]->cardSuit->status, CardSuitStatus::Empty);
    EXPECT_EQ(panel->newMelds[0]->cardSuit->type, CardSuitType::Unknown);
    EXPECT_EQ(label(), "0 / 61");
    // The count starts afresh after a double tap, so a third tap soon after does not pair up with
    // the second.
    EXPECT_EQ(panel->tapCount, 0);
}

// The places offered depend on what is settled so far. With 5 and 6 they are 7 and 4; after the
// first joker has taken 7, the second is offered 8 or 4.
TEST_F(MeldPanelJokers, TwoJokersInANewRunAreAskedAboutInTurn) {
    myTurn({kJoker, kJoker2, cid(5, 'h'), cid(6, 'h'), cid(8, 'h'), cid(2, 'c')});
    open();
    layAll({kJoker, kJoker2, cid(5, 'h')}, newMeldAt(0));
    // Two jokers and a single natural card do not yet make a run, so there is no place to ask
    // about.
    EXPECT_FALSE(panel->jokerSelector->isVisible());
    lay(cid(6, 'h'), newMeldAt(0)); // now a run, both jokers open
    ASSERT_TRUE(panel->jokerSelector->isVisible());
    Card* first = panel->jokerSelector->joker;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isJoker());
    EXPECT_EQ(panel->jokerSelector->highButton->getTag(), 7);
    EXPECT_EQ(panel->jokerSelector->lowButton->getTag(), 4);
    tapChooser(true);
    EXPECT_EQ(first->gameValue, 7);
    EXPECT_TRUE(first->valueFixed);
    // The second at once, with the first now in the run.
    ASSERT_TRUE(panel->jokerSelector->isVisible());
    Card* second = panel->jokerSelector->joker;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isJoker());
    EXPECT_EQ(panel->jokerSelector->highButton->getTag(), 8);
    EXPECT_EQ(panel->jokerSelector->lowButton->getTag(), 4);
    tapChooser(false);
    EXPECT_EQ(second->gameValue, 4);
    EXPECT_TRUE(second->valueFixed);
    EXPECT_FALSE(panel->jokerSelector->isVisible());
    // The run is now 4, 5, 6, 7, and jokers count as the cards they stand for: 4 + 5 + 6 + 7 = 22.
    // The 8 laid next brings it to 30.
    EXPECT_EQ(panel->total, 22);
    // A settled joker is never asked about again.
    lay(cid(8, 'h'), newMeldAt(0));
    EXPECT_FALSE(panel->jokerSelector->isVisible());
    EXPECT_EQ(panel->total, 30);
    EXPECT_EQ(label(), "30 / 61");
}

// On a table run the joker is asked about only where there is a choice. After 5, 6, 7 it can be 8
// or 4, so the chooser opens; with ace, 2, 3 the low end is closed and it becomes the 4 at once.
TEST_F(MeldPanelJokers, AJokerOnATableRunIsPlacedWhereThePlayerChooses) {
    CardSuit* open5 = tableMeld(1, {cid(5, 'h'), cid(6, 'h'), cid(7, 'h')});
    CardSuit* low = tableMeld(2, {cid(1, 's'), cid(2, 's'), cid(3, 's')});
    myTurn({kJoker, kJoker2, cid(9, 'c'), cid(10, 'd')});
    me()->hasOpened = true;
    open();
    lay(kJoker, centreOf(*copyOf(open5->id)));
    ASSERT_TRUE(panel->jokerSelector->isVisible());
    EXPECT_EQ(panel->jokerSelector->joker->id, kJoker);
    EXPECT_TRUE(panel->placements[open5->id].empty()); // recorded once chosen
    tapChooser(true);
    EXPECT_FALSE(panel->jokerSelector->isVisible());
    ASSERT_EQ(panel->placements[open5->id].size(), 1u);
    EXPECT_EQ(panel->placements[open5->id][0]->id, kJoker);
    EXPECT_EQ(panel->placements[open5->id][0]->gameValue, 8);
    EXPECT_TRUE(panel->placements[open5->id][0]->valueFixed);

    // A run that holds the ace gives the joker its place without asking.
    lay(kJoker2, centreOf(*copyOf(low->id)));
    EXPECT_FALSE(panel->jokerSelector->isVisible());
    ASSERT_EQ(panel->placements[low->id].size(), 1u);
    EXPECT_EQ(panel->placements[low->id][0]->gameValue, 4);
    // Both ways of placing a joker count as a laid card, the chosen one and the one placed without
    // asking.
    EXPECT_EQ(panel->laidCount, 2);

    pressMeld();
    bool eight = false;
    // Looks for the joker in the real table meld, to see that the chosen value went there with the
    // card and did not stay in the panel's copy.
    for (Card* c : open5->cards) eight = eight || (c->id == kJoker && c->gameValue == 8);
    EXPECT_TRUE(eight) << "the joker stands for the 8 on the table";
    EXPECT_EQ(low->cards.size(), 4u);
    EXPECT_EQ(me()->hand.size(), 2u);
}

// The joker lies in the table run until the 6 has replaced it, so a meld that uses it cannot come
// first. Meld therefore sends two lay-downs: the swap together with the meld of spades, then the
// nines with the freed joker.
TEST_F(MeldPanelJokers, MeldSendsTheSwapBeforeTheMeldThatUsesTheFreedJoker) {
    CardSuit* run = runWithJoker();
    myTurn({cid(6, 'h'), cid(9, 'c'), cid(9, 'd'), cid(2, 's'), cid(3, 's'), cid(4, 's'), cid(13, 'c')});
    me()->hasOpened = true;
    me()->openedWithMinimum = true;
    open();
    lay(cid(6, 'h'), centreOf(*copyOf(run->id)));
    layAll({cid(9, 'c'), cid(9, 'd'), kJoker}, newMeldAt(0));
    layAll({cid(2, 's'), cid(3, 's'), cid(4, 's')}, newMeldAt(1));
    // Clears what the game manager has queued so far, so that the lay-downs counted below are
    // those that Meld causes.
    mgr->events.clear();
    pressMeld();
    // Two lay-downs are sent, but the panel asks to be closed just once.
    EXPECT_EQ(closed, 1);

    // First the placement and the meld without the joker, then the meld with it.
    std::vector<const DropModel*> drops;
    for (const ZeltoCustomEventData& e : mgr->events)
        if (e.type == ZeltoEvent::CardsDropped) drops.push_back(e.dropModel);
    ASSERT_EQ(drops.size(), 2u);
    // Returns the ids of a sent meld in sorted order, so the checks below do not depend on the
    // order of the cards in the message.
    auto meldIds = [](const CardSuitModel* m) {
        std::vector<int> ids;
        for (const CardModel* c : m->cards) ids.push_back(c->id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    ASSERT_EQ(drops[0]->newMelds.size(), 1u);
    EXPECT_EQ(meldIds(drops[0]->newMelds[0]), (std::vector<int>{cid(2, 's'), cid(3, 's'), cid(4, 's')}));
    ASSERT_EQ(drops[0]->placements.count(run->id), 1u);
    ASSERT_EQ(drops[1]->newMelds.size(), 1u);
    EXPECT_EQ(meldIds(drops[1]->newMelds[0]), (std::vector<int>{cid(9, 'c'), cid(9, 'd'), kJoker}));

    // The run with its joker swapped out, the spades and the nines. Six of the seven cards of the
    // hand are on the table, which leaves the king of clubs; the joker has gone from one meld to
    // another and is not in the hand.
    ASSERT_EQ(mgr->tableMelds.size(), 3u);
    EXPECT_EQ(sortedIds(run->cards), (std::vector<int>{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')}));
    EXPECT_EQ(rt::ids(me()->hand), std::vector<int>{cid(13, 'c')});
}
