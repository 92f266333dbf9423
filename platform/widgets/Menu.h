#pragma once
// Menus and menu items. A menu is a layer whose origin is its position (items are placed
// around it, e.g. by alignItemsVertically); it takes a touch that begins on an enabled, visible
// item, shows that item selected while the finger is on it, and activates it when the touch ends
// on it. Hidden or disabled menus (or a hidden ancestor) ignore touches.
// Toggle items cycle through their sub-items on activation (the index wraps) and then run their
// callback, which reads the new selected item.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"

namespace plat {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    MenuItem() = default; // use create()

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item drawn with nodes: normal, selected (shown while pressed) and disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    MenuItemSprite() = default; // use create()

    void setNormalImage(Node* node);
    void setSelectedImage(Node* node);
    void setDisabledImage(Node* node);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_img_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateLook();
    RefPtr<Node> normal_, selected_img_, disabled_;
};

// An item drawn with picture files (a missing file shows the placeholder box).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
        Callback callback = nullptr);
    MenuItemImage() = default; // use create()
};

class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
    static MenuItemToggle* createWithCallback(Callback callback, std::initializer_list<MenuItem*> items) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>(items));
    }
    MenuItemToggle() = default; // use create()

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return items_; }
    // Any index is taken modulo the number of sub-items (-1 is the last).
    void setSelectedIndex(int index);
    int getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    std::vector<MenuItem*> items_; // children
    int index_ = -1;
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* create(std::initializer_list<MenuItem*> items) {
        return createWithArray(std::vector<MenuItem*>(items));
    }
    bool init() override;
    ~Menu() override;
    Menu() = default; // use create()

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Stacks the items around the menu's origin, `padding` apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    void onEnter() override;

protected:
    MenuItem* itemAt(const Vec2& world) const;
    bool canTakeTouches() const;

    RefPtr<EventListenerTouchOneByOne> listener_;
    MenuItem* tracked_ = nullptr;
    RefPtr<MenuItem> trackedRef_;
    bool enabled_ = true;
};

} // namespace plat
