// Whole games between computer players with random settings: every game ends, the 108 cards
// are always accounted for, scores grow exactly by the round rules, and the same seeds give
// the same trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/SelfPlay.h"

namespace {

SelfPlaySettings randomSettings(std::mt19937& rng) {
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

std::string describe(const SelfPlayStats& stats) {
    std::string out;
    for (const std::string& v : stats.violations) out += v + "\n";
    return out;
}

// A thousand games in five slices of 200, each slice with its own settings and seeds.
constexpr int kSlices = 5;
constexpr int kGamesPerSlice = 200;

class SelfPlayInvariants : public ::testing::TestWithParam<int> {};

TEST_P(SelfPlayInvariants, RandomSettings) {
    SelfPlay play(GameDriver::Mode::Inline);
    play.setCheckInvariants(true);
    play.setTimeDecisions(false);
    play.setMaxRounds(400);
    play.setMaxMoves(20000);
    std::mt19937 rng(20261226u + uint32_t(GetParam()));
    for (int g = 0; g < kGamesPerSlice; ++g) {
        SelfPlaySettings s = randomSettings(rng);
        play.playGame(g, SelfPlay::gameSeed(rng(), 0), s);
    }
    const SelfPlayStats& stats = play.stats();
    // Cards, scores and ends: no exception at all. A game still running after 20,000 moves
    // counts as one that never ends.
    EXPECT_TRUE(stats.violations.empty()) << describe(stats);
    EXPECT_EQ(stats.finished, stats.games);
    EXPECT_GT(stats.rounds, stats.games);
    EXPECT_GT(stats.moves, 100L * stats.games);
}

INSTANTIATE_TEST_SUITE_P(ManyGames, SelfPlayInvariants, ::testing::Range(0, kSlices));

std::string traceOf(GameDriver::Mode mode, uint32_t seed, int games, const SelfPlaySettings& s) {
    std::ostringstream out;
    SelfPlay play(mode);
    play.setTrace(&out);
    for (int g = 0; g < games; ++g) play.playGame(g, SelfPlay::gameSeed(seed, g), s);
    return out.str();
}

TEST(SelfPlayTrace, SameSeedSameTrace) {
    SelfPlaySettings s;
    s.players = 4;
    s.level = BotPlayerLevel::Hard;
    std::string first = traceOf(GameDriver::Mode::Inline, 7, 5, s);
    std::string second = traceOf(GameDriver::Mode::Inline, 7, 5, s);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(
        first.rfind("{\"ev\":\"GAME_STARTED\",\"type\":1,\"player\":0}\n{\"ev\":\"deal\",\"game\":0,\"round\":0,", 0),
        0u);
    EXPECT_NE(first.find("\"ev\":\"GAME_OVER\""), std::string::npos);
    EXPECT_NE(first, traceOf(GameDriver::Mode::Inline, 8, 5, s));
}

// Traces recorded with zelto-selfplay: the computer players' choices, the deals and every
// event must stay byte for byte what they were (a deliberate change of the rules records them
// again with the tool's --trace).
TEST(SelfPlayTrace, RecordedTracesStayTheSame) {
    struct Case {
        const char* file;
        uint32_t seed;
        int games, players, level, minDrop, score;
        bool safeTurn;
    } cases[] = {
        {"seed1-4p-level3.jsonl", 1, 2, 4, 3, 61, 301, false},
        {"seed3-4p-level3-score501.jsonl", 3, 6, 4, 3, 61, 501, false},
        {"seed5-2p-level2.jsonl", 5, 2, 2, 2, 61, 301, false},
        {"seed9-4p-level1-drop101-safe.jsonl", 9, 1, 4, 1, 101, 201, true},
    };
    for (const auto& c : cases) {
        std::ifstream in(std::string(ZELTO_SOURCE_DIR) + "/tests/rules/traces/" + c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        std::stringstream text;
        text << in.rdbuf();
        const std::string recorded = text.str();
        SelfPlaySettings s;
        s.players = c.players;
        s.level = BotPlayerLevel(c.level);
        s.minDrop = c.minDrop;
        s.score = c.score;
        s.safeTurn = c.safeTurn;
        const std::string trace = traceOf(GameDriver::Mode::Inline, c.seed, c.games, s);
        EXPECT_TRUE(trace == recorded)
            << c.file << ": first difference at byte "
            << std::mismatch(trace.begin(), trace.end(), recorded.begin(), recorded.end()).first - trace.begin();
    }
}

TEST(SelfPlayTrace, DealLineMatchesTheSeededDeal) {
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

} // namespace
