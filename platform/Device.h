#pragma once
// Device services with test hooks: language, application version, vibration, wall clock and a
// random source. Safe from any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class Device {
public:
    // Two-letter language code of the device ("en" when unknown). Desktop: from LANG.
    static std::string getLanguageCode();
    static void setLanguageCode(const std::string& code); // "" restores the device's

    static std::string getAppVersion();
    static void setAppVersion(const std::string& version);

    // Vibrates (recorded; a backend may also act on it).
    static void vibrate(float seconds);
    static std::vector<float> vibrations();
    static void clearVibrations();
    static void setVibrationHandler(std::function<void(float)> handler);

    // Microseconds since 1970-01-01 00:00 UTC.
    static int64_t nowMicros();
    // Replaces the clock; null restores the system clock.
    static void setClock(std::function<int64_t()> clock);
    // Shifts the system clock (or the set clock) by `micros` (tests moving the UTC day).
    static void setClockOffset(int64_t micros);

    // Random bytes from the device's random source.
    static void randomBytes(uint8_t* out, size_t count);
    static uint32_t randomSeed();
    // Replaces the random source; null restores the device's.
    static void setRandomSource(std::function<void(uint8_t*, size_t)> source);

    // Every hook back to the device's behaviour, vibrations cleared.
    static void reset();
};

} // namespace plat
