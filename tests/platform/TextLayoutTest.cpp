// Text layout with real FreeType metrics: the sizes labels report come from these numbers.
#include <gtest/gtest.h>

#include "platform/Font.h"
#include "platform/TextLayout.h"
#include "platform/Utf8.h"

namespace plat {
namespace {

// Looks up the font file that systemFontPath gives for an empty name. EXPECT_TRUE records a
// failure but does not stop the test, so a null pointer can still be returned; callers repeat the
// check with ASSERT_TRUE before they dereference it.
std::shared_ptr<Font> sans(float size) {
    auto f = Font::get(Font::systemFontPath(""), size);
    EXPECT_TRUE(f);
    return f;
}

TEST(TextLayout, SingleLineSizeIsSumOfAdvancesAndLineHeight) {
    auto f = sans(20);
    ASSERT_TRUE(f);
    // Real metrics, not a fixed width per character.
    EXPECT_GT(f->glyph('W').advance, f->glyph('i').advance);
    // At size 20 the line height must lie strictly between 18 and 30. A range is used because the
    // exact value comes from the font file.
    EXPECT_GT(f->lineHeight(), 20 * 0.9f);
    EXPECT_LT(f->lineHeight(), 20 * 1.5f);
    const TextLayout l = layoutText(*f, "Wii", {});
    // Three glyphs form two neighbouring pairs, so the width is one W, two i and the kerning of
    // W-i and i-i. Nothing is added before the first glyph or after the last.
    EXPECT_FLOAT_EQ(
        l.width, f->glyph('W').advance + 2 * f->glyph('i').advance + f->kerning('W', 'i') + f->kerning('i', 'i'));
    EXPECT_FLOAT_EQ(l.height, f->lineHeight());
    EXPECT_EQ(l.glyphs.size(), 3u);
    // Glyphs sit inside the line box.
    for (const PlacedGlyph& g : l.glyphs) {
        EXPECT_GE(g.y, -0.01f);
        EXPECT_LE(g.y + g.height, l.height + 0.01f);
    }
    // measureLine must agree with the layout, because AlignmentPlacesLinesInTheBox takes its
    // expected left edge from it.
    EXPECT_NEAR(measureLine(*f, "Wii"), l.width, 0.01f);
}

TEST(TextLayout, EmptyTextAndLineFeeds) {
    auto f = sans(24);
    ASSERT_TRUE(f);
    // Empty text counts as no line at all: the height is 0, not one line height.
    const TextLayout empty = layoutText(*f, "", {});
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    const TextLayout two = layoutText(*f, "ab\ncdef", {});
    // An assertion that stops the test, since lineWidths[1] is read below. The total width is that
    // of the widest line, here the second one.
    ASSERT_EQ(two.lineWidths.size(), 2u);
    EXPECT_FLOAT_EQ(two.height, 2 * f->lineHeight());
    EXPECT_FLOAT_EQ(two.width, two.lineWidths[1]);
}

TEST(TextLayout, WrapsAtWordsAndGrowsInHeight) {
    auto f = sans(20);
    ASSERT_TRUE(f);
    TextLayoutOptions o;
    o.boxWidth = 120;
    o.boxHeight = 30;
    // ResizeHeight treats the box height as a minimum. Three or more lines at size 20, over 18
    // units tall apiece, outgrow the 30 given here, so the text decides the height; with 500 the
    // box decides it.
    o.overflow = LabelOverflow::ResizeHeight;
    const TextLayout l = layoutText(*f, "the quick brown fox jumps over the lazy dog", o);
    EXPECT_GT(l.lineWidths.size(), 2u);
    for (float w : l.lineWidths) EXPECT_LE(w, 120.0f);
    // The reported width is the box's 120 even though the wrapped lines may be narrower.
    EXPECT_FLOAT_EQ(l.width, 120);
    EXPECT_FLOAT_EQ(l.height, static_cast<float>(l.lineWidths.size()) * f->lineHeight());
    // A box taller than the text keeps its height.
    o.boxHeight = 500;
    EXPECT_FLOAT_EQ(layoutText(*f, "short", o).height, 500);
    // A word longer than the box is cut between characters.
    o.boxHeight = 0;
    const TextLayout longWord = layoutText(*f, "abcdefghijklmnopqrstuvwxyz", o);
    EXPECT_GT(longWord.lineWidths.size(), 1u);
    for (float w : longWord.lineWidths) EXPECT_LE(w, 120.0f);
}

TEST(TextLayout, ShrinkToFitScalesIntoTheBox) {
    auto f = sans(44);
    ASSERT_TRUE(f);
    TextLayoutOptions o;
    o.boxWidth = 200;
    o.boxHeight = 100;
    // Without wrapping the title stays on one line, so scaling is the one way left to bring it
    // within 200 units.
    o.wrap = false;
    o.overflow = LabelOverflow::Shrink;
    const TextLayout l = layoutText(*f, "a rather long reward title", o);
    EXPECT_LT(l.scale, 1);
    // textWidth measures the text after scaling, while width and height below report the box
    // itself. The extra 0.01 allows for float rounding.
    EXPECT_LE(l.textWidth, 200.01f);
    EXPECT_FLOAT_EQ(l.width, 200);
    EXPECT_FLOAT_EQ(l.height, 100);
    // Text that fits keeps its size.
    EXPECT_FLOAT_EQ(layoutText(*f, "ok", o).scale, 1);
    // With wrapping on, shrinking keeps every line inside the box.
    o.wrap = true;
    // A lower box makes the height a limit as well: wrapped lines stack up, so the chosen scale
    // has to satisfy both 60 down and 200 across.
    o.boxHeight = 60;
    const TextLayout w = layoutText(*f, "one two three four five six seven", o);
    EXPECT_LE(w.textHeight, 60.01f);
    EXPECT_LE(w.textWidth, 200.01f);
}

TEST(TextLayout, AlignmentPlacesLinesInTheBox) {
    auto f = sans(20);
    ASSERT_TRUE(f);
    TextLayoutOptions o;
    o.boxWidth = 300;
    o.boxHeight = 100;
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    const float w = measureLine(*f, "Hi");
    for (Case c :
        {Case{TextHAlignment::Left, TextVAlignment::Top}, Case{TextHAlignment::Center, TextVAlignment::Center},
            Case{TextHAlignment::Right, TextVAlignment::Bottom}}) {
        o.hAlign = c.h;
        o.vAlign = c.v;
        const TextLayout l = layoutText(*f, "Hi", o);
        ASSERT_FALSE(l.glyphs.empty());
        // The limits start far outside the box so that the first glyph replaces them all. After
        // the loop they hold the smallest rectangle around the drawn glyphs.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const PlacedGlyph& g : l.glyphs) {
            minX = std::min(minX, g.x);
            maxX = std::max(maxX, g.x + g.width);
            minY = std::min(minY, g.y);
            maxY = std::max(maxY, g.y + g.height);
        }
        // The free space is 300 - w. Left puts none of it before the text, Center half and Right
        // all of it: with w = 20 the left edge would be 0, 140 or 280.
        const float expectLeft = c.h == TextHAlignment::Left ? 0
            : c.h == TextHAlignment::Center                  ? (300 - w) / 2
                                                             : 300 - w;
        // A glyph's bitmap need not start exactly at the pen position, so the edges may be off by
        // up to 3 units.
        EXPECT_NEAR(minX, expectLeft, 3) << static_cast<int>(c.h);
        EXPECT_LE(maxX, expectLeft + w + 3);
        if (c.v == TextVAlignment::Top) {
            // Here y grows upwards: a top-aligned line occupies the last line height below 100,
            // and a bottom-aligned one the first line height above 0.
            EXPECT_GT(minY, 100 - f->lineHeight() - 1);
        } else if (c.v == TextVAlignment::Bottom) {
            EXPECT_LT(maxY, f->lineHeight() + 1);
        } else {
            // The middle of the box is at 50, so a centred line has to stay within 20 units of it
            // on both sides.
            EXPECT_GT(minY, 30);
            EXPECT_LT(maxY, 70);
        }
    }
}

TEST(TextLayout, ShapedArabicIsDrawnLeftToRightWithRealGlyphs) {
    auto f = sans(30);
    ASSERT_TRUE(f);
    // Presentation forms (already shaped): seen, meem, lam-alef.
    const std::string text = "\xEF\xBA\xB3\xEF\xBB\xA4\xEF\xBB\xBB";
    // The text is nine bytes long, three for each character, so a byte count would give 9 here.
    ASSERT_EQ(utf8::length(text), 3u);
    const TextLayout l = layoutText(*f, text, {});
    ASSERT_EQ(l.glyphs.size(), 3u);
    // The x positions rise in string order: the first character is the leftmost. The text must
    // therefore arrive in visual order, as layoutText does not reverse it.
    EXPECT_LT(l.glyphs[0].x, l.glyphs[1].x);
    EXPECT_LT(l.glyphs[1].x, l.glyphs[2].x);
    EXPECT_GT(l.width, 20);
}

TEST(FontFiles, UnknownFileIsNullAndSystemNamesFallBackToTheDefault) {
    EXPECT_EQ(Font::get("fonts/no-such-font.ttf", 20), nullptr);
    EXPECT_EQ(Font::systemFontPath("Arial"), Font::systemFontPath(""));
    EXPECT_NE(Font::systemFontPath("Arial Bold"), Font::systemFontPath(""));
    EXPECT_TRUE(Font::get(Font::systemFontPath("Arial Bold"), 12));
    // Same file and size: one shared font.
    EXPECT_EQ(Font::get(Font::systemFontPath(""), 18), Font::get(Font::systemFontPath(""), 18));
}

TEST(Utf8, LengthAndTruncateNeverSplitSequences) {
    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a é € 😀 z
    EXPECT_EQ(utf8::length(mixed), 5u);
    struct Case {
        std::size_t count;
        std::size_t bytes;
    };
    // The characters take 1, 2, 3, 4 and 1 bytes, so the cuts fall at 1, 3, 6, 10 and 11. A count
    // past the end, such as 9, returns the whole string.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{3, 6}, Case{4, 10}, Case{5, 11}, Case{9, 11}})
        EXPECT_EQ(utf8::truncate(mixed, c.count).size(), c.bytes) << c.count;
    EXPECT_EQ(utf8::encode(utf8::decode(mixed)), mixed);
    // Malformed bytes count as one character each and decode as the replacement character.
    const std::string bad = "\xE2\x82"
                            "a\xFF";
    // E2 82 starts a three-byte sequence that the letter a interrupts, and both bytes become a
    // replacement character of their own. The literal is in two pieces because \x82a would be read
    // as a single hex escape.
    EXPECT_EQ(utf8::decode(bad), (std::vector<char32_t>{0xFFFD, 0xFFFD, U'a', 0xFFFD}));
}

} // namespace
} // namespace plat
