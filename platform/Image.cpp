/*
 * Decodes PNG and JPEG data into RGBA8 pixels held in memory and writes such pixels back out as
 * PNG, with the stb libraries doing the codec work. initWithFile fetches the bytes and hands them
 * to initWithBytes, which lets readSize refuse unknown or oversized input from the header before
 * the full decode starts. Ready-made pixels enter through initWithPixels instead. The stdio parts
 * of stb are switched off, so file access goes through Files.
 */
#include "platform/Image.h"

#include <cstring>

#include "platform/Files.h"
#include "platform/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBI_ASSERT(x) ((void)0)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include "stb_image.h"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace plat {

ImageFormat Image::detectFormat(const uint8_t* data, size_t size) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (data && size >= 8 && std::memcmp(data, png, 8) == 0) return ImageFormat::Png;
    if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool Image::readSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (detectFormat(data, size) == ImageFormat::Unknown) {
        logError("Image: data of %zu bytes is neither PNG nor JPEG", size);
        return false;
    }
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(0x7fffffff)) {
        logError("Image: data of %zu bytes is too large", size);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The product is taken in 64 bits: 50000 x 50000 is 2500000000, which overflows an int. The
    // limit is 67108864 pixels, so 8192 x 8192 just passes, at 256 MiB once decoded to RGBA8.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) || w <= 0 || h <= 0
        || static_cast<long long>(w) * h > 64LL * 1024 * 1024) {
        logError("Image: undecodable or oversized image (%d x %d)", w, h);
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Image::initWithBytes(const uint8_t* data, size_t size) {
    // Cleared first, so each failure below leaves an empty image and no pixels of an earlier one.
    width_ = height_ = 0;
    pixels_.clear();
    format_ = ImageFormat::Unknown;
    int w = 0, h = 0, channels = 0;
    if (!readSize(data, size, w, h)) return false;
    format_ = detectFormat(data, size);
    // The final 4 asks for RGBA whatever the source holds, which is why the copy below can count
    // four bytes per pixel.
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        logError("Image: decoding failed: %s", stbi_failure_reason());
        format_ = ImageFormat::Unknown;
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool Image::initWithFile(const std::string& path) {
    auto bytes = Files::getInstance().readBytes(path);
    if (!bytes) return false;
    return initWithBytes(*bytes);
}

bool Image::initWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A 2 x 3 image needs exactly 24 bytes. The check comes before any member changes, so a
    // rejected call keeps the former image.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        logError("Image: %d x %d with %zu bytes of pixels rejected", width, height, rgba.size());
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = ImageFormat::Unknown;
    pixels_ = std::move(rgba);
    return true;
}

namespace {
// context is the vector that saveToFile passes through stb; appending keeps the output whole even
// if it arrives in pieces.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

bool Image::saveToFile(const std::string& path) const {
    if (empty()) {
        logError("Image: nothing to save to %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, width_, height_, 4, pixels_.data(), width_ * 4)) {
        logError("Image: PNG encoding failed for %s", path.c_str());
        return false;
    }
    return Files::getInstance().writeBytes(path, png);
}

} // namespace plat
