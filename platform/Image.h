#pragma once
// Image decoding (PNG and JPEG, recognised by their content, not by a file name) and PNG saving.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class ImageFormat { Unknown, Png, Jpeg };

class Image {
public:
    // Recognises the format from the first bytes.
    static ImageFormat detectFormat(const uint8_t* data, size_t size);

    // Decodes to RGBA8; false (and an empty image) for unknown formats or broken data.
    bool initWithBytes(const uint8_t* data, size_t size);
    // The size of a PNG or JPEG from its header, with the limits initWithBytes applies (logged
    // when refused); nothing is decoded.
    static bool readSize(const uint8_t* data, size_t size, int& width, int& height);
    bool initWithBytes(const std::vector<uint8_t>& bytes) { return initWithBytes(bytes.data(), bytes.size()); }
    // Reads a file (absolute path, or an asset resolved through Files) and decodes it.
    bool initWithFile(const std::string& path);
    // Takes RGBA8 pixels as they are (width * height * 4 bytes, rows from the top).
    bool initWithPixels(int width, int height, std::vector<uint8_t> rgba);

    // Writes a PNG to `path` (absolute, or relative to the writable folder); false on failure.
    bool saveToFile(const std::string& path) const;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    ImageFormat getSourceFormat() const { return format_; }
    // RGBA8, rows from the top.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

private:
    int width_ = 0, height_ = 0;
    ImageFormat format_ = ImageFormat::Unknown;
    std::vector<uint8_t> pixels_;
};

} // namespace plat
