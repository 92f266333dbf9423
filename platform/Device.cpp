/*
 * Answers device queries from one mutex-guarded state object whose overrides take precedence over
 * the real device. Empty strings and null functions in that state mean no override, and reset
 * returns to exactly that condition. Hooks are copied under the lock and called after it is
 * released, so a hook may itself call Device without deadlocking on the non-recursive mutex.
 */
#include "platform/Device.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>

namespace plat {

namespace {
struct DeviceState {
    std::mutex mutex;
    std::string language;
    std::string version;
    std::vector<float> vibrations;
    std::function<void(float)> vibrationHandler;
    std::function<int64_t()> clock;
    int64_t offset = 0;
    std::function<void(uint8_t*, size_t)> random;
};
DeviceState& state() {
    // Allocated once and not destroyed, so Device keeps working while other statics are torn down
    // at exit.
    static DeviceState* s = new DeviceState();
    return *s;
}

std::string systemLanguage() {
    // The first variable that starts with two letters wins, in this order. "de_DE.UTF-8" gives
    // "de"; "C" and "C.UTF-8" fail the letter test, and "POSIX" yields "po", which is skipped, so
    // the search moves on to the next variable.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && v[0] && v[1] && std::isalpha(static_cast<unsigned char>(v[0]))
            && std::isalpha(static_cast<unsigned char>(v[1]))) {
            std::string code{static_cast<char>(std::tolower(v[0])), static_cast<char>(std::tolower(v[1]))};
            if (code != "c" && code != "po") return code; // "C", "POSIX"
        }
    }
    return "en";
}
} // namespace

std::string Device::getLanguageCode() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // The environment is read again on each call while no override is set, so the result is not
    // cached.
    return state().language.empty() ? systemLanguage() : state().language;
}

void Device::setLanguageCode(const std::string& code) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().language = code;
}

std::string Device::getAppVersion() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!state().version.empty()) return state().version;
#ifdef ZELTO_VERSION
    return ZELTO_VERSION;
#else
    return "1.0.0";
#endif
}

void Device::setAppVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().version = version;
}

void Device::vibrate(float seconds) {
    std::function<void(float)> handler;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().vibrations.push_back(seconds);
        // The handler is copied so that it can run outside the lock; it may then call vibrations
        // or replace itself. The vibration is already recorded by the time it runs.
        handler = state().vibrationHandler;
    }
    if (handler) handler(seconds);
}

std::vector<float> Device::vibrations() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().vibrations;
}

void Device::clearVibrations() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().vibrations.clear();
}

void Device::setVibrationHandler(std::function<void(float)> handler) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().vibrationHandler = std::move(handler);
}

int64_t Device::nowMicros() {
    std::function<int64_t()> clock;
    int64_t offset;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        clock = state().clock;
        // Clock and offset are read under one lock so that they belong together. The offset is
        // added to either clock: a set clock returning 1000 with an offset of 500 gives 1500.
        offset = state().offset;
    }
    if (clock) return clock() + offset;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count() + offset;
}

void Device::setClock(std::function<int64_t()> clock) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().clock = std::move(clock);
}

void Device::setClockOffset(int64_t micros) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().offset = micros;
}

void Device::randomBytes(uint8_t* out, size_t count) {
    std::function<void(uint8_t*, size_t)> source;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        source = state().random;
    }
    // A replacement source fills the whole buffer itself, and the device generator is neither
    // created nor used.
    if (source) {
        source(out, count);
        return;
    }
    // A second mutex guards the generator, so drawing many bytes does not block the other Device
    // calls, which wait on the state's mutex.
    static std::mutex deviceMutex;
    std::lock_guard<std::mutex> lock(deviceMutex);
    static std::random_device* device = nullptr;
    static std::mt19937_64* fallback = nullptr;
    // Runs on the first use only: one of the two pointers is set here and kept for the rest of the
    // process.
    if (!device && !fallback) {
        try {
            device = new std::random_device();
        } catch (...) {
            fallback =
                new std::mt19937_64(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        }
    }
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = device ? (*device)() : static_cast<uint32_t>((*fallback)());
        // One draw is spent per byte, and only its low eight bits are kept.
        out[i] = static_cast<uint8_t>(v);
    }
}

uint32_t Device::randomSeed() {
    uint8_t b[4];
    randomBytes(b, 4);
    // The first byte is the lowest: bytes 1, 2, 3, 4 give 0x04030201, so a fixed source yields the
    // same seed on any platform. The casts come before the shifts because b[3] << 24 could
    // overflow a signed int.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void Device::setRandomSource(std::function<void(uint8_t*, size_t)> source) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().random = std::move(source);
}

void Device::reset() {
    // The state is cleared in place under one lock, so other threads see either all the hooks or
    // none of them. A device generator already created in randomBytes stays.
    std::lock_guard<std::mutex> lock(state().mutex);
    DeviceState& s = state();
    s.language.clear();
    s.version.clear();
    s.vibrations.clear();
    s.vibrationHandler = nullptr;
    s.clock = nullptr;
    s.offset = 0;
    s.random = nullptr;
}

} // namespace plat
