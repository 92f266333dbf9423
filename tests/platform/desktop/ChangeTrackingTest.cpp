// The desktop renderer's change tracking, in a real window (run under xvfb-run by CTest): a frame
// draws only what changed into the kept frame, which must hold, pixel for pixel, what drawing the
// frame whole gives; a still scene draws nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/desktop/DesktopApp.h"

using namespace plat;

namespace {

constexpr int kW = 320, kH = 180;

Texture* pattern(int w, int h, bool opaque) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 13);
            p[2] = uint8_t((x / 4 + y / 4) % 2 ? 220 : 30);
            p[3] = opaque ? 255 : uint8_t(255 * x / (w - 1));
        }
    return Texture::create(w, h, Texture::Format::RGBA8, std::move(px));
}

struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};

// Pixels whose colour differs (alpha is not compared: the window has none).
size_t differingPixels(const Frame& a, const Frame& b) {
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size()) return size_t(-1);
    size_t n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    return n;
}

class ChangeTracking : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (CTest runs this under xvfb-run)";
        desktop::DesktopOptions o;
        o.width = kW * 2;
        o.height = kH * 2;
        o.audio = false;
        o.resizable = false;
        ASSERT_TRUE(app.open(o));
        if (app.renderer().isFullRedraw()) app.renderer().setFullRedraw(false);
        if (app.renderer().isFullRedraw()) GTEST_SKIP() << "no offscreen buffers in this GL context";
        Director::getInstance().setDesignResolutionSize(kW, kH);
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().reset();
        app.close();
    }
    // One frame; the kept frame and the same frame drawn whole.
    void step(Frame& kept, Frame& whole) {
        app.frame(1.f / 60, false);
        ASSERT_TRUE(app.capture(kept.rgba, kept.w, kept.h));
        ASSERT_TRUE(app.renderer().drawLastFrameWhole(whole.rgba, whole.w, whole.h));
    }
    desktop::DesktopApp app;
    Scene* scene = nullptr;
};

TEST_F(ChangeTracking, Probe) {
    auto* base = LayerColor::create(Color4B(30, 90, 140, 255), kW, kH);
    scene->addChild(base);
    auto* veil = LayerColor::create(Color4B(250, 250, 250, 90), 100, 80);
    veil->setPosition(20, 20);
    scene->addChild(veil);
    Frame k, w;
    step(k, w);
    EXPECT_EQ(differingPixels(k, w), 0u);
    auto* s = Sprite::createWithTexture(pattern(40, 40, false));
    s->setPosition(200, 90);
    scene->addChild(s);
    step(k, w);
    EXPECT_EQ(differingPixels(k, w), 0u);
}

} // namespace
