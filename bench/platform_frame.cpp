// One frame (Director::step) of a scene of 1,000 sprites with running actions and 200 timers,
// on the headless backend. Prints microseconds per frame.
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/headless/HeadlessApp.h"

using namespace plat;

int main() {
    HeadlessApp app;
    Director& director = Director::getInstance();
    Scene* scene = Scene::create();
    director.runWithScene(scene);

    // RGBA8 takes 4 bytes per pixel, so the 4 by 4 texture needs 4 * 4 * 4 = 64 bytes, all 255 for
    // opaque white.
    Texture* texture = Texture::create(4, 4, Texture::Format::RGBA8, std::vector<uint8_t>(4 * 4 * 4, 255));
    RefPtr<Texture> keep(texture);
    long fired = 0;
    for (int i = 0; i < 1000; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        // Lays the sprites out 40 to a row. Sprite 999 lands in column 39 and row 24, at (1560,
        // 864).
        s->setPosition(float(i % 40) * 40, float(i / 40) * 36);
        scene->addChild(s, i % 5);
        // The two moves cancel out, so a sprite is back at its grid place after each second and
        // doesn't drift however many frames run.
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)))));
        // Adds 500 rotations to the 1,000 moves, which gives the 1500 actions named in the printed
        // line.
        if (i % 2 == 0) s->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        // Intervals run from 0.10 to 0.19 s, which spreads the timer firings over different
        // frames.
        if (i < 200) s->schedule([&fired](float) { ++fired; }, 0.1f + float(i % 10) * 0.01f, "timer");
    }
    app.renderer().setRecording(false);
    app.frames(30); // warm up

    const int frames = 600;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) director.step(1.0f / 60);
    auto end = std::chrono::steady_clock::now();
    double us = std::chrono::duration<double, std::micro>(end - start).count() / frames;
    std::printf(
        "platform_frame: 1000 sprites, 1500 actions, 200 timers: %.1f us per frame (%ld timer firings)\n", us, fired);
    return 0;
}
