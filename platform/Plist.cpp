/*
 * Converts plist XML into a tree of PlistValue nodes and reads typed values back out with
 * fallbacks. parse() lets tinyxml2 check the syntax, then PlistBuilder walks the elements
 * recursively, and a failure at any depth fails the whole parse. Numbers stay as text and are
 * converted when asked for. parsePlistNumbers() is separate and works on the text of a single
 * value.
 */
#include "platform/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace plat {

struct PlistBuilder {
    static bool build(const tinyxml2::XMLElement* e, PlistValue& out, int depth) {
        // Bounds the recursion on deeply nested input; the root has depth 0, so depth 64 is still
        // accepted.
        if (depth > 64) return false;
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) {
            out.type_ = PlistValue::Type::Dict;
            // Children must alternate between key and value. The body consumes both, and k = v at
            // its end lets the loop step on to the next key.
            for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
                if (std::strcmp(k->Name(), "key") != 0) return false;
                const tinyxml2::XMLElement* v = k->NextSiblingElement();
                if (!v) return false;
                PlistValue value;
                if (!build(v, value, depth + 1)) return false;
                // Duplicate keys are all kept in entries(), while find() returns the first. An
                // empty key element has null text and is stored as "".
                out.dict_.emplace_back(k->GetText() ? k->GetText() : "", std::move(value));
                k = v;
            }
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            out.type_ = PlistValue::Type::Array;
            for (const tinyxml2::XMLElement* v = e->FirstChildElement(); v; v = v->NextSiblingElement()) {
                PlistValue value;
                if (!build(v, value, depth + 1)) return false;
                out.array_.push_back(std::move(value));
            }
            return true;
        }
        // Data and dates are kept as their raw text, without decoding.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
            out.type_ = PlistValue::Type::String;
            out.text_ = e->GetText() ? e->GetText() : "";
            return true;
        }
        if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
            out.type_ = PlistValue::Type::Number;
            out.text_ = e->GetText() ? e->GetText() : "0";
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out.type_ = PlistValue::Type::Bool;
            out.bool_ = name[0] == 't';
            out.text_ = out.bool_ ? "true" : "false";
            return true;
        }
        return false;
    }
};

// A numeric prefix is enough: "12px" gives 12, while "abc" consumes nothing and gives the
// fallback.
double PlistValue::asNumber(double fallback) const {
    if (type_ == Type::Bool) return bool_ ? 1 : 0;
    if (type_ != Type::Number && type_ != Type::String) return fallback;
    const char* begin = text_.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end == begin ? fallback : v;
}

// Text that is neither numeric nor "true" gives false, not the fallback; the fallback is for
// arrays, dictionaries and empty values.
bool PlistValue::asBool(bool fallback) const {
    if (type_ == Type::Bool) return bool_;
    if (type_ == Type::Number || type_ == Type::String) return asNumber(0) != 0 || text_ == "true";
    return fallback;
}

// Linear search. The pointer refers into this value's own storage, so it lasts only while this
// value is alive and unchanged.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (const auto& [k, v] : dict_)
        if (k == key) return &v;
    return nullptr;
}

double PlistValue::number(const std::string& key, double fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asNumber(fallback) : fallback;
}

// A number comes back as written in the file, so "1.50" stays "1.50". Booleans and containers give
// the fallback.
std::string PlistValue::string(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    return v && (v->type_ == Type::String || v->type_ == Type::Number) ? v->text_ : fallback;
}

bool PlistValue::parse(const std::string& xml, PlistValue& out, std::string* error) {
    out = PlistValue();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = doc.ErrorStr() ? doc.ErrorStr() : "malformed XML";
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The plist wrapper is optional, and only its first child element is read.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        if (error) *error = "no value";
        return false;
    }
    // Built in a local so that a failure halfway leaves out empty rather than partly filled.
    PlistValue value;
    if (!PlistBuilder::build(root, value, 0)) {
        if (error) *error = "unexpected element";
        return false;
    }
    out = std::move(value);
    return true;
}

std::vector<float> parsePlistNumbers(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        // Only characters that can start a number reach strtof; braces, commas and spaces are
        // stepped over. "{{2,-3},{4,5}}" gives 2, -3, 4, 5.
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // A lone sign or dot converts nothing, so p must be moved by hand or the loop would
            // never end.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

} // namespace plat
