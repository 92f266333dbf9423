/*
 * Builds every shape from coloured triangles appended to one list in call order. Fills become
 * fans, borders and outlines become bands of two triangles per edge, and both end in addTriangle,
 * where the list grows. circlePoints appends nothing: its points are for the caller to pass on to
 * a polygon or polyline.
 */
#include "platform/DrawGeometry.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// Unit normal, left of the direction a to b with y up: (0,0) to (10,0) gives (0,1). Coinciding
// points give (0,0) rather than a division by zero.
GeoPoint normalOf(GeoPoint a, GeoPoint b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return {0, 0};
    return {-dy / len, dx / len};
}

} // namespace

void DrawGeometry::addTriangle(GeoPoint a, GeoPoint b, GeoPoint c, GeoColor color) {
    triangles_.push_back({a.x, a.y, color});
    triangles_.push_back({b.x, b.y, color});
    triangles_.push_back({c.x, c.y, color});
}

void DrawGeometry::addPolygon(const std::vector<GeoPoint>& points, GeoColor fill, float borderWidth, GeoColor border) {
    // Two points enclose no area, so only the border remains, as a plain segment.
    if (points.size() < 3) {
        if (points.size() == 2 && borderWidth > 0) addSegment(points[0], points[1], borderWidth, border);
        return;
    }
    if (fill.a > 0)
        for (std::size_t i = 1; i + 1 < points.size(); ++i) addTriangle(points[0], points[i], points[i + 1], fill);
    // Added after the fill, so in list order the border's inner half comes on top of it.
    if (borderWidth > 0 && border.a > 0) addPolyline(points, borderWidth, border, true);
}

// Offsets both ends by half the width along the normal: (0,0) to (10,0) with width 2 gives corners
// at y 1 and -1.
void DrawGeometry::addSegment(GeoPoint a, GeoPoint b, float width, GeoColor color) {
    if (width <= 0) return;
    const GeoPoint n = normalOf(a, b);
    const float h = width / 2;
    const GeoPoint a0{a.x + n.x * h, a.y + n.y * h}, a1{a.x - n.x * h, a.y - n.y * h};
    const GeoPoint b0{b.x + n.x * h, b.y + n.y * h}, b1{b.x - n.x * h, b.y - n.y * h};
    addTriangle(a0, a1, b1, color);
    addTriangle(a0, b1, b0, color);
}

void DrawGeometry::addPolyline(const std::vector<GeoPoint>& input, float width, GeoColor color, bool closed) {
    // Repeated points (a rounded rectangle's edge end is also its first arc point) have no
    // direction: drop them, or the mitred joins beside them would spike.
    std::vector<GeoPoint> pts;
    pts.reserve(input.size());
    auto same = [](GeoPoint a, GeoPoint b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
    for (const GeoPoint& p : input) {
        if (pts.empty() || !same(pts.back(), p)) pts.push_back(p);
    }
    if (closed && pts.size() > 1 && same(pts.front(), pts.back())) pts.pop_back();
    const std::size_t n = pts.size();
    // Counted after the repeats are dropped, so a line whose points all coincide adds nothing.
    if (n < 2 || width <= 0) return;
    const float h = width / 2;
    // Mitred joins: each vertex moves along the bisector of its two edge normals.
    std::vector<GeoPoint> outer(n), inner(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0. An open
        // line's ends also read a wrapped neighbour, which hasPrev and hasNext then ignore.
        const GeoPoint prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        GeoPoint n0 = hasPrev ? normalOf(prev, cur) : GeoPoint{0, 0};
        GeoPoint n1 = hasNext ? normalOf(cur, next) : GeoPoint{0, 0};
        // An open end borrows the normal of its only edge, so the band is cut square there.
        if (!hasPrev) n0 = n1;
        if (!hasNext) n1 = n0;
        GeoPoint m{n0.x + n1.x, n0.y + n1.y};
        float len = std::sqrt(m.x * m.x + m.y * m.y);
        // The line folds straight back and the normals cancel out: use one of them instead of
        // dividing by almost zero.
        if (len < 1e-4f) {
            m = n1;
            len = 1;
        }
        m = {m.x / len, m.y / len};
        float d = m.x * n1.x + m.y * n1.y;
        // Dividing by d keeps the band's width through the bend: at a right angle d is 0.707, so
        // the corner moves 1.414 h. The cap of 4 h meets h / d exactly at d = 0.25.
        float ext = d > 0.25f ? h / d : h * 4; // long spikes at very sharp corners are capped
        outer[i] = {cur.x + m.x * ext, cur.y + m.y * ext};
        inner[i] = {cur.x - m.x * ext, cur.y - m.y * ext};
    }
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const std::size_t j = (i + 1) % n;
        addTriangle(outer[i], inner[i], inner[j], color);
        addTriangle(outer[i], inner[j], outer[j], color);
    }
}

// The start point is not repeated at the end, so an outline must be drawn closed. Scaling comes
// after the angle, so the ellipse's axes stay parallel to x and y.
std::vector<GeoPoint> DrawGeometry::circlePoints(
    GeoPoint c, float radius, float angle, unsigned segments, float scaleX, float scaleY) {
    std::vector<GeoPoint> pts;
    if (segments == 0) return pts;
    pts.reserve(segments);
    const float step = 2.0f * 3.14159265358979f / static_cast<float>(segments);
    for (unsigned i = 0; i < segments; ++i) {
        const float a = angle + step * static_cast<float>(i);
        pts.push_back({c.x + std::cos(a) * radius * scaleX, c.y + std::sin(a) * radius * scaleY});
    }
    return pts;
}

void DrawGeometry::bounds(float& minX, float& minY, float& maxX, float& maxY) const {
    if (triangles_.empty()) {
        minX = minY = maxX = maxY = 0;
        return;
    }
    minX = maxX = triangles_[0].x;
    minY = maxY = triangles_[0].y;
    for (const GeoVertex& v : triangles_) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
}

} // namespace plat
