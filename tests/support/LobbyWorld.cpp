/*
 * Plays the lobby server in memory, behind a scripted socket server. A request takes the state's
 * mutex; type 10 ties the connection to a username, and other types go to the handler registered
 * for them. Handlers work through a Context, change accounts, lobbies and tables, and answer with
 * deliver(), which records each frame before it goes to a socket, an outlet or a virtual peer's
 * inbox. Peers have no socket and enter at the same handlers. Handlers that can change the
 * counters take a snapshot first and compare at the end, so the counter frame goes out only on a
 * change.
 */
#include "tests/support/LobbyWorld.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace testsupport {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void key(Writer& w, const char* k) { w.Key(k); }
void str(Writer& w, const std::string& s) { w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size())); }
// One member of an object.
void put(Writer& w, const char* k, const std::string& v) {
    key(w, k);
    str(w, v);
}
// Without this overload a string literal would convert to bool rather than to std::string, and the
// member would be written as true.
void put(Writer& w, const char* k, const char* v) { put(w, k, std::string(v)); }
void put(Writer& w, const char* k, int32_t v) {
    key(w, k);
    w.Int(v);
}
void put(Writer& w, const char* k, bool v) {
    key(w, k);
    w.Bool(v);
}

// The function must write exactly one complete JSON value.
template <class Fn> std::string json(Fn&& fn) {
    rapidjson::StringBuffer sb;
    Writer w(sb);
    fn(w);
    return sb.GetString();
}

// Reads `text` as a JSON document; false when it is not JSON.
bool parse(const std::string& text, rapidjson::Document& doc) {
    doc.Parse(text.c_str(), text.size());
    return !doc.HasParseError();
}

// Gives an empty string when the value is no object or the member is absent or not a string, so
// callers cannot tell a missing member from an empty one.
std::string member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return {};
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Only a JSON integer that fits 32 bits counts: "4" in quotes, 4.0 or 5000000000 yield the
// fallback.
int32_t intMember(const rapidjson::Value& object, const char* name, int32_t fallback) {
    if (!object.IsObject()) return fallback;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

// Only a JSON true or false counts; 1 or "true" in quotes yields the fallback.
bool boolMember(const rapidjson::Value& object, const char* name, bool fallback) {
    if (!object.IsObject()) return fallback;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : fallback;
}

// Removes one entry at most and leaves the list alone when the value is not in it.
void eraseFirst(std::vector<std::string>& list, const std::string& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The common refusal reply. Handlers build a refusal as a code first and send this in one place,
// so a refused request changes no lobby or table.
std::string failure(const std::string& errorCode) {
    return json([&](Writer& w) {
        w.StartObject();
        put(w, "IsSuccess", false);
        put(w, "RefMessage", "");
        put(w, "ErrorCode", errorCode);
        w.EndObject();
    });
}

} // namespace

std::vector<int> frameTypes(const std::vector<ServerFrame>& frames) {
    std::vector<int> out;
    for (const auto& f : frames) out.push_back(f.messageType);
    return out;
}

// The map holds taken seats only, so its size is the number of players: 3 entries at a table for 4
// leave a free seat.
bool LobbyWorld::Table::hasFreeSeat() const { return static_cast<int32_t>(players.size()) < maxParticipants; }

// ---------------------------------------------------------------------------------------------

struct LobbyWorld::State final : ScriptedGameServer::World {
    // The lobbies are copied from the member, since the parameter has been moved from by then.
    explicit State(Options o) : options(std::move(o)) {
        lobbies = options.lobbies;
        seed = options.firstSeed;
    }

    Options options;
    // Not owned. The LobbyWorld constructor fills in both pointers before it hands this object to
    // the server, because requests use them without a check.
    LobbyWorld* owner = nullptr;
    ScriptedGameServer* server = nullptr;
    // Atomic because stop() sets it without taking the mutex.
    std::atomic<bool> stopping{false};

    // Guards the state below. It is recursive because handlers run with it held and may call
    // public methods of the world, which lock it again.
    std::recursive_mutex mutex;
    std::map<std::string, Account> accounts;
    std::vector<Table> tables;
    std::vector<Lobby> lobbies;
    // Maps a live connection to its user; an entry exists only after an accepted join-server
    // request.
    std::map<ScriptedGameServer::ClientId, std::string> connections;
    std::map<int, Handler> handlers;
    Outlet outlet;
    // Error codes waiting for the next requests of a type, used first in, first out.
    std::map<int, std::deque<std::string>> refusals;
    std::map<int, int> ignored; // requests of a type left unanswered, by type
    // Frames by username. Barriers are left out of `from`, while their answers do appear in `to`.
    std::map<std::string, std::vector<ServerFrame>> from, to;
    int32_t seed = 0;
    int tableCount = 0;

    // Common entry for socket clients and peers; the caller must hold the mutex.
    void handleFrame(const Sender& sender, const ServerFrame& frame) {
        if (frame.messageType != kBarrier) from[sender.username].push_back(frame);
        auto it = handlers.find(frame.messageType);
        if (it == handlers.end()) return; // a kind this world does not speak: ignored
        // Copied before the call: a handler that replaces itself through on() would otherwise
        // destroy the function that is running.
        Handler handler = it->second;
        Context ctx(*owner);
        handler(ctx, sender, frame);
    }

    bool request(const ScriptedGameServer::Request& request) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (stopping) return true;
        auto it = connections.find(request.client);
        // Checked ahead of everything else, so a join-server request can be left unanswered too.
        // The frame is still recorded when the connection has a user, which lets a test see that
        // it arrived.
        if (int& left = ignored[request.frame.messageType]; left > 0) {
            --left;
            if (it != connections.end()) from[it->second].push_back(request.frame);
            return true;
        }
        if (request.frame.messageType == 10) {
            joinServer(request);
            return true;
        }
        if (it == connections.end()) return true; // not joined: nothing is answered
        handleFrame(Sender{it->second, request.client}, request.frame);
        return true;
    }

    // Treats a lost connection as leaving the lobby, so the remaining members are told. Seats at
    // tables are kept, which lets the player find the table again on return.
    void disconnected(ScriptedGameServer::ClientId client) override {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (stopping) return;
        auto it = connections.find(client);
        if (it == connections.end()) return;
        // Copied, because erasing the entry below ends the life of the string it holds.
        std::string username = it->second;
        connections.erase(it);
        // If connection 3 joined as a user and connection 5 then joined as the same one, the end
        // of 3 finds 5 here and must not take the user out of the lobby.
        Account& a = accounts[username];
        if (a.client != client) return; // a newer connection of the same user stays
        // Cleared before leaving, so the account no longer counts as connected while the others
        // are notified.
        a.client = 0;
        Context ctx(*owner);
        ctx.leaveLobby(username);
    }

    // Accepts or refuses a connection's user. A scripted refusal comes first, then the client
    // version, then the missing username; the first reason found is the one reported.
    void joinServer(const ScriptedGameServer::Request& request) {
        Context ctx(*owner);
        const ServerFrame& f = request.frame;
        rapidjson::Document doc;
        const bool readable = parse(f.data, doc) && doc.IsObject();
        const std::string username = readable ? member(doc, "Username") : std::string();
        std::string refusal = ctx.takeRefusal(10);
        // The client sends its version as the reference id. With no accepted version in the
        // options every version passes.
        if (refusal.empty() && !options.acceptedVersion.empty() && f.referenceId != options.acceptedVersion)
            refusal = "INVALID_CLIENT_VERSION";
        if (refusal.empty() && username.empty()) refusal = "INVALID_USER";
        if (!refusal.empty()) {
            // Sent directly, since no account belongs to this connection yet. For that reason a
            // refused join appears neither in framesTo() nor at the outlet.
            server->sendTo(request.client, ScriptedGameServer::envelope(11, "", failure(refusal)));
            return;
        }
        Account& a = ctx.accountOf(username);
        a.displayName = member(doc, "DisplayName");
        a.avatarUrl = member(doc, "AvatarUrl");
        // A real connection takes over an account that a peer used before; its frames then go to
        // the socket and no longer to the inbox.
        a.isVirtual = false;
        a.client = request.client;
        connections[request.client] = username;
        // Recorded here because type 10 does not pass through handleFrame(); the request is listed
        // only once it has been accepted.
        from[username].push_back(f);
        ctx.deliver(username, 11, "", json([&](Writer& w) {
            w.StartObject();
            put(w, "IsSuccess", true);
            put(w, "RefMessage", "");
            key(w, "Lobbies");
            w.StartArray();
            for (const Lobby& l : lobbies) {
                w.StartObject();
                put(w, "Id", l.id);
                put(w, "Name", l.name);
                put(w, "MaxParticipants", l.maxParticipants);
                put(w, "NbParticipants", static_cast<int>(l.members.size()));
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }));
    }
};

// ---------------------------------------------------------------------------------------------
// Context

LobbyWorld::Account* LobbyWorld::Context::find(const std::string& username) {
    // Looks up without creating, so null means that nobody has used this name yet.
    auto& all = world.state_->accounts;
    auto it = all.find(username);
    return it == all.end() ? nullptr : &it->second;
}

// Finds or creates the account. An empty username marks one just created, which then takes its
// name as display name. References stay valid when other accounts are added, as std::map does not
// move its nodes.
LobbyWorld::Account& LobbyWorld::Context::accountOf(const std::string& username) {
    Account& a = world.state_->accounts[username];
    if (a.username.empty()) {
        a.username = username;
        a.displayName = username;
    }
    return a;
}

// The pointer leads into a vector, so it must not be used after a table has been added or removed.
LobbyWorld::Table* LobbyWorld::Context::findTable(const std::string& id) {
    for (Table& t : world.state_->tables)
        if (t.id == id) return &t;
    return nullptr;
}

LobbyWorld::Lobby* LobbyWorld::Context::findLobby(const std::string& id) {
    for (Lobby& l : world.state_->lobbies)
        if (l.id == id) return &l;
    return nullptr;
}

std::map<std::string, LobbyWorld::Account>& LobbyWorld::Context::accounts() { return world.state_->accounts; }
std::vector<LobbyWorld::Table>& LobbyWorld::Context::tableList() { return world.state_->tables; }
std::vector<LobbyWorld::Lobby>& LobbyWorld::Context::lobbies() { return world.state_->lobbies; }
const LobbyWorld::Options& LobbyWorld::Context::options() const { return world.state_->options; }

// A connected user is online even outside a lobby; a peer has no connection and counts as online
// only while it is in one.
bool LobbyWorld::Context::isOnline(const std::string& username) {
    Account* a = find(username);
    return a && (a->client != 0 || (a->isVirtual && !a->lobby.empty()));
}

// Routes by the state of the account: a connection number means the socket, otherwise a virtual
// user gets the frame in the inbox. For a user who is neither, or is unknown, the frame is dropped
// and not recorded.
void LobbyWorld::Context::deliver(
    const std::string& toUser, int type, const std::string& referenceId, const std::string& data) {
    State& s = *world.state_;
    Account* a = find(toUser);
    if (!a) return;
    ServerFrame f;
    f.messageType = type;
    f.referenceId = referenceId;
    f.data = data;
    f.raw = ScriptedGameServer::envelope(type, referenceId, data);
    if (a->client != 0) {
        s.to[toUser].push_back(f);
        // An outlet takes the place of the send, so it must pass the frame on itself if the client
        // is to get it.
        if (s.outlet)
            s.outlet(toUser, a->client, f);
        else
            s.server->sendTo(a->client, f.raw);
    } else if (a->isVirtual) {
        s.to[toUser].push_back(f);
        a->inbox.push_back(f);
    }
}

void LobbyWorld::Context::deliverToLobby(const std::string& lobbyId, int type, const std::string& referenceId,
    const std::string& data, const std::string& except) {
    Lobby* l = findLobby(lobbyId);
    if (!l) return;
    // Loops over a copy, because an outlet runs inside deliver() and may change the membership.
    for (const std::string& m : std::vector<std::string>(l->members))
        if (m != except) deliver(m, type, referenceId, data);
}

// The message depends on the reader: when ann joins, bob, who has her as a friend, gets
// "Friends":["ann"], while carl gets an empty list.
std::string LobbyWorld::Context::presence(const std::string& username, const std::string& recipient) {
    Account* r = find(recipient);
    const bool friends = r && contains(r->friends, username);
    return R"({"Participants":[)" + userJson(username) + R"(],"Friends":[)"
        + (friends ? "\"" + username + "\"" : std::string()) + "]}";
}

void LobbyWorld::Context::leaveLobby(const std::string& username) {
    Account* a = find(username);
    if (!a || a->lobby.empty()) return;
    const std::string lobbyId = a->lobby;
    // Cleared even when the lobby is not found below, so the account cannot stay tied to an
    // unknown id.
    a->lobby.clear();
    Lobby* l = findLobby(lobbyId);
    if (!l) return;
    // Taken while the user is still a member; after the removal there would be no difference to
    // see.
    const auto before = counters(lobbyId);
    eraseFirst(l->members, username);
    // The user is already out of the list, so only those who stay receive the notice.
    for (const std::string& m : std::vector<std::string>(l->members)) deliver(m, 25, lobbyId, presence(username, m));
    sendCountersIfChanged(lobbyId, before);
}

// Works everything out anew from the lists. With 3 tables in the lobby, one closed and one full,
// total is 3 and available is 1.
LobbyWorld::Context::Counters LobbyWorld::Context::counters(const std::string& lobbyId) {
    Counters c;
    if (Lobby* l = findLobby(lobbyId)) c.online = static_cast<int32_t>(l->members.size());
    for (const Table& t : world.state_->tables) {
        if (t.lobbyId != lobbyId) continue;
        ++c.total;
        if (t.isOpen && t.hasFreeSeat()) ++c.available;
    }
    return c;
}

// The caller passes the counters from before its change. Every member gets the new figures,
// including the one whose request caused them.
void LobbyWorld::Context::sendCountersIfChanged(const std::string& lobbyId, const Counters& before) {
    const Counters now = counters(lobbyId);
    if (now == before) return;
    deliverToLobby(lobbyId, 27, lobbyId, json([&](Writer& w) {
        w.StartObject();
        put(w, "Id", lobbyId);
        put(w, "Value", 0);
        key(w, "Items");
        w.StartObject();
        // The figures go out as strings, so 3 members read "OnlineUsers":"3".
        put(w, "AvailableRooms", std::to_string(now.available));
        put(w, "OnlineUsers", std::to_string(now.online));
        put(w, "TotalRooms", std::to_string(now.total));
        w.EndObject();
        w.EndObject();
    }));
}

// Takes one scripted error code off the queue for this type; an empty result means none is
// waiting. The handlers ask before their own checks, so a scripted code wins over a natural one
// and is used up either way.
std::string LobbyWorld::Context::takeRefusal(int type) {
    auto& queue = world.state_->refusals[type];
    if (queue.empty()) return {};
    std::string code = queue.front();
    queue.pop_front();
    return code;
}

// For an unknown user the username stands in as display name, and no account is created.
std::string LobbyWorld::Context::userJson(const std::string& username, bool ready) {
    Account* a = find(username);
    return json([&](Writer& w) {
        w.StartObject();
        put(w, "Username", username);
        put(w, "DisplayName", a ? a->displayName : username);
        put(w, "AvatarUrl", a ? a->avatarUrl : std::string());
        put(w, "IsReady", ready);
        w.EndObject();
    });
}

std::string LobbyWorld::Context::tableJson(const Table& t) {
    return json([&](Writer& w) {
        w.StartObject();
        put(w, "Id", t.id);
        put(w, "Seed", t.seed);
        put(w, "Game", t.game);
        put(w, "LobbyId", t.lobbyId);
        put(w, "OwnerId", t.ownerId);
        put(w, "MaxParticipants", t.maxParticipants);
        put(w, "MaxWatchers", t.maxWatchers);
        put(w, "Speed", t.speed);
        put(w, "IsPrivate", t.isPrivate);
        put(w, "IsOpen", t.isOpen);
        put(w, "AllowChat", t.allowChat);
        put(w, "IsSolo", t.isSolo);
        put(w, "Cost", t.cost);
        // Left out altogether for a table without a code, so a reader can tell by the member's
        // presence.
        if (!t.code.empty()) { put(w, "Code", t.code); }
        key(w, "GameSettings");
        w.StartObject();
        for (const auto& [k, v] : t.settings) {
            str(w, k);
            str(w, v);
        }
        w.EndObject();
        key(w, "Players");
        w.StartObject();
        // Players are keyed by seat number as text, and free seats do not appear: a game with
        // seats 0 and 2 taken has the members "0" and "2".
        for (const auto& [seat, username] : t.players) {
            str(w, std::to_string(seat));
            const std::string user = userJson(username, contains(t.ready, username));
            // The user is already JSON text; RawValue puts it in as an object, where String would
            // quote and escape it.
            w.RawValue(user.c_str(), user.size(), rapidjson::kObjectType);
        }
        w.EndObject();
        w.EndObject();
    });
}

// Returns the current value and then counts up: a first seed of 7 gives 7, 8, 9.
int32_t LobbyWorld::Context::nextSeed() { return world.state_->seed++; }

std::string LobbyWorld::Context::nextTableId() {
    State& s = *world.state_;
    // Skips ids that tests gave to their own tables: if "table-1" was added by hand, the first
    // generated id is "table-2".
    for (;;) {
        std::string id = "table-" + std::to_string(++s.tableCount);
        if (!findTable(id)) return id;
    }
}

// ---------------------------------------------------------------------------------------------
// The lobby's handlers

namespace {

using Context = LobbyWorld::Context;
using Sender = LobbyWorld::Sender;
using Account = LobbyWorld::Account;
using Table = LobbyWorld::Table;

std::string usersJson(Context& ctx, const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + ctx.userJson(names[i]);
    return out + "]";
}

std::string tablesJson(Context& ctx, const std::vector<const Table*>& tables) {
    std::string out = "[";
    for (size_t i = 0; i < tables.size(); ++i) out += (i ? "," : "") + ctx.tableJson(*tables[i]);
    return out + "]";
}

// Returns the first table, in list order and in whatever lobby, where the user sits. Without one
// it returns null and leaves `seat` untouched.
const Table* seatOf(Context& ctx, const std::string& username, int32_t* seat = nullptr) {
    for (const Table& t : ctx.tableList())
        for (const auto& [s, u] : t.players)
            if (u == username) {
                if (seat) *seat = s;
                return &t;
            }
    return nullptr;
}

// Puts the user in a lobby and answers with its whole picture. The reply goes to the joiner before
// the others are told, and the counters come last.
void joinLobby(Context& ctx, const Sender& sender, const ServerFrame& f) {
    LobbyWorld::Lobby* lobby = ctx.findLobby(f.referenceId);
    std::string refusal = ctx.takeRefusal(20);
    if (refusal.empty() && !lobby) refusal = "LOBBY_NOT_FOUND";
    if (!refusal.empty()) {
        ctx.deliver(sender.username, 21, f.referenceId, failure(refusal));
        return;
    }
    Account& me = ctx.accountOf(sender.username);
    // Moving to another lobby: the old one is told as on a disconnection.
    if (!me.lobby.empty() && me.lobby != lobby->id) ctx.leaveLobby(me.username);
    // Taken after leaving the old lobby and before joining the new one, so the comparison at the
    // end shows just this arrival.
    const auto before = ctx.counters(lobby->id);
    // Joining the same lobby again repeats the reply, but adds no second entry and sends the
    // others no notice.
    const bool fresh = !contains(lobby->members, me.username);
    if (fresh) lobby->members.push_back(me.username);
    me.lobby = lobby->id;

    std::vector<std::string> onlineFriends;
    for (const std::string& fr : me.friends)
        if (ctx.isOnline(fr)) onlineFriends.push_back(fr);
    // These pointers lead into the table list, which must not change until the reply is built.
    std::vector<const Table*> rooms, invited;
    for (const Table& t : ctx.tableList())
        if (t.lobbyId == lobby->id) rooms.push_back(&t);
    // An invitation to a table that has since been removed is passed over.
    for (const std::string& id : me.invitations)
        if (const Table* t = ctx.findTable(id)) invited.push_back(t);
    // A player who still holds a seat gets that table's id as RoomId.
    const Table* rejoin = seatOf(ctx, me.username);
    // Counted again after the join, so a lobby that had 2 members reports 3 to the newcomer.
    const auto now = ctx.counters(lobby->id);

    std::string reply = json([&](Writer& w) {
        w.StartObject();
        put(w, "IsSuccess", true);
        put(w, "RefMessage", "");
        put(w, "RoomId", rejoin ? rejoin->id : std::string());
        put(w, "OnlineUsers", now.online);
        put(w, "TotalRooms", now.total);
        put(w, "AvailableRooms", now.available);
        // Embeds arrays that are already JSON text, without escaping them.
        auto raw = [&](const char* k, const std::string& value) {
            key(w, k);
            w.RawValue(value.c_str(), value.size(), rapidjson::kArrayType);
        };
        raw("Participants", usersJson(ctx, lobby->members));
        raw("SentFR", usersJson(ctx, me.sentRequests));
        raw("ReceivedFR", usersJson(ctx, me.receivedRequests));
        key(w, "OnlineFriends");
        w.StartArray();
        for (const std::string& fr : onlineFriends) str(w, fr);
        w.EndArray();
        raw("ActiveRooms", tablesJson(ctx, rooms));
        raw("Invitations", tablesJson(ctx, invited));
        w.EndObject();
    });
    ctx.deliver(me.username, 21, lobby->id, reply);
    if (fresh)
        for (const std::string& m : std::vector<std::string>(lobby->members))
            if (m != me.username) ctx.deliver(m, 22, lobby->id, ctx.presence(me.username, m));
    ctx.sendCountersIfChanged(lobby->id, before);
}

void createRoom(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Account& me = ctx.accountOf(sender.username);
    rapidjson::Document doc;
    std::string refusal = ctx.takeRefusal(30);
    // The reference id must name the lobby the sender is in now; a user in no lobby cannot open a
    // table.
    if (refusal.empty() && (me.lobby.empty() || me.lobby != f.referenceId)) refusal = "NOT_IN_LOBBY";
    // Parsed only if nothing was refused so far. Everything below relies on the document being an
    // object.
    if (refusal.empty() && !(parse(f.data, doc) && doc.IsObject())) refusal = "INVALID_ROOM";
    if (!refusal.empty()) {
        ctx.deliver(me.username, 31, "", failure(refusal));
        return;
    }
    const auto before = ctx.counters(me.lobby);
    Table t;
    t.id = ctx.nextTableId();
    t.seed = ctx.nextSeed();
    t.game = member(doc, "Game");
    t.lobbyId = me.lobby; // the client sends them empty: the server fills them in
    t.ownerId = me.username;
    t.code = member(doc, "Code");
    // Held between 2 and 4 seats: 9 becomes 4, 1 becomes 2, and a missing value gives 4.
    t.maxParticipants = std::clamp(intMember(doc, "MaxParticipants", 4), 2, 4);
    t.maxWatchers = intMember(doc, "MaxWatchers", 0);
    t.speed = intMember(doc, "Speed", 1);
    t.isPrivate = boolMember(doc, "IsPrivate", false);
    t.isOpen = boolMember(doc, "IsOpen", true);
    t.allowChat = boolMember(doc, "AllowChat", true);
    t.isSolo = boolMember(doc, "IsSolo", false);
    t.cost = intMember(doc, "Cost", 100);
    t.settings.clear();
    auto gs = doc.FindMember("GameSettings");
    // Only settings with a string value are taken over; others are skipped without a refusal.
    if (gs != doc.MemberEnd() && gs->value.IsObject())
        for (auto& m : gs->value.GetObject())
            if (m.value.IsString()) t.settings[m.name.GetString()] = m.value.GetString();
    t.players[0] = me.username;
    // Stores a copy, so the local table can still be used below. The insertion may move the list,
    // which makes earlier table pointers invalid.
    ctx.tableList().push_back(t);
    const std::string table = ctx.tableJson(t);
    ctx.deliver(me.username, 31, "", R"({"IsSuccess":true,"RefMessage":"","Room":)" + table + "}");
    // The creator is left out here, having just received the same table inside the reply.
    ctx.deliverToLobby(t.lobbyId, 32, "", table, me.username);
    ctx.sendCountersIfChanged(t.lobbyId, before);
}

// Seats a player, or puts one back at the table: a Value of -1 asks for the seat the sender
// already holds, and other values ask for that seat number.
void joinRoom(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Table* t = ctx.findTable(f.referenceId);
    rapidjson::Document doc;
    // The result is not tested: from unreadable data the two reads below take their defaults, seat
    // 0 and no code.
    parse(f.data, doc);
    const int32_t wanted = intMember(doc, "Value", 0);
    const std::string code = member(doc, "Id");
    int32_t seat = wanted;
    std::string refusal = ctx.takeRefusal(33);
    if (refusal.empty() && !t) refusal = "ROOM_NOT_FOUND";
    if (refusal.empty()) {
        int32_t held = -1;
        for (const auto& [s, u] : t->players)
            if (u == sender.username) held = s;
        // Returning to a held seat needs no code. For the rest the order decides the error: a
        // seated player with a wrong code is told INVALID_CODE, not ALREADY_SEATED.
        if (wanted == -1) {
            if (held < 0) refusal = "NOT_SEATED";
            seat = held;
        } else if (!t->code.empty() && code != t->code) {
            refusal = "INVALID_CODE";
        } else if (held >= 0) {
            refusal = "ALREADY_SEATED";
        } else if (wanted < 0 || wanted >= t->maxParticipants) {
            refusal = "INVALID_SEAT";
        } else if (t->players.count(wanted)) {
            refusal = "SEAT_TAKEN";
        }
    }
    if (!refusal.empty()) {
        ctx.deliver(sender.username, 34, "", failure(refusal));
        return;
    }
    // Filling the last seat changes the counters: a table for 2 with one player drops out of the
    // available ones when the second sits down.
    const auto before = ctx.counters(t->lobbyId);
    const bool newcomer = wanted != -1;
    // For a returning player this writes the same name to the same seat, so nobody else is
    // notified.
    t->players[seat] = sender.username;
    const std::string table = ctx.tableJson(*t);
    ctx.deliver(sender.username, 34, "",
        R"({"IsSuccess":true,"RefMessage":"","RoomId":")" + t->id + R"(","Position":)" + std::to_string(seat)
            + R"(,"Room":)" + table + "}");
    if (newcomer) {
        const std::string notice = R"({"ReferenceId":")" + t->id + R"(","Value":")" + std::to_string(seat)
            + R"(","User":)" + ctx.userJson(sender.username) + "}";
        // Goes through a copy of the seats, as an outlet called by deliver() may change the table.
        for (const auto& [s, u] : std::map<int32_t, std::string>(t->players))
            if (u != sender.username) ctx.deliver(u, 35, "", notice);
    }
    ctx.sendCountersIfChanged(t->lobbyId, before);
}

void leaveRoom(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Table* t = ctx.findTable(f.referenceId);
    // Stays -1 both for an unknown table and for a sender without a seat. Both end in NOT_SEATED,
    // so past the refusal the table pointer is known to be valid.
    int32_t seat = -1;
    if (t)
        for (const auto& [s, u] : t->players)
            if (u == sender.username) seat = s;
    std::string refusal = ctx.takeRefusal(36);
    if (refusal.empty() && seat < 0) refusal = "NOT_SEATED";
    if (!refusal.empty()) {
        // Unlike the common refusal, this reply names the table in RefMessage.
        ctx.deliver(sender.username, 37, "",
            R"({"IsSuccess":false,"RefMessage":")" + f.referenceId + R"(","ErrorCode":")" + refusal + "\"}");
        return;
    }
    // Copied because the table may be removed below, and both values are still needed after that.
    const std::string lobbyId = t->lobbyId, id = t->id;
    const auto before = ctx.counters(lobbyId);
    t->players.erase(seat);
    // The ready mark goes with the seat; otherwise the player would show as ready on sitting down
    // again.
    eraseFirst(t->ready, sender.username);
    ctx.deliver(sender.username, 37, "", R"({"IsSuccess":true,"RefMessage":")" + id + "\"}");
    const std::string notice = R"({"ReferenceId":")" + id + R"(","User":)" + ctx.userJson(sender.username) + "}";
    for (const auto& [s, u] : std::map<int32_t, std::string>(t->players)) ctx.deliver(u, 38, "", notice);
    // The last player to leave takes the table along, and `t` must not be used from here on.
    if (t->players.empty()) {
        auto& all = ctx.tableList();
        all.erase(std::remove_if(all.begin(), all.end(), [&](const Table& x) { return x.id == id; }), all.end());
    }
    ctx.sendCountersIfChanged(lobbyId, before);
}

// Lists the open tables with a free seat in the sender's lobby that meet all the filters.
void searchRooms(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Account& me = ctx.accountOf(sender.username);
    std::string refusal = ctx.takeRefusal(40);
    if (!refusal.empty()) {
        ctx.deliver(me.username, 41, me.lobby, failure(refusal));
        return;
    }
    std::map<std::string, std::string> filters;
    rapidjson::Document doc;
    // Without readable filters the map stays empty and every open table with a free seat matches.
    if (!f.data.empty() && parse(f.data, doc) && doc.IsObject()) {
        auto items = doc.FindMember("Items");
        if (items != doc.MemberEnd() && items->value.IsObject())
            for (auto& m : items->value.GetObject())
                if (m.value.IsString()) filters[m.name.GetString()] = m.value.GetString();
    }
    std::vector<const Table*> found;
    for (const Table& t : ctx.tableList()) {
        if (t.lobbyId != me.lobby || !t.isOpen || !t.hasFreeSeat()) continue;
        bool match = true;
        for (const auto& [k, v] : filters) {
            // Cost is a field of the table and not one of its settings. It is compared as text, so
            // "100" finds a cost of 100 but "0100" does not.
            if (k == "Cost")
                match = match && std::to_string(t.cost) == v;
            else {
                auto s = t.settings.find(k);
                // A table that lacks the setting does not match, whatever value is asked for.
                match = match && s != t.settings.end() && s->second == v;
            }
        }
        if (match) found.push_back(&t);
    }
    ctx.deliver(me.username, 41, me.lobby,
        R"({"IsSuccess":true,"RefMessage":"","ActiveRooms":)" + tablesJson(ctx, found) + "}");
}

// The sender gets no answer. Names without an account and entries that are not strings are
// skipped, and the rest are still invited.
void invite(Context& ctx, const Sender&, const ServerFrame& f) {
    Table* t = ctx.findTable(f.referenceId);
    rapidjson::Document doc;
    if (!t || !parse(f.data, doc) || !doc.IsArray()) return;
    const std::string table = ctx.tableJson(*t);
    for (auto& v : doc.GetArray()) {
        if (!v.IsString()) continue;
        Account* invitee = ctx.find(v.GetString());
        if (!invitee) continue;
        // A repeated invitation is stored once, but the invitee is sent the frame each time.
        if (!contains(invitee->invitations, t->id)) invitee->invitations.push_back(t->id);
        ctx.deliver(invitee->username, 43, t->id, table);
    }
}

void friendRequest(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Account* target = ctx.find(f.referenceId);
    Account& me = ctx.accountOf(sender.username);
    // A request to oneself, to a friend, to an unknown user or a second one to the same user is
    // dropped without an answer.
    if (!target || target->username == me.username || contains(me.friends, target->username)
        || contains(me.sentRequests, target->username))
        return;
    // Every request is kept on both accounts; answering or cancelling it has to clear both lists.
    me.sentRequests.push_back(target->username);
    target->receivedRequests.push_back(me.username);
    ctx.deliver(target->username, 45, "", ctx.userJson(me.username));
}

void friendAnswer(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Account* requester = ctx.find(f.referenceId);
    Account& me = ctx.accountOf(sender.username);
    // Only an outstanding request can be answered, so a repeated answer has no effect.
    if (!requester || !contains(requester->sentRequests, me.username)) return;
    eraseFirst(requester->sentRequests, me.username);
    eraseFirst(me.receivedRequests, requester->username);
    // Just the exact text "true" accepts; any other data declines and still clears the request.
    const bool accepted = f.data == "true";
    if (accepted) {
        if (!contains(me.friends, requester->username)) me.friends.push_back(requester->username);
        if (!contains(requester->friends, me.username)) requester->friends.push_back(me.username);
    }
    const std::string requesterName = requester->username;
    ctx.deliver(requesterName, 46, me.username, f.data);
    // The requester gets the bare decision, in both cases. The one who accepted also needs the new
    // friend's details and online state, which follow here.
    if (accepted)
        ctx.deliver(me.username, 48, "",
            R"({"Id":")" + requesterName + R"(","Descision":true,"IsOnline":)"
                + (ctx.isOnline(requesterName) ? "true" : "false") + R"(,"User":)" + ctx.userJson(requesterName) + "}");
}

void friendCancel(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Account* target = ctx.find(f.referenceId);
    Account& me = ctx.accountOf(sender.username);
    // Once the request has been answered it is no longer in the list, so a late cancel does
    // nothing.
    if (!target || !contains(me.sentRequests, target->username)) return;
    eraseFirst(me.sentRequests, target->username);
    eraseFirst(target->receivedRequests, me.username);
    ctx.deliver(target->username, 47, me.username, "");
}

void lobbyChat(Context& ctx, const Sender& sender, const ServerFrame& f) {
    Account& me = ctx.accountOf(sender.username);
    LobbyWorld::Lobby* l = ctx.findLobby(f.referenceId);
    if (!l || me.lobby != l->id) return; // a line for no lobby, or for another one: dropped
    l->history.push_back(f.data);
    // Keeps the newest lines: with a limit of 50, the 51st line pushes out the first.
    const size_t limit = ctx.options().historyLimit;
    if (l->history.size() > limit)
        l->history.erase(l->history.begin(), l->history.end() - static_cast<std::ptrdiff_t>(limit));
    // The sender is a member too and gets the line back.
    ctx.deliverToLobby(l->id, 50, l->id, f.data);
}

void chatHistory(Context& ctx, const Sender& sender, const ServerFrame&) {
    Account& me = ctx.accountOf(sender.username);
    LobbyWorld::Lobby* l = ctx.findLobby(me.lobby);
    if (!l) return;
    // An array of strings, each holding one line's JSON text, so a reader has to parse every
    // element again.
    std::string data = json([&](Writer& w) {
        w.StartArray();
        for (const std::string& line : l->history) str(w, line);
        w.EndArray();
    });
    ctx.deliver(me.username, 53, l->id, data);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LobbyWorld

LobbyWorld::LobbyWorld() : LobbyWorld(Options{}) {}

LobbyWorld::LobbyWorld(Options options) : state_(std::make_shared<State>(std::move(options))) {
    state_->owner = this;
    // Built from the stored options, as the parameter has been moved into the state.
    server_ = std::make_unique<ScriptedGameServer>(state_->options.server);
    state_->server = server_.get();
    on(20, joinLobby);
    on(28, [](Context&, const Sender&, const ServerFrame&) {}); // back from a table: nothing to answer
    on(30, createRoom);
    on(33, joinRoom);
    on(36, leaveRoom);
    on(40, searchRooms);
    on(43, invite);
    on(45, friendRequest);
    on(46, friendAnswer);
    on(47, friendCancel);
    on(50, lobbyChat);
    on(53, chatHistory);
    // Echoes the frame to its sender. As it is handled in turn under the mutex, the echo shows
    // that the sender's earlier frames were handled.
    on(kBarrier, [](Context& ctx, const Sender& s, const ServerFrame& f) {
        ctx.deliver(s.username, kBarrier, f.referenceId, f.data);
    });
    // Comes last, so requests can arrive only once the pointers and handlers are in place.
    server_->setWorld(state_);
}

LobbyWorld::~LobbyWorld() { stop(); }

void LobbyWorld::stop() {
    // Set first, so that connections closing during the shutdown are not treated as users leaving
    // their lobby. The mutex is not held here, since the server's thread may be waiting for it in
    // request().
    state_->stopping = true;
    // The server stays in place while its thread ends: what it is handling may still send.
    server_->stop();
}

ScriptedGameServer& LobbyWorld::server() { return *server_; }
std::string LobbyWorld::url() const { return server_->url(); }
std::string LobbyWorld::caFile() const { return server_->caFile(); }

// Replaces any handler of the type. For socket clients type 10 cannot be replaced this way,
// because request() deals with it before the lookup.
void LobbyWorld::on(int type, Handler handler) {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    state_->handlers[type] = std::move(handler);
}

// Returns a copy, empty for a type without a handler. A test can keep it and call it from a
// replacement of its own.
LobbyWorld::Handler LobbyWorld::handler(int type) const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    auto it = state_->handlers.find(type);
    return it == state_->handlers.end() ? Handler{} : it->second;
}

// An empty outlet brings back direct sending.
void LobbyWorld::setOutlet(Outlet outlet) {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    state_->outlet = std::move(outlet);
}

// Runs the function with the mutex held. References obtained from the context should not be kept
// beyond the call, when other threads may change the state again.
void LobbyWorld::withState(const std::function<void(Context&)>& fn) {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    Context ctx(*this);
    fn(ctx);
}

// On an existing account this overwrites the display name and the avatar only; friends, lobby and
// connection stay.
void LobbyWorld::addUser(const std::string& username, const std::string& displayName, const std::string& avatarUrl) {
    withState([&](Context& ctx) {
        Account& a = ctx.accountOf(username);
        a.displayName = displayName.empty() ? username : displayName;
        a.avatarUrl = avatarUrl;
    });
}

// Works in both directions, adds nothing twice and sends no frame to either user.
void LobbyWorld::makeFriends(const std::string& a, const std::string& b) {
    withState([&](Context& ctx) {
        Account& x = ctx.accountOf(a);
        Account& y = ctx.accountOf(b);
        if (!contains(x.friends, b)) x.friends.push_back(b);
        if (!contains(y.friends, a)) y.friends.push_back(a);
    });
}

// Sets up both sides as friendRequest() does, but silently: the receiver sees it in the next reply
// to joining a lobby.
void LobbyWorld::addFriendRequest(const std::string& fromUser, const std::string& toUser) {
    withState([&](Context& ctx) {
        Account& x = ctx.accountOf(fromUser);
        Account& y = ctx.accountOf(toUser);
        if (!contains(x.sentRequests, toUser)) x.sentRequests.push_back(toUser);
        if (!contains(y.receivedRequests, fromUser)) y.receivedRequests.push_back(fromUser);
    });
}

std::string LobbyWorld::addTable(Table table) {
    std::string id;
    withState([&](Context& ctx) {
        if (table.id.empty()) table.id = ctx.nextTableId();
        // Seated players get accounts, so frames for the table's players find a known user.
        for (const auto& [seat, username] : table.players) ctx.accountOf(username);
        const auto before = ctx.counters(table.lobbyId);
        // Both the id and, further down, the lobby are read around the move: `table` is moved from
        // after the insertion, hence back().
        id = table.id;
        ctx.tableList().push_back(std::move(table));
        ctx.sendCountersIfChanged(ctx.tableList().back().lobbyId, before);
    });
    return id;
}

// Only stored; the user sees it on joining a lobby, provided the table exists by then.
void LobbyWorld::addInvitation(const std::string& username, const std::string& tableId) {
    withState([&](Context& ctx) {
        Account& a = ctx.accountOf(username);
        if (!contains(a.invitations, tableId)) a.invitations.push_back(tableId);
    });
}

// Adds the line without trimming to the limit, which the next chat line does. An unknown lobby is
// ignored.
void LobbyWorld::addHistory(const std::string& lobbyId, const std::string& chatJson) {
    withState([&](Context& ctx) {
        if (Lobby* l = ctx.findLobby(lobbyId)) l->history.push_back(chatJson);
    });
}

// Calls add up: two codes for type 33 refuse the next two seat requests in that order. Of the
// built-in handling, types 10, 20, 30, 33, 36 and 40 look at this queue.
void LobbyWorld::refuseNext(int type, const std::string& errorCode) {
    withState([&](Context&) { state_->refusals[type].push_back(errorCode); });
}

// Each call leaves one more request of the type unanswered, whichever client sends it. Frames sent
// by peers do not count, as they bypass request().
void LobbyWorld::ignoreNext(int type) {
    withState([&](Context&) { ++state_->ignored[type]; });
}

// Reaches the user only if connected or a peer at this moment; it is not kept for later.
void LobbyWorld::notice(const std::string& username, const std::string& text) {
    withState([&](Context& ctx) { ctx.deliver(username, 12, "", text); });
}

void LobbyWorld::reward(const std::string& username, const std::map<std::string, std::string>& items) {
    withState([&](Context& ctx) {
        ctx.deliver(username, 55, username, json([&](Writer& w) {
            w.StartObject();
            put(w, "Value", 0);
            key(w, "Items");
            w.StartObject();
            for (const auto& [k, v] : items) {
                str(w, k);
                str(w, v);
            }
            w.EndObject();
            w.EndObject();
        }));
    });
}

// The `online` flag is sent as given and not compared with the friend's real state. The friendship
// is stored only when accepted, so a refusal changes no account.
void LobbyWorld::friendMessage(const std::string& toUser, const std::string& friendName, bool accepted, bool online) {
    withState([&](Context& ctx) {
        if (accepted) {
            Account& x = ctx.accountOf(toUser);
            Account& y = ctx.accountOf(friendName);
            if (!contains(x.friends, friendName)) x.friends.push_back(friendName);
            if (!contains(y.friends, toUser)) y.friends.push_back(toUser);
        }
        ctx.deliver(toUser, 48, "",
            R"({"Id":")" + friendName + R"(","Descision":)" + (accepted ? "true" : "false") + R"(,"IsOnline":)"
                + (online ? "true" : "false") + R"(,"User":)" + ctx.userJson(friendName) + "}");
    });
}

void LobbyWorld::dropConnection(const std::string& username) {
    ScriptedGameServer::ClientId client = 0;
    withState([&](Context& ctx) {
        if (Account* a = ctx.find(username)) client = a->client;
    });
    // Dropped after the lock is released, because the server reports the loss through
    // disconnected(), which takes the same mutex.
    if (client) server_->drop(client);
}

// Makes the account virtual and cuts its tie to any connection, so its frames collect in the
// inbox. An existing account keeps its friends and lobby.
LobbyWorld::Peer LobbyWorld::peer(const std::string& username, const std::string& displayName) {
    withState([&](Context& ctx) {
        Account& a = ctx.accountOf(username);
        if (!displayName.empty()) a.displayName = displayName;
        a.isVirtual = true;
        a.client = 0;
    });
    return Peer(*this, username);
}

// Runs the handler in the caller's thread, so replies are in the inbox when this returns. The
// check for a joined connection does not apply to peers.
void LobbyWorld::Peer::send(int type, const std::string& referenceId, const std::string& data) {
    State& s = *world_.state_;
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    ServerFrame f;
    f.messageType = type;
    f.referenceId = referenceId;
    f.data = data;
    f.raw = ScriptedGameServer::envelope(type, referenceId, data);
    s.handleFrame(Sender{username_, 0}, f);
}

void LobbyWorld::Peer::leaveLobby() {
    world_.withState([&](Context& ctx) { ctx.leaveLobby(username_); });
}

std::string LobbyWorld::chatLine(
    const std::string& username, const std::string& displayName, const std::string& message, int type) {
    return json([&](Writer& w) {
        w.StartObject();
        put(w, "Username", username);
        put(w, "DisplayName", displayName);
        put(w, "Message", message);
        put(w, "Type", type);
        w.EndObject();
    });
}

// Uses the lobby the peer is in at this moment; outside a lobby the line is dropped by the chat
// handler.
void LobbyWorld::Peer::chat(const std::string& message, int type) {
    std::string lobbyId, data;
    world_.withState([&](Context& ctx) {
        Account& a = ctx.accountOf(username_);
        lobbyId = a.lobby;
        data = chatLine(a.username, a.displayName, message, type);
    });
    send(50, lobbyId, data);
}

// Reads the table's code from the state, so a peer gets past the code check without the test
// knowing it. For an unknown table the request still goes out and is refused.
void LobbyWorld::Peer::takeSeat(const std::string& tableId, int seat) {
    std::string code;
    world_.withState([&](Context& ctx) {
        if (Table* t = ctx.findTable(tableId)) code = t->code;
    });
    send(33, tableId,
        code.empty() ? R"({"Value":)" + std::to_string(seat) + "}"
                     : R"({"Id":")" + code + R"(","Value":)" + std::to_string(seat) + "}");
}

// A copy, so the caller can look through it while new frames arrive.
std::vector<ServerFrame> LobbyWorld::Peer::inbox() const {
    State& s = *world_.state_;
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    auto it = s.accounts.find(username_);
    return it == s.accounts.end() ? std::vector<ServerFrame>{} : it->second.inbox;
}

// A snapshot taken under the lock; an unknown user gives a default account and is not created.
LobbyWorld::Account LobbyWorld::account(const std::string& username) const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    auto it = state_->accounts.find(username);
    return it == state_->accounts.end() ? Account{} : it->second;
}

// An unknown id gives a default table, so a test can check that a table is gone.
LobbyWorld::Table LobbyWorld::table(const std::string& id) const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    for (const Table& t : state_->tables)
        if (t.id == id) return t;
    return Table{};
}

std::vector<LobbyWorld::Table> LobbyWorld::tables() const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    return state_->tables;
}

LobbyWorld::Lobby LobbyWorld::lobby(const std::string& id) const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    for (const Lobby& l : state_->lobbies)
        if (l.id == id) return l;
    return Lobby{};
}

// Includes requests that were deliberately left unanswered, but neither barriers nor refused
// join-server requests.
std::vector<ServerFrame> LobbyWorld::framesFrom(const std::string& username) const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    auto it = state_->from.find(username);
    return it == state_->from.end() ? std::vector<ServerFrame>{} : it->second;
}

// Lists what deliver() routed to the user, barrier answers included; frames for a user who was
// away are absent.
std::vector<ServerFrame> LobbyWorld::framesTo(const std::string& username) const {
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    auto it = state_->to.find(username);
    return it == state_->to.end() ? std::vector<ServerFrame>{} : it->second;
}

} // namespace testsupport
