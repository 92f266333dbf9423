#include "shell/ShellOptions.h"

#include <algorithm>
#include <cstdlib>

#include "shell/MiniGameEntry.h"
#include "shell/OlderLobbyEntry.h"
#include "shell/OverlayShowcase.h"

namespace {

// Seconds written in decimal: digits with at most one decimal point ("2", "0.5", ".5");
// no sign, exponent, hexadecimal or words such as "inf".
bool parseSeconds(const std::string& text, double& out, double max = 24 * 3600) {
    if (text.empty() || text.size() > 32) return false;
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
    if (!(v >= 0) || v > max) return false;
    out = v;
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    long pw = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long ph = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    if (pw < 64 || ph < 64 || pw > 16384 || ph > 16384) return false;
    w = int(pw);
    h = int(ph);
    return true;
}

bool parseInt(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (!end || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// "X,Y@SECONDS" with X and Y inside the design area.
bool parseTap(const std::string& text, ShellOptions::Tap& tap) {
    const size_t comma = text.find(',');
    const size_t at = text.find('@');
    if (comma == std::string::npos || at == std::string::npos || comma > at) return false;
    char* end = nullptr;
    const std::string xs = text.substr(0, comma), ys = text.substr(comma + 1, at - comma - 1);
    if (xs.empty() || ys.empty()) return false;
    const double x = std::strtod(xs.c_str(), &end);
    if (*end != '\0') return false;
    const double y = std::strtod(ys.c_str(), &end);
    if (*end != '\0') return false;
    if (!(x >= 0 && x <= 1600 && y >= 0 && y <= 900)) return false;
    if (!parseSeconds(text.substr(at + 1), tap.at)) return false;
    tap.x = float(x);
    tap.y = float(y);
    return true;
}

} // namespace

bool ShellOptions::parse(const std::vector<std::string>& args, std::string& error) {
    std::string tableOnly; // the last option that only the table takes
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--showcase") {
            showcase = true;
        } else if (a == "--uikit") {
            uikit = true;
        } else if (a == "--minigame") {
            if (!value(minigame)) return false;
            if (!isMiniGameName(minigame)) {
                error = "--minigame needs rsp or hilo, not '" + minigame + "'";
                return false;
            }
        } else if (a == "--hilo-clock") {
            if (!value(v)) return false;
            if (!parseSeconds(v, hiloClock, 4e9)) {
                error = "--hilo-clock needs a number of seconds, not '" + v + "'";
                return false;
            }
        } else if (a == "--overlay") {
            if (!value(overlay)) return false;
            if (!isOverlayShowcase(overlay)) {
                error =
                    "--overlay needs panel, chooser, form, chat, details, invite or notice, optionally with ,en ,fr or ,ar; not '"
                    + overlay + "'";
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--screenshot") {
            if (!value(screenshot)) return false;
            if (screenshot.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
        } else if (a == "--probe") {
            if (!value(probe)) return false;
            if (probe.empty()) {
                error = "--probe needs a file name";
                return false;
            }
        } else if (a == "--after") {
            if (!value(v)) return false;
            if (!parseSeconds(v, after)) {
                error = "--after needs a number of seconds, not '" + v + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, width, height)) {
                error = "--size needs WIDTHxHEIGHT (64 to 16384 each), not '" + v + "'";
                return false;
            }
        } else if (a == "--assets") {
            if (!value(assets)) return false;
        } else if (a == "--data") {
            if (!value(data)) return false;
            if (data.empty()) {
                error = "--data needs a folder";
                return false;
            }
        } else if (a == "--table") {
            table = true;
        } else if (a == "--autoplay") {
            autoplay = true;
            tableOnly = a;
        } else if (a == "--seed" || a == "--players" || a == "--layout" || a == "--theme") {
            if (!value(v)) return false;
            long long n = 0;
            const bool ok = a == "--seed" ? parseInt(v, 0, 4294967295LL, n)
                : a == "--players"        ? parseInt(v, 2, 4, n) && n != 3
                : a == "--layout"         ? parseInt(v, 0, 2, n)
                                          : parseInt(v, 0, 99, n);
            if (!ok) {
                error = a
                    + (a == "--seed"           ? " needs a number from 0 to 4294967295"
                            : a == "--players" ? " needs 2 or 4"
                            : a == "--layout"  ? " needs 0, 1 or 2"
                                               : " needs a theme number from 0 to 99 (0 default, others original)")
                    + ", not '" + v + "'";
                return false;
            }
            if (a == "--seed")
                seed = uint32_t(n);
            else if (a == "--players")
                players = int(n);
            else if (a == "--layout")
                layout = int(n);
            else
                theme = int(n);
            tableOnly = a;
        } else if (a == "--tap") {
            if (!value(v)) return false;
            Tap tap;
            if (!parseTap(v, tap)) {
                error = "--tap needs X,Y@SECONDS inside the 1600 x 900 design area, not '" + v + "'";
                return false;
            }
            taps.push_back(tap);
        } else if (a == "--lobby") {
            lobby = true;
        } else if (a == "--lobby-view") {
            if (!value(lobbyView)) return false;
            if (lobbyView != "tables" && lobbyView != "create" && lobbyView != "find" && lobbyView != "friends"
                && lobbyView != "chat") {
                error = "--lobby-view needs tables, create, find, friends or chat, not '" + lobbyView + "'";
                return false;
            }
            lobby = true;
        } else if (a == "--online-table") {
            if (!value(onlineTable)) return false;
            if (onlineTable != "waiting" && onlineTable != "play" && onlineTable != "win") {
                error = "--online-table needs waiting, play or win, not '" + onlineTable + "'";
                return false;
            }
        } else if (a == "--older-lobby") {
            if (!value(olderLobby)) return false;
            if (!isOlderLobbyView(olderLobby)) {
                error = "--older-lobby needs selector, players, chat, rooms or settings, not '" + olderLobby + "'";
                return false;
            }
        } else if (a == "--chat-lobby") {
            chatLobby = true;
        } else if (a == "--user") {
            if (!value(user)) return false;
            if (user.empty()) {
                error = "--user needs a name";
                return false;
            }
        } else if (a == "--language") {
            if (!value(language)) return false;
            if (language != "en" && language != "fr" && language != "ar") {
                error = "--language needs en, fr or ar, not '" + language + "'";
                return false;
            }
        } else if (a == "--speed") {
            if (!value(v)) return false;
            char* end = nullptr;
            double f = std::strtod(v.c_str(), &end);
            if (v.empty() || !end || *end != '\0' || !(f >= 0.1) || f > 50) {
                error = "--speed needs a factor from 0.1 to 50, not '" + v + "'";
                return false;
            }
            speed = f;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (!tableOnly.empty() && !table && onlineTable.empty()) {
        error = tableOnly + " needs --table";
        return false;
    }
    if (speed != 1 && !table && onlineTable.empty() && !lobby) {
        error = "--speed needs --table, --online-table or --lobby";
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
    if (!screenshot.empty() && after < 0) after = 1; // one second of frames by default
    std::stable_sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.at < b.at; });
    return true;
}

const char* ShellOptions::usage() {
    return "usage: zelto [options]\n"
           "  --headless            run without a window (headless backend)\n"
           "  --showcase            show the widget showcase instead of the first scene\n"
           "  --uikit               show the shared UI kit (dialogs, badges, themes, layouts)\n"
           "  --minigame rsp|hilo   open the rock-paper-scissors or the Hi-Lo game at once\n"
           "  --hilo-clock SECONDS  Hi-Lo shuffles as if the clock stood at that second\n"
           "  --overlay KIND[,LANG] show a table overlay: panel, chooser, form, chat, details, invite or notice\n"
           "                        (LANG en, fr, ar)\n"
           "  --screenshot FILE     save the frame as PNG and quit (window only)\n"
           "  --after SECONDS       when to take the screenshot (default 1); alone: quit then\n"
           "  --probe FILE          write the screen's state for a scripted player to FILE (JSON,\n"
           "                        replaced after every frame that changed it; test hook);\n"
           "                        a file name written to FILE.shot: a screenshot of the next frame\n"
           "  --size WxH            window size in pixels (default 1280x720)\n"
           "  --assets DIR          asset folder searched before the built-in one\n"
           "  --data DIR            writable folder (preferences, avatars, services.json); each\n"
           "                        window of its own folder plays as its own player\n"
           "  --table               an offline table against computer players; with:\n"
           "    --seed N            shuffle seed (default 0: the current time)\n"
           "    --players 2|4       number of players (default 4)\n"
           "    --layout 0|1|2      table layout: 0 and 1 classic, 2 mobile (default: stored)\n"
           "    --theme 0|1         table theme: 0 default, 1 original (default: stored)\n"
           "    --autoplay          the computer plays the local seat too\n"
           "    --speed F           the table's time runs F times faster (0.1 to 50);\n"
           "                        --after then counts the faster time\n"
           "  --tap X,Y@SECONDS     touch the design point (x right, y up, 1600x900) at that time;\n"
           "                        repeatable (scripted screenshots)\n"
           "  --lobby               the online lobby, signed in as a developer player (the game\n"
           "                        server of configs/server.json, e.g. zelto-test-server)\n"
           "                        (--speed applies: the lobby's and the table's time, not the\n"
           "                        server's)\n"
           "  --lobby-view VIEW     the lobby's view once joined: tables, create, find, friends, chat\n"
           "  --online-table STAGE  the online table with no server, as a developer player at a\n"
           "                        table of four: waiting, play or win (--speed applies)\n"
           "  --older-lobby VIEW    the older lobby scene as a developer player: selector, players,\n"
           "                        chat, rooms or settings (the room settings form)\n"
           "  --chat-lobby          the table chat's lobby mode as a developer player, in the first\n"
           "                        lobby of the game server: its lines listed, a field to send\n"
           "  --user NAME           the developer player's user name (default dev-player)\n"
           "  --language LANG       interface language: en, fr or ar\n"
           "  --help                this text\n";
}
