#pragma once
// The lobby world: a game server that keeps state, behind the scripted game server.
//
// It knows accounts (user name, shown name, avatar, friends, friend requests both ways,
// invitations), lobbies (members, chat history) and tables (every key a server table carries,
// seed included, with the seated players), and answers the lobby's requests from that state:
//
//   10 -> 11 (lobbies, or the version refusal); the connection takes the user of its Data
//   20 -> 21 built from the state (participants, requests, online friends, the lobby's tables,
//         invitations, counters, the table to rejoin), 22 to the other members, 27
//   disconnect -> 25 to the other members, 27
//   30 -> 31 (the table with its id, lobby, owner and seed), 32 to the other members, 27
//   33 -> 34 (a seat, or -1 for the seat one still holds), 35 to the others at the table
//   36 -> 37, 38 to the others at the table
//   40 -> 41 with the lobby's open tables that match the search items (Cost, MinDrop, Score)
//   43 (invitees) -> 43 with the table to each invitee
//   45 / 46 / 47 -> to the other user with the requester's record, or the reference id
//         turned into the sender's name; an accepted request makes both friends and tells
//         the one who accepted with 48
//   50 -> echoed to the whole lobby, the sender included, and kept as history
//   53 -> 53 with the history of earlier 50s
//   kBarrier -> kBarrier back to the sender (tests: the server has read everything before it)
//
// and on cue: refusals or silence for the next request of a type, server notices (12), friend messages
// (48), rewards (55) and dropped connections. Users without a socket (virtual users, Peer)
// act through the same handling as connected clients; what the world sends them is kept in
// their inbox.
//
// Growing it: every request type is a handler in one registry (on()); a handler runs with
// the world locked and reaches the state and the one way out (deliver) through Context. The
// table server adds its handlers (ready, game start, game actions, state replies) the same
// way, and per-recipient delays and drops belong in deliver.
//
// Thread-safe: the server's thread, the test thread and the peers' calls share one lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScriptedServers.h"

namespace testsupport {

class LobbyWorld {
public:
    static constexpr int kBarrier = 9999;

    struct Account {
        std::string username;
        std::string displayName;
        std::string avatarUrl;
        std::vector<std::string> friends; // in the order they became friends
        std::vector<std::string> sentRequests; // user names, oldest first
        std::vector<std::string> receivedRequests;
        std::vector<std::string> invitations; // table ids
        std::string lobby; // lobby joined, empty when none
        ScriptedGameServer::ClientId client = 0; // 0: no connection (virtual or gone)
        bool isVirtual = false;
        std::vector<ServerFrame> inbox; // what the world sent to a virtual user
    };

    struct Table {
        std::string id;
        int32_t seed = 0;
        std::string game = "zelto";
        std::string lobbyId = "lobby-1";
        std::string ownerId;
        std::string code;
        int32_t maxParticipants = 4;
        int32_t maxWatchers = 0;
        int32_t speed = 2;
        bool isPrivate = false;
        bool isOpen = true;
        bool allowChat = true;
        bool isSolo = false;
        int32_t cost = 100;
        std::map<std::string, std::string> settings = {
            {"Level", "2"}, {"MinDrop", "61"}, {"NbPlayers", "4"}, {"Score", "301"}};
        std::map<int32_t, std::string> players; // seat -> user name
        std::vector<std::string> ready; // seated users who said they are ready

        bool hasFreeSeat() const;
    };

    struct Lobby {
        std::string id;
        std::string name;
        int32_t maxParticipants = 200;
        std::vector<std::string> members; // user names, in joining order
        std::vector<std::string> history; // chat lines (JSON texts), oldest first
    };

    struct Options {
        ScriptedGameServer::Options server; // greeting, TLS, port
        std::string acceptedVersion; // empty: every client version
        std::vector<Lobby> lobbies = {Lobby{"lobby-1", "Main", 200, {}, {}}};
        int32_t firstSeed = 7001; // seeds of created tables count up from it
        size_t historyLimit = 50; // chat lines kept per lobby
    };

    // Who sent a request: a connected client or a virtual user (client 0).
    struct Sender {
        std::string username;
        ScriptedGameServer::ClientId client = 0;
    };

    class Context;
    using Handler = std::function<void(Context&, const Sender&, const ServerFrame&)>;

    LobbyWorld();
    explicit LobbyWorld(Options options);
    ~LobbyWorld();
    // Ends the server (its connections closed, its thread joined): a frame or a disconnection
    // being handled finishes first, then nothing more is handled. The destructor does it too;
    // an owner whose outlet reaches back into it stops it before letting it go.
    void stop();
    LobbyWorld(const LobbyWorld&) = delete;
    LobbyWorld& operator=(const LobbyWorld&) = delete;

    ScriptedGameServer& server();
    std::string url() const; // append the access token
    std::string caFile() const;

    // Adds (or replaces) the handler of a request type.
    void on(int type, Handler handler);
    // The handler of a request type (empty when none): an extension wraps it.
    Handler handler(int type) const;
    // How frames leave for connected users: at once by default; the table server puts its
    // per-recipient delays here. Called with the world locked, after the frame is recorded.
    using Outlet =
        std::function<void(const std::string& to, ScriptedGameServer::ClientId client, const ServerFrame& frame)>;
    void setOutlet(Outlet outlet);
    // Runs fn with the world locked (state changes and cues from tests and extensions).
    void withState(const std::function<void(Context&)>& fn);

    // ---- seeding (any time)
    void addUser(const std::string& username, const std::string& displayName, const std::string& avatarUrl = "");
    void makeFriends(const std::string& a, const std::string& b);
    void addFriendRequest(const std::string& from, const std::string& to);
    // A table as the server holds it; an empty id gets the next "table-N". Returns the id.
    std::string addTable(Table table);
    void addInvitation(const std::string& username, const std::string& tableId);
    // A chat line kept in the lobby's history (not sent).
    void addHistory(const std::string& lobbyId, const std::string& chatJson);
    // The JSON text of a chat line as clients send it.
    static std::string chatLine(
        const std::string& username, const std::string& displayName, const std::string& message, int type);

    // ---- cues
    // The next request of `type` (10, 20, 30, 33, 36 or 40) is refused with `errorCode`.
    void refuseNext(int type, const std::string& errorCode);
    // The next request of `type` is read and recorded but never answered.
    void ignoreNext(int type);
    void notice(const std::string& username, const std::string& text); // 12
    void reward(const std::string& username, const std::map<std::string, std::string>& items); // 55
    void friendMessage(const std::string& to, const std::string& friendName, bool accepted,
        bool online); // 48
    // Ends the user's connection without a closing handshake.
    void dropConnection(const std::string& username);

    // A user without a socket who acts through the world's handling.
    class Peer {
    public:
        Peer(LobbyWorld& world, std::string username) : world_(world), username_(std::move(username)) {}
        const std::string& username() const { return username_; }
        void send(int type, const std::string& referenceId, const std::string& data);
        void joinLobby(const std::string& lobbyId = "lobby-1") { send(20, lobbyId, ""); }
        void leaveLobby(); // as a disconnection: 25 to the others
        void chat(const std::string& message, int type = 1);
        void sendFriendRequest(const std::string& to) { send(45, to, ""); }
        void answerFriendRequest(const std::string& from, bool accept) { send(46, from, accept ? "true" : "false"); }
        void cancelFriendRequest(const std::string& to) { send(47, to, ""); }
        void takeSeat(const std::string& tableId, int seat);
        std::vector<ServerFrame> inbox() const;

    private:
        LobbyWorld& world_;
        std::string username_;
    };
    // Makes the account virtual (added when unknown) and returns its handle.
    Peer peer(const std::string& username, const std::string& displayName = "");

    // ---- observation (copies)
    Account account(const std::string& username) const;
    Table table(const std::string& id) const;
    std::vector<Table> tables() const;
    Lobby lobby(const std::string& id) const;
    // The frames a connected user sent (barriers left out), in order.
    std::vector<ServerFrame> framesFrom(const std::string& username) const;
    // The frames the world delivered to a user (connected or virtual), in order.
    std::vector<ServerFrame> framesTo(const std::string& username) const;

    // The state as the handlers see it, with the world locked.
    class Context {
    public:
        explicit Context(LobbyWorld& world) : world(world) {}
        LobbyWorld& world;

        Account* find(const std::string& username);
        Account& accountOf(const std::string& username); // made when unknown
        Table* findTable(const std::string& id);
        Lobby* findLobby(const std::string& id);
        std::map<std::string, Account>& accounts();
        std::vector<Table>& tableList();
        std::vector<Lobby>& lobbies();
        const Options& options() const;
        bool isOnline(const std::string& username);

        // The one way out: records the frame and sends it (to the socket, or to the inbox of
        // a virtual user); a user without either gets nothing.
        void deliver(const std::string& to, int type, const std::string& referenceId, const std::string& data);
        // To every member of a lobby, optionally leaving one out.
        void deliverToLobby(const std::string& lobbyId, int type, const std::string& referenceId,
            const std::string& data, const std::string& except = "");
        // Takes the user out of its lobby: 25 to the other members, then the counters.
        void leaveLobby(const std::string& username);
        // The payload of 22 and 25 for one recipient: the user, and the user again among the
        // recipient's friends when they are friends.
        std::string presence(const std::string& username, const std::string& recipient);
        // 27 to the lobby's members when its counters differ from `before`.
        struct Counters {
            int32_t online = 0, total = 0, available = 0;
            bool operator==(const Counters&) const = default;
        };
        Counters counters(const std::string& lobbyId);
        void sendCountersIfChanged(const std::string& lobbyId, const Counters& before);
        // A pending refusal of `type`: its error code, consumed; empty when none.
        std::string takeRefusal(int type);

        // JSON of the records as the server writes them (a seated user with its readiness).
        std::string userJson(const std::string& username, bool ready = false);
        std::string tableJson(const Table& table);
        int32_t nextSeed();
        std::string nextTableId();
    };

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<ScriptedGameServer> server_;
};

// The message types of frames, in order (tests compare what was sent).
std::vector<int> frameTypes(const std::vector<ServerFrame>& frames);

} // namespace testsupport
