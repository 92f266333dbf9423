// zelto-test-server: a game server and account back end on 127.0.0.1 for trying the online
// screens on a desktop, with virtual players, tables and chat lines already there. It runs the
// table server the tests drive (tests/support: the lobby world grown into a server that also runs
// the tables' games): a test server, not the product's server. It keeps
// everything in memory (accounts, wallets, tables, every frame) until it stops; it checks no
// password and no token, and listens on the loopback address only.
//
//   zelto-test-server [--assets DIR] [--ws-port N] [--api-port N] [--player NAME] [--empty]
//                     [--version V] [--for SECONDS] [--verbose]
//
// Ports default to those of "configs/server.json" (the shell's own configuration); 0 takes a
// free port. Unless --empty, the world is seeded: virtual players in two lobbies, tables, chat
// lines, and for the player NAME (default dev-player, the shell's --lobby player) friends online
// and offline and friend requests both ways; that player's friends are told to the client with
// friend messages when it joins a lobby, as a profile would have brought them; a virtual player
// greets each player who joins a lobby in its chat. The virtual players never get ready: games
// start at tables of real players, whose free seats the server plays. Once listening it
// prints the two addresses and "zelto-test-server: ready", then runs until SIGINT or SIGTERM (or
// for --for SECONDS).
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/ApplicationContext.h"
#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/net/Url.h"
#include "tests/support/LobbyWorld.h"
#include "tests/support/ScriptedServers.h"
#include "tests/support/TableServer.h"

using testsupport::LobbyWorld;
using testsupport::ScriptedGameServer;
using testsupport::ScriptedRestServer;
using testsupport::TableServer;

namespace {

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

struct Options {
    std::string assets;
    int wsPort = -1; // -1: the port of ws_url
    int apiPort = -1; // -1: the port of api_url
    std::string player = "dev-player";
    bool empty = false;
    std::string acceptedVersion; // empty: every client version
    double seconds = -1; // -1: until a signal
    bool verbose = false;
    bool help = false;
};

const char* kUsage = "usage: zelto-test-server [options]\n"
                     "  A test game server and account back end on 127.0.0.1, with virtual players and tables.\n"
                     "  Not the product's server: it checks no password or token and keeps everything in memory.\n"
                     "  --assets DIR   asset folder searched first for configs/server.json\n"
                     "  --ws-port N    game-server port (default: the port of ws_url; 0: a free port); --port N too\n"
                     "  --api-port N   account back-end port (default: the port of api_url; 0: a free port)\n"
                     "  --player NAME  the player seeded with friends and friend requests (default dev-player)\n"
                     "  --empty        no virtual players, tables or chat\n"
                     "  --version V    refuse clients whose version is not V\n"
                     "  --for SECONDS  stop after that time\n"
                     "  --verbose      print each request's type, sender and reference id\n"
                     "  --help         this text\n";

bool parsePort(const std::string& text, int& out) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int v = std::atoi(text.c_str());
    if (v > 65535) return false;
    out = v;
    return true;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--ws-port" || a == "--port" || a == "--api-port") {
            if (!value(v)) return false;
            if (!parsePort(v, a == "--api-port" ? o.apiPort : o.wsPort)) {
                error = a + " needs a port number from 0 to 65535, not '" + v + "'";
                return false;
            }
        } else if (a == "--player") {
            if (!value(o.player)) return false;
            if (o.player.empty()) {
                error = "--player needs a name";
                return false;
            }
        } else if (a == "--empty") {
            o.empty = true;
        } else if (a == "--version") {
            if (!value(o.acceptedVersion)) return false;
        } else if (a == "--for") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seconds = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(o.seconds >= 0)) {
                error = "--for needs a number of seconds, not '" + v + "'";
                return false;
            }
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

// The configured address of one back end: its port and the path the clients use.
struct Endpoint {
    uint16_t port = 0;
    std::string target = "/";
};

std::optional<Endpoint> endpointOf(const char* name, const std::string& url) {
    auto parsed = plat::parseUrl(url);
    if (!parsed) {
        std::fprintf(stderr, "zelto-test-server: %s '%s' is not a URL\n", name, url.c_str());
        return std::nullopt;
    }
    if (!plat::isLoopbackHost(parsed->host))
        std::fprintf(stderr, "zelto-test-server: %s names %s; this server listens on 127.0.0.1 only\n", name,
            parsed->host.c_str());
    if (parsed->secure())
        std::fprintf(stderr, "zelto-test-server: %s is secure; this server speaks plain %s only\n", name,
            parsed->scheme == "wss" ? "ws" : "http");
    return Endpoint{parsed->port, parsed->target};
}

// ---------------------------------------------------------------------------------------------
// Accounts: a token for anyone, a profile and a wallet per user id, kept while the server runs.

std::string percentDecoded(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

// The value of `name` in a query text ("id=a%20b&x=1"), decoded; empty when absent.
std::string queryValue(const std::string& query, const std::string& name) {
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) return eq == std::string::npos ? "" : percentDecoded(pair.substr(eq + 1));
        start = end + 1;
    }
    return {};
}

class Accounts {
public:
    static constexpr int kStartCoins = 5000;
    static constexpr int kStartTokens = 20;

    void install(ScriptedRestServer& rest, const std::string& prefix) {
        auto token = [this](const ScriptedRestServer::Request& r) { return tokenReply(r); };
        rest.on("POST", prefix + "token", token);
        rest.on("POST", prefix + "register", token);
        rest.on("GET", prefix + "userprofile", [this](const ScriptedRestServer::Request& r) {
            return ScriptedRestServer::Reply::with(200, profile(queryValue(r.query, "id")));
        });
        rest.on("POST", prefix + "wallets/increment",
            [this](const ScriptedRestServer::Request& r) { return increment(r); });
    }

private:
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

    struct Wallet {
        int coin = kStartCoins;
        int token = kStartTokens;
    };

    static std::string member(const rapidjson::Document& doc, const char* name) {
        if (!doc.IsObject()) return {};
        auto it = doc.FindMember(name);
        return it != doc.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
    }

    ScriptedRestServer::Reply tokenReply(const ScriptedRestServer::Request& r) {
        rapidjson::Document doc;
        plat::parseJson(r.body, doc);
        std::string user = member(doc, "Username");
        if (user.empty()) user = member(doc, "Id");
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        w.Key("access_token");
        w.String(("test-token-" + user).c_str());
        w.Key("expires_in");
        w.String("86400");
        w.Key("token_type");
        w.String("Bearer");
        w.Key("refresh_token");
        w.String("test-refresh");
        w.EndObject();
        return ScriptedRestServer::Reply::with(200, sb.GetString());
    }

    std::string profile(const std::string& id) {
        Wallet wallet;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wallet = wallets_[id];
        }
        rapidjson::StringBuffer sb;
        Writer w(sb);
        w.StartObject();
        w.Key("Id");
        w.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        w.Key("Wallet");
        w.StartObject();
        w.Key("coin");
        w.Int(wallet.coin);
        w.Key("token");
        w.Int(wallet.token);
        w.EndObject();
        w.Key("Stats");
        w.StartArray();
        w.StartObject();
        w.Key("Game");
        w.String("");
        w.Key("Stats");
        w.StartObject();
        w.Key("XP");
        w.Int(350);
        w.Key("RANK");
        w.Int(12);
        w.EndObject();
        w.EndObject();
        w.StartObject();
        w.Key("Game");
        w.String("zelto");
        w.Key("Stats");
        w.StartObject();
        w.Key("WIN");
        w.Int(3);
        w.Key("GAMES");
        w.Int(8);
        w.Key("QUITS");
        w.Int(0);
        w.EndObject();
        w.EndObject();
        w.EndArray();
        w.Key("Friends");
        w.StartArray();
        w.EndArray();
        w.EndObject();
        return sb.GetString();
    }

    ScriptedRestServer::Reply increment(const ScriptedRestServer::Request& r) {
        rapidjson::Document doc;
        if (!plat::parseJson(r.body, doc) || !doc.IsObject())
            return ScriptedRestServer::Reply::with(400, R"({"error":"not a wallet change"})");
        auto amount = doc.FindMember("Amount");
        const std::string user = member(doc, "Username"), currency = member(doc, "Currency");
        if (user.empty() || amount == doc.MemberEnd() || !amount->value.IsInt())
            return ScriptedRestServer::Reply::with(400, R"({"error":"not a wallet change"})");
        std::lock_guard<std::mutex> lock(mutex_);
        Wallet& wallet = wallets_[user];
        int* total = currency == "coin" ? &wallet.coin : currency == "token" ? &wallet.token : nullptr;
        if (!total) return ScriptedRestServer::Reply::with(400, R"({"error":"unknown currency"})");
        const long long sum = static_cast<long long>(*total) + amount->value.GetInt();
        *total = sum < 0 ? 0 : sum > 1000000000 ? 1000000000 : static_cast<int>(sum);
        return ScriptedRestServer::Reply::with(200, "");
    }

    std::mutex mutex_;
    std::map<std::string, Wallet> wallets_;
};

// ---------------------------------------------------------------------------------------------
// The virtual lobby: players who are there, tables they sit at, chat lines already said.

// The tables' games run on the server's clock in real time.
TableServer::Options serverOptions(const Options& options, uint16_t wsPort) {
    TableServer::Options o;
    LobbyWorld::Options& w = o.world;
    w.server.port = wsPort;
    w.acceptedVersion = options.acceptedVersion;
    w.lobbies = {
        LobbyWorld::Lobby{"lobby-1", "Main", 200, {}, {}}, LobbyWorld::Lobby{"lobby-2", "Beginners", 100, {}, {}}};
    return o;
}

void populate(LobbyWorld& world, const std::string& player) {
    // The player's friends: two in the lobby, one away.
    auto amel = world.peer("amel", "Amel");
    auto karim = world.peer("karim", "كريم");
    world.addUser("sofia", "Sofia");
    for (const char* f : {"amel", "karim", "sofia"}) world.makeFriends(player, f);
    amel.joinLobby();
    karim.joinLobby();
    world.peer("yassine", "Yassine").joinLobby();
    // Requests: one sent, two received.
    world.addUser("nadia", "Nadia");
    world.addFriendRequest(player, "nadia");
    world.addUser("youssef", "يوسف");
    world.addUser("lea", "Léa");
    world.addFriendRequest("youssef", player);
    world.addFriendRequest("lea", player);

    LobbyWorld::Table four; // four seats, one free, a code, the fastest turns
    four.id = "table-four";
    four.code = "C4";
    four.cost = 500;
    four.speed = 3;
    four.settings = {{"Level", "3"}, {"MinDrop", "71"}, {"NbPlayers", "4"}, {"RoundWinScore", "-20"}, {"SafeTurn", "1"},
        {"Score", "501"}};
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

    // The second lobby: two players and a table of their own.
    world.peer("lina", "Lina").joinLobby("lobby-2");
    world.peer("nour", "Nour").joinLobby("lobby-2");
    LobbyWorld::Table beginners;
    beginners.id = "table-beginners";
    beginners.lobbyId = "lobby-2";
    beginners.ownerId = "lina";
    beginners.players = {{0, "lina"}};
    world.addTable(beginners);
    world.addHistory("lobby-2", LobbyWorld::chatLine("lina", "Lina", "lobby_chat_2", 1));

    // A client without a profile learns the player's friends as they are accepted, and the
    // first virtual player of the lobby greets whoever comes in.
    auto join = world.handler(20);
    world.on(20,
        [join, &world](LobbyWorld::Context& ctx, const LobbyWorld::Sender& sender, const testsupport::ServerFrame& f) {
            join(ctx, sender, f);
            LobbyWorld::Account* me = ctx.find(sender.username);
            if (!me || me->lobby != f.referenceId) return;
            for (const std::string& name : std::vector<std::string>(me->friends))
                ctx.deliver(sender.username, 48, "",
                    R"({"Id":")" + name + R"(","Descision":true,"IsOnline":)" + (ctx.isOnline(name) ? "true" : "false")
                        + R"(,"User":)" + ctx.userJson(name) + "}");
            if (sender.client == 0) return;
            const std::string greeting = "Hi " + me->displayName + "!";
            for (const std::string& member : std::vector<std::string>(ctx.findLobby(f.referenceId)->members)) {
                LobbyWorld::Account* host = ctx.find(member);
                if (!host || !host->isVirtual) continue;
                world.peer(host->username).chat(greeting, 4);
                break;
            }
        });
}

// A client's text as printed: control characters shown as '?', at most 80 bytes.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 80);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// Prints the requests received since the last call (type, sender's connection, reference id).
void printRequests(ScriptedGameServer& server, size_t& printed) {
    const auto all = server.received();
    for (; printed < all.size(); ++printed) {
        const auto& r = all[printed];
        std::printf("zelto-test-server: client %d sent %d ref '%s' (%zu bytes of data)\n", r.client,
            r.frame.messageType, printable(r.frame.referenceId).c_str(), r.frame.data.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zelto-test-server: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.assets.empty()) {
        std::string dir = options.assets;
        if (dir.back() != '/') dir += '/';
        plat::Files::getInstance().addSearchPath(dir, true);
    }
    if (!ApplicationContext::loadServerConfig()) {
        std::fprintf(stderr, "zelto-test-server: configs/server.json could not be read\n");
        return 1;
    }
    auto ws = endpointOf("ws_url", ApplicationContext::OnlineState.ws_url);
    auto api = endpointOf("api_url", ApplicationContext::OnlineState.api_url);
    if (!ws || !api) return 1;
    if (options.wsPort >= 0) ws->port = static_cast<uint16_t>(options.wsPort);
    if (options.apiPort >= 0) api->port = static_cast<uint16_t>(options.apiPort);

    std::unique_ptr<TableServer> tables;
    std::unique_ptr<ScriptedRestServer> rest;
    Accounts accounts;
    try {
        tables = std::make_unique<TableServer>(serverOptions(options, ws->port));
        ScriptedRestServer::Options restOptions;
        restOptions.port = api->port;
        rest = std::make_unique<ScriptedRestServer>(restOptions);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelto-test-server: cannot listen (%s); is another server on these ports?\n", e.what());
        return 1;
    }
    // Requests go to the configured path: "http://127.0.0.1:5080/api/" + "token".
    std::string prefix = api->target.substr(0, api->target.find('?'));
    while (!prefix.empty() && prefix.front() == '/') prefix.erase(0, 1);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    accounts.install(*rest, prefix);
    LobbyWorld& world = tables->world();
    if (!options.empty) populate(world, options.player);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("zelto-test-server: game server on ws://127.0.0.1:%u%s\n", world.server().port(), ws->target.c_str());
    std::printf("zelto-test-server: accounts on http://127.0.0.1:%u/%s\n", rest->port(), prefix.c_str());
    std::printf("zelto-test-server: ready\n");
    size_t printed = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!g_stop) {
        if (options.seconds >= 0
            && std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(options.seconds))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (options.verbose) printRequests(world.server(), printed);
    }
    std::printf("zelto-test-server: stopping\n");
    rest.reset();
    tables.reset();
    return 0;
}
