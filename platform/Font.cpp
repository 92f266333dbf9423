/*
 * Turns font files into FreeType faces and packs their rendered glyphs into alpha pages that are
 * uploaded as textures. Font::get hands out shared fonts from a process-wide cache; glyph renders
 * a code point on first use, place packs the bitmap, and pageTexture uploads pages whose revision
 * has changed. The cache lock and a font's own lock are taken before the library lock, and that
 * order must be kept to avoid deadlock.
 */
#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/FontFiles.h"

namespace plat {
namespace {

std::mutex gLibraryMutex;
FT_Library gLibrary = nullptr;

// The caller must hold gLibraryMutex. A failed start leaves the pointer null, so the next call
// tries again.
FT_Library library() {
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
    return gLibrary;
}

std::mutex gCacheMutex;
std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& cache() {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts;
    return fonts;
}

// 26.6 fixed point has 64 units to the pixel, so 832 becomes 13.0.
float from26_6(long v) { return static_cast<float>(v) / 64.0f; }

} // namespace

Font::~Font() {
    if (face_) {
        std::lock_guard lock(gLibraryMutex);
        FT_Done_Face(static_cast<FT_Face>(face_));
    }
}

std::shared_ptr<Font> Font::get(const std::string& path, float size) {
    if (size < 1) size = 1;
    const std::string full = fontfiles::resolve(path);
    if (full.empty()) return nullptr;
    // Sizes are kept to a quarter point so nearby sizes share one face.
    const int key = static_cast<int>(std::lround(size * 4));
    // Held until the new font is stored, so two threads asking for the same font cannot both load
    // it.
    std::lock_guard lock(gCacheMutex);
    auto& fonts = cache();
    auto it = fonts.find({full, key});
    if (it != fonts.end()) return it->second;
    std::shared_ptr<Font> font(new Font());
    // A failure is not cached, so a later call tries the file again.
    if (!font->open(full, static_cast<float>(key) / 4.0f)) return nullptr;
    fonts[{full, key}] = font;
    return font;
}

std::shared_ptr<Font> Font::defaultFont(float size) { return get(systemFontPath(""), size); }

std::string Font::systemFontPath(const std::string& name) { return fontfiles::systemFont(name); }

// Fonts still held by callers stay alive through their shared pointers; later calls to get open
// fresh ones.
void Font::clearCache() {
    std::lock_guard lock(gCacheMutex);
    cache().clear();
}

bool Font::open(const std::string& path, float size) {
    std::lock_guard lock(gLibraryMutex);
    FT_Library lib = library();
    if (!lib) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) return false;
    // Sizes are passed in 1/64 point. At 72 dpi one point equals one pixel, which lets the metrics
    // serve as both.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) != 0) {
        FT_Done_Face(face);
        return false;
    }
    face_ = face;
    path_ = path;
    size_ = size;
    ascender_ = std::round(from26_6(face->size->metrics.ascender));
    descender_ = std::round(from26_6(face->size->metrics.descender));
    lineHeight_ = std::round(from26_6(face->size->metrics.height));
    // Keeps stacked lines from overlapping: ascender 12 and descender -4 need a height of at least
    // 16.
    if (lineHeight_ < ascender_ - descender_) lineHeight_ = ascender_ - descender_;
    kerning_ = FT_HAS_KERNING(face);
    // place uses pages_.back(), so one page must exist before the first glyph.
    pages_.push_back(std::make_unique<GlyphAtlasPage>());
    return true;
}

// The returned reference survives later insertions because map nodes do not move. A code point
// that fails to load is stored with zero metrics and not tried again.
const GlyphInfo& Font::glyph(char32_t cp) {
    std::lock_guard lock(mutex_);
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    GlyphInfo info;
    auto face = static_cast<FT_Face>(face_);
    {
        std::lock_guard libLock(gLibraryMutex);
        // Loading overwrites the face's single glyph slot, so place must copy the bitmap out
        // before the library lock is released.
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            FT_GlyphSlot slot = face->glyph;
            info.advance = std::round(from26_6(slot->advance.x));
            info.left = slot->bitmap_left;
            info.top = slot->bitmap_top;
            place(info, slot->bitmap.buffer, static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows),
                slot->bitmap.pitch);
        }
    }
    return glyphs_.emplace(cp, info).first->second;
}

float Font::kerning(char32_t left, char32_t right) {
    if (!kerning_) return 0;
    std::lock_guard lock(gLibraryMutex);
    auto face = static_cast<FT_Face>(face_);
    FT_Vector delta{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta)
        != 0)
        return 0;
    return std::round(from26_6(delta.x));
}

Texture* Font::pageTexture(int index) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
    // Pages added since the last call start with no texture and revision -1. The pointer returned
    // below stays owned by textures_.
    if (textures_.size() < pages_.size()) {
        textures_.resize(pages_.size());
        textureRevisions_.resize(pages_.size(), -1);
    }
    const GlyphAtlasPage& page = *pages_[index];
    constexpr int N = GlyphAtlasPage::kSize;
    if (!textures_[index]) {
        textures_[index] = Texture::create(N, N, Texture::Format::A8, page.alpha);
        textureRevisions_[index] = page.revision;
    } else if (textureRevisions_[index] != page.revision) {
        textures_[index]->updatePixels(page.alpha);
        textureRevisions_[index] = page.revision;
    }
    return textures_[index].get();
}

// Packs glyphs left to right on shelves with a one-pixel gap between neighbours. The caller must
// hold mutex_. Blank bitmaps return early and keep width 0, with the advance already set.
void Font::place(GlyphInfo& info, const unsigned char* bitmap, int width, int height, int pitch) {
    if (width <= 0 || height <= 0 || !bitmap) return;
    constexpr int N = GlyphAtlasPage::kSize;
    if (width > N - 2 || height > N - 2) return; // absurdly large glyph: drawn as a blank
    GlyphAtlasPage* page = pages_.back().get();
    // At shelfX 500 a glyph 11 wide still fits (500 + 11 + 1 = 512), but one 12 wide opens a new
    // shelf below the tallest glyph of this one.
    if (page->shelfX + width + 1 > N) {
        page->shelfX = 1;
        page->shelfY += page->shelfHeight + 1;
        page->shelfHeight = 0;
    }
    // A fresh page starts at 1,1, and the size check above guarantees that the glyph fits there: 1
    // + 510 + 1 = 512.
    if (page->shelfY + height + 1 > N) {
        pages_.push_back(std::make_unique<GlyphAtlasPage>());
        page = pages_.back().get();
    }
    info.width = width;
    info.height = height;
    info.page = static_cast<int>(pages_.size()) - 1;
    info.atlasX = page->shelfX;
    info.atlasY = page->shelfY;
    for (int row = 0; row < height; ++row) {
        // A negative pitch is read as rows stored bottom up, so row 0 of a 10-row bitmap comes
        // from stored row 9.
        const unsigned char* src = pitch >= 0 ? bitmap + row * pitch : bitmap + (height - 1 - row) * -pitch;
        std::memcpy(&page->alpha[(info.atlasY + row) * N + info.atlasX], src, width);
    }
    page->shelfX += width + 1;
    if (height > page->shelfHeight) page->shelfHeight = height;
    // Makes the next pageTexture call upload this page again.
    ++page->revision;
}

} // namespace plat
