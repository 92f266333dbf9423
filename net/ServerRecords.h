#pragma once

// Records carried in the Data of the game server's replies and notices. Every reader takes
// the Data text; text that is not JSON (or the literal null) reads as an object without
// members, so a record whose keys are all optional comes back with its defaults. A missing
// required key or a value of the wrong JSON type raises json::JsonError.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/Room.h"

class AcknowledgmentData {
public:
    virtual ~AcknowledgmentData() = default;

    std::string RefMessage;
    bool IsSuccess = false;
    std::string ErrorCode;

    static std::unique_ptr<AcknowledgmentData> parse(const std::string& json);
};

class JoinServerResponseData : public AcknowledgmentData {
public:
    std::vector<Lobby> Lobbies;

    static JoinServerResponseData parse(const std::string& json);
};

class JoinLobbyResponseData : public AcknowledgmentData {
public:
    std::vector<User> Participants;
    std::vector<User> SentFR;
    std::vector<User> ReceivedFR;
    std::vector<std::string> OnlineFriends;
    std::vector<Room> ActiveRooms;
    std::vector<Room> Invitations;
    std::string RoomId;
    int32_t OnlineUsers = 0;
    int32_t TotalRooms = 0;
    int32_t AvailableRooms = 0;

    static JoinLobbyResponseData parse(const std::string& json);
};

class CreateRoomResponseData : public AcknowledgmentData {
public:
    ::Room Room;

    static CreateRoomResponseData parse(const std::string& json);
};

class JoinRoomResponseData : public AcknowledgmentData {
public:
    std::string RoomId;
    ::Room Room;
    int32_t Position = 0;

    static JoinRoomResponseData parse(const std::string& json);
};

class LoginResponseData {
public:
    virtual ~LoginResponseData() = default;

    bool IsSuccess = false;
    std::string Token;
    std::string Error;

    static LoginResponseData parse(const std::string& json);
};

class JoinLobbyNotificationData {
public:
    virtual ~JoinLobbyNotificationData() = default;

    std::vector<User> Participants;
    std::vector<std::string> Friends;

    static JoinLobbyNotificationData parse(const std::string& json);
};

class UserActionNotificationData {
public:
    virtual ~UserActionNotificationData() = default;

    ::User User;
    std::string ReferenceId;
    std::string Value;

    static UserActionNotificationData parse(const std::string& json);
};

class FriendMessageData {
public:
    virtual ~FriendMessageData() = default;

    std::string Id;
    ::User User;
    bool Descision = false;
    bool IsOnline = false;

    static FriendMessageData parse(const std::string& json);
};
