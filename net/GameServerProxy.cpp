/*
 * Keeps the client's picture of the online game in step with the server and tells the screens
 * about each change. A frame from the socket goes through processMessage, which unpacks the
 * envelope, and handleMessage, which picks the handler for its type; the handler parses Data,
 * updates the shared lobby, room and friend state, then reports through done or failed. Types
 * without a handler pass to serverMessageCallback. A session runs in a fixed order: init builds
 * the socket, connect opens it, a successful login result triggers the join-server request, and
 * the reply to that marks the client connected. The mutex guards what sending threads also touch;
 * the lists belong to the engine thread.
 */
#include "net/GameServerProxy.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "net/GenericRequestData.h"
#include "net/NetLog.h"
#include "net/SWebSocket.h"
#include "platform/Scheduler.h"
#include "platform/net/Url.h"
#include "core/LanguageManager.h"

// Both hooks stay empty until something is assigned, so the callers below copy the hook and test
// the copy before calling it.
std::function<void(const std::string&)> GameServerProxy::showMascotNotice;
std::function<void(const std::string&, int)> GameServerProxy::showAlert;

// The lobby and room start as empty objects, not null, because the handlers dereference them
// without a check. The socket stays null until init.
GameServerProxy::GameServerProxy() : currentLobby(std::make_shared<Lobby>()), currentRoom(std::make_shared<Room>()) {}

// The socket's callbacks capture this object, so they are cut off before it goes away; a wrapper
// that someone else still holds would otherwise call into freed memory.
GameServerProxy::~GameServerProxy() {
    if (socket_) socket_->detach();
}

GameServerProxy* GameServerProxy::getInstance() {
    // Created at the first call and kept until the process ends.
    static GameServerProxy* instance = new GameServerProxy();
    return instance;
}

void GameServerProxy::init(const std::string& accessToken) {
    const OnlineContext& online = ApplicationContext::OnlineState;
    // The token is appended to the address as it is when URL-safe, percent-encoded otherwise.
    auto wrapper = SWebSocket::create(online.ws_url + plat::percentEncode(accessToken), online.ca_cert);
    // The close callback needs to know which wrapper it came from. A raw pointer is enough because
    // connectionClosed only compares it; capturing the shared pointer in the wrapper's own
    // callback would make a cycle that keeps the wrapper alive.
    SWebSocket* raw = wrapper.get();
    wrapper->onMessageCallback = [this](const std::string& frame) { receivedMessage(frame); };
    wrapper->onErrorCallback = [this](plat::WebSocketError e) { errorOccurred(static_cast<int>(e)); };
    wrapper->onCloseCallback = [this, raw]() { connectionClosed(raw); };
    wrapper->onOpenCallback = [this]() { connectionOpened(); };

    // Declared outside the locked block so that the old wrapper is closed and released after the
    // mutex is free. The mutex is not recursive, and connectionClosed takes it too.
    std::shared_ptr<SWebSocket> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Token and socket change under one lock, so a sendMessage on another thread uses either
        // the old pair or the new pair, not the new token on the old socket.
        token_ = accessToken;
        old = std::move(socket_);
        socket_ = std::move(wrapper);
    }
    // A wrapper left by an earlier attempt is detached first, so its close (and anything it
    // still delivers) reaches nobody, then closed and freed.
    if (old) {
        old->detach();
        old->close();
    }
}

void GameServerProxy::connect(const std::string& game) {
    // The local shared pointer keeps the wrapper alive through connect even if the member is
    // replaced meanwhile, and lets the call run without the lock, which the socket's callbacks may
    // need.
    std::shared_ptr<SWebSocket> s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gameId_ = game;
        s = socket_;
    }
    if (s) s->connect();
}

void GameServerProxy::send(const std::string& text) {
    // Held while the frame is handed over: a reset on the engine thread either happens
    // before (nothing sent) or after (sent on the old, still open socket).
    std::lock_guard<std::mutex> lock(mutex_);
    if (socket_) socket_->send(text);
}

// Fills in the token and sends within a single locked section. It writes to the socket directly
// instead of calling send, which would lock the same mutex a second time and deadlock.
void GameServerProxy::sendMessage(MessageTypes type, const std::string& referenceId, const std::string& data) {
    WSMessage m;
    m.MessageType = toInt(type);
    m.ReferenceId = referenceId;
    m.Data = data;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!socket_) return;
    m.Token = token_;
    socket_->send(m.Serialize());
}

// A null message is ignored. Unlike the overload above, this one does not put in the current
// token, so the caller must have set it if the server needs it.
void GameServerProxy::sendMessage(const WSMessage* message) {
    if (message) send(message->Serialize());
}

void GameServerProxy::reset() { resetInternal(true); }

// Shared by reset and by the refused join, which passes false to keep the close quiet. The order
// is fixed: take the socket and state under the lock, clear the lists, close, report last.
void GameServerProxy::resetInternal(bool reportClose) {
    std::shared_ptr<SWebSocket> old;
    ProxyConnectionState was;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old = std::move(socket_);
        // exchange returns the earlier state in the same step as it sets the new one. If
        // connectionClosed has already reported the loss, this yields Disconnected and the report
        // at the end is skipped, so one connection is not reported lost twice.
        was = connectionState.exchange(ProxyConnectionState::Disconnected);
        token_.clear();
        gameId_ = "zelto";
        // Swapped under the lock because getCurrentRoomId may be reading the pointer from another
        // thread.
        currentRoom = std::make_shared<Room>();
    }
    // These lists are touched on the engine thread only, so they are cleared without the lock.
    lobbies.clear();
    lobbyRooms.clear();
    onlineFriendIds.clear();
    sentFriendRequests.clear();
    receivedFriendRequests.clear();
    currentLobby = std::make_shared<Lobby>();

    // Everything is cleared before the old socket is closed and the close reported, so a
    // listener that reconnects from inside the report keeps what it sets up.
    if (old) {
        old->detach();
        old->close();
        old.reset();
    }
    if (reportClose && was == ProxyConnectionState::Connected) {
        if (auto cb = connectionStateCallback) cb(ProxyConnectionState::Disconnected);
    }
}

// The connection-state and action-failed slots are left filled: the first is the one reset reports
// to, so a listener there still learns that the connection ended.
void GameServerProxy::disconnect() {
    reset();
    serverMessageCallback = nullptr;
    joinServerCallback = nullptr;
    lobbyActionDoneCallback = nullptr;
}

// Returns a copy, since a reference into the room would be read after the lock is released.
// Without a room the result is an empty string.
std::string GameServerProxy::getCurrentRoomId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return currentRoom ? currentRoom->Id : std::string();
}

std::string GameServerProxy::getGameId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return gameId_;
}

bool GameServerProxy::hasSocket() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return socket_ != nullptr;
}

bool GameServerProxy::isSocketOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return socket_ && socket_->isOpen();
}

void GameServerProxy::receivedMessage(const std::string& frame) { processMessage(frame); }

void GameServerProxy::errorOccurred(int) {
    // Socket errors are followed by a close; an attempt that never opens is caught by the
    // connection dialog's time-out.
}

void GameServerProxy::connectionOpened() {
    // The server speaks first.
}

// Called for each close of a wrapper that is still attached. Only the loss of the current socket
// after a join-server reply counts; the state changes under the lock and the listener runs after
// it, so the listener may call back into this object.
void GameServerProxy::connectionClosed(const SWebSocket* from) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (socket_.get() != from) return; // a replaced socket: ignored
        // A close before the join-server reply, for example during login, ends here without a
        // report, because the state was not yet Connected.
        if (connectionState.load() != ProxyConnectionState::Connected) return;
        connectionState = ProxyConnectionState::Disconnected;
    }
    if (auto cb = connectionStateCallback) cb(ProxyConnectionState::Disconnected);
}

// A failed login sends nothing and reports nothing from here. CurrentUser must be set before the
// login result arrives, as it is dereferenced unchecked.
void GameServerProxy::onAuthenticationDone(const LoginResponseData& login) {
    if (!login.IsSuccess) return;
    const User& me = *ApplicationContext::CurrentUser;
    JoinServerRequestData request;
    request.Username = me.Username;
    request.DisplayName = me.DisplayName;
    request.AvatarUrl = me.AvatarUrl;
    WSMessage m;
    m.MessageType = toInt(MessageTypes::JoinServer);
    // For this request the reference field carries the client version instead of an id.
    m.ReferenceId = ApplicationContext::ClientVersion;
    // The game word and token are both guarded, so the request is completed, serialised and sent
    // in one locked section. It cannot use sendMessage, which takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    request.Game = gameId_;
    m.Data = request.Serialize();
    m.Token = token_; // the token of the server's reply is not used
    if (socket_) socket_->send(m.Serialize());
}

void GameServerProxy::done(MessageTypes type, const std::string& id, const MessagePayload& payload) {
    // Copied first: the listener may replace its own slot.
    if (auto cb = lobbyActionDoneCallback) {
        // The id is often a reference into shared state, such as currentLobby->Id. A listener that
        // calls reset replaces that lobby and would leave the reference dangling, so it gets a
        // copy that outlives the call.
        std::string copy = id;
        cb(type, copy, payload);
    }
}

// The counterpart of done for refusals. The text is copied for the same reason as the id there,
// and the payload is empty for every type.
void GameServerProxy::failed(MessageTypes type, const std::string& text) {
    if (auto cb = lobbyActionFailedCallback) {
        std::string copy = text;
        cb(type, copy, MessagePayload());
    }
}

// Works in two stages: the envelope is read first, and a frame that fails there is dropped before
// any handler sees it. The payload inside Data is parsed later, by the handler for its type.
void GameServerProxy::processMessage(const std::string& frame) {
    WSMessage envelope;
    switch (WSMessage::read(frame, envelope)) {
        case WSMessage::ReadResult::Ok: break;
        case WSMessage::ReadResult::NotJson: NET_LOG_ERROR("Error PArsing String"); return;
        case WSMessage::ReadResult::NoType: return;
        case WSMessage::ReadResult::Malformed:
            NET_LOG_ERROR("dropped a malformed envelope (%zu bytes): %s", frame.size(), json::redacted(frame).c_str());
            return;
    }
    // A bad payload makes a handler throw; catching it here costs that one message and leaves the
    // connection up. Listeners run inside this block as well, so their exceptions also end here.
    // Changes made before the throw are not undone, which is why handlers parse and convert first.
    try {
        handleMessage(envelope);
    } catch (const std::exception& e) {
        NET_LOG_ERROR("error GameServerProxy::ReceivedMessage exception: %s", e.what());
        NET_LOG_ERROR(
            "message: type %d, %zu bytes: %s", envelope.MessageType, frame.size(), json::redacted(frame).c_str());
    }
}

namespace {

// Finds a seated user by name. The seat is written only on a match, so callers set it to -1
// beforehand. The returned pointer refers into the room's Players and must not be used once that
// entry is erased.
const User* seatUser(const Room& room, const std::string& username, int32_t* seat) {
    for (const auto& [s, u] : room.Players)
        if (u.Username == username) {
            *seat = s;
            return &u;
        }
    return nullptr;
}

// The pointer refers into the vector, so it is valid only until the vector grows or shrinks. Null
// means no room has that id.
Room* findRoom(std::vector<Room>& rooms, const std::string& id) {
    for (auto& r : rooms)
        if (r.Id == id) return &r;
    return nullptr;
}

bool hasUser(const std::vector<User>& users, const std::string& username) {
    return std::any_of(users.begin(), users.end(), [&](const User& u) { return u.Username == username; });
}

// Keeps the list free of repeats, which lets the leave handler remove a single entry per id.
void addUnique(std::vector<std::string>& ids, const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Adds in 64 bits and then limits the result, so the sum cannot overflow. With the default range,
// 0 plus -1 stays 0, and 2147483000 plus 1000 gives 2147483647.
int32_t clampAdd(int32_t a, int64_t b, int64_t lo = 0, int64_t hi = INT32_MAX) {
    int64_t sum = int64_t(a) + b;
    return static_cast<int32_t>(std::clamp(sum, lo, hi));
}

} // namespace

void GameServerProxy::handleMessage(const WSMessage& env) {
    // The kinds the client applies itself, one handler each; every other kind is the screens'.
    using Handler = void (GameServerProxy::*)(const WSMessage&);
    // Built once, on the first message. A new type that the client applies itself needs a row here
    // as well as a handler, or it goes to forwardMessage.
    static const std::unordered_map<MessageTypes, Handler> handlers = {
        {MessageTypes::LoginResponse, &GameServerProxy::onLoginResponse},
        {MessageTypes::JoinServerResponse, &GameServerProxy::onJoinServerResponse},
        {MessageTypes::ServerNotification, &GameServerProxy::onServerNotification},
        {MessageTypes::JoinLobbyResponse, &GameServerProxy::onJoinLobbyResponse},
        {MessageTypes::JoinLobbyNotification, &GameServerProxy::onJoinLobbyNotification},
        {MessageTypes::LeaveLobbyNotification, &GameServerProxy::onLeaveLobbyNotification},
        {MessageTypes::LobbyStatsNotification, &GameServerProxy::onLobbyStatsNotification},
        {MessageTypes::CreateRoomResponse, &GameServerProxy::onCreateRoomResponse},
        {MessageTypes::CreateRoomNotification, &GameServerProxy::onCreateRoomNotification},
        {MessageTypes::JoinRoomResponse, &GameServerProxy::onJoinRoomResponse},
        {MessageTypes::JoinRoomNotification, &GameServerProxy::onJoinRoomNotification},
        {MessageTypes::LeaveRoomResponse, &GameServerProxy::onLeaveRoomResponse},
        {MessageTypes::LeaveRoomNotification, &GameServerProxy::onLeaveRoomNotification},
        {MessageTypes::SearchRoomsResponse, &GameServerProxy::onSearchRoomsResponse},
        {MessageTypes::RoomInvitation, &GameServerProxy::onRoomInvitation},
        {MessageTypes::FriendRequest, &GameServerProxy::onFriendRequest},
        {MessageTypes::FriendRequestResponse, &GameServerProxy::onFriendRequestResponse},
        {MessageTypes::CancelFriendRequest, &GameServerProxy::onCancelFriendRequest},
        {MessageTypes::FriendMessage, &GameServerProxy::onFriendMessage},
        {MessageTypes::RewardNotification, &GameServerProxy::onRewardNotification},
        {MessageTypes::PlayerReadyNotification, &GameServerProxy::onPlayerReadyNotification},
    };
    auto handler = handlers.find(env.type());
    if (handler == handlers.end()) {
        forwardMessage(env);
        return;
    }
    (this->*handler->second)(env);
}

void GameServerProxy::onLoginResponse(const WSMessage& env) {
    onAuthenticationDone(LoginResponseData::parse(env.Data));
}

void GameServerProxy::onJoinServerResponse(const WSMessage& env) {
    JoinServerResponseData reply = JoinServerResponseData::parse(env.Data);
    // Set before the listener runs, so that it already sees the client as connected, and set for a
    // refusal too; resetInternal below puts it back.
    connectionState = ProxyConnectionState::Connected;
    if (reply.IsSuccess) {
        // The lobbies are added to the list, not put in its place; resetInternal is what empties
        // it between sessions. The online friends restart empty and are filled by the lobby
        // messages.
        lobbies.insert(lobbies.end(), reply.Lobbies.begin(), reply.Lobbies.end());
        onlineFriendIds.clear();
    }
    if (auto cb = joinServerCallback) cb(reply);
    if (!reply.IsSuccess) {
        // The refusal was reported through joinServerCallback; the close that follows is
        // not reported as a lost connection, so no listener reconnects into a loop.
        resetInternal(false);
        serverMessageCallback = nullptr;
        joinServerCallback = nullptr;
        lobbyActionDoneCallback = nullptr;
    }
}

// Data is tried as a translation key first; when that gives no text, it is shown as received.
void GameServerProxy::onServerNotification(const WSMessage& env) {
    if (env.Data.empty()) return;
    std::string text = LanguageManager::getInstance()->getStringForKey(env.Data);
    if (text.empty()) text = env.Data;
    // The text is captured by value because the envelope may be gone when the task runs. The hook
    // is also read at that time, so one installed in between is used.
    plat::Scheduler::getInstance().runOnEngineThread([text]() {
        if (auto show = GameServerProxy::showMascotNotice) show(text);
    });
}

// Takes the reply as the new state of the lobby: participants, friend requests, rooms and
// invitations are replaced by the server's lists. On a refusal nothing changes.
void GameServerProxy::onJoinLobbyResponse(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    JoinLobbyResponseData reply = JoinLobbyResponseData::parse(env.Data);
    if (!reply.IsSuccess) {
        failed(MessageTypes::JoinLobbyResponse, "");
        return;
    }
    if (const Lobby* known = [&]() -> const Lobby* {
            for (const auto& l : lobbies)
                if (l.Id == ref) return &l;
            return nullptr;
        }()) {
        // The name and capacity come from the list received when joining the server, the counts
        // and room id from this reply. If the list has no lobby with this id, the current lobby's
        // fields are left alone.
        currentLobby->Id = known->Id;
        currentLobby->Name = known->Name;
        currentLobby->MaxParticipants = known->MaxParticipants;
        currentLobby->NbParticipants = reply.OnlineUsers;
        currentLobby->RoomId = reply.RoomId;
        currentLobby->TotalRooms = reply.TotalRooms;
        currentLobby->AvailableRooms = reply.AvailableRooms;
    }
    participants = std::move(reply.Participants);
    // Caps memory and later searches. If the server lists 5200 users, the first 5000 are kept,
    // while NbParticipants still holds the server's own count.
    if (participants.size() > kMaxParticipants) {
        NET_LOG_ERROR("lobby participants: %zu listed, the first %zu kept", participants.size(), kMaxParticipants);
        participants.resize(kMaxParticipants);
    }
    sentFriendRequests = std::move(reply.SentFR);
    receivedFriendRequests = std::move(reply.ReceivedFR);
    lobbyRooms = std::move(reply.ActiveRooms);
    // Merged instead of replaced, so friends already known to be online stay in the list.
    for (const auto& id : reply.OnlineFriends) addUnique(onlineFriendIds, id);
    invitations = std::move(reply.Invitations);
    done(MessageTypes::JoinLobbyResponse, currentLobby->Id);
}

void GameServerProxy::onJoinLobbyNotification(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    JoinLobbyNotificationData n = JoinLobbyNotificationData::parse(env.Data);
    // A notice for another lobby, such as one still on its way after a switch, must not change
    // this lobby's list or count.
    if (currentLobby->Id != ref) return;
    // Counts the users that did not fit so that they give one log line in all. With 4999 listed
    // and 3 joining, one is stored, two are left out, and NbParticipants still rises by 3.
    size_t left = 0;
    for (const auto& u : n.Participants) {
        if (participants.size() < kMaxParticipants)
            participants.push_back(u);
        else
            ++left;
        currentLobby->NbParticipants = clampAdd(currentLobby->NbParticipants, 1);
    }
    if (left > 0)
        NET_LOG_ERROR("lobby participants: %zu joined users left out of a list already at %zu", left, kMaxParticipants);
    for (const auto& id : n.Friends) addUnique(onlineFriendIds, id);
    done<MessageTypes::JoinLobbyNotification>(currentLobby->Id, n.Participants);
}

void GameServerProxy::onLeaveLobbyNotification(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    JoinLobbyNotificationData n = JoinLobbyNotificationData::parse(env.Data);
    if (currentLobby->Id != ref) return;
    // Each user named removes the first entry with that name still listed: one pass that
    // skips, per name, as many first entries as the notice names it.
    std::unordered_map<std::string, size_t> leaving;
    // The count drops for every user named, listed or not, since users beyond the cap were counted
    // without being stored. clampAdd stops it at zero.
    for (const auto& u : n.Participants) {
        ++leaving[u.Username];
        currentLobby->NbParticipants = clampAdd(currentLobby->NbParticipants, -1);
    }
    if (!leaving.empty()) {
        // With ann, bob, ann listed and a notice naming ann once, the first ann goes and bob, ann
        // remain. The map is captured by reference because std::remove_if may copy the predicate,
        // and the copies must share the remaining counts.
        auto kept = std::remove_if(participants.begin(), participants.end(), [&](const User& p) {
            auto it = leaving.find(p.Username);
            if (it == leaving.end() || it->second == 0) return false;
            --it->second;
            return true;
        });
        participants.erase(kept, participants.end());
    }
    for (const auto& id : n.Friends) {
        auto it = std::find(onlineFriendIds.begin(), onlineFriendIds.end(), id);
        if (it != onlineFriendIds.end()) onlineFriendIds.erase(it);
    }
    done<MessageTypes::LeaveLobbyNotification>(currentLobby->Id, n.Participants);
}

void GameServerProxy::onLobbyStatsNotification(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    GenericRequestData stats = GenericRequestData::parse(env.Data);
    // The lobby is matched by the id inside Data; the envelope's ReferenceId is only passed on in
    // the report.
    if (currentLobby->Id != stats.Id || stats.Items.empty()) return;
    // Every number is converted before anything changes: a bad one rejects the notice.
    int32_t total = currentLobby->TotalRooms, available = currentLobby->AvailableRooms,
            online = currentLobby->NbParticipants;
    // The three locals start from the current values, so a notice that holds only TotalRooms
    // leaves the other two as they were. Unknown keys are skipped.
    for (const auto& [key, value] : stats.Items) {
        if (key == "TotalRooms")
            total = json::parseDecimal(value);
        else if (key == "AvailableRooms")
            available = json::parseDecimal(value);
        else if (key == "OnlineUsers")
            online = json::parseDecimal(value);
    }
    currentLobby->TotalRooms = total;
    currentLobby->AvailableRooms = available;
    currentLobby->NbParticipants = online;
    done(MessageTypes::LobbyStatsNotification, ref);
}

// A room of another lobby is ignored entirely, with no report. Otherwise it joins the lobby's list
// and becomes the current room.
void GameServerProxy::onCreateRoomResponse(const WSMessage& env) {
    CreateRoomResponseData reply = CreateRoomResponseData::parse(env.Data);
    if (!reply.IsSuccess) {
        failed(MessageTypes::CreateRoomResponse, "");
        return;
    }
    if (reply.Room.LobbyId != currentLobby->Id) return;
    lobbyRooms.push_back(reply.Room);
    {
        // The Room is updated in place, so screens that hold the shared pointer keep the same
        // object. The lock is needed because getCurrentRoomId may read the Id at the same moment.
        std::lock_guard<std::mutex> lock(mutex_);
        currentRoom->update(reply.Room);
    }
    done(MessageTypes::CreateRoomResponse, reply.Room.Id);
}

// Somebody else's new room: it is listed, but the current room does not change.
void GameServerProxy::onCreateRoomNotification(const WSMessage& env) {
    Room room = Room::parseValue(env.Data);
    if (room.LobbyId != currentLobby->Id) return;
    lobbyRooms.push_back(room);
    done(MessageTypes::CreateRoomNotification, room.Id);
}

void GameServerProxy::onJoinRoomResponse(const WSMessage& env) {
    JoinRoomResponseData reply = JoinRoomResponseData::parse(env.Data);
    if (!reply.IsSuccess) {
        failed(MessageTypes::JoinRoomResponse, "");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        currentRoom->update(reply.Room);
    }
    // A room already listed is refreshed where it stands; adding it again would give two entries
    // with one id, and findRoom would reach only the first.
    if (Room* listed = findRoom(lobbyRooms, reply.RoomId))
        listed->update(reply.Room);
    else
        lobbyRooms.push_back(reply.Room);
    done(MessageTypes::JoinRoomResponse, reply.RoomId);
}

void GameServerProxy::onJoinRoomNotification(const WSMessage& env) {
    UserActionNotificationData n = UserActionNotificationData::parse(env.Data);
    // The seat number arrives as decimal text in Value, so "2" puts the user in seat 2, replacing
    // whoever was recorded there. Negative seats are refused before anything changes, as the leave
    // handlers use -1 for "not found".
    int32_t seat = json::parseDecimal(n.Value);
    if (seat < 0) throw json::JsonError("negative seat number");
    // The current table changes only when the notice names it (or has no id yet).
    if (currentRoom->Id.empty() || currentRoom->Id == n.ReferenceId) currentRoom->Players[seat] = n.User;
    // The list holds its own copy of the room, separate from currentRoom, so both have to be
    // updated.
    if (Room* listed = findRoom(lobbyRooms, n.ReferenceId)) listed->Players[seat] = n.User;
    done<MessageTypes::JoinRoomNotification>(n.ReferenceId, n.User);
}

// RefMessage has two roles: the id of the room left on success, the refusal text on failure.
// Success is reported even if that room is not in the list.
void GameServerProxy::onLeaveRoomResponse(const WSMessage& env) {
    std::unique_ptr<AcknowledgmentData> ack = AcknowledgmentData::parse(env.Data);
    if (!ack->IsSuccess) {
        failed(MessageTypes::LeaveRoomResponse, ack->RefMessage);
        return;
    }
    if (Room* listed = findRoom(lobbyRooms, ack->RefMessage)) {
        int32_t seat = -1;
        // The current table's seating is cleared only if the local player was found seated in the
        // listed room.
        if (seatUser(*listed, ApplicationContext::CurrentUser->Username, &seat) && seat >= 0) {
            listed->Players.erase(seat);
            std::lock_guard<std::mutex> lock(mutex_);
            currentRoom->clearSeating();
        }
    }
    done(MessageTypes::LeaveRoomResponse, ack->RefMessage);
}

void GameServerProxy::onLeaveRoomNotification(const WSMessage& env) {
    UserActionNotificationData n = UserActionNotificationData::parse(env.Data);
    // The user is removed from both copies of the room, each searched separately, because the
    // seats recorded in them need not agree. A user found in neither is still reported.
    if (Room* listed = findRoom(lobbyRooms, n.ReferenceId)) {
        int32_t seat = -1;
        if (seatUser(*listed, n.User.Username, &seat) && seat >= 0) listed->Players.erase(seat);
    }
    if (!currentRoom->Id.empty() && currentRoom->Id == n.ReferenceId) {
        int32_t seat = -1;
        if (seatUser(*currentRoom, n.User.Username, &seat)) currentRoom->Players.erase(seat);
    }
    done<MessageTypes::LeaveRoomNotification>(n.ReferenceId, n.User);
}

// The reply has the same layout as a lobby join, but only its rooms are used. They go to the
// listener alone, leaving lobbyRooms as it was.
void GameServerProxy::onSearchRoomsResponse(const WSMessage& env) {
    JoinLobbyResponseData reply = JoinLobbyResponseData::parse(env.Data);
    if (!reply.IsSuccess) {
        failed(MessageTypes::SearchRoomsResponse, "");
        return;
    }
    done<MessageTypes::SearchRoomsResponse>(currentLobby->Id, reply.ActiveRooms);
}

void GameServerProxy::onRoomInvitation(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    json::Document doc;
    json::parse(env.Data, doc);
    if (!doc.IsObject()) throw json::JsonError("invitation is not a table object");
    Room room = Room::parseValue(static_cast<const json::Value&>(doc));
    // A repeated invitation is dropped without a report. Parsing comes first, so a malformed one
    // throws before the list is touched.
    if (findRoom(invitations, ref)) return;
    invitations.push_back(room);
    done<MessageTypes::RoomInvitation>(ref, room);
}

void GameServerProxy::onFriendRequest(const WSMessage& env) {
    json::Document doc;
    json::parse(env.Data, doc);
    User from = UserJson::parseValue(doc);
    // Names identify users here; a second request from the same one is neither stored nor
    // reported.
    if (hasUser(receivedFriendRequests, from.Username)) return;
    receivedFriendRequests.push_back(from);
    done(MessageTypes::FriendRequest, from.Username);
}

void GameServerProxy::onFriendRequestResponse(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    // Only the exact text "true" accepts; anything else, "True" and "1" included, counts as a
    // refusal.
    bool accepted = env.Data == "true";
    auto it = std::find_if(
        sentFriendRequests.begin(), sentFriendRequests.end(), [&](const User& u) { return u.Username == ref; });
    // An answer to a request that is not pending is ignored, so it cannot add a friend by itself.
    if (it == sentFriendRequests.end()) return;
    auto& friends = ApplicationContext::OnlineState.friends;
    if (accepted && !hasUser(friends, ref)) {
        // Copied from the pending request, so this must come before the erase below. The request
        // is removed whatever the answer, and the report does not carry the answer; a listener can
        // look in the friends list.
        friends.push_back(*it);
        addUnique(onlineFriendIds, ref);
    }
    sentFriendRequests.erase(it);
    done(MessageTypes::FriendRequestResponse, ref);
}

void GameServerProxy::onCancelFriendRequest(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    auto it = std::find_if(
        receivedFriendRequests.begin(), receivedFriendRequests.end(), [&](const User& u) { return u.Username == ref; });
    if (it == receivedFriendRequests.end()) return;
    receivedFriendRequests.erase(it);
    done(MessageTypes::CancelFriendRequest, ref);
}

// A negative answer ends without a report. A positive one is reported even if the user was already
// a friend, but then neither list changes.
void GameServerProxy::onFriendMessage(const WSMessage& env) {
    FriendMessageData m = FriendMessageData::parse(env.Data);
    if (!m.Descision) return;
    auto& friends = ApplicationContext::OnlineState.friends;
    if (!hasUser(friends, m.Id)) {
        friends.push_back(m.User);
        if (m.IsOnline) addUnique(onlineFriendIds, m.Id);
    }
    done(MessageTypes::FriendMessage, m.Id);
}

void GameServerProxy::onRewardNotification(const WSMessage& env) {
    const std::string& ref = env.ReferenceId;
    GenericRequestData reward = GenericRequestData::parse(env.Data);
    // Rewards addressed to another user, or with no items, are ignored.
    if (ref != ApplicationContext::CurrentUser->Username || reward.Items.empty()) return;
    // Convert every amount first: a bad number rejects the whole reward.
    std::vector<std::pair<std::string, int32_t>> amounts;
    // A reward of coin "50" and a malformed xp throws here, before the coins are credited. Other
    // keys are not applied, though the listener receives the whole record.
    for (const auto& [key, value] : reward.Items)
        if (key == "coin" || key == "token" || key == "xp") amounts.emplace_back(key, json::parseDecimal(value));
    for (const auto& [key, value] : amounts) {
        if (key == "xp") {
            StatsContext& stats = ApplicationContext::Stats;
            // Comparing the level before and after gives one alert even when a reward spans
            // several levels. The displayed level is one above the value from getLevel: a new
            // value of 4 shows "Level up to 5".
            int oldLevel = StatsContext::getLevel(stats.xp);
            stats.xp = clampAdd(stats.xp, value);
            int newLevel = StatsContext::getLevel(stats.xp);
            if (oldLevel != newLevel) {
                if (auto alert = showAlert) alert("Level up to " + std::to_string(newLevel + 1), 3);
            }
        } else {
            ApplicationContext::Wallet.incrementCurrency(key, value);
        }
    }
    done<MessageTypes::RewardNotification>(ref, reward);
}

void GameServerProxy::onPlayerReadyNotification(const WSMessage& env) {
    UserActionNotificationData n = UserActionNotificationData::parse(env.Data);
    // Bound by reference so that the flag is written into the stored player and not a copy. A name
    // that is not at the table changes nothing, yet the notice is still reported.
    for (auto& [seat, u] : currentRoom->Players)
        if (u.Username == n.User.Username) {
            u.IsReady = n.User.IsReady;
            break;
        }
    done<MessageTypes::PlayerReadyNotification>(n.ReferenceId, n.User);
}

// Hands the listener a local copy, so it can alter the message without touching the envelope. The
// Token is left out, and the pointer is dead once the call returns.
void GameServerProxy::forwardMessage(const WSMessage& env) {
    WSMessage message;
    message.MessageType = env.MessageType;
    message.ReferenceId = env.ReferenceId;
    message.Data = env.Data;
    if (auto cb = serverMessageCallback) cb(&message);
}

// Writes the current lobby, room, players and listed rooms to the log, leaving out the token. It
// reads the room without the lock, so it belongs on the engine thread.
void GameServerProxy::logInfo() {
    NET_LOG_INFO("proxy current lobby %s %s", currentLobby->Name.c_str(), currentLobby->Id.c_str());
    if (currentRoom) {
        NET_LOG_INFO("proxy current room %s", currentRoom->Id.c_str());
        NET_LOG_INFO("proxy current room players = %d", static_cast<int>(currentRoom->Players.size()));
        for (const auto& [seat, u] : currentRoom->Players) NET_LOG_INFO("       %d - %s", seat, u.DisplayName.c_str());
    } else {
        NET_LOG_INFO("proxy current room is null");
    }
    if (lobbyRooms.empty()) {
        NET_LOG_INFO("proxy has no active rooms");
    } else {
        NET_LOG_INFO("proxy active rooms = %d", static_cast<int>(lobbyRooms.size()));
        for (const auto& r : lobbyRooms) NET_LOG_INFO("       room: %s", r.Id.c_str());
    }
}
