/*
 * Checks the decks that Croupier builds and the cards in them: ids, order, suits, values, frames
 * and back colours, then cloning, hiding and the sort orders. Deck takes ownership of the raw
 * pointers GetCardDeck returns, so the cards are freed when a test ends. Rummy ids follow creation
 * order from 1, and the tests rely on this by using id - 1 as the index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "rules/Croupier.h"
#include "tests/rules/RulesTestUtil.h"

namespace {

struct Deck {
    std::vector<std::unique_ptr<Card>> cards;
    explicit Deck(GameType type) {
        for (Card* c : Croupier::GetCardDeck(type)) cards.emplace_back(c);
    }
    Card* at(size_t i) { return cards.at(i).get(); }
};

TEST(Cards, RummyDeckHasFixedIdsInCreationOrder) {
    Deck deck(GameType::Zelto);
    ASSERT_EQ(deck.cards.size(), 108u);
    for (size_t i = 0; i < deck.cards.size(); ++i) EXPECT_EQ(deck.at(i)->id, int(i) + 1);

    struct Expect {
        int id;
        CardBackColor back;
        CardType suit;
        int value;
        const char* frame;
    };
    // Each colour fills 54 ids, 52 naturals and then its two jokers, so blue ends at 54 and red
    // runs from 55 to 108. A joker starts with game value 15, its own card value, until it stands
    // for another card.
    const Expect table[] = {
        {1, CardBackColor::Blue, CardType::Hearts, 1, "h_1"},
        {2, CardBackColor::Blue, CardType::Clubs, 1, "c_1"},
        {52, CardBackColor::Blue, CardType::Spades, 13, "s_13"},
        {53, CardBackColor::Blue, CardType::Hearts, 15, "h_15"},
        {54, CardBackColor::Blue, CardType::Clubs, 15, "c_15"},
        {55, CardBackColor::Red, CardType::Hearts, 1, "h_1"},
        {108, CardBackColor::Red, CardType::Clubs, 15, "c_15"},
    };
    for (const Expect& e : table) {
        Card* c = deck.at(size_t(e.id - 1));
        EXPECT_EQ(c->backColor, e.back) << e.id;
        EXPECT_EQ(c->cardType, e.suit) << e.id;
        EXPECT_EQ(int(c->cardValue), e.value) << e.id;
        EXPECT_EQ(c->frameName, e.frame) << e.id;
        EXPECT_EQ(c->gameValue, e.value) << e.id;
    }
    // The id formula: 4 x (value - 1) + suit index + 1, the red deck + 54.
    for (int v = 1; v <= 13; ++v)
        for (char s : {'h', 'c', 'd', 's'})
            for (int d = 0; d < 2; ++d) {
                // For example, the red seven of diamonds is 4 x 6 + 2 + 1 + 54 = 81 and lies at
                // index 80. Jokers are outside the formula and follow the 52 naturals of their
                // colour.
                Card* c = deck.at(size_t(rt::cid(v, s, d) - 1));
                EXPECT_EQ(int(c->cardValue), v);
                EXPECT_EQ(c->cardType, rt::suitOf(s));
                EXPECT_EQ(c->color, (s == 'h' || s == 'd') ? 0 : 1);
            }
    int jokers = int(std::count_if(deck.cards.begin(), deck.cards.end(), [](auto& c) { return c->isJoker(); }));
    EXPECT_EQ(jokers, 4);
}

TEST(Cards, OtherDecks) {
    Deck d32(GameType::Deck32);
    ASSERT_EQ(d32.cards.size(), 32u);
    EXPECT_EQ(int(d32.at(0)->cardValue), 7);
    EXPECT_EQ(d32.at(0)->cardType, CardType::Hearts);
    // Eight values in four suits, sevens first: the aces come last although their card value is 1.
    EXPECT_EQ(int(d32.at(31)->cardValue), 1);
    EXPECT_EQ(d32.at(31)->cardType, CardType::Spades);
    EXPECT_EQ(d32.at(31)->id, 32);

    Deck hilo(GameType::HiLo);
    EXPECT_EQ(hilo.cards.size(), 52u);

    Deck rsp(GameType::RSP);
    ASSERT_EQ(rsp.cards.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(rsp.at(i)->id, int(i) + 1);
        EXPECT_EQ(rsp.at(i)->cardType, CardType::Clubs);
        // Values 1 to 3 come in blue and then again in red: index 4 gives 4 % 3 + 1 = 2 with a red
        // back.
        EXPECT_EQ(int(rsp.at(i)->cardValue), int(i % 3) + 1);
        EXPECT_EQ(rsp.at(i)->backColor, i < 3 ? CardBackColor::Blue : CardBackColor::Red);
    }
    for (int type : {0, 3, 4, 7, -1}) EXPECT_TRUE(Croupier::GetCardDeck(GameType(type)).empty()) << type;
}

TEST(Cards, CloneCopiesIdentityValueAndTheFixedFlag) {
    std::unique_ptr<Card> joker(Card::create(CardType::Clubs, CardValue::Joker, CardBackColor::Blue));
    joker->id = 54;
    joker->rank = 3;
    joker->gameValue = 7;
    joker->valueFixed = true;
    // Set before cloning, so that the 0 and false found in the copy show that these two fields are
    // not carried over.
    joker->originMeldId = 4;
    joker->highlighted = true;
    std::unique_ptr<Card> copy(joker->clone());
    EXPECT_EQ(copy->id, 54);
    EXPECT_EQ(copy->rank, 3);
    EXPECT_EQ(copy->gameValue, 7);
    // A joker whose place in a run is settled stays settled in its copy: copies of table
    // melds are locked again, and an open value there could move the joker.
    EXPECT_TRUE(copy->valueFixed);
    EXPECT_EQ(copy->originMeldId, 0);
    EXPECT_FALSE(copy->highlighted);
    EXPECT_EQ(copy->backColor, CardBackColor::Blue);
    EXPECT_FALSE(copy->hasSprite()); // analysis clones never build a sprite
}

TEST(Cards, BlankCardAndFaces) {
    Card blank;
    EXPECT_EQ(blank.cardType, CardType::Hearts);
    EXPECT_EQ(int(blank.cardValue), 1);
    EXPECT_EQ(blank.id, 0);
    EXPECT_EQ(blank.gameValue, 0);
    EXPECT_FALSE(blank.hasSprite());

    std::unique_ptr<Card> c(Card::create(CardType::Spades, CardValue::Queen));
    EXPECT_EQ(c->backColor, CardBackColor::Red);
    EXPECT_EQ(c->currentFrameName(), "s_12.png");
    c->hide(true);
    EXPECT_EQ(c->currentFrameName(), "back_red.png");
    // Hiding twice equals hiding once, so a single hide(false) shows the face again.
    c->hide(true);
    EXPECT_TRUE(c->hidden);
    c->hide(false);
    EXPECT_EQ(c->currentFrameName(), "s_12.png");
    c->setHighlight(true);
    EXPECT_EQ(c->currentFrameName(), "s_12_high.png");
    std::unique_ptr<Card> blue(Card::create(CardType::Spades, CardValue::Queen, CardBackColor::Blue));
    blue->hide(true);
    EXPECT_EQ(blue->currentFrameName(), "back_blue.png");
}

TEST(Cards, Comparers) {
    rt::CardBox box;
    std::vector<Card*> hand = {box.make(1, 'h'), box.make(13, 's'), box.joker(), box.make(2, 'c')};
    std::sort(hand.begin(), hand.end(), Croupier::CardValueComparerReverse1());
    // The joker leads and the ace ranks above the king, although the ace's card value is 1.
    EXPECT_EQ(int(hand[0]->cardValue), 15);
    EXPECT_EQ(int(hand[1]->cardValue), 1);
    EXPECT_EQ(int(hand[2]->cardValue), 13);
    EXPECT_EQ(int(hand[3]->cardValue), 2);

    std::sort(hand.begin(), hand.end(), Croupier::CardIdComparer());
    // By the id formula the two of clubs is 4 x 1 + 1 + 1 = 6.
    EXPECT_EQ(rt::ids(hand), (std::vector<int>{1, 6, 52, 53}));
}

} // namespace
