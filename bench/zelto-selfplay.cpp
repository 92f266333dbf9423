// zelto-selfplay: games between computer players through the real game manager, dispatcher
// thread and action processor, with no pauses.
//
//   zelto-selfplay --seed S --players 2|4 --level 1..3 --games G
//                  [--min-drop M --score L --safe-turn 0|1] [--trace FILE]
//
// Prints a summary (games, rounds, moves, games and moves per second, the computer's decision
// time). --trace writes JSON lines: a "deal" line per round and a line per raised event. The
// same arguments give the same trace.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/SelfPlay.h"

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: zelto-selfplay --seed S --players 2|4 --level 1..3 --games G "
                 "[--min-drop M --score L --safe-turn 0|1] [--trace FILE]\n");
}

bool parseInt(const char* text, long long lo, long long hi, long long& out)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    long long seed = -1, players = -1, level = -1, games = -1, minDrop = 61, score = 301, safeTurn = 0;
    std::string tracePath;
    for (int i = 1; i < argc; ++i) {
        const char* opt = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (!std::strcmp(opt, "--seed")) ok = parseInt(value, 0, 0xFFFFFFFFLL, seed);
        else if (!std::strcmp(opt, "--players")) ok = parseInt(value, 2, 4, players) && players != 3;
        else if (!std::strcmp(opt, "--level")) ok = parseInt(value, 1, 3, level);
        else if (!std::strcmp(opt, "--games")) ok = parseInt(value, 1, 100000000, games);
        else if (!std::strcmp(opt, "--min-drop")) ok = parseInt(value, 0, 1000, minDrop);
        else if (!std::strcmp(opt, "--score")) ok = parseInt(value, 1, 100000, score);
        else if (!std::strcmp(opt, "--safe-turn")) ok = parseInt(value, 0, 1, safeTurn);
        else if (!std::strcmp(opt, "--trace") && value) tracePath = value;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "zelto-selfplay: bad option %s %s\n", opt, value ? value : "");
            usage();
            return 2;
        }
        ++i;
    }
    if (seed < 0 || players < 0 || level < 0 || games < 0) {
        usage();
        return 2;
    }

    std::ofstream trace;
    if (!tracePath.empty()) {
        trace.open(tracePath, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!trace) {
            std::fprintf(stderr, "zelto-selfplay: cannot write %s\n", tracePath.c_str());
            return 1;
        }
    }

    SelfPlaySettings settings;
    settings.players = int(players);
    settings.level = BotPlayerLevel(int(level));
    settings.minDrop = int(minDrop);
    settings.score = int(score);
    settings.safeTurn = safeTurn != 0;

    SelfPlay play(GameDriver::Mode::Threaded);
    if (trace.is_open()) play.setTrace(&trace);
    auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < int(games); ++g) play.playGame(g, SelfPlay::gameSeed(uint32_t(seed), g), settings);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (trace.is_open()) trace.flush();

    const SelfPlayStats& s = play.stats();
    const std::vector<double>& d = s.decisionMicros;
    double maxDecision = d.empty() ? 0.0 : *std::max_element(d.begin(), d.end());
    std::printf("games            %d (%d ended)\n", s.games, s.finished);
    std::printf("rounds           %d\n", s.rounds);
    std::printf("moves            %ld\n", s.moves);
    std::printf("games/s          %.1f\n", seconds > 0 ? s.games / seconds : 0.0);
    std::printf("moves/s          %.0f\n", seconds > 0 ? double(s.moves) / seconds : 0.0);
    std::printf("decision us      median %.1f  p99 %.1f  max %.1f  (%zu decisions)\n", percentile(d, 0.5),
                percentile(d, 0.99), maxDecision, d.size());
    for (const std::string& v : s.violations) std::printf("problem: %s\n", v.c_str());
    return s.finished == s.games ? 0 : 1;
}
