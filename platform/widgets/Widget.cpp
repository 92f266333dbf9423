/*
 * Turns raw touches into press, highlight and click behaviour that other widgets build on.
 * onTouchBegan claims a touch if the widget is usable, hit and not clipped; the later handlers act
 * only while touchActive_ is set. Each step is first offered to ancestors through propagate, so a
 * container such as a scroll view can follow the finger and call cancelPress. After that
 * pressCancelled_ silences the widget's own callbacks, while ancestors still receive the rest of
 * the touch.
 */
#include "platform/widgets/Widget.h"

#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/Sprite.h"

namespace plat::ui {

Sprite* createWidgetSprite(const std::string& name, TextureResType type) {
    // An empty name means no picture, so callers must expect null.
    if (name.empty()) return nullptr;
    return type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

Widget* Widget::create() { return createAutoreleased<Widget>(); }

Widget::~Widget() {
    // The listener's lambdas capture a raw this, so it must not stay registered after the widget
    // is gone.
    if (listener_ && listener_->isRegistered())
        Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    auto& events = Director::getInstance().getEventDispatcher();
    if (enabled) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        events.addEventListenerWithSceneGraphPriority(listener_.get(), this);
    } else if (listener_) {
        events.removeEventListener(listener_.get());
        listener_.reset();
        // A press in progress ends here; with touchActive_ cleared, later events of that touch are
        // ignored.
        if (highlighted_) setHighlighted(false);
        touchActive_ = false;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // A widget removed with clean-up and added again gets its listener back.
    if (touchEnabled_ && (!listener_ || !listener_->isRegistered())) {
        // Dropping the flag first gets past the early return in setTouchEnabled, which then makes
        // and registers a new listener.
        touchEnabled_ = false;
        setTouchEnabled(true);
    }
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
    // Takes the pressed look away at once; if the touch ends later, onTouchEnded finds the widget
    // disabled and reports Canceled, not a click.
    if (!enabled && highlighted_) setHighlighted(false);
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    onBrightChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::canTakeTouches() const {
    if (!touchEnabled_ || !enabled_ || !isRunning()) return false;
    // The walk starts at this widget and goes up to the root: one hidden node or disabled widget
    // on the way blocks touches for everything below it.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->isEnabled()) return false;
    }
    return true;
}

bool Widget::hitTest(const Vec2& world) const {
    // Testing in the widget's own space lets the plain rectangle from the origin to the content
    // size work at any position or scale.
    const Vec2 local = convertToNodeSpace(world);
    return Rect(Vec2(), getContentSize()).containsPoint(local);
}

bool Widget::isClippedAway(const Vec2& world) const {
    // Starts at the parent, since a widget's own clipping affects only its children. Without this
    // test, a button scrolled out of its view could still be pressed where it is not drawn.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<const Widget*>(n); w && w->clipsChildren() && !w->hitTest(world)) return true;
        if (auto* c = dynamic_cast<const ClippingNode*>(n); c && !c->containsWorldPoint(world)) return true;
    }
    return false;
}

Widget* Widget::findWidgetByName(const std::string& name) const {
    // Direct children are all checked before any subtree, so a near match wins over a deeper one.
    // Below that the search goes child by child, and it does not look inside nodes that are not
    // widgets.
    for (Node* child : getChildren()) {
        auto* w = dynamic_cast<Widget*>(child);
        if (w && w->getName() == name) return w;
    }
    for (Node* child : getChildren()) {
        if (auto* w = dynamic_cast<Widget*>(child))
            if (Widget* found = w->findWidgetByName(name)) return found;
    }
    return nullptr;
}

void Widget::propagate(TouchEventType type, Widget* sender, Touch* touch) {
    if (!propagate_) return;
    // Plain nodes are skipped and only the nearest widget ancestor is told; whether the touch goes
    // further up is that widget's choice. Sender and touch are passed on unchanged.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) {
            w->interceptTouchEvent(type, sender, touch);
            return;
        }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Plain widgets pass their children's touches further up.
    propagate(type, sender, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    touchActive_ = false;
    if (!canTakeTouches()) return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || isClippedAway(p)) return false;
    // Ancestors and callbacks may remove the widget while it handles the touch; this reference
    // keeps it alive until the method returns.
    RefPtr<Widget> keep(this);
    touchActive_ = true;
    pressCancelled_ = false;
    setHighlighted(true);
    propagate(TouchEventType::Began, this, touch);
    // Checked again because an ancestor or a highlight change may have turned touches off in the
    // meantime.
    if (onTouch_ && touchActive_) onTouch_(this, TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!touchActive_) return;
    RefPtr<Widget> keep(this);
    // Runs before the cancel test, so a scroll view that has cancelled the press still gets the
    // moves it needs to go on scrolling.
    propagate(TouchEventType::Moved, this, touch);
    if (pressCancelled_) return;
    // The highlight follows the finger: sliding off clears it and sliding back restores it.
    setHighlighted(hitTest(touch->getLocation()));
    if (onTouch_) onTouch_(this, TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!touchActive_) return;
    RefPtr<Widget> keep(this);
    // Cleared before ancestors are told, so a cancelPress call from them has no effect by now.
    touchActive_ = false;
    propagate(TouchEventType::Ended, this, touch);
    // Read before the highlight is cleared on the next line, which would lose the answer.
    const bool wasPressed = highlighted_ && !pressCancelled_;
    setHighlighted(false);
    // cancelPress has already sent Canceled, so nothing more is reported.
    if (pressCancelled_) return;
    // Callbacks may have hidden, disabled or moved the widget since the press began, so a click
    // needs both tests to pass again.
    if (wasPressed && canTakeTouches() && hitTest(touch->getLocation())) {
        if (onTouch_) onTouch_(this, TouchEventType::Ended);
        onClicked();
    } else if (onTouch_) {
        onTouch_(this, TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!touchActive_) return;
    RefPtr<Widget> keep(this);
    touchActive_ = false;
    propagate(TouchEventType::Canceled, this, touch);
    setHighlighted(false);
    if (onTouch_ && !pressCancelled_) onTouch_(this, TouchEventType::Canceled);
}

void Widget::cancelPress() {
    if (pressCancelled_ || !touchActive_) return;
    // touchActive_ stays set, so the touch's later events still pass through this widget to its
    // ancestors. A second call returns early, so Canceled is sent once.
    pressCancelled_ = true;
    setHighlighted(false);
    if (onTouch_) onTouch_(this, TouchEventType::Canceled);
}

void Widget::onClicked() {
    if (onClick_) onClick_(this);
}

} // namespace plat::ui
