/*
 * Turns the draw calls of a frame into a list of commands, each with a 64-bit key of what decides
 * its look and a box of the viewport pixels it may touch. endFrame compares that list with the
 * previous frame's: the boxes of draws that changed, came or went become a few damage rectangles,
 * and only those are drawn again, into an offscreen kept frame. Without a kept frame the whole
 * list is drawn straight into the window. present then brings the result to the window, as
 * rectangles or as a full copy. The order is setViewport, beginFrame, draws with paired clip and
 * picture calls, endFrame, present; draws outside a frame are ignored.
 */
#include "platform/desktop/GlRenderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Texture.h"

namespace plat::desktop {

// The GPU copy of a texture, kept in the texture's backend slot.
struct GlTexture : Texture::BackendData {
    GLuint id = 0;
    // The texture's revision at the last upload; when it no longer matches, textureFor uploads the
    // pixels again into the same GL texture.
    uint32_t revision = 0;
    uint64_t serial = 0; // tells copies apart in the draws' keys (ids and addresses are reused)
    bool repeat = false; // wanted: once drawn past its edges, it keeps wrapping
    bool linear = true;
    bool appliedRepeat = false, appliedLinear = true; // what the GL texture samples with now
    bool opaque = false; // RGBA with alpha 255 everywhere
    // Deletes through GL directly, so the context that made the texture has to be current when the
    // slot is released.
    ~GlTexture() override {
        if (id) glDeleteTextures(1, &id);
    }
};

// A node's picture and the key of the draws it holds.
struct GlPicture : Node::PictureData {
    GlBatch::Picture picture;
    uint64_t key = 0;
    bool good = false; // the picture holds the draws of `key`
    bool usable = true; // false once its subtree clipped: it is drawn directly from then on
    ~GlPicture() override { GlBatch::deletePicture(picture); }
};

namespace {

using Box = GlRenderer::PixelBox;

// 64-bit keys: a running hash of words and bytes.
constexpr uint64_t kMul = 0x9e3779b97f4a7c15ull;
// One hashing step. The order of the words counts, so the same draws in another order give another
// key. Keys stand in for the draws themselves when frames are compared: two draws with equal keys
// are taken to be the same draw.
inline uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v * 0xff51afd7ed558ccdull;
    h = (h << 27 | h >> 37) * kMul + 0x52dce729;
    return h;
}
// Hashes whole 8-byte words, then the 0 to 7 bytes left over, with their number in the top byte so
// that trailing zeros still count. Three vertices of 20 bytes are 60 bytes: 7 words and a tail of
// 4. memcpy avoids any demand on alignment.
uint64_t mixBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h, w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    return mix(h, tail ^ (uint64_t(n) << 56));
}
// Hashes the bit pattern, not the value: 0.0 and -0.0 give different keys, which costs at most a
// needless redraw.
uint64_t mixFloat(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return mix(h, bits);
}

// Boxes that do not meet give crossed edges: x from 0 to 10 and from 20 to 30 gives x0 = 20, x1 =
// 10. Callers have to test the result with empty() before using it as a rectangle.
Box intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
// An empty box adds nothing, so a union can start from an empty box without being stretched
// towards the origin.
Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
bool overlaps(const Box& a, const Box& b) { return !intersect(a, b).empty(); }

// Incremented before use, so the first texture copy gets 1 and 0 is left to mean a draw without a
// texture.
uint64_t serialCounter = 0;

GlVertex vertex(const Vec2& p, float u, float v, const Color4B& c) { return {p.x, p.y, u, v, c.r, c.g, c.b, c.a}; }

// Any mode other than the two named here is drawn with ordinary alpha blending.
GlBlend toGl(BlendMode b) {
    switch (b) {
        case BlendMode::Premultiplied: return GlBlend::Premultiplied;
        case BlendMode::Additive: return GlBlend::Additive;
        default: return GlBlend::Alpha;
    }
}

// Every pixel of RGBA `pixels` has alpha 255.
bool allOpaque(const std::vector<uint8_t>& pixels, size_t bytes) {
    // Steps over the alpha bytes alone (offsets 3, 7, 11 and so on). The caller has already
    // checked that `pixels` holds at least `bytes` bytes.
    for (size_t i = 3; i < bytes; i += 4)
        if (pixels[i] != 255) return false;
    return true;
}

// Alpha blending of texels and colours that are all opaque writes the source as it is: the same
// pixels without blending, which a software rasteriser does at a fraction of the cost (the
// destination is not read).
GlBlend blendFor(BlendMode mode, bool opaqueTexture, const TexVertex* v, size_t n) {
    GlBlend blend = toGl(mode);
    // Only ordinary alpha blending can be switched off; the other modes read the destination even
    // when the source is opaque, or need their own factors.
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

// Positions in the longest run of increasing values of `seq` (patience sorting).
std::vector<char> longestIncreasing(const std::vector<int>& seq) {
    // tails[k] is the smallest value that ends an increasing run of k + 1 values, tailAt[k] its
    // position, and prev links each position to the one before it in its run. For {2, 0, 1}, 0
    // replaces 2 as the end of a run of one, 1 extends it to two, and the walk back from the last
    // tail marks positions 2 and 1. An empty `seq` gives an empty result.
    std::vector<int> tails, tailAt, prev(seq.size(), -1);
    for (size_t i = 0; i < seq.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), seq[i]);
        const size_t k = size_t(it - tails.begin());
        if (it == tails.end()) {
            tails.push_back(seq[i]);
            tailAt.push_back(int(i));
        } else {
            *it = seq[i];
            tailAt[k] = int(i);
        }
        prev[i] = k > 0 ? tailAt[k - 1] : -1;
    }
    std::vector<char> in(seq.size(), 0);
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = prev[size_t(i)]) in[size_t(i)] = 1;
    return in;
}

// At most this many rectangles are drawn again in a frame (each is one pass over the draws that
// reach into it); past this share of the viewport the frame is drawn whole.
constexpr size_t kMaxRects = 4;
// In a viewport of 1000 x 500 pixels, damage of more than 300000 pixels makes the frame be drawn
// whole.
constexpr double kWholeShare = 0.6;

} // namespace

// Leaves the kept frame invalid, so that the first frame is drawn whole. When the context cannot
// draw, ready_ stays false and the frame calls return without doing anything.
bool GlRenderer::init() {
    ready_ = batch_.init();
    if (!ready_) logError("desktop: the OpenGL context cannot draw");
    // Both switches read alike: unset, empty or exactly "0" means off, any other value on.
    const char* full = std::getenv("ZELTO_FULL_REDRAW");
    fullRedraw_ = full && *full && std::strcmp(full, "0") != 0;
    const char* check = std::getenv("ZELTO_REDRAW_CHECK");
    checking_ = check && *check && std::strcmp(check, "0") != 0;
    checks_ = CheckCounts{};
    if (ready_)
        logInfo("desktop: %s%s", isFullRedraw() ? "every frame drawn whole" : "frames draw only what changed",
            checking_ ? ", each checked against the frame drawn whole" : "");
    keptValid_ = false;
    return ready_;
}

// The summary of the checks is logged while ready_ still tells whether the context could draw.
void GlRenderer::shutdown() {
    if (checking_ && ready_)
        logInfo("desktop: change tracking checked %zu frames: %zu differed from the frame drawn whole", checks_.frames,
            checks_.framesDiffering);
    for (FrameList& l : lists_) l.clear();
    batch_.shutdown();
    ready_ = false;
    keptValid_ = false;
    toShow_ = lastFrameExists_ = false;
}

// Turning it on gives the kept frame's memory back. After it is turned off, keptValid_ is still
// false, so the next frame fills the new kept frame whole before differences are drawn into it.
void GlRenderer::setFullRedraw(bool on) {
    if (on == fullRedraw_) return;
    fullRedraw_ = on;
    keptValid_ = false;
    if (on) batch_.deleteKeptFrame();
}

void GlRenderer::setViewport(int drawableW, int drawableH, int vpX, int vpY, int vpW, int vpH) {
    // With a new window size or viewport origin the window's content can no longer be patched: the
    // last frame, if there is one, is shown again and present copies it whole. A change of the
    // viewport's size is also noticed in endFrame, which compares it with keptVp_.
    if (drawableW != drawW_ || drawableH != drawH_ || vpX != vp_[0] || vpY != vp_[1]) {
        toShow_ = lastFrameExists_;
        windowHolds_ = false;
    }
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
    designH_ = designSize.height;
    // The two lists take turns: the one cleared here held the frame before last, and the other
    // keeps the last frame for findDamage to compare with.
    current_ ^= 1;
    lists_[current_].clear();
    clips_.clear();
    context_ = 0;
    // Boxes are in viewport pixels, not window pixels; the viewport's origin is added only when
    // something is copied to the window.
    clipBox_ = {0, 0, vp_[2], vp_[3]};
    inStencil_ = false;
    openPicture_ = -1;
    openPictureClips_ = false;
    inFrame_ = true;
}

// Gives the viewport pixels a draw may change, cut to the current clip box. With a design width of
// 1600 on a viewport 800 wide, x from 100 to 200 becomes 50 to 100, then 49 to 101 with the extra
// pixel. A box that is too small would leave old pixels in the kept frame; one too large only
// costs time.
GlRenderer::PixelBox GlRenderer::boxOf(const GlVertex* v, std::size_t count) const {
    if (count == 0) return {};
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (std::size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    const float sx = designW_ > 0 ? float(vp_[2]) / designW_ : 1, sy = designH_ > 0 ? float(vp_[3]) / designH_ : 1;
    // A pixel more on every side: what the rasteriser touches lies inside.
    auto lo = [](float v) { return v > -1e8f ? int(std::floor(v)) - 1 : -100000000; };
    auto hi = [](float v) { return v < 1e8f ? int(std::ceil(v)) + 1 : 100000000; };
    Box b{lo(x0 * sx), lo(y0 * sy), hi(x1 * sx), hi(y1 * sy)};
    if (!(x0 == x0) || !(y0 == y0) || !(x1 == x1) || !(y1 == y1)) b = {0, 0, vp_[2], vp_[3]}; // NaN: anywhere
    return intersect(b, clipBox_);
}

// Copies the vertices into the frame's list, so callers may reuse their buffer at once. The
// command keeps a bare pointer to the GlTexture, which has to live for as long as the list may
// still be drawn.
void GlRenderer::record(const GlVertex* v, std::size_t count, unsigned texture, GlTexture* tex, GlBlend blend) {
    FrameList& list = lists_[current_];
    Command c;
    c.kind = Command::Kind::Triangles;
    c.blend = blend;
    c.texture = texture;
    c.tex = tex;
    if (tex) {
        c.linear = tex->linear;
        c.repeat = tex->repeat;
    }
    c.first = uint32_t(list.verts.size());
    c.count = uint32_t(count);
    // Blend mode, stencil flag and sampling are packed into separate bits (0 to 7, 8, 9 and 10),
    // so no two settings share a value. context_ brings in the clips around the draw.
    uint64_t k =
        mix(context_, uint64_t(blend) | uint64_t(inStencil_) << 8 | uint64_t(c.linear) << 9 | uint64_t(c.repeat) << 10);
    k = mix(k, tex ? tex->serial : 0);
    k = mix(k, tex ? tex->revision : 0);
    c.key = mixBytes(k, v, count * sizeof(GlVertex));
    c.box = boxOf(v, count);
    // A draw that is part of a clip shape also goes into the shape's key and box.
    // beginClippedContent hands both on to the content, so moving the shape marks everything it
    // clips as changed.
    if (inStencil_ && !clips_.empty()) {
        ClipLevel& level = clips_.back();
        level.stencilKey = mix(level.stencilKey, c.key);
        level.stencilBox = unite(level.stencilBox, c.box);
    }
    list.verts.insert(list.verts.end(), v, v + count);
    list.cmds.push_back(c);
}

// Clip and picture marks carry no key or box of their own and never become items; a changed clip
// shows up through the keys of the draws in it.
void GlRenderer::recordStructure(Command::Kind kind, float threshold, bool inverted) {
    Command c;
    c.kind = kind;
    c.threshold = threshold;
    c.inverted = inverted;
    lists_[current_].cmds.push_back(c);
}

// Returns the GL texture for `texture`, uploading it on first use or after its revision changed. A
// result of 0 makes the draw plain coloured: no texture, no size, too few pixels, or GL could not
// make one. `opaque` and `out` are reset first, so they hold false and null on those returns.
unsigned GlRenderer::textureFor(const Texture* texture, bool needsRepeat, bool* opaque, GlTexture** out) {
    if (opaque) *opaque = false;
    if (out) *out = nullptr;
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return 0;
    auto* data = dynamic_cast<GlTexture*>(texture->getBackendData());
    const bool alpha = texture->getFormat() == Texture::Format::A8;
    // The bytes a full image needs: 64 x 32 pixels take 8192 as RGBA and 2048 as A8.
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
            fresh->serial = ++serialCounter;
            fresh->revision = texture->getRevision();
            fresh->opaque = !alpha && allOpaque(texture->getPixels(), expected);
            data = fresh.get();
            // The slot belongs to the texture; the renderer only fills it.
            const_cast<Texture*>(texture)->setBackendData(std::move(fresh));
        } else {
            // The copy keeps its serial when it is updated in place; the new revision alone
            // changes the keys of the draws that use it.
            batch_.updateTexture(
                data->id, texture->getPixelsWide(), texture->getPixelsHigh(), texture->getPixels().data(), alpha);
            data->revision = texture->getRevision();
            data->opaque = !alpha && allOpaque(texture->getPixels(), expected);
        }
        ++uploads_;
        const_cast<Texture*>(texture)->releasePixels();
    }
    // Once a texture is drawn with coordinates past its edges (tiled carpets), it keeps wrapping.
    // The sampling is set when the draw is made (the draws before it in the frame keep theirs).
    data->repeat = data->repeat || needsRepeat;
    // Stored here and copied into the command by record; the GL texture itself is changed only
    // when the command is drawn.
    data->linear = texture->isAntiAliased();
    if (opaque) *opaque = data->opaque;
    if (out) *out = data;
    return data->id;
}

// Splits the quad into the triangles 0-1-2 and 0-2-3, so the corners have to run around its
// outline, not in strip order.
void GlRenderer::drawQuad(const Texture* texture, const TexVertex quad[4], BlendMode blend) {
    if (!inFrame_) return;
    bool opaque = false;
    GlTexture* tex = nullptr;
    unsigned id = textureFor(texture, outsideUnit(quad, 4), &opaque, &tex);
    GlVertex v[6] = {
        vertex(quad[0].pos, quad[0].uv.x, quad[0].uv.y, quad[0].color),
        vertex(quad[1].pos, quad[1].uv.x, quad[1].uv.y, quad[1].color),
        vertex(quad[2].pos, quad[2].uv.x, quad[2].uv.y, quad[2].color),
        vertex(quad[0].pos, quad[0].uv.x, quad[0].uv.y, quad[0].color),
        vertex(quad[2].pos, quad[2].uv.x, quad[2].uv.y, quad[2].color),
        vertex(quad[3].pos, quad[3].uv.x, quad[3].uv.y, quad[3].color),
    };
    record(v, 6, id, tex, blendFor(blend, opaque && id != 0, quad, 4));
}

void GlRenderer::drawTexturedTriangles(
    const Texture* texture, const TexVertex* vertices, size_t count, BlendMode blend) {
    if (!inFrame_ || !vertices) return;
    // Vertices that do not fill a triangle are dropped: 8 become 6.
    count -= count % 3;
    if (count == 0) return;
    bool opaque = false;
    GlTexture* tex = nullptr;
    unsigned id = textureFor(texture, outsideUnit(vertices, count), &opaque, &tex);
    scratch_.clear();
    scratch_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        scratch_.push_back(vertex(vertices[i].pos, vertices[i].uv.x, vertices[i].uv.y, vertices[i].color));
    record(scratch_.data(), scratch_.size(), id, tex, blendFor(blend, opaque && id != 0, vertices, count));
}

// Without a texture the coordinates have no effect on the choice of pixels, so a fixed 0.5 is
// used. Blending stays on here even when every colour is opaque, unlike in drawTriangleFan.
void GlRenderer::drawTriangles(const ColorVertex* vertices, size_t count) {
    if (!inFrame_ || !vertices) return;
    count -= count % 3;
    if (count == 0) return;
    scratch_.clear();
    scratch_.reserve(count);
    for (size_t i = 0; i < count; ++i) scratch_.push_back(vertex(vertices[i].pos, 0.5f, 0.5f, vertices[i].color));
    record(scratch_.data(), scratch_.size(), 0, nullptr, GlBlend::Alpha);
}

void GlRenderer::drawTriangleFan(const ColorVertex* vertices, size_t count) {
    if (!inFrame_ || !vertices || count < 3) return;
    scratch_.clear();
    scratch_.reserve((count - 2) * 3);
    bool opaque = true;
    for (size_t i = 0; i < count; ++i) opaque = opaque && vertices[i].color.a == 255;
    // Every triangle shares vertex 0: 5 vertices give 0-1-2, 0-2-3 and 0-3-4, which is the (5 - 2)
    // * 3 = 9 vertices reserved above.
    for (size_t i = 1; i + 1 < count; ++i) {
        scratch_.push_back(vertex(vertices[0].pos, 0.5f, 0.5f, vertices[0].color));
        scratch_.push_back(vertex(vertices[i].pos, 0.5f, 0.5f, vertices[i].color));
        scratch_.push_back(vertex(vertices[i + 1].pos, 0.5f, 0.5f, vertices[i + 1].color));
    }
    // Opaque colour (backgrounds, panels) needs no blending: the same pixels, less work.
    record(scratch_.data(), scratch_.size(), 0, nullptr, opaque ? GlBlend::Opaque : GlBlend::Alpha);
}

void GlRenderer::drawLines(const ColorVertex* vertices, size_t count, float width) {
    if (!inFrame_ || !vertices) return;
    count -= count % 2;
    if (count == 0) return;
    // Each segment becomes a quad `width` points wide; at least one pixel so thin lines show.
    const float scale = vp_[2] > 0 && designW_ > 0 ? float(vp_[2]) / designW_ : 1.f;
    // On a viewport 800 wide with a design width of 1600 the scale is 0.5, so a pixel is 2 points:
    // a line of width 1 is widened to 2 and `half` is 1. The floor of 0.01 keeps a tiny viewport
    // from making lines wider than 100 points on its account.
    const float half = std::max(width, 1.f / std::max(scale, 0.01f)) / 2;
    scratch_.clear();
    scratch_.reserve(count * 3);
    for (size_t i = 0; i < count; i += 2) {
        const ColorVertex& a = vertices[i];
        const ColorVertex& b = vertices[i + 1];
        Vec2 d = b.pos - a.pos;
        float len = d.length();
        // A segment without length has no direction, and the normal below would divide by zero.
        if (len <= 0) continue;
        // The segment's direction turned by a quarter and scaled to half the width; adding and
        // subtracting it at both ends gives the quad's corners.
        Vec2 n(-d.y / len * half, d.x / len * half);
        GlVertex q[6] = {vertex(a.pos - n, 0.5f, 0.5f, a.color), vertex(b.pos - n, 0.5f, 0.5f, b.color),
            vertex(b.pos + n, 0.5f, 0.5f, b.color), vertex(a.pos - n, 0.5f, 0.5f, a.color),
            vertex(b.pos + n, 0.5f, 0.5f, b.color), vertex(a.pos + n, 0.5f, 0.5f, a.color)};
        scratch_.insert(scratch_.end(), q, q + 6);
    }
    if (!scratch_.empty()) record(scratch_.data(), scratch_.size(), 0, nullptr, GlBlend::Alpha);
}

void GlRenderer::pushClip(float alphaThreshold, bool inverted) {
    if (!inFrame_) return;
    // A picture has no stencil of its own: a subtree that clips is drawn directly.
    if (openPicture_ >= 0) openPictureClips_ = true;
    recordStructure(Command::Kind::PushClip, alphaThreshold, inverted);
    // The level keeps the context and box to return to in popClip. Its key starts from the outer
    // context, the inversion and the threshold, and grows with each draw of the shape.
    ClipLevel level{
        context_, mixFloat(mix(context_, 0xc1 + uint64_t(inverted)), alphaThreshold), clipBox_, {}, inverted};
    clips_.push_back(level);
    // The shape's own draws: keyed apart from what they clip.
    context_ = mix(level.stencilKey, 0x57e);
    inStencil_ = true;
}

void GlRenderer::beginClippedContent() {
    if (!inFrame_) return;
    recordStructure(Command::Kind::BeginContent);
    if (clips_.empty()) return;
    ClipLevel& level = clips_.back();
    // What is clipped changes with the shape: its key goes into theirs.
    context_ = mix(level.stencilKey, 0xc0);
    inStencil_ = false;
    // Levels past the stencil's bits draw unclipped; an inverted shape clips only inside.
    if (!level.inverted && clips_.size() <= 8) clipBox_ = intersect(level.outerBox, level.stencilBox);
}

// Draws after this get the keys they would have had without the clip, so a change inside it does
// not mark them as changed.
void GlRenderer::popClip() {
    if (!inFrame_) return;
    recordStructure(Command::Kind::PopClip);
    if (clips_.empty()) return;
    context_ = clips_.back().outerContext;
    clipBox_ = clips_.back().outerBox;
    clips_.pop_back();
    inStencil_ = false;
}

// Recording means that the caller issues the subtree's draws as usual, up to endPicture. None
// means that no picture is opened: none can be made, the subtree clipped or failed before, or a
// picture is already open. Pictures do not nest; an inner node's draws simply join the open one.
PictureUse GlRenderer::usePicture(Node& node, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    (void)world, (void)opacity, (void)color; // they are in the draws' vertices
    if (!inFrame_ || !batch_.picturesAvailable() || openPicture_ >= 0) return PictureUse::None;
    auto* data = dynamic_cast<GlPicture*>(node.getPictureData());
    if (!data) {
        auto fresh = std::make_unique<GlPicture>();
        data = fresh.get();
        node.setPictureData(std::move(fresh));
    }
    if (!data->usable) return PictureUse::None;
    // The subtree's draws are recorded every frame: the picture is drawn again when they change.
    FrameList& list = lists_[current_];
    Command c;
    c.kind = Command::Kind::Picture;
    c.picture = data;
    // The key starts with the node's picture revision and the viewport's size, width in the upper
    // 32 bits, because a picture made for another size cannot be reused. endPicture adds the
    // draws.
    c.key = mix(mix(0x9c7, node.getPictureRevision()), uint64_t(vp_[2]) << 32 | uint32_t(vp_[3]));
    // An index, not a pointer: the command list may move as it grows.
    openPicture_ = int(list.cmds.size());
    openPictureClips_ = false;
    list.cmds.push_back(c);
    return PictureUse::Recording;
}

bool GlRenderer::endPicture(Node& node) {
    (void)node;
    if (openPicture_ < 0) return false;
    FrameList& list = lists_[current_];
    Command& begin = list.cmds[size_t(openPicture_)];
    // The index the PictureEnd command is about to get. With the picture at 5 and draws at 6 to 8,
    // count is 9, and loops that set i = count go on at 10. `begin` must not be used after
    // recordStructure below, since appending may move the list.
    begin.count = uint32_t(list.cmds.size());
    if (openPictureClips_) {
        // The draws stay in the list and are replayed one by one this frame; with usable false,
        // usePicture opens no picture for this node again.
        begin.inlined = true;
        begin.picture->usable = false;
        begin.picture->good = false;
        GlBatch::deletePicture(begin.picture->picture);
    } else {
        // Folds the draws in, in order, so that one changed vertex or a swap of two draws changes
        // the picture's key, and its box covers them all.
        uint64_t key = begin.key;
        Box box;
        for (size_t i = size_t(openPicture_) + 1; i < list.cmds.size(); ++i) {
            key = mix(key, list.cmds[i].key);
            box = unite(box, list.cmds[i].box);
        }
        begin.key = key;
        begin.box = box;
    }
    recordStructure(Command::Kind::PictureEnd);
    openPicture_ = -1;
    return true; // the subtree's draws are recorded: nothing to draw again
}

// Reduces the commands to what findDamage compares: a key and a box per visible draw, in drawing
// order. A picture counts as one item, while an inlined one adds its draws singly.
void GlRenderer::finishItems() {
    FrameList& list = lists_[current_];
    list.items.clear();
    list.items.reserve(list.cmds.size());
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        const Command& c = list.cmds[i];
        if (c.kind == Command::Kind::Triangles) {
            list.items.push_back({c.key, c.box});
        } else if (c.kind == Command::Kind::Picture && !c.inlined) {
            list.items.push_back({c.key, c.box});
            i = c.count; // its draws are in its key
        }
    }
}

// Finds the rectangles where the two frames may differ. Equal items at both ends are set aside
// first, so the costlier pairing handles just the middle, which is short when little changed. The
// result goes to damage_ and is empty when nothing changed.
void GlRenderer::findDamage(const FrameList& before, const FrameList& now) {
    const std::vector<Item>& a = before.items;
    const std::vector<Item>& b = now.items;
    std::vector<Box> dirty;
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head].key == b[head].key) ++head;
    // Limited to what the head left over, so no item counts twice: for A A against A, the head
    // takes one A, the tail none, and the second A is damage.
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail].key == b[b.size() - 1 - tail].key)
        ++tail;
    const size_t aEnd = a.size() - tail, bEnd = b.size() - tail;
    if (head < aEnd || head < bEnd) {
        // Pair the draws of the middle by key, in order, and keep the longest run of pairs that
        // kept their order; the others changed.
        std::unordered_map<uint64_t, std::vector<int>> at;
        // Equal keys can occur several times, so each key keeps all its positions; `used` counts
        // how many have been paired, and any surplus counts as changed.
        for (size_t i = head; i < aEnd; ++i) at[a[i].key].push_back(int(i));
        std::unordered_map<uint64_t, size_t> used;
        std::vector<int> pairedA, pairedB;
        for (size_t j = head; j < bEnd; ++j) {
            auto it = at.find(b[j].key);
            if (it == at.end()) continue;
            size_t& next = used[b[j].key];
            if (next >= it->second.size()) continue;
            pairedA.push_back(it->second[next++]);
            pairedB.push_back(int(j));
        }
        // Order matters because later draws cover earlier ones. From A B C D to A C B D, the
        // middle pairs give the old positions 2, 1; only B's pair is kept, and C's box is drawn
        // again.
        const std::vector<char> kept = longestIncreasing(pairedA);
        std::vector<char> keepA(aEnd - head, 0), keepB(bEnd - head, 0);
        for (size_t k = 0; k < kept.size(); ++k)
            if (kept[k]) {
                keepA[size_t(pairedA[k]) - head] = 1;
                keepB[size_t(pairedB[k]) - head] = 1;
            }
        // Both sides count: the old box has to lose what was drawn there, the new box has to gain
        // it. A draw that moved therefore gives two boxes.
        for (size_t i = head; i < aEnd; ++i)
            if (!keepA[i - head]) dirty.push_back(a[i].box);
        for (size_t j = head; j < bEnd; ++j)
            if (!keepB[j - head]) dirty.push_back(b[j].box);
    }
    // Overlapping rectangles become one; then the two that grow least when joined, until few are left.
    damage_.clear();
    const Box whole{0, 0, vp_[2], vp_[3]};
    for (Box d : dirty) {
        d = intersect(d, whole);
        if (d.empty()) continue;
        // Starts over after each merge, since the grown rectangle may now reach one that it missed
        // before.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < damage_.size(); ++i)
                if (overlaps(damage_[i], d)) {
                    d = unite(d, damage_[i]);
                    damage_.erase(damage_.begin() + long(i));
                    merged = true;
                    break;
                }
        }
        damage_.push_back(d);
    }
    // The cost of a join is the area it adds: two 10 x 10 boxes with a gap of 10 between them give
    // 300 - 200 = 100. As bi < bj, erasing bj leaves the joined box in its place.
    while (damage_.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < damage_.size(); ++i)
            for (size_t j = i + 1; j < damage_.size(); ++j) {
                const long grow = unite(damage_[i], damage_[j]).area() - damage_[i].area() - damage_[j].area();
                if (best < 0 || grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        damage_[bi] = unite(damage_[bi], damage_[bj]);
        damage_.erase(damage_.begin() + long(bj));
    }
    long area = 0;
    for (const Box& d : damage_) area += d.area();
    if (area > long(kWholeShare * double(whole.area()))) damage_.assign(1, whole);
}

bool GlRenderer::intersectsDamage(const PixelBox& box) const {
    for (const Box& d : damage_)
        if (overlaps(d, box)) return true;
    return false;
}

// Brings the pictures that are about to be shown up to date; it runs before drawPass but after the
// pass has begun, because a picture takes the viewport's size. Unless `all` is set, pictures
// outside the damage stay as they are, and are made again once damage reaches them.
void GlRenderer::preparePictures(const FrameList& list, bool all) {
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        const Command& c = list.cmds[i];
        if (c.kind != Command::Kind::Picture || c.inlined) continue;
        GlPicture* pic = c.picture;
        const size_t end = c.count;
        if ((all || intersectsDamage(c.box))
            && !(pic->good && pic->key == c.key && pic->picture.w == vp_[2] && pic->picture.h == vp_[3])) {
            // Cleared before recording, so a recording that fails partway is never taken for a
            // finished one.
            pic->good = false;
            if (batch_.beginPicture(pic->picture)) {
                for (size_t j = i + 1; j < end; ++j) {
                    const Command& d = list.cmds[j];
                    if (d.kind != Command::Kind::Triangles) continue;
                    // Sampling belongs to the GL texture, not to the draw, so it is set when it
                    // differs from what was applied last. Two draws of one texture in a frame may
                    // want different settings.
                    if (d.tex && (d.tex->appliedLinear != d.linear || d.tex->appliedRepeat != d.repeat)) {
                        batch_.setTextureParams(d.texture, d.linear, d.repeat);
                        d.tex->appliedLinear = d.linear;
                        d.tex->appliedRepeat = d.repeat;
                    }
                    batch_.triangles(list.verts.data() + d.first, d.count, d.texture, d.blend);
                }
                if (batch_.endPicture()) {
                    pic->good = true;
                    pic->key = c.key;
                    ++picturesRecorded_;
                }
            }
            if (!pic->good) {
                // The picture cannot be made: from now on the subtree is drawn directly.
                pic->usable = false;
                GlBatch::deletePicture(pic->picture);
            }
        }
        i = end;
    }
}

// Replays the list into the current target. With `within`, draws that do not reach the rectangle
// are skipped; null draws everything. Clip commands are replayed in either case, so that the
// stencil levels stay paired.
void GlRenderer::drawPass(const FrameList& list, const PixelBox* within) {
    const std::vector<Command>& cmds = list.cmds;
    for (size_t i = 0; i < cmds.size(); ++i) {
        const Command& c = cmds[i];
        switch (c.kind) {
            case Command::Kind::Triangles:
                if (within && !overlaps(*within, c.box)) break;
                if (c.tex && (c.tex->appliedLinear != c.linear || c.tex->appliedRepeat != c.repeat)) {
                    batch_.setTextureParams(c.texture, c.linear, c.repeat);
                    c.tex->appliedLinear = c.linear;
                    c.tex->appliedRepeat = c.repeat;
                }
                batch_.triangles(list.verts.data() + c.first, c.count, c.texture, c.blend);
                break;
            case Command::Kind::PushClip: batch_.beginStencil(c.threshold, c.inverted); break;
            case Command::Kind::BeginContent: batch_.beginContent(); break;
            case Command::Kind::PopClip: batch_.endClip(); break;
            case Command::Kind::Picture:
                // Not made (or not to be made): its draws follow.
                if (c.inlined || !c.picture->good) break;
                if (!within || overlaps(*within, c.box)) batch_.showPicture(c.picture->picture);
                // Jumps to the matching PictureEnd, or the draws already in the picture would be
                // drawn a second time.
                i = c.count;
                break;
            case Command::Kind::PictureEnd: break;
        }
    }
    while (batch_.clipDepth() > 0) batch_.endClip(); // an unbalanced clip must not leak into the next frame
    batch_.endFrame();
}

void GlRenderer::endFrame() {
    if (!ready_ || !inFrame_) return;
    inFrame_ = false;
    // An unbalanced clip or picture is closed here.
    while (!clips_.empty()) popClip();
    FrameList& now = lists_[current_];
    if (openPicture_ >= 0) {
        // endPicture never set this picture's count, so it has to be inlined before the loops that
        // skip ahead by count see it.
        now.cmds[size_t(openPicture_)].inlined = true;
        openPicture_ = -1;
    }
    finishItems();
    const float clear[4] = {clear_.r, clear_.g, clear_.b, clear_.a};
    bool fresh = false;
    const bool kept = !isFullRedraw() && batch_.ensureKeptFrame(drawW_, drawH_, fresh);
    if (!kept) {
        // Drawn whole, straight into the window.
        keptValid_ = false;
        // No comparison is made on this path, and the cleared keptValid_ forces a whole redraw
        // should a kept frame be used again later.
        damage_.assign(1, PixelBox{0, 0, vp_[2], vp_[3]});
        batch_.beginFrame(drawW_, drawH_, vp_[0], vp_[1], vp_[2], vp_[3], designW_, designH_, clear);
        preparePictures(now, true);
        drawPass(now, nullptr);
        lastDrawCalls_ = batch_.drawCalls();
        lastOverdraw_ = batch_.overdraw();
        lastDrawn_ = toShow_ = lastFrameExists_ = true;
        windowHolds_ = false;
        ++framesDrawn_;
        return;
    }
    // Differences mean something only if the kept frame really holds the previous list, drawn with
    // the same clear colour, design size and viewport. Otherwise the whole viewport is damage.
    const bool sameSetting = keptValid_ && !fresh && std::equal(clear, clear + 4, keptClear_)
        && keptDesign_[0] == designW_ && keptDesign_[1] == designH_ && std::equal(vp_, vp_ + 4, keptVp_);
    if (sameSetting) {
        findDamage(lists_[current_ ^ 1], now);
    } else {
        damage_.assign(1, PixelBox{0, 0, vp_[2], vp_[3]});
    }
    std::copy(clear, clear + 4, keptClear_);
    keptDesign_[0] = designW_;
    keptDesign_[1] = designH_;
    std::copy(vp_, vp_ + 4, keptVp_);
    keptValid_ = true;
    lastDrawn_ = !damage_.empty();
    // The kept frame already shows this list. toShow_ and pending_ are left alone, so an earlier
    // frame that was not presented yet still will be.
    if (!lastDrawn_) {
        lastDrawCalls_ = 0;
        lastOverdraw_ = 0;
        return;
    }
    // Reset once, before the loop, so that the counts add up over all the rectangles of the frame.
    batch_.resetCounters();
    bool first = true;
    for (const PixelBox& d : damage_) {
        batch_.beginKeptPass(
            vp_[0], vp_[1], vp_[2], vp_[3], d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0, designW_, designH_, clear);
        // Only in the first pass: it checks against all the damage, so the later passes find their
        // pictures ready.
        if (first) preparePictures(now, false);
        first = false;
        const bool whole = d.x0 <= 0 && d.y0 <= 0 && d.x1 >= vp_[2] && d.y1 >= vp_[3];
        drawPass(now, whole ? nullptr : &d);
    }
    lastDrawCalls_ = batch_.drawCalls();
    lastOverdraw_ = batch_.overdraw();
    toShow_ = lastFrameExists_ = true;
    ++framesDrawn_;
    // What the window is still to be shown.
    for (const PixelBox& d : damage_) pending_.push_back(d);
    // Several frames may be drawn before one is presented, so the rectangles pile up. Beyond 8 of
    // them present copies the whole frame instead.
    if (pending_.size() > 2 * kMaxRects) pendingAll_ = true;
    if (checking_) checkKeptFrame();
}

namespace {

// How many pixels of two RGBA frames differ in colour, and where (rows from the top).
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, GlRenderer::PixelBox& where) {
    // Frames of different sizes count as wholly different: the result is above zero and `where` is
    // left as it was.
    if (a.size() != b.size() || w <= 0) return a.size() / 4 + 1;
    size_t n = 0;
    where = {1 << 30, 1 << 30, -1, -1};
    for (size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
            // The upper edges are exclusive: a single differing pixel at (3, 2) gives the box
            // (3,2)-(4,3). Alpha is not compared.
            const int x = int(i / 4 % size_t(w)), y = int(i / 4 / size_t(w));
            where = {
                std::min(where.x0, x), std::min(where.y0, y), std::max(where.x1, x + 1), std::max(where.y1, y + 1)};
            ++n;
        }
    return n;
}

} // namespace

// Draws the recorded list once more, whole, and compares it with the kept frame. Afterwards the
// draw call and overdraw figures are those of the whole drawing. If either reading fails, the
// frame is not counted as checked.
void GlRenderer::checkKeptFrame() {
    std::vector<uint8_t> kept, whole;
    int w = 0, h = 0, w2 = 0, h2 = 0;
    if (!readPixels(kept, w, h) || !drawLastFrameWhole(whole, w2, h2)) return;
    ++checks_.frames;
    PixelBox at;
    const size_t n = differing(kept, whole, w, at);
    if (n == 0) return;
    ++checks_.framesDiffering;
    logWarning("desktop: frame %zu: the kept frame differs from the frame drawn whole in %zu pixels (%d,%d)-(%d,%d)",
        framesDrawn_, n, at.x0, at.y0, at.x1, at.y1);
}


// True tells the caller that the back buffer holds a full frame still to be shown; false that
// there is nothing to show or that `showRegion` has shown it. Updating by rectangles needs a
// window that already holds the last kept frame, so the first time and after a resize everything
// is copied.
bool GlRenderer::present(const std::function<bool(int x, int y, int w, int h)>& showRegion) {
    if (!ready_ || !toShow_) return false;
    toShow_ = false;
    const bool kept = keptValid_ && batch_.hasKeptFrame();
    if (kept && showRegion && windowHolds_ && !pendingAll_) {
        for (const PixelBox& r : pending_)
            batch_.presentKeptRegion(vp_[0] + r.x0, vp_[1] + r.y0, r.x1 - r.x0, r.y1 - r.y0);
        bool shown = true;
        // Runs after all the copies are made. Once `showRegion` fails, the remaining rectangles
        // are not tried and the code below copies the whole frame.
        for (const PixelBox& r : pending_)
            shown = shown && showRegion(vp_[0] + r.x0, vp_[1] + r.y0, r.x1 - r.x0, r.y1 - r.y0);
        pending_.clear();
        if (shown) return false;
    }
    pending_.clear();
    pendingAll_ = false;
    if (kept) batch_.presentKeptFrame();
    // A frame drawn straight into the window does not count, so the first kept frame after it is
    // copied whole.
    windowHolds_ = kept;
    return true;
}

// Replays the last recorded list into the window's back buffer and reads it back. Refused during a
// frame, when the current list is still being filled. damage_ is put back afterwards, but the draw
// call and overdraw figures are replaced.
bool GlRenderer::drawLastFrameWhole(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!ready_ || inFrame_) return false;
    const float clear[4] = {clear_.r, clear_.g, clear_.b, clear_.a};
    batch_.beginFrame(drawW_, drawH_, vp_[0], vp_[1], vp_[2], vp_[3], designW_, designH_, clear);
    const std::vector<PixelBox> damage = damage_;
    damage_.assign(1, PixelBox{0, 0, vp_[2], vp_[3]});
    preparePictures(lists_[current_], true);
    drawPass(lists_[current_], nullptr);
    lastDrawCalls_ = batch_.drawCalls();
    lastOverdraw_ = batch_.overdraw();
    damage_ = damage;
    return batch_.readViewport(rgba, width, height, false);
}

// Reads the kept frame while it is valid, since the window may not have been given the latest
// frame yet; otherwise reads the window.
bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!ready_) return false;
    return batch_.readViewport(rgba, width, height, keptValid_ && batch_.hasKeptFrame());
}

} // namespace plat::desktop
