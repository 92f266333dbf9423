/*
 * Converts between game-server frames and message objects. Serialize() writes the fields in a
 * fixed order, and read() checks a frame step by step, with a separate result for text that is no
 * JSON, for a frame without a type and for one with wrong value types.
 */
#include "net/WSMessage.h"

#include "net/Json.h"

std::string WSMessage::Serialize() const {
    return json::objectText([&](json::Writer& w) {
        json::writeInt(w, "MessageType", MessageType);
        json::writeString(w, "Token", Token);
        json::writeString(w, "ReferenceId", ReferenceId);
        json::writeString(w, "Data", Data);
    });
}

WSMessage::ReadResult WSMessage::read(const std::string& frame, WSMessage& out) {
    json::Document doc;
    if (!json::parse(frame, doc)) return ReadResult::NotJson;
    if (!doc.IsObject()) return ReadResult::NoType;
    const json::Value* type = json::member(&doc, "MessageType");
    if (!type) return ReadResult::NoType;
    if (!type->IsInt()) return ReadResult::Malformed;
    // Values go into a temporary first, so out changes only when the whole frame has been
    // accepted. Token is cleared then, so a reused object does not keep the one it had before.
    WSMessage m;
    m.MessageType = type->GetInt();
    try {
        json::readString(&doc, "ReferenceId", json::Read::WhenNotNull, m.ReferenceId);
        json::readString(&doc, "Data", json::Read::WhenNotNull, m.Data);
    } catch (const json::JsonError&) { return ReadResult::Malformed; }
    out.Token.clear();
    out.MessageType = m.MessageType;
    out.ReferenceId = std::move(m.ReferenceId);
    out.Data = std::move(m.Data);
    return ReadResult::Ok;
}

std::string JoinServerRequestData::Serialize() const {
    return json::objectText([&](json::Writer& w) {
        json::writeString(w, "Username", Username);
        json::writeString(w, "DisplayName", DisplayName);
        json::writeString(w, "AvatarUrl", AvatarUrl);
        json::writeString(w, "Game", Game);
    });
}
