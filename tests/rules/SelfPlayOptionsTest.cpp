// The zelto-selfplay command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SelfPlayOptions.h"

namespace {

// The smallest command line used here that parses; the options left out take their defaults.
const std::vector<std::string> kRequired = {"--seed", "7", "--players", "4", "--level", "3", "--games", "2"};

// Appends to a copy of the required arguments. The extras come last, so an option given without
// its value really has nothing after it, and a required option can be repeated with a bad value.
std::vector<std::string> with(std::vector<std::string> extra) {
    std::vector<std::string> args = kRequired;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(SelfPlayOptions, ReadsEveryOption) {
    SelfPlayOptions o;
    std::string error;
    ASSERT_TRUE(o.parse(with({"--min-drop", "101", "--score", "501", "--safe-turn", "1", "--trace", "t.jsonl",
                            "--verbose", "--threaded"}),
        error))
        << error;
    EXPECT_EQ(o.seed, 7);
    EXPECT_EQ(o.games, 2);
    EXPECT_EQ(o.settings.players, 4);
    // The number 3 on the command line becomes the Hard level.
    EXPECT_EQ(o.settings.level, BotPlayerLevel::Hard);
    EXPECT_EQ(o.settings.minDrop, 101);
    EXPECT_EQ(o.settings.score, 501);
    EXPECT_TRUE(o.settings.safeTurn);
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.threaded);

    // A fresh object, so nothing set by the full command line can hide a wrong default.
    SelfPlayOptions quiet;
    ASSERT_TRUE(quiet.parse(kRequired, error));
    EXPECT_FALSE(quiet.verbose);
    EXPECT_FALSE(quiet.threaded);
    EXPECT_EQ(quiet.settings.minDrop, 61);
    EXPECT_EQ(quiet.settings.score, 301);
}

TEST(SelfPlayOptions, RefusesWhatItCannotRun) {
    struct Case {
        std::vector<std::string> args;
        // A part of the expected message, not all of it: the check below searches for it inside
        // the error.
        const char* error;
    } cases[] = {
        {with({"--score"}), "--score needs a value"},
        {with({"--trace"}), "--trace needs a value"},
        {{"--seed"}, "--seed needs a value"},
        {with({"--trace", ""}), "--trace needs a file name"},
        {with({"--score", "0x10"}), "bad value for --score: '0x10'"},
        {with({"--score", "100001"}), "bad value for --score"},
        {with({"--players", "3"}), "bad value for --players"},
        {with({"--level", "4"}), "bad value for --level"},
        {with({"--games", " 5"}), "bad value for --games"},
        {with({"--seed", "4294967296"}), "bad value for --seed"},
        {with({"--bogus"}), "unknown option --bogus"},
        {{"--seed", "1", "--players", "2"}, "are needed"},
    };
    // The edges are deliberate: 100001 is one above the highest score accepted below, and
    // 4294967296 is 2^32, one more than 32 unsigned bits can hold. Hexadecimal and a leading space
    // are refused, though C number parsing can accept both.
    for (const auto& c : cases) {
        SelfPlayOptions o;
        std::string error;
        EXPECT_FALSE(o.parse(c.args, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Every accepted score can finish: the limits grow with it, far beyond what a game of that
// score takes (at least one point a round for each player still in).
TEST(SelfPlayOptions, LimitsFollowTheScore) {
    SelfPlayOptions o;
    std::string error;
    ASSERT_TRUE(o.parse(with({"--score", "100000"}), error));
    EXPECT_GE(o.maxRounds(), 4 * 100000);
    // With this score that means at least 400,000 rounds and 40,000,000 moves.
    EXPECT_GE(o.maxMoves(), 100L * o.maxRounds());
    // Parses into the same object again; four rounds a point would give 1204 here, above the 1000
    // asked for.
    ASSERT_TRUE(o.parse(with({"--score", "301"}), error));
    EXPECT_GE(o.maxRounds(), 1000);
}

} // namespace
