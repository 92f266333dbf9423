// Soak of the online tables: many whole games between test client processes at a table of the
// table server, with random relay delays, and the count of moves where a client's digest
// differed from the server's copy of the game. The goal is zero divergences.
//
//   online_soak [--games N] [--seed S] [--clients 2|4] [--scale X] [--scene] [--only G]
//               [--keep DIR]
//
// --scene: the clients run the real online table scene (headless) instead of the stand-in.
// --only G: plays game G (from 1) of the run alone, as the whole run would play it.
// --keep DIR: for every game with divergences, the clients' digest files (with the state
// behind every line) and the shadow's moves (the same) go to DIR/game-G/.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/OnlineHarness.h"

int main(int argc, char** argv) {
    int games = 1000, clients = 0, only = 0;
    std::string keep;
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
        if (arg == "--games")
            games = std::atoi(argv[i + 1]);
        else if (arg == "--seed")
            seed = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        else if (arg == "--clients")
            clients = std::atoi(argv[i + 1]);
        else if (arg == "--scale")
            scale = std::atof(argv[i + 1]);
        else if (arg == "--only")
            only = std::atoi(argv[i + 1]);
        else if (arg == "--keep")
            keep = argv[i + 1];
    }
    if (only > 0) games = std::max(games, only);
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
        if (only > 0 && g + 1 != only) continue;
        o.describeMoves = !keep.empty();
        testsupport::OnlineTableHarness h(o, t);
        h.scale = scale;
        if (scene) h.clientArgs = {"--scene"};
        if (!keep.empty()) h.clientArgs.push_back("--describe");
        for (int s = 0; s < humans; ++s) h.start("p" + std::to_string(s), s, {"--ready-at", std::to_string(humans)});
        if (!h.waitForEnd(300)) ++unfinished;
        const auto r = h.compare();
        divergences += r.divergences;
        repaired += r.repaired;
        compared += r.compared;
        std::printf("game %d: seed %d, %d seats, %d clients, %zu lines, %zu divergences\n", g + 1, int(t.seed), seats,
            humans, r.compared, r.divergences);
        for (const auto& d : r.details) std::printf("  %s\n", d.c_str());
        if (!keep.empty() && r.divergences > 0) {
            const std::filesystem::path dir = std::filesystem::path(keep) / ("game-" + std::to_string(g + 1));
            std::filesystem::create_directories(dir);
            for (testsupport::TestClientProcess* c : h.clients())
                std::filesystem::copy_file(c->hashFile(), dir / std::filesystem::path(c->hashFile()).filename(),
                    std::filesystem::copy_options::overwrite_existing);
            std::ofstream out(dir / "shadow.txt");
            for (const auto& m : h.server().shadowMoves(h.tableId()))
                out << m.index << ' ' << int(m.kind) << ' ' << m.seat << ' ' << ZeltoStateHash::hex(m.digest.full)
                    << ' ' << m.at << '\n'
                    << "# state " << m.described << '\n';
        }
        std::fflush(stdout);
    }
    if (only > 0) games = 1;
    std::printf("%d games, %zu unfinished, %zu lines compared, %zu repaired by a reload, %zu divergences\n", games,
        unfinished, compared, repaired, divergences);
    return divergences == 0 && unfinished == 0 ? 0 : 1;
}
