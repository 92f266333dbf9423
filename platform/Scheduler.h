#pragma once
// Timers and the run-on-the-engine-thread queue.
//
// Timers belong to a target (any object; nodes use themselves) and a name. Scheduling a name
// that is pending for the same target replaces its callback and restarts it. Timers of a paused
// target wait (nodes pause their target while not running). Callbacks may schedule and cancel
// timers, their own included; a cancelled timer never fires again, even later in the same frame.
//
// Everything is engine-thread only except runOnEngineThread / withdraw, which any thread may call.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Owned.h"

namespace plat {

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    using Callback = std::function<void(float)>;

    // The director's scheduler.
    static Scheduler& getInstance();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One-shot timer: fires once `delay` seconds from now. A `keepAlive` object (the node) is
    // retained while the callback runs.
    void scheduleOnce(
        Callback callback, const void* target, float delay, const std::string& name, Ref* keepAlive = nullptr);
    // Repeating timer: fires after `delay` (or after `interval` when delay is 0), then every
    // `interval` seconds (0: every frame), `repeat` more times (kRepeatForever: until cancelled).
    // `paused` pauses the target if it has no timers yet (nodes pass !isRunning()).
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay, bool paused,
        const std::string& name, Ref* keepAlive = nullptr);
    void unschedule(const std::string& name, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& name, const void* target) const;
    size_t timerCount() const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Advances every timer by dt and fires those that are due. Called by Director::step.
    void update(float dt);

    // Queues fn to run on the engine thread at the start of the next frame, after everything
    // queued before it (FIFO). Any thread.
    void runOnEngineThread(std::function<void()> fn);
    // The same for an owner's task (see Owned.h): it runs only while its owner lives, and the
    // owner may withdraw it while it waits.
    void runOnEngineThread(Owned<void()> task);
    // Drops the queued tasks of this owner (never those of other owners, never plain
    // functions). Any thread. Returns how many were dropped.
    size_t withdraw(const Ref* owner) { return withdrawKey(ownerKey(owner)); }
    size_t withdraw(const Lifetime* owner) { return withdrawKey(ownerKey(owner)); }
    size_t withdraw(std::nullptr_t) { return 0; }
    // Runs the functions queued before this call. Engine thread (Director::step).
    size_t runQueuedFunctions();
    size_t queuedFunctionCount() const;
    // Drops every queued function without running it (shutdown, tests). Returns how many.
    size_t discardQueuedFunctions();

private:
    struct Timer;
    struct TargetEntry {
        bool paused = false;
        std::vector<std::shared_ptr<Timer>> timers;
    };
    struct Posted {
        uint64_t seq;
        const void* owner; // the task's owner; null for a plain function
        std::function<void()> fn;
    };

    void post(std::function<void()> fn, const void* owner);
    size_t withdrawKey(const void* owner);

    std::shared_ptr<Timer> find(const std::string& name, const void* target) const;
    void add(std::shared_ptr<Timer> timer, bool paused);

    std::map<const void*, TargetEntry> targets_;
    uint64_t timerSeq_ = 0;

    mutable std::mutex queueMutex_;
    std::deque<Posted> queue_;
    uint64_t postSeq_ = 0;
};

} // namespace plat
