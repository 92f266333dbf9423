/*
 * Records shapes as triangles in geometry_ and hands them to the renderer on each draw. The shape
 * calls convert vectors and colours to the geometry's own types and append; draw() applies the
 * transform, tint and opacity to a fresh copy. The stored triangles stay untouched, so moving or
 * fading the node needs no redrawing of its shapes. The line width is read when a shape is added,
 * so changing it affects later shapes only.
 */
#include "platform/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "platform/Renderer.h"

namespace plat {
namespace {

GeoPoint gp(const Vec2& v) { return {v.x, v.y}; }
GeoColor gc(const Color4F& c) { return {c.r, c.g, c.b, c.a}; }
std::vector<GeoPoint> points(const Vec2* v, size_t n) {
    std::vector<GeoPoint> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(gp(v[i]));
    return out;
}
// Rounds to the nearest byte (halves up, as lround does for these non-negative values) without
// a library call: every vertex of every draw node goes through it on each frame.
uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A dot is a fan of 32 points, which makes 30 triangles or 90 vertices.
constexpr unsigned kDotSegments = 32;

} // namespace

// A negative width becomes 0 in setLineWidth, and the geometry then adds nothing for lines and
// outlines.
DrawNode* DrawNode::create(float defaultLineWidth) {
    DrawNode* node = createAutoreleased<DrawNode>();
    if (node) node->setLineWidth(defaultLineWidth);
    return node;
}

bool DrawNode::init() { return Node::init(); }

void DrawNode::drawPolygon(
    const Vec2* vertices, int count, const Color4F& fill, float borderWidth, const Color4F& borderColor) {
    // Checked while count is still signed: a negative value cast to size_t would become a huge
    // length.
    if (!vertices || count <= 0) return;
    geometry_.addPolygon(points(vertices, static_cast<size_t>(count)), gc(fill), borderWidth, gc(borderColor));
}

void DrawNode::drawSolidPoly(const Vec2* vertices, unsigned count, const Color4F& color) {
    if (!vertices || count == 0) return;
    // With border width 0 the default border colour is never used.
    geometry_.addPolygon(points(vertices, count), gc(color), 0, {});
}

// The band is centred on the edges: corners (0,0) and (100,50) with line width 2 cover (-1,-1) to
// (101,51).
void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    geometry_.addPolyline({{o.x, o.y}, {d.x, o.y}, {d.x, d.y}, {o.x, d.y}}, lineWidth_, gc(color), true);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    geometry_.addPolygon({{o.x, o.y}, {d.x, o.y}, {d.x, d.y}, {o.x, d.y}}, gc(color), 0, {});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    geometry_.addSegment(gp(from), gp(to), lineWidth_, gc(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
    geometry_.addSegment(gp(from), gp(to), width, gc(color));
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    if (radius <= 0) return;
    geometry_.addPolygon(DrawGeometry::circlePoints(gp(center), radius, 0, kDotSegments, 1, 1), gc(color), 0, {});
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    geometry_.addTriangle(gp(a), gp(b), gp(c), gc(color));
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
    float scaleX, float scaleY, const Color4F& color) {
    // Besides skipping shapes without an edge, this guarantees that pts.front() below has a point
    // to return.
    if (segments < 2) return;
    const auto pts = DrawGeometry::circlePoints(gp(center), radius, angle, segments, scaleX, scaleY);
    geometry_.addPolyline(pts, lineWidth_, gc(color), true);
    if (drawLineToCenter) geometry_.addSegment(pts.front(), gp(center), lineWidth_, gc(color));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
    float scaleY, const Color4F& color) {
    if (segments < 3) return;
    geometry_.addPolygon(
        DrawGeometry::circlePoints(gp(center), radius, angle, segments, scaleX, scaleY), gc(color), 0, {});
}

void DrawNode::clear() { geometry_.clear(); }

// Measured on the triangles, so line and border widths count: the outline of (0,0) to (100,50)
// with line width 2 gives origin (-1,-1) and size 102 x 52.
Rect DrawNode::getDrawnBounds() const {
    if (geometry_.empty()) return Rect::ZERO;
    float x0, y0, x1, y1;
    geometry_.bounds(x0, y0, x1, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void DrawNode::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    const auto& tris = geometry_.triangles();
    if (tris.empty()) return;
    // Opacity scales alpha only and the tint scales red, green and blue only; the colours are not
    // premultiplied. A shape alpha of 0.5 at opacity 128 gives 0.251, which is byte 64.
    const float op = displayedOpacity / 255.0f;
    const float cr = displayedColor.r / 255.0f, cg = displayedColor.g / 255.0f, cb = displayedColor.b / 255.0f;
    std::vector<ColorVertex> out;
    out.reserve(tris.size());
    for (const GeoVertex& v : tris)
        out.push_back({toWorld.apply(Vec2(v.x, v.y)),
            Color4B(byte(v.color.r * cr), byte(v.color.g * cg), byte(v.color.b * cb), byte(v.color.a * op))});
    // The buffer dies when this method returns, so a renderer that needs the vertices later must
    // copy them.
    renderer.drawTriangles(out.data(), out.size());
}

} // namespace plat
