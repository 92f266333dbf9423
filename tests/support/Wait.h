#pragma once
// Waiting in a test for what another thread, process or server brings about: the one loop that
// polls a condition in real time. Header only, so that every test program can use it.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Checks `done` until it holds or `seconds` of real time have passed; between two checks calls
// `between` (when given: a frame, the engine's queue) and pauses for `pause`. True when `done`
// held, false on time-out (`done` is checked at least once).
inline bool waitUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& between = {},
    std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        if (between) between();
        std::this_thread::sleep_for(pause);
    }
}

} // namespace testsupport
