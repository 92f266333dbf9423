/*
 * Draws a rectangle with an optional background and can clip its content to that rectangle.
 * visit() sets up the clip around the base widget's visit, while draw() paints the background as
 * two triangles with corner colours. Both work from corners transformed to world space, so a
 * rotated or scaled layout keeps its true shape.
 */
#include "platform/widgets/Layout.h"

#include "platform/Renderer.h"

namespace plat::ui {

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    bgColor_ = color;
    // Just None is replaced. With Gradient already chosen, this call changes the start colour and
    // leaves the end colour alone.
    if (bgType_ == BackGroundColorType::None) bgType_ = BackGroundColorType::Solid;
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    bgColor_ = start;
    bgEnd_ = end;
    // A type already set to Solid stays Solid, and draw() then uses the start colour alone.
    if (bgType_ == BackGroundColorType::None) bgType_ = BackGroundColorType::Gradient;
}

void Layout::visit(
    Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity, const Color3B& parentColor) {
    if (!isVisible()) return;
    // With no area to clip to, the content is drawn unclipped.
    if (!clipping_ || size_.width <= 0 || size_.height <= 0) {
        Widget::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    // The order matters: the triangles drawn between pushClip and beginClippedContent form the
    // clip shape, what follows is drawn within it, and popClip must match the push.
    renderer.pushClip(1, false);
    const Color4B w = Color4B::WHITE;
    const Vec2 a = toWorld.apply(Vec2(0, 0)), b = toWorld.apply(Vec2(size_.width, 0)),
               c = toWorld.apply(Vec2(size_.width, size_.height)), d = toWorld.apply(Vec2(0, size_.height));
    const ColorVertex rect[6] = {{a, w}, {b, w}, {c, w}, {a, w}, {c, w}, {d, w}};
    renderer.drawTriangles(rect, 6);
    renderer.beginClippedContent();
    Widget::visit(renderer, parentToWorld, parentOpacity, parentColor);
    renderer.popClip();
}

void Layout::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    if (bgType_ == BackGroundColorType::None || size_.width <= 0 || size_.height <= 0) return;
    // Multiplies in int before narrowing: 128 with 128 gives 16384 / 255, cut to 64.
    const uint8_t alpha = static_cast<uint8_t>(bgOpacity_ * displayedOpacity / 255);
    if (alpha == 0) return;
    auto tint = [&](const Color3B& c) {
        return Color4B(static_cast<uint8_t>(c.r * displayedColor.r / 255),
            static_cast<uint8_t>(c.g * displayedColor.g / 255), static_cast<uint8_t>(c.b * displayedColor.b / 255),
            alpha);
    };
    const Color4B top = tint(bgColor_);
    const Color4B bottom = bgType_ == BackGroundColorType::Gradient ? tint(bgEnd_) : top;
    const Vec2 a = toWorld.apply(Vec2(0, 0)), b = toWorld.apply(Vec2(size_.width, 0)),
               c = toWorld.apply(Vec2(size_.width, size_.height)), d = toWorld.apply(Vec2(0, size_.height));
    // Corners c and d are the upper edge, as y grows upwards. A gradient thus runs from the start
    // colour at the top to the end colour at the bottom.
    const ColorVertex rect[6] = {{a, bottom}, {b, bottom}, {c, top}, {a, bottom}, {c, top}, {d, top}};
    renderer.drawTriangles(rect, 6);
}

} // namespace plat::ui
