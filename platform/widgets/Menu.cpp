/*
 * Routes touches to menu items and keeps each item's look in step with its state. The menu's touch
 * listener hit-tests the children through itemAt and drives the item it finds with selected,
 * unselected and activate. Items share the selected and enabled flags of the base type; sprite
 * items choose their visible picture again after each change, and toggle items pass the change on
 * to their sub-items. The tracked item is kept from touch to touch and cleared before it is
 * activated, so its callback starts with no press pending.
 */
#include "platform/widgets/Menu.h"

#include "platform/Director.h"

namespace plat {

// ---- MenuItem

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = createAutoreleased<MenuItem>();
    if (item) item->callback_ = std::move(callback);
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_) return;
    // The callback may remove this item from its menu, so this reference keeps the item alive
    // until the call returns.
    RefPtr<MenuItem> keep(this);
    if (callback_) callback_(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    item->init();
    item->autorelease();
    item->callback_ = std::move(callback);
    // Only the normal image sets the content size, and Menu::itemAt tests touches against that
    // size. A larger selected or disabled picture does not widen the touch area.
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

static void placeImage(Node* item, Node* image) {
    if (!image) return;
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(Vec2(0, 0));
    // A node that already has a parent is not added again, so one node can serve for two states of
    // the item.
    if (!image->getParent()) item->addChild(image);
}

void MenuItemSprite::setNormalImage(Node* node) {
    // The old picture is detached while normal_ still holds it. Setting the same node again skips
    // this and leaves it attached.
    if (normal_ && normal_.get() != node) normal_->removeFromParent();
    normal_ = node;
    placeImage(this, node);
    if (node) setContentSize(node->getContentSize());
    updateLook();
}

void MenuItemSprite::setSelectedImage(Node* node) {
    if (selected_img_ && selected_img_.get() != node) selected_img_->removeFromParent();
    selected_img_ = node;
    placeImage(this, node);
    updateLook();
}

void MenuItemSprite::setDisabledImage(Node* node) {
    if (disabled_ && disabled_.get() != node) disabled_->removeFromParent();
    disabled_ = node;
    placeImage(this, node);
    updateLook();
}

// A disabled item shows its disabled picture even while selected, and a state without a picture
// falls back to the normal one. Visibility goes by node identity, so a node used for two states
// gets the same answer both times.
void MenuItemSprite::updateLook() {
    Node* shown = normal_.get();
    if (!enabled_ && disabled_)
        shown = disabled_.get();
    else if (enabled_ && selected_ && selected_img_)
        shown = selected_img_.get();
    for (Node* n : {normal_.get(), selected_img_.get(), disabled_.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateLook reads the flag it sets.
    MenuItem::selected();
    updateLook();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLook();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateLook();
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(
    const std::string& normal, const std::string& selected, const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage();
    item->init();
    item->autorelease();
    item->callback_ = std::move(callback);
    item->setNormalImage(Sprite::create(normal));
    // Without a file name the state gets no node, and updateLook shows the normal picture for it.
    if (!selected.empty()) item->setSelectedImage(Sprite::create(selected));
    if (!disabled.empty()) item->setDisabledImage(Sprite::create(disabled));
    return item;
}

// ---- MenuItemToggle

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle();
    toggle->init();
    toggle->autorelease();
    toggle->callback_ = std::move(callback);
    for (MenuItem* item : items) toggle->addSubItem(item);
    if (!toggle->items_.empty()) toggle->setSelectedIndex(0);
    return toggle;
}

// Null items are ignored. The first item moves the index from -1 to 0; later ones leave the
// current selection as it is and stay hidden.
void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.push_back(item);
    addChild(item);
    item->setVisible(false);
    if (index_ < 0)
        setSelectedIndex(0);
    else
        setSelectedIndex(index_);
}

void MenuItemToggle::setSelectedIndex(int index) {
    if (items_.empty()) {
        index_ = -1;
        return;
    }
    const int n = static_cast<int>(items_.size());
    // The remainder of a negative number is negative in C++, hence the second step. With three
    // items, -1 gives (-1 + 3) % 3 = 2, and 3 gives 0.
    index_ = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i) items_[i]->setVisible(i == index_);
    MenuItem* item = items_[index_];
    // The toggle takes the size of the shown sub-item, so its touch area can change with the
    // index.
    setContentSize(item->getContentSize());
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return index_ >= 0 && index_ < static_cast<int>(items_.size()) ? items_[index_] : nullptr;
}

void MenuItemToggle::activate() {
    if (!enabled_ || items_.empty()) return;
    setSelectedIndex(index_ + 1);
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items get the flag too, so the one shown after the next activation already has
    // the right state.
    for (MenuItem* item : items_) item->setEnabled(enabled);
}

// ---- Menu

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

Menu::~Menu() {
    // The listener's callbacks hold a plain pointer to this menu, so it must be unregistered
    // before the menu is gone.
    if (listener_ && listener_->isRegistered())
        Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
}

bool Menu::init() {
    if (!Layer::init()) return false;
    // The origin is the position: items are placed around it; a new menu sits at the centre.
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Size());
    const Size vs = Director::getInstance().getVisibleSize();
    setPosition(Vec2(vs.width / 2, vs.height / 2));
    setCascadeOpacityEnabled(true);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!canTakeTouches()) return false;
        MenuItem* item = itemAt(t->getLocation());
        if (!item) return false;
        tracked_ = item;
        // The reference keeps the item alive if it is removed from the menu while the finger is
        // still down.
        trackedRef_ = item;
        item->selected();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        MenuItem* item = itemAt(t->getLocation());
        // Sliding from item A to item B unselects A and selects B. Off every item, tracked_
        // becomes null, and sliding back on selects again.
        if (item == tracked_) return;
        if (tracked_) tracked_->unselected();
        tracked_ = item;
        trackedRef_ = item;
        if (item) item->selected();
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        // Activation may remove the menu or the item, so both are held until this callback ends.
        RefPtr<Menu> keep(this);
        MenuItem* item = tracked_;
        RefPtr<MenuItem> hold = trackedRef_;
        tracked_ = nullptr;
        trackedRef_.reset();
        if (!item) return;
        // This must precede activate: a toggle forwards it to the sub-item shown now, and
        // activation moves on to the next one.
        item->unselected();
        // The hit test runs again, so an item or menu hidden or disabled since the last move is
        // not activated.
        if (canTakeTouches() && itemAt(t->getLocation()) == item) item->activate();
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        if (tracked_) tracked_->unselected();
        tracked_ = nullptr;
        trackedRef_.reset();
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // init has already registered the listener once; the check avoids a second registration and
    // adds it again only if it was dropped.
    if (listener_ && !listener_->isRegistered())
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

bool Menu::canTakeTouches() const {
    if (!enabled_ || !isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& world) const {
    const auto& children = getChildren();
    // Goes backwards so that, where items overlap, the later child wins. The point is converted to
    // each item's own space, so scaled items are hit where they appear.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 local = item->convertToNodeSpace(world);
        if (Rect(Vec2(), item->getContentSize()).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding cancels the extra gap added after the last item. Heights 40 and 20 with
    // padding 5 give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    // Widths 30 and 50 with padding 10 give 90, so x starts at -45 and the centres land at -30 and
    // 20.
    float x = -width / 2;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

} // namespace plat
