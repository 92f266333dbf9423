/*
 * Drives the shared events dispatcher from the application's frames instead of a thread. The
 * constructor installs a clock, a post observer and a repeating callback; each frame that callback
 * runs the passes now due, and the pause a pass returns sets when the next is due. Posts are
 * recorded under a mutex.
 */
#include "tests/support/FramePacer.h"

#include <cmath>

#include "platform/Scheduler.h"
#include "platform/headless/HeadlessApp.h"
#include "rules/ZeltoEventsDispatcher.h"

namespace {
constexpr const char* kTimer = "frame_pacer";
// Frames advance in steps of 1/60 s in single precision: a pass due within this much counts as due.
constexpr double kSlack = 1e-4;
} // namespace

// The application's clock as the dispatcher's pacing (it is only read: passes never wait).
class FramePacer::Clock : public ZeltoPacing {
public:
    explicit Clock(plat::HeadlessApp& app) : app_(app) {}
    std::chrono::milliseconds pause(std::chrono::milliseconds) override { return std::chrono::milliseconds(0); }
    // Rounds to the nearest millisecond: 1/60 s reads as 17.
    int64_t nowMs() const override { return std::llround(app_.elapsed() * 1000.0); }
    bool isRealTime() const override { return false; }

private:
    plat::HeadlessApp& app_;
};

FramePacer::FramePacer(plat::HeadlessApp& app) : app_(app), clock_(std::make_shared<Clock>(app)) {
    ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
    d->setThreadless(true);
    d->setEngineHooks(nullptr);
    d->setPacing(clock_);
    d->setPostObserver([this](const std::string& name, int64_t atMs) {
        std::lock_guard<std::mutex> g(mutex_);
        posted_.push_back({name, atMs});
    });
    plat::Scheduler::getInstance().schedule(
        [this](float) { onFrame(); }, this, 0, plat::Scheduler::kRepeatForever, 0, false, kTimer);
}

FramePacer::~FramePacer() {
    // The callback and the observer both capture this object, so neither may outlive it.
    plat::Scheduler::getInstance().unscheduleAllForTarget(this);
    ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
    d->setThreadless(false);
    d->setPacing(nullptr);
    d->setPostObserver(nullptr);
}

int64_t FramePacer::nowMs() const { return clock_->nowMs(); }

void FramePacer::onFrame() {
    ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
    if (!d->isRunning()) {
        // Forgetting the schedule here gives a restarted dispatcher its first pass on the first
        // frame that sees it running.
        serving_ = false;
        return;
    }
    const double now = app_.elapsed();
    if (!serving_) {
        serving_ = true;
        nextPassAt_ = now;
    }
    // Normally one pass per due time; a long frame catches up with every pass it covers.
    while (serving_ && now + kSlack >= nextPassAt_) {
        std::chrono::milliseconds pause = d->runPass();
        ++passes_;
        // Counts from the due time, not from now, so frame lengths add no drift. With 10 ms pauses
        // from 0, the frame at 16.7 ms runs the pass due at 10, and the one at 33.3 ms those due
        // at 20 and 30.
        nextPassAt_ += double(pause.count()) / 1000.0;
        serving_ = d->isRunning();
    }
}

std::vector<FramePacer::Posted> FramePacer::posted() const {
    std::lock_guard<std::mutex> g(mutex_);
    return posted_;
}

std::vector<int64_t> FramePacer::postedAt(const std::string& name) const {
    std::vector<int64_t> at;
    std::lock_guard<std::mutex> g(mutex_);
    for (const Posted& p : posted_)
        if (p.name == name) at.push_back(p.atMs);
    return at;
}

void FramePacer::clearPosted() {
    std::lock_guard<std::mutex> g(mutex_);
    posted_.clear();
}
