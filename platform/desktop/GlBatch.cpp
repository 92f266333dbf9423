/*
 * Collects triangles that share a texture and a blend mode and draws them with one fixed-function
 * OpenGL call when either changes or other state has to. A frame starts with beginFrame() for the
 * window or beginKeptPass() for an offscreen kept frame, which presentKeptRegion() later copies to
 * the window. Between them, beginPicture() and endPicture() can divert drawing into a texture, and
 * beginStencil(), beginContent() and endClip() nest clips, one stencil bit per level. Nearly every
 * state change calls flush() first, because waiting vertices must be drawn under the state they
 * were queued with. The clear is often held back until the first batch shows whether it is needed.
 */
#include "platform/desktop/GlBatch.h"

#include <algorithm>
#include <cmath>

#include <SDL_opengl.h>
#include <SDL_video.h>

#include <cstring>

namespace plat::desktop {
namespace {

// Framebuffer objects and separate blending are past OpenGL 1.1: their entry points are looked up
// once a context exists (core names first, then the EXT extension's).
struct PictureEntryPoints {
    // This first group is required for pictures; a pointer stays null when the driver offers
    // neither name.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;
    // The kept frame's stencil buffer, and its quicker copy to the window (optional).
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    PFNGLCLIPCONTROLPROC clipControl = nullptr;

    // Decides whether pictures can be recorded at all.
    bool complete() const {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D
            && checkFramebufferStatus && blendFuncSeparate;
    }
    // Decides whether a kept frame is possible. clipControl counts too, because that frame is
    // drawn with its first row at the top.
    bool renderbuffers() const {
        return genRenderbuffers && deleteRenderbuffers && bindRenderbuffer && renderbufferStorage
            && framebufferRenderbuffer && blitFramebuffer && clipControl;
    }
};
// One table for the whole process, filled by init() and shared by all batches.
PictureEntryPoints gl;

template <typename F> void lookUp(F& f, const char* core, const char* ext) {
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(core));
    if (!f) f = reinterpret_cast<F>(SDL_GL_GetProcAddress(ext));
}

} // namespace

GlBatch::~GlBatch() { shutdown(); }

// Needs a current OpenGL context, both for the calls and for the entry point lookups.
bool GlBatch::init() {
    if (ready_) return true;
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // Each clip level takes one bit, so this is also the deepest nesting that clips; 8 matches the
    // 0xff stencil masks used below.
    stencilBits_ = bits > 8 ? 8 : bits;
    const std::uint8_t px[4] = {255, 255, 255, 255};
    // Texturing stays on throughout, so plain colours are drawn with this single white texel:
    // white times the vertex colour is the vertex colour.
    white_ = createTexture(1, 1, px, false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    // Must be on from the start, since applyBlend() enables blending only when it leaves Opaque.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    applyBlend(GlBlend::Alpha);
    // Settled before the lookups: a driver without framebuffer objects still gets a working batch,
    // only without pictures and the kept frame.
    ready_ = glGetError() == GL_NO_ERROR && white_ != 0;
    lookUp(gl.genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
    lookUp(gl.deleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
    lookUp(gl.bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
    lookUp(gl.framebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
    lookUp(gl.checkFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
    lookUp(gl.blendFuncSeparate, "glBlendFuncSeparate", "glBlendFuncSeparateEXT");
    lookUp(gl.genRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
    lookUp(gl.deleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
    lookUp(gl.bindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
    lookUp(gl.renderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
    lookUp(gl.framebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
    lookUp(gl.blitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
    lookUp(gl.clipControl, "glClipControl", "glClipControlARB");
    pictures_ = gl.complete();
    renderbuffers_ = pictures_ && gl.renderbuffers();
    return ready_;
}

// The context must still be current. A second call finds nothing left to delete.
void GlBatch::shutdown() {
    deleteKeptFrame();
    if (white_) {
        deleteTexture(white_);
        white_ = 0;
    }
    ready_ = false;
}

void GlBatch::setUpperLeftOrigin(bool on) {
    // Called only on a change. Without the entry point just the flag is kept, and no kept frame
    // exists to need it.
    if (gl.clipControl && on != upperLeft_) gl.clipControl(on ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    upperLeft_ = on;
}

void GlBatch::resetCounters() {
    drawCalls_ = 0;
    filled_ = 0;
}

void GlBatch::beginFrame(
    int windowW, int windowH, int vpX, int vpY, int vpW, int vpH, float designW, float designH, const float clear[4]) {
    resetCounters();
    if (pictures_) gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    targetFramebuffer_ = 0;
    setUpperLeftOrigin(false);
    designW_ = designW;
    designH_ = designH;
    // Triangles still waiting from an earlier frame are dropped, not drawn.
    verts_.clear();
    clips_.clear();
    writingStencil_ = false;
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    // glClear obeys the colour mask, the stencil mask and the scissor, so all three are opened
    // before the clears below.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowW, windowH);
    glClearStencil(0);
    // A 1280x800 window with a 1280x720 viewport at y 40 has bars: 0 + 720 and 40 + 720 both fall
    // short of 800 or leave a gap below.
    const bool bars = vpX > 0 || vpY > 0 || vpX + vpW < windowW || vpY + vpH < windowH;
    if (bars) {
        // Letterbox bars black, the design area in the clear colour.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vpX, vpY, vpW, vpH);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        // Both clears count. In a 1280x800 window with a 1280x720 viewport that is 1024000 +
        // 921600 pixels, an overdraw of about 2.11 before anything is drawn.
        filled_ += double(windowW) * windowH;
        filled_ += double(vpW) * vpH;
    } else {
        // The design area fills the window: its clear (colour and stencil together) waits for the
        // first draw.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vpX, vpY, vpW, vpH);
        for (int i = 0; i < 4; ++i) clearColor_[i] = clear[i];
        // settleClear() carries it out, and can leave out the colour part when the first batch
        // covers everything.
        clearPending_ = true;
    }
    glViewport(vpX, vpY, vpW, vpH);
    vp_[0] = vpX;
    vp_[1] = vpY;
    vp_[2] = vpW;
    vp_[3] = vpH;
    // Kept so that endPicture() can return to this viewport and scissor.
    for (int i = 0; i < 4; ++i) targetViewport_[i] = targetScissor_[i] = vp_[i];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Vertices come in design units with the origin at the bottom left, whatever the window's size
    // in pixels.
    glOrtho(0, designW, 0, designH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Average number of times a viewport pixel was filled since the counters were reset; 0 for an
// empty viewport.
double GlBatch::overdraw() const {
    const double viewport = double(vp_[2]) * vp_[3];
    return viewport > 0 ? filled_ / viewport : 0;
}

// Changes the state at once without flushing, so waiting vertices must have been drawn before.
void GlBatch::applyBlend(GlBlend b) {
    if (b == GlBlend::Opaque) {
        glDisable(GL_BLEND);
    } else {
        if (blend_ == GlBlend::Opaque) glEnable(GL_BLEND);
        if (recording_) {
            // A picture keeps coverage in its alpha (over, premultiplied): a = a_src + a_dst (1 - a_src).
            switch (b) {
                case GlBlend::Alpha:
                    // Alpha has its own factors: 0.5 drawn over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75.
                    // With the colour's factors it would be 0.25 + 0.25 = 0.5, too little
                    // coverage.
                    gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                // Adds light but no coverage: the alpha already in the picture stays.
                case GlBlend::Additive: gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
                case GlBlend::Premultiplied:
                    gl.blendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case GlBlend::Opaque: break;
            }
        } else {
            switch (b) {
                case GlBlend::Alpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
                case GlBlend::Additive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
                case GlBlend::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
                case GlBlend::Opaque: break;
            }
        }
    }
    blend_ = b;
}

// Queues triangles, three vertices each, and copies them, so the caller's array is free
// afterwards. Texture 0 means untextured. Order is kept: a change of texture or blend draws the
// waiting batch before the new one starts.
void GlBatch::triangles(const GlVertex* v, std::size_t count, unsigned texture, GlBlend blend) {
    if (!ready_ || count == 0) return;
    if (texture == 0) texture = white_;
    if (!verts_.empty() && (texture != texture_ || blend != blend_)) flush();
    if (verts_.empty()) {
        texture_ = texture;
        // Only with an empty queue, so the new mode cannot reach older triangles.
        if (blend != blend_) applyBlend(blend);
    }
    verts_.insert(verts_.end(), v, v + count);
}

// Tells whether the batch's first six vertices are an opaque rectangle over the whole design area,
// which makes whatever lies beneath invisible. A cover drawn later in the batch is not looked for.
bool GlBatch::opaqueCoverFirst() const {
    // Opaque batches are solid colours or textures opaque everywhere, in opaque colours.
    if (blend_ != GlBlend::Opaque || verts_.size() < 6) return false;
    float x0 = verts_[0].x, x1 = x0, y0 = verts_[0].y, y1 = y0;
    for (std::size_t i = 0; i < 6; ++i) {
        x0 = std::min(x0, verts_[i].x);
        x1 = std::max(x1, verts_[i].x);
        y0 = std::min(y0, verts_[i].y);
        y1 = std::max(y1, verts_[i].y);
    }
    // Reaching past the edges is fine, stopping short of one is not.
    if (x0 > 0 || y0 > 0 || x1 < designW_ || y1 < designH_) return false;
    // Two triangles that tile their bounding box: every corner of the box, and their areas add
    // up to the box's.
    double area = 0;
    for (std::size_t i = 0; i < 6; i += 3) {
        const GlVertex &a = verts_[i], &b = verts_[i + 1], &c = verts_[i + 2];
        // Half the cross product of two edges. A 1280x720 rectangle cut along its diagonal gives
        // 460800 twice, the 921600 of its box.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    for (std::size_t i = 0; i < 6; ++i)
        if ((verts_[i].x != x0 && verts_[i].x != x1) || (verts_[i].y != y0 && verts_[i].y != y1)) return false;
    // A thousandth of the box's area is allowed for float rounding.
    return std::fabs(area - double(x1 - x0) * double(y1 - y0)) <= 1e-3 * double(x1 - x0) * double(y1 - y0);
}

// Performs a clear that was put off, once. flush() calls it even with no vertices, so a frame
// whose first act is a clip, or that draws nothing before a flush, is still cleared.
void GlBatch::settleClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    // The kept frame's stencil is cleared level by level where a clip starts (beginStencil), which
    // is all the stencil test reads; clearing it whole as well would only write memory.
    const bool kept = targetFramebuffer_ != 0;
    // The waiting batch will overwrite every pixel, so the colour clear would be wasted fill.
    if (opaqueCoverFirst()) {
        if (!kept) glClear(GL_STENCIL_BUFFER_BIT);
        return;
    }
    glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
    glClear(kept ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The clear reaches only the scissor, so only that area counts.
    filled_ += double(targetScissor_[2]) * targetScissor_[3];
}

// Draws the waiting batch and empties it. The pending clear comes first, while the vertices are
// still there for opaqueCoverFirst() to examine.
void GlBatch::flush() {
    settleClear();
    if (verts_.empty()) return;
    if (recording_ && recordingFirstDraw_) {
        recordingFirstDraw_ = false;
        // A picture that starts with a full opaque cover stays opaque: blending alpha 0.5 over 1
        // gives 0.5 + 1 x 0.5 = 1. showPicture() can then do without blending.
        recording_->opaque = opaqueCoverFirst();
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    const GlVertex* base = verts_.data();
    // Set again for each batch, since the vector may have moved its storage while growing.
    // glDrawArrays reads the vertices before it returns, so they can be cleared below.
    glVertexPointer(2, GL_FLOAT, sizeof(GlVertex), &base->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &base->u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), &base->r);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
    ++drawCalls_;
    double area = 0;
    for (std::size_t i = 0; i + 2 < verts_.size(); i += 3) {
        const GlVertex &a = verts_[i], &b = verts_[i + 1], &c = verts_[i + 2];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    // Scales design units to pixels: a 2560x1440 viewport over a 1280x720 design counts 4 pixels
    // per square unit. Parts cut off by the scissor or a clip are counted too. Clip shapes write
    // no colour and are left out.
    if (!writingStencil_) filled_ += area * (double(vp_[2]) / designW_) * (double(vp_[3]) / designH_);
    verts_.clear();
}

// Builds one test from all open clips. A normal clip on bit 1 holding an inverted one on bit 2
// gives mask 3 and ref 1: drawn where the first bit is set and the second is clear.
void GlBatch::applyStencilTest() {
    if (clips_.empty()) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    unsigned mask = 0, ref = 0;
    for (const Clip& c : clips_) {
        mask |= c.bit;
        if (!c.inverted) ref |= c.bit;
    }
    glEnable(GL_STENCIL_TEST);
    // Content must not alter the clip bits it is tested against.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, GLint(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Starts a clip level. Triangles drawn from here to beginContent() form its shape; those from
// there to endClip() are clipped by it. Whether the clip is inverted matters only once the content
// starts.
void GlBatch::beginStencil(float alphaThreshold, bool inverted) {
    flush();
    if (recording_) recordingSpoiled_ = true; // a picture has no stencil of its own
    const int level = int(clips_.size());
    // Levels beyond the stencil buffer's bits draw unclipped rather than wrongly clipped.
    const unsigned bit = level < stencilBits_ ? (1u << level) : 0u;
    // Pushed even without a bit, so that each endClip() still removes the level it belongs to.
    clips_.push_back({bit, inverted});
    writingStencil_ = true;
    if (!bit) return;
    glEnable(GL_STENCIL_TEST);
    // Set before the clear, which obeys it: the bits of the enclosing clips survive.
    glStencilMask(bit);
    glClear(GL_STENCIL_BUFFER_BIT); // only this level's bit, inside the scissor
    // Every fragment fails this test, and the first operation below, the one for failing, writes
    // the level's bit. So the shape marks the stencil and nothing else.
    glStencilFunc(GL_NEVER, GLint(bit), bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The alpha test comes before the stencil test, so at a threshold of 0.5 a texel of alpha 0.4
    // leaves no mark. From 1 upwards the whole shape counts, whatever its alpha.
    if (alphaThreshold < 1) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, alphaThreshold);
    }
}

void GlBatch::beginContent() {
    // Draws the shape while the stencil is still being written; after the lines below it would
    // appear as colour.
    flush();
    writingStencil_ = false;
    glDisable(GL_ALPHA_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyStencilTest(); // a level without a bit adds nothing to the mask, so it does not clip
}

void GlBatch::endClip() {
    if (clips_.empty()) return;
    // Before the pop, or the waiting content would be drawn with the outer clips only.
    flush();
    clips_.pop_back();
    applyStencilTest();
}

// Returns 0 for an empty size or when no name could be made. Null pixels leave the contents
// undefined until updateTexture() fills them.
unsigned GlBatch::createTexture(int w, int h, const std::uint8_t* pixels, bool alphaOnly) {
    if (w <= 0 || h <= 0) return 0;
    flush();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (!tex) return 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Alpha rows are packed: with the default alignment of 4, a row 5 texels wide would be read as
    // 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An alpha texture shapes the coverage only; its colour comes from the vertices.
    const GLenum format = alphaOnly ? GL_ALPHA : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, texture_);
    return tex;
}

// Replaces the w by h block at the texture's origin. The block must fit the size the texture was
// created with.
void GlBatch::updateTexture(unsigned tex, int w, int h, const std::uint8_t* pixels, bool alphaOnly) {
    if (!tex || !pixels || w <= 0 || h <= 0) return;
    // Triangles already queued with this texture are drawn with its old pixels.
    flush();
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = alphaOnly ? GL_ALPHA : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

void GlBatch::setTextureParams(unsigned tex, bool linear, bool repeat) {
    if (!tex) return;
    // Queued triangles keep the filter and wrapping they were queued under.
    flush();
    glBindTexture(GL_TEXTURE_2D, tex);
    const GLint f = linear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

void GlBatch::deleteTexture(unsigned tex) {
    if (!tex) return;
    // Queued triangles may still use this texture.
    flush();
    GLuint t = tex;
    glDeleteTextures(1, &t);
    // The other texture methods bind texture_ again when done; binding a deleted name would bring
    // it back as an empty texture.
    if (texture_ == tex) texture_ = 0;
}

// Diverts drawing into p, which has the viewport's size, until endPicture(). Recordings do not
// nest. False means that nothing was diverted.
bool GlBatch::beginPicture(Picture& p) {
    if (!ready_ || !pictures_ || recording_ || vp_[2] <= 0 || vp_[3] <= 0) return false;
    // The test matters: flush() would also settle the window's pending clear, which a picture
    // shown as an opaque cover can still save.
    if (!verts_.empty()) flush(); // what came before belongs to the window
    // A picture of another size is built anew, as it could not be shown pixel for pixel.
    if (p.w != vp_[2] || p.h != vp_[3]) deletePicture(p);
    if (!p.framebuffer) {
        GLuint tex = 0, fb = 0;
        glGenTextures(1, &tex);
        gl.genFramebuffers(1, &fb);
        p.texture = tex;
        p.framebuffer = fb;
        p.w = vp_[2];
        p.h = vp_[3];
        glBindTexture(GL_TEXTURE_2D, tex);
        // Shown pixel for pixel, so sampled without filtering.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Storage only; the clear at the start of each recording gives it contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.w, p.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, texture_);
        gl.bindFramebuffer(GL_FRAMEBUFFER, fb);
        gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete || glGetError() != GL_NO_ERROR) {
            deletePicture(p);
            return false;
        }
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    recording_ = &p;
    recordingSpoiled_ = false;
    recordingFirstDraw_ = true;
    p.opaque = false;
    // The window's pending clear and clips wait for the recording's end.
    windowClearPending_ = clearPending_;
    clearPending_ = false;
    // The recording starts without clips, as the picture has no stencil to test.
    windowClips_.swap(clips_);
    clips_.clear();
    glDisable(GL_STENCIL_TEST);
    glViewport(0, 0, p.w, p.h);
    glScissor(0, 0, p.w, p.h);
    if (targetFramebuffer_) setUpperLeftOrigin(false); // pictures are drawn as in the window
    // Transparent black: no coverage until something is drawn.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The same mode has other factors now that recording_ is set. Opaque has none to switch.
    if (blend_ != GlBlend::Opaque) applyBlend(blend_); // the picture's blending
    return true;
}

// Ends the recording and gives back the target, viewport, scissor, clips and pending clear that
// beginPicture() set aside. False means nothing was being recorded, or a clip was begun meanwhile
// and the picture lacks its effect.
bool GlBatch::endPicture() {
    if (!recording_) return false;
    // The last batch belongs to the picture, so it is drawn while its framebuffer is bound.
    flush();
    while (!clips_.empty()) endClip();
    gl.bindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    // Cleared before applyBlend() below, which picks its factors by it.
    recording_ = nullptr;
    glViewport(targetViewport_[0], targetViewport_[1], targetViewport_[2], targetViewport_[3]);
    glScissor(targetScissor_[0], targetScissor_[1], targetScissor_[2], targetScissor_[3]);
    if (targetFramebuffer_) setUpperLeftOrigin(true);
    clips_.swap(windowClips_);
    windowClips_.clear();
    applyStencilTest();
    clearPending_ = windowClearPending_;
    if (blend_ != GlBlend::Opaque) applyBlend(blend_); // the window's blending
    return !recordingSpoiled_;
}

void GlBatch::showPicture(const Picture& p) {
    if (!p.texture) return;
    // The picture's first row is the viewport's bottom one.
    const GlVertex v[6] = {
        {0, 0, 0, 0, 255, 255, 255, 255},
        {designW_, 0, 1, 0, 255, 255, 255, 255},
        {designW_, designH_, 1, 1, 255, 255, 255, 255},
        {0, 0, 0, 0, 255, 255, 255, 255},
        {designW_, designH_, 1, 1, 255, 255, 255, 255},
        {0, designH_, 0, 1, 255, 255, 255, 255},
    };
    // Drawing over transparent black has already multiplied the colour by alpha: white at alpha
    // 0.5 is stored as 0.5, and multiplying again would darken it. An opaque picture can also
    // spare the window's clear as the first batch.
    triangles(v, 6, p.texture, p.opaque ? GlBlend::Opaque : GlBlend::Premultiplied);
}

void GlBatch::deletePicture(Picture& p) {
    if (p.framebuffer && gl.deleteFramebuffers) {
        GLuint fb = p.framebuffer;
        gl.deleteFramebuffers(1, &fb);
    }
    if (p.texture) {
        GLuint tex = p.texture;
        glDeleteTextures(1, &tex);
    }
    // The caller's picture is emptied, so beginPicture() builds it again.
    p = Picture{};
}

// Reads the viewport as RGBA rows from the top, out of the kept frame or the window.
bool GlBatch::readViewport(std::vector<std::uint8_t>& out, int& w, int& h, bool kept) {
    flush();
    if (kept && !kept_.framebuffer) return false;
    // The kept frame's viewport is where the last pass drew (vp_); the window's that of its frame.
    const int* at = kept ? kept_.vp : vp_;
    w = at[2];
    h = at[3];
    if (w <= 0 || h <= 0) return false;
    std::vector<std::uint8_t> raw(std::size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (pictures_) gl.bindFramebuffer(GL_FRAMEBUFFER, kept ? kept_.framebuffer : 0);
    glReadPixels(at[0], at[1], w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // Back to whatever was being drawn into, be it a picture, the kept frame or the window.
    if (pictures_) gl.bindFramebuffer(GL_FRAMEBUFFER, recording_ ? recording_->framebuffer : targetFramebuffer_);
    if (glGetError() != GL_NO_ERROR) return false;
    out.resize(raw.size());
    // Window rows arrive from the bottom and are reversed: with 3 rows, row 0 goes to row 2.
    if (kept) // its rows are from the top already
        out.swap(raw);
    else
        for (int y = 0; y < h; ++y)
            std::memcpy(&out[std::size_t(h - 1 - y) * w * 4], &raw[std::size_t(y) * w * 4], std::size_t(w) * 4);
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255; // the window has no transparency
    return true;
}

// Makes sure a kept frame of this size exists. When fresh comes back true the old contents are
// gone and all of it has to be drawn again.
bool GlBatch::ensureKeptFrame(int w, int h, bool& fresh) {
    fresh = false;
    if (!ready_ || !keptFrameAvailable() || w <= 0 || h <= 0) return false;
    if (kept_.framebuffer && kept_.w == w && kept_.h == h) return true;
    flush();
    deleteKeptFrame();
    fresh = true;
    GLuint tex = 0, fb = 0, rb = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture_);
    gl.genFramebuffers(1, &fb);
    gl.genRenderbuffers(1, &rb);
    // Recorded before the checks, so that deleteKeptFrame() can free everything if they fail.
    kept_ = KeptFrame{fb, tex, rb, w, h, {0, 0, 0, 0}};
    gl.bindFramebuffer(GL_FRAMEBUFFER, fb);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    gl.bindRenderbuffer(GL_RENDERBUFFER, rb);
    // A stencil of its own where the driver has one, else the stencil of a depth-stencil buffer.
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
    // glGetError also catches a driver that refuses the stencil-only format in the call above.
    bool complete = glGetError() == GL_NO_ERROR && gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
        complete = glGetError() == GL_NO_ERROR && gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    if (complete) {
        // The letterbox bars are never drawn into: black from the start.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_ == fb ? 0 : targetFramebuffer_);
    if (!complete) {
        deleteKeptFrame();
        renderbuffers_ = false; // not to be tried again each frame
        return false;
    }
    return true;
}

void GlBatch::deleteKeptFrame() {
    if (kept_.framebuffer && gl.deleteFramebuffers) {
        // A frame still being drawn into hands the target back to the window, and the row order
        // with it.
        if (targetFramebuffer_ == kept_.framebuffer) {
            gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
            targetFramebuffer_ = 0;
            setUpperLeftOrigin(false);
        }
        GLuint fb = kept_.framebuffer;
        gl.deleteFramebuffers(1, &fb);
    }
    if (kept_.stencil && gl.deleteRenderbuffers) {
        GLuint rb = kept_.stencil;
        gl.deleteRenderbuffers(1, &rb);
    }
    if (kept_.texture) {
        GLuint tex = kept_.texture;
        glDeleteTextures(1, &tex);
    }
    kept_ = KeptFrame{};
}

// Starts redrawing one rectangle of the kept frame. x and y count pixels from the viewport's
// bottom left corner. Unlike beginFrame() it leaves the counters running, so several passes add
// up.
void GlBatch::beginKeptPass(int vpX, int vpY, int vpW, int vpH, int x, int y, int w, int h, float designW,
    float designH, const float clear[4]) {
    if (!kept_.framebuffer) return;
    designW_ = designW;
    designH_ = designH;
    verts_.clear();
    clips_.clear();
    writingStencil_ = false;
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    gl.bindFramebuffer(GL_FRAMEBUFFER, kept_.framebuffer);
    targetFramebuffer_ = kept_.framebuffer;
    // The kept frame is the window's buffer as the driver holds it: the same size, the first row
    // at the top, the viewport where the window's lies. The rasteriser then meets every triangle
    // in the same coordinates as in the window and gives the same pixels.
    setUpperLeftOrigin(true);
    // From the bottom to the top: in a frame 800 high, a viewport 720 high at y 30 starts at row
    // 800 - 30 - 720 = 50.
    const int top = kept_.h - vpY - vpH;
    vp_[0] = vpX;
    vp_[1] = top;
    vp_[2] = vpW;
    vp_[3] = vpH;
    glViewport(vpX, top, vpW, vpH);
    // Kept apart from vp_, so readViewport() still finds the frame after vp_ has changed.
    for (int i = 0; i < 4; ++i) kept_.vp[i] = vp_[i];
    glEnable(GL_SCISSOR_TEST);
    // The same turn inside the viewport: with top 50 and height 720, a region 50 high at y 100
    // starts at 50 + 570 = 620.
    const int sx = vpX + x, sy = top + (vpH - y - h);
    // Confines both the clear and the triangles, so the rest of the kept frame stays as it was.
    glScissor(sx, sy, w, h);
    for (int i = 0; i < 4; ++i) targetViewport_[i] = vp_[i];
    targetScissor_[0] = sx;
    targetScissor_[1] = sy;
    targetScissor_[2] = w;
    targetScissor_[3] = h;
    for (int i = 0; i < 4; ++i) clearColor_[i] = clear[i];
    clearPending_ = true;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, designW, 0, designH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GlBatch::presentKeptFrame() { presentKeptRegion(0, 0, kept_.w, kept_.h); }

// Copies one rectangle to the window, with x and y counted in pixels from the window's bottom left
// corner.
void GlBatch::presentKeptRegion(int x, int y, int w, int h) {
    if (!kept_.framebuffer || w <= 0 || h <= 0) return;
    // The pass's last batch must land in the kept frame before the copy.
    flush();
    setUpperLeftOrigin(false);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, kept_.framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor would cut the copy as well.
    glDisable(GL_SCISSOR_TEST);
    // Turned the right way up on the way (the kept frame's first row is the top one): a copy,
    // pixel for pixel.
    const int top = kept_.h - y - h;
    // The swapped target rows do the turning: in a frame 800 high, a region 50 high at y 100 is
    // read from rows 650 to 700 and written from 150 down to 100.
    gl.blitFramebuffer(x, top, x + w, top + h, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    // Later drawing goes to the window until beginKeptPass() binds the kept frame again.
    targetFramebuffer_ = 0;
}

} // namespace plat::desktop
