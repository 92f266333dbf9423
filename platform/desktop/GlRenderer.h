#pragma once
// The desktop renderer: turns the node kinds' geometry into batched OpenGL draws. Textures are
// uploaded on first use and again when their pixels change (their revision grows).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/desktop/GlBatch.h"

namespace plat::desktop {

class GlRenderer : public Renderer {
public:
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

    // The last frame's viewport as RGBA rows from the top (call after endFrame, before swap).
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    std::size_t drawCallsLastFrame() const { return lastDrawCalls_; }
    // Pixels written in the last frame per viewport pixel (clears included).
    double overdrawLastFrame() const { return lastOverdraw_; }
    std::size_t texturesUploaded() const { return uploads_; }

private:
    // The GL texture of `texture` (uploaded when new or changed); `opaque` (when given) says
    // whether every texel is opaque.
    unsigned textureFor(const Texture* texture, bool needsRepeat, bool* opaque = nullptr);

    GlBatch batch_;
    std::vector<GlVertex> scratch_;
    Color4F clear_{0, 0, 0, 1};
    int drawW_ = 0, drawH_ = 0, vp_[4] = {0, 0, 0, 0};
    float designW_ = 1600;
    std::size_t lastDrawCalls_ = 0, uploads_ = 0, picturesRecorded_ = 0;
    double lastOverdraw_ = 0;
    bool ready_ = false;
    bool inFrame_ = false;
};

} // namespace plat::desktop
