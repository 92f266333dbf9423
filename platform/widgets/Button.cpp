/*
 * Keeps up to three picture sprites and a title label as children of the button and decides which
 * picture shows and at what scale. Loading a picture, resizing or replacing the title goes through
 * layoutChildren(), which centres the parts and then calls refreshLook(); press and brightness
 * changes call refreshLook() directly. The userSized_ flag separates a size set by the caller from
 * one taken from the normal picture, and so decides whether pictures stretch. The title label is
 * built on first need from the stored font, size and colour.
 */
#include "platform/FontFiles.h"
#include "platform/widgets/Button.h"

namespace plat::ui {
Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(
    const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true; // follows the picture
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Button::loadTextures(
    const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    // The old sprite must leave the button first, or it would stay as a child that refreshLook()
    // no longer hides.
    if (normal_) normal_->removeFromParent();
    normal_ = createWidgetSprite(file, type);
    if (normal_) {
        // Order -2 draws the pictures below the title, which is at 1, and below children at 0.
        addChild(normal_.get(), -2);
        // Calls the Node version on purpose: Button::setContentSize would set userSized_, and the
        // button would stop following later pictures.
        if (ignoreSize_ && !userSized_) Node::setContentSize(normal_->getContentSize());
    }
    layoutChildren();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    if (pressed_) pressed_->removeFromParent();
    pressed_ = createWidgetSprite(file, type);
    if (pressed_) addChild(pressed_.get(), -2);
    layoutChildren();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    if (disabled_) disabled_->removeFromParent();
    disabled_ = createWidgetSprite(file, type);
    if (disabled_) addChild(disabled_.get(), -2);
    layoutChildren();
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    userSized_ = true;
    layoutChildren();
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Going back to the picture's size also forgets the caller's size. Without a normal picture
    // there is no size to take, so userSized_ stays as it was.
    if (ignore && normal_) {
        Node::setContentSize(normal_->getContentSize());
        userSized_ = false;
    }
    layoutChildren();
}

void Button::layoutChildren() {
    const Size s = getContentSize();
    const Vec2 mid(s.width / 2, s.height / 2);
    for (Sprite* sp : {normal_.get(), pressed_.get(), disabled_.get()})
        if (sp) sp->setPosition(mid);
    if (title_) title_->setPosition(mid);
    refreshLook();
}

// The disabled look wins over the pressed one, and a look without a picture of its own falls back
// to the normal picture. For example, a pressed button without a pressed picture shows the normal
// one, zoomed if that is enabled.
void Button::refreshLook() {
    const bool disabledLook = !bright_ || !enabled_;
    const bool pressedLook = highlighted_ && !disabledLook;
    Sprite* shown = normal_.get();
    if (disabledLook && disabled_)
        shown = disabled_.get();
    else if (pressedLook && pressed_)
        shown = pressed_.get();
    // Zoom while pressed: the picture and the title grow around the centre; the hit area stays.
    const float zoom = pressedLook && zoomOnPress_ ? 1 + zoomScale_ : 1;
    const Size s = getContentSize();
    for (Sprite* sp : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (!sp) continue;
        sp->setVisible(sp == shown);
        float sx = 1, sy = 1;
        const Size own = sp->getContentSize();
        // A 100x40 picture on a button set to 200x80 gets scale 2, and 2.2 while pressed with a
        // zoom of 0.1. The checks for zero avoid a division by zero and keep scale 1.
        if ((!ignoreSize_ || userSized_) && own.width > 0 && own.height > 0 && s.width > 0 && s.height > 0) {
            // Pictures stretch over a size the caller set.
            sx = s.width / own.width;
            sy = s.height / own.height;
        }
        sp->setScale(sx * zoom, sy * zoom);
    }
    if (title_) title_->setScale(zoom);
}

void Button::onPressStateChanged() { refreshLook(); }

void Button::onBrightChanged() { refreshLook(); }

Label* Button::getTitleLabel() {
    if (!title_) {
        title_ = fontfiles::isFontFileName(titleFont_) ? Label::createWithTTF("", titleFont_, titleSize_)
                                                       : Label::createWithSystemFont("", titleFont_, titleSize_);
        title_->setColor(titleColor_);
        title_->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(title_.get(), 1);
        layoutChildren();
    }
    return title_.get();
}

void Button::setTitleLabel(Label* label) {
    if (title_) title_->removeFromParent();
    // Null leaves the button without a title until getTitleLabel() builds a new one from the
    // stored font, size and colour.
    title_ = label;
    if (title_) {
        if (!title_->getParent()) addChild(title_.get(), 1);
        title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    layoutChildren();
}

void Button::setTitleText(const std::string& text) { getTitleLabel()->setString(text); }

// Reads without creating the label, unlike the setters.
std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& name) {
    // Stored before getTitleLabel(), so a label created by that call already starts with this
    // font.
    titleFont_ = name;
    Label* l = getTitleLabel();
    if (fontfiles::isFontFileName(name))
        l->setTTFFont(name, titleSize_);
    else
        l->setSystemFont(name, titleSize_);
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    getTitleLabel()->setFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    getTitleLabel()->setColor(color);
}

} // namespace plat::ui
