/*
 * Builds the full-screen nodes and fills rectangles with flat or shaded colour. Scene and Layer
 * take their size from the Director's visible size once, at init. LayerColor keeps its colour in
 * the node's own colour and opacity, so what reaches draw has already been combined with its
 * parents'. LayerGradient keeps two colours and a direction instead and works out one colour per
 * corner each time it draws. Both hand their corners to emitRect, which sends a four-vertex fan to
 * the renderer.
 */
#include "platform/Layer.h"

#include "platform/Director.h"
#include "platform/Renderer.h"

namespace plat {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance().getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    // A failed init deletes the object outright, as nothing else holds it yet. On success the
    // caller gets an autoreleased layer and must add it to a parent or retain it to keep it.
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    Size s = Director::getInstance().getVisibleSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the visible size and would overwrite the requested one.
    setContentSize(Size(width, height));
    return true;
}

namespace {
// The points are transformed to world space here, so rotation and skew are already in the
// vertices. The corners must run around the outline, or the fan would fold over itself.
void emitRect(Renderer& r, const AffineTransform& t, const Size& s, const Color4B corners[4]) {
    // bottom-left, bottom-right, top-right, top-left
    ColorVertex v[4] = {{t.apply(Vec2(0, 0)), corners[0]}, {t.apply(Vec2(s.width, 0)), corners[1]},
        {t.apply(Vec2(s.width, s.height)), corners[2]}, {t.apply(Vec2(0, s.height)), corners[3]}};
    r.drawTriangleFan(v, 4);
}
} // namespace

void LayerColor::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    if (displayedOpacity == 0 || size_.width <= 0 || size_.height <= 0) return;
    Color4B c(displayedColor, displayedOpacity);
    Color4B corners[4] = {c, c, c, c};
    emitRect(renderer, toWorld, size_, corners);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, vector)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    Size s = Director::getInstance().getVisibleSize();
    // The node's opacity starts at 255 because start's alpha is applied per corner in draw. Using
    // it here too would count it twice: 128 would come out as 64.
    if (!LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255), s.width, s.height)) return false;
    start_ = start;
    end_ = end;
    vector_ = vector;
    return true;
}

// The node colour is ignored, so setColor does not tint a gradient; its opacity still scales all
// four corners.
void LayerGradient::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    (void)displayedColor;
    if (displayedOpacity == 0 || size_.width <= 0 || size_.height <= 0) return;
    // Each corner's share of the way along the vector, from the centre: -1 start .. 1 end.
    Vec2 dir = vector_.getNormalized();
    // A zero direction would make reach 0 and the division below meaningless.
    if (dir == Vec2()) dir = Vec2(0, -1);
    Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The largest dot product a corner can have with dir, so f spans exactly 0 to 1. For (0, -1)
    // reach is 1: the top corners get 0 and the bottom ones 1. For a direction of (1, 1) the
    // bottom-left gets 0, the top-right 1 and the other two 0.5.
    float reach = std::fabs(dir.x) + std::fabs(dir.y);
    Color4B out[4];
    for (int i = 0; i < 4; ++i) {
        float f = (corners[i].dot(dir) / reach + 1) / 2; // 0 at the start, 1 at the end
        // Works in floats because b - a may be negative; the 0.5 rounds to nearest, so halfway
        // from 0 to 255 gives 128.
        auto mix = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (float(b) - float(a)) * f + 0.5f); };
        uint8_t alpha = mix(start_.a, end_.a);
        out[i] = Color4B(mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b),
            static_cast<uint8_t>(unsigned(alpha) * displayedOpacity / 255));
    }
    emitRect(renderer, toWorld, size_, out);
}

} // namespace plat
