/*
 * Turns the words of the command line into a ShellOptions by looking each one up in a single
 * table. A row holds the option's name, whether a value follows, a closure that checks and stores
 * the value, and its help lines; parse and usage both read this table, so a new row reaches both.
 * A closure returns "" when it took the value, otherwise the phrase that parse puts after
 * "<option> needs". The first error ends the parse, and options taken before it stay set. Rules
 * between options are checked after the last word, so the order of the words does not matter to
 * them.
 */
#include "shell/ShellOptions.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shell/MiniGameEntry.h"
#include "shell/OlderLobbyEntry.h"
#include "shell/OverlayShowcase.h"

namespace {

// Seconds written in decimal: digits with at most one decimal point ("2", "0.5", ".5");
// no sign, exponent, hexadecimal or words such as "inf".
bool parseSeconds(const std::string& text, double& out, double max = 24 * 3600) {
    if (text.empty() || text.size() > 32) return false;
    // The two counts settle the odd shapes: "5." and ".5" pass, while "." has no digit and "1.2.3"
    // has two points.
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1) return false;
    double v = std::strtod(text.c_str(), nullptr);
    // Both ends are allowed: with the default limit of a day, 86400 passes and 86401 does not.
    // `out` is written only on success, so a refused value leaves the option's default in place.
    if (!(v >= 0) || v > max) return false;
    out = v;
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    // A separator in first or last place is refused here, so "x600" and "800x" never reach the
    // number parsing.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    long pw = std::strtol(text.c_str(), &end, 10);
    // The first number must end exactly at the separator: "800x600" stops at index 3, where the x
    // is, but "80a0x600" stops at the "a" and is refused.
    if (end != text.c_str() + x) return false;
    long ph = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    // strtol returns the limit of long for a number too large for it, and this range check refuses
    // that too. Width and height are then written together, or not at all.
    if (pw < 64 || ph < 64 || pw > 16384 || ph > 16384) return false;
    w = int(pw);
    h = int(ph);
    return true;
}

bool parseInt(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Text without digits leaves `end` on its first character, so "abc" fails the `*end` test, as
    // "12abc" does. An overflowing number is clamped by strtoll to the limit of long long, which
    // lies outside the ranges that the options pass.
    if (!end || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// "X,Y@SECONDS" with X and Y inside the design area.
bool parseTap(const std::string& text, ShellOptions::Tap& tap) {
    const size_t comma = text.find(',');
    const size_t at = text.find('@');
    // The comma has to come before the at sign: "1@2,3" is refused.
    if (comma == std::string::npos || at == std::string::npos || comma > at) return false;
    char* end = nullptr;
    const std::string xs = text.substr(0, comma), ys = text.substr(comma + 1, at - comma - 1);
    // strtod on an empty text gives 0 with `end` on the terminator, so the checks below would take
    // ",450@1" as x = 0. This line refuses it.
    if (xs.empty() || ys.empty()) return false;
    const double x = std::strtod(xs.c_str(), &end);
    if (*end != '\0') return false;
    const double y = std::strtod(ys.c_str(), &end);
    if (*end != '\0') return false;
    // Written as a negated range because strtod also reads "nan", for which each comparison is
    // false; this form refuses it. The edges 0, 1600 and 900 are inside.
    if (!(x >= 0 && x <= 1600 && y >= 0 && y <= 900)) return false;
    // A second at sign ends up in the seconds text, where parseSeconds refuses it.
    if (!parseSeconds(text.substr(at + 1), tap.at)) return false;
    tap.x = float(x);
    tap.y = float(y);
    return true;
}

// A factor from 0.1 to 50.
bool parseSpeed(const std::string& text, double& out) {
    char* end = nullptr;
    const double f = std::strtod(text.c_str(), &end);
    // The negated comparison refuses "nan", and the upper limit refuses "inf". Unlike
    // parseSeconds, this takes an exponent: "1e1" is 10.
    if (text.empty() || !end || *end != '\0' || !(f >= 0.1) || f > 50) return false;
    out = f;
    return true;
}

// One option of the command line: its name, whether a value follows it, what it does with the
// value, and its lines of the usage text.
struct Option {
    // Takes the option (its value, or "" for a switch) into the options; "" when taken,
    // otherwise what the option needs, as the error says it ("--size needs <this>").
    using Take = std::function<std::string(ShellOptions&, const std::string& value)>;

    // The rows of the table fill these fields by position, so a new field or another order means
    // changing each row. The name is compared whole, dashes included.
    const char* name;
    const char* alias; // another spelling, or null
    // When false, `take` gets "" and the next word is read as an option.
    bool takesValue;
    bool tableOnly; // only the offline or the online table takes it
    Take take;
    // Whole lines with their line breaks; usage() joins them as they are.
    const char* usage;
};

using O = ShellOptions;

// The closure keeps a pointer to member, not to an object, so the one shared table can fill
// whichever ShellOptions is being parsed.
Option::Take flag(bool O::*field) {
    return [field](O& o, const std::string&) {
        o.*field = true;
        return std::string();
    };
}

// Any text; `empty` is what the option needs when the text is empty (null: empty is taken).
Option::Take text(std::string O::*field, const char* empty = nullptr) {
    return [field, empty](O& o, const std::string& v) {
        // `--data ""` gives the error "--data needs a folder", while `--assets ""` is taken
        // because its row passes no phrase. The pointer is kept in the closure, so it must outlive
        // the table, as a string literal does.
        if (empty && v.empty()) return std::string(empty);
        o.*field = v;
        return std::string();
    };
}

// A text that `valid` accepts; otherwise the error reads "needs <needs> 'VALUE'".
Option::Take checked(std::string O::*field, std::function<bool(const std::string&)> valid, const char* needs) {
    return [field, valid = std::move(valid), needs](O& o, const std::string& v) {
        // `needs` has to end so that the quoted value can follow it: "en, fr or ar, not" becomes
        // "--language needs en, fr or ar, not 'de'".
        if (!valid(v)) return std::string(needs) + " '" + v + "'";
        o.*field = v;
        return std::string();
    };
}

// One of `choices`; otherwise the error reads "needs <needs> 'VALUE'".
Option::Take among(std::string O::*field, std::vector<std::string> choices, const char* needs) {
    // The list is moved into the closure because the parameter is gone once among() returns, while
    // the closure lives on in the table.
    auto valid = [choices = std::move(choices)](
                     const std::string& v) { return std::find(choices.begin(), choices.end(), v) != choices.end(); };
    return checked(field, std::move(valid), needs);
}

Option::Take seconds(double O::*field, double max, const char* needs) {
    return [field, max, needs](O& o, const std::string& v) {
        // parseSeconds writes straight into the field, and only on success. It takes no sign, so
        // the -1 that marks `after` and `hiloClock` as not given cannot be typed in.
        return parseSeconds(v, o.*field, max) ? std::string() : std::string(needs) + " '" + v + "'";
    };
}

// A whole number from `low` to `high` that `valid` (when given) accepts.
template <class T>
Option::Take number(T O::*field, long long low, long long high, const char* needs, bool (*valid)(long long) = nullptr) {
    return [field, low, high, needs, valid](O& o, const std::string& v) {
        long long n = 0;
        // `low` and `high` must fit into T, since the cast below does not check again. `valid`
        // cuts holes into the range: players run from 2 to 4 with 3 refused. It is a plain
        // function pointer, so a lambda passed here cannot capture anything.
        if (!parseInt(v, low, high, n) || (valid && !valid(n))) return std::string(needs) + " '" + v + "'";
        o.*field = T(n);
        return std::string();
    };
}


// Every option, in the order of the usage text.
const std::vector<Option>& allOptions() {
    // Built on the first call and kept until the program ends, so references to it and pointers to
    // its rows stay valid.
    static const std::vector<Option> table = {
        {"--headless", nullptr, false, false, flag(&O::headless),
            "  --headless            run without a window (headless backend)\n"},
        {"--showcase", nullptr, false, false, flag(&O::showcase),
            "  --showcase            show the widget showcase instead of the first scene\n"},
        {"--uikit", nullptr, false, false, flag(&O::uikit),
            "  --uikit               show the shared UI kit (dialogs, badges, themes, layouts)\n"},
        {"--minigame", nullptr, true, false, checked(&O::minigame, isMiniGameName, "rsp or hilo, not"),
            "  --minigame rsp|hilo   open the rock-paper-scissors or the Hi-Lo game at once\n"},
        {"--hilo-clock", nullptr, true, false, seconds(&O::hiloClock, 4e9, "a number of seconds, not"),
            "  --hilo-clock SECONDS  Hi-Lo shuffles as if the clock stood at that second\n"},
        {"--overlay", nullptr, true, false,
            checked(&O::overlay, isOverlayShowcase,
                "panel, chooser, form, chat, details, invite or notice, optionally with ,en ,fr or ,ar; not"),
            "  --overlay KIND[,LANG] show a table overlay: panel, chooser, form, chat, details, invite or notice\n"
            "                        (LANG en, fr, ar)\n"},
        {"--screenshot", nullptr, true, false, text(&O::screenshot, "a file name"),
            "  --screenshot FILE     save the frame as PNG and quit (window only)\n"},
        {"--after", nullptr, true, false, seconds(&O::after, 24 * 3600, "a number of seconds, not"),
            "  --after SECONDS       when to take the screenshot (default 1); alone: quit then\n"},
        {"--speed", nullptr, true, false,
            [](O& o, const std::string& v) {
                return parseSpeed(v, o.speed) ? std::string() : "a factor from 0.1 to 50, not '" + v + "'";
            },
            "  --speed F             the time of every scene runs F times faster (0.1 to 50);\n"
            "                        --after then counts the faster time\n"},
        {"--probe", nullptr, true, false, text(&O::probe, "a file name"),
            "  --probe FILE          write the screen's state for a scripted player to FILE (JSON,\n"
            "                        replaced after every frame that changed it; test hook);\n"
            "                        a file name written to FILE.shot: a screenshot of the next frame\n"},
        {"--size", nullptr, true, false,
            [](O& o, const std::string& v) {
                // parseSize sets both fields or neither, so a refused size leaves the default pair
                // whole.
                return parseSize(v, o.width, o.height) ? std::string()
                                                       : "WIDTHxHEIGHT (64 to 16384 each), not '" + v + "'";
            },
            "  --size WxH            window size in pixels (default 1280x720)\n"},
        {"--assets", nullptr, true, false, text(&O::assets),
            "  --assets DIR          asset folder searched before the built-in one\n"},
        {"--data", nullptr, true, false, text(&O::data, "a folder"),
            "  --data DIR            writable folder (preferences, avatars, services.json); each\n"
            "                        window of its own folder plays as its own player\n"},
        {"--table", nullptr, false, false, flag(&O::table),
            "  --table               an offline table against computer players; with:\n"},
        {"--seed", nullptr, true, true, number(&O::seed, 0, 4294967295LL, "a number from 0 to 4294967295, not"),
            "    --seed N            shuffle seed (default 0: the current time)\n"},
        {"--players", nullptr, true, true, number(&O::players, 2, 4, "2 or 4, not", [](long long n) { return n != 3; }),
            "    --players 2|4       number of players (default 4)\n"},
        {"--layout", nullptr, true, true, number(&O::layout, 0, 2, "0, 1 or 2, not"),
            "    --layout 0|1|2      table layout: 0 and 1 classic, 2 mobile (default: stored)\n"},
        {"--theme", nullptr, true, true,
            number(&O::theme, 0, 99, "a theme number from 0 to 99 (0 default, others original), not"),
            "    --theme 0|1         table theme: 0 default, 1 original (default: stored)\n"},
        {"--autoplay", nullptr, false, true, flag(&O::autoplay),
            "    --autoplay          the computer plays the local seat too\n"},
        {"--tap", nullptr, true, false,
            [](O& o, const std::string& v) {
                ShellOptions::Tap tap;
                if (!parseTap(v, tap)) return "X,Y@SECONDS inside the 1600 x 900 design area, not '" + v + "'";
                // Each use adds a tap, whereas a repeated option that stores a single value keeps
                // the last one.
                o.taps.push_back(tap);
                return std::string();
            },
            "  --tap X,Y@SECONDS     touch the design point (x right, y up, 1600x900) at that time;\n"
            "                        repeatable (scripted screenshots)\n"},
        {"--lobby", nullptr, false, false, flag(&O::lobby),
            "  --lobby               the online lobby, signed in as a developer player (the game\n"
            "                        server of configs/server.json, e.g. zelto-test-server)\n"
            "                        (--speed applies: the lobby's and the table's time, not the\n"
            "                        server's)\n"},
        {"--lobby-view", nullptr, true, false,
            [](O& o, const std::string& v) {
                const std::string needs = among(&O::lobbyView, {"tables", "create", "find", "friends", "chat"},
                    "tables, create, find, friends or chat, not")(o, v);
                // A valid view also turns the lobby on, so `--lobby-view chat` works without
                // `--lobby`. It then counts as a lobby in the check against `--table` too.
                if (needs.empty()) o.lobby = true;
                return needs;
            },
            "  --lobby-view VIEW     the lobby's view once joined: tables, create, find, friends, chat\n"},
        {"--online-table", nullptr, true, false,
            among(&O::onlineTable, {"waiting", "play", "win"}, "waiting, play or win, not"),
            "  --online-table STAGE  the online table with no server, as a developer player at a\n"
            "                        table of four: waiting, play or win (--speed applies)\n"},
        {"--older-lobby", nullptr, true, false,
            checked(&O::olderLobby, isOlderLobbyView, "selector, players, chat, rooms or settings, not"),
            "  --older-lobby VIEW    the older lobby scene as a developer player: selector, players,\n"
            "                        chat, rooms or settings (the room settings form)\n"},
        {"--chat-lobby", nullptr, false, false, flag(&O::chatLobby),
            "  --chat-lobby          the table chat's lobby mode as a developer player, in the first\n"
            "                        lobby of the game server: its lines listed, a field to send\n"},
        {"--user", nullptr, true, false, text(&O::user, "a name"),
            "  --user NAME           the developer player's user name (default dev-player)\n"},
        {"--language", nullptr, true, false, among(&O::language, {"en", "fr", "ar"}, "en, fr or ar, not"),
            "  --language LANG       interface language: en, fr or ar\n"},
        {"--help", "-h", false, false, flag(&O::help), "  --help                this text\n"},
    };
    return table;
}

} // namespace

bool ShellOptions::parse(const std::vector<std::string>& args, std::string& error) {
    std::string tableOnly; // the last option that only the table takes
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto& known = allOptions();
        // The whole word must match, so "--size=800x600" is an unknown option. `alias` is tested
        // first because it is null for options with one spelling.
        const auto option = std::find_if(
            known.begin(), known.end(), [&](const Option& o) { return a == o.name || (o.alias && a == o.alias); });
        if (option == known.end()) {
            error = "unknown option '" + a + "'";
            return false;
        }
        std::string value;
        if (option->takesValue) {
            // The next word, unless there is none or it is an option itself ("--data --headless").
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                // A word that starts with two dashes is never a value, but one dash is let
                // through: "--after -1" gets as far as parseSeconds, which refuses the sign.
                error = a + " needs a value";
                return false;
            }
            // Moves past the value, so the loop does not read it as an option.
            value = args[++i];
        }
        const std::string needs = option->take(*this, value);
        if (!needs.empty()) {
            error = a + " needs " + needs;
            return false;
        }
        // Noted here and checked after the loop, so `--seed 5 --table` is as good as `--table
        // --seed 5`.
        if (option->tableOnly) tableOnly = a;
    }
    // Either table will do: `--online-table play --seed 5` passes as well.
    if (!tableOnly.empty() && !table && onlineTable.empty()) {
        error = tableOnly + " needs --table";
        return false;
    }
    if (table && (showcase || uikit || lobby || !minigame.empty() || !overlay.empty())) {
        error = "--table cannot be combined with another scene's option";
        return false;
    }
    if (!screenshot.empty() && headless) {
        error = "--screenshot needs a window; it cannot be combined with --headless";
        return false;
    }
    // A negative `after` means that no time was given. Without a screenshot it stays negative, so
    // the default does not become a time to quit.
    if (!screenshot.empty() && after < 0) after = 1; // one second of frames by default
    // Gives the time order that `taps` promises. The sort is stable, so taps with the same time
    // keep the order in which they were typed.
    std::stable_sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.at < b.at; });
    return true;
}

const char* ShellOptions::usage() {
    static const std::string text = [] {
        std::string t = "usage: zelto [options]\n";
        for (const Option& o : allOptions()) t += o.usage;
        return t;
    }();
    // The pointer stays valid because the string is static; callers must not free it.
    return text.c_str();
}
