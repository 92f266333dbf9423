/*
 * Turns a file name, a texture or a sprite frame into a picture and draws it as one quad, as tiles
 * or as a placeholder box. Setting a picture ends either in setSpriteFrame, which stores the frame
 * and takes the content size from it, or in showPlaceholder, which drops the frame; setTextureRect
 * puts in a new frame directly. Drawing reads frame_ and the current content size, so a size
 * changed later stretches the picture. drawPicture first asks getLocalQuad for a single quad and
 * goes on to tiling when it gets none.
 */
#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SpriteFrameCache.h"

namespace plat {
namespace {

// Each missing picture is reported once per process, however many sprites ask for it.
bool firstReport(const std::string& what) {
    static std::set<std::string> reported;
    // insert reports true only for a string not yet in the set. Callers prefix "file:" or
    // "frame:", so a file and a frame of the same name are reported separately.
    return reported.insert(what).second;
}

// Opacity goes into alpha alone; the colour channels are not multiplied by it.
Color4B vertexColor(const Color3B& c, uint8_t opacity) { return Color4B(c.r, c.g, c.b, opacity); }

} // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* s = create(file);
    // On a missing file the box takes the size asked for, so the layout keeps its shape instead of
    // falling back to the default square.
    if (!s->placeholder_)
        s->setTextureRect(rect);
    else
        s->showPlaceholder(rect.size);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    // A null texture passes an empty rect, which ends in a placeholder of the default size.
    return createWithTexture(texture, texture ? Rect(Vec2(), texture->getContentSize()) : Rect(), false);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    s->initWithTexture(texture, rect, rotated);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    s->init();
    s->setSpriteFrame(name);
    s->autorelease();
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    init();
    if (!texture) {
        showPlaceholder(rect.size);
        return true;
    }
    setSpriteFrame(SpriteFrame::create(texture, rect, rotated));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return true;
}

void Sprite::showPlaceholder(const Size& size) {
    frame_.reset();
    placeholder_ = true;
    // Both sides must be positive: a size of 100 x 0 gives the 64 x 64 box, not a flat one.
    const bool given = size.width > 0 && size.height > 0;
    setContentSize(given ? size : Size(kPlaceholderSize, kPlaceholderSize));
}

void Sprite::setTexture(const std::string& file) {
    // Cached, else loaded when the file exists (a missing file is reported here, once).
    auto& cache = TextureCache::getInstance();
    // The cache is asked before the file system, so a texture registered under a key works even if
    // no such file exists. An empty name skips both lookups and goes to the placeholder.
    Texture* texture = file.empty() ? nullptr : cache.getTextureForKey(file);
    if (!texture && !file.empty() && !Files::getInstance().fullPathForFilename(file).empty())
        texture = cache.addImage(file);
    if (!texture) {
        if (firstReport("file:" + file))
            logWarning("Sprite: picture \"%s\" not found, showing a placeholder", file.c_str());
        showPlaceholder(Size());
        return;
    }
    setTexture(texture);
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) {
        showPlaceholder(Size());
        return;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    if (!frame_ || !frame_->getTexture()) {
        showPlaceholder(rect.size);
        return;
    }
    // A frame of our own: frames may be shared with the cache.
    frame_ = SpriteFrame::create(frame_->getTexture(), rect, rotated);
    // placeholder_ needs no change here: showPlaceholder clears frame_, so having a frame means
    // the flag is already false.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        showPlaceholder(Size());
        return;
    }
    frame_ = frame;
    placeholder_ = false;
    // The untrimmed size, so trimmed frames of one animation keep the node's size steady. Without
    // one the rect's size is used, with its sides swapped if turned: a rotated 30 x 50 rect is a
    // 50 x 30 picture.
    Size size = frame->getOriginalSize();
    if (size.width <= 0 || size.height <= 0) {
        const Rect& r = frame->getRect();
        size = frame->isRotated() ? Size(r.size.height, r.size.width) : r.size;
    }
    setContentSize(size);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        if (firstReport("frame:" + frameName))
            logWarning("Sprite: sprite frame \"%s\" not found, showing a placeholder", frameName.c_str());
        showPlaceholder(Size());
        return;
    }
    setSpriteFrame(frame);
}

// Works in three steps: place the trimmed picture inside the scaled original, find the texture
// corners of the rect, then turn and flip those corners. Vertex colours are left to the caller,
// and quad is not written when the result is false.
bool Sprite::getLocalQuad(TexVertex quad[4]) const {
    const Texture* tex = getTexture();
    if (!tex) return false;
    const float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    if (tw <= 0 || th <= 0) return false;
    const Rect& r = frame_->getRect();
    const bool rotated = frame_->isRotated();
    // The picture's size (unrotated) and its place inside the untrimmed original.
    const Size pic = rotated ? Size(r.size.height, r.size.width) : r.size;
    Size orig = frame_->getOriginalSize();
    if (orig.width <= 0 || orig.height <= 0) orig = pic;
    // With repeat on, an unturned rect that is larger than the texture or starts at a negative
    // origin is left to the tiling in drawPicture. Rotated rects do not tile.
    if (repeat_ && !rotated && (r.size.width > tw || r.size.height > th || r.origin.x < 0 || r.origin.y < 0))
        return false;
    // The scale is taken against the untrimmed size, not the rect, so the transparent margins
    // stretch along with the picture. The fallback to 1 avoids dividing by zero.
    const float sx = orig.width > 0 ? size_.width / orig.width : 1;
    const float sy = orig.height > 0 ? size_.height / orig.height : 1;
    const Vec2 off = frame_->getOffset();
    // The offset runs from the original's centre to the picture's centre. With an original of 100
    // wide, a picture of 60, offset 10 and content width 200, sx is 2, x0 = (20 + 10) * 2 = 60 and
    // x1 = 60 + 120 = 180.
    const float x0 = ((orig.width - pic.width) / 2 + off.x) * sx;
    const float y0 = ((orig.height - pic.height) / 2 + off.y) * sy;
    const float x1 = x0 + pic.width * sx, y1 = y0 + pic.height * sy;
    quad[0].pos = Vec2(x0, y0);
    quad[1].pos = Vec2(x1, y0);
    quad[2].pos = Vec2(x1, y1);
    quad[3].pos = Vec2(x0, y1);
    auto clampU = [&](float u) { return std::clamp(u, 0.0f, 1.0f); };
    // Coordinates are held to the texture: a rect 150 wide from 0 on a 100-pixel texture gets u1 =
    // 1, not 1.5.
    const float u0 = clampU(r.origin.x / tw), u1 = clampU((r.origin.x + r.size.width) / tw);
    const float v0 = clampU(r.origin.y / th), v1 = clampU((r.origin.y + r.size.height) / th);
    // Texture corners of the rect (v = 0 at the top row).
    const Vec2 rTL(u0, v0), rTR(u1, v0), rBL(u0, v1), rBR(u1, v1);
    Vec2 bl, br, tr, tl;
    if (!rotated) {
        bl = rBL, br = rBR, tr = rTR, tl = rTL;
    } else {
        // Stored turned clockwise: the picture's left edge is the rect's top edge.
        bl = rTL, br = rBL, tr = rBR, tl = rTR;
    }
    // Flips come after the turn has been undone, so they act along the picture's own axes even for
    // a frame stored rotated.
    if (flipX_) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flipY_) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    quad[0].uv = bl;
    quad[1].uv = br;
    quad[2].uv = tr;
    quad[3].uv = tl;
    return true;
}

void Sprite::drawPicture(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) const {
    if (placeholder_ || !getTexture()) {
        // A sprite without a picture also comes here; at zero size it draws nothing.
        if (size_.width <= 0 || size_.height <= 0) return;
        // A visible box: a translucent magenta fill with a solid border and a cross.
        const Color4B fill(255, 0, 255, static_cast<uint8_t>(color.a * 0.35f));
        const Color4B line(255, 0, 255, color.a);
        const Vec2 p[4] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size_.width, 0)),
            toWorld.apply(Vec2(size_.width, size_.height)), toWorld.apply(Vec2(0, size_.height))};
        const ColorVertex tris[6] = {
            {p[0], fill}, {p[1], fill}, {p[2], fill}, {p[0], fill}, {p[2], fill}, {p[3], fill}};
        renderer.drawTriangles(tris, 6);
        // Six segments as point pairs: the four edges, then both diagonals.
        const ColorVertex lines[12] = {{p[0], line}, {p[1], line}, {p[1], line}, {p[2], line}, {p[2], line},
            {p[3], line}, {p[3], line}, {p[0], line}, {p[0], line}, {p[2], line}, {p[1], line}, {p[3], line}};
        renderer.drawLines(lines, 12, 2);
        return;
    }
    TexVertex quad[4];
    if (getLocalQuad(quad)) {
        for (TexVertex& v : quad) {
            v.pos = toWorld.apply(v.pos);
            v.color = color;
        }
        renderer.drawQuad(getTexture(), quad, blend_);
        return;
    }
    // Tiling: one quad per texture period, the last ones cut short.
    const Texture* tex = getTexture();
    const float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    const Rect& r = frame_->getRect();
    if (r.size.width <= 0 || r.size.height <= 0) return;
    // Content units per texture pixel; stretching the node stretches the tiles and does not add
    // more.
    const float sx = size_.width / r.size.width, sy = size_.height / r.size.height;
    auto wrap = [](float v, float period) {
        // fmod keeps the sign of its first argument, so a negative origin needs the shift: -10
        // with period 64 becomes 54.
        float m = std::fmod(v, period);
        return m < 0 ? m + period : m;
    };
    // Caps the quads one sprite may emit, as a huge rect on a tiny texture would flood the
    // renderer; what lies beyond the cap stays undrawn.
    const int maxTiles = 4096;
    int tiles = 0;
    for (float ty = 0; ty < r.size.height && tiles < maxTiles;) {
        const float texY = wrap(r.origin.y + ty, th);
        const float h = std::min(th - texY, r.size.height - ty);
        for (float tx = 0; tx < r.size.width && tiles < maxTiles;) {
            const float texX = wrap(r.origin.x + tx, tw);
            // Each tile ends at the texture's edge or at the rect's end, whichever comes first. A
            // 64-pixel texture with origin 10 and width 150 gives widths 54, 64 and 32.
            const float w = std::min(tw - texX, r.size.width - tx);
            // Texture rows go down while content y goes up: the rect's top row is at the top.
            const float x0 = tx * sx, x1 = (tx + w) * sx;
            const float y1 = size_.height - ty * sy, y0 = size_.height - (ty + h) * sy;
            float u0 = texX / tw, u1 = (texX + w) / tw, v0 = texY / th, v1 = (texY + h) / th;
            if (flipX_) std::swap(u0, u1);
            if (flipY_) std::swap(v0, v1);
            float qx0 = x0, qx1 = x1, qy0 = y0, qy1 = y1;
            // Swapping the coordinates mirrors each tile in itself; its place must be mirrored too
            // or the pattern would break at the seams. At width 150, a tile at 0 to 54 moves to 96
            // to 150.
            if (flipX_) {
                qx0 = size_.width - x1;
                qx1 = size_.width - x0;
            }
            if (flipY_) {
                qy0 = size_.height - y1;
                qy1 = size_.height - y0;
            }
            TexVertex q[4];
            // Same corner order as getLocalQuad. The bottom corners take v1 because v grows
            // downwards, and flipY_ has already swapped v0 and v1 where needed.
            q[0] = {toWorld.apply(Vec2(qx0, qy0)), Vec2(u0, v1), color};
            q[1] = {toWorld.apply(Vec2(qx1, qy0)), Vec2(u1, v1), color};
            q[2] = {toWorld.apply(Vec2(qx1, qy1)), Vec2(u1, v0), color};
            q[3] = {toWorld.apply(Vec2(qx0, qy1)), Vec2(u0, v0), color};
            renderer.drawQuad(tex, q, blend_);
            ++tiles;
            tx += w;
        }
        ty += h;
    }
}

void Sprite::draw(
    Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity, const Color3B& displayedColor) {
    drawPicture(renderer, toWorld, vertexColor(displayedColor, displayedOpacity));
}

} // namespace plat
