#pragma once

// The command line of the zelto-selfplay tool.

#include <string>
#include <vector>

#include "tests/support/SelfPlay.h"

struct SelfPlayOptions {
    long long seed = -1, games = -1;
    SelfPlaySettings settings;
    std::string tracePath;
    bool verbose = false;
    // The dispatcher on its own thread, handing each event to the driver, instead of the driver
    // running the dispatcher's passes itself (the default: the same games, no hand-offs).
    bool threaded = false;
    // Round and move limits of one game: they follow the score, so that every accepted score
    // can finish. Every round adds at least one point to a player still in, and the game ends
    // once all but one have reached the score; redealt rounds add nothing, hence the margin.
    int maxRounds() const { return 1000 + settings.players * settings.score; }
    long maxMoves() const { return long(maxRounds()) * 400; }

    // Reads the arguments after the program name. False with `error` set for an unknown option,
    // a value out of range, an option without its value, or a missing required option.
    bool parse(const std::vector<std::string>& args, std::string& error);

    static const char* usage();
};
