/*
 * Keeps typed values in a map and mirrors them to a JSON object on disk. Every access first makes
 * sure a file is open, which loads the default one if none was chosen. Reads go through find and
 * then convert or fall back to the caller's default; writes go through set, removeKey or clear,
 * which rewrite the whole file by way of persist. The JSON form of a number decides its type on
 * the next load, so load and persist have to agree on it.
 */
#include "platform/KeyValueStore.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace plat {

namespace {
const char* const kDefaultFile = "preferences.json";
}

KeyValueStore& KeyValueStore::getInstance() {
    // Allocated once and never deleted, so the store can still be used while other static objects
    // are being destroyed at exit.
    static KeyValueStore* store = new KeyValueStore();
    return *store;
}

void KeyValueStore::open(const std::string& filePath) {
    path_ = filePath;
    opened_ = true;
    values_.clear();
    // A newly opened file gets its own round of wrong-kind warnings, even for keys already
    // reported for the former one.
    reportedKinds_.clear();
    load();
}

// Nothing is written here: the changing methods have already called persist. With opened_ false,
// the next access through ensureOpen loads the default file, also on a store that was built with
// another path.
void KeyValueStore::close() {
    opened_ = false;
    path_.clear();
    values_.clear();
}

void KeyValueStore::ensureOpen() {
    // The two parts are joined as they are, so the separator has to come at the end of the
    // writable path.
    if (!opened_) open(Files::getInstance().getWritablePath() + kDefaultFile);
}

void KeyValueStore::load() {
    std::error_code ec;
    // A temporary file left by a write that never finished is not the store: the file itself
    // is still the last complete version.
    std::string tmp = path_ + ".tmp";
    if (fs::exists(tmp, ec)) {
        logWarning("KeyValueStore: discarding unfinished write %s", tmp.c_str());
        fs::remove(tmp, ec);
    }
    // A missing file is the normal first start and leaves the store empty without an error.
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream ss;
    if (in) ss << in.rdbuf();
    std::string text = ss.str();
    rapidjson::Document doc;
    std::string reason = "unreadable";
    // A file that could not be opened fails this test and keeps the reason "unreadable". An empty
    // file passes it, but its empty text is then refused by the parser and the file is treated as
    // broken.
    bool ok = in.good() || in.eof();
    // A text that is not UTF-8 costs its key only.
    if (ok && !parseJsonDroppingBadValues(text, doc, &reason)) {
        ok = false;
    } else if (ok && !doc.IsObject()) {
        ok = false;
        reason = "not an object";
    }
    if (!ok) {
        std::string aside = path_ + ".broken";
        // One broken copy is kept at most under this name: an earlier one makes way for the new.
        fs::remove(aside, ec);
        fs::rename(path_, aside, ec);
        logError("KeyValueStore: %s cannot be read (%s); moved to %s, starting empty", path_.c_str(), reason.c_str(),
            aside.c_str());
        return;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        // The order matters, as IsNumber is also true for integers. 5 is stored as int64_t and 5.0
        // as double; 9223372036854775808 is one too large for int64_t and so becomes a double.
        if (v.IsBool()) {
            values_[key] = v.GetBool();
        } else if (v.IsInt64()) {
            values_[key] = v.GetInt64();
        } else if (v.IsNumber()) {
            values_[key] = v.GetDouble();
        } else if (v.IsString()) {
            values_[key] = std::string(v.GetString(), v.GetStringLength());
        } else {
            // A skipped value is absent from the map, so the next persist writes the file without
            // it.
            logWarning("KeyValueStore: value of %s is not a flag, a number or a text, skipped", key.c_str());
        }
    }
}

bool KeyValueStore::persist() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    for (const auto& [key, value] : values_) {
        // The length is passed along so that a key or text containing a zero character is written
        // whole.
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        if (auto* b = std::get_if<bool>(&value)) {
            w.Bool(*b);
        } else if (auto* i = std::get_if<int64_t>(&value)) {
            w.Int64(*i);
        } else if (auto* d = std::get_if<double>(&value)) {
            // Non-finite numbers have no JSON form; they are kept as 0.
            double x = std::isfinite(*d) ? *d : 0.0;
            // Whole numbers keep a fraction so they read back as doubles.
            w.Double(x);
        } else {
            const auto& s = std::get<std::string>(value);
            w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    w.EndObject();
    lastWriteOk_ = writeFileAtomically(path_, buffer.GetString(), buffer.GetSize());
    if (!lastWriteOk_) logError("KeyValueStore: could not save %s", path_.c_str());
    return lastWriteOk_;
}

// Returns a pointer into the map, or null for a missing key. It stays good until that entry is
// removed or the store is cleared, closed or reopened, so callers use it at once.
const KeyValueStore::Value* KeyValueStore::find(const std::string& key) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

namespace {

// The cases follow the order of types in the variant: 0 flag, 1 int64_t, 2 double, 3 text.
// Reordering the Value alternatives means changing this switch too.
const char* kindOf(const std::variant<bool, int64_t, double, std::string>& v) {
    switch (v.index()) {
        case 0: return "a flag";
        case 1:
        case 2: return "a number";
        default: return "a text";
    }
}

} // namespace

void KeyValueStore::wrongKind(const std::string& key, const Value& value, const char* wanted) {
    // Once per key and run: a value read every frame does not flood the log.
    if (!reportedKinds_.insert(key).second) return;
    logWarning("KeyValueStore: %s holds %s, not %s; its default is used", key.c_str(), kindOf(value), wanted);
}

void KeyValueStore::set(const std::string& key, Value value) {
    ensureOpen();
    auto it = values_.find(key);
    // An unchanged value costs no file write. The comparison includes the type, so storing the
    // integer 1 over the double 1.0 counts as a change and is saved.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    persist();
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* b = std::get_if<bool>(v)) return *b;
    wrongKind(key, *v, "a flag");
    return defaultValue;
}

int64_t KeyValueStore::getInt64(const std::string& key, int64_t defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* i = std::get_if<int64_t>(v)) return *i;
    if (auto* d = std::get_if<double>(v)) {
        // The bounds lie just inside the int64_t range of about 9.223e18, so the cast is well
        // defined. It cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
        if (std::isfinite(*d) && *d >= -9.2e18 && *d <= 9.2e18) return static_cast<int64_t>(*d);
        wrongKind(key, *v, "a number in range");
        return defaultValue;
    }
    wrongKind(key, *v, "a number");
    return defaultValue;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (std::holds_alternative<bool>(*v) || std::holds_alternative<std::string>(*v)) {
        wrongKind(key, *v, "a number");
        return defaultValue;
    }
    // Only numbers get this far. If getInt64 refuses a double it has already logged that and
    // returns the default, which fits an int and passes the range check below.
    int64_t x = getInt64(key, defaultValue);
    // A stored 3000000000 is a fine int64_t but exceeds an int, so the default is returned instead
    // of a wrapped number.
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) {
        wrongKind(key, *v, "a number in range");
        return defaultValue;
    }
    return static_cast<int>(x);
}

double KeyValueStore::getDouble(const std::string& key, double defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* d = std::get_if<double>(v)) return *d;
    // Integers beyond 2^53 in size may be rounded here, as a double has 53 bits of precision.
    if (auto* i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    wrongKind(key, *v, "a number");
    return defaultValue;
}

float KeyValueStore::getFloat(const std::string& key, float defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    return static_cast<float>(getDouble(key, defaultValue));
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (auto* s = std::get_if<std::string>(v)) return *s;
    wrongKind(key, *v, "a text");
    return defaultValue;
}

void KeyValueStore::setBool(const std::string& key, bool value) { set(key, value); }
// Value has no int or float alternative, so setInt and setFloat widen explicitly to the type that
// is stored. Both widenings are exact.
void KeyValueStore::setInt(const std::string& key, int value) { set(key, static_cast<int64_t>(value)); }
void KeyValueStore::setInt64(const std::string& key, int64_t value) { set(key, value); }
void KeyValueStore::setFloat(const std::string& key, float value) { set(key, static_cast<double>(value)); }
void KeyValueStore::setDouble(const std::string& key, double value) { set(key, value); }
void KeyValueStore::setString(const std::string& key, const std::string& value) { set(key, value); }

// Presence says nothing about the type: a getter of another kind can still return its default for
// this key.
bool KeyValueStore::hasKey(const std::string& key) { return find(key) != nullptr; }

void KeyValueStore::removeKey(const std::string& key) {
    ensureOpen();
    // erase returns 0 for a missing key, and then the file is left alone.
    if (values_.erase(key)) persist();
}

void KeyValueStore::clear() {
    ensureOpen();
    values_.clear();
    persist();
}

size_t KeyValueStore::size() {
    ensureOpen();
    return values_.size();
}

} // namespace plat
