#pragma once
// Textures: pixels kept in memory (so the headless backend needs no GPU) plus a slot in which a
// drawing backend keeps its own object (the desktop renderer's GPU texture). `revision` grows
// whenever the pixels change so a backend knows when to upload again.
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

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  Format getFormat() const { return format_; }
  const std::vector<uint8_t>& getPixels() const { return pixels_; }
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
  std::vector<uint8_t> pixels_;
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
  size_t size() const { return textures_.size(); }

 private:
  std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace plat
