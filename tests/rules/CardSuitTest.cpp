/*
 * Checks what a meld works out from its cards: status and type, the value each joker and ace
 * stands for, and the places open to further cards. Many tests hand a list to lock and read back
 * the result, with placeableCards flattened into small entries that compare and print. Others grow
 * a meld with addCardWithNoValidation, often asking isValidToDrop first, or swap a natural in with
 * replaceJoker. Locking writes gameValue into the cards themselves, so a card shared by two melds
 * shows the later lock.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/CardSuit.h"
#include "tests/rules/RulesTestUtil.h"

namespace {

using rt::CardBox;

// The cards go in before the lock, because lock derives status, type and placeable cards from what
// the meld holds. With sorting on, the order in m.cards afterwards may differ from the order
// passed in.
void lockWith(CardSuit& m, std::vector<Card*> cards, bool sort = true) {
    m.cards = std::move(cards);
    m.lock(sort);
}

struct Entry {
    int value;
    bool joker;
    int next; // 0: no next card
};

// Keeps the order of placeableCards, so a comparison also pins that order: a joker's own place
// first, then the low end of a run, then the high end.
std::vector<Entry> entries(const CardSuit& m) {
    std::vector<Entry> out;
    for (const PlacableCardModel* p : m.placeableCards)
        out.push_back({p->cardValue, p->jokerSlot, p->hasNextCard ? int(p->nextCard.cardValue) : 0});
    return out;
}

bool operator==(const Entry& a, const Entry& b) { return a.value == b.value && a.joker == b.joker && a.next == b.next; }
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.value << "," << e.joker << "," << e.next << "}";
}

TEST(Melds, StatusByCount) {
    CardBox box;
    CardSuit valid, tooMany, tooFew, empty;
    lockWith(valid, {box.make(5, 'h'), box.make(6, 'h'), box.joker()});
    lockWith(tooMany, {box.make(5, 'h'), box.joker(0), box.joker(1)});
    lockWith(tooFew, {box.make(5, 'h'), box.make(6, 'h')});
    empty.lock(true);
    EXPECT_EQ(valid.status, CardSuitStatus::Valid);
    EXPECT_EQ(tooMany.status, CardSuitStatus::TooManyJokers);
    EXPECT_EQ(tooFew.status, CardSuitStatus::TooFewCards);
    EXPECT_EQ(empty.status, CardSuitStatus::Empty);
}

TEST(Melds, RunsWithJokersAndAces) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, char>> cards; // value 15 = joker
        int jokerValue; // -1: no joker
        bool jokerFixed;
        std::vector<Entry> entries;
        std::vector<int> aceValues;
        int extraJokers;
    };
    // With 5h 7h J the joker must be 6, so its value is fixed and 6 is listed as its place, with 4
    // (next 3) and 8 (next 9) at the ends. With 5h 6h 7h J three naturals are enough, so the joker
    // is extra, and it stands at 8 without being fixed there. In Qs Ks J it plays as 14, yet its
    // place is listed as 1, the card value of an ace.
    const Case cases[] = {
        {"5h 7h J", {{5, 'h'}, {7, 'h'}, {15, 'h'}}, 6, true, {{6, true, 0}, {4, false, 3}, {8, false, 9}}, {}, 0},
        {"5h 6h 7h J", {{5, 'h'}, {6, 'h'}, {7, 'h'}, {15, 'h'}}, 8, false,
            {{8, true, 0}, {4, false, 3}, {9, false, 10}}, {}, 1},
        {"Qs Ks J", {{12, 's'}, {13, 's'}, {15, 'h'}}, 14, false, {{1, true, 0}, {11, false, 10}}, {}, 0},
        {"Ad 2d 3d", {{1, 'd'}, {2, 'd'}, {3, 'd'}}, -1, false, {{4, false, 5}}, {1}, 0},
        {"Qc Kc Ac", {{12, 'c'}, {13, 'c'}, {1, 'c'}}, -1, false, {{11, false, 10}}, {14}, 0},
    };
    for (const Case& c : cases) {
        CardBox box;
        std::vector<Card*> cards;
        Card* joker = nullptr;
        for (auto [v, s] : c.cards) {
            Card* card = v == 15 ? box.joker() : box.make(v, s);
            if (v == 15) joker = card;
            cards.push_back(card);
        }
        CardSuit m;
        lockWith(m, cards);
        EXPECT_EQ(m.type, CardSuitType::Run) << c.name;
        EXPECT_EQ(m.status, CardSuitStatus::Valid) << c.name;
        EXPECT_TRUE(m.isConsistent()) << c.name;
        if (joker) {
            EXPECT_EQ(joker->gameValue, c.jokerValue) << c.name;
            EXPECT_EQ(joker->valueFixed, c.jokerFixed) << c.name;
        }
        EXPECT_EQ(entries(m), c.entries) << c.name;
        EXPECT_EQ(m.extraJokers, c.extraJokers) << c.name;
        std::vector<int> aces;
        for (Card* card : m.cards)
            if (card->cardValue == CardValue::Ace) aces.push_back(card->gameValue);
        EXPECT_EQ(aces, c.aceValues) << c.name;
        // Display order of a run: highest game value first.
        EXPECT_TRUE(std::is_sorted(m.cards.begin(), m.cards.end(), [](Card* a, Card* b) {
            return a->gameValue > b->gameValue;
        })) << c.name;
    }
}

TEST(Melds, LongRunsFromTheAceKeepTheAceLow) {
    CardBox box;
    std::vector<Card*> cards;
    for (int v = 1; v <= 12; ++v) cards.push_back(box.make(v, 'h'));
    CardSuit twelve;
    lockWith(twelve, cards);
    Card* ace = cards[0];
    EXPECT_EQ(ace->gameValue, 1);
    EXPECT_TRUE(twelve.isConsistent());
    // The king is the single card that fits: nothing goes below a low ace, and the next card,
    // listed with card value 1, would be the high ace.
    EXPECT_EQ(entries(twelve), (std::vector<Entry>{{13, false, 1}}));

    // Both ends: A 2 ... K A, one ace low and the other high.
    std::vector<Card*> all = cards;
    all.push_back(box.make(13, 'h'));
    Card* second = box.make(1, 'h', 1);
    all.push_back(second);
    CardSuit full;
    lockWith(full, all);
    // The sum 1 + 14 holds whichever copy takes the low end. The first ace is checked above before
    // this lock, which may change its value.
    EXPECT_EQ(ace->gameValue + second->gameValue, 15);
    EXPECT_TRUE(full.isConsistent());
    EXPECT_TRUE(full.placeableCards.empty());
    EXPECT_EQ(full.freeJokerSlots(), 0);
}

TEST(Melds, JokersNeverStandOutsideOneToFourteen) {
    CardBox box;
    CardSuit run;
    std::vector<Card*> cards;
    for (int v = 2; v <= 13; ++v) cards.push_back(box.make(v, 's'));
    lockWith(run, cards);
    // Twelve cards under a limit of 14 leave two places, an ace at each end. The first joker takes
    // 14, so the second is left with 1.
    run.cardLimit = 14;
    Card* j1 = box.joker(0);
    run.addCardWithNoValidation(j1, true);
    EXPECT_EQ(j1->gameValue, 14);
    EXPECT_EQ(run.freeJokerSlots(), 1);
    Card* j2 = box.joker(1);
    run.addCardWithNoValidation(j2, true);
    EXPECT_EQ(std::min(j1->gameValue, j2->gameValue), 1);
    EXPECT_EQ(std::max(j1->gameValue, j2->gameValue), 14);
    EXPECT_TRUE(run.isConsistent());
    EXPECT_EQ(run.freeJokerSlots(), 0); // 14 cards: no room for a third joker
}

TEST(Melds, Groups) {
    CardBox box;
    Card* a1 = box.make(1, 'h');
    Card* a2 = box.make(1, 'c');
    Card* a3 = box.make(1, 's');
    CardSuit aces;
    lockWith(aces, {a1, a2, a3});
    EXPECT_EQ(aces.type, CardSuitType::Group);
    // Aces in a group play as 14 each, 3 x 14 = 42, while meldPoints counts each as 10 and gives
    // 30.
    EXPECT_EQ(a1->gameValue + a2->gameValue + a3->gameValue, 42);
    EXPECT_EQ(aces.meldPoints(), 30);
    EXPECT_EQ(entries(aces), (std::vector<Entry>{{1, false, 0}}));

    CardSuit sevens;
    Card* joker = box.joker();
    lockWith(sevens, {box.make(7, 'h'), box.make(7, 'c'), box.make(7, 'd'), joker});
    EXPECT_EQ(joker->gameValue, 7);
    // Three natural sevens already form a meld, so the joker is extra. It stands for the missing
    // spade, which is listed as a joker slot.
    EXPECT_EQ(sevens.extraJokers, 1);
    ASSERT_EQ(sevens.placeableCards.size(), 1u);
    EXPECT_EQ(sevens.placeableCards[0]->cardType, int(CardType::Spades));
    EXPECT_TRUE(sevens.placeableCards[0]->jokerSlot);
    // A natural that fits no joker's place changes nothing.
    Card* eight = box.make(8, 's');
    EXPECT_EQ(sevens.replaceJoker(eight), nullptr);
    EXPECT_EQ(sevens.cards.size(), 4u);
    Card* sevenSpades = box.make(7, 's');
    // The natural takes the joker's place and the freed joker is returned, so the count stays at
    // four. With four suits present, no place is left.
    EXPECT_EQ(sevens.replaceJoker(sevenSpades), joker);
    EXPECT_EQ(sevens.cards.size(), 4u);
    EXPECT_TRUE(sevens.jokers.empty());
    EXPECT_TRUE(sevens.placeableCards.empty());
    EXPECT_TRUE(sevens.contains(sevenSpades));

    // Display: the colour with more cards first, red on a tie, jokers last.
    CardSuit mixed;
    Card* jk = box.joker(1);
    Card* h = box.make(9, 'h');
    Card* c = box.make(9, 'c');
    Card* s = box.make(9, 's');
    lockWith(mixed, {h, jk, c, s});
    EXPECT_EQ(mixed.cards.back(), jk);
    EXPECT_EQ(mixed.cards[2], h);
}

TEST(Melds, BuildingCardByCard) {
    CardBox box;
    // A group of three takes a joker as fourth card, and nothing after that.
    CardSuit group;
    for (Card* c : {box.make(9, 'h'), box.make(9, 'c'), box.make(9, 'd')}) {
        ASSERT_TRUE(group.isValidToDrop(c));
        group.addCardWithNoValidation(c, false);
    }
    Card* j = box.joker();
    EXPECT_TRUE(group.isValidToDrop(j));
    group.addCardWithNoValidation(j, false);
    // The spade is the missing suit, but the joker has already made the group four cards.
    EXPECT_FALSE(group.isValidToDrop(box.make(9, 's')));
    EXPECT_FALSE(group.isValidToDrop(box.joker(1)));

    // A run being built holds at most five cards.
    CardSuit run;
    for (int v = 3; v <= 7; ++v) {
        Card* c = box.make(v, 's');
        ASSERT_TRUE(run.isValidToDrop(c)) << v;
        run.addCardWithNoValidation(c, false);
    }
    EXPECT_FALSE(run.isValidToDrop(box.make(8, 's')));

    // After 9s alone.
    struct Probe {
        int value;
        char suit;
        int deck;
        bool withJoker;
        bool accepted;
    };
    const Probe probes[] = {
        {9, 'h', 0, false, true}, // group in the making
        {10, 's', 0, false, true}, // run
        {9, 's', 1, false, false}, // the same card of the other deck
        {11, 's', 0, false, false}, // a gap without a joker
        {11, 's', 0, true, true}, // ... filled by one
    };
    for (const Probe& p : probes) {
        CardBox b;
        CardSuit m;
        m.addCardWithNoValidation(b.make(9, 's'), false);
        if (p.withJoker) m.addCardWithNoValidation(b.joker(), false);
        EXPECT_EQ(m.isValidToDrop(b.make(p.value, p.suit, p.deck)), p.accepted) << p.value << p.suit << p.withJoker;
    }
}

TEST(Melds, ReplaceJokerStandingForTheLowAce) {
    CardBox box;
    Card* joker = box.joker();
    // Next to 2 and 3 the joker could stand at 1 or at 4. The value set here picks the low end,
    // and lock keeps and fixes it.
    joker->gameValue = 1;
    Card* two = box.make(2, 'h');
    Card* three = box.make(3, 'h');
    CardSuit run;
    lockWith(run, {joker, two, three});
    ASSERT_EQ(run.type, CardSuitType::Run);
    EXPECT_EQ(joker->gameValue, 1);
    EXPECT_TRUE(joker->valueFixed);
    Card* ace = box.make(1, 'h');
    EXPECT_EQ(run.replaceJoker(ace), joker);
    EXPECT_EQ(ace->gameValue, 1);
    EXPECT_TRUE(run.isConsistent());
    EXPECT_TRUE(run.jokers.empty());
}

TEST(Melds, ConsistencyCheckRefusesWhatCountingAccepts) {
    CardBox box;
    CardSuit twoSameSuit; // two nines of spades and a joker: counted Valid, not a meld
    lockWith(twoSameSuit, {box.make(9, 's'), box.make(9, 's', 1), box.joker()});
    EXPECT_EQ(twoSameSuit.status, CardSuitStatus::Valid);
    EXPECT_FALSE(twoSameSuit.isConsistent());

    CardSuit gap; // 3 and 9 of hearts with a joker
    // Five values, 4 to 8, are missing between 3 and 9, and one joker fills one of them.
    lockWith(gap, {box.make(3, 'h'), box.make(9, 'h'), box.joker()});
    EXPECT_FALSE(gap.isConsistent());

    CardSuit mixedGroup; // 7h 8c 7d: a group by type but not by values
    lockWith(mixedGroup, {box.make(7, 'h'), box.make(8, 'c'), box.make(7, 'd')});
    EXPECT_EQ(mixedGroup.type, CardSuitType::Group);
    EXPECT_FALSE(mixedGroup.isConsistent());
}

} // namespace
