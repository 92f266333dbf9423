/*
 * Drives the frame loop and owns the running scene, scheduler, actions and event dispatcher. Once
 * a scene is running, replaceScene only parks the new one in next_; step performs the switch
 * between updating and drawing, so a scene is not torn down in the middle of an update. The rest
 * maps between frame pixels and design units, releases textures after a switch, and returns the
 * whole object to its starting state through reset.
 */
#include "platform/Director.h"

#include <algorithm>

#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/SpriteFrameCache.h"
#include "platform/Texture.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat {

Director& Director::getInstance() {
    // Never destroyed: nodes released during process exit may still reach it.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

namespace {
// Kept outside the Director object, so the attributes can be set before the first getInstance call
// constructs it.
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
} // namespace

void Director::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }
GLContextAttrs Director::getGLContextAttrs() { return contextAttrs(); }

EventDispatcher& EventDispatcher::getInstance() { return Director::getInstance().getEventDispatcher(); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // A second call before the next switch overwrites the first, whose scene is then never
    // entered.
    next_ = scene;
}

void Director::switchScene() {
    // next_ is emptied before any scene callback runs, so a replaceScene made from onEnter or
    // onExit is kept for the following step.
    RefPtr<Scene> incoming = std::move(next_);
    next_ = nullptr;
    // This reference keeps the old scene alive through its exit and cleanup after running_ has
    // moved on.
    RefPtr<Scene> outgoing = running_;
    if (incoming == outgoing) return;
    events_->cancelAllTouches();
    running_ = incoming;
    // The new scene enters before the old one exits, so for a moment both are running, and
    // resources they share stay referenced throughout.
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
}

void Director::end() {
    next_ = nullptr;
    if (running_) {
        RefPtr<Scene> old = running_;
        // Cleared before the callbacks, so code they reach sees no running scene; old holds the
        // reference until cleanup is done.
        running_ = nullptr;
        events_->cancelAllTouches();
        old->onExit();
        old->cleanup();
    }
}

void Director::setDesignResolutionSize(float width, float height) { design_ = Size(width, height); }

void Director::setFrameSize(float width, float height) { frame_ = Size(width, height); }

float Director::getScale() const {
    if (design_.width <= 0 || design_.height <= 0) return 1;
    // The smaller ratio makes the whole design fit: a 1600x900 design in a 2000x900 frame has
    // ratios 1.25 and 1, so the scale is 1.
    return std::min(frame_.width / design_.width, frame_.height / design_.height);
}

Rect Director::getViewport() const {
    if (design_.width <= 0 || design_.height <= 0) return Rect(0, 0, frame_.width, frame_.height);
    // The limiting side fills the frame exactly; the other follows the design's aspect ratio.
    double w, h;
    // Compares the aspect ratios by cross-multiplying. For a 1600x900 design in a 2000x900 frame,
    // 1800000 > 1440000, so height limits: h is 900, w is 1600, and centring leaves 200 pixels on
    // each side.
    if (double(frame_.width) * design_.height <= double(frame_.height) * design_.width) {
        w = frame_.width;
        h = double(frame_.width) * design_.height / design_.width;
    } else {
        h = frame_.height;
        w = double(frame_.height) * design_.width / design_.height;
    }
    return Rect(float((frame_.width - w) / 2), float((frame_.height - h) / 2), float(w), float(h));
}

Vec2 Director::frameToDesign(const Vec2& framePixel) const {
    Rect vp = getViewport();
    float s = getScale();
    if (s <= 0) return Vec2();
    // Frame pixels count down from the top, design units up from the bottom. In a 2000x900 frame
    // with a 1600x900 design, pixel (200, 0) becomes (0, 900), the design's top left corner.
    // Points in the side bars fall outside the design's range and are not clamped.
    float yUp = frame_.height - framePixel.y;
    return Vec2((framePixel.x - vp.origin.x) / s, (yUp - vp.origin.y) / s);
}

Vec2 Director::designToFrame(const Vec2& designPoint) const {
    Rect vp = getViewport();
    float s = getScale();
    float yUp = vp.origin.y + designPoint.y * s;
    return Vec2(vp.origin.x + designPoint.x * s, frame_.height - yUp);
}

void Director::step(float dt) {
    if (dt < 0) dt = 0;
    lastDt_ = dt;
    // Queued functions, timers and actions all run before the switch, so a replaceScene made by
    // any of them shows its scene in this same frame.
    scheduler_->runQueuedFunctions();
    scheduler_->update(dt);
    actions_->update(dt);
    // Remembered here because switchScene empties next_, and the texture release further down
    // still needs to know.
    const bool switched = next_ != nullptr;
    if (switched) switchScene();
    if (renderer_) {
        renderer_->beginFrame(design_);
        if (running_) running_->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        renderer_->endFrame();
    }
    // Draining after drawing keeps autoreleased objects valid for the whole frame, and comes
    // before the texture release so that they no longer hold textures.
    AutoreleasePool::getInstance().clear();
    // Once the old scene is gone, what only it drew is let go: memory follows the screen. The new
    // scene's textures are held by its nodes; the others are loaded again when drawn again.
    if (switched) releaseUnusedTextures();
    ++frames_;
}

void Director::releaseUnusedTextures() {
    const size_t released =
        TextureCache::getInstance().releaseUnused(SpriteFrameCache::getInstance().idleFramesByTexture());
    if (released == 0) return;
    logInfo("director: %zu textures no node uses let go", released);
#if defined(__GLIBC__)
    malloc_trim(0); // the freed pixels go back to the system
#endif
}

void Director::reset() {
    // Ends the scene first, while the scheduler, actions and events its exit callbacks may use are
    // still in place. A parked scene is dropped without being entered.
    end();
    AutoreleasePool::getInstance().clear();
    // Objects released while clearing may schedule or post; drop all of it.
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    // Destroying a discarded function can release objects that post new ones, so this repeats
    // until a pass finds nothing.
    while (scheduler_->discardQueuedFunctions() > 0) {}
    events_->removeAllEventListeners();
    TextureCache::getInstance().removeAllTextures();
    // A second drain takes whatever was autoreleased during the teardown above.
    AutoreleasePool::getInstance().clear();
    design_ = Size(1600, 900);
    frame_ = Size(1600, 900);
    interval_ = 1.0 / 60;
    animating_ = true;
    frames_ = 0;
    lastDt_ = 0;
    // Without a renderer, step still updates and switches scenes but skips drawing.
    renderer_ = nullptr;
}

} // namespace plat
