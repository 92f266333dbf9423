/*
 * Resolves relative names against an ordered list of asset folders for reading, and against one
 * writable folder for writing; absolute paths bypass both. Reads go through fullPathForFilename
 * and load the whole file into memory, while writes go through writableFullPath and end in
 * writeFileAtomically. The mutex guards just the two settings, searchPaths_ and writablePath_, and
 * is not held while file contents are read or written. Non-empty folders are stored with a
 * trailing slash, so paths are joined by plain concatenation.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace plat {

namespace {
// An empty path stays empty, so joining it with a file name gives a path relative to the working
// directory, not one at the root.
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is "/home/u/.local/share/zelto/". The folder itself is created later, by getWritablePath.
std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(std::string(xdg) + "/zelto");
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(std::string(home) + "/.local/share/zelto");
    return withSlash(fs::temp_directory_path().string() + "/zelto");
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // The test is on the input stream because inserting an empty file sets the fail bit of ss; an
    // empty file therefore succeeds with "". On failure the caller's string is left untouched.
    if (in.bad()) return false;
    out = ss.str();
    return true;
}
} // namespace

Files& Files::getInstance() {
    // The object is never deleted, so it can still be used while other static objects are being
    // destroyed.
    static Files* files = new Files();
    return *files;
}

Files::Files() { reset(); }

std::string Files::defaultAssetPath() {
#ifdef ZELTO_ASSETS_DIR
    return withSlash(ZELTO_ASSETS_DIR);
#else
    // Relative to the working directory of the process.
    return "assets/";
#endif
}

void Files::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = {defaultAssetPath()};
    writablePath_ = defaultWritablePath();
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
}

// Position decides priority: with "a/" and "b/" stored, adding "c" at the front makes "c/" win for
// names found in several folders. Duplicates are kept.
void Files::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), withSlash(path));
    } else {
        searchPaths_.push_back(withSlash(path));
    }
}

// Returns a copy, so callers can loop over the folders without holding the lock.
std::vector<std::string> Files::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

// The first folder holding a regular file of that name wins; a directory of that name does not
// count. The error_code overloads turn file-system errors into "not found" instead of exceptions.
std::string Files::fullPathForFilename(const std::string& path) const {
    if (path.empty()) return "";
    std::error_code ec;
    if (path[0] == '/') return fs::is_regular_file(path, ec) ? path : "";
    for (const auto& dir : getSearchPaths()) {
        std::string full = dir + path;
        if (fs::is_regular_file(full, ec)) return full;
    }
    return "";
}

std::optional<std::vector<uint8_t>> Files::readBytes(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    std::string data;
    if (full.empty() || !readWholeFile(full, data)) {
        logError("Files: cannot read %s", path.c_str());
        return std::nullopt;
    }
    return std::vector<uint8_t>(data.begin(), data.end());
}

std::optional<std::string> Files::readText(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    std::string data;
    if (full.empty() || !readWholeFile(full, data)) {
        logError("Files: cannot read %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

// A missing file and an empty one look the same here; readText tells them apart.
std::string Files::getStringFromFile(const std::string& path) const {
    auto text = readText(path);
    return text ? *text : std::string();
}

std::string Files::getWritablePath() const {
    std::string p;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        p = writablePath_;
    }
    std::error_code ec;
    // Runs after the lock is released, so slow disk work does not block other threads. An error is
    // ignored and the path returned anyway; a later write then reports the problem.
    fs::create_directories(p, ec);
    return p;
}

void Files::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = withSlash(path);
}

// For a relative path this also creates the writable folder, even when the caller only wants to
// query or remove something.
std::string Files::writableFullPath(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return path;
    return getWritablePath() + path;
}

bool Files::isFileExist(const std::string& path) const { return !fullPathForFilename(path).empty(); }

bool Files::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    if (!path.empty() && path[0] == '/') return fs::is_directory(path, ec);
    for (const auto& dir : getSearchPaths())
        if (fs::is_directory(dir + path, ec)) return true;
    // Unlike isFileExist, this falls back to the writable folder once the search paths are
    // exhausted.
    return fs::is_directory(writableFullPath(path), ec);
}

bool Files::createDirectory(const std::string& path) const {
    std::error_code ec;
    std::string full = writableFullPath(path);
    fs::create_directories(full, ec);
    // Checks the outcome because create_directories also returns false when the folder already
    // existed.
    return fs::is_directory(full, ec);
}

// False means either that nothing was there or that removal failed. A directory is removed only
// when empty.
bool Files::removeFile(const std::string& path) const {
    std::error_code ec;
    return fs::remove(writableFullPath(path), ec);
}

// An existing target file is replaced. Missing parent folders of `to` are not created, and a move
// to another file system fails.
bool Files::renameFile(const std::string& from, const std::string& to) const {
    return std::rename(writableFullPath(from).c_str(), writableFullPath(to).c_str()) == 0;
}

bool Files::writeString(const std::string& path, const std::string& text) const {
    return writeFileAtomically(writableFullPath(path), text.data(), text.size());
}

bool Files::writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
    return writeFileAtomically(writableFullPath(path), bytes.data(), bytes.size());
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    // The temporary file sits beside the target so that the final rename stays within one file
    // system, where it swaps the name in a single step.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("Files: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = static_cast<const char*>(bytes);
    size_t left = size;
    bool ok = true;
    // write may accept fewer bytes than asked: if 4096 of 10000 are taken, p moves on by 4096 and
    // 5904 remain. An interrupted call is repeated with the same range, and a zero result ends the
    // loop as a failure instead of spinning.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Data must reach the disk before the rename, or a crash could leave the new name pointing at
    // incomplete contents. close runs even after a failure, to release the descriptor, and its own
    // error counts too.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        logError("Files: writing %s failed: %s", tmp.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        logError("Files: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace plat
