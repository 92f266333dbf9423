#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace plat {

namespace {
struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  bool echo = true;
  LogLevel minimum = LogLevel::Debug;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void logV(LogLevel level, const char* tag, const char* format, va_list args) {
  LogState& s = state();
  char buffer[1024];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  LogRecord record;
  record.level = level;
  record.tag = tag ? tag : "";
  if (n < 0) {
    record.message = format;
  } else if (static_cast<size_t>(n) < sizeof buffer) {
    record.message.assign(buffer, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    big.resize(static_cast<size_t>(n));
    record.message = std::move(big);
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (level < s.minimum) return;
  for (LogCapture* c : s.captures) c->add(record);
  if (s.echo) {
    std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level), record.tag.c_str(), record.message.c_str());
  }
}

#define PLAT_LOG_BODY(level, tag)      \
  va_list args;                        \
  va_start(args, format);              \
  logV(level, tag, format, args);      \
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

std::vector<LogRecord> LogCapture::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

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

}  // namespace plat
