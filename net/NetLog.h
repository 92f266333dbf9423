#pragma once

// Logging of the back-end clients through the platform log. Formats are constants; text
// from the network goes in only as an argument, redacted and truncated (json::redacted).
#include "platform/Log.h"

#define NET_LOG_INFO(...) ::plat::logTagged(::plat::LogLevel::Info, "net", __VA_ARGS__)
#define NET_LOG_ERROR(...) ::plat::logTagged(::plat::LogLevel::Error, "net", __VA_ARGS__)
