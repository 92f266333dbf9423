#pragma once
// Sprites: a picture (a file, a texture or a sprite frame) drawn over the node's content size.
//
// Setting a picture sets the content size to the picture's size; a later setContentSize stretches
// the picture to the new size. A texture rect larger than the texture tiles it when repeat is on
// (carpets, header strips). A picture that cannot be found never fails: the sprite shows a
// visible placeholder box (64 x 64 unless a size is given) and the problem is logged once.
#include <string>

#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/SpriteFrame.h"
#include "platform/Texture.h"

namespace plat {

class Sprite : public Node, public SpriteFrameHolder {
public:
    static constexpr float kPlaceholderSize = 64;

    static Sprite* create(); // no picture, zero size
    // An asset path or an absolute path (a cached avatar in the writable folder).
    static Sprite* create(const std::string& file);
    // Part of a picture; `rect` is in texture pixels from the top left (may exceed the texture).
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // ---- picture
    void setTexture(const std::string& file);
    void setTexture(Texture* texture); // the whole texture
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // The shown part of the texture; sets the content size to the rect's size.
    void setTextureRect(const Rect& rect, bool rotated = false);
    Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect(); }
    void setSpriteFrame(SpriteFrame* frame) override;
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const override { return frame_.get(); }
    // Tile the texture where the texture rect goes beyond it (instead of clamping to the edge).
    void setTextureRepeat(bool repeat) { repeat_ = repeat; }
    bool isTextureRepeat() const { return repeat_; }
    // Whether the picture was missing and the placeholder box is shown.
    bool isPlaceholder() const { return placeholder_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // The picture's quad in content coordinates (corners bottom-left, bottom-right, top-right,
    // top-left) with its texture coordinates, flips applied. False when there is no texture or the
    // texture rect needs tiling (repeat on and larger than the texture).
    bool getLocalQuad(TexVertex quad[4]) const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

public:
    Sprite() = default; // use create()

protected:
    void showPlaceholder(const Size& size);
    // Draws the picture through `toWorld`; used by sprite batches too.
    void drawPicture(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) const;

    RefPtr<SpriteFrame> frame_;
    bool placeholder_ = false;
    bool repeat_ = false;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace plat
