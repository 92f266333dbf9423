#pragma once
// The scene graph.
//
// A Node has a position in its parent's space, an anchor point (fraction of its content size
// that sits on the position), content size, scale, rotation (degrees, positive is clockwise),
// rotation skew, a rotation about the vertical axis (card flips; drawn as an orthographic
// projection), visibility, colour and opacity (cascading to children only when enabled), a local
// z-order (children with negative z draw before their parent; equal z keeps insertion order),
// an integer tag and a name.
//
// Life cycle: a node whose scene is running is "running" (onEnter ran, onExit not yet). Timers,
// actions and touch listeners of a node that is not running are paused; they start when it
// enters. Removing a child with clean-up stops its actions, timers and listeners (recursively).
// A removed child is released at the end of the frame, not at once, so a node that removes
// itself inside its own callback stays alive until the callback returns.
//
// Everything here is engine-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace plat {

class Action;
class Renderer;
class Scene;
class Touch;

class Node : public Ref {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- placement
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const;
    void setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
    void setPositionY(float y) { setPosition(Vec2(getPosition().x, y)); }
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    // Position as a fraction of the parent's content size (kept while the parent resizes).
    void setNormalizedPosition(const Vec2& position);
    Vec2 getNormalizedPosition() const;

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return Vec2(anchor_.x * size_.width, anchor_.y * size_.height); }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return size_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The X scale (the common scale when X and Y are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, positive clockwise; sets both rotation skews.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotationX_; }
    // Rotation skew X turns the node's y axis, rotation skew Y its x axis (degrees, clockwise).
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }
    // Rotation about the vertical axis in degrees: the node is drawn with its x axis shortened by
    // cos(angle) (edge-on at 90).
    virtual void setRotationAroundY(float degrees);
    float getRotationAroundY() const { return rotationAroundY_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Whether this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // ---- colour
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the displayed opacity of a parent that cascades.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- identity
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Children in drawing order (z, then insertion).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }
    void reorderChild(Node* child, int localZOrder);

    // ---- geometry
    // Content rectangle in the parent's space (anchor, scale and rotation applied).
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // ---- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, timers and listeners of this node and its children.
    virtual void cleanup();

    // ---- actions (see Action.h)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers (see Scheduler.h); the callback gets the elapsed time
    // One-shot named timer. Scheduling a name that is still pending restarts it with this callback.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& name);
    // Repeating named timer: first after `delay`, then every `interval` (0: every frame), `repeat`
    // more times (kRepeatForever: until cancelled).
    void schedule(
        std::function<void(float)> callback, float interval, unsigned repeat, float delay, const std::string& name);
    void schedule(std::function<void(float)> callback, float interval, const std::string& name);
    void unschedule(const std::string& name);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& name) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Pause and resume this node's timers, actions and listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // ---- drawing
    // Walks the tree: children with z < 0, then draw(), then the others. Hidden nodes skip their
    // whole subtree. `parentToWorld` is the parent's node-to-world transform, `parentOpacity` and
    // `parentColor` what the parent passes on (its displayed values when it cascades, else opaque
    // white).
    virtual void visit(
        Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity, const Color3B& parentColor);
    // Emits this node's own geometry. `toWorld` maps content coordinates (0,0)-(w,h) to the
    // world; `displayedOpacity` and `displayedColor` include the cascade.
    virtual void draw(
        Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor);

    // ---- drawing as a picture
    // A subtree that stays still (a table's background) can be drawn once into a picture the size
    // of the window, which later frames show in a single draw. The backend keeps the picture while
    // the node's world transform, displayed opacity and colour, the window size and the picture
    // revision stay the same: whoever changes something below the node calls invalidatePicture().
    // Backends without pictures (the headless one) draw the subtree every frame; so does the
    // desktop one for a subtree that clips. Nodes that visit their children themselves (clipping
    // nodes, layouts, scroll views) are not drawn as pictures.
    void setDrawnAsPicture(bool on);
    bool isDrawnAsPicture() const { return drawnAsPicture_; }
    void invalidatePicture() { ++pictureRevision_; }
    uint32_t getPictureRevision() const { return pictureRevision_; }
    // What a backend keeps of the picture; destroyed with the node (on the engine thread).
    struct PictureData {
        virtual ~PictureData() = default;
    };
    PictureData* getPictureData() const { return picture_.get(); }
    void setPictureData(std::unique_ptr<PictureData> data) { picture_ = std::move(data); }

public:
    Node();

protected:
    void sortChildren();
    void insertChild(Node* child, int z);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec2 position_;
    Vec2 normalizedPosition_;
    bool usesNormalizedPosition_ = false;
    mutable Vec2 computedPosition_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    float rotationAroundY_ = 0;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool running_ = false;
    bool paused_ = false;
    bool drawnAsPicture_ = false;
    uint32_t pictureRevision_ = 0;
    std::unique_ptr<PictureData> picture_;
};

} // namespace plat
