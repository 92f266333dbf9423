#pragma once
// Labels: UTF-8 text in a TTF font (a font file and a size) or a system font (a name and a size;
// unknown names and "" give the default font). The content size comes from the font's real glyph
// metrics (see TextLayout): without dimensions it is the text's size; with dimensions it is the
// box (ResizeHeight lets the box grow to hold every line). Arabic arrives already shaped and is
// drawn left to right like any text.
#include <memory>
#include <string>

#include "platform/Font.h"
#include "platform/Node.h"
#include "platform/TextLayout.h"

namespace plat {

class Label : public Node {
public:
    static constexpr float kDefaultFontSize = 12;

    // The default system font at 12 points, no text.
    static Label* create();
    // A font file (asset or absolute path); a missing file falls back to the default font (logged).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
        const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::Left,
        TextVAlignment vAlign = TextVAlignment::Top);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
        const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::Left,
        TextVAlignment vAlign = TextVAlignment::Top);

    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Number of characters (not bytes).
    size_t getStringLength() const;

    // ---- font
    void setTTFFont(const std::string& fontFile, float fontSize);
    void setSystemFont(const std::string& fontName, float fontSize);
    void setSystemFontName(const std::string& fontName) { setSystemFont(fontName, fontSize_); }
    void setSystemFontSize(float fontSize) { setFontSize(fontSize); }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontName() const { return fontName_; } // the file or system name given
    bool isSystemFont() const { return systemFont_; }
    Font* getFont() const { return font_.get(); }

    // ---- box
    void setDimensions(float width, float height);
    Size getDimensions() const { return Size(boxWidth_, boxHeight_); }
    void setWidth(float width) { setDimensions(width, boxHeight_); }
    void setHeight(float height) { setDimensions(boxWidth_, height); }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setOverflow(LabelOverflow overflow);
    LabelOverflow getOverflow() const { return overflow_; }
    // Wrapping at the box width (on by default; only with a box width).
    void enableWrap(bool wrap);
    bool isWrapEnabled() const { return wrap_; }

    // ---- colour: the text colour multiplies the node colour
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // ---- results of the layout
    int getLineCount() const { return static_cast<int>(layout_.lineWidths.size()); }
    // Shrink-to-fit factor (1 when the text fits or the overflow is not Shrink).
    float getRenderScale() const { return layout_.scale; }
    // Size of the text itself (at most the box when it is shrunk).
    Size getTextSize() const { return Size(layout_.textWidth, layout_.textHeight); }
    const TextLayout& getLayout() const { return layout_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

public:
    Label() = default; // use create()

protected:
    void relayout();

    std::string text_;
    std::string fontName_;
    bool systemFont_ = true;
    float fontSize_ = kDefaultFontSize;
    std::shared_ptr<Font> font_;
    float boxWidth_ = 0, boxHeight_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    LabelOverflow overflow_ = LabelOverflow::None;
    bool wrap_ = true;
    Color4B textColor_ = Color4B::WHITE;
    TextLayout layout_;
};

} // namespace plat
