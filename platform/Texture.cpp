#include "platform/Texture.h"

#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"

namespace plat {

Texture* Texture::create(int width, int height, Format format, std::vector<uint8_t> pixels) {
  size_t need = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0) *
                (format == Format::RGBA8 ? 4 : 1);
  if (width <= 0 || height <= 0 || pixels.size() != need) {
    logError("Texture: %dx%d with %zu bytes of pixels rejected", width, height, pixels.size());
    return nullptr;
  }
  auto* t = new Texture();
  t->width_ = width;
  t->height_ = height;
  t->format_ = format;
  t->pixels_ = std::move(pixels);
  t->autorelease();
  return t;
}

Texture* Texture::createWithImage(const Image& image) {
  if (image.empty()) return nullptr;
  return create(image.getWidth(), image.getHeight(), Format::RGBA8, image.getPixels());
}

void Texture::updatePixels(std::vector<uint8_t> pixels) {
  if (pixels.size() != pixels_.size()) {
    logError("Texture: pixel update of %zu bytes for %zu ignored", pixels.size(), pixels_.size());
    return;
  }
  pixels_ = std::move(pixels);
  ++revision_;
}

TextureCache& TextureCache::getInstance() {
  static TextureCache* cache = new TextureCache();  // outlives every texture user at exit
  return *cache;
}

Texture* TextureCache::addImage(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second.get();
  Image image;
  if (!image.initWithFile(path)) {
    logError("TextureCache: cannot load image %s", path.c_str());
    return nullptr;
  }
  return addImage(image, path);
}

Texture* TextureCache::addImageData(const std::vector<uint8_t>& bytes, const std::string& key) {
  Image image;
  if (!image.initWithBytes(bytes)) {
    logError("TextureCache: image data for %s cannot be decoded", key.c_str());
    return nullptr;
  }
  return addImage(image, key);
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
  Texture* t = Texture::createWithImage(image);
  if (!t) return nullptr;
  t->setPath(key);
  textures_[key] = t;
  return t;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeAllTextures() {
  auto old = std::move(textures_);
  textures_.clear();
}

}  // namespace plat
