#pragma once
// The sprite-frame cache: frames by name, filled from sprite-sheet plists (the XML form with a
// "frames" dictionary of frame / offset / rotated / sourceSize entries and a "metadata"
// dictionary naming the texture). Engine thread only.
#include <map>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/SpriteFrame.h"

namespace plat {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Adds every frame of the sheet; the texture is the metadata's file name, looked up next to
    // the plist (then as an asset path), else the plist's name with ".png". False (logged, nothing
    // added) when the plist or its texture cannot be read. Adding a sheet twice is harmless.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    // From plist text already in memory; `key` names the sheet for removal and listing.
    bool addSpriteFramesWithContent(const std::string& xml, Texture* texture, const std::string& key);
    bool isPlistLoaded(const std::string& plist) const;

    // Removes the frames the sheet added (a sheet never added is ignored).
    void removeSpriteFramesFromFile(const std::string& plist);
    // Frame names of a sheet in file order: of the loaded sheet, or read from the file when it is
    // not loaded (empty when unreadable).
    std::vector<std::string> getSpriteFrameNames(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }
    // Per texture, the cached frames of it that nothing but this cache holds.
    std::map<const Texture*, unsigned> idleFramesByTexture() const;

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> sheets_; // plist -> its frame names
};

} // namespace plat
