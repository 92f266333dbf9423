/*
 * Checks how game settings are read from pairs of key and text, what a new state and a new player
 * start with, the achievement score, and how players are seated. The seating test runs initNewGame
 * on the manager from GameFixture and then reads the players it created.
 */
#include <gtest/gtest.h>

#include "core/ZeltoAchievementHelper.h"
#include "rules/ZeltoGameState.h"
#include "tests/rules/RulesTestUtil.h"

namespace {

TEST(GameState, UpdateAppliesKnownKeysOnly) {
    ZeltoGameState s;
    s.tafdhil = false;
    s.extra2Jokers = true;
    s.safeTurn = true;
    // The three flags start opposite to the value expected, so each change comes from update. An
    // empty text turns a flag on, and the unknown key Other is skipped.
    s.update({{"Score", "201"}, {"SafeTurn", "0"}, {"Tafdhil", ""}, {"Extra2Jokers", "false"}, {"Other", "5"}});
    EXPECT_EQ(s.score, 201);
    EXPECT_FALSE(s.safeTurn);
    EXPECT_TRUE(s.tafdhil);
    EXPECT_FALSE(s.extra2Jokers);
    ZeltoGameState fresh;
    EXPECT_EQ(s.minDrop, fresh.minDrop);
    EXPECT_EQ(s.level, fresh.level);
    EXPECT_EQ(s.nbPlayers, fresh.nbPlayers);
}

TEST(GameState, IntegerAndFlagTexts) {
    struct Case {
        const char* key;
        const char* text;
        int expected; // the field afterwards (from 61 / 4 / 2 / 0)
    };
    // A case that expects the default shows a text that was refused. Leading spaces, a sign and
    // trailing words are accepted, so " 70 points" gives 70. A text without digits, or a number
    // too large for an int such as 99999999999, leaves the field alone. NbPlayers takes 2 and 3
    // but stays at 4 when given 1 or 5.
    const Case ints[] = {
        {"MinDrop", "abc", 61},
        {"MinDrop", " 70 points", 70},
        {"MinDrop", "-5", -5},
        {"MinDrop", "+80", 80},
        {"MinDrop", "", 61},
        {"MinDrop", "99999999999", 61},
        {"NbPlayers", "2", 2},
        {"NbPlayers", "3", 3},
        {"NbPlayers", "5", 4},
        {"NbPlayers", "1", 4},
        {"NbPlayers", "x", 4},
        {"Level", "3", 3},
        {"RoundWinScore", "-20", -20},
    };
    for (const Case& c : ints) {
        ZeltoGameState s;
        s.update({{c.key, c.text}});
        // roundWinScore is the fallback, so a case with a new key needs its own branch here.
        int value = std::string(c.key) == "MinDrop" ? s.minDrop
            : std::string(c.key) == "NbPlayers"     ? s.nbPlayers
            : std::string(c.key) == "Level"         ? s.level
                                                    : s.roundWinScore;
        EXPECT_EQ(value, c.expected) << c.key << " '" << c.text << "'";
    }
    for (const char* text : {"false", "0"}) {
        ZeltoGameState s;
        s.safeTurn = true;
        s.update({{"SafeTurn", text}});
        EXPECT_FALSE(s.safeTurn) << text;
    }
    // The match is exact: "False" with a capital letter counts as on, as do "no" and the empty
    // text.
    for (const char* text : {"", "true", "1", "False", "no"}) {
        ZeltoGameState s;
        s.update({{"SafeTurn", text}});
        EXPECT_TRUE(s.safeTurn) << text;
    }
    ZeltoGameState s;
    s.update({});
    ZeltoGameState fresh;
    EXPECT_EQ(s.score, fresh.score);
    EXPECT_EQ(s.safeTurn, fresh.safeTurn);
}

TEST(GameState, DefaultsAreThoseOfANewOfflineGame) {
    ZeltoGameState s;
    EXPECT_EQ(s.seed, 0u);
    EXPECT_EQ(s.level, 2);
    EXPECT_EQ(s.minDrop, 61);
    EXPECT_EQ(s.score, 301);
    EXPECT_TRUE(s.offline);
    EXPECT_EQ(s.round, -1);
    EXPECT_EQ(s.tableTurns, -1);
    EXPECT_EQ(s.nbPlayers, 4);
    EXPECT_EQ(s.cost, 0);
    // -1 means no winner yet, since 0 is a valid player id.
    EXPECT_EQ(s.winnerId, -1);
}

TEST(GameState, AchievementScore) {
    ZeltoGameState s;
    s.localPlayerId = 0;
    s.winnerId = 0;
    // A win by the local player scores 100, a win by someone else 10, and a null state 0.
    EXPECT_EQ(ZeltoAchievementHelper::calculateGameScore(&s), 100);
    s.winnerId = 2;
    EXPECT_EQ(ZeltoAchievementHelper::calculateGameScore(&s), 10);
    EXPECT_EQ(ZeltoAchievementHelper::calculateGameScore(nullptr), 0);
    ZeltoAchievementHelper::onOfflineGameFinished(&s);
    EXPECT_TRUE(ZeltoAchievementHelper::Scores.empty());
    EXPECT_FALSE(ZeltoAchievementHelper::ACH_WIN_10_ID.empty());
}

TEST(Players, NewPlayerAndSeats) {
    ZeltoPlayer p(3, "Name", PlayerType::Remote);
    EXPECT_EQ(p.level, BotPlayerLevel::Medium);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.penaltyTurns, 0);
    EXPECT_FALSE(p.autoPlay || p.isOut || p.hasOpened || p.hasDrawn || p.canDraw || p.mustOpen || p.canDrop
        || p.openedWithMinimum || p.dumbAutoPlay || p.isOpponent);
    EXPECT_EQ(p.seatScale, 1.0f);
    // The constructor leaves a player unlinked; the ring of next and previous is there after
    // initNewGame.
    EXPECT_EQ(p.next, nullptr);
    EXPECT_TRUE(p.userName.empty());
    EXPECT_EQ(p.name, "Name");
}

class Seating : public rt::GameFixture {};

TEST_F(Seating, TwoAndFourPlayers) {
    state = ZeltoGameState();
    state.nbPlayers = 2;
    mgr->initDeck();
    mgr->initNewGame(&state);
    ASSERT_EQ(mgr->players.size(), 2u);
    ZeltoPlayer* bottom = player(0);
    ZeltoPlayer* top = player(1);
    EXPECT_EQ(bottom->name, "Joueur1");
    EXPECT_EQ(top->name, "CPU2");
    EXPECT_EQ(bottom->type, PlayerType::Human);
    EXPECT_EQ(top->type, PlayerType::Computer);
    EXPECT_FLOAT_EQ(bottom->seatScale, 1.4f);
    EXPECT_EQ(bottom->seatAnchor, plat::Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(top->seatScale, 0.4f);
    EXPECT_EQ(top->seatAnchor, plat::Vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(top->seatRotation, 180.0f);
    EXPECT_EQ(bottom->next, top);
    EXPECT_EQ(top->next, bottom);
    EXPECT_EQ(bottom->previous, top);

    state = ZeltoGameState();
    state.level = 3;
    // A second game on the same manager replaces the two players with four, the default of the
    // reset state. Player 1 now sits on the right instead of at the top, and player 3 on the left.
    mgr->initNewGame(&state);
    ASSERT_EQ(mgr->players.size(), 4u);
    EXPECT_EQ(player(1)->seatAnchor, plat::Vec2(1.0f, 0.5f));
    EXPECT_FLOAT_EQ(player(1)->seatRotation, 270.0f);
    EXPECT_EQ(player(3)->seatAnchor, plat::Vec2(0.0f, 0.5f));
    EXPECT_FLOAT_EQ(player(3)->seatRotation, 90.0f);
    EXPECT_EQ(player(2)->level, BotPlayerLevel::Hard);
    // The ring closes in both directions between the last player and player 0.
    EXPECT_EQ(player(3)->next, player(0));
    EXPECT_EQ(player(0)->previous, player(3));
    EXPECT_EQ(state.localPlayerId, 0);
}

} // namespace
