#include "platform/desktop/Window.h"

#include <SDL.h>

#include <cstring>

#include "platform/Director.h"
#include "platform/Log.h"

namespace plat::desktop {
namespace {

// GLX entry points for showing part of the back buffer, looked up once a context is current (on
// X11 only; X types are kept opaque).
using GetCurrentDisplay = void* (*)();
using GetCurrentDrawable = unsigned long (*)();
using QueryExtensionsString = const char* (*)(void* display, int screen);
using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);

} // namespace

Window::~Window() { close(); }

bool Window::open(const std::string& title, int width, int height, bool resizable) {
    if (window_) return true;
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            logError("desktop: cannot start the video system: %s", SDL_GetError());
            return false;
        }
        ownsVideo_ = true;
    }
    // A 2.1 context keeps the fixed-function pipeline; it runs on every driver, software ones too.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const GLContextAttrs attrs = Director::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attrs.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs.multisamplingCount);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        logError("desktop: cannot open the window: %s", SDL_GetError());
        close();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        logError("desktop: cannot create the OpenGL context: %s", SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gl_));
    // The frame loop paces itself; vsync would tie it to a display that may not exist.
    SDL_GL_SetSwapInterval(0);
    refreshSize();
    SDL_StopTextInput();
    findRegionCopy();
    return true;
}

void Window::findRegionCopy() {
    copySubBuffer_ = nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    auto display = reinterpret_cast<GetCurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<GetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto query = reinterpret_cast<QueryExtensionsString>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!display || !drawable || !query) return;
    display_ = display();
    drawable_ = drawable();
    const char* extensions = display_ ? query(display_, 0) : nullptr;
    if (!drawable_ || !extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return;
    copySubBuffer_ = SDL_GL_GetProcAddress("glXCopySubBufferMESA");
}

bool Window::showRegion(int x, int y, int w, int h) {
    if (!window_ || !copySubBuffer_ || w <= 0 || h <= 0) return false;
    reinterpret_cast<CopySubBuffer>(copySubBuffer_)(display_, drawable_, x, y, w, h);
    return true;
}

void Window::close() {
    copySubBuffer_ = nullptr;
    if (gl_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
        gl_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ownsVideo_ = false;
    }
}

void Window::refreshSize() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
}

bool Window::pollEvents(const WindowEvents& ev) {
    bool running = true;
    SDL_Event e;
    const float ratio = winW_ > 0 ? float(drawW_) / float(winW_) : 1.f;
    auto pixel = [ratio](int x, int y, float& px, float& py) {
        px = float(x) * ratio;
        py = float(y) * ratio;
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                if (ev.quit) ev.quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    refreshSize();
                    if (ev.resized) ev.resized(drawW_, drawH_);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    if (!hidden_) {
                        hidden_ = true;
                        if (ev.hidden) ev.hidden();
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN
                    || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    if (hidden_) {
                        hidden_ = false;
                        if (ev.shown) ev.shown();
                    }
                    if (ev.exposed) ev.exposed();
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    running = false;
                    if (ev.quit) ev.quit();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    float px, py;
                    pixel(e.button.x, e.button.y, px, py);
                    mouseDown_ = true;
                    if (ev.mouseDown) ev.mouseDown(px, py);
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) {
                    float px, py;
                    pixel(e.motion.x, e.motion.y, px, py);
                    if (ev.mouseMoved) ev.mouseMoved(px, py);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    float px, py;
                    pixel(e.button.x, e.button.y, px, py);
                    if (ev.mouseUp) ev.mouseUp(px, py);
                }
                break;
            case SDL_TEXTINPUT:
                if (ev.text) ev.text(e.text.text);
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_BACKSPACE:
                        if (ev.backspace) ev.backspace();
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        if (ev.enter) ev.enter();
                        break;
                    case SDLK_ESCAPE:
                        if (ev.escape) ev.escape();
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return running;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::startTextInput() { SDL_StartTextInput(); }
void Window::stopTextInput() { SDL_StopTextInput(); }

} // namespace plat::desktop
