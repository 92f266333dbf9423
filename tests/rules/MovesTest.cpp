/*
 * Drives the game manager through lay-downs, single placements, draws and throws, and checks what
 * each one does to hands, table melds, round state and the event queue. Tests usually deal
 * themselves exact cards with setHand, give a player the turn with turnOf and then call the
 * manager. Events are compared by number: 11 is a draw from the discard pile, 12 a lay-down, 13 a
 * placement, 14 a natural card taking a joker's place, 15 a throw, 16 a refill of the main deck
 * and 17 a redeal. The queue keeps growing until it is cleared, so a test that looks at one step
 * clears it first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Log.h"
#include "tests/rules/RulesTestUtil.h"

namespace {

using rt::cid;

// Each test begins in a fresh four-player round that player 1 starts. Tests needing another table
// size call startRound again.
class Moves : public rt::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startRound(4, 1);
    }
    // A lay-down of melds given as card ids (jokers may carry a value in `jokerValues`).
    DropModel drop(int playerId, std::vector<std::vector<int>> melds, std::map<int, std::vector<int>> placements = {},
        std::map<int, int> jokerValues = {}) {
        DropModel d;
        d.playerId = playerId;
        // Melds are numbered from 0 in the order given. The manager overwrites this number with a
        // table id for the melds it accepts, so a refused one can be recognised by its unchanged
        // index.
        int index = 0;
        for (auto& meld : melds) {
            auto* m = new CardSuitModel(index++);
            for (int id : meld) {
                Card* c = card(id);
                auto jv = jokerValues.find(id);
                // A joker listed in jokerValues carries the asked value and is marked as fixed;
                // other cards carry their present gameValue, unfixed. With {joker, 7} the model
                // says 7 and true, without it 15 and false.
                int value = jv != jokerValues.end() ? jv->second : c->gameValue;
                m->cards.push_back(
                    new CardModel(id, int(c->cardValue), int(c->cardType), value, jv != jokerValues.end()));
            }
            d.newMelds.push_back(m);
        }
        // Placements take no asked value: each card goes in with its current gameValue and is not
        // marked as fixed.
        for (auto& [meldId, list] : placements)
            for (int id : list) {
                Card* c = card(id);
                d.placements[meldId].push_back(
                    new CardModel(id, int(c->cardValue), int(c->cardType), c->gameValue, false));
            }
        return d;
    }
    bool inHand(int playerId, int cardId) { return player(playerId)->findInHand(cardId) >= 0; }
};

TEST_F(Moves, OpeningMinimumRisesWithEveryLayDownThatReachesIt) {
    // 60 points with cards to spare: refused, nothing changes.
    setHand(1,
        {cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(12, 'h'), cid(12, 'c'), cid(12, 'd'), cid(2, 'd'), cid(5, 'h'),
            cid(9, 'd')});
    turnOf(1, true);
    // Kings and queens count 10 each, so this is 3 x 10 + 3 x 10 = 60, one short of the opening
    // minimum of 61. Three cards would stay in hand, so the whole-hand exception does not help
    // either.
    DropModel sixty = drop(1, {{cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}, {cid(12, 'h'), cid(12, 'c'), cid(12, 'd')}});
    // Ranks are noted before the attempt, because a refused lay-down must put back everything it
    // touched on the cards, not just keep them in the hand.
    std::vector<int> ranks;
    for (Card* c : player(1)->hand) ranks.push_back(c->rank);
    EXPECT_FALSE(mgr->dropCardSuits(&sixty));
    EXPECT_EQ(player(1)->hand.size(), 9u);
    EXPECT_TRUE(mgr->tableMelds.empty());
    EXPECT_TRUE(mgr->events.empty());
    EXPECT_FALSE(player(1)->hasOpened);
    for (size_t i = 0; i < player(1)->hand.size(); ++i) {
        Card* c = player(1)->hand[i];
        EXPECT_EQ(c->rank, ranks[i]);
        EXPECT_FALSE(c->valueFixed);
        EXPECT_EQ(c->gameValue, int(c->cardValue));
    }

    // 61: accepted, the minimum becomes 62.
    setHand(1,
        {cid(8, 'c'), cid(9, 'c'), cid(10, 'c'), cid(11, 'c'), cid(8, 'd'), cid(8, 'h'), cid(8, 's'), cid(2, 'd'),
            cid(5, 'h'), cid(9, 'd')});
    // The run gives 8 + 9 + 10 + 10 = 37, the jack counting 10, and the three eights give 24: 61
    // in all. The new minimum is one more than the points laid.
    DropModel sixtyOne =
        drop(1, {{cid(8, 'c'), cid(9, 'c'), cid(10, 'c'), cid(11, 'c')}, {cid(8, 'd'), cid(8, 'h'), cid(8, 's')}});
    ASSERT_TRUE(mgr->dropCardSuits(&sixtyOne));
    EXPECT_EQ(state.currentMinimum, 62);
    EXPECT_TRUE(player(1)->hasOpened);
    EXPECT_TRUE(player(1)->openedWithMinimum);
    ASSERT_EQ(mgr->tableMelds.size(), 2u);
    // The manager writes the table ids into the caller's model, replacing the indexes 0 and 1.
    EXPECT_EQ(sixtyOne.newMelds[0]->id, 1);
    EXPECT_EQ(sixtyOne.newMelds[1]->id, 2);
    EXPECT_EQ(player(1)->cardsOnTable, 7);
    EXPECT_EQ(rt::ids(player(1)->hand), (std::vector<int>{cid(2, 'd'), cid(5, 'h'), cid(9, 'd')}));
    ASSERT_EQ(eventTypes(), (std::vector<int>{12}));
    const ZeltoCustomEventData& ev = mgr->events.front();
    ASSERT_NE(ev.dropModel, nullptr);
    EXPECT_NE(ev.dropModel, &sixtyOne); // the event keeps its own record
    ASSERT_EQ(ev.dropModel->newMelds.size(), 2u);
    EXPECT_EQ(ev.dropModel->newMelds[1]->id, 2);
    // It names the cards in the mover's order; the table meld is sorted for display.
    std::vector<int> recorded;
    for (const CardModel* c : ev.dropModel->newMelds[0]->cards) recorded.push_back(c->id);
    EXPECT_EQ(recorded, (std::vector<int>{cid(8, 'c'), cid(9, 'c'), cid(10, 'c'), cid(11, 'c')}));
    // On the table the run stands highest first, so the jack is in front although the mover named
    // the eight first.
    EXPECT_EQ(mgr->tableMelds[0]->cards.front()->id, cid(11, 'c'));
    mgr->events.clear();

    // The next player's 61 is now too little.
    setHand(2,
        {cid(8, 'c', 1), cid(9, 'c', 1), cid(10, 'c', 1), cid(11, 'c', 1), cid(8, 'd', 1), cid(8, 'h', 1),
            cid(8, 's', 1), cid(2, 'h'), cid(5, 'c')});
    turnOf(2, true);
    DropModel again = drop(2,
        {{cid(8, 'c', 1), cid(9, 'c', 1), cid(10, 'c', 1), cid(11, 'c', 1)},
            {cid(8, 'd', 1), cid(8, 'h', 1), cid(8, 's', 1)}});
    // The same 37 + 24 = 61 from the second deck now falls below the raised minimum of 62.
    EXPECT_FALSE(mgr->dropCardSuits(&again));

    // A later lay-down of 70 by a player who has opened raises it to 71.
    setHand(1,
        {cid(10, 'd'), cid(11, 'd'), cid(12, 'd'), cid(13, 'd'), cid(10, 'h'), cid(10, 's'), cid(10, 'c'),
            cid(2, 'd')});
    turnOf(1, true);
    // 40 for the run from ten to king plus 30 for the tens makes 70. Having opened already does
    // not stop a lay-down from raising the minimum for the others.
    DropModel seventy =
        drop(1, {{cid(10, 'd'), cid(11, 'd'), cid(12, 'd'), cid(13, 'd')}, {cid(10, 'h'), cid(10, 's'), cid(10, 'c')}});
    ASSERT_TRUE(mgr->dropCardSuits(&seventy));
    EXPECT_EQ(state.currentMinimum, 71);
}

TEST_F(Moves, WholeHandOpensBelowTheMinimumAndFreedJokersLeaveThePlay) {
    // Player 2 has a group of sevens with a joker on the table.
    CardSuit* sevens = tableMeld(2, {cid(7, 'h'), cid(7, 'c'), cid(7, 'd'), cid(15, 'h')});
    Card* joker = card(cid(15, 'h'));
    ASSERT_EQ(sevens->cards.size(), 4u);

    setHand(1, {cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(7, 's'), cid(5, 's')});
    turnOf(1, true);
    // Only 30 points are laid, but with the seven placed on the group just one card is left to
    // throw. That counts as playing the whole hand, which opens below 61; the minimum then stays
    // as it was and openedWithMinimum stays false.
    DropModel d = drop(1, {{cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}}, {{sevens->id, {cid(7, 's')}}});
    ASSERT_TRUE(mgr->dropCardSuits(&d));
    EXPECT_EQ(state.currentMinimum, 61);
    EXPECT_FALSE(player(1)->openedWithMinimum);
    EXPECT_TRUE(player(1)->hasOpened);
    EXPECT_EQ(rt::ids(player(1)->hand), (std::vector<int>{cid(5, 's')}));
    // The lay-down is announced first and the placement after it. The seven of spades pushes the
    // joker out of the group, and the placement event names that joker as its second card.
    ASSERT_EQ(eventTypes(), (std::vector<int>{12, 13}));
    EXPECT_EQ(mgr->events[1].secondCard, joker);
    EXPECT_EQ(joker->gameValue, 15);
    EXPECT_FALSE(joker->valueFixed);
    // The joker ends up in nobody's hand, in contrast to
    // NaturalTakesAJokersPlaceAndTheJokerGoesToTheHand, where the player has openedWithMinimum set
    // and receives it.
    for (auto& [id, p] : mgr->players) EXPECT_LT(p->findInHand(joker->id), 0);
    EXPECT_FALSE(sevens->contains(joker));
    // The event's record lists the placement that was made.
    ASSERT_EQ(mgr->events[0].dropModel->placements.count(sevens->id), 1u);
    EXPECT_EQ(mgr->events[0].dropModel->placements.at(sevens->id).size(), 1u);
}

TEST_F(Moves, InvalidMeldsStayInHandUnchanged) {
    setHand(1,
        {cid(8, 'c'), cid(9, 'c'), cid(10, 'c'), cid(11, 'c'), cid(8, 'd'), cid(8, 'h'), cid(8, 's'), cid(2, 'd'),
            cid(5, 'h'), cid(9, 'd'), cid(4, 's')});
    turnOf(1, true);
    // The middle meld is no set and no run. The other two still bring 37 + 24 = 61 points by
    // themselves, so the lay-down goes through without it.
    DropModel d = drop(1,
        {{cid(8, 'c'), cid(9, 'c'), cid(10, 'c'), cid(11, 'c')}, {cid(2, 'd'), cid(5, 'h'), cid(9, 'd')},
            {cid(8, 'd'), cid(8, 'h'), cid(8, 's')}});
    ASSERT_TRUE(mgr->dropCardSuits(&d));
    EXPECT_EQ(mgr->tableMelds.size(), 2u);
    // Ids are handed out to accepted melds only, so they stay consecutive: 1 and 2. The 1 on the
    // refused meld is its index from drop(), not a table id.
    EXPECT_EQ(d.newMelds[0]->id, 1);
    EXPECT_EQ(d.newMelds[1]->id, 1); // the refused meld keeps its index
    EXPECT_EQ(d.newMelds[2]->id, 2);
    EXPECT_EQ(state.currentMinimum, 62);
    for (int id : {cid(2, 'd'), cid(5, 'h'), cid(9, 'd')}) {
        ASSERT_TRUE(inHand(1, id));
        EXPECT_FALSE(card(id)->valueFixed);
        EXPECT_EQ(card(id)->gameValue, int(card(id)->cardValue));
    }
    // The event's record leaves the refused meld out, so whoever replays it sees only what reached
    // the table.
    EXPECT_EQ(mgr->events.front().dropModel->newMelds.size(), 2u);
}

TEST_F(Moves, CheckedLayDownUsesEachCardOnceAndOnlyJokerAndAceValues) {
    setHand(1,
        {cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(13, 's'), cid(12, 'h'), cid(12, 'c'), cid(12, 'd'), cid(5, 'h'),
            cid(6, 'h'), cid(15, 'c'), cid(2, 's')});
    turnOf(1, true);
    // The second meld names two kings already used by the first: only the king of spades is
    // left for it, too few for a meld.
    DropModel d = drop(1,
        {{cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}, {cid(13, 'h'), cid(13, 's'), cid(13, 'c')},
            {cid(12, 'h'), cid(12, 'c'), cid(12, 'd')}, {cid(5, 'h'), cid(6, 'h'), cid(15, 'c')}});
    d.newMelds[3]->cards[0]->gameValue = 9; // a natural's value from the model is ignored
    d.newMelds[3]->cards[2]->gameValue = 4; // the joker stands for 4 as asked
    d.newMelds[3]->cards[2]->valueFixed = true;
    ASSERT_TRUE(mgr->dropCardSuits(&d));
    // Three of the four melds are laid. Kings and queens alone make 60, so the run with the joker
    // is needed to pass the minimum.
    ASSERT_EQ(mgr->tableMelds.size(), 3u);
    std::set<Card*> onTable;
    // insert reports false for a card already in the set, which catches one card object standing
    // in two melds.
    for (CardSuit* m : mgr->tableMelds)
        for (Card* c : m->cards) EXPECT_TRUE(onTable.insert(c).second) << "card on two melds: " << c->id;
    EXPECT_TRUE(inHand(1, cid(13, 's')));
    EXPECT_EQ(card(cid(5, 'h'))->gameValue, 5);
    EXPECT_EQ(card(cid(15, 'c'))->gameValue, 4);
    EXPECT_TRUE(mgr->tableMelds[2]->isConsistent());
}

TEST_F(Moves, RefusedLayDownLeavesJokersAsTheyWere) {
    setHand(1, {cid(5, 'h'), cid(6, 'h'), cid(15, 'c'), cid(2, 's'), cid(3, 'd'), cid(9, 'c')});
    turnOf(1, true);
    // The joker is asked to stand for 7, giving 5 + 6 + 7 = 18 points, well under the minimum,
    // with three cards to spare. The value tried for it must be undone: back to 15 and not fixed.
    DropModel d = drop(1, {{cid(5, 'h'), cid(6, 'h'), cid(15, 'c')}}, {}, {{cid(15, 'c'), 7}});
    EXPECT_FALSE(mgr->dropCardSuits(&d));
    Card* joker = card(cid(15, 'c'));
    EXPECT_EQ(joker->gameValue, 15);
    EXPECT_FALSE(joker->valueFixed);
    EXPECT_FALSE(card(cid(5, 'h'))->valueFixed);
    // An empty lay-down by a player who has not opened opens nothing.
    DropModel empty;
    empty.playerId = 1;
    // The model claims extra cards but has no melds or placements; that must not pass as an
    // opening.
    empty.extraCards = 5;
    EXPECT_FALSE(mgr->dropCardSuits(&empty));
    EXPECT_FALSE(player(1)->hasOpened);
}

TEST_F(Moves, PenaltyForTakingTheDiscardWithoutLayingDown) {
    mgr->startPlaying(1);
    // The starter counts as having drawn, so the round begins with a throw and no draw before it.
    ASSERT_TRUE(player(1)->hasDrawn);
    Card* thrown = player(1)->hand.back();
    mgr->throwCard(1, thrown->id, false);
    EXPECT_EQ(state.currentPlayerId, 2);
    ASSERT_TRUE(player(2)->canDraw);
    mgr->buyCard(2, CardSource::TrashDeck, false);
    // Taking the discard without having opened obliges the player to lay down in this turn, and
    // the card taken is remembered as lastDrawnCard.
    EXPECT_TRUE(player(2)->mustOpen);
    EXPECT_EQ(player(2)->lastDrawnCard, thrown);
    mgr->throwCard(2, player(2)->hand.front()->id, false);
    // Throwing with the obligation unmet costs two penalty turns. The obligation itself ends with
    // the throw and does not carry over.
    EXPECT_EQ(player(2)->penaltyTurns, 2);
    EXPECT_FALSE(player(2)->mustOpen);
    EXPECT_EQ(eventTypes(), (std::vector<int>{15, 11, 15}));
}

TEST_F(Moves, DrawsOnlyInTurnAndFromAPileWithCards) {
    mgr->buyCard(2, CardSource::MainDeck, false); // not player 2's turn
    EXPECT_TRUE(mgr->events.empty());
    mgr->startPlaying(1);
    mgr->throwCard(1, player(1)->hand.back()->id, false);
    mgr->events.clear();
    mgr->trash.clear();
    mgr->buyCard(2, CardSource::TrashDeck, false); // empty pile
    EXPECT_TRUE(mgr->events.empty());
    // A draw from an empty pile must not use up the right to draw, or the player could no longer
    // turn to the main deck.
    EXPECT_TRUE(player(2)->canDraw);
    size_t main = mgr->mainDeck.size();
    // The top of the deck is the back of the vector, which is where the draw takes its card.
    Card* top = mgr->mainDeck.back();
    mgr->buyCard(2, CardSource::MainDeck, true);
    EXPECT_EQ(mgr->mainDeck.size(), main - 1);
    ASSERT_EQ(mgr->events.size(), 1u);
    EXPECT_EQ(mgr->events[0].card, top);
    // The last argument of buyCard is passed on to the event, so a listener can tell the server's
    // draws from local ones.
    EXPECT_TRUE(mgr->events[0].fromServer);
    // An unknown player id is ignored: the queue still holds only the draw before it.
    mgr->buyCard(99, CardSource::MainDeck, false);
    EXPECT_EQ(mgr->events.size(), 1u);
}

// The parameter is the pile from which the starter makes the second draw; the other players always
// take from the main deck.
class SafeTurn : public Moves, public ::testing::WithParamInterface<CardSource> {};

TEST_P(SafeTurn, NobodyLaysDownBeforeTheStartersSecondDraw) {
    // Has to be set before startNewRound, whose effect on dropAllowed is checked right after it.
    state.safeTurn = true;
    state.round = -1;
    mgr->startNewRound();
    EXPECT_FALSE(state.dropAllowed);
    mgr->startPlaying(1);
    EXPECT_FALSE(player(1)->canDrop);
    int current = 1;
    // Four throws take the turn once round the table, so the last pass of the loop is the one that
    // comes back to player 1.
    for (int turn = 0; turn < 4; ++turn) {
        ZeltoPlayer* p = player(current);
        mgr->throwCard(current, p->hand.front()->id, false);
        current = state.currentPlayerId;
        ZeltoPlayer* next = player(current);
        // Checked before the draw as well as after it: for the starter it is the second draw that
        // opens lay-downs, not the mere arrival of the turn.
        EXPECT_FALSE(next->canDrop) << turn;
        mgr->buyCard(current, current == 1 ? GetParam() : CardSource::MainDeck, false);
        if (current == 1) {
            EXPECT_EQ(state.tableTurns, 2);
            EXPECT_TRUE(state.dropAllowed);
            EXPECT_TRUE(next->canDrop);
        } else {
            EXPECT_FALSE(next->canDrop) << turn;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPiles, SafeTurn, ::testing::Values(CardSource::MainDeck, CardSource::TrashDeck));

TEST_F(Moves, NaturalTakesAJokersPlaceAndTheJokerGoesToTheHand) {
    CardSuit* sevens = tableMeld(2, {cid(7, 'h'), cid(7, 'c'), cid(7, 'd'), cid(15, 'h')});
    setHand(1, {cid(7, 's'), cid(3, 'c'), cid(4, 'd')});
    turnOf(1, true);
    player(1)->hasOpened = true;
    player(1)->openedWithMinimum = true;
    // The group is full at three sevens and a joker, so the seven of spades does not extend it but
    // swaps with the joker. The size stays 4, and with all four suits natural nothing more fits.
    ASSERT_TRUE(mgr->placeCardInSuit(1, cid(7, 's'), sevens->id, 0));
    ASSERT_EQ(eventTypes(), (std::vector<int>{14}));
    Card* joker = card(cid(15, 'h'));
    EXPECT_EQ(mgr->events[0].secondCard, joker);
    EXPECT_TRUE(inHand(1, joker->id));
    EXPECT_EQ(joker->gameValue, 15);
    EXPECT_FALSE(joker->valueFixed);
    EXPECT_EQ(sevens->cards.size(), 4u);
    EXPECT_TRUE(sevens->jokers.empty());
    EXPECT_TRUE(sevens->placeableCards.empty());
    // One card went to the table and one came back to the hand, so the player's count does not
    // move.
    EXPECT_EQ(player(1)->cardsOnTable, 0);
}

TEST_F(Moves, JokerValuesOnARun) {
    struct Case {
        int asked;
        int value;
        bool fixed;
    };
    // A joker can extend 6-7-8 only as 5 or 9. Asked for one of these it takes it and is fixed;
    // for -1, 0, 3 or 14 it falls back to 9, the upper end, and stays unfixed.
    const Case cases[] = {{-1, 9, false}, {0, 9, false}, {9, 9, true}, {5, 5, true}, {3, 9, false}, {14, 9, false}};
    for (const Case& c : cases) {
        startRound(4, 1);
        CardSuit* run = tableMeld(2, {cid(6, 'h'), cid(7, 'h'), cid(8, 'h')});
        setHand(1, {cid(15, 'c'), cid(3, 'c'), cid(4, 'd')});
        turnOf(1, true);
        player(1)->hasOpened = true;
        ASSERT_TRUE(mgr->placeCardInSuit(1, cid(15, 'c'), run->id, c.asked)) << c.asked;
        Card* joker = card(cid(15, 'c'));
        EXPECT_EQ(joker->gameValue, c.value) << c.asked;
        EXPECT_EQ(joker->valueFixed, c.fixed) << c.asked;
        EXPECT_TRUE(run->isConsistent()) << c.asked;
        EXPECT_EQ(player(1)->cardsOnTable, 1);
        ASSERT_EQ(eventTypes(), (std::vector<int>{13}));
        // The event carries the value the joker got, not the one asked for: asking for 3 is
        // recorded as 9.
        EXPECT_EQ(mgr->events[0].cardGameValue, c.value);
    }
}

TEST_F(Moves, PlacementChecks) {
    CardSuit* run = tableMeld(2, {cid(6, 'h'), cid(7, 'h'), cid(8, 'h')});
    setHand(1, {cid(9, 'h'), cid(10, 'h'), cid(2, 'c'), cid(4, 'h')});
    turnOf(1, true);
    EXPECT_FALSE(mgr->placeCardInSuit(1, cid(2, 'c'), run->id, 0));
    EXPECT_FALSE(mgr->placeCardInSuit(1, cid(9, 'h'), 77, 0));
    EXPECT_FALSE(mgr->placeCardInSuit(1, cid(12, 's'), run->id, 0));
    EXPECT_FALSE(mgr->placeCardInSuit(9, cid(9, 'h'), run->id, 0));
    EXPECT_TRUE(mgr->isPlacableCard(card(cid(9, 'h'))));
    // The ten does not touch the run 6-7-8, since the nine is missing between them. It is only
    // semi-placeable, like the four, which lacks the five.
    EXPECT_FALSE(mgr->isPlacableCard(card(cid(10, 'h'))));
    EXPECT_TRUE(mgr->isSemiPlacableCard(card(cid(10, 'h'))));
    EXPECT_TRUE(mgr->isSemiPlacableCard(card(cid(4, 'h'))));
    EXPECT_FALSE(mgr->isSemiPlacableCard(card(cid(2, 'c'))));
    EXPECT_TRUE(mgr->isPlacableCard(card(cid(15, 'h'))));
    EXPECT_TRUE(mgr->events.empty());

    // The result is a new object owned by the caller, hence the unique_ptr. Passing pointers gives
    // an answer even though the player has not opened; the overload taking ids returns an error
    // text in that case.
    std::unique_ptr<PlacableCardModel> r(mgr->getPlacingResult(player(1), card(cid(9, 'h')), run));
    EXPECT_TRUE(r->placeable);
    EXPECT_TRUE(r->hasNextCard);
    EXPECT_EQ(int(r->nextCard.cardValue), 10);
    EXPECT_EQ(r->meldId, run->id);
    std::unique_ptr<PlacableCardModel> j(mgr->getPlacingResult(player(1), card(cid(15, 'h')), run));
    EXPECT_TRUE(j->isJoker);
    // Two slots, matching the values 5 and 9 that a joker may take beside 6-7-8.
    EXPECT_EQ(j->freeJokerSlots, 2);
    std::unique_ptr<PlacableCardModel> e1(mgr->getPlacingResult(7, 1, run->id));
    EXPECT_EQ(e1->error, "invalid player Id: 7");
    std::unique_ptr<PlacableCardModel> e2(mgr->getPlacingResult(1, cid(9, 'h'), run->id));
    EXPECT_EQ(e2->error, "player cannot place card");
    // With the player now allowed to place, the id overload gets as far as reporting the card: no
    // card has the id 200.
    player(1)->hasOpened = true;
    std::unique_ptr<PlacableCardModel> e3(mgr->getPlacingResult(1, 200, run->id));
    EXPECT_EQ(e3->error, "invalid card Id: 200");
    EXPECT_EQ(mgr->getCardSuitById(run->id), run);
    EXPECT_EQ(mgr->getCardSuitById(5), nullptr);

    // Laying the 9 then the 10 extends the run upwards.
    ASSERT_TRUE(mgr->placeCardInSuit(1, cid(9, 'h'), run->id, 0));
    // Works only after the nine is down; before that the ten was not placeable.
    ASSERT_TRUE(mgr->placeCardInSuit(1, cid(10, 'h'), run->id, 0));
    EXPECT_EQ(run->cards.size(), 5u);
    EXPECT_EQ(player(1)->cardsOnTable, 2);
}

TEST_F(Moves, DiscardRefillsAnEmptyMainDeck) {
    mgr->startPlaying(1);
    // 29 cards on the discard pile and an empty main deck.
    std::vector<Card*> pile(mgr->mainDeck.begin(), mgr->mainDeck.begin() + 29);
    mgr->mainDeck.clear();
    mgr->trash = pile;
    Card* thrown = player(1)->hand.back();
    mgr->throwCard(1, thrown->id, false);
    EXPECT_EQ(mgr->mainDeck.size(), 29u);
    ASSERT_EQ(mgr->trash.size(), 1u);
    EXPECT_EQ(mgr->trash.back(), thrown);
    // The refill comes before the throw. The 29 old discards become the new main deck and the
    // thrown card then lies alone on the discard pile, so it is not shuffled in.
    EXPECT_EQ(eventTypes(), (std::vector<int>{16, 15}));
    std::vector<int> refilled = rt::ids(mgr->mainDeck);
    std::vector<int> original = rt::ids(pile);
    EXPECT_NE(refilled, original); // shuffled
    // Sorted, both lists must be equal: the shuffle changes the order but neither loses nor
    // doubles a card.
    std::sort(refilled.begin(), refilled.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(refilled, original);
}

TEST_F(Moves, NothingToRefillWithEndsTheRoundAsARedeal) {
    mgr->startPlaying(1);
    mgr->mainDeck.clear();
    mgr->trash.clear();
    mgr->throwCard(1, player(1)->hand.back()->id, false);
    // The throw itself still takes place; the redeal follows because both piles were empty and
    // there was nothing to build a new main deck from.
    EXPECT_EQ(eventTypes(), (std::vector<int>{15, 17}));
    EXPECT_TRUE(state.roundOver);
    EXPECT_TRUE(state.redeal);
    // The redeal belongs to no player, so code handling event 17 has to expect a null player here.
    EXPECT_EQ(mgr->events[1].player, nullptr);
}

// Empties the main deck into the discard pile, then the player throws a card: the deck is
// refilled from the pile.
static void throwOnEmptyDeck(ZeltoGameManager* mgr, ZeltoPlayer* p) {
    mgr->trash.insert(mgr->trash.end(), mgr->mainDeck.begin(), mgr->mainDeck.end());
    mgr->mainDeck.clear();
    // Hands the top card to the player before the throw, so the hand gains one and loses one and
    // never runs out, however often this is called.
    Card* c = mgr->trash.back();
    mgr->trash.pop_back();
    p->hand.push_back(c);
    // Leaves only the events of this one throw in the queue, which is why callers compare against
    // short lists and not a running total.
    mgr->events.clear();
    mgr->throwCard(p->id, p->hand.front()->id, false);
}

TEST_F(Moves, ThreePassesOfTheDeckWithoutACardLaidEndTheRoundOffline) {
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        startRound(2);
        state.offline = offline;
        mgr->startPlaying(state.starterId);
        ZeltoPlayer* p = player(state.starterId);
        throwOnEmptyDeck(mgr, p);
        throwOnEmptyDeck(mgr, p);
        EXPECT_EQ(eventTypes(), (std::vector<int>{16, 15}));
        throwOnEmptyDeck(mgr, p);
        if (offline) {
            // The third refill and the throw are still carried out and announced before the round
            // ends. Online the same third pass ends nothing.
            EXPECT_EQ(eventTypes(), (std::vector<int>{16, 15, 17}));
            EXPECT_TRUE(state.roundOver);
            EXPECT_TRUE(state.redeal);
        } else {
            EXPECT_EQ(eventTypes(), (std::vector<int>{16, 15}));
            EXPECT_FALSE(state.roundOver);
        }
    }
}

TEST_F(Moves, ACardLaidOnTheTableRestartsTheCountOfPasses) {
    startRound(2);
    state.offline = true;
    mgr->startPlaying(1);
    CardSuit* group = tableMeld(0, {cid(7, 'h'), cid(7, 'c'), cid(7, 'd')});
    throwOnEmptyDeck(mgr, player(1));
    throwOnEmptyDeck(mgr, player(1));
    setHand(1, {cid(7, 's'), cid(2, 'h'), cid(9, 'c')});
    player(1)->hasOpened = true;
    // Laying a card sets the count back to zero after two passes. The next two passes therefore
    // leave the round running, and only the third after the placement, the fifth overall, ends it.
    ASSERT_TRUE(mgr->placeCardInSuit(1, cid(7, 's'), group->id, 0));
    throwOnEmptyDeck(mgr, player(1));
    throwOnEmptyDeck(mgr, player(1));
    EXPECT_EQ(eventTypes(), (std::vector<int>{16, 15}));
    EXPECT_FALSE(state.roundOver);
    throwOnEmptyDeck(mgr, player(1));
    EXPECT_EQ(eventTypes(), (std::vector<int>{16, 15, 17}));
}

TEST_F(Moves, DiscardOfACardNotInHandOnlyLogs) {
    plat::LogCapture log;
    // The log line names the player by userName, so a known name is set for the check below.
    player(1)->userName = "alice";
    size_t before = player(1)->hand.size();
    // Uses a card from player 2's hand: a real card of the deck that player 1 does not hold.
    // Nothing may change except for the log.
    mgr->throwCard(1, player(2)->hand.front()->id, false);
    EXPECT_EQ(player(1)->hand.size(), before);
    EXPECT_TRUE(mgr->events.empty());
    EXPECT_TRUE(log.contains("not found in player hand alice"));
}

} // namespace
