#pragma once
// Files: assets found through search paths (the shipped assets/ folder by default), a writable
// folder, and plain file-system helpers. Relative paths are assets; absolute paths are used as
// they are. Safe from any thread.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Files {
public:
    static Files& getInstance();

    // Asset folders searched in order (each ends with '/').
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    // The built-in asset folder (the repository's assets/).
    static std::string defaultAssetPath();

    // Full path of an asset or absolute path that exists; "" when none.
    std::string fullPathForFilename(const std::string& path) const;
    // Contents as text; nullopt (and a log line) when missing or unreadable.
    std::optional<std::string> readText(const std::string& path) const;
    // Contents as text; "" (and a log line) when missing or unreadable.
    std::string getStringFromFile(const std::string& path) const;
    std::optional<std::vector<uint8_t>> readBytes(const std::string& path) const;

    // The folder the application may write (ends with '/'); created when missing. Desktop: the
    // user's data folder; tests set a temporary folder.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    // Creates the folder and any missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    // Writes the whole file atomically (temporary file, flush, rename); relative paths go to the
    // writable folder.
    bool writeString(const std::string& path, const std::string& text) const;
    bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) const;

    // Search paths and writable folder back to the defaults.
    void reset();

private:
    Files();
    std::string writableFullPath(const std::string& path) const;
    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

// Writes `bytes` to `path` through "<path>.tmp", flush and rename; false (nothing changed at
// `path`) on failure.
bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);

} // namespace plat
