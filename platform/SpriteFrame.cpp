/*
 * Builds autoreleased sprite frames and fills in the original size when none is given.
 */
#include "platform/SpriteFrame.h"

namespace plat {

SpriteFrame* SpriteFrame::create(
    Texture* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    // Either side missing replaces both: a rotated 30 x 50 rect gives 50 x 30.
    if (originalSize.width <= 0 || originalSize.height <= 0)
        f->originalSize_ = rotated ? Size(rect.size.height, rect.size.width) : rect.size;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    // A null texture gives an empty frame, which Sprite shows as a placeholder.
    Size s = texture ? texture->getContentSize() : Size();
    return create(texture, Rect(0, 0, s.width, s.height));
}

} // namespace plat
