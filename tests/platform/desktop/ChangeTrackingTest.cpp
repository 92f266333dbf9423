// The desktop renderer's change tracking, in a real window (run under xvfb-run by CTest): a frame
// draws only what changed into the kept frame, which must hold, pixel for pixel, what drawing the
// frame whole gives, and the window must show it; a still scene draws and shows nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/ParticleSystem.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/desktop/DesktopApp.h"

// After the platform's headers: X11's macros (None, Bool, ...) would clash with its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace plat;

namespace {

// The design size, in points. SetUp opens the window at twice this, 640 x 360 pixels, so one
// design point covers two pixels each way.
constexpr int kW = 320, kH = 180;

// Makes a test texture whose colour changes from pixel to pixel, so that a part drawn in the wrong
// place or left stale shows up as differing pixels. The seed shifts the red channel by 40 per step
// to tell textures apart. With opaque false, w must be at least 2 because the alpha ramp divides
// by w - 1.
Texture* pattern(int w, int h, bool opaque, int seed = 0) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 7 + seed * 40);
            p[1] = uint8_t(y * 13);
            // Blue forms a checkerboard of 4 x 4 pixel squares: (0, 0) sums to 0 and gets 30, (4,
            // 0) sums to 1 and gets 220.
            p[2] = uint8_t((x / 4 + y / 4) % 2 ? 220 : 30);
            // Alpha rises from 0 at the left column to 255 at the right one. For w = 30, x = 10
            // gives 2550 / 29 = 87 in whole numbers.
            p[3] = opaque ? 255 : uint8_t(255 * x / (w - 1));
        }
    return Texture::create(w, h, Texture::Format::RGBA8, std::move(px));
}

// Tightly packed RGBA rows, four bytes per pixel. A default Frame, 0 x 0 with no bytes, stands for
// a failed read of the window.
struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};

// Pixels whose colour differs (alpha is not compared: the window has none).
size_t differingPixels(const Frame& a, const Frame& b) {
    // The largest size_t marks frames that cannot be compared. Callers expect 0, so an empty Frame
    // from a failed window read fails the test instead of passing with nothing compared.
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size()) return size_t(-1);
    size_t n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    return n;
}

// Holds a window and a scene per test. build() fills the scene, and stepAndCompare() advances it
// one frame and checks the kept frame against both the window and a whole redraw.
class ChangeTracking : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but GoogleTest still runs TearDown, so reset() and
        // close() are also reached when no window was opened.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (CTest runs this under xvfb-run)";
        desktop::DesktopOptions o;
        o.width = kW * 2;
        o.height = kH * 2;
        o.audio = false;
        o.resizable = false;
        ASSERT_TRUE(app.open(o));
        // The renderer may stay in full redraw despite this request, so the flag is read back.
        // Without change tracking there is nothing to test, and the test is skipped.
        app.renderer().setFullRedraw(false);
        if (app.renderer().isFullRedraw()) GTEST_SKIP() << "no offscreen buffers in this GL context";
        Director::getInstance().setDesignResolutionSize(kW, kH);
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override {
        // The director goes first, so whatever its reset releases is let go while the window is
        // still open. The node pointers below must not be used after this.
        Director::getInstance().reset();
        app.close();
    }
    // One frame, shown; the kept frame must be the frame drawn whole, and the window must show it.
    void stepAndCompare(const std::string& what) {
        // Names the step in any failure reported from here, since the tests call this function in
        // loops.
        SCOPED_TRACE(what);
        app.frame(1.f / 60, false);
        Frame kept, whole;
        // A failed ASSERT leaves only this function; the caller's loop goes on with its next step.
        ASSERT_TRUE(app.capture(kept.rgba, kept.w, kept.h));
        app.present();
        EXPECT_EQ(differingPixels(kept, shownByTheWindow()), 0u);
        // Drawn last, after the kept frame was copied and the window read, so this redraw cannot
        // affect either. It also replaces the renderer's draw call count, which matters to a test
        // that reads that count.
        ASSERT_TRUE(app.renderer().drawLastFrameWhole(whole.rgba, whole.w, whole.h));
        EXPECT_EQ(differingPixels(kept, whole), 0u);
    }
    // What the X server holds of the window, read back from it.
    Frame shownByTheWindow() {
        Frame f;
        SDL_SysWMinfo info;
        // SDL wants the caller's version filled in before the query and refuses the call
        // otherwise.
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(app.window().handle(), &info) || info.subsystem != SDL_SYSWM_X11) return f;
        Display* display = info.info.x11.display;
        // Waits until the server has handled the requests sent so far, so the image is not read
        // ahead of them. False keeps queued events in place.
        XSync(display, False);
        const int w = app.window().drawableWidth(), h = app.window().drawableHeight();
        XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!image) return f;
        f.w = w;
        f.h = h;
        f.rgba.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                uint8_t* o = &f.rgba[(size_t(y) * w + x) * 4];
                // The mask picks one channel and its trailing zero count shifts it down to bit 0.
                // With a red mask of 0xff0000 the shift is 16, so 0x28501e yields 0x28, which is
                // 40. The result compares with the captured bytes only where the visual has 8 bits
                // per channel.
                o[0] = uint8_t((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
                o[1] = uint8_t((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
                o[2] = uint8_t((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
                o[3] = 255;
            }
        // Frees the pixels together with the image, whose masks the loop reads, so it has to
        // follow the loop.
        XDestroyImage(image);
        return f;
    }
    // A scene of every node kind: an opaque background, translucent sprites, labels, shapes, a
    // clipped part, a picture of a still subtree, a progress timer and particles (when asked).
    void build(bool withParticles) {
        // A 64 x 36 texture stretched five times to fill the design area. It is added first and
        // with the lowest order, so it is the front child that the whole-screen change recolours.
        auto* base = Sprite::createWithTexture(pattern(64, 36, true));
        base->setContentSize(Size(kW, kH));
        base->setPosition(kW / 2.f, kH / 2.f);
        scene->addChild(base, -10);
        picture = Layer::create();
        picture->setContentSize(Size(kW, kH));
        auto* veil = LayerColor::create(Color4B(250, 240, 200, 70), 120, 60);
        veil->setPosition(180, 100);
        picture->addChild(veil);
        pictured = DrawNode::create(2);
        pictured->drawSolidCircle(Vec2(250, 40), 25, 0, 30, 1, 1, Color4F(0.1f, 0.5f, 0.9f, 0.6f));
        picture->addChild(pictured);
        // The layer's children are drawn by way of a picture, so a later change to one of them has
        // to reach that picture too. The table of changes moves the circle inside it, and then the
        // layer itself.
        picture->setDrawnAsPicture(true);
        scene->addChild(picture, -5);
        for (int i = 0; i < 3; ++i) {
            auto* s = Sprite::createWithTexture(pattern(30, 40, false, i));
            s->setPosition(40.f + 45 * i, 60.f + 10 * i);
            s->setRotation(10.f * i);
            scene->addChild(s);
            // These are plain pointers beside the scene's own child list, so a sprite taken out of
            // the scene must leave this vector too.
            sprites.push_back(s);
        }
        label = Label::createWithSystemFont("Score 12", "", 14);
        label->setPosition(250, 160);
        scene->addChild(label);
        shapes = DrawNode::create(1.5f);
        shapes->drawRect(Vec2(10, 10), Vec2(120, 40), Color4F(1, 1, 1, 0.7f));
        scene->addChild(shapes);
        auto* stencil = DrawNode::create();
        stencil->drawSolidCircle(Vec2(0, 0), 30, 0, 40, 1, 1, Color4F::WHITE);
        clip = ClippingNode::create(stencil);
        clip->setPosition(260, 90);
        clipped = Sprite::createWithTexture(pattern(40, 40, true, 3));
        clip->addChild(clipped);
        scene->addChild(clip);
        timer = ProgressTimer::create(Sprite::createWithTexture(pattern(32, 32, false, 2)));
        timer->setPosition(150, 140);
        timer->setPercentage(30);
        scene->addChild(timer);
        // Particles change the image from frame to frame, so the tests that need a scene at rest
        // build without them.
        if (withParticles) {
            ParticleConfig config;
            config.maxParticles = 30;
            config.life = 0.5f;
            config.speed = 60;
            config.angleVariance = 180;
            config.startSize = 6;
            particles = ParticleSystem::createWithConfig(config);
            particles->setPosition(80, 140);
            scene->addChild(particles);
        }
    }

    desktop::DesktopApp app;
    // Set by build(), which appends to sprites and so is meant to run once per test. particles
    // stays null unless it was asked for.
    Scene* scene = nullptr;
    Layer* picture = nullptr;
    DrawNode* pictured = nullptr;
    DrawNode* shapes = nullptr;
    std::vector<Sprite*> sprites;
    Label* label = nullptr;
    ClippingNode* clip = nullptr;
    Sprite* clipped = nullptr;
    ProgressTimer* timer = nullptr;
    ParticleSystem* particles = nullptr;
};

TEST_F(ChangeTracking, EveryKindOfChangeGivesThePixelsOfTheFrameDrawnWhole) {
    build(false);
    stepAndCompare("first frame");
    // The entries run in order on one scene, and each starts from what the last one left. Some
    // depend on that: the removal takes out the child added just before it, and "shown again"
    // needs "hidden".
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a move", [&] { sprites[0]->setPosition(70, 70); }},
        {"a scale", [&] { sprites[1]->setScale(1.6f); }},
        {"a turn", [&] { sprites[2]->setRotation(75); }},
        {"a flip about the vertical axis", [&] { sprites[2]->setRotationAroundY(60); }},
        {"a fade", [&] { sprites[0]->setOpacity(90); }},
        {"a colour", [&] { sprites[1]->setColor(Color3B(255, 80, 80)); }},
        {"another texture", [&] { sprites[1]->setTexture(pattern(20, 50, true, 5)); }},
        {"a text", [&] { label->setString("Score 13"); }},
        {"a longer text", [&] { label->setString("Score 1300 and more"); }},
        {"a shape drawn again",
            [&] {
                // The old outline reached x = 120 and the new rectangle ends at 90, so the area
                // the old shape covered must be redrawn as well as the new one.
                shapes->clear();
                shapes->drawSolidRect(Vec2(20, 20), Vec2(90, 50), Color4F(0.9f, 0.8f, 0.1f, 0.5f));
            }},
        {"a child added",
            [&] {
                auto* s = Sprite::createWithTexture(pattern(16, 16, false, 4));
                s->setPosition(200, 30);
                scene->addChild(s, 3);
                sprites.push_back(s);
            }},
        {"a child removed", [&] { sprites.back()->removeFromParent(), sprites.pop_back(); }},
        {"hidden", [&] { sprites[0]->setVisible(false); }},
        {"shown again", [&] { sprites[0]->setVisible(true); }},
        {"drawn in another order", [&] { sprites[0]->setLocalZOrder(5); }},
        {"back in its order", [&] { sprites[0]->setLocalZOrder(-1); }},
        {"the clip's shape moved", [&] { clip->getStencil()->setPosition(8, -6); }},
        {"what it clips moved", [&] { clipped->setPosition(12, 10); }},
        {"the clip inverted", [&] { clip->setInverted(true); }},
        {"a change below a picture", [&] { pictured->setPosition(-40, 10); }},
        {"the picture moved", [&] { picture->setPosition(5, -5); }},
        {"a timer's percentage", [&] { timer->setPercentage(65); }},
        {"two changes far apart", [&] { sprites[0]->setPosition(20, 20), label->setString("Score 7"); }},
        {"the whole screen", [&] { scene->getChildren().front()->setColor(Color3B(120, 200, 255)); }},
        {"everything moved at once",
            [&] {
                // The background moves too, which uncovers a strip 3 points wide at the left edge
                // and one 2 points high at the top.
                for (Node* n : scene->getChildren()) n->setPosition(n->getPosition() + Vec2(3, -2));
            }},
    };
    for (const auto& [what, change] : changes) {
        change();
        stepAndCompare(what);
        // Matching pixels are not enough: the renderer must also have noticed the change and
        // drawn, not skipped the frame as unchanged.
        EXPECT_TRUE(app.renderer().lastFrameDrawn()) << what;
    }
}

TEST_F(ChangeTracking, RunningActionsParticlesAndATimerEveryFrame) {
    build(true);
    sprites[0]->runAction(RepeatForever::create(RotateBy::create(1, 180)));
    sprites[1]->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3f, Vec2(60, 20)), MoveBy::create(0.3f, Vec2(-60, -20)))));
    label->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.2f, 40), FadeTo::create(0.2f, 255))));
    timer->runAction(ActionFloat::create(1, 0, 100, [this](float v) { timer->setPercentage(v); }));
    clip->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2(-20, 4))));
    // 45 frames are 0.75 seconds, long enough for the 0.6 second move and the 0.4 second fade to
    // finish a full cycle and start again, while the timer is still running at about 75 percent.
    for (int i = 0; i < 45; ++i) stepAndCompare("frame " + std::to_string(i));
}

TEST_F(ChangeTracking, AStillSceneDrawsAndShowsNoFrameForASecond) {
    build(false);
    // Actions and timers that change nothing on screen.
    sprites[0]->runAction(RepeatForever::create(MoveTo::create(0.25f, sprites[0]->getPosition())));
    label->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), Show::create())));
    scene->schedule(
        [this](float) {
            // The setters run again with the values the scene already has, "Score 12" being the
            // text from build(). Setting an equal value must not count as a change.
            label->setString("Score 12");
            shapes->setOpacity(255);
            sprites[1]->setVisible(true);
        },
        0, "same");
    // The first frames have to draw the new scene. The counter is read only after them, so that it
    // serves as the baseline for the still second.
    for (int i = 0; i < 3; ++i) {
        app.frame(1.f / 60, false);
        app.present();
    }
    const std::size_t drawn = app.renderer().framesDrawn();
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        app.frame(1.f / 60, false);
        EXPECT_FALSE(app.renderer().lastFrameDrawn());
        // present() reports whether it showed anything, so the sum counts the frames that reached
        // the window.
        shown += app.present() ? 1 : 0;
    }
    EXPECT_EQ(app.renderer().framesDrawn(), drawn);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(app.renderer().drawCallsLastFrame(), 0u);
    // The window, uncovered, is shown its frame again without drawing it.
    app.renderer().windowExposed();
    // present() returns true here although no new frame was made: the kept frame is shown again,
    // and the draw counter stays where it was.
    EXPECT_TRUE(app.present());
    EXPECT_EQ(app.renderer().framesDrawn(), drawn);
}

TEST_F(ChangeTracking, OneLabelChangingRedrawsOnlyItsRectangle) {
    build(false);
    label->setString("12");
    // Lets the new scene and the text "12" be drawn first, so that the next frame's only change is
    // the label.
    for (int i = 0; i < 2; ++i) stepAndCompare("settled");
    // Taken before the text changes, because the damage has to cover the old glyphs as well as the
    // new ones.
    const Rect before = label->getBoundingBox();
    label->setString("13");
    app.frame(1.f / 60, false);
    // Must be read before drawLastFrameWhole(), after which the same call returns the count of the
    // whole redraw. The comparison below relies on having both numbers.
    const std::size_t partial = app.renderer().drawCallsLastFrame();
    Frame kept, whole;
    ASSERT_TRUE(app.capture(kept.rgba, kept.w, kept.h));
    ASSERT_TRUE(app.renderer().drawLastFrameWhole(whole.rgba, whole.w, whole.h));
    EXPECT_EQ(differingPixels(kept, whole), 0u);
    // The draws of that frame: only what reaches into the label's rectangle (the background, not
    // the picture's veil nor the sprites), so far fewer than a whole frame's.
    EXPECT_LT(partial, app.renderer().drawCallsLastFrame() / 2);
    const Rect after = label->getBoundingBox();
    const Rect both = before.unionWithRect(after);
    // An ASSERT, since front() on an empty list would be undefined. The list still describes the
    // partial frame, even after the whole redraw.
    ASSERT_EQ(app.renderer().lastDamage().size(), 1u);
    const auto& box = app.renderer().lastDamage().front();
    // Viewport pixels: two per design point here; the glyphs' own rectangle, old and new, with a
    // pixel of margin, lies inside the label's.
    const float s = 2;
    EXPECT_FALSE(box.empty());
    // Label bounds are scaled from points to pixels, then widened by 2 pixels to allow for the
    // margin and for int() cutting off fractions.
    EXPECT_GE(box.x0, int(both.getMinX() * s) - 2);
    EXPECT_GE(box.y0, int(both.getMinY() * s) - 2);
    EXPECT_LE(box.x1, int(both.getMaxX() * s) + 2);
    EXPECT_LE(box.y1, int(both.getMaxY() * s) + 2);
    // The viewport has 640 * 360 = 230400 pixels, so the damaged box must stay below 4608 of them,
    // a fiftieth.
    EXPECT_LT(box.area() * 50, long(kW * s * kH * s));
}

// The counterpart of the still scene: nothing changes here either, yet in this mode each frame
// must be drawn, damaged over its full 230400 pixels, and shown.
TEST_F(ChangeTracking, FullRedrawDrawsAndShowsEveryFrameWhole) {
    build(false);
    app.renderer().setFullRedraw(true);
    for (int i = 0; i < 5; ++i) {
        app.frame(1.f / 60, false);
        EXPECT_TRUE(app.renderer().lastFrameDrawn());
        ASSERT_EQ(app.renderer().lastDamage().size(), 1u);
        EXPECT_EQ(app.renderer().lastDamage().front().area(), long(kW * 2 * kH * 2));
        EXPECT_TRUE(app.present());
    }
}

} // namespace
