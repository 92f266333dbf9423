#pragma once

#include <cstdint>

// Kinds of game-server messages, carried as the integer "MessageType" of every envelope.
// A request N is answered with N + 1; where other users are affected they are told with N + 2.
// Numbers the client does not know are still carried (the enum holds any 32-bit value).
enum class MessageTypes : int32_t {
    LoginResponse = 2,
    JoinServer = 10,
    JoinServerResponse = 11,
    ServerNotification = 12,
    JoinLobby = 20,
    JoinLobbyResponse = 21,
    JoinLobbyNotification = 22,
    LeaveLobbyNotification = 25,
    LobbyStatsNotification = 27,
    ReturnToLobby = 28,
    CreateRoom = 30,
    CreateRoomResponse = 31,
    CreateRoomNotification = 32,
    JoinRoom = 33,
    JoinRoomResponse = 34,
    JoinRoomNotification = 35,
    LeaveRoom = 36,
    LeaveRoomResponse = 37,
    LeaveRoomNotification = 38,
    SearchRooms = 40,
    SearchRoomsResponse = 41,
    KickOut = 42,
    RoomInvitation = 43,
    FriendRequest = 45,
    FriendRequestResponse = 46,
    CancelFriendRequest = 47,
    FriendMessage = 48,
    LobbyChat = 50,
    RoomChat = 51,
    PrivateChat = 52,
    EnableLobbyChat = 53,
    RewardNotification = 55,
    PlayerReady = 60,
    PlayerReadyNotification = 61,
    GameStarted = 62,
    GameActionMessage = 70,
    GetGameState = 71,
    GetGameStateResponse = 72,
};

inline constexpr int32_t toInt(MessageTypes t) { return static_cast<int32_t>(t); }
inline constexpr MessageTypes toMessageType(int32_t v) { return static_cast<MessageTypes>(v); }
