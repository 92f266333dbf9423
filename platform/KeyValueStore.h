#pragma once
// The persistent key-value store: typed values by key, written to one file after every change.
//
// Each set rewrites the file atomically: the whole store goes to "<file>.tmp", is flushed to
// disk, then renamed over the file, so a crash at any point leaves the old or the new file,
// never a broken one. A file that cannot be read is moved aside to "<file>.broken" with a logged
// error and the store starts empty; a single value the store cannot hold (a list, an object,
// null, a text that is not UTF-8) is skipped with a logged warning
// and the rest is kept. Getting a key that is missing gives the default; one stored with
// another type gives the default too, logged once per key (numbers convert among int, float
// and double).
//
// Engine thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace plat {

class KeyValueStore {
public:
    // The store of the application: "preferences.json" in the writable folder, opened on first use.
    static KeyValueStore& getInstance();

    KeyValueStore() = default;
    explicit KeyValueStore(const std::string& filePath) { open(filePath); }

    // Loads `filePath` (missing: empty store) and persists there from now on.
    void open(const std::string& filePath);
    const std::string& getFilePath() const { return path_; }
    // Forgets the open file; the next getInstance use opens the default file again.
    void close();

    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    int64_t getInt64(const std::string& key, int64_t defaultValue = 0);
    float getFloat(const std::string& key, float defaultValue = 0);
    double getDouble(const std::string& key, double defaultValue = 0);
    std::string getString(const std::string& key, const std::string& defaultValue = "");

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setInt64(const std::string& key, int64_t value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);
    // Removes every key (and persists the empty store).
    void clear();
    size_t size();

    // Whether the last write reached the file.
    bool lastWriteSucceeded() const { return lastWriteOk_; }

private:
    using Value = std::variant<bool, int64_t, double, std::string>;
    void ensureOpen();
    void set(const std::string& key, Value value);
    void load();
    bool persist();
    const Value* find(const std::string& key);
    void wrongKind(const std::string& key, const Value& value, const char* wanted);

    std::string path_;
    bool opened_ = false;
    bool lastWriteOk_ = true;
    std::map<std::string, Value> values_;
    std::set<std::string> reportedKinds_;
};

} // namespace plat
