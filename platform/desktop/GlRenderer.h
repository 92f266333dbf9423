#pragma once
// The desktop renderer: turns the node kinds' geometry into batched OpenGL draws. Textures are
// uploaded on first use and again when their pixels change (their revision grows).
//
// Drawing only what changed: a frame's draws are first recorded, each with a key of everything
// that decides its pixels (vertices, texture and its revision, blending, the clip it lies in)
// and its rectangle on screen. The recording is compared with the last frame's: draws whose key
// is in both, in the same order, are unchanged; the others (gone, new, moved, recoloured, drawn
// in another order) give the damaged rectangles, their old and their new place. The last frame is
// kept in an offscreen buffer; only the damaged rectangles are drawn again into it (cleared, then
// every draw that reaches into them, in the usual order, inside a scissor), and the buffer is
// shown. A frame in which nothing changed draws nothing and shows nothing; a frame in which most
// of the screen changed is drawn whole. Pictures of still subtrees (Node::setDrawnAsPicture) are
// recorded again when the draws of the subtree change.
//
// With the environment variable ZELTO_FULL_REDRAW set to 1 (or setFullRedraw(true)) every frame
// is drawn whole, straight into the window, and shown, as without change tracking; so does a
// context without offscreen buffers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/desktop/GlBatch.h"

namespace plat::desktop {

struct GlTexture;
struct GlPicture;

class GlRenderer : public Renderer {
public:
    // A rectangle of viewport pixels (origin bottom left), x1 and y1 exclusive.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    };

    // Needs a current GL context.
    bool init();
    void shutdown();

    // Where the design area lies in the drawable; set before each frame.
    void setViewport(int drawableW, int drawableH, int vpX, int vpY, int vpW, int vpH);
    void setClearColor(const Color4F& c) { clear_ = c; }

    void beginFrame(const Size& designSize) override;
    void endFrame() override;

    void drawQuad(const Texture* texture, const TexVertex quad[4], BlendMode blend) override;
    void drawTexturedTriangles(
        const Texture* texture, const TexVertex* vertices, size_t count, BlendMode blend) override;
    void drawTriangles(const ColorVertex* vertices, size_t count) override;
    void drawTriangleFan(const ColorVertex* vertices, size_t count) override;
    void drawLines(const ColorVertex* vertices, size_t count, float width) override;

    void pushClip(float alphaThreshold, bool inverted) override;
    void beginClippedContent() override;
    void popClip() override;

    PictureUse usePicture(Node& node, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;
    bool endPicture(Node& node) override;
    // Pictures recorded since init (a kept picture is shown, not recorded again).
    std::size_t picturesRecorded() const { return picturesRecorded_; }

    // Every frame drawn whole (the default comes from ZELTO_FULL_REDRAW).
    void setFullRedraw(bool on);
    bool isFullRedraw() const { return fullRedraw_ || !batch_.keptFrameAvailable(); }
    // Whether the last frame drew anything, what it drew again (the whole viewport when it was
    // drawn whole), and the frames drawn since init.
    bool lastFrameDrawn() const { return lastDrawn_; }
    const std::vector<PixelBox>& lastDamage() const { return damage_; }
    std::size_t framesDrawn() const { return framesDrawn_; }

    // Whether a frame was drawn that the window does not show yet.
    bool hasFrameToShow() const { return toShow_; }
    // Shows the latest frame. Where the window still shows the kept frame as it was last shown
    // and `showRegion` (window pixels from the bottom left) can show part of the back buffer,
    // only the rectangles drawn since are copied there and shown, and false is returned;
    // otherwise the whole frame is put into the back buffer (a frame drawn whole is there
    // already) and true says that it is to be swapped.
    bool present(const std::function<bool(int x, int y, int w, int h)>& showRegion = {});
    // The window lost its contents (uncovered): the next present shows the whole kept frame.
    void windowExposed() {
        toShow_ = toShow_ || lastFrameExists_;
        windowHolds_ = false;
    }

    // The last frame's viewport as RGBA rows from the top (call after endFrame, before swap).
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // For tests: the last frame's draws drawn whole, straight into the window's back buffer, as
    // every frame is drawn with full redraw, and read back (what the kept frame must equal).
    bool drawLastFrameWhole(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // For tests: with ZELTO_REDRAW_CHECK=1 (or setChecking(true)) every frame drawn into the kept
    // frame is compared with the same frame drawn whole; each difference is logged. The counts
    // since init:
    void setChecking(bool on) { checking_ = on; }
    struct CheckCounts {
        std::size_t frames = 0, framesDiffering = 0;
    };
    const CheckCounts& checkCounts() const { return checks_; }

    std::size_t drawCallsLastFrame() const { return lastDrawCalls_; }
    // Pixels written in the last frame per viewport pixel (clears included).
    double overdrawLastFrame() const { return lastOverdraw_; }
    std::size_t texturesUploaded() const { return uploads_; }

    // What a frame records (public for the implementation's helpers).
    struct Command {
        enum class Kind : std::uint8_t { Triangles, PushClip, BeginContent, PopClip, Picture, PictureEnd };
        Kind kind = Kind::Triangles;
        GlBlend blend = GlBlend::Alpha;
        bool linear = true, repeat = false; // the texture's sampling for this draw
        bool inlined = false; // a picture drawn as its draws (its subtree clips)
        bool inverted = false;
        float threshold = 1;
        unsigned texture = 0;
        GlTexture* tex = nullptr;
        GlPicture* picture = nullptr;
        std::uint32_t first = 0, count = 0; // vertices; for a picture, the index of its end
        std::uint64_t key = 0;
        PixelBox box;
    };
    struct Item {
        std::uint64_t key;
        PixelBox box;
    };
    struct FrameList {
        std::vector<GlVertex> verts;
        std::vector<Command> cmds;
        std::vector<Item> items; // what is compared: draws outside pictures, and whole pictures
        void clear() {
            verts.clear();
            cmds.clear();
            items.clear();
        }
    };

private:
    // The GL texture of `texture` (uploaded when new or changed); `opaque` (when given) says
    // whether every texel is opaque; `data` is its backend copy.
    unsigned textureFor(const Texture* texture, bool needsRepeat, bool* opaque, GlTexture** data);
    void record(const GlVertex* v, std::size_t count, unsigned texture, GlTexture* tex, GlBlend blend);
    void recordStructure(Command::Kind kind, float threshold = 1, bool inverted = false);
    void finishItems();
    // Compares the two last recordings; fills damage_ (empty: nothing changed).
    void findDamage(const FrameList& before, const FrameList& now);
    void drawPass(const FrameList& list, const PixelBox* within);
    void preparePictures(const FrameList& list, bool all);
    bool intersectsDamage(const PixelBox& box) const;
    PixelBox boxOf(const GlVertex* v, std::size_t count) const;

    GlBatch batch_;
    std::vector<GlVertex> scratch_;
    Color4F clear_{0, 0, 0, 1};
    int drawW_ = 0, drawH_ = 0, vp_[4] = {0, 0, 0, 0};
    float designW_ = 1600, designH_ = 900;
    std::size_t lastDrawCalls_ = 0, uploads_ = 0, picturesRecorded_ = 0, framesDrawn_ = 0;
    double lastOverdraw_ = 0;
    bool ready_ = false;
    bool inFrame_ = false;
    bool fullRedraw_ = false;
    bool checking_ = false;
    CheckCounts checks_;
    void checkKeptFrame();

    // The recordings of this frame and the last one.
    FrameList lists_[2];
    int current_ = 0;
    // What the kept frame was last drawn with: anything else draws it whole.
    bool keptValid_ = false;
    float keptClear_[4] = {0, 0, 0, 0};
    float keptDesign_[2] = {0, 0};
    int keptVp_[4] = {0, 0, 0, 0};
    std::vector<PixelBox> damage_;
    bool lastDrawn_ = false, toShow_ = false, lastFrameExists_ = false;
    // Whether the window shows the kept frame as it was at the last present, and what was drawn
    // again since (all of it once there are many).
    bool windowHolds_ = false, pendingAll_ = false;
    std::vector<PixelBox> pending_;

    // Recording state: the clip the draws lie in (its key and, unless inverted, the rectangle of
    // its shape), and the picture being recorded.
    struct ClipLevel {
        std::uint64_t outerContext;
        std::uint64_t stencilKey;
        PixelBox outerBox;
        PixelBox stencilBox;
        bool inverted;
    };
    std::vector<ClipLevel> clips_;
    std::uint64_t context_ = 0;
    PixelBox clipBox_;
    bool inStencil_ = false;
    int openPicture_ = -1;
    bool openPictureClips_ = false;
};

} // namespace plat::desktop
