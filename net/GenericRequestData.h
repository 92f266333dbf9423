#pragma once

#include <cstdint>
#include <map>
#include <string>

// Payload of an id, a number and named texts (join-table request, table search, lobby
// statistics, rewards).
class GenericRequestData {
public:
    virtual ~GenericRequestData() = default;

    std::string Id;
    int32_t Value = 0;
    std::map<std::string, std::string> Items;

    // "Id" only when not empty, "Value" always, "Items" only when not empty (ascending keys).
    std::string Serialize() const;
    // Text that is not JSON (or null) gives the defaults; wrong types raise json::JsonError.
    static GenericRequestData parse(const std::string& json);
};
