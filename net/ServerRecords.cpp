/*
 * Turns the JSON text of server replies and notices into typed records. Each parse() keeps a local
 * Parsed, reads optional and required keys through its root pointer, and returns the filled
 * record. In the replies, IsSuccess is read before the branch because it decides which further
 * keys are looked for; the notices have no such flag and read all their keys. Keys that are not
 * found and not required leave the field at its default.
 */
#include "net/ServerRecords.h"

namespace {

using json::Read;

// A missing array leaves out as it was. Elements are appended, not assigned, so the caller passes
// an empty vector, as the freshly made records here do.
void readUsers(const json::Value* o, const char* key, std::vector<User>& out) {
    if (const json::Value* a = json::arrayMember(o, key, Read::WhenPresent))
        for (const auto& e : a->GetArray()) out.push_back(UserJson::parseValue(e));
}

void readRooms(const json::Value* o, const char* key, std::vector<Room>& out) {
    if (const json::Value* a = json::arrayMember(o, key, Read::WhenPresent))
        for (const auto& e : a->GetArray()) out.push_back(Room::parseValue(e));
}

void readStrings(const json::Value* o, const char* key, std::vector<std::string>& out) {
    if (const json::Value* a = json::arrayMember(o, key, Read::WhenPresent))
        for (const auto& e : a->GetArray()) out.push_back(json::elementString(e));
}

void readRoom(const json::Value* o, Room& out) {
    if (const json::Value* r = json::objectMember(o, "Room", Read::WhenPresent)) out = Room::parseValue(*r);
}

// Parses the text and hands the object view (null for a document without members).
struct Parsed {
    json::Document doc;
    const json::Value* root = nullptr;
    explicit Parsed(const std::string& text) {
        // The result of the parse is not checked here: a text that cannot be parsed ends as a null
        // root, which the readers treat as an object without members. root is a view of doc, so
        // the Parsed object must live until the last read.
        json::parse(text, doc);
        root = json::rootObject(doc);
    }
};

} // namespace

// The text "null" shows how the defaults work together: IsSuccess stays false, so ErrorCode
// becomes required, is not found, and JsonError is raised. A bare {"IsSuccess":true} is enough for
// a record with an empty RefMessage.
std::unique_ptr<AcknowledgmentData> AcknowledgmentData::parse(const std::string& text) {
    Parsed p(text);
    auto r = std::make_unique<AcknowledgmentData>();
    json::readBool(p.root, "IsSuccess", Read::WhenPresent, r->IsSuccess);
    json::readString(p.root, "RefMessage", Read::WhenNotNull, r->RefMessage);
    if (!r->IsSuccess) json::readString(p.root, "ErrorCode", Read::Required, r->ErrorCode);
    return r;
}

JoinServerResponseData JoinServerResponseData::parse(const std::string& text) {
    Parsed p(text);
    JoinServerResponseData r;
    json::readBool(p.root, "IsSuccess", Read::WhenPresent, r.IsSuccess);
    // Required before the branch, so a successful reply without it raises JsonError as well; the
    // other replies accept its absence.
    json::readString(p.root, "RefMessage", Read::Required, r.RefMessage);
    if (r.IsSuccess) {
        if (const json::Value* a = json::arrayMember(p.root, "Lobbies", Read::WhenPresent))
            for (const auto& e : a->GetArray()) r.Lobbies.push_back(Lobby::parseValue(e));
    } else {
        json::readString(p.root, "ErrorCode", Read::Required, r.ErrorCode);
    }
    return r;
}

// The room id, counters and lists are read only on success. After a refusal they keep their
// defaults, zero and empty, even if the text holds such keys.
JoinLobbyResponseData JoinLobbyResponseData::parse(const std::string& text) {
    Parsed p(text);
    JoinLobbyResponseData r;
    json::readBool(p.root, "IsSuccess", Read::WhenPresent, r.IsSuccess);
    json::readString(p.root, "RefMessage", Read::WhenNotNull, r.RefMessage);
    if (r.IsSuccess) {
        json::readString(p.root, "RoomId", Read::WhenNotNull, r.RoomId);
        json::readInt(p.root, "OnlineUsers", Read::WhenNotNull, r.OnlineUsers);
        json::readInt(p.root, "TotalRooms", Read::WhenNotNull, r.TotalRooms);
        json::readInt(p.root, "AvailableRooms", Read::WhenNotNull, r.AvailableRooms);
        readUsers(p.root, "Participants", r.Participants);
        readUsers(p.root, "SentFR", r.SentFR);
        readUsers(p.root, "ReceivedFR", r.ReceivedFR);
        readRooms(p.root, "ActiveRooms", r.ActiveRooms);
        readRooms(p.root, "Invitations", r.Invitations);
        readStrings(p.root, "OnlineFriends", r.OnlineFriends);
    } else {
        json::readString(p.root, "ErrorCode", Read::Required, r.ErrorCode);
    }
    return r;
}

CreateRoomResponseData CreateRoomResponseData::parse(const std::string& text) {
    Parsed p(text);
    CreateRoomResponseData r;
    json::readBool(p.root, "IsSuccess", Read::WhenPresent, r.IsSuccess);
    if (r.IsSuccess)
        readRoom(p.root, r.Room);
    else
        json::readString(p.root, "ErrorCode", Read::Required, r.ErrorCode);
    return r;
}

JoinRoomResponseData JoinRoomResponseData::parse(const std::string& text) {
    Parsed p(text);
    JoinRoomResponseData r;
    json::readBool(p.root, "IsSuccess", Read::WhenPresent, r.IsSuccess);
    json::readString(p.root, "RefMessage", Read::WhenNotNull, r.RefMessage);
    if (r.IsSuccess) {
        // A successful join must name its room, while the Room object and Position may be absent
        // and then keep their defaults.
        json::readString(p.root, "RoomId", Read::Required, r.RoomId);
        json::readInt(p.root, "Position", Read::WhenPresent, r.Position);
        readRoom(p.root, r.Room);
    } else {
        json::readString(p.root, "ErrorCode", Read::Required, r.ErrorCode);
    }
    return r;
}

// This reply reports a refusal under "Error", not "ErrorCode", and exactly one of Token and Error
// is read, so the other stays empty.
LoginResponseData LoginResponseData::parse(const std::string& text) {
    Parsed p(text);
    LoginResponseData r;
    json::readBool(p.root, "IsSuccess", Read::WhenPresent, r.IsSuccess);
    if (r.IsSuccess)
        json::readString(p.root, "Token", Read::Required, r.Token);
    else
        json::readString(p.root, "Error", Read::Required, r.Error);
    return r;
}

// No key is required, so text that is not JSON gives two empty lists instead of an exception.
JoinLobbyNotificationData JoinLobbyNotificationData::parse(const std::string& text) {
    Parsed p(text);
    JoinLobbyNotificationData r;
    readUsers(p.root, "Participants", r.Participants);
    readStrings(p.root, "Friends", r.Friends);
    return r;
}

UserActionNotificationData UserActionNotificationData::parse(const std::string& text) {
    Parsed p(text);
    UserActionNotificationData r;
    json::readString(p.root, "ReferenceId", Read::WhenNotNull, r.ReferenceId);
    json::readString(p.root, "Value", Read::WhenNotNull, r.Value);
    if (const json::Value* u = json::objectMember(p.root, "User", Read::WhenPresent)) r.User = UserJson::parseValue(*u);
    return r;
}

FriendMessageData FriendMessageData::parse(const std::string& text) {
    Parsed p(text);
    FriendMessageData r;
    json::readString(p.root, "Id", Read::WhenNotNull, r.Id);
    // The key has to match the spelling in the message exactly. With another spelling the read
    // would find nothing and leave the flag false without any error.
    json::readBool(p.root, "Descision", Read::WhenNotNull, r.Descision);
    json::readBool(p.root, "IsOnline", Read::WhenNotNull, r.IsOnline);
    if (const json::Value* u = json::objectMember(p.root, "User", Read::WhenPresent)) r.User = UserJson::parseValue(*u);
    return r;
}
