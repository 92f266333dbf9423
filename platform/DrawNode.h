#pragma once
// Draw nodes: shapes kept as coloured triangles in the node's coordinates until clear().
// Outlines (lines, rectangles, circles) use the node's line width; polygons have their own
// border width; segments their own width. Every width is the full thickness in points.
#include <vector>

#include "platform/DrawGeometry.h"
#include "platform/Node.h"

namespace plat {

class DrawNode : public Node {
public:
    static DrawNode* create(float defaultLineWidth = 1);
    bool init() override;

    void setLineWidth(float width) { lineWidth_ = width > 0 ? width : 0; }
    float getLineWidth() const { return lineWidth_; }

    // A filled polygon with a border of `borderWidth` (0: none) centred on its edges.
    void drawPolygon(
        const Vec2* vertices, int count, const Color4F& fill, float borderWidth, const Color4F& borderColor);
    void drawPolygon(
        const std::vector<Vec2>& vertices, const Color4F& fill, float borderWidth, const Color4F& borderColor) {
        drawPolygon(vertices.data(), static_cast<int>(vertices.size()), fill, borderWidth, borderColor);
    }
    void drawSolidPoly(const Vec2* vertices, unsigned count, const Color4F& color);
    void drawSolidPoly(const std::vector<Vec2>& vertices, const Color4F& color) {
        drawSolidPoly(vertices.data(), static_cast<unsigned>(vertices.size()), color);
    }
    // Outline of the rectangle with corners `origin` and `destination`.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // A band of `width` from `from` to `to`.
    void drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // An ellipse outline of `segments` points starting at `angle` (radians), radii radius x scale;
    // `drawLineToCenter` adds a line from the start point to the centre.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
        float scaleX, float scaleY, const Color4F& color);
    void drawCircle(
        const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter, const Color4F& color) {
        drawCircle(center, radius, angle, segments, drawLineToCenter, 1, 1, color);
    }
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX, float scaleY,
        const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color) {
        drawSolidCircle(center, radius, angle, segments, 1, 1, color);
    }
    // Removes every shape.
    void clear();

    const DrawGeometry& getGeometry() const { return geometry_; }
    // Bounds of the drawn shapes in node coordinates (Rect::ZERO when empty).
    Rect getDrawnBounds() const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

public:
    DrawNode() = default; // use create()

protected:
    float lineWidth_ = 1;
    DrawGeometry geometry_;
};

} // namespace plat
