#pragma once
// Fonts: FreeType faces at a pixel size, glyph metrics and a glyph atlas. Labels lay text out
// with these metrics in every backend, so the size a test computes is the size a window shows.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Texture.h"

namespace plat {

struct GlyphInfo {
    float advance = 0; // pen advance in points
    int left = 0; // bitmap offset from the pen position
    int top = 0; // bitmap top above the baseline
    int width = 0; // bitmap size in pixels (0 for blanks)
    int height = 0;
    int page = 0; // atlas page holding the bitmap
    int atlasX = 0; // bitmap position in that page
    int atlasY = 0;
};

// One page of a glyph atlas: an alpha bitmap; `revision` grows whenever glyphs are added so
// a backend knows when to upload it again.
struct GlyphAtlasPage {
    static constexpr int kSize = 512;
    std::vector<std::uint8_t> alpha = std::vector<std::uint8_t>(kSize * kSize, 0);
    int revision = 0;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font of file `path` at `size` points, shared by every caller; null when FreeType cannot
    // read the file (the caller falls back to the default font).
    static std::shared_ptr<Font> get(const std::string& path, float size);
    // The default font at `size`: DejaVu Sans from the asset pack's fonts/ folder or the system.
    static std::shared_ptr<Font> defaultFont(float size);
    // Path of the font file for a system font name ("" or unknown names give the default).
    static std::string systemFontPath(const std::string& name);
    // Drops every cached font (tests and asset reloads).
    static void clearCache();

    const std::string& path() const { return path_; }
    float size() const { return size_; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; } // negative: below the baseline
    float lineHeight() const { return lineHeight_; }

    // Metrics of `cp`, rasterised into the atlas on first use.
    const GlyphInfo& glyph(char32_t cp);
    // Kerning between two code points, in points (0 when the font has none).
    float kerning(char32_t left, char32_t right);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const GlyphAtlasPage& page(int index) const { return *pages_.at(index); }
    // The page as an A8 texture, refreshed when glyphs were added since the last call (engine
    // thread only; null for a page that does not exist).
    Texture* pageTexture(int index);

private:
    Font() = default;
    bool open(const std::string& path, float size);
    void place(GlyphInfo& info, const unsigned char* bitmap, int width, int height, int pitch);

    std::string path_;
    float size_ = 0;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    void* face_ = nullptr; // FT_Face
    bool kerning_ = false;
    std::map<char32_t, GlyphInfo> glyphs_;
    std::vector<std::unique_ptr<GlyphAtlasPage>> pages_;
    std::vector<RefPtr<Texture>> textures_;
    std::vector<int> textureRevisions_;
    std::mutex mutex_;
};

} // namespace plat
