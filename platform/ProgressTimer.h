#pragma once
// Progress timers: part of a sprite's picture shown by a percentage (0 to 100).
//  - Bar: the shown part grows from the midpoint (normalised, (0, 0) = bottom left) along the
//    axes whose change rate is 1; an axis with rate 0 always shows whole. Midpoint (0, 0.5)
//    with rate (1, 0) fills from the left.
//  - Radial: a sector around the midpoint, from twelve o'clock clockwise (counter-clockwise when
//    reversed).
#include <vector>

#include "platform/Node.h"
#include "platform/Sprite.h"

namespace plat {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool init() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return changeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // Bar: the shown part of the picture in normalised coordinates ((0,0)-(1,1) is all of it).
    Rect getBarRect() const;
    // Radial: the outline of the shown sector in normalised coordinates (midpoint first); empty
    // at 0 percent.
    std::vector<Vec2> getRadialPolygon() const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

public:
    ProgressTimer() = default; // use create()

protected:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    bool reverse_ = false;
};

} // namespace plat
