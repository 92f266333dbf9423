/*
 * Maps font names and paths to files, trying the asset folders before the system's DejaVu folder.
 * systemFont passes its candidates to resolve, which asks Files first and then tests the path as
 * given.
 */
#include "platform/FontFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Files.h"

namespace plat::fontfiles {
namespace {

const char* const kSystemDir = "/usr/share/fonts/truetype/dejavu/";

bool isFile(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

std::string resolve(const std::string& path) {
    if (path.empty()) return {};
    const std::string full = Files::getInstance().fullPathForFilename(path);
    if (isFile(full)) return full;
    // Accepts a path relative to the working directory that lies outside the search paths.
    if (isFile(path)) return path;
    return {};
}

bool isFontFileName(const std::string& name) {
    const std::string l = lower(name);
    return l.ends_with(".ttf") || l.ends_with(".otf");
}

std::string systemFont(const std::string& name) {
    if (!name.empty()) {
        if (isFontFileName(name)) {
            std::string p = resolve(name);
            if (!p.empty()) return p;
        }
        // "Arial" tries "fonts/Arial.ttf", then "Arial.ttf" in kSystemDir.
        for (const std::string& candidate : {"fonts/" + name + ".ttf", std::string(kSystemDir) + name + ".ttf"}) {
            std::string p = resolve(candidate);
            if (!p.empty()) return p;
        }
    }
    const bool bold = lower(name).find("bold") != std::string::npos;
    const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::string p = resolve("fonts/" + file);
    if (!p.empty()) return p;
    // Returned without an existence check; Font::get resolves it again and returns null when it is
    // missing.
    return std::string(kSystemDir) + file;
}

} // namespace plat::fontfiles
