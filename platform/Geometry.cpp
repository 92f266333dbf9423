/*
 * Defines the shared constants of the geometry types and the colour, rectangle and matrix
 * operations that are not inline. Rectangles are transformed through their corner points, and
 * matrices follow the column convention, in which the right-hand factor acts first.
 */
#include "platform/Geometry.h"

#include <algorithm>

namespace plat {

// The values are constant expressions, so they are ready before dynamic initialisers in other
// source files run.
const Vec2 Vec2::ZERO{0, 0};
// Anchors are fractions of a box: x runs from 0 at the left to 1 at the right, y from 0 at the
// bottom to 1 at the top.
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};

const Color3B Color3B::WHITE{255, 255, 255}, Color3B::BLACK{0, 0, 0}, Color3B::RED{255, 0, 0},
    Color3B::GREEN{0, 255, 0}, Color3B::BLUE{0, 0, 255}, Color3B::YELLOW{255, 255, 0}, Color3B::ORANGE{255, 127, 0},
    Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255}, Color4B::BLACK{0, 0, 0, 255}, Color4B::RED{255, 0, 0, 255},
    Color4B::GREEN{0, 255, 0, 255}, Color4B::BLUE{0, 0, 255, 255}, Color4B::YELLOW{255, 255, 0, 255},
    Color4B::ORANGE{255, 127, 0, 255}, Color4B::GRAY{166, 166, 166, 255};
const Color4F Color4F::WHITE{1, 1, 1, 1}, Color4F::BLACK{0, 0, 0, 1}, Color4F::RED{1, 0, 0, 1},
    Color4F::GREEN{0, 1, 0, 1}, Color4F::BLUE{0, 0, 1, 1}, Color4F::YELLOW{1, 1, 0, 1}, Color4F::ORANGE{1, 0.5f, 0, 1},
    Color4F::GRAY{0.65f, 0.65f, 0.65f, 1};
const AffineTransform AffineTransform::IDENTITY{};

namespace {
uint8_t toByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
} // namespace

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

// An empty rectangle still counts as a point: (10, 10, 5, 5) joined with ZERO gives (0, 0, 15,
// 15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::rotationCCW(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// All four corners are needed because rotation can make any of them the extreme. A quarter turn
// counter-clockwise takes (0, 0, 2, 1) to (-1, 0, 1, 2).
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
        apply(Vec2(r.getMaxX(), r.getMaxY())), apply(Vec2(r.getMinX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Order matters: translation(10, 0) * scaling(2, 2) sends (1, 1) to (12, 2), while the reverse
// product sends it to (22, 2).
AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    // (this ∘ o)(p) = this(o(p))
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
        b * o.tx + d * o.ty + ty};
}

// The offset is mapped back through the inverted linear part: a scale of 2 with tx 10 inverts to a
// scale of 0.5 with tx -5, so 12 returns to 1.
AffineTransform AffineTransform::inverse() const {
    float det = determinant();
    if (det == 0) return IDENTITY;
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

} // namespace plat
