/*
 * Pins the shuffle and the deal to exact card ids, so that a seed keeps giving the same game. Some
 * tests drive the static generator state and shuffle directly on a deck of their own; the others
 * start rounds through the fixture and read hands, main deck and starter. The generator is shared
 * by all of them, so each test sets its state or seeds it before relying on the order of the
 * cards.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "tests/rules/RulesTestUtil.h"

namespace {

class ShuffleDeal : public rt::GameFixture {
protected:
    // Ids in the order the cards were dealt, so a comparison checks the order as well as the
    // cards.
    std::vector<int> handIds(int playerId) { return rt::ids(player(playerId)->hand); }
    // The vector must hold at least n ids, since the end iterator is not checked.
    std::vector<int> prefix(const std::vector<int>& v, size_t n) {
        return std::vector<int>(v.begin(), v.begin() + long(n));
    }
};

TEST_F(ShuffleDeal, GeneratorAndFisherYatesFromStateOne) {
    std::vector<std::unique_ptr<Card>> owned;
    std::vector<Card*> deck;
    // GetCardDeck hands over new cards; owned frees them at the end of the test, while shuffle
    // reorders just the plain pointers.
    for (Card* c : Croupier::GetCardDeck(GameType::Zelto)) {
        owned.emplace_back(c);
        deck.push_back(c);
    }
    ZeltoGameManager::_lcg = 1;
    ZeltoGameManager::shuffle(deck);
    std::vector<int> order = rt::ids(deck);
    EXPECT_EQ(prefix(order, 5), (std::vector<int>{7, 98, 74, 95, 106}));
    EXPECT_EQ(std::vector<int>(order.begin() + 103, order.end()), (std::vector<int>{60, 86, 44, 88, 99}));
    // The final state also pins how many steps the generator took, which the next deal depends on.
    EXPECT_EQ(ZeltoGameManager::_lcg, 300568396u);

    // The generator's first outputs from state 1.
    ZeltoGameManager::_lcg = 1;
    // The state becomes 1103527590, and its bits from 16 up, cut to 15, give 16838.
    EXPECT_EQ(ZeltoGameManager::nextRandom(), (1103515245u + 12345u) >> 16 & 0x7FFFu);

    // Fewer than two cards: untouched and no generator step.
    std::vector<Card*> one = {deck[0]};
    uint32_t before = ZeltoGameManager::_lcg;
    ZeltoGameManager::shuffle(one);
    std::vector<Card*> none;
    ZeltoGameManager::shuffle(none);
    EXPECT_EQ(ZeltoGameManager::_lcg, before);
}

TEST_F(ShuffleDeal, SeedOneFourPlayers) {
    startRound(4, 1);
    EXPECT_EQ(state.starterId, 1);
    EXPECT_EQ(state.currentPlayerId, 1);
    EXPECT_EQ(state.round, 0);
    // Seed 1 gives the order of the test above, dealt from the back: 99, 88, 44 go to the starter,
    // then 86, 60 to player 2. The starter's first helping is three cards, the others' two.
    EXPECT_EQ(prefix(handIds(1), 5), (std::vector<int>{99, 88, 44, 28, 6}));
    EXPECT_EQ(prefix(handIds(2), 2), (std::vector<int>{86, 60}));
    EXPECT_EQ(prefix(handIds(3), 2), (std::vector<int>{66, 61}));
    EXPECT_EQ(prefix(handIds(0), 2), (std::vector<int>{47, 13}));
    EXPECT_EQ(player(1)->hand.size(), 15u);
    for (int id : {0, 2, 3}) EXPECT_EQ(player(id)->hand.size(), 14u);
    // 108 cards less 15 for the starter and 3 * 14 for the others.
    ASSERT_EQ(mgr->mainDeck.size(), 51u);
    EXPECT_EQ(mgr->mainDeck.back()->id, 14);
    EXPECT_TRUE(mgr->trash.empty());
    EXPECT_EQ(state.currentMinimum, 61);
    EXPECT_TRUE(state.dropAllowed);
}

TEST_F(ShuffleDeal, TwoPlayers) {
    startRound(2, 7);
    // The starter is the seed modulo the number of players: 7 % 2.
    EXPECT_EQ(state.starterId, 1);
    EXPECT_EQ(player(1)->hand.size(), 15u);
    EXPECT_EQ(player(0)->hand.size(), 14u);
    EXPECT_EQ(mgr->mainDeck.size(), 79u);
    EXPECT_EQ(player(1)->name, "CPU2");
}

TEST_F(ShuffleDeal, GeneratorRunsOnAcrossRoundsAndRestartsWithTheGame) {
    startRound(4, 12345);
    std::vector<int> firstRound = handIds(0);
    // Must be saved before the next round, whose shuffle moves the generator on.
    uint32_t afterFirst = ZeltoGameManager::_lcg;
    mgr->startNewRound();
    EXPECT_EQ(state.starterId, 2); // passes to the next player
    std::vector<int> secondRound = handIds(0);
    EXPECT_NE(firstRound, secondRound);
    // The second deal is the id-ordered deck shuffled from where the first left the generator.
    std::vector<std::unique_ptr<Card>> owned;
    std::vector<Card*> deck;
    for (Card* c : Croupier::GetCardDeck(GameType::Zelto)) {
        owned.emplace_back(c);
        deck.push_back(c);
    }
    ZeltoGameManager::_lcg = afterFirst;
    ZeltoGameManager::shuffle(deck);
    // The index is 50, the last of the 51 cards left at the front of the shuffled deck once 57 are
    // dealt from its back.
    EXPECT_EQ(mgr->mainDeck.back()->id, deck[size_t(108 - 2 - 14 * 4)]->id);

    // A new game with the same seed deals the first round again.
    startRound(4, 12345);
    EXPECT_EQ(handIds(0), firstRound);
}

TEST_F(ShuffleDeal, PlayersOutAreSkipped) {
    startRound(4, 1);
    ZeltoPlayer* out = player(2);
    // setPlayerOut does nothing below the limit, so the score has to reach it first.
    out->score = state.score;
    mgr->setPlayerOut(2);
    ASSERT_TRUE(out->isOut);
    EXPECT_EQ(player(1)->next, player(3));
    EXPECT_EQ(player(3)->previous, player(1));
    state.starterId = 1;
    mgr->startNewRound();
    EXPECT_EQ(state.starterId, 3); // 2 is out
    EXPECT_TRUE(out->hand.empty());
    EXPECT_EQ(player(3)->hand.size(), 15u);
    // 15 + 14 + 14, which leaves 108 - 43 = 65 in the main deck.
    EXPECT_EQ(player(0)->hand.size() + player(1)->hand.size() + player(3)->hand.size(), 43u);
    EXPECT_EQ(mgr->mainDeck.size(), 65u);
}

TEST_F(ShuffleDeal, SameSeedSameDealAndTimeSeed) {
    startRound(4, 99);
    std::vector<std::vector<int>> hands;
    for (int i = 0; i < 4; ++i) hands.push_back(handIds(i));
    std::vector<int> main = rt::ids(mgr->mainDeck);
    startRound(4, 99);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(handIds(i), hands[size_t(i)]);
    EXPECT_EQ(rt::ids(mgr->mainDeck), main);

    // Read before seeding, so the seed cannot be smaller; the two seconds above it allow for the
    // clock ticking in between.
    uint32_t now = uint32_t(std::time(nullptr));
    uint32_t seed = ZeltoGameManager::seedGenerator(0);
    EXPECT_GE(seed, now);
    EXPECT_LE(seed, now + 2);
    EXPECT_EQ(ZeltoGameManager::_lcg, seed);
    // Too large for a signed 32-bit int, so the seed must stay unsigned all the way through.
    EXPECT_EQ(ZeltoGameManager::seedGenerator(4000000000u), 4000000000u);
}

} // namespace
