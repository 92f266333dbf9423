// The table scene with the real dispatcher thread, as the application runs it: the thread posts
// the game's events to the engine thread, which the test plays by stepping frames. The pauses
// take no real time (a virtual clock), so a whole game is quick.
#include <gtest/gtest.h>

#include "tests/rules/RulesTestUtil.h"
#include "tests/support/TableHarness.h"

namespace {

class ThreadedTable : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        pacer.reset(); // back to the thread
        ZeltoEventsDispatcher::getInstance()->setPacing(std::make_shared<VirtualClockPacing>());
    }
    void TearDown() override {
        plat::Director::getInstance().end();
        ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
        ZeltoEventsDispatcher::getInstance()->stopAndWait();
        ZeltoEventsDispatcher::getInstance()->setPacing(nullptr);
        TableFixture::TearDown();
    }
};

TEST_F(ThreadedTable, AWholeGameIsPlayedToTheWinnerPanelAndLeft) {
    TableSetup setup;
    setup.seed = 21;
    setup.players = 2;
    setup.scoreLimit = 101;
    ASSERT_TRUE(open(setup));
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isThreadless());
    ASSERT_TRUE(runUntil([&] { return table->winLayer->isVisible(); }, 20000, 1.0f / 20))
        << "stalled in round " << state->round;
    EXPECT_TRUE(state->gameOver);
    table->quitTable();
    app().frames(2);
    EXPECT_EQ(homeCalls, 1);
    EXPECT_EQ(tableListeners(), 0u);
    ZeltoEventsDispatcher::getInstance()->stopAndWait();
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isRunning());
}

} // namespace
