#pragma once
// Internal to the transports: hand work to the engine thread, and log.
#include <functional>

namespace plat::netdetail {

// Queues fn to run on the engine thread (thread-safe, never runs it synchronously).
void postToEngine(std::function<void()> fn);

} // namespace plat::netdetail

namespace plat::netdetail {

// One line in the platform log. Callers pass constant formats; never URLs, tokens or frames.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace plat::netdetail
