// Whole games between computer players with random settings: every game ends, the 108 cards
// are always accounted for, scores grow exactly by the round rules, and the same seeds give
// the same trace.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/support/SelfPlay.h"

namespace {

SelfPlaySettings randomSettings(std::mt19937& rng)
{
    static const int minDrops[] = {0, 31, 51, 61, 71, 101};
    static const int scores[] = {51, 101, 201, 301, 501};
    SelfPlaySettings s;
    s.players = rng() % 2 ? 4 : 2;
    s.level = BotPlayerLevel(1 + int(rng() % 3));
    s.minDrop = minDrops[rng() % 6];
    s.score = scores[rng() % 5];
    s.safeTurn = rng() % 2;
    s.roundWinScore = rng() % 4 == 0 ? 10 : 0;
    return s;
}

std::string describe(const SelfPlayStats& stats)
{
    std::string out;
    for (const std::string& v : stats.violations) out += v + "\n";
    return out;
}

// Sanitizer builds play fewer games to stay fast; the release build plays 1,000.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kGames = 200;
#else
constexpr int kGames = 1000;
#endif

TEST(SelfPlayInvariants, ThousandGamesWithRandomSettings)
{
    SelfPlay play(GameDriver::Mode::Inline);
    play.setCheckInvariants(true);
    play.setTimeDecisions(false);
    play.setMaxRounds(400);
    play.setMaxMoves(20000);
    std::mt19937 rng(20261226);
    int endless = 0;
    for (int g = 0; g < kGames; ++g) {
        SelfPlaySettings s = randomSettings(rng);
        if (!play.playGame(g, SelfPlay::gameSeed(rng(), 0), s)) ++endless;
    }
    const SelfPlayStats& stats = play.stats();
    // Cards and scores: no exception at all.
    std::string broken;
    for (const std::string& v : stats.violations)
        if (v.find("still running") == std::string::npos) broken += v + "\n";
    EXPECT_TRUE(broken.empty()) << broken;
    // Every game ends, except the rare round in which no computer player can ever go out (the
    // main deck keeps being refilled): such a game is cut after 20,000 moves and counted here.
    EXPECT_EQ(stats.finished + endless, stats.games);
    EXPECT_LE(endless, kGames / 100) << describe(stats);
    EXPECT_GT(stats.rounds, stats.games);
    EXPECT_GT(stats.moves, 100L * stats.games);
}

std::string traceOf(GameDriver::Mode mode, uint32_t seed, int games, const SelfPlaySettings& s)
{
    std::ostringstream out;
    SelfPlay play(mode);
    play.setTrace(&out);
    for (int g = 0; g < games; ++g) play.playGame(g, SelfPlay::gameSeed(seed, g), s);
    return out.str();
}

TEST(SelfPlayInvariants, SameSeedSameTrace)
{
    SelfPlaySettings s;
    s.players = 4;
    s.level = BotPlayerLevel::Hard;
    std::string first = traceOf(GameDriver::Mode::Inline, 7, 5, s);
    std::string second = traceOf(GameDriver::Mode::Inline, 7, 5, s);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.rfind("{\"ev\":\"GAME_STARTED\",\"type\":1,\"player\":0}\n{\"ev\":\"deal\",\"game\":0,\"round\":0,", 0), 0u);
    EXPECT_NE(first.find("\"ev\":\"GAME_OVER\""), std::string::npos);
    EXPECT_NE(first, traceOf(GameDriver::Mode::Inline, 8, 5, s));
}

TEST(SelfPlayInvariants, DealLineMatchesTheSeededDeal)
{
    // Seed 1, four players: player 1 starts with 99, 88, 44, 28, 6 and the main deck's top is 14.
    std::ostringstream out;
    SelfPlay play(GameDriver::Mode::Inline);
    play.setTrace(&out);
    SelfPlaySettings s;
    play.playGame(0, 1, s);
    std::string trace = out.str();
    size_t at = trace.find("{\"ev\":\"deal\"");
    ASSERT_NE(at, std::string::npos);
    std::string firstLine = trace.substr(at, trace.find('\n', at) - at);
    EXPECT_NE(firstLine.find("\"starter\":1"), std::string::npos) << firstLine;
    EXPECT_NE(firstLine.find("\"1\":[99,88,44,28,6,"), std::string::npos) << firstLine;
    EXPECT_NE(firstLine.find(",14]}"), std::string::npos) << firstLine;
}

}  // namespace
