/*
 * Turns sprite-sheet plists into named frames and keeps them until they are removed. Sheet text
 * goes through readSheet, parseSheet and readFrames into plain ParsedFrame records, and frame
 * objects are created only once the whole sheet has parsed. Two maps share the state: frames_
 * finds a frame by name across all sheets, while sheets_ records the names each sheet brought and
 * so decides whether it counts as loaded. The overloads that take a file settle on a texture and
 * end in addSpriteFramesWithContent, where sheets_ gains its entries.
 */
#include "platform/SpriteFrameCache.h"

#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Plist.h"

namespace plat {
namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/hero.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// False means only that the frames dictionary is absent. Entries that cannot be used are skipped
// one by one, so a true result may come with few frames or none.
bool readFrames(const PlistValue& root, std::vector<ParsedFrame>& out, std::string& textureName) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) return false;
    if (const PlistValue* meta = root.find("metadata"); meta && meta->isDict())
        textureName = meta->string("textureFileName", meta->string("realTextureFileName"));
    for (const auto& [name, f] : frames->entries()) {
        if (!f.isDict()) continue;
        ParsedFrame pf;
        pf.name = name;
        // Two generations of key names are accepted here and below, the second being consulted
        // when the first is absent.
        const std::string rectText = f.string("frame", f.string("textureRect"));
        if (!rectText.empty()) {
            const std::vector<float> r = parsePlistNumbers(rectText);
            if (r.size() < 4) continue;
            pf.rect = Rect(r[0], r[1], r[2], r[3]);
            const PlistValue* rot = f.find("rotated");
            // The older key counts only when "rotated" is absent; a "rotated" entry that is
            // present and false is final.
            if (!rot) rot = f.find("textureRotated");
            pf.rotated = rot && rot->asBool();
            const std::vector<float> o = parsePlistNumbers(f.string("offset", f.string("spriteOffset")));
            if (o.size() >= 2) pf.offset = Vec2(o[0], o[1]);
            const std::vector<float> s = parsePlistNumbers(f.string("sourceSize", f.string("spriteSourceSize")));
            if (s.size() >= 2) pf.sourceSize = Size(s[0], s[1]);
        } else if (f.find("width")) {
            // The oldest form: numbers per key.
            pf.rect = Rect(static_cast<float>(f.number("x")), static_cast<float>(f.number("y")),
                static_cast<float>(f.number("width")), static_cast<float>(f.number("height")));
            pf.offset = Vec2(static_cast<float>(f.number("offsetX")), static_cast<float>(f.number("offsetY")));
            pf.sourceSize =
                Size(static_cast<float>(f.number("originalWidth")), static_cast<float>(f.number("originalHeight")));
        } else {
            continue;
        }
        // Covers both forms above: a frame without a positive area is dropped.
        if (pf.rect.size.width <= 0 || pf.rect.size.height <= 0) continue;
        // One side that is zero or negative is enough to discard the whole source size and derive
        // it from the rect.
        if (pf.sourceSize.width <= 0 || pf.sourceSize.height <= 0)
            pf.sourceSize = pf.rotated ? Size(pf.rect.size.height, pf.rect.size.width) : pf.rect.size;
        out.push_back(std::move(pf));
    }
    return true;
}

// The label serves the log messages alone; results are handed back through frames and textureName.
bool parseSheet(
    const std::string& xml, const std::string& label, std::vector<ParsedFrame>& frames, std::string& textureName) {
    PlistValue root;
    std::string error;
    if (!PlistValue::parse(xml, root, &error)) {
        logError("SpriteFrameCache: cannot read sheet \"%s\": %s", label.c_str(), error.c_str());
        return false;
    }
    if (!readFrames(root, frames, textureName)) {
        logError("SpriteFrameCache: sheet \"%s\" has no frames dictionary", label.c_str());
        return false;
    }
    return true;
}

// Probing the path first lets a missing sheet be logged as such, apart from one that exists but
// does not parse.
std::optional<std::string> readSheet(const std::string& plist) {
    if (Files::getInstance().fullPathForFilename(plist).empty()) {
        logError("SpriteFrameCache: sheet \"%s\" not found", plist.c_str());
        return std::nullopt;
    }
    return Files::getInstance().readText(plist);
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return addSpriteFramesWithFile(plist, ""); }

// An explicit textureFile is the sole candidate. Otherwise "ui/hero.plist" whose metadata names
// "atlas.png" tries "ui/atlas.png", "atlas.png" and then "ui/hero.png".
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // A loaded sheet keeps the texture it was loaded with, whatever textureFile says now.
    if (isPlistLoaded(plist)) return true;
    const auto xml = readSheet(plist);
    if (!xml) return false;
    std::vector<ParsedFrame> frames;
    std::string textureName;
    // This pass is needed for the texture name, and it stops a broken sheet before any texture is
    // loaded. Its frames are dropped; the content overload parses the text again.
    if (!parseSheet(*xml, plist, frames, textureName)) return false;
    std::vector<std::string> candidates;
    if (!textureFile.empty()) {
        candidates.push_back(textureFile);
    } else {
        if (!textureName.empty()) {
            candidates.push_back(directoryOf(plist) + textureName);
            candidates.push_back(textureName);
        }
        const auto dot = plist.find_last_of('.');
        candidates.push_back((dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png");
    }
    Texture* texture = nullptr;
    for (const std::string& c : candidates) {
        // addImage logs an error for a file it cannot read, so candidates that do not exist are
        // passed over quietly here.
        if (Files::getInstance().fullPathForFilename(c).empty()) continue;
        texture = TextureCache::getInstance().addImage(c);
        // A file that exists but is not a readable image leaves the next candidate its turn.
        if (texture) break;
    }
    if (!texture) {
        logError("SpriteFrameCache: texture of sheet \"%s\" not found", plist.c_str());
        return false;
    }
    return addSpriteFramesWithContent(*xml, texture, plist);
}

// Uses the given texture and ignores the one named in the metadata.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    if (isPlistLoaded(plist)) return true;
    const auto xml = readSheet(plist);
    if (!xml) return false;
    return addSpriteFramesWithContent(*xml, texture, plist);
}

// Unlike the overloads taking a file, this one replaces a sheet already stored under the key. The
// texture check and the parse come before any change, so a failure leaves the old frames in place.
bool SpriteFrameCache::addSpriteFramesWithContent(const std::string& xml, Texture* texture, const std::string& key) {
    if (!texture) {
        logError("SpriteFrameCache: sheet \"%s\" has no texture", key.c_str());
        return false;
    }
    std::vector<ParsedFrame> frames;
    std::string textureName;
    if (!parseSheet(xml, key, frames, textureName)) return false;
    // Without this, names missing from the new text would linger: old frames a and b replaced by b
    // and c must leave just b and c.
    if (isPlistLoaded(key)) removeSpriteFramesFromFile(key);
    // The entry is made even when no frame was usable, so such a sheet still counts as loaded.
    std::vector<std::string>& names = sheets_[key];
    for (const ParsedFrame& pf : frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, pf.rect, pf.rotated, pf.offset, pf.sourceSize);
        frame->setName(pf.name);
        // A name already in the map now refers to the new frame.
        frames_[pf.name] = frame;
        names.push_back(pf.name);
    }
    return true;
}

bool SpriteFrameCache::isPlistLoaded(const std::string& plist) const { return sheets_.count(plist) > 0; }

// The frames go first because the list of their names lives in the sheet entry erased last.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

// Listing a sheet that is not loaded needs no texture and stores nothing, so each such call reads
// and parses the file again.
std::vector<std::string> SpriteFrameCache::getSpriteFrameNames(const std::string& plist) const {
    auto it = sheets_.find(plist);
    if (it != sheets_.end()) return it->second;
    std::vector<std::string> names;
    const auto xml = readSheet(plist);
    if (!xml) return names;
    std::vector<ParsedFrame> frames;
    std::string textureName;
    if (!parseSheet(*xml, plist, frames, textureName)) return names;
    for (const ParsedFrame& f : frames) names.push_back(f.name);
    return names;
}

// The name is entered in no sheet's list; a frame already stored under it is replaced.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
}

// The pointer is borrowed: the caller must take its own reference to keep the frame beyond its
// removal from the cache.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// The sheet's own list is left alone, so the sheet still counts as loaded and its listing still
// shows the name.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

// Both maps must be emptied together: a sheet left in sheets_ would make later loads return early
// without adding frames.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

// A count of 1 is the reference held by frames_ itself. With three cached frames of a texture, one
// of them also held by a sprite, the entry for that texture is 2.
std::map<const Texture*, unsigned> SpriteFrameCache::idleFramesByTexture() const {
    std::map<const Texture*, unsigned> idle;
    for (const auto& [name, frame] : frames_)
        if (frame && frame->getReferenceCount() == 1 && frame->getTexture()) ++idle[frame->getTexture()];
    return idle;
}

} // namespace plat
