#pragma once
// The headless backend: no window. It sets the director up on a frame of the given size (the
// design resolution stays 1600 x 900), installs a counting renderer and the recording audio, and
// lets a caller advance time frame by frame and inject touches at design coordinates.
// One at a time per process; destroying it resets the director.
#include <string>

#include "platform/Audio.h"
#include "platform/Geometry.h"
#include "platform/headless/HeadlessRenderer.h"

namespace plat {

class Scene;

class HeadlessApp {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit HeadlessApp(Size frameSize = Size(1600, 900));
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Advances `seconds` in 1/60 s frames (at least one frame for any positive time; the last
    // frame takes the remainder). Frames are skipped while the director's animation is stopped.
    void advance(double seconds);
    // Exactly `count` frames of 1/60 s.
    void frames(int count);
    // One frame of `dt` seconds.
    void step(float dt = kFrame);
    double elapsed() const { return elapsed_; }

    // Runs `scene` (runWithScene, or replaceScene when one is running, followed by one frame).
    void show(Scene* scene);

    // ---- touches at design coordinates
    void touchBegan(const Vec2& at, int id = 0);
    void touchMoved(const Vec2& to, int id = 0);
    void touchEnded(const Vec2& at, int id = 0);
    void touchCancelled(const Vec2& at, int id = 0);
    // began + ended at one point (no frame in between).
    void tap(const Vec2& at, int id = 0);
    // began at `from`, `steps` moves to `to`, ended there.
    void drag(const Vec2& from, const Vec2& to, int steps = 4, int id = 0);

    HeadlessRenderer& renderer() { return renderer_; }
    RecordingAudio& audio();

private:
    HeadlessRenderer renderer_;
    double elapsed_ = 0;
};

} // namespace plat
