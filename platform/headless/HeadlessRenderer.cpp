#include "platform/headless/HeadlessRenderer.h"

#include <algorithm>

namespace plat {

namespace {
template <class V> Rect boundsOf(const V* v, size_t n) {
    if (n == 0) return Rect();
    float minX = v[0].pos.x, maxX = v[0].pos.x, minY = v[0].pos.y, maxY = v[0].pos.y;
    for (size_t i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].pos.x);
        maxX = std::max(maxX, v[i].pos.x);
        minY = std::min(minY, v[i].pos.y);
        maxY = std::max(maxY, v[i].pos.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
} // namespace

void HeadlessRenderer::beginFrame(const Size& designSize) {
    (void)designSize;
    current_.clear();
    inFrame_ = true;
}

void HeadlessRenderer::endFrame() {
    last_.swap(current_);
    current_.clear();
    inFrame_ = false;
    ++frames_;
}

void HeadlessRenderer::record(DrawCall call) {
    ++total_;
    if (recording_) (inFrame_ ? current_ : last_).push_back(call);
}

void HeadlessRenderer::drawQuad(const Texture* texture, const TexVertex quad[4], BlendMode) {
    record({Kind::Quad, texture, 4, boundsOf(quad, 4), quad[0].color});
}

void HeadlessRenderer::drawTexturedTriangles(const Texture* texture, const TexVertex* v, size_t n, BlendMode) {
    if (n) record({Kind::TexturedTriangles, texture, n, boundsOf(v, n), v[0].color});
}

void HeadlessRenderer::drawTriangles(const ColorVertex* v, size_t n) {
    if (n) record({Kind::Triangles, nullptr, n, boundsOf(v, n), v[0].color});
}

void HeadlessRenderer::drawTriangleFan(const ColorVertex* v, size_t n) {
    if (n) record({Kind::TriangleFan, nullptr, n, boundsOf(v, n), v[0].color});
}

void HeadlessRenderer::drawLines(const ColorVertex* v, size_t n, float) {
    if (n) record({Kind::Lines, nullptr, n, boundsOf(v, n), v[0].color});
}

void HeadlessRenderer::pushClip(float, bool) {
    ++clipDepth_;
    record({Kind::PushClip, nullptr, 0, Rect(), Color4B()});
}

void HeadlessRenderer::beginClippedContent() { record({Kind::ClippedContent, nullptr, 0, Rect(), Color4B()}); }

void HeadlessRenderer::popClip() {
    if (clipDepth_ > 0) --clipDepth_;
    record({Kind::PopClip, nullptr, 0, Rect(), Color4B()});
}

size_t HeadlessRenderer::count(Kind kind) const {
    const auto& calls = inFrame_ ? current_ : last_;
    return std::count_if(calls.begin(), calls.end(), [kind](const DrawCall& c) { return c.kind == kind; });
}

} // namespace plat
