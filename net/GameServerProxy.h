#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/ListenerSlot.h"
#include "net/MessagePayload.h"
#include "net/MessageTypes.h"
#include "net/Room.h"
#include "net/ServerRecords.h"
#include "net/WSMessage.h"

class SWebSocket;

enum class ProxyConnectionState : int {
    Connected = 1,
    Disconnected = 2,
};

// The one client of the game server in the process: the WebSocket connection, the access
// token, the lobby, table and friend state that the server's messages build up, and five
// listener slots through which the screen on display learns what happened.
//
// Threads: everything runs on the engine thread except sendMessage and getCurrentRoomId,
// which any thread may call (the rules engine's dispatcher thread sends the local player's
// moves). One mutex serialises sending with the engine thread's changes of the socket,
// token, game word, connection state and current room; it is never held while a socket is
// closed or a listener runs.
//
// Listener arguments (valid during the call only; copy what you keep):
//   lobbyActionDoneCallback(type, id, payload): the record of the type (MessagePayload.h says
//     which kind carries which; payload.get<kind>() reads it), empty for the other types.
//   lobbyActionFailedCallback(type, text, empty payload): text empty or the refusal's RefMessage.
//   serverMessageCallback(message): MessageType, ReferenceId and Data filled, Token empty.
//
// Each kind the client applies itself has its handler (the table in GameServerProxy.cpp);
// every other kind goes to serverMessageCallback.
class GameServerProxy {
public:
    using JoinServerCallback = std::function<void(JoinServerResponseData)>;
    using ConnectionStateCallback = std::function<void(ProxyConnectionState)>;
    using LobbyActionCallback = std::function<void(MessageTypes, const std::string&, const MessagePayload&)>;
    using ServerMessageCallback = std::function<void(WSMessage*)>;

    virtual ~GameServerProxy();

    static GameServerProxy* getInstance();

    // Keeps the token and makes a new socket wrapper for ws_url + the percent-encoded token,
    // with the configured CA file. A wrapper left by an earlier init (a Retry after a
    // time-out) is detached and closed: its late events are ignored. Does not connect.
    void init(const std::string& accessToken);
    // gameId := game, then opens the socket. Nothing happens without a socket.
    void connect(const std::string& game);

    // Any thread. Sends {MessageType, Token = current token, ReferenceId, Data} while the
    // socket is open; otherwise nothing is sent and nothing is reported.
    void sendMessage(MessageTypes type, const std::string& referenceId, const std::string& data);
    // Any thread. Writes the caller's message unchanged (its own Token included).
    void sendMessage(const WSMessage* message);

    // Forgets and closes the socket, empties the token and the lobby and table state
    // (participants, invitations and the five slots stay), then reports the disconnected
    // state to connectionStateCallback when the client was connected. A listener that
    // reconnects from inside that report keeps its new socket and token.
    void reset();
    // reset, then empties serverMessageCallback, joinServerCallback and
    // lobbyActionDoneCallback.
    void disconnect();

    // Handles one frame from the server (engine thread).
    void processMessage(const std::string& frame);
    // The server's login result (2): on success answers with the join-server request (10).
    void onAuthenticationDone(const LoginResponseData& login);

    void logInfo();

    // Any thread: the current room's Id, read under the client's lock.
    std::string getCurrentRoomId() const;

    ProxyConnectionState getConnectionState() const { return connectionState.load(); }
    std::string getGameId() const;
    bool hasSocket() const;
    // Whether the current socket is open (diagnostics and tests).
    bool isSocketOpen() const;

    // --- State built by the server's messages (engine thread; screens read it) ---
    std::atomic<ProxyConnectionState> connectionState{ProxyConnectionState::Disconnected};
    std::shared_ptr<Lobby> currentLobby;
    std::vector<Lobby> lobbies;
    std::vector<std::string> onlineFriendIds;
    // Users of the current lobby, at most kMaxParticipants of them (the server's joins are
    // appended as they come, repeats included; those beyond the bound are logged and left out,
    // while the lobby's count still follows every join and leave).
    std::vector<User> participants;
    static constexpr std::size_t kMaxParticipants = 5000;
    // Replaced (not changed in place) by reset: a screen that keeps the shared pointer goes
    // on reading the old table. Change its Id only through the client (the dispatcher
    // thread reads it under the lock).
    std::shared_ptr<Room> currentRoom;
    std::vector<Room> lobbyRooms;
    std::vector<User> receivedFriendRequests;
    std::vector<User> sentFriendRequests;
    std::vector<Room> invitations;

    // --- Listener slots (engine thread; the screens fill and empty them) ---
    // A screen fills them with set(this, handler), which runs only while the screen lives, and,
    // when it leaves, empties only those that still hold its own handler (clearListenersOf):
    // the next screen may already have filled them. Plain assignment fills a slot without an
    // owner.
    ListenerSlot<JoinServerCallback> joinServerCallback;
    ListenerSlot<ConnectionStateCallback> connectionStateCallback;
    ListenerSlot<LobbyActionCallback> lobbyActionDoneCallback;
    ListenerSlot<ServerMessageCallback> serverMessageCallback;
    ListenerSlot<LobbyActionCallback> lobbyActionFailedCallback;

    // Empties each of the five slots that holds `owner`'s handler; the others stay.
    template <class Owner> void clearListenersOf(const Owner* owner) {
        joinServerCallback.clearIfOwnedBy(owner);
        connectionStateCallback.clearIfOwnedBy(owner);
        lobbyActionDoneCallback.clearIfOwnedBy(owner);
        serverMessageCallback.clearIfOwnedBy(owner);
        lobbyActionFailedCallback.clearIfOwnedBy(owner);
    }

    // --- Hooks to the user interface, installed by the UI layer (engine thread) ---
    // The mascot dialog with an already translated text (server notice 12).
    static std::function<void(const std::string& text)> showMascotNotice;
    // A passing notice for `seconds` (the level-up of a reward 55).
    static std::function<void(const std::string& text, int seconds)> showAlert;

    GameServerProxy(); // the application uses getInstance; tests may make their own

private:
    void receivedMessage(const std::string& frame);
    void errorOccurred(int code);
    void connectionClosed(const SWebSocket* from);
    void connectionOpened();
    void resetInternal(bool reportClose);
    void send(const std::string& text);

    void done(MessageTypes type, const std::string& id, const MessagePayload& payload = {});
    // A report of `Kind` with the kind's record.
    template <MessageTypes Kind> void done(const std::string& id, const PayloadType<Kind>& record) {
        done(Kind, id, MessagePayload::of<Kind>(record));
    }
    void failed(MessageTypes type, const std::string& text);

    void handleMessage(const WSMessage& envelope);
    // The handlers of the kinds the client applies itself, one per kind.
    void onLoginResponse(const WSMessage& envelope);
    void onJoinServerResponse(const WSMessage& envelope);
    void onServerNotification(const WSMessage& envelope);
    void onJoinLobbyResponse(const WSMessage& envelope);
    void onJoinLobbyNotification(const WSMessage& envelope);
    void onLeaveLobbyNotification(const WSMessage& envelope);
    void onLobbyStatsNotification(const WSMessage& envelope);
    void onCreateRoomResponse(const WSMessage& envelope);
    void onCreateRoomNotification(const WSMessage& envelope);
    void onJoinRoomResponse(const WSMessage& envelope);
    void onJoinRoomNotification(const WSMessage& envelope);
    void onLeaveRoomResponse(const WSMessage& envelope);
    void onLeaveRoomNotification(const WSMessage& envelope);
    void onSearchRoomsResponse(const WSMessage& envelope);
    void onRoomInvitation(const WSMessage& envelope);
    void onFriendRequest(const WSMessage& envelope);
    void onFriendRequestResponse(const WSMessage& envelope);
    void onCancelFriendRequest(const WSMessage& envelope);
    void onFriendMessage(const WSMessage& envelope);
    void onRewardNotification(const WSMessage& envelope);
    void onPlayerReadyNotification(const WSMessage& envelope);
    // Every other kind: handed unchanged to serverMessageCallback.
    void forwardMessage(const WSMessage& envelope);

    mutable std::mutex mutex_;
    std::shared_ptr<SWebSocket> socket_;
    std::string token_; // secret: never logged
    std::string gameId_;
};
