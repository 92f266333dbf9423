/*
 * Turns the payload into compact JSON and back. Text that does not parse gives a null root, which
 * the reads by key treat as an object without members, so the defaults stay.
 */
#include "net/GenericRequestData.h"

#include "net/Json.h"

std::string GenericRequestData::Serialize() const {
    return json::objectText([&](json::Writer& w) {
        if (!Id.empty()) json::writeString(w, "Id", Id);
        json::writeInt(w, "Value", Value);
        if (!Items.empty()) json::writeStringMap(w, "Items", Items);
    });
}

GenericRequestData GenericRequestData::parse(const std::string& text) {
    json::Document doc;
    json::parse(text, doc);
    const json::Value* root = json::rootObject(doc);
    GenericRequestData r;
    json::readString(root, "Id", json::Read::WhenNotNull, r.Id);
    json::readInt(root, "Value", json::Read::WhenNotNull, r.Value);
    // An "Items" of another kind, such as an array, is skipped without raising.
    if (const json::Value* items = json::objectMember(root, "Items", json::Read::WhenNotNull))
        json::readStringMap(*items, r.Items);
    return r;
}
