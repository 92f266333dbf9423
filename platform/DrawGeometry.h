#pragma once
// Triangle geometry of draw nodes: polygons, outlines, segments, dots and circles turned into
// coloured triangles in the node's coordinates. Backends draw the triangles as they are.
#include <vector>

namespace plat {

struct GeoPoint {
    float x = 0, y = 0;
};

struct GeoColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct GeoVertex {
    float x = 0, y = 0;
    GeoColor color;
};

class DrawGeometry {
public:
    // Three vertices per triangle.
    const std::vector<GeoVertex>& triangles() const { return triangles_; }
    bool empty() const { return triangles_.empty(); }
    void clear() { triangles_.clear(); }

    void addTriangle(GeoPoint a, GeoPoint b, GeoPoint c, GeoColor color);
    // A filled polygon (fan from the first vertex: convex and star-shaped from it), optionally
    // with a border band of `borderWidth` centred on its edges.
    void addPolygon(const std::vector<GeoPoint>& points, GeoColor fill, float borderWidth, GeoColor border);
    // A band of `width` along the polyline; `closed` joins the last point to the first.
    void addPolyline(const std::vector<GeoPoint>& points, float width, GeoColor color, bool closed);
    // A straight band of `width` from `a` to `b`.
    void addSegment(GeoPoint a, GeoPoint b, float width, GeoColor color);
    // Points of an ellipse: `segments` points from `angle` (radians), radii radius x scale.
    static std::vector<GeoPoint> circlePoints(
        GeoPoint center, float radius, float angle, unsigned segments, float scaleX, float scaleY);

    // Smallest rectangle holding every triangle: {minX, minY, maxX, maxY}; zeros when empty.
    void bounds(float& minX, float& minY, float& maxX, float& maxY) const;

private:
    std::vector<GeoVertex> triangles_;
};

} // namespace plat
