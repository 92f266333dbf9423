#pragma once
// Batched drawing on an OpenGL 2.1 / compatibility context: textured and coloured triangles
// collected into one vertex array per texture and blend mode, plus stencil clipping.
// Coordinates are in design points (origin bottom-left); the projection maps the design area
// onto the letterboxed viewport.
#include <cstdint>
#include <vector>

namespace plat::desktop {

struct GlVertex {
    float x, y; // design points
    float u, v; // texture coordinates
    std::uint8_t r, g, b, a;
};

// Opaque: blending off, for colours whose alpha is 1 everywhere (the same pixels as Alpha, without
// reading what lies below).
enum class GlBlend { Alpha, Additive, Premultiplied, Opaque };

class GlBatch {
public:
    GlBatch() = default;
    GlBatch(const GlBatch&) = delete;
    GlBatch& operator=(const GlBatch&) = delete;
    ~GlBatch();

    // Needs a current GL context. Returns false when the context cannot draw.
    bool init();
    void shutdown();

    // Starts a frame in the window: clears the window black, then the viewport with the clear colour.
    void beginFrame(int windowW, int windowH, int vpX, int vpY, int vpW, int vpH, float designW, float designH,
        const float clear[4]);
    void endFrame() { flush(); }
    // Draw calls and pixels written count from here (beginFrame does it).
    void resetCounters();

    // The kept frame: an offscreen colour buffer the size of the viewport, with a stencil buffer,
    // that holds the last frame between frames, so that a frame redraws only what changed.
    bool keptFrameAvailable() const { return pictures_ && renderbuffers_; }
    // Makes (or resizes) it to the window's size; false when the context cannot. `fresh` tells
    // whether it was made anew (only its letterbox bars are drawn then: black).
    bool ensureKeptFrame(int windowW, int windowH, bool& fresh);
    void deleteKeptFrame();
    bool hasKeptFrame() const { return kept_.framebuffer != 0; }
    // Starts drawing into the kept frame, whose viewport lies where the window's does, inside the
    // rectangle (x, y, w, h) of viewport pixels (origin bottom left), which is cleared with the
    // clear colour first (unless the first draw covers the whole area with opaque pixels, as in
    // the window). End it with endFrame().
    void beginKeptPass(int vpX, int vpY, int vpW, int vpH, int x, int y, int w, int h, float designW, float designH,
        const float clear[4]);
    // Copies the kept frame (or a rectangle of it, in window pixels from the bottom left) into the
    // window's back buffer.
    void presentKeptFrame();
    void presentKeptRegion(int x, int y, int w, int h);

    // Appends triangles (3 vertices each) drawn with `texture` (0: plain colour).
    void triangles(const GlVertex* v, std::size_t count, unsigned texture, GlBlend blend);

    // Stencil clipping, nestable. Draw the stencil shape between beginStencil and beginContent;
    // pixels of the shape whose alpha is above `alphaThreshold` mark the clip area
    // (a threshold of 1 or more counts every pixel drawn).
    void beginStencil(float alphaThreshold, bool inverted);
    void beginContent();
    void endClip();
    int clipDepth() const { return int(clips_.size()); }

    // Textures: RGBA8 pixels (or one alpha byte per pixel), the first row at texture t = 0.
    unsigned createTexture(int w, int h, const std::uint8_t* pixels, bool alphaOnly);
    void updateTexture(unsigned tex, int w, int h, const std::uint8_t* pixels, bool alphaOnly);
    void setTextureParams(unsigned tex, bool linear, bool repeat);
    void deleteTexture(unsigned tex);

    // Pictures: offscreen colour buffers the size of the viewport (framebuffer objects). While a
    // picture records, every draw goes into it instead of the window; colours are composited with
    // their alpha (premultiplied), so that showing the picture gives the pixels the draws would have
    // given. A recording that clips is spoiled: stencils need the window's buffer.
    struct Picture {
        unsigned framebuffer = 0, texture = 0;
        int w = 0, h = 0;
        bool opaque = false; // its first draw covered it with opaque pixels
    };
    bool picturesAvailable() const { return pictures_; }
    bool recordingPicture() const { return recording_ != nullptr; }
    // Starts recording into `p` (made or resized to the viewport). False when it cannot.
    bool beginPicture(Picture& p);
    // Ends the recording; false when it was spoiled.
    bool endPicture();
    // Draws `p` over the design area.
    void showPicture(const Picture& p);
    static void deletePicture(Picture& p);

    // Reads the viewport (of the window, or the kept frame when `kept`) as RGBA rows, top row first.
    bool readViewport(std::vector<std::uint8_t>& out, int& w, int& h, bool kept = false);

    std::size_t drawCalls() const { return drawCalls_; }
    // Pixels written since beginFrame, clears included, as a share of the viewport's pixels
    // (the overdraw: 1 when every pixel was written once). Triangles count by their area.
    double overdraw() const;
    unsigned whiteTexture() const { return white_; }

private:
    void flush();
    void applyBlend(GlBlend b);
    void applyStencilTest();

    struct Clip {
        unsigned bit;
        bool inverted;
    };
    std::vector<GlVertex> verts_;
    unsigned texture_ = 0;
    GlBlend blend_ = GlBlend::Alpha;
    unsigned white_ = 0;
    std::vector<Clip> clips_;
    int stencilBits_ = 0;
    bool writingStencil_ = false;
    int vp_[4] = {0, 0, 0, 0};
    std::size_t drawCalls_ = 0;
    double filled_ = 0; // pixels written this frame (window pixels)
    // The design area's clear waits for the first draw: when that draw is an opaque rectangle
    // over the whole area (a background), it writes every pixel anyway and the clear is skipped.
    bool clearPending_ = false;
    float clearColor_[4] = {0, 0, 0, 1};
    void settleClear();
    bool opaqueCoverFirst() const;
    float designW_ = 1600, designH_ = 900;
    bool ready_ = false;
    bool pictures_ = false;
    bool renderbuffers_ = false;
    struct KeptFrame {
        unsigned framebuffer = 0, texture = 0, stencil = 0;
        int w = 0, h = 0;
        int vp[4] = {0, 0, 0, 0}; // where the last pass drew
    } kept_;
    // Where drawing goes outside a picture's recording: the framebuffer (0: the window), its
    // viewport and scissor rectangle.
    unsigned targetFramebuffer_ = 0;
    bool upperLeft_ = false; // the clip origin: the kept frame is drawn with its first row at the top
    void setUpperLeftOrigin(bool on);
    int targetViewport_[4] = {0, 0, 0, 0}, targetScissor_[4] = {0, 0, 0, 0};
    // The recording in progress and what it set aside of the window's drawing.
    Picture* recording_ = nullptr;
    bool recordingSpoiled_ = false, recordingFirstDraw_ = false, windowClearPending_ = false;
    std::vector<Clip> windowClips_;
};

} // namespace plat::desktop
