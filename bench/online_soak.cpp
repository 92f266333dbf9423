// Soak of the online tables: many whole games between test client processes at a table of the
// table server, with random relay delays, and the count of moves where a client's digest
// differed from the server's copy of the game. The goal is zero divergences.
//
//   online_soak [--games N] [--seed S] [--clients 2|4] [--scale X] [--scene]
//
// --scene: the clients run the real online table scene (headless) instead of the stand-in.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/OnlineHarness.h"

int main(int argc, char** argv)
{
    int games = 1000, clients = 0;
    uint32_t seed = 1;
    double scale = 0.01;
    bool scene = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--scene") scene = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--scene") {
            --i;
            continue;
        }
        if (arg == "--games") games = std::atoi(argv[i + 1]);
        else if (arg == "--seed") seed = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        else if (arg == "--clients") clients = std::atoi(argv[i + 1]);
        else if (arg == "--scale") scale = std::atof(argv[i + 1]);
    }
    std::mt19937 random(seed);
    size_t divergences = 0, repaired = 0, compared = 0, unfinished = 0;
    for (int g = 0; g < games; ++g) {
        testsupport::TableServer::Options o;
        o.timeScale = scale;
        o.relayDelayMax = 3;
        o.botDelayMax = 1;
        o.randomSeed = random();
        const int seats = random() % 2 ? 4 : 2;
        const int humans = clients > 0 ? std::min(clients, seats) : (seats == 2 ? 2 : int(2 + random() % 3));
        testsupport::LobbyWorld::Table t;
        t.seed = int32_t(1 + random() % 1000000);
        t.speed = 3;
        t.maxParticipants = seats;
        t.settings["NbPlayers"] = std::to_string(seats);
        t.settings["Score"] = "101";
        testsupport::OnlineTableHarness h(o, t);
        h.scale = scale;
        if (scene) h.clientArgs = {"--scene"};
        for (int s = 0; s < humans; ++s)
            h.start("p" + std::to_string(s), s, {"--ready-at", std::to_string(humans)});
        if (!h.waitForEnd(300)) ++unfinished;
        const auto r = h.compare();
        divergences += r.divergences;
        repaired += r.repaired;
        compared += r.compared;
        std::printf("game %d: seed %d, %d seats, %d clients, %zu lines, %zu divergences\n", g + 1, int(t.seed), seats,
                    humans, r.compared, r.divergences);
        for (const auto& d : r.details)
            std::printf("  %s\n", d.c_str());
        std::fflush(stdout);
    }
    std::printf("%d games, %zu unfinished, %zu lines compared, %zu repaired by a reload, %zu divergences\n", games,
                unfinished, compared, repaired, divergences);
    return divergences == 0 && unfinished == 0 ? 0 : 1;
}
