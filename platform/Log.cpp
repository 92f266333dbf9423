/*
 * Formats log lines and delivers them to the live captures and, when echo is on, to stderr. The
 * printf-style entry points all go through logV, which has formatLine build the message before it
 * takes the lock on the shared LogState. Text arguments are escaped and cut in appendArgument,
 * while numbers and pointers are left to snprintf. A LogCapture registers itself in LogState for
 * its lifetime and guards its records with a mutex of its own.
 */
#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {
// The mutex guards the other three fields; take it before reading or changing any of them.
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    bool echo = true;
    LogLevel minimum = LogLevel::Debug;
};
// Built on first use, so logging works even from the constructor of another static object, and the
// language makes that first call thread-safe.
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

namespace {

// Appends one text argument: control characters written as escapes (\n, \t, \r, \xNN) so a
// line stays one line and no terminal sequence gets through, at most kLogArgumentLimit bytes of
// it (never cutting a UTF-8 sequence), and "..." when it was cut.
void appendArgument(std::string& out, const char* text, size_t length) {
    // text[keep] is the first byte left out. While it is a UTF-8 continuation byte the cut would
    // split a character, so it moves back to the lead byte. A three-byte character at 511 to 513
    // gives keep = 511 and is dropped whole. The limit counts source bytes; escapes can make the
    // output longer.
    size_t keep = std::min(length, kLogArgumentLimit);
    if (keep < length)
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    for (size_t i = 0; i < keep; ++i) {
        // Unsigned, because bytes of UTF-8 sequences would be negative as signed chars and be
        // escaped as control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (keep < length) out += "...";
}

// printf formatting in which every %s and %c argument goes through appendArgument; other
// conversions are formatted as printf would.
std::string formatLine(const char* format, va_list args) {
    // Each pass copies the plain text up to the next percent sign, parses one directive and reads
    // its arguments. Every va_arg must match what the caller passed in type and order, or all
    // later arguments are misread.
    std::string out;
    const char* p = format;
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out += p;
            break;
        }
        out.append(p, static_cast<size_t>(percent - p));
        const char* q = percent + 1;
        if (*q == '%') {
            out += '%';
            p = q + 1;
            continue;
        }
        // flags, width, precision
        while (*q && std::strchr("-+ #0", *q)) ++q;
        // Only a '*' width is stored, since it comes from the arguments; a width in digits stays
        // in the directive text for snprintf to read.
        int width = -1;
        bool starWidth = false;
        if (*q == '*') {
            starWidth = true;
            ++q;
        } else {
            while (*q >= '0' && *q <= '9') ++q;
        }
        int precision = -1;
        bool starPrecision = false;
        if (*q == '.') {
            ++q;
            if (*q == '*') {
                starPrecision = true;
                ++q;
            } else {
                // A dot without digits means precision 0, as in printf. The value is needed for
                // %s; for numbers snprintf reads it again from the directive.
                precision = 0;
                while (*q >= '0' && *q <= '9') precision = precision * 10 + (*q++ - '0');
            }
        }
        const char* lengthStart = q;
        while (*q && std::strchr("hljztL", *q)) ++q;
        const std::string lengthMod(lengthStart, static_cast<size_t>(q - lengthStart));
        const char conversion = *q;
        // The format ended inside a directive: the rest is copied as written and no argument is
        // read.
        if (!conversion) {
            out += percent;
            break;
        }
        // printf's argument order is width, precision, value, so these must be read before the
        // switch takes the value.
        if (starWidth) width = va_arg(args, int);
        if (starPrecision) precision = va_arg(args, int);
        (void)width;
        // The complete directive from the percent sign to the conversion letter, such as "%-8.3f",
        // ready to pass to snprintf on its own.
        const std::string directive(percent, static_cast<size_t>(q + 1 - percent));
        char buffer[128];
        auto put = [&](auto value) {
            int n = starWidth && starPrecision
                ? std::snprintf(buffer, sizeof buffer, directive.c_str(), width, precision, value)
                : starWidth     ? std::snprintf(buffer, sizeof buffer, directive.c_str(), width, value)
                : starPrecision ? std::snprintf(buffer, sizeof buffer, directive.c_str(), precision, value)
                                : std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
            // snprintf returns the length it wanted, not what it stored. "%200d" returns 200 but
            // leaves 127 characters in the buffer, so the count is capped there; a negative result
            // adds nothing.
            if (n > 0) out.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
        };
        switch (conversion) {
            case 's': {
                const char* text = va_arg(args, const char*);
                if (!text) text = "(null)";
                // With a precision the scan stops at that many bytes, so "%.*s" also works on text
                // without a terminator. A negative '*' precision counts as none.
                const size_t length =
                    precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
                appendArgument(out, text, length);
                break;
            }
            case 'c': {
                const char c = static_cast<char>(va_arg(args, int));
                appendArgument(out, &c, 1);
                break;
            }
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                // Chars and shorts arrive promoted to int, so h and hh need no case here; the
                // directive still carries them and snprintf narrows the value. Unsigned values are
                // read through a signed type of the same size, and the conversion letter decides
                // how the bits are printed.
                if (lengthMod == "ll" || lengthMod == "j")
                    put(va_arg(args, long long));
                else if (lengthMod == "l")
                    put(va_arg(args, long));
                else if (lengthMod == "z" || lengthMod == "t")
                    put(va_arg(args, size_t));
                else
                    put(va_arg(args, int));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (lengthMod == "L")
                    put(va_arg(args, long double));
                else
                    put(va_arg(args, double));
                break;
            case 'p': put(va_arg(args, void*)); break;
            // %n ends up here as well, so it is printed as text and writes nothing through a
            // pointer.
            default:
                // Not a conversion the log knows (formats are checked when compiled): kept as written.
                out += directive;
                break;
        }
        p = q + 1;
    }
    return out;
}

} // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "info";
}

void logV(LogLevel level, const char* tag, const char* format, va_list args) {
    LogState& s = state();
    LogRecord record;
    record.level = level;
    record.tag = tag ? tag : "";
    va_list copy;
    // formatLine uses up the list it is given; working on a copy leaves args usable for the
    // caller.
    va_copy(copy, args);
    record.message = formatLine(format, copy);
    va_end(copy);
    // Taken only after formatting, so slow formatting does not hold up other threads. The price is
    // that a line below the minimum level is formatted before it is dropped.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (level < s.minimum) return;
    // Holding the state lock keeps each capture alive during add, as its destructor needs the same
    // lock. The order is state lock first, then the capture's own; code holding a capture's lock
    // must not log.
    for (LogCapture* c : s.captures) c->add(record);
    if (s.echo) {
        std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level), record.tag.c_str(), record.message.c_str());
    }
}

// A macro because va_start has to run in the variadic function itself; it needs that function's
// last named parameter to be called format.
#define PLAT_LOG_BODY(level, tag) \
    va_list args; \
    va_start(args, format); \
    logV(level, tag, format, args); \
    va_end(args)

void log(const char* format, ...) { PLAT_LOG_BODY(LogLevel::Info, "zelto"); }
void logDebug(const char* format, ...) { PLAT_LOG_BODY(LogLevel::Debug, "zelto"); }
void logInfo(const char* format, ...) { PLAT_LOG_BODY(LogLevel::Info, "zelto"); }
void logWarning(const char* format, ...) { PLAT_LOG_BODY(LogLevel::Warning, "zelto"); }
void logError(const char* format, ...) { PLAT_LOG_BODY(LogLevel::Error, "zelto"); }
void logTagged(LogLevel level, const char* tag, const char* format, ...) { PLAT_LOG_BODY(level, tag); }

void setLogLevel(LogLevel minimum) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().minimum = minimum;
}

void setLogEcho(bool echo) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().echo = echo;
}

LogCapture::LogCapture(bool echo) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    previousEcho_ = s.echo;
    s.echo = echo;
    s.captures.push_back(this);
}

// Captures must end in reverse order of creation for echo to come back right. If A (saved true)
// ended before B (saved false), B would leave echo off. A setLogEcho made while the capture lives
// is undone here too.
LogCapture::~LogCapture() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
    s.echo = previousEcho_;
}

void LogCapture::add(const LogRecord& record) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(record);
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogRecord> LogCapture::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

// Leaves the locking to count; taking the mutex here as well would deadlock, as it is not
// recursive.
bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

// Counts messages, not occurrences: a message holding the text twice adds one.
size_t LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const LogRecord& r : records_)
        if (r.message.find(text) != std::string::npos) ++n;
    return n;
}

std::string LogCapture::text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const LogRecord& r : records_) {
        out += r.message;
        out += '\n';
    }
    return out;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
}

} // namespace plat
