/*
 * Queued functions run before each check, so pred sees their effects; pumpFor passes a pred that
 * never holds and runs until the timeout.
 */
#include "tests/support/NetPump.h"

#include "platform/Scheduler.h"
#include "tests/support/Wait.h"

namespace testsupport {

bool pumpUntil(const std::function<bool()>& pred, double seconds) {
    auto& scheduler = plat::Scheduler::getInstance();
    return waitUntil(
        [&] {
            scheduler.runQueuedFunctions();
            return pred();
        },
        seconds);
}

void pumpFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

} // namespace testsupport
