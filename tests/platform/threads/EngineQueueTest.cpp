// The engine-thread queue filled from several threads at once (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Scheduler.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;

namespace {
// Worker threads post functions to the scheduler while the test's own thread acts as the engine
// thread and runs them by stepping the app. The plain counters and vectors are written by the
// posted functions or by a listener they call, so they need no lock; flags and counts that threads
// share directly are atomic. Each test joins its workers before the last step, so that nothing is
// still being posted when the results are read.
class EngineQueueTest : public HeadlessTest {};
} // namespace

TEST_F(EngineQueueTest, PostsFromManyThreadsRunOnceInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    Scheduler& sched = Director::getInstance().getScheduler();
    std::vector<std::vector<int>> seen(kThreads); // touched on the engine thread only
    // The posters count themselves in here and then spin on `go`, so that all eight start posting
    // together and do compete for the queue, rather than the first finishing before the last is
    // created.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                sched.runOnEngineThread([&seen, t, i] { seen[t].push_back(i); });
                if (i % 100 == 0) logInfo("poster %d at %d", t, i);
                (void)Device::nowMicros();
            }
        });
    }
    while (ready.load() < kThreads) std::this_thread::yield();
    go = true;
    // The engine thread keeps stepping while the others post.
    int total = 0;
    // The total is counted afresh after each step and the loop ends at 8 * 500 = 4000. The bound
    // on frames turns a lost post into a failed check instead of an endless loop.
    for (int frame = 0; frame < 100000 && total < kThreads * kPerThread; ++frame) {
        app().step();
        total = 0;
        for (auto& s : seen) total += static_cast<int>(s.size());
    }
    for (auto& th : threads) th.join();
    // One more step after the join lets a function that was queued twice run again, which would
    // make a list longer than 500.
    app().step();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        // Value i at index i shows the order within one thread. How the posts of different threads
        // interleave is left open.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(EngineQueueTest, WithdrawFromAnotherThreadWhilePosting) {
    Scheduler& sched = Director::getInstance().getScheduler();
    // Each posted function is tied to one of these owners, so withdrawing A's must leave B's in
    // the queue.
    Lifetime ownerA, ownerB;
    std::atomic<bool> stop{false};
    std::atomic<int> postedB{0};
    int ranA = 0, ranB = 0; // engine thread only
    std::thread posterA([&] {
        for (int i = 0; i < 2000; ++i) sched.runOnEngineThread(owned<>(&ownerA, [&] { ++ranA; }));
    });
    std::thread posterB([&] {
        for (int i = 0; i < 2000; ++i) {
            sched.runOnEngineThread(owned<>(&ownerB, [&] { ++ranB; }));
            ++postedB;
        }
    });
    std::thread withdrawer([&] {
        while (!stop.load()) {
            sched.withdraw(&ownerA);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 200; ++i) app().step();
    posterA.join();
    posterB.join();
    // Set only after both posters are done, so that withdrawals go on for as long as anything is
    // posted.
    stop = true;
    withdrawer.join();
    // A's functions posted after the withdrawer's last round may still be queued. This removes
    // them, and the step below runs what is left of B's.
    sched.withdraw(&ownerA);
    app().step();
    // How many of A's functions ran before being withdrawn depends on timing, so only the upper
    // bound can be checked.
    EXPECT_LE(ranA, 2000);
    EXPECT_EQ(ranB, 2000); // never withdrawn by someone else
    EXPECT_EQ(sched.queuedFunctionCount(), 0u);
}

TEST_F(EngineQueueTest, CustomEventsPostedFromAWorkerReachListenersOnTheEngineThread) {
    auto engine = std::this_thread::get_id();
    std::vector<int> payloads;
    bool onEngine = true;
    Director::getInstance().getEventDispatcher().addCustomEventListener("ANIMATE_CARD", [&](EventCustom* e) {
        // Once false it stays false, so a single call on a wrong thread is enough to fail the
        // test.
        onEngine = onEngine && std::this_thread::get_id() == engine;
        int* v = static_cast<int*>(e->getUserData());
        payloads.push_back(*v);
        delete v; // the listener owns the payload
    });
    std::thread worker([] {
        for (int i = 0; i < 50; ++i) {
            int* data = new int(i);
            // The worker only queues the dispatch. The listener is called from inside the queued
            // function, hence on the thread that steps.
            Scheduler::getInstance().runOnEngineThread(
                [data] { Director::getInstance().getEventDispatcher().dispatchCustomEvent("ANIMATE_CARD", data); });
        }
    });
    worker.join();
    // All 50 functions were queued before the join returned, and this one step must run them all.
    app().step();
    EXPECT_TRUE(onEngine);
    ASSERT_EQ(payloads.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(payloads[i], i);
}

TEST_F(EngineQueueTest, RefPtrCapturedOnAWorkerKeepsTheNodeAlive) {
    RefPtr<Node> node = Node::create();
    WeakPtr<Node> weak(node.get());
    std::atomic<bool> alive{true};
    std::thread worker([&, copy = node] {
        // Only the alive check and the RefPtr copy happen off the engine thread.
        alive = weak.isAlive();
        RefPtr<Node> again = copy;
        Scheduler::getInstance().runOnEngineThread([again] { again->setTag(5); });
    });
    worker.join();
    // From here the copy inside the queued function keeps the node alive. The step runs that
    // function and drops it, so the node must be gone afterwards.
    node = nullptr;
    app().step();
    EXPECT_TRUE(alive.load());
    EXPECT_FALSE(weak.isAlive());
}
