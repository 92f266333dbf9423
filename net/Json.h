#pragma once

// Small JSON reading and writing helper shared by every record of the game-server and REST
// protocols. Parsing is strict (iterative parser, so deep nesting cannot exhaust the stack;
// UTF-8 validated; nesting limited). Readers look keys up by name (first occurrence wins) and read each key in
// one of three ways: required, only when present, or only when present and not null. A value
// of the wrong type, or a required key that is missing, raises JsonError; callers drop the
// message that carried it.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace json {

using Value = rapidjson::Value;
using Document = rapidjson::Document;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// A malformed text: missing required key, wrong JSON type, bad number.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Read {
    Required, // must be present with the given type
    WhenPresent, // read when present; a present value of another type is malformed
    WhenNotNull, // read when present and not null; otherwise as WhenPresent
};

// Parses the text up to its first NUL byte with the platform's one JSON reader (iterative,
// strict UTF-8, depth-limited). Returns false (document left null) when the text is not one
// strict JSON value.
bool parse(const std::string& text, Document& doc);

// The object a record reads from: the parsed root when it is an object, null for a document
// that failed to parse or is the literal null (a view without members); any other root is
// malformed and raises JsonError.
const Value* rootObject(const Document& doc);

// First member named key, or null when obj is null, not an object, or has no such member.
const Value* member(const Value* obj, const char* key);

// Typed reads. Each returns true when it wrote `out`.
bool readString(const Value* obj, const char* key, Read how, std::string& out);
bool readInt(const Value* obj, const char* key, Read how, int32_t& out);
// Booleans: true only for the JSON literal true; any other present value reads false.
bool readBool(const Value* obj, const char* key, Read how, bool& out);

// Arrays and objects: the value when present (and not null for WhenNotNull) and of the
// right kind; otherwise null (Required raises instead). A present value of another kind
// is skipped, as the protocol's readers expect.
const Value* arrayMember(const Value* obj, const char* key, Read how);
const Value* objectMember(const Value* obj, const char* key, Read how);

// Object of string members into a map (a name given twice keeps the later text).
void readStringMap(const Value& obj, std::map<std::string, std::string>& out);

// Elements of an array that must all be strings.
std::string elementString(const Value& v);

// Decimal text to a 32-bit integer: leading white space and a sign accepted, anything after
// the digits ignored; no digits or out of range raises JsonError.
int32_t parseDecimal(const std::string& text);

// Writing helpers (compact writer).
inline void writeString(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}
inline void writeInt(Writer& w, const char* key, int32_t value) {
    w.Key(key);
    w.Int(value);
}
inline void writeBool(Writer& w, const char* key, bool value) {
    w.Key(key);
    w.Bool(value);
}
void writeStringMap(Writer& w, const char* key, const std::map<std::string, std::string>& m);

inline std::string text(const rapidjson::StringBuffer& buf) { return std::string(buf.GetString(), buf.GetSize()); }

// Compact JSON text of one object whose members `members` writes.
template <class F> std::string objectText(F&& members) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    members(w);
    w.EndObject();
    return text(buf);
}

// Redacted, truncated copy of untrusted text for the log: the values of members whose name
// mentions a token are masked (the scan knows JSON white space and escapes, in names as in the
// JSON text a string value carries), control and non-ASCII bytes shown as '?', at most
// maxLength bytes kept.
std::string redacted(const std::string& text, size_t maxLength = 160);

} // namespace json
