// The dispatcher's threadless mode paced on the headless clock: the events reach the engine's
// custom-event listeners frame by frame, with the game's pauses between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "tests/support/FramePacer.h"
#include "tests/support/HeadlessHarness.h"

namespace {

const char* const kNames[] = {"GAME_STARTED", "ROUND_STARTED", "ANIMATE_CARD", "EVENT_CARDS_DROPPED", "PLAYER_OUT",
    "ROUND_OVER", "GAME_OVER", "REFILL_MAIN_DECK"};

class FramePacerTest : public HeadlessTest {
protected:
    struct Arrival {
        std::string name;
        double at = 0;
    };
    std::vector<Arrival> arrivals;
    bool gameOver = false;

    // A stand-in for a table that shows nothing and goes on at once.
    void listen() {
        auto& events = plat::Director::getInstance().getEventDispatcher();
        for (const char* name : kNames)
            events.addCustomEventListener(name, [this, name](plat::EventCustom* e) {
                arrivals.push_back({name, app().elapsed()});
                auto* ev = static_cast<ZeltoCustomEventData*>(e->getUserData());
                if (std::string(name) == "GAME_OVER") gameOver = true;
                if (ev && ev->callback) ev->callback();
            });
    }
};

TEST_F(FramePacerTest, AWholeGameArrivesFrameByFrameWithTheGamesPauses) {
    runScene();
    FramePacer pacer(app());
    listen();
    ZeltoGameState state;
    state.seed = 7;
    state.nbPlayers = 2;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
    mgr->initDeck();
    ZeltoGameManager::seedGenerator(state.seed);
    state.starterId = int(state.seed % 2);
    d->start();
    mgr->initNewGame(&state);
    EXPECT_TRUE(d->isThreadless());
    {
        auto lock = mgr->lock();
        for (auto& [id, p] : mgr->players) p->type = PlayerType::Computer;
    }
    d->processActions(new ZeltoActionData(ZeltoEvent::GameStarted, 0));
    EXPECT_TRUE(arrivals.empty()); // nothing without frames
    for (int i = 0; i < 60 * 60 * 30 && !gameOver; ++i) app().frames(1);
    ASSERT_TRUE(gameOver);

    auto posted = pacer.posted();
    ASSERT_EQ(posted.size(), arrivals.size());
    ASSERT_GT(posted.size(), 40u);
    for (size_t i = 1; i < posted.size(); ++i) {
        const int64_t gap = posted[i].atMs - posted[i - 1].atMs;
        int64_t least = posted[i - 1].name == "REFILL_MAIN_DECK" ? 3200 : posted[i].name == "GAME_OVER" ? 1700 : 200;
        EXPECT_GE(gap, least) << i << " " << posted[i].name;
        // Passes keep their grid: every pause is a whole number of frames and is not stretched.
        EXPECT_EQ((posted[i].atMs - posted[0].atMs) % 100, 0) << i;
        // Each event reaches the listeners on the frame after its pass.
        EXPECT_NEAR(arrivals[i].at * 1000.0, double(posted[i].atMs) + 1000.0 / 60, 1.0) << i;
    }
    EXPECT_TRUE(state.gameOver);
    d->stopCurrentGame();
    EXPECT_FALSE(d->isRunning());
}

TEST_F(FramePacerTest, LeavingRestoresTheThreadMode) {
    {
        FramePacer pacer(app());
        EXPECT_TRUE(ZeltoEventsDispatcher::getInstance()->isThreadless());
    }
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isThreadless());
}

} // namespace
