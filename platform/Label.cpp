/*
 * Lays out a text with a font and draws its glyphs as textured triangles. The setters store a
 * property and call relayout, which rebuilds the glyph positions and the node's content size at
 * once, so draw just reads the finished layout. A font that cannot be found is replaced by the
 * default font. If that is missing as well, font_ stays null, the label keeps its box size and
 * draws nothing.
 */
#include "platform/Label.h"

#include <set>

#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Utf8.h"

namespace plat {
namespace {

// May return null, which relayout and draw both handle. The static flag limits the error to one
// line per run, however many labels ask.
std::shared_ptr<Font> fallbackFont(float size) {
    auto font = Font::defaultFont(size);
    if (!font) {
        static bool reported = false;
        if (!reported) logError("Label: the default font cannot be read");
        reported = true;
    }
    return font;
}

} // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

namespace {

// Leaves the font to the caller, whose setTTFFont or setSystemFont call then lays the text out
// again with the box, alignment and string already in place.
Label* createInBox(const std::string& text, const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* label = Label::create();
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(hAlign, vAlign);
    label->setString(text);
    return label;
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
    const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* label = createInBox(text, dimensions, hAlign, vAlign);
    label->setTTFFont(fontFile, fontSize);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
    const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* label = createInBox(text, dimensions, hAlign, vAlign);
    label->setSystemFont(fontName, fontSize);
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    // The font has to be set before relayout, which would otherwise take its fontless path and
    // leave the layout empty.
    font_ = fallbackFont(fontSize_);
    relayout();
    return true;
}

size_t Label::getStringLength() const { return utf8::length(text_); }

void Label::setString(const std::string& text) {
    // Setting the same text again, as a caller may do every frame, costs a comparison and no new
    // layout.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTTFFont(const std::string& fontFile, float fontSize) {
    fontName_ = fontFile;
    systemFont_ = false;
    fontSize_ = fontSize > 0 ? fontSize : kDefaultFontSize;
    font_ = Font::get(fontFile, fontSize_);
    if (!font_) {
        // Remembers names across all labels, so each missing font file is reported once and a
        // second missing file still gets its own line.
        static std::set<std::string> reported;
        if (reported.insert(fontFile).second)
            logWarning("Label: font \"%s\" not found, using the default font", fontFile.c_str());
        font_ = fallbackFont(fontSize_);
    }
    relayout();
}

void Label::setSystemFont(const std::string& fontName, float fontSize) {
    fontName_ = fontName;
    systemFont_ = true;
    fontSize_ = fontSize > 0 ? fontSize : kDefaultFontSize;
    font_ = Font::get(Font::systemFontPath(fontName), fontSize_);
    // Unlike setTTFFont, this falls back without a warning about the requested name.
    if (!font_) font_ = fallbackFont(fontSize_);
    relayout();
}

// Goes back through the setter last used, so the stored name is looked up again at the new size.
// That setter then assigns fontName_ to itself, which is harmless for a std::string.
void Label::setFontSize(float fontSize) {
    if (systemFont_)
        setSystemFont(fontName_, fontSize);
    else
        setTTFFont(fontName_, fontSize);
}

void Label::setDimensions(float width, float height) {
    // Zero stands for an unset side, and negative sizes are turned into it.
    boxWidth_ = width > 0 ? width : 0;
    boxHeight_ = height > 0 ? height : 0;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

void Label::setOverflow(LabelOverflow overflow) {
    overflow_ = overflow;
    relayout();
}

void Label::enableWrap(bool wrap) {
    wrap_ = wrap;
    relayout();
}

void Label::relayout() {
    if (!font_) {
        layout_ = TextLayout();
        // Without a font there is nothing to measure, so the box itself becomes the content size.
        // The qualified call runs Node's version directly, whatever a derived class overrides.
        Node::setContentSize(Size(boxWidth_, boxHeight_));
        return;
    }
    TextLayoutOptions o;
    o.boxWidth = boxWidth_;
    o.boxHeight = boxHeight_;
    o.hAlign = hAlign_;
    o.vAlign = vAlign_;
    o.overflow = overflow_;
    o.wrap = wrap_;
    layout_ = layoutText(*font_, text_, o);
    Node::setContentSize(Size(layout_.width, layout_.height));
}

void Label::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    if (!font_ || layout_.glyphs.empty()) return;
    // Each channel is scaled by the displayed value over 255: 200 with 128 gives 25600 / 255 =
    // 100, and 255 leaves the channel unchanged. Multiplying before dividing keeps the integer
    // result from collapsing to 0.
    const Color4B c(static_cast<uint8_t>(textColor_.r * displayedColor.r / 255),
        static_cast<uint8_t>(textColor_.g * displayedColor.g / 255),
        static_cast<uint8_t>(textColor_.b * displayedColor.b / 255),
        static_cast<uint8_t>(textColor_.a * displayedOpacity / 255));
    if (c.a == 0) return;
    // One textured triangle list per atlas page.
    std::vector<TexVertex> verts;
    // A draw call takes one texture, so every pass collects the glyphs of a single page and skips
    // the rest. The vector keeps its capacity between passes.
    for (int page = 0; page < font_->pageCount(); ++page) {
        verts.clear();
        for (const PlacedGlyph& g : layout_.glyphs) {
            if (g.page != page) continue;
            // g.y is the lower edge of the glyph and goes with v1, while the upper edge goes with
            // v0. Swapping them would turn the glyphs upside down.
            const TexVertex bl{toWorld.apply(Vec2(g.x, g.y)), Vec2(g.u0, g.v1), c};
            const TexVertex br{toWorld.apply(Vec2(g.x + g.width, g.y)), Vec2(g.u1, g.v1), c};
            const TexVertex tr{toWorld.apply(Vec2(g.x + g.width, g.y + g.height)), Vec2(g.u1, g.v0), c};
            const TexVertex tl{toWorld.apply(Vec2(g.x, g.y + g.height)), Vec2(g.u0, g.v0), c};
            // Two triangles share the diagonal from bl to tr, giving six vertices per glyph: 10
            // glyphs on a page make 60.
            verts.insert(verts.end(), {bl, br, tr, bl, tr, tl});
        }
        if (verts.empty()) continue;
        Texture* texture = font_->pageTexture(page);
        // A page without a texture is left out and the remaining pages are still drawn.
        if (texture) renderer.drawTexturedTriangles(texture, verts.data(), verts.size(), BlendMode::Alpha);
    }
}

} // namespace plat
