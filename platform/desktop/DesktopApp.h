#pragma once
// The desktop backend: a window, the OpenGL renderer and SDL_mixer audio around the director.
// It maps the window's drawable onto the director's frame (the design area shown whole,
// letterboxed), turns the left mouse button into touch 0 and keyboard text into text input,
// and runs the frame loop at the director's animation interval (1/60 s).
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/Window.h"

namespace plat::desktop {

struct DesktopOptions {
    int width = 1280, height = 720; // window size in screen pixels
    std::string title = "ZeltoTN";
    bool audio = true; // install the SDL_mixer audio
    bool resizable = true;
};

class DesktopApp {
public:
    DesktopApp() = default;
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;
    ~DesktopApp();

    // Opens the window, the renderer and the audio and attaches them to the director.
    // False (logged) when there is no display or no usable OpenGL.
    bool open(const DesktopOptions& options);
    // Detaches from the director and closes everything (also done by the destructor).
    void close();
    bool isOpen() const { return open_; }

    // Runs frames until the window closes, quit() is called, or `afterFrame` returns false.
    // `afterFrame` runs after each frame is drawn and before it is shown, with the seconds run
    // so far, so a screenshot taken there holds that frame. Input is polled and the director
    // stepped at its animation interval; only frames that changed something are drawn and shown.
    void run(const std::function<bool(double elapsed)>& afterFrame = {});
    void quit() { running_ = false; }

    // One frame of `dt` seconds: events, director step, draw; `present` shows it (see present()).
    // Returns false once the window was asked to close.
    bool frame(float dt, bool present = true);
    // Shows the frame last drawn, when the window does not show it yet: a frame in which nothing
    // changed draws nothing and is not shown (swapped) again. Returns whether it swapped.
    bool present();

    // Saves the frame just drawn (the design area at window resolution) as a PNG.
    bool saveScreenshot(const std::string& path);
    // The frame just drawn as RGBA rows from the top.
    bool capture(std::vector<std::uint8_t>& rgba, int& width, int& height);

    // Minimising (or hiding) the window sends the application to the background, restoring it
    // brings it back. Unset hooks stop and start the director's animation themselves.
    std::function<void()> onEnterBackground, onEnterForeground;

    Window& window() { return window_; }
    GlRenderer& renderer() { return renderer_; }

private:
    void syncFrameSize();

    Window window_;
    GlRenderer renderer_;
    WindowEvents events_;
    bool open_ = false;
    bool firstFrameShown_ = false;
    bool running_ = false;
    bool touching_ = false;
    bool installedAudio_ = false;
};

} // namespace plat::desktop
