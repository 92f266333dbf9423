#pragma once
// Property lists in their XML form (sprite sheets, particle files), read with tinyxml2.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class PlistValue {
public:
    enum class Type { None, String, Number, Bool, Array, Dict };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    // Text of a string or number ("" otherwise).
    const std::string& asString() const { return text_; }
    // Numbers, numeric strings and booleans; `fallback` otherwise.
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;
    const std::vector<PlistValue>& array() const { return array_; }
    // Dictionary entries in file order.
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return dict_; }
    // Entry `key` of a dictionary, or null.
    const PlistValue* find(const std::string& key) const;
    // Number of entry `key`, `fallback` when absent.
    double number(const std::string& key, double fallback = 0) const;
    std::string string(const std::string& key, const std::string& fallback = "") const;

    // Parses plist XML; returns false (and leaves `out` empty) on malformed input or when the
    // top-level value is missing. `error` receives a short reason.
    static bool parse(const std::string& xml, PlistValue& out, std::string* error = nullptr);

private:
    friend struct PlistBuilder;
    Type type_ = Type::None;
    std::string text_;
    bool bool_ = false;
    std::vector<PlistValue> array_;
    std::vector<std::pair<std::string, PlistValue>> dict_;
};

// Parses "{x,y}" and "{{x,y},{w,h}}" strings of sprite-sheet plists into numbers; returns the
// numbers found in order (missing or malformed parts give fewer numbers).
std::vector<float> parsePlistNumbers(const std::string& text);

} // namespace plat
