#pragma once
// Scenes and layers: nodes anchored at their bottom-left corner that cover the visible area.
#include "platform/Node.h"

namespace plat {

class Event;
class Touch;

// The root of a running tree (Director::runWithScene / replaceScene).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override; // content size = the design size
public:
    Scene() = default;

protected:
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override; // content size = the design size, anchor (0, 0)

    // Overridable touch handlers, for subclasses that bind them to their own listener.
    virtual bool onTouchBegan(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void onTouchMoved(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void onTouchEnded(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void onTouchCancelled(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }

public:
    Layer() = default;

protected:
};

// A filled rectangle of its content size; its colour's alpha is the node's opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create(); // transparent black, design size
    static LayerColor* create(const Color4B& color); // design size
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

public:
    LayerColor() = default;

protected:
};

// A rectangle shaded from `start` to `end` along `vector` (default top to bottom).
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);
    using LayerColor::initWithColor;
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& c) { start_ = Color4B(c, start_.a); }
    void setEndColor(const Color3B& c) { end_ = Color4B(c, end_.a); }
    void setStartOpacity(uint8_t a) { start_.a = a; }
    void setEndOpacity(uint8_t a) { end_.a = a; }
    const Color4B& getStartColor() const { return start_; }
    const Color4B& getEndColor() const { return end_; }
    void setVector(const Vec2& v) { vector_ = v; }
    const Vec2& getVector() const { return vector_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

public:
    LayerGradient() = default;

protected:
    Color4B start_, end_;
    Vec2 vector_{0, -1};
};

} // namespace plat
