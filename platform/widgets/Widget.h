#pragma once
// The base of the user-interface widgets: touch handling with enabled / touch-enabled / bright
// states, click and touch callbacks, and the hand-over of touches to an enclosing scroll view.
//
// A widget ignores touches while it or any ancestor is hidden, while it or an ancestor widget is
// disabled, and where an enclosing clipping widget (a scroll or list view) clips the touch point
// away. A widget inside a scroll view reports its touches to it, so dragging across a row button
// scrolls the list (and cancels the button's press) while a tap still clicks the button.
#include <functional>
#include <string>

#include "platform/EventDispatcher.h"
#include "platform/Node.h"

namespace plat {
class Sprite;
}

namespace plat::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };
// Where widget pictures come from: files, or frames of the sprite-frame cache.
enum class TextureResType { Local, Plist };

// A widget picture: a file or a frame of the sprite-frame cache (null for an empty name).
Sprite* createWidgetSprite(const std::string& name, TextureResType type);

class Widget : public Node {
public:
    using ClickCallback = std::function<void(Ref*)>;
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;

    static Widget* create();
    bool init() override;
    Widget() = default; // use create()
    ~Widget() override;

    // ---- states
    // Whether the widget takes touches at all (off by default for plain widgets and layouts,
    // on for buttons, check boxes, text fields and scroll views).
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget (and every widget inside it) ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Bright is the normal look; not bright is the disabled look (without disabling).
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // Whether touches are passed to the enclosing scroll view (on by default).
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }

    void addClickEventListener(ClickCallback callback) { onClick_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { onTouch_ = std::move(callback); }

    // ---- hit testing
    // Whether the widget can take a touch now: touch-enabled, enabled (with its ancestors), visible
    // in the tree and running.
    bool canTakeTouches() const;
    // Inside the content rectangle (world coordinates).
    virtual bool hitTest(const Vec2& world) const;
    // Outside an enclosing clipping widget's area or clipping node's stencil.
    bool isClippedAway(const Vec2& world) const;

    // Ignores the size of pictures (fixed content size) or follows them.
    virtual void ignoreContentAdaptWithSize(bool ignore) { ignoreSize_ = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    // The first widget named `name` among the descendants (depth first), or null.
    Widget* findWidgetByName(const std::string& name) const;

    // ---- touch handling (the listener calls these)
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A scroll view takes over a touch that became a drag: the press ends without a click.
    void cancelPress();
    // Called on an enclosing widget for its children's touches (scroll views override it).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    void onEnter() override;

    // Extra per-widget clipping: scroll views clip their content rectangle.
    virtual bool clipsChildren() const { return false; }

protected:
    virtual void onPressStateChanged() {}
    virtual void onBrightChanged() {}
    // A completed tap: default runs the click callback.
    virtual void onClicked();
    // Hands the touch of `sender` (this widget or one inside it) to the nearest enclosing widget.
    void propagate(TouchEventType type, Widget* sender, Touch* touch);

    RefPtr<EventListenerTouchOneByOne> listener_;
    ClickCallback onClick_;
    TouchCallback onTouch_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool ignoreSize_ = false;
    bool pressCancelled_ = false;
    bool touchActive_ = false;
};

} // namespace plat::ui
