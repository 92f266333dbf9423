#pragma once
// A sprite frame: a rectangle of a texture (in texture pixels), possibly stored rotated 90
// degrees clockwise in the sheet, with the offset and original size of the trimmed picture.
#include <string>

#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/Texture.h"

namespace plat {

class SpriteFrame : public Ref {
public:
    // Autoreleased. `rect` is in texture pixels (origin at the top left of the pixels); when
    // `rotated`, the rect holds the picture turned clockwise (its width is the picture's height).
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false, const Vec2& offset = Vec2(),
        const Size& originalSize = Size());
    // The whole texture.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* getTexture() const { return texture_.get(); }
    void setTexture(Texture* texture) { texture_ = texture; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    // Size of the untrimmed picture (the rect's size, unrotated, when none was given).
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

protected:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Implemented by nodes that show a sprite frame (sprites); the frame animation drives it.
class SpriteFrameHolder {
public:
    virtual ~SpriteFrameHolder() = default;
    virtual void setSpriteFrame(SpriteFrame* frame) = 0;
    virtual SpriteFrame* getSpriteFrame() const = 0;
};

} // namespace plat
