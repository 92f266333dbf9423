#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The pace of the game's events on screen. The dispatcher asks the pacing for every pause it
// makes (200 ms between events, 3.2 s after a refill of the main deck, 1.5 s before the game
// over); the pacing says how long to really wait. The application uses real time; tests and
// self-play use no pause at all or a virtual clock, which changes nothing in the order of
// events.
class ZeltoPacing {
public:
    virtual ~ZeltoPacing() = default;
    // Called for each pause of the given nominal length; returns the real time to wait.
    virtual std::chrono::milliseconds pause(std::chrono::milliseconds nominal) = 0;
    // The pacing's notion of now, in milliseconds since the dispatcher started; a virtual
    // clock counts the nominal pauses, real time counts real time.
    virtual int64_t nowMs() const = 0;
    // False when pauses take no real time: an idle dispatcher then waits for the next event
    // instead of passing every 200 ms.
    virtual bool isRealTime() const { return true; }
};

class RealTimePacing : public ZeltoPacing {
public:
    RealTimePacing() : start_(std::chrono::steady_clock::now()) {}
    std::chrono::milliseconds pause(std::chrono::milliseconds nominal) override { return nominal; }
    int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// No real waiting; the clock advances by the nominal pauses.
class VirtualClockPacing : public ZeltoPacing {
public:
    std::chrono::milliseconds pause(std::chrono::milliseconds nominal) override {
        now_.fetch_add(nominal.count());
        return std::chrono::milliseconds(0);
    }
    int64_t nowMs() const override { return now_.load(); }
    bool isRealTime() const override { return false; }

private:
    std::atomic<int64_t> now_{0};
};
