#pragma once
// What node kinds draw into. Every vertex is already in world (design) coordinates: points with
// the origin at the bottom left of the design area, y up; the backend maps the design area
// onto its viewport. Colours are straight (not premultiplied) RGBA with the node's displayed
// opacity already applied to alpha.
//
// A node's draw() emits:
//  - textured geometry (drawQuad, drawTexturedTriangles): uv in [0, 1] with v = 0 at the top row
//    of the texture's pixels; the colour multiplies the texel (A8 textures: white with that alpha);
//  - coloured geometry (drawTriangles, drawTriangleFan, drawLines);
//  - clipping: pushClip starts a stencil shape (what is drawn next only shapes the stencil, where
//    the texel alpha exceeds `alphaThreshold`; 1 means every drawn pixel counts), beginClippedContent
//    switches to the clipped content (drawn only inside the shape, or only outside it when
//    `inverted`), popClip ends it. Clips nest.
#include <cstddef>
#include <cstdint>

#include "platform/Geometry.h"

namespace plat {

class Texture;

struct TexVertex {
    Vec2 pos;
    Vec2 uv;
    Color4B color;
};

struct ColorVertex {
    Vec2 pos;
    Color4B color;
};

class Node;

// What the backend does with a node drawn as a picture (see Node::setDrawnAsPicture).
enum class PictureUse {
    None, // no picture: draw the subtree
    Shown, // the picture was still good and is drawn: skip the subtree
    Recording, // draw the subtree (it goes into the picture), then call endPicture
};

enum class BlendMode {
    Alpha, // straight alpha (the default)
    Premultiplied, // texels are premultiplied
    Additive, // particles, glows
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Once per frame around the draw visit. `designSize` is the design area in points.
    virtual void beginFrame(const Size& designSize) { (void)designSize; }
    virtual void endFrame() {}

    // Quad corners in the order bottom-left, bottom-right, top-right, top-left.
    virtual void drawQuad(const Texture* texture, const TexVertex quad[4], BlendMode blend) = 0;
    // Textured triangle list (3 vertices per triangle).
    virtual void drawTexturedTriangles(
        const Texture* texture, const TexVertex* vertices, size_t count, BlendMode blend) = 0;
    // Coloured triangle list (3 vertices per triangle).
    virtual void drawTriangles(const ColorVertex* vertices, size_t count) = 0;
    // Coloured fan: vertex 0 is the hub.
    virtual void drawTriangleFan(const ColorVertex* vertices, size_t count) = 0;
    // Coloured line segments (2 vertices per segment), `width` in points.
    virtual void drawLines(const ColorVertex* vertices, size_t count, float width) = 0;

    virtual void pushClip(float alphaThreshold, bool inverted) = 0;
    virtual void beginClippedContent() = 0;
    virtual void popClip() = 0;

    // Pictures of still subtrees. `world`, `opacity` and `color` are the node's displayed ones.
    // After Recording, endPicture shows the new picture and returns true, or returns false when
    // the recording was given up (the subtree is then drawn again, directly).
    virtual PictureUse usePicture(Node& node, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
        (void)node, (void)world, (void)opacity, (void)color;
        return PictureUse::None;
    }
    virtual bool endPicture(Node& node) {
        (void)node;
        return false;
    }
};

} // namespace plat
