#include "tests/support/NetPump.h"

#include "platform/Scheduler.h"

#include <chrono>
#include <thread>

namespace testsupport {

bool pumpUntil(const std::function<bool()>& pred, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    auto& scheduler = plat::Scheduler::getInstance();
    for (;;) {
        scheduler.runQueuedFunctions();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void pumpFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

} // namespace testsupport
