#include "platform/desktop/GlRenderer.h"

#include <SDL_opengl.h>

#include <cmath>
#include <memory>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Texture.h"

namespace plat::desktop {
namespace {

// The GPU copy of a texture, kept in the texture's backend slot.
struct GlTexture : Texture::BackendData {
    GLuint id = 0;
    uint32_t revision = 0;
    bool repeat = false;
    bool linear = true;
    bool opaque = false; // RGBA with alpha 255 everywhere
    ~GlTexture() override {
        if (id) glDeleteTextures(1, &id);
    }
};

// A node's picture and what it was recorded for.
struct GlPicture : Node::PictureData {
    GlBatch::Picture picture;
    AffineTransform world;
    uint8_t opacity = 0;
    Color3B color;
    uint32_t revision = 0;
    bool good = false; // recorded for the values above
    bool usable = true; // false once a recording was given up: the subtree clips
    ~GlPicture() override { GlBatch::deletePicture(picture); }

    bool recordedFor(const AffineTransform& w, uint8_t o, const Color3B& c, uint32_t r, int vpW, int vpH) const {
        return good && picture.w == vpW && picture.h == vpH && o == opacity && c == color && r == revision
            && w.a == world.a && w.b == world.b && w.c == world.c && w.d == world.d && w.tx == world.tx
            && w.ty == world.ty;
    }
};

GlVertex vertex(const Vec2& p, float u, float v, const Color4B& c) { return {p.x, p.y, u, v, c.r, c.g, c.b, c.a}; }

GlBlend toGl(BlendMode b) {
    switch (b) {
        case BlendMode::Premultiplied: return GlBlend::Premultiplied;
        case BlendMode::Additive: return GlBlend::Additive;
        default: return GlBlend::Alpha;
    }
}

// Every pixel of RGBA `pixels` has alpha 255.
bool allOpaque(const std::vector<uint8_t>& pixels, size_t bytes) {
    for (size_t i = 3; i < bytes; i += 4)
        if (pixels[i] != 255) return false;
    return true;
}

// Alpha blending of texels and colours that are all opaque writes the source as it is: the same
// pixels without blending, which a software rasteriser does at a fraction of the cost (the
// destination is not read).
GlBlend blendFor(BlendMode mode, bool opaqueTexture, const TexVertex* v, size_t n) {
    GlBlend blend = toGl(mode);
    if (blend != GlBlend::Alpha || !opaqueTexture) return blend;
    for (size_t i = 0; i < n; ++i)
        if (v[i].color.a != 255) return blend;
    return GlBlend::Opaque;
}

bool outsideUnit(const TexVertex* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (v[i].uv.x < -0.001f || v[i].uv.x > 1.001f || v[i].uv.y < -0.001f || v[i].uv.y > 1.001f) return true;
    return false;
}

} // namespace

bool GlRenderer::init() {
    ready_ = batch_.init();
    if (!ready_) logError("desktop: the OpenGL context cannot draw");
    return ready_;
}

void GlRenderer::shutdown() {
    batch_.shutdown();
    ready_ = false;
}

void GlRenderer::setViewport(int drawableW, int drawableH, int vpX, int vpY, int vpW, int vpH) {
    drawW_ = drawableW;
    drawH_ = drawableH;
    vp_[0] = vpX;
    vp_[1] = vpY;
    vp_[2] = vpW;
    vp_[3] = vpH;
}

void GlRenderer::beginFrame(const Size& designSize) {
    if (!ready_) return;
    designW_ = designSize.width;
    const float clear[4] = {clear_.r, clear_.g, clear_.b, clear_.a};
    batch_.beginFrame(drawW_, drawH_, vp_[0], vp_[1], vp_[2], vp_[3], designSize.width, designSize.height, clear);
    inFrame_ = true;
}

void GlRenderer::endFrame() {
    if (!ready_ || !inFrame_) return;
    while (batch_.clipDepth() > 0) batch_.endClip(); // an unbalanced clip must not leak into the next frame
    batch_.endFrame();
    lastDrawCalls_ = batch_.drawCalls();
    lastOverdraw_ = batch_.overdraw();
    inFrame_ = false;
}

unsigned GlRenderer::textureFor(const Texture* texture, bool needsRepeat, bool* opaque) {
    if (opaque) *opaque = false;
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return 0;
    auto* data = dynamic_cast<GlTexture*>(texture->getBackendData());
    const bool alpha = texture->getFormat() == Texture::Format::A8;
    const size_t expected = size_t(texture->getPixelsWide()) * texture->getPixelsHigh() * (alpha ? 1 : 4);
    if (!data || data->revision != texture->getRevision()) {
        // Pixels are looked at only to upload them (a picture's are decoded then), and a picture's
        // are let go once the GPU has them.
        if (texture->getPixels().size() < expected) return 0;
        if (!data) {
            auto fresh = std::make_unique<GlTexture>();
            fresh->id = batch_.createTexture(
                texture->getPixelsWide(), texture->getPixelsHigh(), texture->getPixels().data(), alpha);
            if (!fresh->id) return 0;
            fresh->revision = texture->getRevision();
            fresh->opaque = !alpha && allOpaque(texture->getPixels(), expected);
            data = fresh.get();
            // The slot belongs to the texture; the renderer only fills it.
            const_cast<Texture*>(texture)->setBackendData(std::move(fresh));
        } else {
            batch_.updateTexture(
                data->id, texture->getPixelsWide(), texture->getPixelsHigh(), texture->getPixels().data(), alpha);
            data->revision = texture->getRevision();
            data->opaque = !alpha && allOpaque(texture->getPixels(), expected);
        }
        ++uploads_;
        const_cast<Texture*>(texture)->releasePixels();
    }
    const bool linear = texture->isAntiAliased();
    // Once a texture is drawn with coordinates past its edges (tiled carpets), it keeps wrapping.
    if ((needsRepeat && !data->repeat) || linear != data->linear) {
        data->repeat = data->repeat || needsRepeat;
        data->linear = linear;
        batch_.setTextureParams(data->id, data->linear, data->repeat);
    }
    if (opaque) *opaque = data->opaque;
    return data->id;
}

void GlRenderer::drawQuad(const Texture* texture, const TexVertex quad[4], BlendMode blend) {
    if (!inFrame_) return;
    bool opaque = false;
    unsigned id = textureFor(texture, outsideUnit(quad, 4), &opaque);
    GlVertex v[6] = {
        vertex(quad[0].pos, quad[0].uv.x, quad[0].uv.y, quad[0].color),
        vertex(quad[1].pos, quad[1].uv.x, quad[1].uv.y, quad[1].color),
        vertex(quad[2].pos, quad[2].uv.x, quad[2].uv.y, quad[2].color),
        vertex(quad[0].pos, quad[0].uv.x, quad[0].uv.y, quad[0].color),
        vertex(quad[2].pos, quad[2].uv.x, quad[2].uv.y, quad[2].color),
        vertex(quad[3].pos, quad[3].uv.x, quad[3].uv.y, quad[3].color),
    };
    batch_.triangles(v, 6, id, blendFor(blend, opaque && id != 0, quad, 4));
}

void GlRenderer::drawTexturedTriangles(
    const Texture* texture, const TexVertex* vertices, size_t count, BlendMode blend) {
    if (!inFrame_ || !vertices) return;
    count -= count % 3;
    if (count == 0) return;
    bool opaque = false;
    unsigned id = textureFor(texture, outsideUnit(vertices, count), &opaque);
    scratch_.clear();
    scratch_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        scratch_.push_back(vertex(vertices[i].pos, vertices[i].uv.x, vertices[i].uv.y, vertices[i].color));
    batch_.triangles(scratch_.data(), scratch_.size(), id, blendFor(blend, opaque && id != 0, vertices, count));
}

void GlRenderer::drawTriangles(const ColorVertex* vertices, size_t count) {
    if (!inFrame_ || !vertices) return;
    count -= count % 3;
    if (count == 0) return;
    scratch_.clear();
    scratch_.reserve(count);
    for (size_t i = 0; i < count; ++i) scratch_.push_back(vertex(vertices[i].pos, 0.5f, 0.5f, vertices[i].color));
    batch_.triangles(scratch_.data(), scratch_.size(), 0, GlBlend::Alpha);
}

void GlRenderer::drawTriangleFan(const ColorVertex* vertices, size_t count) {
    if (!inFrame_ || !vertices || count < 3) return;
    scratch_.clear();
    scratch_.reserve((count - 2) * 3);
    bool opaque = true;
    for (size_t i = 0; i < count; ++i) opaque = opaque && vertices[i].color.a == 255;
    for (size_t i = 1; i + 1 < count; ++i) {
        scratch_.push_back(vertex(vertices[0].pos, 0.5f, 0.5f, vertices[0].color));
        scratch_.push_back(vertex(vertices[i].pos, 0.5f, 0.5f, vertices[i].color));
        scratch_.push_back(vertex(vertices[i + 1].pos, 0.5f, 0.5f, vertices[i + 1].color));
    }
    // Opaque colour (backgrounds, panels) needs no blending: the same pixels, less work.
    batch_.triangles(scratch_.data(), scratch_.size(), 0, opaque ? GlBlend::Opaque : GlBlend::Alpha);
}

void GlRenderer::drawLines(const ColorVertex* vertices, size_t count, float width) {
    if (!inFrame_ || !vertices) return;
    count -= count % 2;
    if (count == 0) return;
    // Each segment becomes a quad `width` points wide; at least one pixel so thin lines show.
    const float scale = vp_[2] > 0 && designW_ > 0 ? float(vp_[2]) / designW_ : 1.f;
    const float half = std::max(width, 1.f / std::max(scale, 0.01f)) / 2;
    scratch_.clear();
    scratch_.reserve(count * 3);
    for (size_t i = 0; i < count; i += 2) {
        const ColorVertex& a = vertices[i];
        const ColorVertex& b = vertices[i + 1];
        Vec2 d = b.pos - a.pos;
        float len = d.length();
        if (len <= 0) continue;
        Vec2 n(-d.y / len * half, d.x / len * half);
        GlVertex q[6] = {vertex(a.pos - n, 0.5f, 0.5f, a.color), vertex(b.pos - n, 0.5f, 0.5f, b.color),
            vertex(b.pos + n, 0.5f, 0.5f, b.color), vertex(a.pos - n, 0.5f, 0.5f, a.color),
            vertex(b.pos + n, 0.5f, 0.5f, b.color), vertex(a.pos + n, 0.5f, 0.5f, a.color)};
        scratch_.insert(scratch_.end(), q, q + 6);
    }
    batch_.triangles(scratch_.data(), scratch_.size(), 0, GlBlend::Alpha);
}

void GlRenderer::pushClip(float alphaThreshold, bool inverted) {
    if (inFrame_) batch_.beginStencil(alphaThreshold, inverted);
}

void GlRenderer::beginClippedContent() {
    if (inFrame_) batch_.beginContent();
}

void GlRenderer::popClip() {
    if (inFrame_) batch_.endClip();
}

PictureUse GlRenderer::usePicture(Node& node, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (!inFrame_ || !batch_.picturesAvailable() || batch_.recordingPicture()) return PictureUse::None;
    auto* data = dynamic_cast<GlPicture*>(node.getPictureData());
    if (!data) {
        auto fresh = std::make_unique<GlPicture>();
        data = fresh.get();
        node.setPictureData(std::move(fresh));
    }
    if (!data->usable) return PictureUse::None;
    if (data->recordedFor(world, opacity, color, node.getPictureRevision(), vp_[2], vp_[3])) {
        batch_.showPicture(data->picture);
        return PictureUse::Shown;
    }
    data->good = false;
    if (!batch_.beginPicture(data->picture)) {
        data->usable = false;
        return PictureUse::None;
    }
    data->world = world;
    data->opacity = opacity;
    data->color = color;
    data->revision = node.getPictureRevision();
    return PictureUse::Recording;
}

bool GlRenderer::endPicture(Node& node) {
    auto* data = dynamic_cast<GlPicture*>(node.getPictureData());
    const bool kept = batch_.endPicture();
    if (!data) return false;
    if (!kept) {
        data->usable = false;
        GlBatch::deletePicture(data->picture);
        return false;
    }
    data->good = true;
    ++picturesRecorded_;
    batch_.showPicture(data->picture);
    return true;
}

bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!ready_) return false;
    return batch_.readViewport(rgba, width, height);
}

} // namespace plat::desktop
