#include "net/ChatMessageData.h"

#include "net/Json.h"

std::string ChatMessageData::Serialize() const {
    return json::objectText([&](json::Writer& w) {
        json::writeString(w, "Username", Username);
        json::writeString(w, "DisplayName", DisplayName);
        json::writeString(w, "Message", Message);
        json::writeInt(w, "Type", Type);
    });
}

ChatMessageData ChatMessageData::parse(const std::string& text) {
    json::Document doc;
    json::parse(text, doc);
    const json::Value* root = json::rootObject(doc);
    ChatMessageData r;
    json::readString(root, "Username", json::Read::Required, r.Username);
    json::readString(root, "DisplayName", json::Read::Required, r.DisplayName);
    json::readString(root, "Message", json::Read::Required, r.Message);
    r.Type = 0;
    json::readInt(root, "Type", json::Read::WhenPresent, r.Type);
    return r;
}
