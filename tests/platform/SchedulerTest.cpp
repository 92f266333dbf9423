// Named timers, repeating timers and the engine-thread queue (single thread).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Scheduler.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;

namespace {
// Drives the shared Scheduler through headless frames: tests register callbacks on a node or on
// the Scheduler itself, move time with app().advance or app().step, and read counters that the
// callbacks captured by reference. A timer is known by its target and its name. A node's timers
// run only while the node is in the running scene, which is why many tests hang their node under
// runScene() first. Functions posted to the engine queue run at the start of a frame, ahead of
// timers and actions.
class SchedulerTest : public HeadlessTest {
protected:
    Scheduler& sched() { return Director::getInstance().getScheduler(); }
};
} // namespace

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay) {
    Scene* root = runScene();
    Node* n = Node::create();
    root->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "delayed_start");
    EXPECT_TRUE(n->isScheduled("delayed_start"));
    // Stops at 0.45 s and then at 0.55 s, on either side of the 0.5 s delay, so frame rounding
    // cannot decide the result.
    app().advance(0.45);
    EXPECT_EQ(fired, 0);
    app().advance(0.1);
    EXPECT_EQ(fired, 1);
    // A one-shot gives up its name once it has fired.
    EXPECT_FALSE(n->isScheduled("delayed_start"));
    app().advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, SchedulingAPendingNameReplacesAndRestartsIt) {
    Scene* root = runScene();
    Node* n = Node::create();
    root->addChild(n);
    std::vector<std::string> fired;
    n->scheduleOnce([&](float) { fired.push_back("first"); }, 1.0f, "double_tap");
    app().advance(0.8);
    // Replaces the pending timer and starts the delay anew: set at 0.8 s, it is due at 1.8 s.
    // Nothing fires by 1.3 s, and "second" has fired by 1.9 s.
    n->scheduleOnce([&](float) { fired.push_back("second"); }, 1.0f, "double_tap");
    app().advance(0.5); // 1.3 s after the first: the first would have fired
    EXPECT_TRUE(fired.empty());
    app().advance(0.6);
    EXPECT_EQ(fired, std::vector<std::string>{"second"});
    EXPECT_EQ(sched().timerCount(), 0u);
}

TEST_F(SchedulerTest, CancelByNameAndAllOfATarget) {
    Scene* root = runScene();
    Node* n = Node::create();
    root->addChild(n);
    int a = 0, b = 0, c = 0;
    n->scheduleOnce([&](float) { ++a; }, 0.2f, "a");
    n->scheduleOnce([&](float) { ++b; }, 0.2f, "b");
    n->unschedule("a");
    n->unschedule("missing"); // harmless
    app().advance(0.3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    n->schedule([&](float) { ++c; }, 0.1f, "tick");
    n->scheduleOnce([&](float) { ++a; }, 0.2f, "a");
    // Runs before any frame passes, so neither the repeating timer nor the new one-shot gets a
    // chance to fire.
    n->unscheduleAllCallbacks();
    app().advance(0.5);
    EXPECT_EQ(a + c, 0);
}

TEST_F(SchedulerTest, TimersOfANodeWaitUntilItEnters) {
    Scene* scene = runScene();
    // The RefPtr is needed because no parent holds the node: the pool would destroy it, and its
    // timer with it, in the first frame of the wait.
    RefPtr<Node> held = Node::create(); // not in the scene yet
    Node* n = held.get();
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "show_zoom");
    // Time spent outside the scene does not count towards the delay: after these 2 s the full 0.5
    // s is still to run once the node enters.
    app().advance(2);
    EXPECT_EQ(fired, 0);
    scene->addChild(n);
    app().advance(0.4);
    EXPECT_EQ(fired, 0);
    app().advance(0.2);
    EXPECT_EQ(fired, 1);

    // Leaving the scene (without clean-up) pauses them again.
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "again");
    // Without clean-up the timer is kept and only paused; a plain removeFromParent would delete
    // it.
    n->removeFromParentAndCleanup(false);
    app().advance(1);
    EXPECT_EQ(fired, 1);
    scene->addChild(n);
    app().advance(0.6);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, TimersDieWithTheirNode) {
    Scene* scene = runScene();
    int fired = 0;
    {
        Node* n = Node::create();
        scene->addChild(n);
        n->scheduleOnce([&](float) { ++fired; }, 0.5f, "connection_timeout");
        n->schedule([&](float) { ++fired; }, 0.1f, "tick");
        // Removes with clean-up before a single frame has run, which drops both timers.
        n->removeFromParent();
    }
    app().advance(1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(sched().timerCount(), 0u);

    // Released without clean-up: the destructor drops them too.
    {
        RefPtr<Node> n = Node::create();
        // The pool still holds the node here, so it dies during the first frame of the advance.
        // Its timer was paused all along, so the fired count alone proves little; the timer count
        // shows that it was dropped.
        n->scheduleOnce([&](float) { ++fired; }, 0.1f, "x");
    }
    app().advance(0.5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(sched().timerCount(), 0u);
}

TEST_F(SchedulerTest, RepeatingTimers) {
    Scene* root = runScene();
    Node* n = Node::create();
    root->addChild(n);
    // The first three fields go to schedule, run is the time to advance in seconds. A delay of 0
    // puts the first firing one interval after the start; any other delay takes the place of that
    // first interval.
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        double run;
        int expected;
    };
    // repeat = further firings after the first.
    std::vector<Case> cases = {
        {0.25f, 3, 0.0f, 5.0, 4}, // 0.25, 0.5, 0.75, 1.0
        {0.25f, 3, 1.0f, 1.6, 3}, // 1.0, 1.25, 1.5
        {0.5f, Scheduler::kRepeatForever, 0.0f, 2.1, 4}, // until cancelled
        {0.0f, Scheduler::kRepeatForever, 0.0f, 0.5, 30}, // every frame
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        int count = 0;
        n->schedule([&](float) { ++count; }, cases[i].interval, cases[i].repeat, cases[i].delay, "rep");
        app().advance(cases[i].run);
        EXPECT_EQ(count, cases[i].expected);
        // Frees the name for the next case and ends the endless timers, whose callback refers to a
        // count that goes out of scope here.
        n->unschedule("rep");
    }
}

TEST_F(SchedulerTest, CallbackMayCancelAndRescheduleItself) {
    Scene* root = runScene();
    Node* n = Node::create();
    root->addChild(n);
    int ticks = 0, other = 0;
    n->schedule(
        [&](float) {
            // Cancels the timer from inside its own callback; the third run has to finish normally
            // and be the last, although 1 s has room for about ten.
            if (++ticks == 3) n->unschedule("tick");
        },
        0.1f, "tick");
    app().advance(1);
    EXPECT_EQ(ticks, 3);

    // A one-shot that schedules its own name again runs again; cancelling another timer that is
    // due in the same frame stops that one.
    int loops = 0;
    // A named std::function lets the callback pass itself on. It is captured by reference, so it
    // must stay in scope until the last run, at about 0.3 s.
    std::function<void(float)> again = [&](float) {
        if (++loops < 3) n->scheduleOnce(again, 0.1f, "loop");
    };
    n->scheduleOnce(again, 0.1f, "loop");
    // Due at the same moment as the victim but registered before it, so it runs first and cancels
    // a timer that is already due.
    n->scheduleOnce([&](float) { n->unschedule("victim"); }, 0.5f, "killer");
    n->scheduleOnce([&](float) { ++other; }, 0.5f, "victim");
    app().advance(1);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(other, 0);
}

TEST_F(SchedulerTest, AnyObjectCanBeATarget) {
    // The target serves only as an identity; its value is never read.
    int owner = 0;
    int fired = 0;
    sched().scheduleOnce([&](float) { ++fired; }, &owner, 5.0f, "once");
    app().advance(4.9);
    EXPECT_EQ(fired, 0);
    app().advance(0.2);
    EXPECT_EQ(fired, 1);
    sched().schedule([&](float) { ++fired; }, &owner, 0.1f, Scheduler::kRepeatForever, 0, false, "r");
    // An int has no destructor that could drop its timers, so they must be cancelled by hand
    // before the counter they refer to goes away.
    sched().unscheduleAllForTarget(&owner);
    app().advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, EngineQueueRunsInOrderAtTheStartOfTheFrame) {
    std::vector<std::string> order;
    Scene* root = runScene();
    Node* n = Node::create();
    root->addChild(n);
    // Timer and action are registered before the posts, so the expected order can come only from
    // the phases of the frame.
    n->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "t");
    n->runAction(CallFunc::create([&] { order.push_back("action"); }));
    sched().runOnEngineThread([&] { order.push_back("posted 1"); });
    sched().runOnEngineThread([&] {
        order.push_back("posted 2");
        // Posted while draining: runs next frame.
        sched().runOnEngineThread([&] { order.push_back("posted later"); });
    });
    EXPECT_TRUE(order.empty()); // never synchronous
    app().step();
    EXPECT_EQ(order, (std::vector<std::string>{"posted 1", "posted 2", "timer", "action"}));
    app().step();
    EXPECT_EQ(order.back(), "posted later");
}

TEST_F(SchedulerTest, WithdrawDropsOnlyTheOwnersFunctions) {
    int mine = 0, theirs = 0, anonymous = 0;
    Lifetime me, them;
    sched().runOnEngineThread(owned<>(&me, [&] { ++mine; }));
    sched().runOnEngineThread(owned<>(&them, [&] { ++theirs; }));
    sched().runOnEngineThread([&] { ++anonymous; });
    // A second function of the same owner, with others queued in between: withdraw has to search
    // the whole queue, not just its front.
    sched().runOnEngineThread(owned<>(&me, [&] { ++mine; }));
    EXPECT_EQ(sched().withdraw(&me), 2u);
    // A null owner matches nothing, not even the ownerless function that is queued at this moment.
    EXPECT_EQ(sched().withdraw(nullptr), 0u);
    app().step();
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
    EXPECT_EQ(anonymous, 1);
}
