#pragma once

// Whole games between computer players, through the real game manager, dispatcher and action
// processor with no pauses, on the GameDriver table stand-in. Used by the zelto-selfplay tool,
// the benchmarks and the invariant tests.
//
// While it plays it can write a trace (JSON lines: one "deal" line per round, one line per
// custom event raised) and check, at every event, that the 108 cards are all accounted for
// and that scores grow exactly by the round rules.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "rules/ZeltoEnums.h"
#include "rules/ZeltoGameState.h"
#include "tests/support/GameDriver.h"

struct SelfPlaySettings {
    int players = 4;
    BotPlayerLevel level = BotPlayerLevel::Hard;
    int minDrop = 61;
    int score = 301;
    bool safeTurn = false;
    int roundWinScore = 0;
};

struct SelfPlayStats {
    int games = 0;
    int finished = 0; // games that reached their game-over event
    int rounds = 0;
    long moves = 0; // draws, lay-downs, placements and discards
    // Time of each computer decision (a draw choice, or a play phase: lay-down, placements,
    // joker moves and discard), in microseconds.
    std::vector<double> decisionMicros;
    std::vector<std::string> violations;
};

class SelfPlay {
public:
    explicit SelfPlay(GameDriver::Mode mode = GameDriver::Mode::Threaded);
    ~SelfPlay();
    SelfPlay(const SelfPlay&) = delete;
    SelfPlay& operator=(const SelfPlay&) = delete;

    void setTrace(std::ostream* out) { trace_ = out; }
    void setCheckInvariants(bool on) { check_ = on; }
    void setTimeDecisions(bool on) { timeDecisions_ = on; }
    // A game still running after this many rounds counts as not ended.
    void setMaxRounds(int rounds) { maxRounds_ = rounds; }
    // ... or after this many moves.
    void setMaxMoves(long moves) { maxMoves_ = moves; }

    // Plays one game to its end; false when it did not end (stall or round limit).
    bool playGame(int gameIndex, uint32_t seed, const SelfPlaySettings& settings);

    const SelfPlayStats& stats() const { return stats_; }
    // The seed of game `index` of a run started with `seed` (never 0, which means "time").
    static uint32_t gameSeed(uint32_t seed, int index);

private:
    void onEvent(const std::string& name, const ZeltoCustomEventData* payload);
    void traceDeal();
    void traceEvent(const std::string& name, const ZeltoCustomEventData* payload);
    void checkCards(const std::string& name);
    void checkScores(const ZeltoCustomEventData* payload);
    void violation(const std::string& what);

    // The game states outlive the driver: stopping the game on the way out still reads them.
    std::unique_ptr<ZeltoGameState> state_;
    std::unique_ptr<ZeltoGameState> previousState_;
    GameDriver driver_;
    std::ostream* trace_ = nullptr;
    bool check_ = false;
    bool timeDecisions_ = true;
    int maxRounds_ = 1000;
    long maxMoves_ = 200000;
    long gameMoves_ = 0;

    SelfPlayStats stats_;
    int game_ = 0;
    int round_ = -1;
    bool abort_ = false;
    bool stopped_ = false;
    std::vector<int> roundStartScores_;
    std::vector<bool> roundStartOut_;
};
