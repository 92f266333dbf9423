// The computer player's lay-down (DropModel) and its choice of the card to throw.

#include <gtest/gtest.h>

#include <set>

#include "rules/CardModels.h"
#include "rules/ZeltoPlayer.h"
#include "rules/ZeltoPlayerAssistant.h"
#include "tests/rules/HandCards.h"

namespace {

std::set<int> modelIds(const CardModelList& list) {
    std::set<int> out;
    for (const CardModel* m : list) out.insert(m->id);
    return out;
}

int laidCards(const DropModel& drop) {
    int n = 0;
    for (const CardSuitModel* m : drop.newMelds) n += int(m->cards.size());
    for (const auto& e : drop.placements) n += int(e.second.size());
    return n;
}

class AssistantChoices : public ::testing::Test {
protected:
    HandCards cards;
    ZeltoPlayer player{2, "CPU2", PlayerType::Computer};

    void give(const std::string& text, bool drawn) {
        player.hand = cards.hand(text);
        player.hasDrawn = drawn;
    }
    std::unique_ptr<DropModel> drop(int minimum) {
        return ZeltoPlayerAssistant::getDroppingStrategy(
            &player, ZeltoGameManager::getInstance()->tableMelds, minimum, player.hasDrawn);
    }
};

TEST_F(AssistantChoices, NoLayDownWhileNotAllowed) {
    give("10h 10c 10d Vs Qs Ks 2d 3c", true);
    player.canDrop = false;
    player.hasOpened = false;
    auto d = drop(1);
    EXPECT_TRUE(d->empty());
    EXPECT_EQ(d->playerId, 2);
}

TEST_F(AssistantChoices, FirstLayDownNeedsTheMinimum) {
    cards.table("3d 4d 5d");
    // Melds worth 60, the 2 of diamonds placeable, two natural cards left after the draw.
    give("10h 10c 10d Vs Qs Ks 2d 3c 9s", true);
    player.canDrop = true;
    player.hasOpened = false;

    auto below = drop(61);
    EXPECT_TRUE(below->newMelds.empty());
    EXPECT_TRUE(below->placements.empty());

    auto reached = drop(60);
    ASSERT_EQ(reached->newMelds.size(), 2u);
    EXPECT_EQ(reached->newMelds[0]->id, 0);
    EXPECT_EQ(reached->newMelds[1]->id, 1);
    EXPECT_EQ(modelIds(reached->newMelds[0]->cards),
        (std::set<int>{HandCards::idOf(10, 'h'), HandCards::idOf(10, 'c'), HandCards::idOf(10, 'd')}));
    ASSERT_EQ(reached->placements.size(), 1u);
    EXPECT_EQ(modelIds(reached->placements.begin()->second), (std::set<int>{HandCards::idOf(2, 'd')}));
    EXPECT_EQ(reached->extraCards, 0);
    EXPECT_LT(laidCards(*reached), int(player.hand.size()));
}

TEST_F(AssistantChoices, WholeHandIgnoresTheMinimum) {
    // After the draw: one natural card and a joker left (level 1 keeps jokers out of melds).
    player.level = BotPlayerLevel::Easy;
    give("2h 3h 4h 5c 5d 5s J 9d", true);
    player.canDrop = true;
    auto d = drop(200);
    ASSERT_EQ(d->newMelds.size(), 2u);
    EXPECT_EQ(d->extraCards, 1);
    // The game manager's whole-hand test: hand - 1 == extra + laid.
    EXPECT_EQ(int(player.hand.size()) - 1, d->extraCards + laidCards(*d));
}

TEST_F(AssistantChoices, OpenedPlayerWithoutDropOnlyPlaces) {
    cards.table("5h 6h 7h");
    cards.table("3d 4d 5d");
    give("7s 7c 7d 8h 4h 2d", true);
    player.canDrop = false;
    player.hasOpened = true;
    auto d = drop(1);
    EXPECT_TRUE(d->newMelds.empty());
    // 2d and 4h are placed; the 8h, which the table takes too, stays as the card to throw.
    EXPECT_EQ(laidCards(*d), 2);
    // Never so many that no card is left to throw.
    give("8h 4h", true);
    auto two = drop(1);
    EXPECT_EQ(laidCards(*two), 1);
    give("8h", true);
    EXPECT_TRUE(drop(1)->empty());
}

TEST_F(AssistantChoices, OpenedPlayerLaysNewMeldsFromOne) {
    give("7s 7c 7d Ks 2d", true);
    player.canDrop = true;
    player.hasOpened = true;
    auto d = drop(1);
    ASSERT_EQ(d->newMelds.size(), 1u);
    EXPECT_EQ(d->newMelds[0]->cards.size(), 3u);
}

TEST_F(AssistantChoices, TwoCardHands) {
    EXPECT_EQ(ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, cards.hand("J Ks")), HandCards::idOf(13, 's'));
    EXPECT_EQ(ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, cards.hand("Ks J")), HandCards::idOf(13, 's'));
    EXPECT_EQ(ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, cards.hand("Ks 2h")), HandCards::idOf(2, 'h'));
    EXPECT_EQ(ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, cards.hand("9d")), HandCards::idOf(9, 'd'));
    EXPECT_EQ(ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, {}), -1);
}

TEST_F(AssistantChoices, DiscardCategories) {
    struct Case {
        const char* hand;
        const char* expected;
        const char* why;
    } cases[] = {
        {"5h 7s 7s1 Vc", "7s", "a card whose twin is in the hand goes before a lone card"},
        {"4h 4c Vs 2d", "2d", "two far cards of the same distance: the lower value"},
        {"2h 3h 9c Kd", "9c", "a lone card far from its suit before cards next to each other"},
        {"2h 3h 5c 6c", "2h", "every card next to another: the lowest value"},
        {"Ad 2d 9s 9s1 Kd", "9s", "twin pair away from their suit"},
    };
    for (const Case& c : cases) {
        int expected = cards.hand(c.expected)[0]->id;
        EXPECT_EQ(ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, cards.hand(c.hand)), expected)
            << c.hand << ": " << c.why;
    }
}

TEST_F(AssistantChoices, DiscardsFromTheCheapestMeldWhenNothingElseGoes) {
    cards.table("5h 6h 7h");
    // Left over: a joker and the 8 of hearts, which the table takes; the melds: three kings
    // and three twos. A two is thrown.
    auto hand = cards.hand("Kh Kc Kd 2h 2c 2d J 8h");
    int id = ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Easy, hand);
    EXPECT_EQ(cards.byId(id)->cardValue, CardValue::Two);
}

TEST_F(AssistantChoices, DiscardAlwaysFindsACard) {
    cards.table("5h 6h 7h");
    // Nothing left over but a joker and a placeable card, and no meld: the natural card.
    EXPECT_EQ(
        ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, cards.hand("J 8h J1")), HandCards::idOf(8, 'h'));
    // Only jokers: the last card.
    EXPECT_EQ(ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, cards.hand("J J1 J2")), 107);
    // No solution at all.
    auto hand = cards.hand("3c 9d Qs");
    int id = ZeltoPlayerAssistant::getCardIdToFold(nullptr, hand);
    EXPECT_EQ(id, HandCards::idOf(12, 's'));
}

} // namespace
