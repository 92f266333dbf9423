#include "net/Json.h"

#include "platform/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace json {

bool parse(const std::string& text, Document& doc)
{
    // The text ends at its first NUL byte, as a C string would.
    const size_t len = strnlen(text.data(), text.size());
    return plat::parseJson(std::string_view(text.data(), len), doc);
}

const Value* rootObject(const Document& doc)
{
    if (doc.IsObject())
        return &doc;
    if (doc.IsNull())
        return nullptr;
    throw JsonError("JSON root is not an object");
}

const Value* member(const Value* obj, const char* key)
{
    if (!obj || !obj->IsObject())
        return nullptr;
    // First occurrence of the name counts.
    for (auto it = obj->MemberBegin(); it != obj->MemberEnd(); ++it) {
        const Value& name = it->name;
        if (name.GetStringLength() == std::strlen(key) && std::memcmp(name.GetString(), key, name.GetStringLength()) == 0)
            return &it->value;
    }
    return nullptr;
}

namespace {

[[noreturn]] void fail(const char* what, const char* key)
{
    throw JsonError(std::string(what) + " \"" + key + "\"");
}

// The member to read, or null when the read mode says to skip it.
const Value* pick(const Value* obj, const char* key, Read how)
{
    const Value* v = member(obj, key);
    if (!v) {
        if (how == Read::Required)
            fail("missing required key", key);
        return nullptr;
    }
    if (how == Read::WhenNotNull && v->IsNull())
        return nullptr;
    return v;
}

} // namespace

bool readString(const Value* obj, const char* key, Read how, std::string& out)
{
    const Value* v = pick(obj, key, how);
    if (!v)
        return false;
    if (!v->IsString())
        fail("expected a string for", key);
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool readInt(const Value* obj, const char* key, Read how, int32_t& out)
{
    const Value* v = pick(obj, key, how);
    if (!v)
        return false;
    if (!v->IsInt())
        fail("expected a 32-bit integer for", key);
    out = v->GetInt();
    return true;
}

bool readBool(const Value* obj, const char* key, Read how, bool& out)
{
    const Value* v = pick(obj, key, how);
    if (!v)
        return false;
    out = v->IsTrue();
    return true;
}

const Value* arrayMember(const Value* obj, const char* key, Read how)
{
    const Value* v = pick(obj, key, how);
    if (!v)
        return nullptr;
    if (!v->IsArray()) {
        if (how == Read::Required)
            fail("expected an array for", key);
        return nullptr;
    }
    return v;
}

const Value* objectMember(const Value* obj, const char* key, Read how)
{
    const Value* v = pick(obj, key, how);
    if (!v)
        return nullptr;
    if (!v->IsObject()) {
        if (how == Read::Required)
            fail("expected an object for", key);
        return nullptr;
    }
    return v;
}

void readStringMap(const Value& obj, std::map<std::string, std::string>& out)
{
    for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
        if (!it->value.IsString())
            throw JsonError("expected string values in a map");
        out[std::string(it->name.GetString(), it->name.GetStringLength())] =
            std::string(it->value.GetString(), it->value.GetStringLength());
    }
}

std::string elementString(const Value& v)
{
    if (!v.IsString())
        throw JsonError("expected a string element");
    return std::string(v.GetString(), v.GetStringLength());
}

int32_t parseDecimal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        throw JsonError("not a decimal number");
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            throw JsonError("decimal number out of range");
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        throw JsonError("decimal number out of range");
    return static_cast<int32_t>(value);
}

void writeStringMap(Writer& w, const char* key, const std::map<std::string, std::string>& m)
{
    w.Key(key);
    w.StartObject();
    for (const auto& [k, v] : m) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    }
    w.EndObject();
}

std::string redacted(const std::string& text, size_t maxLength)
{
    std::string out;
    out.reserve(std::min(text.size(), maxLength) + 3);
    // Mask the string value that follows a key mentioning a token (e.g. "Token":"...",
    // "access_token":"...").
    size_t i = 0;
    while (i < text.size() && out.size() < maxLength) {
        char c = text[i];
        if (c == '"') {
            // Only short keys are looked at, so a long text costs no more than its copy.
            size_t end = text.find('"', i + 1);
            if (end != std::string::npos && end - i <= 64) {
                std::string key = text.substr(i + 1, end - i - 1);
                std::string lower;
                for (char k : key)
                    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
                size_t j = end + 1;
                while (j < text.size() && (text[j] == ' ' || text[j] == ':' || text[j] == '\\'))
                    ++j;
                if (lower.find("token") != std::string::npos && j > end + 1 && j < text.size() && text[j] == '"') {
                    // Skip the value up to its closing quote (token values hold no quotes;
                    // an escaped quote of a nested document ends it as well).
                    size_t k = text.find('"', j + 1);
                    if (k == std::string::npos || k - j > 4096)
                        k = text.size();
                    out += '"';
                    out += key.substr(0, 32);
                    out += "\":\"***\"";
                    i = std::min(k + 1, text.size());
                    continue;
                }
            }
        }
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u >= 0x7f) ? '?' : c;
        ++i;
    }
    if (out.size() > maxLength)
        out.resize(maxLength);
    if (text.size() > i)
        out += "...";
    return out;
}

} // namespace json
