/*
 * Reads JSON members by name, writes string maps and makes masked copies of text for the log. A
 * record is read by calling parse, then rootObject, then the reads by key, which go through pick
 * and member; a null object passes through them as one without members, so only a Required read
 * fails on it. The Value pointers handed out point into the Document, which must outlive them.
 * Redaction scans raw characters instead of a Document, so it also copes with text that does not
 * parse.
 */
#include "net/Json.h"

#include "platform/JsonReader.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace json {

bool parse(const std::string& text, Document& doc) {
    // The text ends at its first NUL byte, as a C string would.
    const size_t len = strnlen(text.data(), text.size());
    return plat::parseJson(std::string_view(text.data(), len), doc);
}

const Value* rootObject(const Document& doc) {
    if (doc.IsObject()) return &doc;
    if (doc.IsNull()) return nullptr;
    throw JsonError("JSON root is not an object");
}

const Value* member(const Value* obj, const char* key) {
    if (!obj || !obj->IsObject()) return nullptr;
    // First occurrence of the name counts.
    for (auto it = obj->MemberBegin(); it != obj->MemberEnd(); ++it) {
        const Value& name = it->name;
        // The lengths are compared first, which keeps memcmp inside both strings and stops "Id"
        // from matching "IdX".
        if (name.GetStringLength() == std::strlen(key)
            && std::memcmp(name.GetString(), key, name.GetStringLength()) == 0)
            return &it->value;
    }
    return nullptr;
}

namespace {

[[noreturn]] void fail(const char* what, const char* key) { throw JsonError(std::string(what) + " \"" + key + "\""); }

// The member to read, or null when the read mode says to skip it.
const Value* pick(const Value* obj, const char* key, Read how) {
    const Value* v = member(obj, key);
    if (!v) {
        if (how == Read::Required) fail("missing required key", key);
        return nullptr;
    }
    // In the other two modes a JSON null is handed on as a value and the caller decides:
    // readString raises on it, readBool stores false.
    if (how == Read::WhenNotNull && v->IsNull()) return nullptr;
    return v;
}

} // namespace

bool readString(const Value* obj, const char* key, Read how, std::string& out) {
    const Value* v = pick(obj, key, how);
    if (!v) return false;
    if (!v->IsString()) fail("expected a string for", key);
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool readInt(const Value* obj, const char* key, Read how, int32_t& out) {
    const Value* v = pick(obj, key, how);
    if (!v) return false;
    // IsInt is false for 1.5, 1.0 and 3000000000 alike; each raises and leaves `out` untouched.
    if (!v->IsInt()) fail("expected a 32-bit integer for", key);
    out = v->GetInt();
    return true;
}

bool readBool(const Value* obj, const char* key, Read how, bool& out) {
    const Value* v = pick(obj, key, how);
    if (!v) return false;
    // There is no type check: 1, "true" and null all store false, and the call still returns true.
    out = v->IsTrue();
    return true;
}

const Value* arrayMember(const Value* obj, const char* key, Read how) {
    const Value* v = pick(obj, key, how);
    if (!v) return nullptr;
    if (!v->IsArray()) {
        if (how == Read::Required) fail("expected an array for", key);
        return nullptr;
    }
    return v;
}

const Value* objectMember(const Value* obj, const char* key, Read how) {
    const Value* v = pick(obj, key, how);
    if (!v) return nullptr;
    if (!v->IsObject()) {
        if (how == Read::Required) fail("expected an object for", key);
        return nullptr;
    }
    return v;
}

// Entries already in the map stay unless the object names them too. When a later member raises,
// the earlier ones have already been stored.
void readStringMap(const Value& obj, std::map<std::string, std::string>& out) {
    for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
        if (!it->value.IsString()) throw JsonError("expected string values in a map");
        out[std::string(it->name.GetString(), it->name.GetStringLength())] =
            std::string(it->value.GetString(), it->value.GetStringLength());
    }
}

std::string elementString(const Value& v) {
    if (!v.IsString()) throw JsonError("expected a string element");
    return std::string(v.GetString(), v.GetStringLength());
}

int32_t parseDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A digit must follow the sign directly: "+" and "- 5" raise, while " -12x" gives -12.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) throw JsonError("not a decimal number");
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit product cannot overflow however long the text
        // is. One more than INT32_MAX passes here because "-2147483648" needs it; without the
        // minus sign the check after the loop rejects it.
        if (value > int64_t(INT32_MAX) + 1) throw JsonError("decimal number out of range");
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) throw JsonError("decimal number out of range");
    return static_cast<int32_t>(value);
}

// An empty map is written as {}; a caller that wants the key left out tests for that first, as the
// records do.
void writeStringMap(Writer& w, const char* key, const std::map<std::string, std::string>& m) {
    w.Key(key);
    w.StartObject();
    for (const auto& [k, v] : m) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    }
    w.EndObject();
}

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t skipSpace(const std::string& text, size_t i) {
    while (i < text.size() && isJsonSpace(text[i])) ++i;
    return i;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The JSON string that starts with the quote at `start`, decoded (escapes resolved; a broken
// escape is kept as written). Returns the index after its closing quote, or the text's end
// when it has none; `closed` tells which.
size_t readStringToken(const std::string& text, size_t start, std::string& decoded, bool& closed) {
    decoded.clear();
    closed = false;
    size_t i = start + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            closed = true;
            return i + 1;
        }
        // A backslash that ends the text has nothing to escape and is copied as it stands.
        if (c != '\\' || i + 1 >= text.size()) {
            decoded += c;
            ++i;
            continue;
        }
        const char e = text[i + 1];
        i += 2;
        switch (e) {
            case 'n': decoded += '\n'; break;
            case 't': decoded += '\t'; break;
            case 'r': decoded += '\r'; break;
            case 'b': decoded += '\b'; break;
            case 'f': decoded += '\f'; break;
            case 'u': {
                uint32_t cp = 0;
                size_t k = 0;
                for (; k < 4 && i + k < text.size() && hexDigit(text[i + k]) >= 0; ++k)
                    cp = cp * 16 + static_cast<uint32_t>(hexDigit(text[i + k]));
                if (k < 4) {
                    decoded += "\\u";
                    break;
                }
                i += 4;
                plat::utf8::append(decoded, static_cast<char32_t>(cp));
                break;
            }
            default: decoded += e; break; // \" \\ \/ and anything else: the character itself
        }
    }
    return i;
}

void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
}

bool namesAToken(const std::string& name) {
    std::string lower;
    // The cast matters because tolower is undefined for the negative values a plain char can hold.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("token") != std::string::npos;
}

// Copies JSON-like text with the value of every member whose name (escapes decoded, any case)
// mentions a token masked. Text that is not JSON, or is cut short, is scanned all the same.
// String values are scanned again as the JSON text they may carry (a payload inside an
// envelope), a few levels deep.
void redactInto(const std::string& text, std::string& out, int depth) {
    std::string decoded;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        bool closed = false;
        const size_t end = readStringToken(text, i, decoded, closed);
        const size_t colon = skipSpace(text, end);
        // A closed string followed by a colon is taken as a member name; any other string is
        // treated as a value further down.
        if (closed && colon < text.size() && text[colon] == ':') {
            // A member name: copy it with what follows up to the value.
            const size_t value = skipSpace(text, colon + 1);
            out.append(text, i, value - i);
            i = value;
            // For other names the value is left to the next turn of the loop, which may find text
            // to mask inside it.
            if (!namesAToken(decoded) || value >= text.size()) continue;
            if (text[value] == '"') {
                std::string ignored;
                bool valueClosed = false;
                i = readStringToken(text, value, ignored, valueClosed);
                // The mask brings its own quotes, so a value cut short before its closing quote
                // still comes out closed.
                out += "\"***\"";
            } else if (text[value] != '{' && text[value] != '[') {
                // A number, true, false or null ends at the next delimiter: {"token":12,"a":1}
                // becomes {"token":***,"a":1}.
                while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !isJsonSpace(text[i]))
                    ++i;
                out += "***";
            }
            continue;
        }
        // Without a quote the decoded text can hold no quoted member name. Depths 0 to 2 recurse,
        // which bounds the work on strings nested in strings.
        if (depth < 3 && decoded.find('"') != std::string::npos) {
            std::string inner;
            redactInto(decoded, inner, depth + 1);
            // Only a changed value is rebuilt, with its quotes and backslashes escaped again; an
            // unchanged one is copied below in its source spelling.
            if (inner != decoded) {
                out += '"';
                appendEscaped(out, inner);
                if (closed) out += '"';
                i = end;
                continue;
            }
        }
        out.append(text, i, end - i);
        i = end;
    }
}

} // namespace

std::string redacted(const std::string& text, size_t maxLength) {
    std::string masked;
    masked.reserve(std::min(text.size(), maxLength * 2));
    // Masking comes before the cut to maxLength, so the scan sees whole names and values and not
    // ones split by the limit.
    redactInto(text, masked, 0);
    std::string out;
    out.reserve(std::min(masked.size(), maxLength) + 3);
    for (size_t i = 0; i < masked.size() && out.size() < maxLength; ++i) {
        const unsigned char u = static_cast<unsigned char>(masked[i]);
        out += (u < 0x20 || u >= 0x7f) ? '?' : static_cast<char>(u);
    }
    // Each masked byte gives one output byte, so a larger size means the text was cut. The dots
    // come on top of maxLength: a limit of 160 can return 163 characters.
    if (masked.size() > out.size()) out += "...";
    return out;
}

} // namespace json
