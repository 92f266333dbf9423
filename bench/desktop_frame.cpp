// Desktop frame time: 108 card sprites, 20 labels and 10 draw nodes drawn by the OpenGL
// renderer in a window, and the frame shown. Without a display it starts itself again under a
// virtual X server (xvfb-run). Prints milliseconds per frame and ends by itself.
#include <unistd.h>

#include "bench/UnderXvfb.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/desktop/DesktopApp.h"

using namespace plat;

namespace {

// The background layer is added first and the card sheet is loaded before the loop that looks up
// its frames by name. Nothing here is random or animated, so each run draws the same picture.
Scene* buildScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(10, 70, 40, 255)));
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");
    const char suits[] = {'h', 'c', 'd', 's'};
    for (int i = 0; i < 108; ++i) {
        // Cards 0 to 103 run through the four suits twice, 13 ranks at a time: i = 17 gives suit
        // 17 / 13 = 1 and rank 17 % 13 + 1 = 5, so "c_5.png". The last four alternate between
        // "c_15.png" (even i) and "h_15.png" (odd i).
        std::string name = i >= 104 ? std::string(i % 2 ? "h" : "c") + "_15.png"
                                    : std::string(1, suits[(i / 13) % 4]) + "_" + std::to_string(i % 13 + 1) + ".png";
        Sprite* card = Sprite::createWithSpriteFrameName(name);
        card->setScale(0.5f);
        // Tilts range from -15 to 14, so the quads are mostly not axis-aligned.
        card->setRotation(float((i * 7) % 30) - 15);
        // Six rows of 18; cards 82 apart in x and 125 in y.
        card->setPosition(Vec2(60 + (i % 18) * 82, 120 + (i / 18) * 125));
        scene->addChild(card);
    }
    for (int i = 0; i < 20; ++i) {
        Label* l =
            Label::createWithTTF("Player " + std::to_string(i + 1) + ": 1234 points", "fonts/DejaVuSans.ttf", 24);
        // Odd i are lifted by 830, away from the even ones: i = 5 lands at x = 200 + 380 = 580, y
        // = 30 + 20 + 830 = 880.
        l->setPosition(Vec2(200 + (i % 4) * 380, 30 + (i / 4) * 20 + (i % 2) * 830));
        scene->addChild(l);
    }
    for (int i = 0; i < 10; ++i) {
        DrawNode* d = DrawNode::create(2);
        d->drawSolidCircle(Vec2(0, 0), 40, 0, 50, Color4F(0.8f, 0.2f, 0.2f, 0.8f));
        d->drawPolygon(
            {{-60, -20}, {60, -20}, {60, 20}, {-60, 20}}, Color4F(0, 0.5f, 0.8f, 0.6f), 2, Color4F(1, 1, 1, 1));
        d->drawSegment(Vec2(-50, -40), Vec2(50, 40), 4, Color4F(1, 1, 0, 1));
        d->setPosition(Vec2(100 + i * 150, 820));
        scene->addChild(d);
    }
    return scene;
}

} // namespace

int main(int argc, char** argv) {
    // Must stay first: without a display it replaces this process, passing argv on so the frame
    // count survives.
    restartUnderXvfbWithoutDisplay(argc, argv, "desktop_frame");
    setLogLevel(LogLevel::Warning);
    // At least 10 frames; text that is not a number counts as 0 and so gives 10 too.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    desktop::DesktopApp app;
    desktop::DesktopOptions o;
    o.width = 1600;
    o.height = 900;
    o.audio = false;
    if (!app.open(o)) return 1;
    Director::getInstance().runWithScene(buildScene());
    for (int i = 0; i < 30; ++i) app.frame(1.f / 60); // uploads and warm-up
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) app.frame(1.f / 60);
    // A mean of wall time, so any wait inside `frame` counts as well.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    // Draw calls and overdraw are read from the last frame alone, which stands for the others
    // because the scene is static.
    std::printf("desktop_frame: 108 card sprites, 20 labels, 10 draw nodes at 1600x900: %.3f ms per frame "
                "(%d frames, %zu draw calls per frame, overdraw %.2f)\n",
        ms, frames, app.renderer().drawCallsLastFrame(), app.renderer().overdrawLastFrame());
    // The director is a singleton that outlives `app`, so it is reset while the app is still open.
    Director::getInstance().reset();
    app.close();
    return 0;
}
