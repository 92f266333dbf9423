/*
 * Holds texture pixels and a cache that finds textures by key. A texture made from a file moves
 * between pending and decoded: getPixels decodes, and releasePixels makes it pending again. One
 * made from memory has an empty file_ and keeps its pixels, since nothing could restore them.
 * TextureCache::addImage creates the pending kind for a path, and releaseUnused returns idle ones
 * to that state while their cache entries stay.
 */
#include "platform/Texture.h"

#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"

namespace plat {

Texture* Texture::create(int width, int height, Format format, std::vector<uint8_t> pixels) {
    // Negative sides count as 0 so they cannot turn into huge unsigned values. A 4 by 2 RGBA8
    // texture needs 32 bytes.
    size_t need = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0)
        * (format == Format::RGBA8 ? 4 : 1);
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

// The file is not opened here. The given size must equal the picture's real one, or getPixels
// falls back to transparent pixels.
Texture* Texture::createFromFile(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Texture* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->format_ = Format::RGBA8;
    t->file_ = path;
    t->pendingFile_ = true;
    t->autorelease();
    return t;
}

const std::vector<uint8_t>& Texture::getPixels() const {
    if (pendingFile_) {
        // Cleared before decoding, so a file that fails is not tried again on each call.
        pendingFile_ = false;
        Image image;
        if (image.initWithFile(file_) && image.getWidth() == width_ && image.getHeight() == height_) {
            pixels_ = image.getPixels();
        } else {
            logError("Texture: %s could not be decoded at %dx%d; drawn transparent", file_.c_str(), width_, height_);
            pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
        }
    }
    return pixels_;
}

void Texture::releasePixels() {
    if (file_.empty() || pendingFile_) return;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(pixels_);
    pendingFile_ = true;
}

void Texture::updatePixels(std::vector<uint8_t> pixels) {
    const size_t expected = size_t(width_) * size_t(height_) * (format_ == Format::A8 ? 1 : 4);
    if (pixels.size() != expected) {
        logError("Texture: pixel update of %zu bytes for %zu ignored", pixels.size(), expected);
        return;
    }
    pixels_ = std::move(pixels);
    // With file_ still set, a later release would discard these pixels and bring back the
    // picture's.
    file_.clear(); // the pixels are no longer the file's
    pendingFile_ = false;
    ++revision_;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache(); // outlives every texture user at exit
    return *cache;
}

// The returned pointer is borrowed from the cache.
Texture* TextureCache::addImage(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    // Only the header is read now: the pixels are decoded when first drawn.
    int width = 0, height = 0;
    auto bytes = Files::getInstance().readBytes(path);
    if (!bytes || !Image::readSize(bytes->data(), bytes->size(), width, height)) {
        logError("TextureCache: cannot load image %s", path.c_str());
        return nullptr;
    }
    Texture* t = Texture::createFromFile(path, width, height);
    if (!t) return nullptr;
    t->setPath(path);
    textures_[path] = t;
    return t;
}

// Decodes at once and records no file, so releaseUnused passes these textures over.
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
    // Replacing drops just the cache's reference; an older texture held elsewhere lives on.
    textures_[key] = t;
    return t;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

size_t TextureCache::releaseUnused(const std::map<const Texture*, unsigned>& idleHolds) {
    size_t released = 0;
    for (auto& [key, texture] : textures_) {
        // Skips pixels that no file can restore, and textures with nothing to free, so the
        // returned count stays meaningful.
        if (!texture->isFromFile() || (!texture->getBackendData() && !texture->hasPixelsInMemory())) continue;
        auto idle = idleHolds.find(texture.get());
        // With two idle frames, held is 3: a texture with three references is let go, and one with
        // four is in use elsewhere and stays.
        const unsigned held = 1 + (idle == idleHolds.end() ? 0 : idle->second); // this cache's and the idle ones
        if (texture->getReferenceCount() > held) continue;
        texture->setBackendData(nullptr);
        texture->releasePixels();
        ++released;
    }
    return released;
}

void TextureCache::removeAllTextures() {
    // The map is emptied before the textures are destroyed on return, so a destructor that reaches
    // this cache finds it empty rather than half cleared.
    auto old = std::move(textures_);
    textures_.clear();
}

} // namespace plat
