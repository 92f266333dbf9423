/*
 * Keeps the text in text_ and shows it through a label that refreshLabel rebuilds after each
 * change of text or style. A click attaches the field to TextInput, which then feeds insertText
 * and deleteBackward; both do nothing without focus. Focus is lost through a touch outside, a line
 * break in a single-line field, leaving the scene or TextInput itself, and didDetachWithTextInput
 * clears the flag and reports it. The setters for font, size and alignment use label_ unchecked,
 * so init must have run first.
 */
#include "platform/FontFiles.h"
#include "platform/widgets/TextField.h"

#include "platform/Director.h"
#include "platform/Utf8.h"

namespace plat::ui {
TextField* TextField::create() { return createAutoreleased<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* f = create();
    if (!f) return nullptr;
    f->placeholder_ = placeholder;
    // The size must be set before setFontName, which builds the font with fontSize_; a size of
    // zero or less becomes 20.
    f->fontSize_ = fontSize > 0 ? fontSize : 20;
    f->setFontName(fontName);
    return f;
}

TextField::~TextField() {
    // TextInput and the listener were both given a raw pointer to this field, so both must let go
    // of it before it is destroyed.
    TextInput::getInstance().detach(this);
    if (outsideListener_ && outsideListener_->isRegistered())
        Director::getInstance().getEventDispatcher().removeEventListener(outsideListener_.get());
}

bool TextField::init() {
    if (!Widget::init()) return false;
    label_ = Label::createWithSystemFont("", "", fontSize_);
    label_->setAnchorPoint(Vec2(0, 0));
    addChild(label_.get());
    setTouchEnabled(true);
    // A touch anywhere outside the focused field takes the focus away; it claims nothing.
    outsideListener_ = EventListenerTouchOneByOne::create();
    outsideListener_->setSwallowTouches(false);
    outsideListener_->onTouchBegan = [this](Touch* t, Event*) {
        // This listener stays registered from init to destruction, so the focus test keeps it idle
        // for the other fields.
        if (focused_ && !hitTest(t->getLocation())) detachWithIME();
        return false;
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(outsideListener_.get(), -1000);
    refreshLabel();
    return true;
}

size_t TextField::getStringLength() const { return utf8::length(text_); }

void TextField::setString(const std::string& text) {
    // Works on a copy, since setMaxLength and setMaxLengthEnabled pass text_ itself.
    std::string t = text;
    if (!multiline_) {
        std::string oneLine;
        for (char c : t)
            if (c != '\n' && c != '\r') oneLine.push_back(c);
        t.swap(oneLine);
    }
    // Cutting after the line breaks are gone keeps them from using up the limit: "ab\ncd" with a
    // limit of 3 gives "abc", not "ab".
    if (maxLengthEnabled_ && maxLength_ >= 0) t = utf8::truncate(t, static_cast<size_t>(maxLength_));
    text_ = t;
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& name) {
    fontName_ = name;
    if (fontfiles::isFontFileName(name))
        label_->setTTFFont(name, fontSize_);
    else
        label_->setSystemFont(name, fontSize_);
    refreshLabel();
}

void TextField::setFontSize(float size) {
    fontSize_ = size > 0 ? size : fontSize_;
    label_->setFontSize(fontSize_);
    refreshLabel();
}

void TextField::setMaxLengthEnabled(bool on) {
    maxLengthEnabled_ = on;
    // Text already present is cut at once. The limit starts at 0, so call setMaxLength first to
    // keep existing text.
    if (on) setString(text_);
}

void TextField::setMaxLength(int characters) {
    maxLength_ = characters < 0 ? 0 : characters;
    if (maxLengthEnabled_) setString(text_);
}

void TextField::setTextAreaSize(const Size& size) {
    // One positive dimension is enough to make the field multi-line; a zero size makes it
    // single-line again.
    multiline_ = size.width > 0 || size.height > 0;
    label_->setDimensions(size.width, size.height);
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment a) {
    label_->setHorizontalAlignment(a);
    refreshLabel();
}

void TextField::setTextVerticalAlignment(TextVAlignment a) {
    label_->setVerticalAlignment(a);
    refreshLabel();
}

void TextField::setPasswordEnabled(bool on) {
    password_ = on;
    refreshLabel();
}

void TextField::refreshLabel() {
    if (!label_) return;
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(placeholderColor_);
    } else {
        // One star per character, not per byte: a two-byte "é" shows one star. The placeholder
        // above is never masked.
        label_->setString(password_ ? std::string(utf8::length(text_), '*') : text_);
        label_->setTextColor(textColor_);
    }
    // A multi-line field is its text area; a single-line one is as large as its text (at least
    // one line high, so an empty field can still be tapped).
    Size s = label_->getContentSize();
    if (!multiline_) {
        const float line = label_->getFont() ? label_->getFont()->lineHeight() : fontSize_;
        if (s.height < line) s.height = line;
        if (s.width < fontSize_) s.width = fontSize_;
    }
    // The field's size follows the label, so a size set from outside lasts only until the next
    // refresh.
    Widget::setContentSize(s);
    label_->setPosition(Vec2(0, 0));
}

void TextField::attachWithIME() {
    if (focused_) return;
    TextInput::getInstance().attach(this);
    focused_ = true;
    if (onEvent_) onEvent_(this, EventType::AttachWithIME);
}

void TextField::detachWithIME() {
    if (!focused_) return;
    // The flag and the event are left to didDetachWithTextInput, so a detach started by TextInput
    // takes the same path.
    TextInput::getInstance().detach(this); // calls didDetachWithTextInput
}

void TextField::didDetachWithTextInput() {
    // Guards against reporting the loss of focus twice.
    if (!focused_) return;
    focused_ = false;
    if (onEvent_) onEvent_(this, EventType::DetachWithIME);
}

void TextField::insertText(const std::string& utf8) {
    if (!focused_) return;
    std::string add = utf8;
    if (!multiline_) {
        // Only the part before the first break is kept: "ab\ncd" inserts "ab", drops "cd" and
        // gives up the focus. The nested call has no break left, so it goes one level deep, and
        // its InsertText event comes before DetachWithIME.
        const auto nl = add.find_first_of("\r\n");
        if (nl != std::string::npos) {
            add = add.substr(0, nl);
            if (!add.empty()) insertText(add);
            detachWithIME();
            return;
        }
    }
    if (maxLengthEnabled_) {
        const size_t have = utf8::length(text_);
        // With a limit of 5 and 3 characters present, room is 2 and "xyz" becomes "xy". The
        // comparison keeps the unsigned subtraction from wrapping.
        const size_t room = static_cast<size_t>(maxLength_) > have ? static_cast<size_t>(maxLength_) - have : 0;
        add = utf8::truncate(add, room);
    }
    // A full field takes nothing and sends no event.
    if (add.empty()) return;
    text_ += add;
    refreshLabel();
    if (onEvent_) onEvent_(this, EventType::InsertText);
}

void TextField::deleteBackward() {
    if (!focused_ || text_.empty()) return;
    const size_t n = utf8::length(text_);
    // Drops a whole character: "aé" is three bytes but two characters, and becomes "a".
    text_ = utf8::truncate(text_, n - 1);
    refreshLabel();
    if (onEvent_) onEvent_(this, EventType::DeleteBackward);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) { return Widget::onTouchBegan(touch, event); }

void TextField::onClicked() {
    // Focus comes first, so the AttachWithIME event precedes the click callback.
    attachWithIME();
    Widget::onClicked();
}

void TextField::onExit() {
    // Gives up the focus before leaving the scene, so later keyboard input does not reach this
    // field.
    detachWithIME();
    Widget::onExit();
}

} // namespace plat::ui
