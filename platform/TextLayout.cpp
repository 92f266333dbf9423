/*
 * Breaks decoded text into lines, finds a scale if shrinking is asked for, and places one quad per
 * visible glyph. Breaking and line widths work in the font's unscaled units; the scale is applied
 * when sizes are reported and glyphs placed. Box coordinates start at the bottom and grow upward.
 * The placement loop must add kerning and advances just as advanceOf does, or centred and
 * right-aligned lines would no longer match their measured widths.
 */
#include "platform/TextLayout.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace plat {
namespace {

// The width is the unscaled sum of advances and kerning for chars and must be updated whenever
// chars changes.
struct Line {
    std::vector<char32_t> chars;
    float width = 0;
};

// 0x3000 is the ideographic space. A no-break space is not listed, so lines do not break at it.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// A prev of 0 marks the start of a line, where there is nothing to kern against.
float advanceOf(Font& font, char32_t prev, char32_t c) {
    return font.glyph(c).advance + (prev ? font.kerning(prev, c) : 0.0f);
}

float widthOf(Font& font, const std::vector<char32_t>& chars) {
    float w = 0;
    char32_t prev = 0;
    for (char32_t c : chars) {
        w += advanceOf(font, prev, c);
        prev = c;
    }
    return w;
}

// The width is summed afresh because removing a space also removes its kerning with the character
// before it.
void trimTrailingSpaces(Font& font, Line& line) {
    while (!line.chars.empty() && isSpace(line.chars.back())) line.chars.pop_back();
    line.width = widthOf(font, line.chars);
}

// Breaks the text into lines; `maxWidth` 0 means only explicit line feeds break.
std::vector<Line> breakLines(Font& font, const std::vector<char32_t>& text, float maxWidth) {
    // Starting with one line means even empty text yields a line.
    std::vector<Line> lines(1);
    bool afterWrap = false; // spaces that caused a wrap do not start the next line
    auto newLine = [&] { lines.emplace_back(); };
    for (char32_t c : text) {
        // Dropping carriage returns makes a CR LF pair count as one break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            trimTrailingSpaces(font, lines.back());
            newLine();
            afterWrap = false;
            continue;
        }
        Line& line = lines.back();
        const float adv = advanceOf(font, line.chars.empty() ? 0 : line.chars.back(), c);
        // The first character of a line is accepted however wide it is, so a narrow box cannot
        // produce endless empty lines. With advances of 10, no kerning and a limit of 50, "ab
        // cdef" overflows at e: "ab" stays, "cd" moves down, and e and f join it for a width of
        // 40.
        if (maxWidth > 0 && !line.chars.empty() && !isSpace(c) && line.width + adv > maxWidth) {
            // Break at the last space of the line when there is one, else before this character.
            auto space = std::find_if(line.chars.rbegin(), line.chars.rend(), isSpace);
            Line next;
            if (space != line.chars.rend()) {
                auto cut = space.base(); // first character after the space
                next.chars.assign(cut, line.chars.end());
                line.chars.erase(cut, line.chars.end());
            }
            trimTrailingSpaces(font, line);
            next.width = widthOf(font, next.chars);
            lines.push_back(std::move(next));
            afterWrap = false;
            // The push_back may have moved the lines in memory, so the earlier reference must not
            // be used any more.
            Line& cur = lines.back();
            // The advance is worked out again because the character before c, and with it the
            // kerning, may have changed.
            cur.width += advanceOf(font, cur.chars.empty() ? 0 : cur.chars.back(), c);
            cur.chars.push_back(c);
            continue;
        }
        // Swallows the rest of a run of spaces after a wrap; after an explicit line feed, leading
        // spaces are kept.
        if (afterWrap && line.chars.empty() && isSpace(c)) continue;
        if (maxWidth > 0 && isSpace(c) && line.width + adv > maxWidth) {
            // A space at the box edge ends the line.
            trimTrailingSpaces(font, line);
            newLine();
            afterWrap = true;
            continue;
        }
        afterWrap = false;
        line.width += adv;
        line.chars.push_back(c);
    }
    return lines;
}

float maxWidth(const std::vector<Line>& lines) {
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return w;
}

} // namespace

float measureLine(Font& font, std::string_view utf8) { return widthOf(font, utf8::decode(utf8)); }

TextLayout layoutText(Font& font, std::string_view utf8, const TextLayoutOptions& o) {
    TextLayout out;
    const std::vector<char32_t> text = utf8::decode(utf8);
    // ResizeHeight wraps even when the wrap option is off, but no mode wraps without a box width.
    const bool wrap = o.boxWidth > 0 && (o.wrap || o.overflow == LabelOverflow::ResizeHeight);
    const float lh = font.lineHeight();

    float scale = 1;
    std::vector<Line> lines = breakLines(font, text, wrap ? o.boxWidth : 0);
    if (o.overflow == LabelOverflow::Shrink && !text.empty()) {
        // The small tolerance keeps float rounding from rejecting a scale that fits exactly. A box
        // side of 0 sets no limit.
        auto fits = [&](const std::vector<Line>& ls, float s) {
            const bool wOk = o.boxWidth <= 0 || maxWidth(ls) * s <= o.boxWidth + 0.01f;
            const bool hOk = o.boxHeight <= 0 || static_cast<float>(ls.size()) * lh * s <= o.boxHeight + 0.01f;
            return wOk && hOk;
        };
        if (!wrap) {
            if (!fits(lines, 1)) {
                float s = 1;
                // Without wrapping the breaks do not depend on the scale, so division gives it
                // directly: text of 200 by 40 in a box of 100 by 30 takes the smaller of 0.5 and
                // 0.75.
                if (o.boxWidth > 0 && maxWidth(lines) > 0) s = std::min(s, o.boxWidth / maxWidth(lines));
                if (o.boxHeight > 0) s = std::min(s, o.boxHeight / (static_cast<float>(lines.size()) * lh));
                scale = std::max(s, 0.01f);
            }
        } else {
            // A smaller scale fits more unscaled width on a line and can change the breaks, so
            // scales are tried in steps of 5 percent. The search ends near 0.05 even if the text
            // still does not fit.
            while (!fits(lines, scale) && scale > 0.05f) {
                scale *= 0.95f;
                lines = breakLines(font, text, o.boxWidth / scale);
            }
        }
    }

    const bool empty = text.empty();
    out.scale = scale;
    for (const Line& l : lines) out.lineWidths.push_back(l.width);
    out.textWidth = maxWidth(lines) * scale;
    out.textHeight = empty ? 0 : static_cast<float>(lines.size()) * lh * scale;
    out.width = o.boxWidth > 0 ? o.boxWidth : out.textWidth;
    if (o.boxHeight > 0) {
        out.height = o.boxHeight;
        if (o.overflow == LabelOverflow::ResizeHeight) out.height = std::max(o.boxHeight, out.textHeight);
    } else {
        out.height = out.textHeight;
    }
    // Empty text still reports its box size and one line width of 0.
    if (empty) return out;

    // The upper edge of the text block. For text 40 high in a box of 100 it is 100 at the top, 70
    // centred and 40 at the bottom.
    float top = out.height;
    if (o.vAlign == TextVAlignment::Center) top = (out.height + out.textHeight) / 2;
    if (o.vAlign == TextVAlignment::Bottom) top = out.textHeight;

    const float inv = 1.0f / GlyphAtlasPage::kSize;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const float lw = line.width * scale;
        float x = 0;
        if (o.hAlign == TextHAlignment::Center) x = (out.width - lw) / 2;
        if (o.hAlign == TextHAlignment::Right) x = out.width - lw;
        // With a line height of 20, an ascender of 16, scale 0.5 and top 100, the second baseline
        // lies at 100 - (20 + 16) * 0.5 = 82.
        const float baseline = top - (static_cast<float>(i) * lh + font.ascender()) * scale;
        float pen = 0;
        char32_t prev = 0;
        for (char32_t c : line.chars) {
            if (prev) pen += font.kerning(prev, c);
            const GlyphInfo& g = font.glyph(c);
            // Glyphs without a picture, such as spaces, add no quad but still move the pen.
            if (g.width > 0 && g.height > 0) {
                PlacedGlyph q;
                q.x = x + (pen + static_cast<float>(g.left)) * scale;
                q.width = static_cast<float>(g.width) * scale;
                q.height = static_cast<float>(g.height) * scale;
                // The top value measures upward from the baseline, so subtracting the height gives
                // the lower edge.
                q.y = baseline + static_cast<float>(g.top) * scale - q.height;
                q.page = g.page;
                q.u0 = static_cast<float>(g.atlasX) * inv;
                q.v0 = static_cast<float>(g.atlasY) * inv;
                q.u1 = static_cast<float>(g.atlasX + g.width) * inv;
                q.v1 = static_cast<float>(g.atlasY + g.height) * inv;
                out.glyphs.push_back(q);
            }
            pen += g.advance;
            prev = c;
        }
    }
    return out;
}

} // namespace plat
