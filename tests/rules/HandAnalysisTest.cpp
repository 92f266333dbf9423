// The computer player's reading of a hand: melds found by level, the combination search,
// placements on table melds and the left-over cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "rules/HandSolution.h"
#include "rules/ZeltoPlayerAssistant.h"
#include "tests/rules/HandCards.h"

namespace {

using Level = BotPlayerLevel;

std::vector<int> ids(const std::vector<Card*>& cards) {
    std::vector<int> out;
    for (const Card* c : cards) out.push_back(c->id);
    return out;
}

std::set<int> idSet(const std::vector<Card*>& cards) {
    std::set<int> out;
    for (const Card* c : cards) out.insert(c->id);
    return out;
}

std::set<int> idSet(const CardSuit* meld) { return idSet(meld->cards); }

class HandAnalysis : public ::testing::Test {
protected:
    HandCards cards;
    std::set<int> set(const std::string& text) { return idSet(cards.hand(text)); }
};

TEST_F(HandAnalysis, JokerMeldsDependOnTheLevel) {
    // A joker and two sevens: a group only from level 2.
    auto groupHand = cards.hand("J 7h 7c 2s 9d");
    auto l1 = ZeltoPlayerAssistant::getBestSolution(Level::Easy, groupHand, false);
    EXPECT_TRUE(l1->melds.empty());
    EXPECT_EQ(l1->remainingJokers, 1);
    for (Level level : {Level::Medium, Level::Hard}) {
        auto s = ZeltoPlayerAssistant::getBestSolution(level, groupHand, false);
        ASSERT_EQ(s->melds.size(), 1u);
        EXPECT_EQ(idSet(s->melds[0]), set("J 7h 7c"));
        EXPECT_EQ(s->points, 21);
        EXPECT_EQ(s->remainingJokers, 0);
        EXPECT_EQ(ids(s->remaining), ids(cards.hand("2s 9d")));
    }
    // Only a run with a joker in the gap: level 3 only.
    auto runHand = cards.hand("J 5h 7h Ks 2d");
    EXPECT_TRUE(ZeltoPlayerAssistant::getBestSolution(Level::Easy, runHand, false)->melds.empty());
    EXPECT_TRUE(ZeltoPlayerAssistant::getBestSolution(Level::Medium, runHand, false)->melds.empty());
    auto l3 = ZeltoPlayerAssistant::getBestSolution(Level::Hard, runHand, false);
    ASSERT_EQ(l3->melds.size(), 1u);
    EXPECT_EQ(idSet(l3->melds[0]), set("J 5h 7h"));
    EXPECT_EQ(l3->points, 18);
    Card* joker = *std::find_if(
        l3->melds[0]->cards.begin(), l3->melds[0]->cards.end(), [](const Card* c) { return c->isJoker(); });
    EXPECT_EQ(joker->gameValue, 6);
}

TEST_F(HandAnalysis, FourSevensWithAndWithoutDraw) {
    auto hand = cards.hand("7s 7d 7c 7h");
    auto undrawn = ZeltoPlayerAssistant::getBestSolution(Level::Medium, hand, false);
    ASSERT_EQ(undrawn->melds.size(), 1u);
    EXPECT_EQ(undrawn->melds[0]->cards.size(), 4u);
    EXPECT_EQ(undrawn->points, 28);
    EXPECT_TRUE(undrawn->remaining.empty());

    auto drawn = ZeltoPlayerAssistant::getBestSolution(Level::Medium, hand, true);
    ASSERT_EQ(drawn->melds.size(), 1u);
    EXPECT_EQ(idSet(drawn->melds[0]), set("7h 7c 7d"));
    EXPECT_EQ(drawn->points, 21);
    EXPECT_EQ(ids(drawn->remaining), ids(cards.hand("7s")));
    EXPECT_EQ(drawn->cardCount, 4);
    EXPECT_TRUE(drawn->hasDrawn);
}

TEST_F(HandAnalysis, LongRunIsSplitIntoExactFit) {
    auto hand = cards.hand("9h 3h 4h 5h 6h 7h 8h");
    auto s = ZeltoPlayerAssistant::getBestSolution(Level::Medium, hand, true);
    ASSERT_EQ(s->melds.size(), 2u);
    EXPECT_EQ(idSet(s->melds[0]), set("3h 4h 5h"));
    EXPECT_EQ(idSet(s->melds[1]), set("6h 7h 8h"));
    EXPECT_EQ(s->points, 12 + 21);
    EXPECT_EQ(ids(s->remaining), ids(cards.hand("9h")));
}

TEST_F(HandAnalysis, EqualPointsKeepTheFirstCandidate) {
    // The group of jacks and the run queen-king-ace are worth 30 each; one meld only (n = 5):
    // the group comes first among the candidates and stays.
    auto hand = cards.hand("Vh Vc Vd Qs Ks As");
    auto s = ZeltoPlayerAssistant::getBestSolution(Level::Medium, hand, true);
    ASSERT_EQ(s->melds.size(), 1u);
    EXPECT_EQ(s->melds[0]->type, CardSuitType::Group);
    EXPECT_EQ(idSet(s->melds[0]), set("Vh Vc Vd"));
    EXPECT_EQ(s->points, 30);
}

TEST_F(HandAnalysis, EachJokerMeldGetsItsOwnJoker) {
    auto two = ZeltoPlayerAssistant::getBestSolution(Level::Medium, cards.hand("J J1 7h 7c 9h 9c Ks"), false);
    ASSERT_EQ(two->melds.size(), 2u);
    std::set<int> jokerIds;
    for (const CardSuit* meld : two->melds) {
        int jokers = 0;
        for (const Card* c : meld->cards)
            if (c->isJoker()) {
                ++jokers;
                jokerIds.insert(c->id);
                EXPECT_EQ(c->gameValue, meld->groupValue);
            }
        EXPECT_EQ(jokers, 1);
        EXPECT_EQ(meld->status, CardSuitStatus::Valid);
    }
    EXPECT_EQ(jokerIds, (std::set<int>{53, 54}));
    EXPECT_EQ(two->melds[0]->id, 0);
    EXPECT_EQ(two->melds[1]->id, 1);
    EXPECT_EQ(two->points, 21 + 27);
    EXPECT_EQ(two->remainingJokers, 0);
    EXPECT_EQ(ids(two->remaining), ids(cards.hand("Ks")));

    auto one = ZeltoPlayerAssistant::getBestSolution(Level::Medium, cards.hand("J 7h 7c 9h 9c Ks"), false);
    ASSERT_EQ(one->melds.size(), 1u);
    EXPECT_EQ(idSet(one->melds[0]), set("J 9h 9c"));
}

TEST_F(HandAnalysis, AceAndJokerValues) {
    struct Case {
        const char* hand;
        int points;
    } cases[] = {
        {"Ah 2h 3h", 6}, // ace low
        {"Qc Kc Ac", 30}, // ace high, capped at 10
        {"Ah Ac Ad", 30}, // group of aces: 14 each, capped
        {"8d 9d 10d Vd Qd", 8 + 9 + 10 + 10 + 10},
    };
    for (const Case& c : cases) {
        auto s = ZeltoPlayerAssistant::getBestSolution(Level::Easy, cards.hand(c.hand), false);
        ASSERT_EQ(s->melds.size(), 1u) << c.hand;
        EXPECT_EQ(s->points, c.points) << c.hand;
    }
    // A joker standing for a king next to the queen and jack counts 10.
    auto s = ZeltoPlayerAssistant::getBestSolution(Level::Hard, cards.hand("J Vs Qs 2d 5c"), false);
    ASSERT_EQ(s->melds.size(), 1u);
    EXPECT_EQ(s->points, 30);
}

TEST_F(HandAnalysis, PlacementsOnTableMelds) {
    CardSuit* low = cards.table("5h 6h 7h");
    CardSuit* high = cards.table("9h1 10h1 Vh1");
    // Both melds take the 8 of hearts: the first copy goes to the first meld, the second to
    // the next meld that takes it.
    auto s = ZeltoPlayerAssistant::getBestSolution(Level::Medium, cards.hand("8h 8h1 Ks 2d"), false);
    EXPECT_TRUE(s->melds.empty());
    ASSERT_EQ(s->placements.size(), 2u);
    EXPECT_EQ(ids(s->placements[low->id]), ids(cards.hand("8h")));
    EXPECT_EQ(ids(s->placements[high->id]), ids(cards.hand("8h1")));
    EXPECT_EQ(ids(s->remaining), ids(cards.hand("2d Ks")));
}

TEST_F(HandAnalysis, SecondCopyWithoutAnotherMeldStays) {
    CardSuit* low = cards.table("5h 6h 7h");
    auto s = ZeltoPlayerAssistant::getBestSolution(Level::Medium, cards.hand("8h 8h1 Ks"), false);
    ASSERT_EQ(s->placements.size(), 1u);
    EXPECT_EQ(ids(s->placements[low->id]), ids(cards.hand("8h")));
    EXPECT_EQ(ids(s->remaining), ids(cards.hand("Ks 8h1")));
}

TEST_F(HandAnalysis, DrawnPlayerKeepsTheLastPlaceableCard) {
    CardSuit* run = cards.table("5h 6h 7h");
    auto s = ZeltoPlayerAssistant::getBestSolution(Level::Medium, cards.hand("8h 4h"), true);
    EXPECT_EQ(ids(s->placements[run->id]), ids(cards.hand("4h")));
    EXPECT_EQ(ids(s->remaining), ids(cards.hand("8h")));
    // Jokers are never placed by the analysis.
    auto j = ZeltoPlayerAssistant::getBestSolution(Level::Medium, cards.hand("J 4h Ks"), false);
    EXPECT_EQ(j->remainingJokers, 1);
    EXPECT_EQ(ids(j->placements[run->id]), ids(cards.hand("4h")));
}

TEST_F(HandAnalysis, LevelsOutsideOneToThreeOnlyPlace) {
    CardSuit* run = cards.table("5h 6h 7h");
    for (int level : {0, 4}) {
        auto s = ZeltoPlayerAssistant::getBestSolution(BotPlayerLevel(level), cards.hand("7s 7d 7c 8h"), false);
        EXPECT_TRUE(s->melds.empty());
        EXPECT_EQ(s->points, 0);
        EXPECT_EQ(ids(s->placements[run->id]), ids(cards.hand("8h")));
        EXPECT_EQ(ids(s->remaining), ids(cards.hand("7c 7d 7s")));
    }
}

TEST_F(HandAnalysis, SmallHandsGetNoMelds) {
    EXPECT_TRUE(ZeltoPlayerAssistant::getBestSolution(Level::Hard, cards.hand("7s 7d"), false)->melds.empty());
    EXPECT_TRUE(ZeltoPlayerAssistant::getBestSolution(Level::Hard, cards.hand("7s 7d 7c"), true)->melds.empty());
    EXPECT_EQ(ZeltoPlayerAssistant::getBestSolution(Level::Hard, {}, true)->remaining.size(), 0u);
}

TEST_F(HandAnalysis, AnalysisLeavesTheHandUntouched) {
    auto hand = cards.hand("J Qc Kc Ac 7h 7c");
    std::vector<std::pair<int, bool>> before;
    for (Card* c : hand) before.emplace_back(c->gameValue, c->valueFixed);
    auto s = ZeltoPlayerAssistant::getBestSolution(Level::Hard, hand, false);
    ASSERT_FALSE(s->melds.empty());
    for (size_t i = 0; i < hand.size(); ++i) {
        EXPECT_EQ(hand[i]->gameValue, before[i].first);
        EXPECT_EQ(hand[i]->valueFixed, before[i].second);
        for (const CardSuit* meld : s->melds)
            for (const Card* c : meld->cards) EXPECT_NE(c, hand[i]);
    }
}

TEST_F(HandAnalysis, ModelCarriesTheSolutionById) {
    CardSuit* run = cards.table("5h 6h 7h");
    auto hand = cards.hand("7s 7d 7c 8h Ks");
    auto model = ZeltoPlayerAssistant::getBestSolutionModel(Level::Medium, hand, false, 61, 0, 500);
    EXPECT_EQ(model->points, 21);
    EXPECT_EQ(model->cardCount, 5);
    EXPECT_FALSE(model->hasDrawn);
    ASSERT_EQ(model->melds.size(), 1u);
    EXPECT_EQ(model->melds[0]->cards.size(), 3u);
    ASSERT_EQ(model->placements.count(run->id), 1u);
    EXPECT_EQ(model->placements[run->id][0]->id, HandCards::idOf(8, 'h'));
    ASSERT_EQ(model->remaining.size(), 1u);
    EXPECT_EQ(model->remaining[0]->id, HandCards::idOf(13, 's'));
    EXPECT_EQ(model->remaining[0]->cardValue, 13);
    EXPECT_EQ(model->remaining[0]->cardType, int(CardType::Spades));

    // With the discard-pile card appended: analysed as a player who has drawn.
    auto withExtra =
        ZeltoPlayerAssistant::getBestSolutionModel(Level::Medium, cards.card(7, 'h'), hand, true, 61, 0, 500);
    EXPECT_EQ(withExtra->cardCount, 6);
    EXPECT_TRUE(withExtra->hasDrawn);
    ASSERT_EQ(withExtra->melds.size(), 1u);
    EXPECT_EQ(withExtra->melds[0]->cards.size(), 4u);
    EXPECT_EQ(withExtra->points, 28);

    // And back: the rebuilt solution has the same melds on clones of the given cards.
    auto rebuilt = ZeltoCommonHelper::buildHandSolution(model.get(), hand);
    ASSERT_EQ(rebuilt->melds.size(), 1u);
    EXPECT_EQ(idSet(rebuilt->melds[0]), set("7s 7d 7c"));
    EXPECT_EQ(rebuilt->melds[0]->status, CardSuitStatus::Valid);
    EXPECT_EQ(ids(rebuilt->remaining), ids(cards.hand("Ks")));
    EXPECT_EQ(rebuilt->points, 21);
}

// The search never takes a combination of more cards than its target, at any depth.
TEST_F(HandAnalysis, CombinationNeverExceedsTheTarget) {
    HandSolution owner;
    auto build = [&](const std::string& text) {
        CardSuit* meld = owner.own(std::make_unique<CardSuit>());
        for (Card* c : cards.hand(text)) meld->cards.push_back(owner.own(std::unique_ptr<Card>(c->clone())));
        meld->lock(true);
        meld->points = meld->meldPoints();
        return meld;
    };
    // Target 7 (a drawn hand of 8): small + big hold 8 cards and the most points; taking
    // them would leave no card to throw. The best combination that fits is big alone.
    CardSuit* small = build("2h 2c 2d");
    CardSuit* big = build("9s 10s Vs Qs Ks");
    CardSuit* threes = build("3h 3c 3d");
    auto best = ZeltoPlayerAssistant::GetBestCombination({small, big, threes}, 7, 2);
    EXPECT_EQ(best, (std::vector<CardSuit*>{big}));
    // Depth three: small + four + big (11 cards) is skipped for four + big (8 cards).
    CardSuit* four = build("4h 4c 4d");
    auto three = ZeltoPlayerAssistant::GetBestCombination({small, four, big, threes}, 10, 3);
    EXPECT_EQ(three, (std::vector<CardSuit*>{four, big}));
    // An exact fit ends the search at once, whatever comes after it.
    CardSuit* nines = build("9h 9c 9d");
    auto exact = ZeltoPlayerAssistant::GetBestCombination({small, threes, nines}, 6, 2);
    EXPECT_EQ(exact, (std::vector<CardSuit*>{small, threes}));
}

// Over many random hands: a player who has drawn always keeps a card, melds are valid and
// disjoint, every card is accounted for exactly once, and the points add up.
TEST_F(HandAnalysis, RandomHandsAreConsistent) {
    cards.table("5h 6h 7h");
    cards.table("Vs1 Vh1 Vd1");
    std::mt19937 rng(12345);
    std::vector<int> deckIds(108);
    for (int i = 0; i < 108; ++i) deckIds[i] = i + 1;
    for (int round = 0; round < 300; ++round) {
        std::shuffle(deckIds.begin(), deckIds.end(), rng);
        const int size = 1 + int(rng() % 15);
        std::vector<Card*> hand;
        for (int i = 0; i < size; ++i) hand.push_back(cards.byId(deckIds[i]));
        const bool drawn = rng() % 2;
        const auto level = BotPlayerLevel(1 + int(rng() % 3));
        auto s = ZeltoPlayerAssistant::getBestSolution(level, hand, drawn);
        std::multiset<int> seen;
        int points = 0;
        for (const CardSuit* meld : s->melds) {
            EXPECT_EQ(meld->status, CardSuitStatus::Valid);
            for (const Card* c : meld->cards) {
                seen.insert(c->id);
                points += std::min(c->gameValue, 10);
            }
        }
        for (const auto& entry : s->placements)
            for (const Card* c : entry.second) seen.insert(c->id);
        int jokers = 0;
        for (const Card* c : s->remaining) {
            seen.insert(c->id);
            jokers += c->isJoker();
        }
        EXPECT_EQ(points, s->points);
        EXPECT_EQ(jokers, s->remainingJokers);
        EXPECT_EQ(seen, std::multiset<int>(deckIds.begin(), deckIds.begin() + size));
        EXPECT_TRUE(std::is_sorted(
            s->remaining.begin(), s->remaining.end(), [](const Card* a, const Card* b) { return a->id < b->id; }));
        if (drawn && size > 0) { EXPECT_FALSE(s->remaining.empty()); }
    }
}

} // namespace
