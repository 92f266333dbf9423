#pragma once

#include <cstdint>
#include <string>

#include "net/MessageTypes.h"

// The envelope of every game-server frame.
class WSMessage {
public:
    virtual ~WSMessage() = default;

    std::string Token;
    int32_t MessageType = 50;
    std::string ReferenceId;
    std::string Data;

    // Compact JSON with "MessageType", "Token", "ReferenceId", "Data", always all four, in this
    // order; Data is written as a JSON string.
    std::string Serialize() const;

    enum class ReadResult {
        Ok,
        NotJson, // not one strict JSON document (logged by the caller as a parsing error)
        NoType, // root not an object or no "MessageType": dropped silently
        Malformed, // "MessageType" not a 32-bit integer, or "ReferenceId"/"Data" not a string
    };
    // Reads an incoming frame (up to its first NUL). "Token" sent by the server is never read;
    // "ReferenceId" and "Data" missing or null read as empty.
    static ReadResult read(const std::string& frame, WSMessage& out);

    MessageTypes type() const { return toMessageType(MessageType); }
};

// Payload of the join-server request (10).
class JoinServerRequestData {
public:
    virtual ~JoinServerRequestData() = default;

    std::string Game;
    std::string Username;
    std::string DisplayName;
    std::string AvatarUrl;

    // Compact JSON: "Username", "DisplayName", "AvatarUrl", "Game", always all four.
    std::string Serialize() const;
};
