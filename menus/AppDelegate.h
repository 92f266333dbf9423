#pragma once
// The application delegate: brings the application up once per process (state, sign-in and
// ads managers, service plug-ins, window, frame interval, design resolution, first scene) and
// pauses and resumes the frame loop when the application goes to the background and comes
// back. The shell (the platform's start hook) creates it and fills the window hooks.
// Engine thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/Director.h"

namespace plat {
class Scene;
}

class AppDelegate {
public:
    // How the shell's backend reports and creates its window.
    struct WindowHooks {
        std::function<bool()> hasWindow;
        std::function<bool(const std::string& title)> createWindow;
    };

    static constexpr const char* kWindowTitle = "ZeltoTN";
    static constexpr float kDesignWidth = 1600;
    static constexpr float kDesignHeight = 900;
    // The drawing surface: 8 bits per colour and alpha, depth 24, stencil 8, no multisampling.
    static plat::GLContextAttrs contextAttributes();

    // The start hook: makes the process-wide delegate (a second call replaces and deletes the
    // first) and returns it.
    static AppDelegate* startHook();
    static AppDelegate* instance();

    AppDelegate() = default;
    virtual ~AppDelegate();

    // Launch: true, or false when no window could be made.
    virtual bool applicationDidFinishLaunching();
    // The frame loop stops; nothing is saved or released (every setting is stored when it
    // changes).
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();
    virtual void setAnimationInterval(float interval);
    // Hands the drawing-surface attributes to the backend, before the window exists.
    virtual void initGLContextAttrs();

    WindowHooks window;
    // The first scene (the splash unless the shell asks for a developer scene).
    std::function<plat::Scene*()> firstScene;
    bool launched = false;
};
