// The memory floor of the desktop: a window of the shell's default size with its OpenGL context,
// opened as the shell opens it, drawing one blended textured quad a frame (so the GL driver sets
// up what it needs to draw) and nothing else, for as long as desktop_startup runs the shell.
// Under Xvfb the GL driver is a software one; what it keeps resident (its compiler, its threads,
// the window's buffers) is in every desktop process and is not the program's. Prints the peak
// resident memory and, at the end, the resident memory split into anonymous and file-backed.
//
//   desktop_gl_floor [SECONDS]      (default 1.5)
#include <SDL.h>
#include <SDL_opengl.h>

#include "bench/UnderXvfb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/Window.h"

namespace {

// A field of /proc/self/status in kB (0 when missing).
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    restartUnderXvfbWithoutDisplay(argc, argv, "desktop_gl_floor");
    plat::setLogLevel(plat::LogLevel::Warning);
    const double seconds = argc > 1 ? std::max(0.2, std::atof(argv[1])) : 1.5;
    plat::desktop::Window window;
    if (!window.open("floor", 1280, 720)) return 1;
    std::vector<unsigned char> pixels(64 * 64 * 4, 200);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    plat::desktop::WindowEvents events;
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        window.pollEvents(events);
        glClearColor(0.1f, 0.3f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-0.5f, -0.5f);
        glTexCoord2f(1, 0);
        glVertex2f(0.5f, -0.5f);
        glTexCoord2f(1, 1);
        glVertex2f(0.5f, 0.5f);
        glTexCoord2f(0, 1);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
        window.swap();
        ++frames;
    }
    std::printf("desktop_gl_floor: a 1280x720 OpenGL window drawing one quad (%d frames): peak resident memory "
                "%.1f MB (now %.1f MB: %.1f MB anonymous, %.1f MB file-backed, %.1f MB shared memory)\n",
        frames, double(statusKb("VmHWM")) / 1024.0, double(statusKb("VmRSS")) / 1024.0,
        double(statusKb("RssAnon")) / 1024.0, double(statusKb("RssFile")) / 1024.0,
        double(statusKb("RssShmem")) / 1024.0);
    glDeleteTextures(1, &texture);
    window.close();
    return 0;
}
