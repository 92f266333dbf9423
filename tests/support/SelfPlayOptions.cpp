/*
 * Turns the tool's arguments into options in one pass. Flags are set at once, while options with a
 * value are looked up in a table of ranges and targets and go through one strict number parser.
 * The game settings are filled in after the whole line has been accepted, so a failed parse leaves
 * them untouched.
 */
#include "tests/support/SelfPlayOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Decimal digits only (an optional minus sign first), within [lo, hi].
bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    // The sign is skipped when something follows it: "-5" is checked from the 5, while a lone "-"
    // is checked from index 0 and fails as a non-digit.
    size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i >= text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old value
    // would make a good number fail.
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

} // namespace

const char* SelfPlayOptions::usage() {
    return "usage: zelto-selfplay --seed S --players 2|4 --level 1..3 --games G "
           "[--min-drop M --score L --safe-turn 0|1] [--trace FILE] [--verbose] [--threaded]";
}

bool SelfPlayOptions::parse(const std::vector<std::string>& args, std::string& error) {
    // Minus one marks a required number as not given. The ranges below start at 0 or higher, so no
    // accepted value can be mistaken for it.
    long long players = -1, level = -1, minDrop = settings.minDrop, score = settings.score, safeTurn = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        if (opt == "--verbose") {
            verbose = true;
            continue;
        }
        if (opt == "--threaded") {
            threaded = true;
            continue;
        }
        struct Number {
            const char* name;
            long long lo, hi;
            long long* out;
        } numbers[] = {
            {"--seed", 0, 0xFFFFFFFFLL, &seed},
            {"--players", 2, 4, &players},
            {"--level", 1, 3, &level},
            {"--games", 1, 100000000, &games},
            {"--min-drop", 0, 1000, &minDrop},
            {"--score", 1, 100000, &score},
            {"--safe-turn", 0, 1, &safeTurn},
        };
        const Number* number = nullptr;
        for (const Number& n : numbers)
            if (opt == n.name) number = &n;
        if (!number && opt != "--trace") {
            error = "unknown option " + opt;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like: after "--trace", the word "--verbose"
        // becomes the file name.
        const std::string& value = args[++i];
        if (!number) {
            if (value.empty()) {
                error = "--trace needs a file name";
                return false;
            }
            tracePath = value;
            continue;
        }
        // The range 2 to 4 lets 3 through, so it is turned down separately; that test must come
        // second, because parseInt is what stores the new value in players.
        if (!parseInt(value, number->lo, number->hi, *number->out) || (number->out == &players && players == 3)) {
            error = "bad value for " + opt + ": '" + value + "'";
            return false;
        }
    }
    if (seed < 0 || players < 0 || level < 0 || games < 0) {
        error = "--seed, --players, --level and --games are needed";
        return false;
    }
    settings.players = int(players);
    settings.level = BotPlayerLevel(int(level));
    settings.minDrop = int(minDrop);
    settings.score = int(score);
    settings.safeTurn = safeTurn != 0;
    return true;
}
