#pragma once

// Drives the rules engine's dispatcher in its threadless mode on the headless application's
// clock, so that a test sees the game's events reach the scene at the moments they would come
// from the dispatcher thread, frame by frame, with the real pauses (200 ms between events,
// 3.2 s after a refill of the main deck, 1.5 s before the game over).
//
// Construction switches the dispatcher to threadless mode (stopping any thread), gives it a
// pacing whose clock is the application's and a post observer; a per-frame timer of the
// engine's scheduler runs a pass whenever the pause returned by the previous one is over.
// The first pass comes on the frame after the dispatcher starts serving a game, as a new
// thread's would. The events go through the platform's run-on-the-engine-thread queue and
// custom events, like the application's. Destruction restores the thread mode and the
// defaults.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {
class HeadlessApp;
}

class FramePacer {
public:
    // One custom event the dispatcher posted, with the application's time in milliseconds.
    struct Posted {
        std::string name;
        int64_t atMs = 0;
    };

    explicit FramePacer(plat::HeadlessApp& app);
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    std::vector<Posted> posted() const;
    // Times of the posts of one event name.
    std::vector<int64_t> postedAt(const std::string& name) const;
    void clearPosted();
    // Passes run so far.
    uint64_t passes() const { return passes_; }
    int64_t nowMs() const;

private:
    class Clock;
    void onFrame();

    plat::HeadlessApp& app_;
    std::shared_ptr<Clock> clock_;
    bool serving_ = false;
    double nextPassAt_ = 0;
    uint64_t passes_ = 0;
    mutable std::mutex mutex_;
    std::vector<Posted> posted_;
};
