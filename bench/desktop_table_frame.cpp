// A desktop frame of the offline table at its busiest moment (see TableBench.h), drawn by the
// OpenGL renderer in a 1600 x 900 window and shown. Without a display it starts itself again
// under a virtual X server (xvfb-run). Prints milliseconds per frame against the target of 8 ms.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/TableBench.h"
#include "bench/UnderXvfb.h"
#include "platform/Log.h"
#include "platform/desktop/DesktopApp.h"

int main(int argc, char** argv) {
    restartUnderXvfbWithoutDisplay(argc, argv, "desktop_table_frame");
    plat::setLogLevel(plat::LogLevel::Warning);
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
    plat::desktop::DesktopApp app;
    plat::desktop::DesktopOptions o;
    o.width = 1600;
    o.height = 900;
    o.audio = false;
    if (!app.open(o)) return 1;
    // The game is played with the frames only stepped (not shown), which is quicker.
    tablebench::BusyTable busy = tablebench::build([&](float dt) { app.frame(dt, false); });
    for (int i = 0; i < 60; ++i) { // uploads and warm-up
        tablebench::keepBusy(busy, i);
        app.frame(1.f / 60);
    }
    auto measure = [&] {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            tablebench::keepBusy(busy, i);
            app.frame(1.f / 60);
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    };
    const double ms = measure();
    std::printf("desktop_table_frame: classic layout, default theme, 4 players, 108 cards, 4 badges, %zu melds at "
                "1600x900: %.3f ms per frame (%d frames, %zu draw calls per frame; target 8 ms: %s)\n",
        busy.melds, ms, frames, app.renderer().drawCallsLastFrame(), ms < 8 ? "met" : "MISSED");
    // What the theme's full-screen background costs of that: the same frame without it.
    plat::Node* background = busy.table->tableLayer->getChildren().front();
    background->setVisible(false);
    const double bare = measure();
    std::printf("desktop_table_frame: the same without the table background: %.3f ms per frame\n", bare);
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    ZeltoEventsDispatcher::getInstance()->setThreadless(false);
    plat::Director::getInstance().reset();
    app.close();
    return 0;
}
