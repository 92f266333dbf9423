// The desktop renderer's pictures of still subtrees, in a real window (run under xvfb-run by
// CTest): what a picture shows must be what drawing the subtree gives, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/desktop/DesktopApp.h"

using namespace plat;

namespace {

constexpr int kW = 320, kH = 180;

// RGBA pixels: opaque stripes, or a pattern whose alpha runs from 0 to 255 across it.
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

// Largest difference of a colour channel between two frames of one size.
int largestDifference(const Frame& a, const Frame& b) {
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.h, b.h);
    if (a.rgba.size() != b.rgba.size()) return 255;
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return most;
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (CTest runs this under xvfb-run)";
        DesktopOptionsHolder o;
        ASSERT_TRUE(app.open(o.options));
        Director::getInstance().setDesignResolutionSize(kW, kH);
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance().reset();
        app.close();
    }
    struct DesktopOptionsHolder {
        desktop::DesktopOptions options;
        DesktopOptionsHolder() {
            options.width = kW * 2;
            options.height = kH * 2;
            options.audio = false;
            options.resizable = false;
        }
    };
    Frame draw() {
        app.frame(1.f / 60, false);
        Frame f;
        EXPECT_TRUE(app.capture(f.rgba, f.w, f.h));
        return f;
    }
    // A background of the kinds tables use: an opaque picture over the whole area, a tiled and
    // scaled one, a half-transparent one and shapes in translucent colours.
    Layer* background() {
        auto* layer = Layer::create();
        layer->setContentSize(Size(kW, kH));
        auto* base = Sprite::createWithTexture(pattern(64, 36, true));
        base->setContentSize(Size(kW, kH));
        base->setNormalizedPosition(Vec2(0.5f, 0.5f));
        layer->addChild(base);
        auto* veil = Sprite::createWithTexture(pattern(50, 50, false));
        veil->setPosition(kW / 2.f, kH / 2.f);
        veil->setScale(3.3f, 2.1f);
        veil->setOpacity(200);
        layer->addChild(veil);
        auto* shapes = DrawNode::create(3);
        shapes->drawSolidCircle(Vec2(80, 90), 50, 0, 40, 1, 1, Color4F(0.9f, 0.2f, 0.1f, 0.45f));
        shapes->drawRect(Vec2(10, 10), Vec2(kW - 10, kH - 10), Color4F(1, 1, 1, 0.6f));
        layer->addChild(shapes);
        return layer;
    }

    desktop::DesktopApp app;
    Scene* scene = nullptr;
    Frame scratch;
};

TEST_F(Pictures, APictureShowsWhatDrawingTheSubtreeGivesAndIsKeptWhileNothingChanges) {
    for (bool opaqueBase : {true, false}) {
        SCOPED_TRACE(opaqueBase ? "over an opaque base" : "translucent only");
        scene->removeAllChildren();
        Layer* layer = background();
        if (!opaqueBase) layer->getChildren().front()->setVisible(false);
        scene->addChild(layer);
        auto* mover = Sprite::createWithTexture(pattern(20, 20, false));
        mover->setPosition(40, 40);
        scene->addChild(mover);

        const Frame direct = draw();
        const std::size_t directCalls = app.renderer().drawCallsLastFrame();
        layer->setDrawnAsPicture(true);
        const std::size_t recorded = app.renderer().picturesRecorded();
        const Frame recording = draw();
        EXPECT_EQ(app.renderer().picturesRecorded(), recorded + 1);
        EXPECT_LE(largestDifference(direct, recording), 1);
        // Later frames show the kept picture (one draw for the whole layer), with what moves on top.
        mover->setPosition(200, 120);
        const Frame shown = draw();
        EXPECT_EQ(app.renderer().picturesRecorded(), recorded + 1);
        // Drawn whole, the frame takes fewer draws than with the layer's own.
        ASSERT_TRUE(app.renderer().drawLastFrameWhole(scratch.rgba, scratch.w, scratch.h));
        EXPECT_LT(app.renderer().drawCallsLastFrame(), directCalls);
        layer->setDrawnAsPicture(false);
        const Frame moved = draw();
        EXPECT_LE(largestDifference(moved, shown), 1);
    }
}

TEST_F(Pictures, AChangeBelowTheNodeOrOfItsPlaceIsDrawnAgainAtOnce) {
    Layer* layer = background();
    layer->setDrawnAsPicture(true);
    scene->addChild(layer);
    draw();
    const std::size_t recorded = app.renderer().picturesRecorded();

    // Its own place and opacity are watched.
    layer->setPosition(15, -10);
    const Frame movedPicture = draw();
    EXPECT_EQ(app.renderer().picturesRecorded(), recorded + 1);
    layer->setDrawnAsPicture(false);
    EXPECT_LE(largestDifference(draw(), movedPicture), 1);
    layer->setDrawnAsPicture(true);

    // So is a change below it: the picture is recorded again with it.
    const Frame before = draw();
    const std::size_t kept = app.renderer().picturesRecorded();
    auto* circle = DrawNode::create();
    circle->drawSolidCircle(Vec2(250, 60), 30, 0, 30, 1, 1, Color4F(0.1f, 0.3f, 1, 0.8f));
    layer->addChild(circle);
    const Frame fresh = draw();
    EXPECT_EQ(app.renderer().picturesRecorded(), kept + 1);
    EXPECT_GT(largestDifference(before, fresh), 100);
    layer->setDrawnAsPicture(false);
    EXPECT_LE(largestDifference(draw(), fresh), 1);
    // And invalidatePicture records it again though nothing changed.
    layer->setDrawnAsPicture(true);
    draw();
    const std::size_t again = app.renderer().picturesRecorded();
    draw();
    EXPECT_EQ(app.renderer().picturesRecorded(), again);
    layer->invalidatePicture();
    EXPECT_LE(largestDifference(draw(), fresh), 1);
    EXPECT_EQ(app.renderer().picturesRecorded(), again + 1);
}

TEST_F(Pictures, ASubtreeThatClipsIsDrawnDirectlyAndRightly) {
    Layer* layer = background();
    auto* stencil = DrawNode::create();
    stencil->drawSolidCircle(Vec2(160, 90), 60, 0, 40, 1, 1, Color4F::WHITE);
    auto* clip = ClippingNode::create(stencil);
    auto* inside = Sprite::createWithTexture(pattern(64, 36, true));
    inside->setContentSize(Size(kW, kH));
    inside->setNormalizedPosition(Vec2(0.5f, 0.5f));
    inside->setColor(Color3B(40, 200, 90));
    clip->addChild(inside);
    layer->addChild(clip);
    scene->addChild(layer);
    const Frame direct = draw();
    layer->setDrawnAsPicture(true);
    const std::size_t recorded = app.renderer().picturesRecorded();
    EXPECT_LE(largestDifference(direct, draw()), 1); // the given-up recording, drawn again
    EXPECT_LE(largestDifference(direct, draw()), 1); // and from then on, drawn directly
    EXPECT_EQ(app.renderer().picturesRecorded(), recorded);
}

} // namespace
