// zelto-test-server: the lobby world of the tests as a game server for the desktop shell.
//
//   zelto-test-server [--port N] [--player NAME] [--empty] [--version V] [--for SECONDS]
//
// Listens on 127.0.0.1 (port 5090 by default, the one of configs/server.json) and answers the
// lobby's requests from its state. Unless --empty, the world is seeded for the player NAME
// (default dev-player, the shell's --lobby player): friends online and offline, friend
// requests both ways, tables of two and four seats and a chat history; the player's friends
// are told to the client with friend messages when it joins the lobby, as a profile would
// have brought them. Runs until interrupted or for --for SECONDS.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/LobbyWorld.h"

using testsupport::LobbyWorld;

namespace {

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

void seed(LobbyWorld& world, const std::string& player) {
    // Friends: two in the lobby, one away.
    auto amel = world.peer("amel", "Amel");
    auto karim = world.peer("karim", "كريم");
    world.addUser("sofia", "Sofia");
    for (const char* f : {"amel", "karim", "sofia"}) world.makeFriends(player, f);
    amel.joinLobby();
    karim.joinLobby();
    // Requests: one sent, two received.
    world.addUser("nadia", "Nadia");
    world.addFriendRequest(player, "nadia");
    world.addUser("youssef", "يوسف");
    world.addUser("lea", "Léa");
    world.addFriendRequest("youssef", player);
    world.addFriendRequest("lea", player);

    LobbyWorld::Table four;
    four.id = "table-four";
    four.code = "C4";
    four.cost = 500;
    four.speed = 3;
    four.settings = {{"Level", "3"}, {"MinDrop", "71"}, {"NbPlayers", "4"}, {"RoundWinScore", "-20"},
                     {"SafeTurn", "1"}, {"Score", "501"}};
    four.players = {{0, "amel"}, {1, "karim"}, {3, "sofia"}};
    four.ownerId = "amel";
    world.addTable(four);
    LobbyWorld::Table two;
    two.id = "table-two";
    two.maxParticipants = 2;
    two.settings = {{"Level", "1"}, {"MinDrop", "51"}, {"NbPlayers", "2"}, {"Score", "201"}};
    two.players = {{0, "lea"}};
    world.addTable(two);
    LobbyWorld::Table open;
    open.id = "table-open";
    world.addTable(open);

    world.addHistory("lobby-1", LobbyWorld::chatLine("amel", "Amel", "lobby_chat_1", 1));
    world.addHistory("lobby-1", LobbyWorld::chatLine("karim", "كريم", "مرحبا بالجميع", 4));
    world.addHistory("lobby-1", LobbyWorld::chatLine("sofia", "Sofia", "Who wants a quick game?", 4));
    world.addHistory("lobby-1", LobbyWorld::chatLine(player, player, "lobby_chat_4", 1));

    // A client without a profile learns the player's friends as they are accepted.
    auto join = world.handler(20);
    world.on(20, [join](LobbyWorld::Context& ctx, const LobbyWorld::Sender& sender, const testsupport::ServerFrame& f) {
        join(ctx, sender, f);
        LobbyWorld::Account* me = ctx.find(sender.username);
        if (!me) return;
        for (const std::string& name : std::vector<std::string>(me->friends))
            ctx.deliver(sender.username, 48, "",
                        R"({"Id":")" + name + R"(","Descision":true,"IsOnline":)" +
                            (ctx.isOnline(name) ? "true" : "false") + R"(,"User":)" + ctx.userJson(name) + "}");
    });
}

int usage() {
    std::fputs("usage: zelto-test-server [--port N] [--player NAME] [--empty] [--version V] [--for SECONDS]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    LobbyWorld::Options options;
    options.server.port = 5090;
    std::string player = "dev-player";
    bool empty = false;
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--port") {
            const char* v = value();
            const long port = v ? std::strtol(v, nullptr, 10) : 0;
            if (port < 1 || port > 65535) return usage();
            options.server.port = static_cast<uint16_t>(port);
        } else if (a == "--player") {
            const char* v = value();
            if (!v || !*v) return usage();
            player = v;
        } else if (a == "--version") {
            const char* v = value();
            if (!v) return usage();
            options.acceptedVersion = v;
        } else if (a == "--for") {
            const char* v = value();
            if (!v) return usage();
            seconds = std::strtod(v, nullptr);
        } else if (a == "--empty") {
            empty = true;
        } else {
            return usage();
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        LobbyWorld world(options);
        if (!empty) seed(world, player);
        std::printf("zelto-test-server: listening on %s (player %s)\n", world.url().c_str(), player.c_str());
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        while (!g_stop) {
            if (seconds >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(seconds)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelto-test-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
