// Engines of their own on other threads while the application's engine plays on this one: each
// plays its game as when it plays alone.
#include <gtest/gtest.h>

#include <thread>

#include "tests/rules/OnlineTestUtil.h"
#include "tests/support/GameDriver.h"

namespace {

std::vector<ZeltoStateDigest> played(uint32_t seed, size_t moves) {
    rt::SteppedEngine e;
    e.startGame(seed, 4, true);
    e.runMoves(moves);
    e.digests.resize(std::min(e.digests.size(), moves));
    return e.digests;
}

TEST(EngineThreads, EnginesOfTheirOwnBesideTheApplicationsOne) {
    const auto expected51 = played(51, 150), expected52 = played(52, 150);
    std::vector<ZeltoStateDigest> got51, got52;
    std::thread a([&] { got51 = played(51, 150); });
    std::thread b([&] { got52 = played(52, 150); });

    // Meanwhile the application's engine plays a whole game here.
    {
        ZeltoGameState state; // outlives the driver, which stops the game on its way out
        GameDriver driver(GameDriver::Mode::Inline);
        state.seed = 53;
        driver.startGame(state);
        EXPECT_TRUE(driver.runToGameOver());
    }
    a.join();
    b.join();
    EXPECT_TRUE(got51 == expected51);
    EXPECT_TRUE(got52 == expected52);
}

} // namespace
