/*
 * Converts tables, lobbies and users between JSON and their records, and updates or resets a table
 * in place. A table has two readers that share readCommon: the one for text tolerates absent
 * counters and flags, the one for an object inside a larger document requires them. Errors surface
 * as json::JsonError, thrown while a local record is being filled, so a caller never receives a
 * half-read one.
 */
#include "net/Room.h"

#include <string>

namespace {

using json::Read;

void writeUser(json::Writer& w, const User& u) {
    w.StartObject();
    json::writeString(w, "Username", u.Username);
    json::writeString(w, "DisplayName", u.DisplayName);
    json::writeString(w, "AvatarUrl", u.AvatarUrl);
    json::writeBool(w, "IsReady", u.IsReady);
    w.EndObject();
}

// Member names are seat numbers in decimal, so "3" fills seat 3. Names that parse to the same
// number, such as "3" and "03", share a seat and the later one wins.
void readPlayers(const json::Value& players, std::map<int32_t, User>& out) {
    for (auto it = players.MemberBegin(); it != players.MemberEnd(); ++it) {
        User user = UserJson::parseValue(it->value);
        int32_t seat = json::parseDecimal(std::string(it->name.GetString(), it->name.GetStringLength()));
        // Seats count from 0; a negative seat would index outside every screen's seat table.
        if (seat < 0) throw json::JsonError("negative seat number");
        out[seat] = std::move(user);
    }
}

// Common to both readers from "Id" to "IsSolo". `how` is Required for the object reader.
void readCommon(const json::Value* o, Room& r, bool objectReader) {
    // Text that did not parse arrives here as a null object, and this first required read is what
    // raises for it.
    json::readString(o, "Id", Read::Required, r.Id);
    r.Seed = 0;
    // In the text reader an absent seed leaves 0, but a present null raises, since WhenPresent
    // does not skip nulls.
    json::readInt(o, "Seed", objectReader ? Read::Required : Read::WhenPresent, r.Seed);
    json::readString(o, "Game", Read::Required, r.Game);
    json::readString(o, "LobbyId", Read::Required, r.LobbyId);
    json::readString(o, "OwnerId", Read::Required, r.OwnerId);
    Read counters = objectReader ? Read::Required : Read::WhenPresent;
    // Absent counters and flags read 0 / false (not the defaults) in the text reader.
    r.MaxParticipants = 0;
    r.MaxWatchers = 0;
    r.Speed = 0;
    r.IsPrivate = r.IsOpen = r.AllowChat = r.IsSolo = false;
    json::readInt(o, "MaxParticipants", counters, r.MaxParticipants);
    json::readInt(o, "MaxWatchers", counters, r.MaxWatchers);
    json::readInt(o, "Speed", counters, r.Speed);
    json::readBool(o, "IsPrivate", counters, r.IsPrivate);
    json::readBool(o, "IsOpen", counters, r.IsOpen);
    json::readBool(o, "AllowChat", counters, r.AllowChat);
    json::readBool(o, "IsSolo", counters, r.IsSolo);
    // Cost is not zeroed above, so a text without it keeps the 100 that a new Room starts with.
    json::readInt(o, "Cost", counters, r.Cost);
    json::readString(o, "Code", Read::WhenPresent, r.Code);
}

} // namespace

// Writes one complete object, so it can also serve as a value inside a document the writer already
// has open. parseValue accepts this output as text; the object reader does not, because it
// requires "Seed", which is not written.
void Room::write(json::Writer& w) const {
    w.StartObject();
    json::writeString(w, "Id", Id);
    json::writeString(w, "LobbyId", LobbyId);
    json::writeString(w, "OwnerId", OwnerId);
    json::writeString(w, "Game", Game);
    json::writeInt(w, "MaxParticipants", MaxParticipants);
    json::writeInt(w, "MaxWatchers", MaxWatchers);
    json::writeInt(w, "Speed", Speed);
    json::writeBool(w, "IsPrivate", IsPrivate);
    json::writeBool(w, "IsOpen", IsOpen);
    json::writeBool(w, "IsSolo", IsSolo);
    json::writeBool(w, "AllowChat", AllowChat);
    json::writeInt(w, "Cost", Cost);
    if (!Code.empty()) json::writeString(w, "Code", Code);
    if (!GameSettings.empty()) json::writeStringMap(w, "GameSettings", GameSettings);
    if (!Players.empty()) {
        w.Key("Players");
        w.StartObject();
        for (const auto& [seat, user] : Players) {
            // JSON member names are strings, so seat 0 is written as "0"; readPlayers turns it
            // back into a number.
            std::string name = std::to_string(seat);
            w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            writeUser(w, user);
        }
        w.EndObject();
    }
    w.EndObject();
}

std::string Room::Serialize() const {
    rapidjson::StringBuffer buf;
    json::Writer w(buf);
    write(w);
    return json::text(buf);
}

Room Room::parseValue(const std::string& text) {
    json::Document doc;
    json::parse(text, doc);
    const json::Value* o = json::rootObject(doc);
    Room r;
    readCommon(o, r, false);
    // In this reader "Players" or "GameSettings" of another kind, such as an array, is skipped;
    // the object reader raises for it.
    if (const json::Value* p = json::objectMember(o, "Players", Read::WhenNotNull)) readPlayers(*p, r.Players);
    if (const json::Value* g = json::objectMember(o, "GameSettings", Read::WhenNotNull))
        json::readStringMap(*g, r.GameSettings);
    return r;
}

Room Room::parseValue(const json::Value& object) {
    if (!object.IsObject()) throw json::JsonError("table is not an object");
    Room r;
    readCommon(&object, r, true);
    // Present and holding members: read; null: empty; any other kind: malformed.
    for (const char* key : {"Players", "GameSettings"}) {
        const json::Value* v = json::member(&object, key);
        // Both keys may be absent here, unlike the counters, and the map then stays empty.
        if (!v || v->IsNull()) continue;
        if (!v->IsObject()) throw json::JsonError(std::string("expected an object for \"") + key + "\"");
        if (v->MemberCount() == 0) continue;
        // The first letter tells the two keys apart. A key added to the list would be read as
        // settings, or as players if it began with P.
        if (key[0] == 'P')
            readPlayers(*v, r.Players);
        else
            json::readStringMap(*v, r.GameSettings);
    }
    return r;
}

// LobbyId and AllowChat are not taken over and keep their present values. Players is replaced as a
// whole, so an empty map in `other` empties the seats.
void Room::update(const Room& other) {
    Id = other.Id;
    Game = other.Game;
    Seed = other.Seed;
    MaxParticipants = other.MaxParticipants;
    MaxWatchers = other.MaxWatchers;
    OwnerId = other.OwnerId;
    IsPrivate = other.IsPrivate;
    IsOpen = other.IsOpen;
    IsSolo = other.IsSolo;
    Speed = other.Speed;
    Cost = other.Cost;
    Code = other.Code;
    Players = other.Players;
    // A description without settings leaves the known ones in place, so this call cannot clear
    // them.
    if (!other.GameSettings.empty()) GameSettings = other.GameSettings;
}

// These values repeat the member initialisers in the class; a default changed there must be
// changed here too, or a table that was left would differ from a new one.
void Room::clearSeating() {
    Id.clear();
    Code.clear();
    Game = "zelto";
    MaxParticipants = 4;
    MaxWatchers = 0;
    AllowChat = true;
    IsOpen = true;
    IsPrivate = false;
    IsSolo = false;
    Speed = 1;
    Cost = 100;
    Players.clear();
}

Lobby Lobby::parseValue(const json::Value& object) {
    if (!object.IsObject()) throw json::JsonError("lobby is not an object");
    Lobby l;
    json::readString(&object, "Id", Read::Required, l.Id);
    json::readString(&object, "Name", Read::Required, l.Name);
    // An absent counter keeps 0, but a null one raises. RoomId, TotalRooms and AvailableRooms are
    // not read and stay at their defaults.
    json::readInt(&object, "MaxParticipants", Read::WhenPresent, l.MaxParticipants);
    json::readInt(&object, "NbParticipants", Read::WhenPresent, l.NbParticipants);
    return l;
}

User UserJson::parseValue(const json::Value& object) {
    if (!object.IsObject()) throw json::JsonError("user is not an object");
    User u;
    json::readString(&object, "Username", Read::Required, u.Username);
    json::readString(&object, "DisplayName", Read::Required, u.DisplayName);
    json::readString(&object, "AvatarUrl", Read::Required, u.AvatarUrl);
    // Required covers presence only: a null or a number passes and reads as not ready, whereas a
    // null in the three texts above raises.
    json::readBool(&object, "IsReady", Read::Required, u.IsReady);
    return u;
}

// Shares writeUser with Room::write, so a user has the same form alone and in a seat.
void UserJson::write(json::Writer& w, const User& user) { writeUser(w, user); }
