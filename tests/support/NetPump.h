#pragma once
// Waiting for network events in tests: the transports report on the engine thread, so a test
// (which runs on the engine thread) drains the engine's queue while it waits.
#include <functional>

namespace testsupport {

// Drains the engine thread's queue until pred() is true or `seconds` of real time pass.
bool pumpUntil(const std::function<bool()>& pred, double seconds = 10.0);

// Drains the engine thread's queue for `seconds` of real time.
void pumpFor(double seconds);

} // namespace testsupport
