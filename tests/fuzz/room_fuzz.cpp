// Table, user and lobby readers: any text is read or raises json::JsonError; a table that was
// read writes a text the reader accepts and writes again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/Json.h"
#include "net/Room.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Room r = Room::parseValue(text);
        std::string once = r.Serialize();
        if (Room::parseValue(once).Serialize() != once) std::abort();
    } catch (const json::JsonError&) {}
    json::Document doc;
    if (!json::parse(text, doc)) return 0;
    try {
        Room r = Room::parseValue(static_cast<const json::Value&>(doc));
        r.update(Room());
    } catch (const json::JsonError&) {}
    try {
        (void)UserJson::parseValue(doc);
    } catch (const json::JsonError&) {}
    try {
        (void)Lobby::parseValue(doc);
    } catch (const json::JsonError&) {}
    return 0;
}
