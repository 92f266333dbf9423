#pragma once
// Where font files are found: asset paths, absolute paths and the system font names.
#include <string>

namespace plat::fontfiles {

// Full path of the font file `path` (an asset path or an absolute path); empty when missing.
std::string resolve(const std::string& path);
// Whether a font name is a font file (".ttf" or ".otf") rather than a system font name.
bool isFontFileName(const std::string& name);
// Full path of the file for a system font name; the default font for "" and unknown names.
std::string systemFont(const std::string& name);

} // namespace plat::fontfiles
