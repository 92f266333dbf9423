#pragma once
// The one engine log: printf-style, with a level and a tag. Formats are always constants;
// untrusted text goes in as an argument ("%s"): every text argument has its control characters
// escaped and is cut after kLogArgumentLimit bytes, so a line stays one short line whatever a
// peer sends. Safe from any thread.
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#define PLAT_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))

namespace plat {

// Longest text argument kept in a log line, in bytes.
constexpr size_t kLogArgumentLimit = 512;

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* logLevelName(LogLevel level);

struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string tag;
    std::string message;
};

// Level Info, tag "zelto".
void log(const char* format, ...) PLAT_PRINTF(1, 2);
void logDebug(const char* format, ...) PLAT_PRINTF(1, 2);
void logInfo(const char* format, ...) PLAT_PRINTF(1, 2);
void logWarning(const char* format, ...) PLAT_PRINTF(1, 2);
void logError(const char* format, ...) PLAT_PRINTF(1, 2);
void logTagged(LogLevel level, const char* tag, const char* format, ...) PLAT_PRINTF(3, 4);
void logV(LogLevel level, const char* tag, const char* format, va_list args) PLAT_PRINTF(3, 0);

// Lines below this level are dropped (default Debug: everything).
void setLogLevel(LogLevel minimum);
// Whether lines go to stderr as well (default true; captures may turn it off).
void setLogEcho(bool echo);

// While alive, every log line is also recorded here (captures nest; each sees every line).
// Lines may arrive from any thread.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;
    // Whether any recorded message contains `text`.
    bool contains(const std::string& text) const;
    // Number of recorded messages containing `text`.
    size_t count(const std::string& text) const;
    // All messages joined with newlines.
    std::string text() const;
    void clear();

    void add(const LogRecord& record); // used by the log

private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
    bool previousEcho_ = true;
};

} // namespace plat
