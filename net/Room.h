#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/ApplicationContext.h"
#include "net/Json.h"

// One table of a lobby with its settings and seated players.
class Room {
public:
    Room() = default;
    Room(const Room&) = default;
    Room& operator=(const Room&) = default;
    Room(Room&&) = default;
    Room& operator=(Room&&) = default;
    virtual ~Room() = default;

    std::string Id;
    int32_t Seed = 0;
    std::string Game = "zelto";
    std::string LobbyId;
    std::string OwnerId;
    std::string Code;
    int32_t MaxParticipants = 4;
    int32_t MaxWatchers = 0;
    bool AllowChat = true;
    bool IsOpen = true;
    bool IsPrivate = false;
    bool IsSolo = false;
    int32_t Speed = 1;
    int32_t Cost = 100;
    std::map<std::string, std::string> GameSettings;
    std::map<int32_t, User> Players;

    // JSON of the table for the create-table request ("Seed" never written; "Code",
    // "GameSettings" and "Players" only when not empty).
    std::string Serialize() const;
    void write(json::Writer& w) const;

    // A table from the JSON text of one table. Malformed text raises json::JsonError.
    static Room parseValue(const std::string& json);
    // A table from an object inside a larger document (every key up to "Cost" required).
    static Room parseValue(const json::Value& object);

    // Takes over the table `other` describes (see the .cpp for which fields).
    void update(const Room& other);

    // Resets the table to the values of an empty seat-less table, keeping Seed, LobbyId,
    // OwnerId and GameSettings (used when the player leaves the table).
    void clearSeating();
};

// One lobby of the game server with its counters.
class Lobby {
public:
    Lobby() = default;
    Lobby(const Lobby&) = default;
    Lobby& operator=(const Lobby&) = default;
    virtual ~Lobby() = default;

    std::string Id;
    std::string Name;
    std::string RoomId;
    int32_t NbParticipants = 0;
    int32_t MaxParticipants = 0;
    int32_t TotalRooms = 0;
    int32_t AvailableRooms = 0;

    // A lobby object of the join-server reply: "Id", "Name" required; counters 0 when absent.
    static Lobby parseValue(const json::Value& object);
};

// The JSON reader of the person record: "Username", "DisplayName", "AvatarUrl" (strings) and
// "IsReady" (true only for the literal true), all four required; the other fields keep the
// defaults of a new User.
struct UserJson {
    static User parseValue(const json::Value& object);
    static void write(json::Writer& w, const User& user);
};
