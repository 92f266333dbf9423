/*
 * Moves an inner container behind a clipped view, by finger, by momentum, by timed scroll or by
 * direct jump. Each position is clamped between view size minus container size and 0 on both axes,
 * so the container always covers the view. Touches on the view and touches reported by child
 * widgets feed the same three drag handlers, which measure movement and leave a velocity behind.
 * Each frame, update then serves one mode only: an ongoing drag first, then a timed scroll, then
 * the remaining momentum.
 */
#include "platform/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/Renderer.h"

namespace plat::ui {
namespace {

constexpr float kInertiaDecay = 0.05f; // share of the speed left after one second
constexpr float kInertiaStop = 5; // points per second
// Limit for the release speed in points per second, applied in handleDragEnd.
constexpr float kMaxSpeed = 6000;

} // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    // Goes straight to Node, past the addChild override that sends children into inner_.
    Node::addChild(inner_.get(), 0);
    // With this anchor the position is the container's bottom left corner, which the range in
    // minPosition relies on.
    inner_->setAnchorPoint(Vec2(0, 0));
    clipping_ = true;
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Momentum and timed scrolls advance only in update.
    scheduleUpdate();
}

void ScrollView::setDirection(Direction d) {
    direction_ = d;
    setInnerContainerPosition(getInnerContainerPosition());
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // The size can be set before init has created the container.
    if (!inner_) return;
    // The inner container never gets smaller than the view; a vertical view keeps its top edge.
    const Size in = inner_->getContentSize();
    // Take a view 100 high and a container 300 high at y -200, so its top is at 100. If the view
    // grows to 150, y is first kept at -200, then clamped to -150, which puts the top at 150, the
    // new upper edge.
    const float oldTop = inner_->getPositionY() + in.height;
    inner_->setContentSize(Size(std::max(in.width, size.width), std::max(in.height, size.height)));
    Vec2 p = inner_->getPosition();
    if (direction_ == Direction::Vertical || direction_ == Direction::Both)
        p.y = oldTop - inner_->getContentSize().height;
    // A container that had no size yet has no position worth keeping, so it starts with its top at
    // the view's top.
    if (in.width == 0 && in.height == 0) p = Vec2(0, size.height - inner_->getContentSize().height);
    inner_->setPosition(clampPosition(p));
}

// A size below the view's is raised to it. With a view of 100 and a container of 300 at y -200,
// growing to 500 moves y to 100 - 500 = -400, and the top of the content still shows.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    const Size old = inner_->getContentSize();
    // Keep the same part of the content at the top of the view.
    const float top = inner_->getPositionY() + old.height;
    inner_->setContentSize(s);
    Vec2 p = inner_->getPosition();
    p.y = top - s.height;
    if (old.height == 0 && old.width == 0) p = Vec2(0, view.height - s.height);
    inner_->setPosition(clampPosition(p));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// A view of 100 over a container of 300 gives -200. The limit of 0 keeps the lower bound from
// passing the upper one, as std::clamp requires.
Vec2 ScrollView::minPosition() const {
    const Size v = getContentSize(), in = inner_->getContentSize();
    return Vec2(std::min(0.0f, v.width - in.width), std::min(0.0f, v.height - in.height));
}

Vec2 ScrollView::maxPosition() const { return Vec2(0, 0); }

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    const Vec2 lo = minPosition(), hi = maxPosition();
    return Vec2(std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y));
}

// Sends no Scrolling event itself, unlike moveInner, so jumps that go through here do not report
// one.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(clampPosition(position));
    onInnerMoved();
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::notify(EventType type) {
    if (onScroll_) onScroll_(this, type);
}

void ScrollView::moveInner(const Vec2& delta) {
    Vec2 d = delta;
    if (direction_ == Direction::Vertical) d.x = 0;
    if (direction_ == Direction::Horizontal) d.y = 0;
    if (direction_ == Direction::None) d = Vec2();
    const Vec2 before = inner_->getPosition();
    const Vec2 after = clampPosition(before + d);
    // When the container is already at its limit nothing is reported, so the edge events below
    // come on arrival and do not repeat while it rests there.
    if (after == before) return;
    inner_->setPosition(after);
    onInnerMoved();
    notify(EventType::Scrolling);
    // Clamping yields exactly the bound itself, so comparing floats for equality is reliable here.
    const Vec2 lo = minPosition();
    if (after.y != before.y && after.y == lo.y) notify(EventType::ScrollToTop);
    if (after.y != before.y && after.y == 0) notify(EventType::ScrollToBottom);
    if (after.x != before.x && after.x == 0) notify(EventType::ScrollToLeft);
    if (after.x != before.x && after.x == lo.x) notify(EventType::ScrollToRight);
}

// ---- jumps and timed scrolls. The container's y is lowest when its top shows.

void ScrollView::jumpToTop() {
    // Without this, a running timed scroll or fling would move the container away again on the
    // next frame.
    stopAutoScroll();
    setInnerContainerPosition(Vec2(inner_->getPositionX(), minPosition().y));
}
void ScrollView::jumpToBottom() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(inner_->getPositionX(), 0));
}
void ScrollView::jumpToLeft() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(0, inner_->getPositionY()));
}
void ScrollView::jumpToRight() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(minPosition().x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    const float t = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // 0 is the top and 100 the bottom: with a lowest y of -200, 25 percent gives -200 * 0.75 =
    // -150.
    setInnerContainerPosition(Vec2(inner_->getPositionX(), minPosition().y * (1 - t)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    const float t = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // Here 0 is the left edge, where x is 0, so the percentage applies directly: a lowest x of
    // -200 at 25 percent gives -50.
    setInnerContainerPosition(Vec2(minPosition().x * t, inner_->getPositionY()));
}

void ScrollView::scrollToTop(float s, bool a) { startAutoScroll(Vec2(inner_->getPositionX(), minPosition().y), s, a); }
void ScrollView::scrollToBottom(float s, bool a) { startAutoScroll(Vec2(inner_->getPositionX(), 0), s, a); }
void ScrollView::scrollToLeft(float s, bool a) { startAutoScroll(Vec2(0, inner_->getPositionY()), s, a); }
void ScrollView::scrollToRight(float s, bool a) {
    startAutoScroll(Vec2(minPosition().x, inner_->getPositionY()), s, a);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    // Leftover momentum would otherwise resume once the timed scroll had finished.
    velocity_ = Vec2();
    // A duration of zero or less jumps at once and still reports the end. It also keeps update
    // from dividing by zero.
    if (seconds <= 0) {
        autoScrolling_ = false;
        setInnerContainerPosition(target);
        notify(EventType::AutoscrollEnded);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPosition();
    // Clamping the target now spreads the easing over the distance that can really be covered.
    autoTo_ = clampPosition(target);
    autoTime_ = 0;
    autoDuration_ = seconds;
    autoAttenuated_ = attenuated;
}

void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
    velocity_ = Vec2();
}

void ScrollView::update(float dt) {
    if (dragging_) {
        // handleDragEnd uses this time to tell a fling from a finger that had stopped.
        sinceMove_ += dt;
        if (dt > 0) {
            // Smoothed drag speed from the movement of the last frame.
            const Vec2 v = recentDelta_ / dt;
            // The newest frame counts for 60 percent. A steady drag at 600 from rest gives 360,
            // then 504, and so approaches 600.
            velocity_ = velocity_ * 0.4f + v * 0.6f;
        }
        recentDelta_ = Vec2();
        return;
    }
    if (autoScrolling_) {
        autoTime_ += dt;
        float t = std::min(1.0f, autoTime_ / autoDuration_);
        // Cubic ease-out: fast at first, slow at the end. At half the time, t becomes 1 - 0.125 =
        // 0.875.
        if (autoAttenuated_) t = 1 - (1 - t) * (1 - t) * (1 - t);
        const Vec2 p = autoFrom_ + (autoTo_ - autoFrom_) * t;
        inner_->setPosition(clampPosition(p));
        onInnerMoved();
        notify(EventType::Scrolling);
        if (autoTime_ >= autoDuration_) {
            // Cleared before the event, so a callback that starts another timed scroll does not
            // have it switched off again.
            autoScrolling_ = false;
            notify(EventType::AutoscrollEnded);
        }
        return;
    }
    if (velocity_.x != 0 || velocity_.y != 0) {
        const Vec2 before = inner_->getPosition();
        moveInner(velocity_ * dt);
        const Vec2 after = inner_->getPosition();
        // Raising the decay to the power of dt makes slowing down independent of the frame rate. A
        // speed of 1000 falls to about 224 after half a second and to 50 after one.
        velocity_ = velocity_ * std::pow(kInertiaDecay, dt);
        // Stops at the ends of the range and when slow.
        if (after.x == before.x) velocity_.x = 0;
        // Each axis stops separately, so a diagonal fling that meets one edge goes on along the
        // other.
        if (after.y == before.y) velocity_.y = 0;
        if (velocity_.length() < kInertiaStop) velocity_ = Vec2();
    }
}

// ---- touches

void ScrollView::handleDragStart(Touch* touch) {
    // A touch halts any running motion at once, even if it turns out to be a tap. tracking_ means
    // a finger is down; dragging_ is set only after it has moved far enough.
    tracking_ = true;
    dragging_ = false;
    autoScrolling_ = false;
    velocity_ = Vec2();
    recentDelta_ = Vec2();
    sinceMove_ = 0;
    touchStart_ = touch->getLocation();
    lastTouch_ = touchStart_;
}

void ScrollView::handleDragMove(Touch* touch) {
    if (!tracking_) return;
    const Vec2 p = touch->getLocation();
    if (!dragging_) {
        Vec2 moved = p - touchStart_;
        // Only movement along the scroll direction counts towards the threshold, so a sideways
        // swipe does not start a drag in a vertical view.
        if (direction_ == Direction::Vertical) moved.x = 0;
        if (direction_ == Direction::Horizontal) moved.y = 0;
        if (moved.length() < kDragThreshold) return;
        // lastTouch_ is still the starting point here, so the first step includes the distance
        // spent reaching the threshold.
        dragging_ = true;
    }
    // Movement is applied in the view's own space (a scaled view scrolls with the finger).
    const Vec2 delta = convertToNodeSpace(p) - convertToNodeSpace(lastTouch_);
    lastTouch_ = p;
    recentDelta_ += delta;
    sinceMove_ = 0;
    moveInner(delta);
}

void ScrollView::handleDragEnd() {
    // Makes a second call for the same touch do nothing.
    if (!tracking_) return;
    tracking_ = false;
    const bool wasDragging = dragging_;
    dragging_ = false;
    // A tap, or a view with inertia turned off, ends without momentum.
    if (!wasDragging || !inertia_) {
        velocity_ = Vec2();
        return;
    }
    // Moves gathered since the last frame count too (a fling released within one frame).
    if (recentDelta_.x != 0 || recentDelta_.y != 0) velocity_ = velocity_ * 0.4f + recentDelta_ * 60.0f * 0.6f;
    recentDelta_ = Vec2();
    // A finger held still before release does not fling.
    if (sinceMove_ > 0.1f) velocity_ = Vec2();
    // Scaling the unit vector keeps the direction: (8000, 6000) has length 10000 and becomes
    // (4800, 3600).
    if (velocity_.length() > kMaxSpeed) velocity_ = velocity_.getNormalized() * kMaxSpeed;
    // A fling needs at least 50 points per second to start, though once going it runs on down to
    // 5.
    if (velocity_.length() < kInertiaStop * 10) velocity_ = Vec2();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A touch the widget refuses must not start tracking.
    if (!Widget::onTouchBegan(touch, event)) return false;
    handleDragStart(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    handleDragMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    handleDragEnd();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    handleDragEnd();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // A view that cannot take touches does not scroll but still passes the event outwards.
    if (!canTakeTouches()) {
        Widget::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::Began: handleDragStart(touch); break;
        case TouchEventType::Moved:
            handleDragMove(touch);
            // Once the finger is dragging, the child's press is cancelled so that letting go does
            // not count as a click on it.
            if (dragging_) sender->cancelPress();
            break;
        case TouchEventType::Ended:
        // Cancelling ends the drag just as lifting the finger does, so momentum may follow.
        case TouchEventType::Canceled: handleDragEnd(); break;
    }
    // An outer scroll view sees the touch as well (a horizontal strip inside a vertical list).
    Widget::interceptTouchEvent(type, sender, touch);
}

// ---- children live in the inner container

void ScrollView::addChild(Node* child, int localZOrder) {
    // The container itself, and anything added before it exists, becomes a direct child of the
    // view.
    if (!inner_ || child == inner_.get()) {
        Layout::addChild(child, localZOrder);
        return;
    }
    inner_->addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_.get())
        inner_->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Removes the content only; the container stays, since the other methods depend on it.
    if (inner_) inner_->removeAllChildrenWithCleanup(cleanup);
}

// Returns all content nodes, including those scrolled out of sight.
const std::vector<Node*>& ScrollView::getChildrenInView() const { return inner_->getChildren(); }

void ScrollView::visit(
    Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity, const Color3B& parentColor) {
    // The children are drawn first, so the bar lies on top of them.
    Layout::visit(renderer, parentToWorld, parentOpacity, parentColor);
    if (!isVisible() || !scrollBar_) return;
    // A thin bar along the right edge (vertical) or the bottom edge (horizontal).
    const Size v = getContentSize(), in = inner_->getContentSize();
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    // Both opacities scale the base alpha of 150: a parent at 255 and an own opacity of 128 give
    // 75.
    const Color4B c(80, 80, 80, static_cast<uint8_t>(150 * parentOpacity / 255 * getOpacity() / 255));
    auto bar = [&](float x0, float y0, float x1, float y1) {
        const Vec2 a = toWorld.apply(Vec2(x0, y0)), b = toWorld.apply(Vec2(x1, y0)), cc = toWorld.apply(Vec2(x1, y1)),
                   d = toWorld.apply(Vec2(x0, y1));
        // Two triangles share the diagonal from a to cc. Each corner is transformed separately, so
        // the bar follows a rotated or scaled view.
        const ColorVertex quad[6] = {{a, c}, {b, c}, {cc, c}, {a, c}, {cc, c}, {d, c}};
        renderer.drawTriangles(quad, 6);
    };
    constexpr float kBar = 4, kMargin = 2;
    if ((direction_ == Direction::Vertical || direction_ == Direction::Both) && in.height > v.height) {
        // The bar's length is the visible share of the content: a view of 100 over 400 gives 25.
        // Over 1000 it would be 10, so it is raised to 20 to stay visible.
        const float len = std::max(20.0f, v.height * v.height / in.height);
        const float range = in.height - v.height;
        const float fromBottom = range > 0 ? (-inner_->getPositionY()) / range : 0; // 1 when the top shows
        // With that bar of 25, y1 runs from 25 at the bottom of the content to 100 at the top.
        const float y1 = len + (v.height - len) * fromBottom;
        bar(v.width - kBar - kMargin, y1 - len, v.width - kMargin, y1);
    }
    if ((direction_ == Direction::Horizontal || direction_ == Direction::Both) && in.width > v.width) {
        const float len = std::max(20.0f, v.width * v.width / in.width);
        const float range = in.width - v.width;
        const float shown = range > 0 ? (-inner_->getPositionX()) / range : 0;
        // For the same sizes across, x at -150 of a range of 300 is halfway, so the bar starts at
        // 75 * 0.5 = 37.5.
        const float x0 = (v.width - len) * shown;
        bar(x0, kMargin, x0 + len, kMargin + kBar);
    }
}

void ScrollView::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    Layout::draw(renderer, toWorld, displayedOpacity, displayedColor);
}

} // namespace plat::ui
