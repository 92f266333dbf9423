#pragma once
// Textures: pixels in memory (so the headless backend needs no GPU) plus a slot in which a
// drawing backend keeps its own object (the desktop renderer's GPU texture). `revision` grows
// whenever the pixels change so a backend knows when to upload again.
//
// A texture of a picture file knows its size from the file's header and decodes its pixels the
// first time they are asked for; a backend that keeps its own copy (the GPU's) may release
// them, and they are decoded again from the file should anybody ask once more.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace plat {

class Image;

class Texture : public Ref {
public:
    enum class Format { RGBA8, A8 };

    // What a backend attaches; destroyed with the texture (on the engine thread).
    struct BackendData {
        virtual ~BackendData() = default;
    };

    // Autoreleased; rows from the top; `pixels` holds width * height * (4 or 1) bytes.
    static Texture* create(int width, int height, Format format, std::vector<uint8_t> pixels);
    static Texture* createWithImage(const Image& image);
    // Autoreleased; a texture of a picture file (asset or absolute path) of the given size whose
    // pixels are decoded on first use (a file that then fails to decode gives transparent pixels,
    // logged).
    static Texture* createFromFile(const std::string& path, int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    Format getFormat() const { return format_; }
    const std::vector<uint8_t>& getPixels() const;
    // Whether the pixels are in memory now (a file's texture before first use, or after a
    // release, has none).
    bool hasPixelsInMemory() const { return !pendingFile_; }
    // Lets the pixels of a file's texture go (a backend has its own copy); nothing for other
    // textures, whose pixels exist nowhere else.
    void releasePixels();
    // Whether the pixels can be decoded again from the picture file they came from.
    bool isFromFile() const { return !file_.empty(); }
    // Replaces the pixels (same size and format) and bumps the revision.
    void updatePixels(std::vector<uint8_t> pixels);
    uint32_t getRevision() const { return revision_; }
    // Key in the texture cache ("" when not cached).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    // Smooth (linear) or pixelated sampling; a hint for backends.
    bool isAntiAliased() const { return antiAliased_; }
    void setAntiAliased(bool on) { antiAliased_ = on; }

    BackendData* getBackendData() const { return backend_.get(); }
    void setBackendData(std::unique_ptr<BackendData> data) { backend_ = std::move(data); }

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    Format format_ = Format::RGBA8;
    mutable std::vector<uint8_t> pixels_;
    std::string file_; // the picture the pixels come from ("" when none)
    mutable bool pendingFile_ = false; // the pixels are still to be decoded from file_
    uint32_t revision_ = 1;
    std::string path_;
    bool antiAliased_ = true;
    std::unique_ptr<BackendData> backend_;
};

// Textures by path, decoded once (PNG or JPEG by content). Engine thread only.
class TextureCache {
public:
    static TextureCache& getInstance();
    // The texture of an asset (or absolute) path, loaded on first use; null (logged) when the file
    // is missing or cannot be decoded. The cache keeps it until removed.
    Texture* addImage(const std::string& path);
    // Decodes `bytes` and caches the texture under `key` (replacing an older one).
    Texture* addImageData(const std::vector<uint8_t>& bytes, const std::string& key);
    // Caches an image under `key` (replacing an older one).
    Texture* addImage(const Image& image, const std::string& key);
    Texture* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Lets go of the pixels and the backend's copy (the GPU's, which a software GL driver keeps in
    // process memory) of every picture-file texture that nothing holds but this cache and
    // `idleHolds` references of caches of its own kind (sprite frames nobody uses): they are
    // decoded and uploaded again if drawn again. Returns how many were let go.
    size_t releaseUnused(const std::map<const Texture*, unsigned>& idleHolds);
    size_t size() const { return textures_.size(); }

private:
    std::map<std::string, RefPtr<Texture>> textures_;
};

} // namespace plat
