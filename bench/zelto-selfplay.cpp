// zelto-selfplay: games between computer players through the real game manager, event
// dispatcher and action processor, with no pauses. The driver runs the dispatcher's passes
// itself; --threaded gives the dispatcher its own thread, as on a table (the same games, each
// event handed from one thread to the other).
//
//   zelto-selfplay --seed S --players 2|4 --level 1..3 --games G
//                  [--min-drop M --score L --safe-turn 0|1] [--trace FILE] [--verbose] [--threaded]
//
// Prints a summary (games, rounds, moves, games and moves per second, the computer's decision
// time). --trace writes JSON lines: a "deal" line per round and a line per raised event. The
// same arguments give the same trace. The engine's info lines go to stderr only with --verbose.
// Exit status: 0 when every game ended and the trace (if any) was written, 1 otherwise, 2 for
// bad options.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "tests/support/SelfPlay.h"
#include "tests/support/SelfPlayOptions.h"

namespace {

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    SelfPlayOptions options;
    std::string error;
    if (!options.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "zelto-selfplay: %s\n%s\n", error.c_str(), SelfPlayOptions::usage());
        return 2;
    }
    const std::string& tracePath = options.tracePath;
    std::ofstream trace;
    if (!tracePath.empty()) {
        trace.open(tracePath, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!trace) {
            std::fprintf(stderr, "zelto-selfplay: cannot write %s\n", tracePath.c_str());
            return 1;
        }
    }
    const SelfPlaySettings& settings = options.settings;
    if (!options.verbose) plat::setLogLevel(plat::LogLevel::Warning);

    SelfPlay play(options.threaded ? GameDriver::Mode::Threaded : GameDriver::Mode::Threadless);
    if (trace.is_open()) play.setTrace(&trace);
    play.setMaxRounds(options.maxRounds());
    play.setMaxMoves(options.maxMoves());
    auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < int(options.games); ++g)
        play.playGame(g, SelfPlay::gameSeed(uint32_t(options.seed), g), settings);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bool traceLost = false;
    if (trace.is_open()) {
        trace.flush();
        trace.close();
        traceLost = trace.fail();
    }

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
    if (traceLost) {
        std::fprintf(stderr, "zelto-selfplay: the trace could not be written to %s\n", tracePath.c_str());
        return 1;
    }
    return s.finished == s.games ? 0 : 1;
}
