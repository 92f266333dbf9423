// Self-play with the real dispatcher thread (virtual clock): the games end, the invariants
// hold, and the trace is the one the single-threaded run gives.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/SelfPlay.h"

namespace {

std::string play(GameDriver::Mode mode, int games, SelfPlayStats* statsOut) {
    std::ostringstream out;
    SelfPlay selfPlay(mode);
    selfPlay.setTrace(&out);
    selfPlay.setCheckInvariants(true);
    SelfPlaySettings s;
    for (int g = 0; g < games; ++g) {
        s.players = g % 2 ? 2 : 4;
        s.level = BotPlayerLevel(1 + g % 3);
        s.safeTurn = g % 4 == 1;
        selfPlay.playGame(g, SelfPlay::gameSeed(4242, g), s);
    }
    if (statsOut) *statsOut = selfPlay.stats();
    return out.str();
}

TEST(SelfPlayThreaded, DispatcherThreadPlaysTheSameGames) {
    SelfPlayStats threaded;
    std::string withThread = play(GameDriver::Mode::Threaded, 12, &threaded);
    EXPECT_EQ(threaded.finished, 12);
    std::string violations;
    for (const std::string& v : threaded.violations) violations += v + "\n";
    EXPECT_TRUE(threaded.violations.empty()) << violations;
    std::string inlineTrace = play(GameDriver::Mode::Inline, 12, nullptr);
    EXPECT_EQ(withThread, inlineTrace);
}

} // namespace
