#pragma once
// Scroll views: a clipped window onto an inner container that is dragged vertically,
// horizontally or both, with inertia after a fling. Children added to the scroll view go into
// the inner container. The inner container is at least as large as the view; a vertical view
// starts at the top. Touches on child widgets are handed to the view: a drag beyond a few points
// scrolls and cancels the child's press, a tap reaches the child.
#include "platform/widgets/Layout.h"

namespace plat::ui {

class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType { Scrolling, ScrollToTop, ScrollToBottom, ScrollToLeft, ScrollToRight, AutoscrollEnded };
    using ScrollCallback = std::function<void(Ref*, EventType)>;

    // Distance a touch must move before it counts as a drag.
    static constexpr float kDragThreshold = 10;

    static ScrollView* create();
    bool init() override;
    ScrollView() = default; // use create()

    virtual void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_.get(); }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Bottom-left corner of the inner container in the view (clamped to the scroll range).
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;

    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setBounceEnabled(bool on) { bounce_ = on; } // accepted; scrolling stays in range
    bool isBounceEnabled() const { return bounce_; }
    bool isScrolling() const {
        return dragging_ || autoScrolling_ || std::abs(velocity_.x) + std::abs(velocity_.y) > 0;
    }
    bool isDragging() const { return dragging_; }
    void addEventListener(ScrollCallback callback) { onScroll_ = std::move(callback); }

    // Jumps at once or scrolls over `seconds` (eased out when `attenuated`).
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void stopAutoScroll();

    // Children go into the inner container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildrenInView() const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
        const Color3B& parentColor) override;

protected:
    // Range of the inner container's position: min is the most scrolled-down/right value.
    Vec2 minPosition() const;
    Vec2 maxPosition() const;
    Vec2 clampPosition(const Vec2& p) const;
    void moveInner(const Vec2& delta);
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    void handleDragStart(Touch* touch);
    void handleDragMove(Touch* touch);
    void handleDragEnd();
    virtual void onInnerMoved() {}
    void notify(EventType type);

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::Vertical;
    bool scrollBar_ = true;
    bool inertia_ = true;
    bool bounce_ = false;
    ScrollCallback onScroll_;

    // Drag state.
    bool tracking_ = false; // a touch is down on the view or a child
    bool dragging_ = false; // it moved beyond the threshold
    Vec2 touchStart_;
    Vec2 lastTouch_;
    Vec2 recentDelta_; // movement since the last frame
    Vec2 velocity_; // points per second (drag tracking, then inertia)
    float sinceMove_ = 0;
    // Auto scroll.
    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTime_ = 0, autoDuration_ = 0;
    bool autoAttenuated_ = false;
};

} // namespace plat::ui
