/*
 * Supplies small copyable structs for 2-D maths: vectors, sizes, rectangles, colours in three
 * layouts and an affine matrix. Rect is built from Vec2 and Size, the colour types convert into
 * one another through constructors, and AffineTransform maps points, directions and whole
 * rectangles. The types own no resources, and their named constants are declared here but defined
 * in Geometry.cpp. Equality is exact on floats, so computed values usually call for a tolerance
 * instead.
 */
#pragma once
// Plain value types of the engine: points, sizes, rectangles, colours and 2-D affine transforms.
// Coordinates are in design points with the origin at the bottom left and y growing upwards.
#include <cmath>
#include <cstdint>

namespace plat {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // No check for zero: the caller must pass a non-zero divisor to get finite results.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison, so rounding in earlier arithmetic can make nearly equal points differ;
    // fuzzyEquals takes a tolerance.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root when only comparing: test against the squared radius, such as 25 for
    // a radius of 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Zero for perpendicular vectors, positive when they point broadly the same way and negative
    // when they oppose.
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // (3, 4) becomes (0.6, 0.8). A zero vector has no direction and comes back as zero instead of
    // dividing by zero.
    Vec2 getNormalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // The tolerance applies to each axis separately, so (0, 0) and (1, 1) match with eps 1
    // although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }

    // Only declared here, because Vec2 is still incomplete inside its own body and cannot yet hold
    // a member value of its own type.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};
// Lets the scalar stand on the left, as in 2 * v.
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};

// Width and height are expected to be non-negative. With a negative width getMaxX falls below
// getMinX, and containsPoint is then false for every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges count as inside.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the result. Touching edges count as overlap, in
    // line with containsPoint: (0, 0, 10, 10) and (10, 0, 5, 5) intersect.
    bool intersectsRect(const Rect& r) const {
        return !(
            getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
    }
    // Smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    // Compares origin and size exactly, so two rectangles with the same edges after rounding may
    // still differ.
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    static const Rect ZERO;
};

// Declared ahead because the narrower colour types have constructors taking the wider ones.
struct Color4B;
struct Color4F;

// The default is white, not black; the other two colour types follow suit and default to opaque.
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    // Explicit because the alpha is dropped.
    explicit Color3B(const Color4B& c);
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha has no default here, so a caller widening a Color3B must choose the opacity.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    // Explicit because it loses precision: channels are clamped to 0..1 and rounded to a byte.
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY;
};

// Channels are not clamped, so values outside 0..1 survive arithmetic until a conversion to
// Color4B cuts them off.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 maps 255 to exactly 1, and 51 to about 0.2. Converting back to bytes
    // restores the original values because that direction rounds to nearest.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    explicit Color4F(const Color3B& c, float a_ = 1) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }
    static const Color4F WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity. The factories and operators fill these fields by position,
    // so changing their order would silently change those matrices.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Scales about the origin; to scale about another point, translate it to the origin first and
    // back afterwards.
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by `radians` (the usual mathematical sense).
    static AffineTransform rotationCCW(float radians);

    // With a and d at 2, b and c at 0 and an offset of (10, 0), the point (1, 1) maps to (12, 2);
    // applyVector gives (2, 2) for the same input.
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (directions, sizes).
    Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Axis-aligned bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // this * other: applies `other` first, then this.
    AffineTransform operator*(const AffineTransform& other) const;
    // The identity result cannot be told apart from a real inverse, so check determinant() first
    // where that matters.
    AffineTransform inverse() const; // identity when singular
    // The factor by which areas scale: negative when the transform mirrors, zero when it flattens
    // the plane to a line or point.
    float determinant() const { return a * d - b * c; }
    // Exact test, so a matrix multiplied by its own inverse may fail it through rounding.
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    static const AffineTransform IDENTITY;
};

} // namespace plat
