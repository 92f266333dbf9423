#include "platform/net/EngineBridge.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <cstdarg>

namespace plat::netdetail {

void postToEngine(std::function<void()> fn) { Scheduler::getInstance().runOnEngineThread(std::move(fn)); }

void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    plat::logV(LogLevel::Warning, "net", format, args);
    va_end(args);
}

} // namespace plat::netdetail
