#pragma once
// The desktop window: SDL2 with an OpenGL context that has a stencil buffer. Mouse positions are
// reported in drawable pixels (origin top left), which the director maps to design points.
#include <functional>
#include <string>

struct SDL_Window;

namespace plat::desktop {

struct WindowEvents {
    // Left mouse button as one touch, in drawable pixels (origin top left).
    std::function<void(float x, float y)> mouseDown, mouseMoved, mouseUp;
    std::function<void(const std::string& utf8)> text;
    std::function<void()> backspace, enter, escape;
    std::function<void()> quit;
    std::function<void(int w, int h)> resized; // drawable pixels
    // The window was minimised or hidden, and shown again (each reported once per change).
    std::function<void()> hidden, shown;
    // The window's contents were lost (uncovered, shown again) and are to be shown anew.
    std::function<void()> exposed;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Opens the window and its GL context. False (with a log line) when no display or GL.
    bool open(const std::string& title, int width, int height, bool resizable = true);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* handle() const { return window_; }

    // Handles every pending event; returns false once the window was asked to close.
    bool pollEvents(const WindowEvents& ev);
    void swap();
    // Shows one rectangle of the back buffer (drawable pixels, origin bottom left) without a swap,
    // where the GL driver can (GLX_MESA_copy_sub_buffer); false where it cannot.
    bool canShowRegions() const { return copySubBuffer_ != nullptr; }
    bool showRegion(int x, int y, int w, int h);
    void setTitle(const std::string& title);
    void startTextInput();
    void stopTextInput();

    // Window size in screen pixels (mouse coordinates) and its drawable in frame pixels.
    int width() const { return winW_; }
    int height() const { return winH_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    void refreshSize();

private:
    void findRegionCopy();

    SDL_Window* window_ = nullptr;
    void* copySubBuffer_ = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    void* gl_ = nullptr;
    bool ownsVideo_ = false;
    int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
    bool mouseDown_ = false;
    bool hidden_ = false;
};

} // namespace plat::desktop
