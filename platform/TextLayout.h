#pragma once
// Lays UTF-8 text out in lines of glyphs with a font's real metrics: wrapping, alignment in a
// box and shrink-to-fit. Pure computation shared by labels, text fields and every backend.
#include <string_view>
#include <vector>

#include "platform/Font.h"

namespace plat {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };
// None: the text keeps its size (wrapping at the box width when wrapping is on);
// Shrink: the text is scaled down until it fits the box; ResizeHeight: wraps at the box width
// and the box grows in height to hold every line.
enum class LabelOverflow { None, Shrink, ResizeHeight };

struct PlacedGlyph {
    float x = 0, y = 0, width = 0, height = 0; // quad, bottom-left corner, in box coordinates
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas coordinates (v0 at the top of the glyph)
    int page = 0;
};

struct TextLayoutOptions {
    float boxWidth = 0; // 0: no box width (one line per '\n')
    float boxHeight = 0; // 0: the height of the text
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    LabelOverflow overflow = LabelOverflow::None;
    bool wrap = true; // wrap at the box width (only when boxWidth > 0)
};

struct TextLayout {
    float width = 0, height = 0; // size of the box the text is laid out in (the content size)
    float textWidth = 0, textHeight = 0; // size of the text itself after scaling
    float scale = 1; // shrink-to-fit factor
    std::vector<float> lineWidths; // unscaled
    std::vector<PlacedGlyph> glyphs;
};

TextLayout layoutText(Font& font, std::string_view utf8, const TextLayoutOptions& options);

// Width of one line of text at the font's size (advances and kerning).
float measureLine(Font& font, std::string_view utf8);

} // namespace plat
