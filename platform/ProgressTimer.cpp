/*
 * Draws the part of a sprite's picture that a percentage selects, either as a rectangle or as a
 * sector. getBarRect() and getRadialPolygon() work in a unit square with (0, 0) at the bottom
 * left, and draw() maps their points onto the sprite's quad for position and uv alike, so the
 * picture is cut and not squeezed. The setters clamp their values, and the geometry relies on
 * those ranges.
 */
#include "platform/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "platform/Renderer.h"

namespace plat {
namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 clamp01(const Vec2& v) { return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)); }

// Where the ray from `m` at `deg` (clockwise from up) leaves the unit square.
Vec2 boundaryPoint(const Vec2& m, float deg) {
    const float a = deg * kPi / 180.0f;
    // Sine gives x and cosine gives y because the angle starts at up and runs clockwise.
    const float dx = std::sin(a), dy = std::cos(a);
    float t = 1e9f;
    // t is the distance to the nearest side the ray heads for; near-zero components are skipped to
    // avoid a huge quotient. From (0.5, 0.5) at 90 degrees, t is 0.5 and the point is (1, 0.5).
    if (dx > 1e-6f) t = std::min(t, (1 - m.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -m.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - m.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -m.y / dy);
    if (t > 1e8f) t = 0;
    return Vec2(std::clamp(m.x + dx * t, 0.0f, 1.0f), std::clamp(m.y + dy * t, 0.0f, 1.0f));
}

// Clockwise-from-up angle of the direction from `m` to `p`, in [0, 360).
float angleTo(const Vec2& m, const Vec2& p) {
    // The arguments are x then y, to match the clockwise-from-up convention. From the centre, the
    // top-left corner gives -45, which becomes 315.
    float deg = std::atan2(p.x - m.x, p.y - m.y) * 180.0f / kPi;
    if (deg < 0) deg += 360;
    return deg;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

bool ProgressTimer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    init();
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // A null sprite gives an empty size, and draw() then emits nothing.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN is caught first because std::clamp would pass it through, and it would also get past the
    // <= 0 tests.
    percentage_ = std::isnan(percentage) ? 0 : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { midpoint_ = clamp01(midpoint); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { changeRate_ = clamp01(rate); }

Rect ProgressTimer::getBarRect() const {
    const float alpha = percentage_ / 100.0f;
    // ax and ay are the shown fractions of each axis. At 25 percent, rate 1 gives 0.25, rate 0.5
    // gives 0.625 and rate 0 gives 1.
    const float ax = 1 - changeRate_.x * (1 - alpha);
    const float ay = 1 - changeRate_.y * (1 - alpha);
    Vec2 m = midpoint_;
    if (reverse_) m = Vec2(1 - m.x, 1 - m.y);
    // The hidden part is shared out on both sides of the midpoint, so the width is always ax. At
    // ax = 0.5, midpoint 0 shows 0 to 0.5, midpoint 0.5 shows 0.25 to 0.75, and midpoint 0
    // reversed shows 0.5 to 1.
    const float x0 = m.x * (1 - ax), x1 = m.x + (1 - m.x) * ax;
    const float y0 = m.y * (1 - ay), y1 = m.y + (1 - m.y) * ay;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// At 25 percent around the centre the sweep is 90, the stops are 0, 45 and 90, and the outline is
// the midpoint, (0.5, 1), (1, 1), (1, 0.5). Without the corner stop, the edge would cut straight
// across.
std::vector<Vec2> ProgressTimer::getRadialPolygon() const {
    std::vector<Vec2> pts;
    if (percentage_ <= 0) return pts;
    const float sweep = 360.0f * percentage_ / 100.0f;
    const Vec2 m = midpoint_;
    pts.push_back(m);
    // The corners passed on the way, in sweep order, between the start and the end ray.
    std::vector<float> stops = {0};
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    for (const Vec2& c : corners) {
        float a = angleTo(m, c);
        // Reversed, angles are measured counter-clockwise, which lists the corners in falling
        // order; hence the sort below.
        if (reverse_) a = a == 0 ? 0 : 360 - a;
        if (a > 0 && a < sweep) stops.push_back(a);
    }
    std::sort(stops.begin(), stops.end());
    stops.push_back(sweep);
    for (float a : stops) pts.push_back(boundaryPoint(m, reverse_ ? -a : a));
    return pts;
}

void ProgressTimer::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    if (!sprite_ || percentage_ <= 0) return;
    TexVertex q[4];
    if (!sprite_->getLocalQuad(q)) return;
    // Scale the sprite's quad to this node's content size.
    const Size sz = sprite_->getContentSize();
    // An empty sprite side keeps scale 1 instead of dividing by zero.
    const float sx = sz.width > 0 ? size_.width / sz.width : 1, sy = sz.height > 0 ? size_.height / sz.height : 1;
    for (TexVertex& v : q) v.pos = Vec2(v.pos.x * sx, v.pos.y * sy);
    // The sprite is held but not added as a child here, so its own colour and opacity are
    // multiplied in by hand.
    const Color3B sc = sprite_->getColor();
    const Color4B color(static_cast<uint8_t>(sc.r * displayedColor.r / 255),
        static_cast<uint8_t>(sc.g * displayedColor.g / 255), static_cast<uint8_t>(sc.b * displayedColor.b / 255),
        static_cast<uint8_t>(sprite_->getOpacity() * displayedOpacity / 255));
    // A normalised point of the picture to a vertex (the quad is a parallelogram).
    auto at = [&](const Vec2& n) {
        TexVertex v;
        // Corner 0 is the origin, with corners 1 and 3 giving the horizontal and vertical axes.
        v.pos = q[0].pos + (q[1].pos - q[0].pos) * n.x + (q[3].pos - q[0].pos) * n.y;
        v.uv = q[0].uv + (q[1].uv - q[0].uv) * n.x + (q[3].uv - q[0].uv) * n.y;
        v.pos = toWorld.apply(v.pos);
        v.color = color;
        return v;
    };
    if (type_ == Type::Bar) {
        const Rect r = getBarRect();
        if (r.size.width <= 0 || r.size.height <= 0) return;
        const TexVertex out[4] = {at(Vec2(r.getMinX(), r.getMinY())), at(Vec2(r.getMaxX(), r.getMinY())),
            at(Vec2(r.getMaxX(), r.getMaxY())), at(Vec2(r.getMinX(), r.getMaxY()))};
        renderer.drawQuad(sprite_->getTexture(), out, sprite_->getBlendMode());
        return;
    }
    const std::vector<Vec2> poly = getRadialPolygon();
    std::vector<TexVertex> tris;
    // Unrolls the outline into a triangle fan around the midpoint; four points give two triangles.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        tris.push_back(at(poly[0]));
        tris.push_back(at(poly[i]));
        tris.push_back(at(poly[i + 1]));
    }
    if (!tris.empty())
        renderer.drawTexturedTriangles(sprite_->getTexture(), tris.data(), tris.size(), sprite_->getBlendMode());
}

} // namespace plat
