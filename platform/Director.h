#pragma once
// The director: the running scene, the screen mapping and the frame step.
//
// Screen mapping: the design area (1600 x 900 by default) is shown whole on the frame (the
// window or screen, in pixels) with one uniform scale and letterbox bars (the show-all policy):
// a 2400 x 1080 frame gets a 1920 x 1080 viewport with 240-pixel bars left and right, a
// 1600 x 1200 frame 150-pixel bars above and below. The visible size is the design size and
// the visible origin (0, 0).
//
// step(dt), once per frame, runs in this order: the functions posted to the engine thread,
// timers, actions, the pending scene change, the draw visit, then the autorelease pool drain.
//
// Engine thread only.
#include <cstdint>
#include <memory>

#include "platform/Action.h"
#include "platform/EventDispatcher.h"
#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/Scheduler.h"

namespace plat {

class Renderer;
class Scene;

// Bits of the drawing surface the window is created with.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

class Director {
public:
    static Director& getInstance();

    // Starts the first scene: it enters at once and runs from the next step.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the next step (no transition): the new scene enters, then the
    // old one exits and is cleaned up and released. With no running scene it is runWithScene.
    // At the end of that step the textures that no node uses any more are let go
    // (TextureCache::releaseUnused).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }
    // Exits and releases the running scene (shutdown).
    void end();

    // ---- screen
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return design_; }
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }
    // The part of the frame that shows the design area, in frame pixels (origin bottom left).
    Rect getViewport() const;
    // Frame pixels per design point.
    float getScale() const;
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    Size getWinSize() const { return design_; }
    // Frame pixel (origin top left, y down, as windows report) to design point.
    Vec2 frameToDesign(const Vec2& framePixel) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

    // ---- drawing surface: read by the backend when it creates its window
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // ---- frame loop
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // Stopping the animation tells the backend not to step (backgrounding).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void step(float dt);
    uint64_t getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return lastDt_; }
    // Drawing target of the visit; null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    EventDispatcher& getEventDispatcher() { return *events_; }

    // Back to the state of a new process (tests): scenes ended, timers, actions, listeners,
    // queued functions and textures dropped, pool drained, 1600 x 900 design and frame.
    void reset();

private:
    Director();
    void switchScene();
    void releaseUnusedTextures();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Size design_{1600, 900};
    Size frame_{1600, 900};
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    uint64_t frames_ = 0;
    float lastDt_ = 0;
    Renderer* renderer_ = nullptr;
};

} // namespace plat
