/*
 * Shows a check box from five sprites: three backgrounds, of which one is visible at a time, and
 * two crosses, of which at most one is. loadTextures() rebuilds all of them and sizes the box, and
 * refreshLook() then sets visibility from the selected, pressed, enabled and bright states. A
 * click flips the selection, reports it to the listener and then passes on to the base widget.
 */
#include "platform/widgets/CheckBox.h"

#include <algorithm>

namespace plat::ui {

CheckBox* CheckBox::create() { return createAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
    const std::string& cross, const std::string& backgroundDisabled, const std::string& crossDisabled,
    TextureResType type) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return c;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    return create(background, "", cross, "", "", type);
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
    const std::string& cross, const std::string& backgroundDisabled, const std::string& crossDisabled,
    TextureResType type) {
    // Old sprites go first, so loading again does not stack new pictures on them.
    for (RefPtr<Sprite>* s : {&background_, &backgroundSelected_, &cross_, &backgroundDisabled_, &crossDisabled_})
        if (*s) {
            (*s)->removeFromParent();
            s->reset();
        }
    auto make = [&](const std::string& file, int z) -> Sprite* {
        Sprite* s = createWidgetSprite(file, type);
        if (s) addChild(s, z);
        return s;
    };
    background_ = make(background, -2);
    backgroundSelected_ = make(backgroundSelected, -2);
    backgroundDisabled_ = make(backgroundDisabled, -2);
    // Crosses at -1 lie over the backgrounds at -2, and both lie under children at 0.
    cross_ = make(cross, -1);
    crossDisabled_ = make(crossDisabled, -1);
    // The box covers the larger extent of the normal background and cross: 40x40 with 50x30 gives
    // 50x40. The other three pictures are centred but don't affect the size.
    Size size;
    for (Sprite* s : {background_.get(), cross_.get()})
        if (s) {
            size.width = std::max(size.width, s->getContentSize().width);
            size.height = std::max(size.height, s->getContentSize().height);
        }
    setContentSize(size);
    for (RefPtr<Sprite>* s : {&background_, &backgroundSelected_, &cross_, &backgroundDisabled_, &crossDisabled_})
        if (*s) (*s)->setPosition(Vec2(size.width / 2, size.height / 2));
    refreshLook();
}

void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    refreshLook();
}

// A missing disabled or pressed background falls back to the normal one. A disabled box ignores
// the pressed state.
void CheckBox::refreshLook() {
    const bool disabled = !enabled_ || !bright_;
    Sprite* bg = background_.get();
    if (disabled && backgroundDisabled_)
        bg = backgroundDisabled_.get();
    else if (!disabled && highlighted_ && backgroundSelected_)
        bg = backgroundSelected_.get();
    for (Sprite* s : {background_.get(), backgroundSelected_.get(), backgroundDisabled_.get()})
        if (s) s->setVisible(s == bg);
    // Without a disabled cross the normal one stays in use, so a disabled box still shows that it
    // is selected.
    Sprite* cross = disabled && crossDisabled_ ? crossDisabled_.get() : cross_.get();
    for (Sprite* s : {cross_.get(), crossDisabled_.get()})
        if (s) s->setVisible(selected_ && s == cross);
}

void CheckBox::onClicked() {
    // The listener may drop the last other reference to this box; keep holds it alive until the
    // base call below has finished.
    RefPtr<CheckBox> keep(this);
    setSelected(!selected_);
    // The state has already changed here, so isSelected() agrees with the event inside the
    // listener.
    if (onEvent_) onEvent_(this, selected_ ? EventType::Selected : EventType::Unselected);
    Widget::onClicked();
}

} // namespace plat::ui
