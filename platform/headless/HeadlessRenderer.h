#pragma once
// A renderer that draws nothing: it counts and records the draw calls of each frame.
#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace plat {

class HeadlessRenderer : public Renderer {
public:
    enum class Kind { Quad, TexturedTriangles, Triangles, TriangleFan, Lines, PushClip, ClippedContent, PopClip };
    struct DrawCall {
        Kind kind;
        const Texture* texture = nullptr;
        size_t vertexCount = 0;
        Rect bounds; // of the vertices, in world points
        Color4B firstColor; // colour of the first vertex
    };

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

    // Calls of the last complete frame (or of the frame in progress, before endFrame).
    const std::vector<DrawCall>& lastFrame() const { return last_; }
    size_t count(Kind kind) const;
    size_t framesDrawn() const { return frames_; }
    size_t totalCalls() const { return total_; }
    // Clip depth at the moment (0 outside any clip).
    int clipDepth() const { return clipDepth_; }
    // Whether record() keeps the calls (benchmarks turn it off to count only).
    void setRecording(bool on) { recording_ = on; }

private:
    void record(DrawCall call);
    std::vector<DrawCall> current_, last_;
    size_t frames_ = 0, total_ = 0;
    int clipDepth_ = 0;
    bool recording_ = true;
    bool inFrame_ = false;
};

} // namespace plat
