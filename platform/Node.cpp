/*
 * Keeps the node tree and everything that hangs on a node's place in it: transform, displayed
 * colour, timers, actions and drawing. A parent holds one reference to each child and keeps its
 * children sorted by z and then by arrival, which is also the order they are drawn in. Entering a
 * running tree calls onEnter downwards and lets timers and actions run; leaving it calls onExit,
 * which only pauses them, while cleanup removes them. Each frame visit passes the combined
 * transform, opacity and colour down the tree and calls draw on the way.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/Renderer.h"
#include "platform/Scheduler.h"

namespace plat {

namespace {
// Gives a growing number that settles the order of siblings with equal z. The counter is
// unsynchronised, so children must be added and reordered on one thread.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// Shared by scheduleUpdate and unscheduleUpdate; a caller's timer of the same name would be
// stopped by the latter.
const char* const kUpdateTimer = "__update";
} // namespace

Node::Node() = default;

Node::~Node() {
    // Children still attached (the node was released while holding them) are let go.
    for (Node* child : children_) {
        // Cleared before the release because a child with another owner lives on and must not
        // point at a dead parent. The release gives back the reference taken in addChild.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Timers and listeners are registered under this node's address, so they must go before the
    // memory does.
    Director& director = Director::getInstance();
    director.getScheduler().unscheduleAllForTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// ---------------------------------------------------------------- placement

void Node::setPosition(const Vec2& position) {
    position_ = position;
    usesNormalizedPosition_ = false;
}

// A normalized position is worked out on each call, so it follows the parent's size: (0.5, 0.5) in
// an 800 by 600 parent gives (400, 300). The result then refers to a member that the next call
// overwrites; copy it to keep it.
const Vec2& Node::getPosition() const {
    if (usesNormalizedPosition_) {
        Size ps = parent_ ? parent_->getContentSize() : Size();
        computedPosition_ = Vec2(normalizedPosition_.x * ps.width, normalizedPosition_.y * ps.height);
        return computedPosition_;
    }
    return position_;
}

void Node::setNormalizedPosition(const Vec2& position) {
    normalizedPosition_ = position;
    usesNormalizedPosition_ = true;
}

Vec2 Node::getNormalizedPosition() const {
    if (usesNormalizedPosition_) return normalizedPosition_;
    Size ps = parent_ ? parent_->getContentSize() : Size();
    // An axis on which the parent has no extent gives 0 instead of dividing by zero.
    return Vec2(ps.width != 0 ? position_.x / ps.width : 0, ps.height != 0 ? position_.y / ps.height : 0);
}

void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { size_ = size; }
void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotationX_ = rotationY_ = degrees; }
void Node::setRotationSkewX(float degrees) { rotationX_ = degrees; }
void Node::setRotationSkewY(float degrees) { rotationY_ = degrees; }
void Node::setRotationAroundY(float degrees) { rotationAroundY_ = degrees; }
void Node::setVisible(bool visible) { visible_ = visible; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// ---------------------------------------------------------------- colour

void Node::setColor(const Color3B& color) { color_ = color; }
void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

// Climbs through the parents for as long as each one cascades. 128 under a cascading 128 gives 128
// * 128 / 255 = 64, rounded down. It must use the same arithmetic as visit, which does this from
// the top down.
uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    if (parent_ && parent_->cascadeOpacity_) value = value * parent_->getDisplayedOpacity() / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    if (!(parent_ && parent_->cascadeColor_)) return color_;
    Color3B p = parent_->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
        static_cast<uint8_t>(color_.b * p.b / 255));
}

// ---------------------------------------------------------------- tree

void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    child->arrival_ = nextArrival();
    // upper_bound lands after the siblings with the same z, so a newcomer is drawn over them:
    // adding z 0 to children at 0, 0, 1 puts it at index 2. This needs children_ to be sorted
    // already.
    auto pos =
        std::upper_bound(children_.begin(), children_.end(), z, [](int value, const Node* n) { return value < n->z_; });
    children_.insert(pos, child);
}

// Arrival numbers are unique, so no two children compare equal and the order is fully determined.
void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(),
        [](const Node* a, const Node* b) { return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_; });
}

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this) return;
    if (child->parent_) {
        // Moving a node between parents: detach it first without clean-up.
        RefPtr<Node> keep(child);
        // Without clean-up the node keeps its timers, actions and listeners through the move.
        child->removeFromParentAndCleanup(false);
    }
    // This reference is given back by the autorelease on removal or by the parent's destructor.
    // onEnter comes last so that it finds the child already linked and in the list.
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is added, so its onEnter can already see the tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

// Looks at direct children only; of several with the same name the first in drawing order wins.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a tree that has not been attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Taken off the list before the callbacks, so a second removal from within onExit finds
    // nothing and returns. parent_ stays set until both callbacks are done, and the parent's
    // reference keeps the child alive meanwhile.
    children_.erase(it);
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    // Released at the end of the frame: the child survives a callback that removed it.
    child->autorelease();
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is emptied first, so callbacks that add or remove children cannot disturb the loop;
    // a child added by one of them stays.
    std::vector<Node*> old;
    old.swap(children_);
    for (Node* child : old) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->autorelease();
    }
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Without a parent there is nothing to sort; the one-argument addChild uses this value
        // later.
        z_ = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->z_ = localZOrder;
    // A new arrival number moves the child behind its equals even when z is unchanged: with A, B,
    // C all at 0, reordering A to 0 gives B, C, A, so A is drawn last.
    child->arrival_ = nextArrival();
    sortChildren();
}

// ---------------------------------------------------------------- geometry

AffineTransform Node::getNodeToParentTransform() const {
    float sx = scaleX_;
    // A turn around the vertical axis is drawn flat, as a narrower node: 60 degrees halves the
    // width, and beyond 90 the factor turns negative and mirrors it.
    if (rotationAroundY_ != 0) sx *= std::cos(rotationAroundY_ * kDegToRad);
    // Clockwise degrees to counter-clockwise radians.
    float rx = -rotationX_ * kDegToRad; // turns the y axis
    float ry = -rotationY_ * kDegToRad; // turns the x axis
    AffineTransform t;
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. Equal angles give a plain
    // rotation, different ones a skew. At 90 degrees and scale 1, (a, b) is (0, -1), so the x axis
    // points down: clockwise.
    t.a = std::cos(ry) * sx;
    t.b = std::sin(ry) * sx;
    t.c = -std::sin(rx) * scaleY_;
    t.d = std::cos(rx) * scaleY_;
    Vec2 pos = getPosition();
    Vec2 ap = getAnchorPointInPoints();
    // Chosen so that the anchor point lands exactly on the position. With position (200, 100),
    // anchor (50, 25) in points and no rotation, scale 1 gives (150, 75) and scale 2 gives (100,
    // 50).
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so the node's own transform applies first. Nothing is
    // cached; the cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

// In the parent's coordinates and from this node's own size; children that stick out are not
// counted.
Rect Node::getBoundingBox() const { return getNodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height)); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// As convertToNodeSpace, but measured from the anchor point instead of the bottom-left corner.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter() {
    // Must be set before resume, which does nothing more than clear the flag on a node that is not
    // running. A node paused by hand stays paused when it enters.
    running_ = true;
    if (!paused_) resume();
    // Children may be removed by their own onEnter: walk a retained copy.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    // Skips children that an earlier sibling's onEnter removed, and those added meanwhile that
    // addChild has already entered.
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// Children leave before their parent, the reverse of onEnter. paused_ is left alone, so a later
// onEnter can tell a manual pause from merely being off the tree.
void Node::onExit() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    running_ = false;
    Director& d = Director::getInstance();
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
}

// Unlike onExit this cannot be resumed: the whole subtree loses its actions, timers and listeners,
// and a node added again has to register them anew.
void Node::cleanup() {
    Director& d = Director::getInstance();
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getScheduler().unscheduleAllForTarget(this);
    d.getEventDispatcher().removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) c->cleanup();
}

// Affects this node alone; its children go on running.
void Node::pause() {
    paused_ = true;
    Director& d = Director::getInstance();
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    if (!running_) return;
    Director& d = Director::getInstance();
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument adds the action paused when the node is off the tree or paused; resume,
    // also called by onEnter, sets it going.
    Director::getInstance().getActionManager().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { Director::getInstance().getActionManager().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- timers

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& name) {
    Scheduler& s = Director::getInstance().getScheduler();
    s.scheduleOnce(std::move(callback), this, delay, name, this);
    // The call above takes no paused flag, so a node that should not be running yet is paused
    // separately; resume wakes the timer.
    if (!running_ || paused_) s.pauseTarget(this);
}

void Node::schedule(
    std::function<void(float)> callback, float interval, unsigned repeat, float delay, const std::string& name) {
    Scheduler& s = Director::getInstance().getScheduler();
    s.schedule(std::move(callback), this, interval, repeat, delay, !running_ || paused_, name, this);
    if (!running_ || paused_) s.pauseTarget(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& name) {
    schedule(std::move(callback), interval, kRepeatForever, 0, name);
}

void Node::unschedule(const std::string& name) { Director::getInstance().getScheduler().unschedule(name, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& name) const {
    return Director::getInstance().getScheduler().isScheduled(name, this);
}

void Node::scheduleUpdate() {
    // The callback holds a bare this, which is sound because the destructor unschedules everything
    // registered for the node.
    schedule([this](float dt) { update(dt); }, 0, kUpdateTimer);
}

void Node::unscheduleUpdate() { unschedule(kUpdateTimer); }

// ---------------------------------------------------------------- drawing

void Node::visit(
    Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity, const Color3B& parentColor) {
    // Hides the children too, since they are reached only from here. Opacity 0 does not stop the
    // visit, because children of a node that does not cascade keep their own.
    if (!visible_) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    uint8_t opacity = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    Color3B color(static_cast<uint8_t>(color_.r * parentColor.r / 255),
        static_cast<uint8_t>(color_.g * parentColor.g / 255), static_cast<uint8_t>(color_.b * parentColor.b / 255));
    // 255 and white leave the children's values unchanged, which is how cascading is switched off.
    uint8_t passOpacity = cascadeOpacity_ ? opacity : 255;
    Color3B passColor = cascadeColor_ ? color : Color3B::WHITE;
    // Children with negative z go beneath the node's own drawing, the rest above it. Because
    // children_ is sorted, one index serves both loops: with z -1, 0, 2 the first is drawn, then
    // the node, then the other two. draw must not change this list while it is being walked.
    auto drawSubtree = [&] {
        size_t i = 0;
        for (; i < children_.size() && children_[i]->z_ < 0; ++i)
            children_[i]->visit(renderer, world, passOpacity, passColor);
        draw(renderer, world, opacity, color);
        for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, passOpacity, passColor);
    };
    if (drawnAsPicture_) {
        // Shown means the picture stands for the whole subtree, so no draw below this node is
        // called. Recording can draw the subtree twice in a frame, so draw should not change state
        // that a second call would change again. None goes on to ordinary drawing.
        switch (renderer.usePicture(*this, world, opacity, color)) {
            case PictureUse::Shown: return;
            case PictureUse::Recording:
                drawSubtree();
                // A recording the backend had to give up left nothing on screen: draw it as it is.
                if (!renderer.endPicture(*this)) drawSubtree();
                return;
            case PictureUse::None: break;
        }
    }
    drawSubtree();
}

void Node::setDrawnAsPicture(bool on) {
    drawnAsPicture_ = on;
    if (!on) picture_.reset();
}

// Empty here: a plain node only groups and places its children, and subclasses override this to
// show something.
void Node::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    (void)renderer;
    (void)toWorld;
    (void)displayedOpacity;
    (void)displayedColor;
}

} // namespace plat
