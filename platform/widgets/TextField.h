#pragma once
// Text fields: a label showing the text (or the placeholder while empty), focused by a tap and
// fed through plat::TextInput (keyboard text on the desktop, injected text in tests). The
// maximum length counts characters, never bytes, and never cuts a UTF-8 sequence. With a text
// area size the field is multi-line: the text wraps in that area with the chosen alignment and
// line feeds are kept; a single-line field drops line feeds and gives up the focus on one.
#include <functional>
#include <string>

#include "platform/Label.h"
#include "platform/TextInput.h"
#include "platform/widgets/Widget.h"

namespace plat::ui {

class TextField : public Widget, public TextInputReceiver {
public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using Callback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    // A font file (".ttf"/".otf") or a system font name.
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    TextField() = default; // use create()
    ~TextField() override;

    void setString(const std::string& text); // cut to the maximum length when it is on
    const std::string& getString() const { return text_; }
    size_t getStringLength() const; // characters

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color);
    void setTextColor(const Color4B& color);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }

    void setMaxLengthEnabled(bool on);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }

    // Multi-line area: the field's content size and the label's box.
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment a);
    void setTextVerticalAlignment(TextVAlignment a);
    void setPasswordEnabled(bool on);
    bool isPasswordEnabled() const { return password_; }

    // Focus.
    void attachWithIME();
    void detachWithIME();
    bool isFocused() const { return focused_; }
    void addEventListener(Callback callback) { onEvent_ = std::move(callback); }
    Label* getVirtualRenderer() const { return label_.get(); }

    // TextInputReceiver
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void didDetachWithTextInput() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onExit() override;

protected:
    void onClicked() override;
    void refreshLabel();

    RefPtr<Label> label_;
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 20;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(127, 127, 127, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool multiline_ = false;
    bool password_ = false;
    bool focused_ = false;
    Callback onEvent_;
    RefPtr<EventListenerTouchOneByOne> outsideListener_;
};

} // namespace plat::ui
