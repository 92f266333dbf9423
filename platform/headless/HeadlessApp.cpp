#include "platform/headless/HeadlessApp.h"

#include <cmath>

#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Ref.h"

namespace plat {

HeadlessApp::HeadlessApp(Size frameSize) {
    Director& d = Director::getInstance();
    d.reset();
    d.setDesignResolutionSize(1600, 900);
    d.setFrameSize(frameSize.width, frameSize.height);
    d.setAnimationInterval(1.0 / 60);
    d.setRenderer(&renderer_);
    Audio::setInstance(nullptr);
}

HeadlessApp::~HeadlessApp() {
    Director& d = Director::getInstance();
    d.reset();
    Audio::setInstance(nullptr);
}

RecordingAudio& HeadlessApp::audio() {
    // A test may install its own audio; the recording one is the default.
    auto* rec = dynamic_cast<RecordingAudio*>(&Audio::getInstance());
    if (!rec) rec = static_cast<RecordingAudio*>(&Audio::setInstance(nullptr));
    return *rec;
}

void HeadlessApp::step(float dt) {
    Director& d = Director::getInstance();
    elapsed_ += dt;
    if (!d.isAnimating()) return;
    d.step(dt);
}

void HeadlessApp::advance(double seconds) {
    if (seconds <= 0) return;
    // Whole frames, with the remainder as one shorter last frame (tolerating rounding).
    double framesExact = seconds / kFrame;
    long long whole = static_cast<long long>(std::floor(framesExact + 1e-6));
    double rest = seconds - double(whole) * kFrame;
    for (long long i = 0; i < whole; ++i) step(kFrame);
    if (rest > 1e-7) step(static_cast<float>(rest));
}

void HeadlessApp::frames(int count) {
    for (int i = 0; i < count; ++i) step(kFrame);
}

void HeadlessApp::show(Scene* scene) {
    Director& d = Director::getInstance();
    if (d.getRunningScene()) {
        d.replaceScene(scene);
    } else {
        d.runWithScene(scene);
    }
    step(kFrame);
}

void HeadlessApp::touchBegan(const Vec2& at, int id) {
    Director::getInstance().getEventDispatcher().touchBegan(id, at);
}
void HeadlessApp::touchMoved(const Vec2& to, int id) {
    Director::getInstance().getEventDispatcher().touchMoved(id, to);
}
void HeadlessApp::touchEnded(const Vec2& at, int id) {
    Director::getInstance().getEventDispatcher().touchEnded(id, at);
}
void HeadlessApp::touchCancelled(const Vec2& at, int id) {
    Director::getInstance().getEventDispatcher().touchCancelled(id, at);
}

void HeadlessApp::tap(const Vec2& at, int id) {
    touchBegan(at, id);
    touchEnded(at, id);
}

void HeadlessApp::drag(const Vec2& from, const Vec2& to, int steps, int id) {
    touchBegan(from, id);
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) touchMoved(from + (to - from) * (float(i) / float(steps)), id);
    touchEnded(to, id);
}

} // namespace plat
