/*
 * Passes printf-style messages to the platform log at Info level.
 */
#include "rules/RulesPlatform.h"

#include <cstdarg>

#include "platform/Log.h"

void zeltoLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    plat::logV(plat::LogLevel::Info, "zelto", format, args);
    va_end(args);
}
