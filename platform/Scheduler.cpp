/*
 * Keeps timers grouped by target and fires them from update, and separately keeps a mutex-guarded
 * queue of functions that other threads may fill. scheduleOnce and schedule build a Timer and hand
 * it to add; update works on a snapshot of shared pointers, so the cancelled flag is what tells it
 * that a timer has left targets_ in the meantime. Whatever removes a timer from targets_ therefore
 * sets that flag first. On the queue side, post numbers the entries and runQueuedFunctions uses
 * the numbers to know where to stop.
 */
#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Director.h"
#include "platform/Ref.h"

namespace plat {

struct Scheduler::Timer {
    Callback callback;
    const void* target = nullptr;
    // A raw pointer that holds no reference while the timer waits; update takes one just for the
    // timer's turn.
    Ref* keepAlive = nullptr;
    std::string name;
    float interval = 0;
    float delay = 0;
    unsigned repeat = 0; // further firings after the first (kRepeatForever: no end)
    bool once = false;
    bool cancelled = false;
    bool firstDone = false;
    unsigned fired = 0;
    // Time gathered since scheduling; once firstDone is set, the remainder left over from the last
    // firing.
    float elapsed = 0;
    uint64_t seq = 0;
};

Scheduler& Scheduler::getInstance() { return Director::getInstance().getScheduler(); }

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { unscheduleAll(); }

std::shared_ptr<Scheduler::Timer> Scheduler::find(const std::string& name, const void* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (const auto& t : it->second.timers)
        if (!t->cancelled && t->name == name) return t;
    return nullptr;
}

void Scheduler::add(std::shared_ptr<Timer> timer, bool paused) {
    auto it = targets_.find(timer->target);
    if (it == targets_.end()) {
        it = targets_.emplace(timer->target, TargetEntry{}).first;
        // The argument counts only for a new entry. A target that already has timers keeps its own
        // state, so scheduleOnce on a paused target waits too.
        it->second.paused = paused;
    }
    // A pending timer of the same name is replaced (restarted with the new callback).
    auto& timers = it->second.timers;
    for (auto& t : timers)
        if (t->name == timer->name) t->cancelled = true;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->cancelled; }), timers.end());
    // A restarted timer gets a new number, so it moves behind the timers scheduled before the
    // restart.
    timer->seq = ++timerSeq_;
    timers.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(
    Callback callback, const void* target, float delay, const std::string& name, Ref* keepAlive) {
    auto t = std::make_shared<Timer>();
    t->callback = std::move(callback);
    t->target = target;
    t->keepAlive = keepAlive;
    t->name = name;
    t->delay = delay;
    t->once = true;
    add(std::move(t), false);
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
    bool paused, const std::string& name, Ref* keepAlive) {
    auto t = std::make_shared<Timer>();
    t->callback = std::move(callback);
    t->target = target;
    t->keepAlive = keepAlive;
    t->name = name;
    t->interval = std::max(0.0f, interval);
    t->delay = delay > 0 ? delay : t->interval;
    t->repeat = repeat;
    add(std::move(t), paused);
}

void Scheduler::unschedule(const std::string& name, const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& timers = it->second.timers;
    for (auto& t : timers)
        if (t->name == name) t->cancelled = true;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->cancelled; }), timers.end());
    // An emptied entry takes its paused flag with it, so the next schedule call sets that state
    // anew.
    if (timers.empty()) targets_.erase(it);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // update may still hold these timers in its snapshot; the flag makes it skip them once the
    // entry is gone.
    for (auto& t : it->second.timers) t->cancelled = true;
    targets_.erase(it);
}

void Scheduler::unscheduleAll() {
    for (auto& [target, entry] : targets_)
        for (auto& t : entry.timers) t->cancelled = true;
    targets_.clear();
}

bool Scheduler::isScheduled(const std::string& name, const void* target) const { return find(name, target) != nullptr; }

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& [target, entry] : targets_) n += entry.timers.size();
    return n;
}

void Scheduler::pauseTarget(const void* target) {
    auto it = targets_.find(target);
    // Without an entry there is nothing to mark, so pausing a target before its first timer has no
    // effect; schedule takes the state as an argument instead.
    if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    if (it->second.timers.empty()) targets_.erase(it);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::update(float dt) {
    // Fire from a snapshot in scheduling order; changes made by callbacks apply to it at once
    // (cancelled timers are skipped, new ones start next frame).
    std::vector<std::shared_ptr<Timer>> due;
    for (auto& [target, entry] : targets_) {
        if (entry.paused) continue;
        for (auto& t : entry.timers) due.push_back(t);
    }
    // targets_ is ordered by address, so unsorted firing across targets would depend on where the
    // objects lie in memory.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });

    for (auto& t : due) {
        // Checked at each turn because an earlier callback in this pass may have cancelled the
        // timer or paused its target. A skipped timer gains no time, so a paused one goes on from
        // where it stopped.
        if (t->cancelled || isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        // Stays below the cancelled check, so the pointer of a timer removed earlier in the pass
        // is not touched.
        RefPtr<Ref> keep(t->keepAlive);
        if (t->once) {
            if (t->elapsed >= t->delay) {
                // Leaves the scheduler before it runs: the callback may schedule the same name again.
                unschedule(t->name, t->target);
                Callback cb = t->callback;
                // One-shots receive the time really waited: a 0.5 s delay reached at 0.6 s passes
                // 0.6.
                cb(t->elapsed);
            }
            continue;
        }
        // Fires once; false when the timer is finished or was cancelled by its callback.
        auto fire = [&](float arg) {
            ++t->fired;
            // With repeat = 2 the third firing makes 3 > 2 true and is the last.
            bool last = t->repeat != kRepeatForever && t->fired > t->repeat;
            // Removal comes first here too; done after the callback, it would cancel a timer the
            // callback had just scheduled under this name.
            if (last) unschedule(t->name, t->target);
            Callback cb = t->callback;
            cb(arg);
            return !last && !t->cancelled;
        };
        if (!t->firstDone) {
            if (t->elapsed < t->delay) continue;
            // The overshoot is kept so later firings do not drift. With delay and interval 0.5 and
            // dt 1.2, 0.7 remains after the first firing, the loop below fires once more, and 0.2
            // carries into the next frame.
            t->elapsed -= t->delay;
            t->firstDone = true;
            if (!fire(t->delay > 0 ? t->delay : dt)) continue;
            // A zero interval must not reach the loop below, whose condition would stay true; such
            // a timer fires at most once per frame.
            if (t->interval == 0) {
                t->elapsed = 0;
                continue;
            }
        } else if (t->interval == 0) {
            t->elapsed = 0;
            fire(dt);
            continue;
        }
        // Catch up with every firing due in this frame.
        while (t->elapsed >= t->interval) {
            t->elapsed -= t->interval;
            if (!fire(t->interval)) break;
        }
    }
}

// ---------------------------------------------------------------- engine-thread queue

void Scheduler::runOnEngineThread(std::function<void()> fn) { post(std::move(fn), nullptr); }

void Scheduler::runOnEngineThread(Owned<void()> task) {
    // Read before the move below hands the task away.
    const void* owner = task.owner();
    post(std::move(task), owner);
}

void Scheduler::post(std::function<void()> fn, const void* owner) {
    // Calling an empty std::function throws, so none is queued.
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Numbered under the lock, so queue order and seq order agree, which runQueuedFunctions relies
    // on.
    queue_.push_back(Posted{++postSeq_, owner, std::move(fn)});
}

size_t Scheduler::withdrawKey(const void* owner) {
    // Plain functions are queued with a null owner, so a null key would match them all.
    if (!owner) return 0;
    std::vector<std::function<void()>> dropped; // destroyed outside the lock
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        for (auto it = queue_.begin(); it != queue_.end();) {
            if (it->owner == owner) {
                dropped.push_back(std::move(it->fn));
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }
    }
    return dropped.size();
}

size_t Scheduler::runQueuedFunctions() {
    uint64_t end;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Functions posted during the run get higher numbers and wait for the next call, so one
        // that posts itself again cannot keep the loop going. With end = 5, a function posted
        // meanwhile is number 6 and stops it.
        end = postSeq_;
    }
    size_t ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (queue_.empty() || queue_.front().seq > end) break;
            fn = std::move(queue_.front().fn);
            queue_.pop_front();
        }
        // Runs with the lock released, so fn may itself post or withdraw; the mutex is not
        // recursive.
        fn();
        ++ran;
    }
    return ran;
}

size_t Scheduler::discardQueuedFunctions() {
    std::deque<Posted> dropped; // destroyed outside the lock
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        dropped.swap(queue_);
    }
    return dropped.size();
}

size_t Scheduler::queuedFunctionCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

} // namespace plat
