/*
 * Binds an SDL window, an OpenGL renderer and the mixer audio to the shared Director while the app
 * is open. open() installs the callbacks in events_, and polling the window from frame() or run()
 * is what fires them. Each pass polls, steps the director if it is animating, then presents. Mouse
 * positions pass through the director's frame-to-design mapping, which syncFrameSize() keeps in
 * step with the drawable. close() takes back what open() registered with the shared objects before
 * the window goes.
 */
#include "platform/desktop/DesktopApp.h"

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/TextInput.h"
#include "platform/desktop/DesktopAudio.h"

namespace plat::desktop {

DesktopApp::~DesktopApp() { close(); }

bool DesktopApp::open(const DesktopOptions& options) {
    // A second open() keeps the running window and ignores the new options.
    if (open_) return true;
    if (!window_.open(options.title, options.width, options.height, options.resizable)) return false;
    if (!renderer_.init()) {
        // close() returns at once while open_ is false, so the window has to be closed here.
        window_.close();
        return false;
    }
    Director& director = Director::getInstance();
    director.setRenderer(&renderer_);
    syncFrameSize();
    if (options.audio) {
        Audio::setInstance(std::make_unique<DesktopAudio>());
        // Remembered so that close() removes the audio only if this app installed it.
        installedAudio_ = true;
    }

    events_.mouseDown = [this](float x, float y) {
        Director& d = Director::getInstance();
        Vec2 p = d.frameToDesign(Vec2(x, y));
        const Size s = d.getDesignResolutionSize();
        if (p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height) return; // the bars take no touches
        // Gates the two handlers below: a press in the bars leaves it false, so neither moves nor
        // a release follow.
        touching_ = true;
        d.getEventDispatcher().touchBegan(0, p);
    };
    events_.mouseMoved = [this](float x, float y) {
        if (touching_)
            Director::getInstance().getEventDispatcher().touchMoved(
                0, Director::getInstance().frameToDesign(Vec2(x, y)));
    };
    events_.mouseUp = [this](float x, float y) {
        if (!touching_) return;
        // The position is not tested here, so a touch dragged into the bars still ends. The flag
        // drops before the dispatch, so a handler that calls close() does not cancel this touch
        // too.
        touching_ = false;
        Director::getInstance().getEventDispatcher().touchEnded(0, Director::getInstance().frameToDesign(Vec2(x, y)));
    };
    // Keyboard text goes to the focused text field; the window collects text only while one has it.
    events_.text = [](const std::string& utf8) { TextInput::getInstance().insertText(utf8); };
    events_.backspace = []() { TextInput::getInstance().deleteBackward(); };
    TextInput::getInstance().setActiveChangedHandler([this](bool active) {
        if (active)
            window_.startTextInput();
        else
            window_.stopTextInput();
    });
    // The handler hears of changes from now on; a field that already had the focus needs its text
    // input started by hand.
    if (TextInput::getInstance().isActive()) window_.startTextInput();
    events_.resized = [this](int, int) { syncFrameSize(); };
    events_.exposed = [this]() { renderer_.windowExposed(); };
    events_.quit = [this]() { running_ = false; };
    events_.hidden = [this]() {
        logInfo("desktop: window minimised");
        if (onEnterBackground)
            onEnterBackground();
        else
            Director::getInstance().stopAnimation();
    };
    events_.shown = [this]() {
        logInfo("desktop: window restored");
        if (onEnterForeground)
            onEnterForeground();
        else
            Director::getInstance().startAnimation();
    };
    open_ = true;
    logInfo("desktop: window %dx%d, drawable %dx%d", options.width, options.height, window_.drawableWidth(),
        window_.drawableHeight());
    return true;
}

void DesktopApp::close() {
    if (!open_) return;
    Director& director = Director::getInstance();
    if (touching_) {
        director.getEventDispatcher().cancelAllTouches();
        touching_ = false;
    }
    // Someone else may have set another renderer since open(); that one stays.
    if (director.getRenderer() == &renderer_) director.setRenderer(nullptr);
    // The handler captures this and must not outlive the object.
    TextInput::getInstance().setActiveChangedHandler(nullptr);
    if (installedAudio_) {
        Audio::setInstance(nullptr); // back to the recording audio; the mixer closes here
        installedAudio_ = false;
    }
    // The renderer goes before the window, whose OpenGL context its objects belong to.
    renderer_.shutdown();
    window_.close();
    open_ = false;
    if (SDL_WasInit(0) == 0) SDL_Quit(); // nothing of SDL left in use
}

// The drawable size goes to the director, and the viewport it works out goes to the renderer. The
// casts cut fractions: an origin of 106.7 becomes 106.
void DesktopApp::syncFrameSize() {
    window_.refreshSize();
    Director& d = Director::getInstance();
    d.setFrameSize(float(window_.drawableWidth()), float(window_.drawableHeight()));
    Rect vp = d.getViewport();
    renderer_.setViewport(window_.drawableWidth(), window_.drawableHeight(), int(vp.origin.x), int(vp.origin.y),
        int(vp.size.width), int(vp.size.height));
}

// A close request only shows in the result: the same call still steps and presents.
bool DesktopApp::frame(float dt, bool present) {
    if (!open_) return false;
    bool alive = window_.pollEvents(events_);
    Director& d = Director::getInstance();
    if (d.isAnimating()) d.step(dt);
    if (present) this->present();
    return alive;
}

bool DesktopApp::present() {
    if (!open_ || !renderer_.hasFrameToShow()) return false;
    std::function<bool(int, int, int, int)> region;
    // Left empty when the window cannot show regions, which tells the renderer there is no such
    // way to present.
    if (window_.canShowRegions())
        region = [this](int x, int y, int w, int h) { return window_.showRegion(x, y, w, h); };
    // True is returned with or without a swap, as long as there was a frame to show.
    if (renderer_.present(region)) window_.swap();
    return true;
}

void DesktopApp::run(const std::function<bool(double elapsed)>& afterFrame) {
    if (!open_) return;
    running_ = true;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double elapsed = 0;
    while (running_) {
        // Read again on each pass, so a new interval takes effect at once.
        const double interval = Director::getInstance().getAnimationInterval();
        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = double(now - last) / double(freq);
        last = now;
        // After a 2 s stall both dt and elapsed grow by 0.25 only, so elapsed can lag behind the
        // clock.
        if (dt > 0.25) dt = 0.25; // after a stall, time moves on in one bounded step
        elapsed += dt;
        // Clearing running_ does not cut the pass short: the step, afterFrame and present() still
        // run once.
        if (!window_.pollEvents(events_)) running_ = false;
        Director& d = Director::getInstance();
        if (d.isAnimating()) d.step(float(dt));
        if (afterFrame && !afterFrame(elapsed)) running_ = false;
        // A frame in which nothing changed is not shown again.
        if (present() && !firstFrameShown_) {
            firstFrameShown_ = true;
            logInfo("desktop: first frame shown");
        }
        // Sleep out the rest of the frame.
        const double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
        // At 1/60 s with 4 ms spent, 12.67 ms remain and the cast sleeps 12.
        if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
    }
}

bool DesktopApp::capture(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    return open_ && renderer_.readPixels(rgba, width, height);
}

bool DesktopApp::saveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!capture(rgba, w, h)) {
        logError("desktop: cannot read the frame for %s", path.c_str());
        return false;
    }
    Image image;
    if (!image.initWithPixels(w, h, std::move(rgba))) return false;
    std::error_code ec;
    // With an error code given, a failure is reported in ec instead of as a filesystem exception;
    // the path is then used as passed in.
    const std::string full = std::filesystem::absolute(path, ec).string();
    if (!image.saveToFile(ec ? path : full)) {
        logError("desktop: cannot write the screenshot %s", path.c_str());
        return false;
    }
    logInfo("desktop: screenshot %dx%d saved to %s", w, h, path.c_str());
    return true;
}

} // namespace plat::desktop
