// One headless frame (Director::step) of the offline table at its busiest moment: four players,
// 108 cards, four badges, melds on the table and running actions (see TableBench.h). Prints
// milliseconds per frame against the target of 0.5 ms.
#include <chrono>
#include <cstdio>

#include "bench/TableBench.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessApp.h"

int main(int argc, char** argv) {
    plat::setLogLevel(plat::LogLevel::Warning);
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
    for (int layoutId : {0, 2}) {
        plat::HeadlessApp app;
        app.renderer().setRecording(false);
        tablebench::BusyTable busy = tablebench::build([&](float dt) { app.step(dt); }, layoutId);
        plat::Director& director = plat::Director::getInstance();
        for (int i = 0; i < 60; ++i) { // warm up
            tablebench::keepBusy(busy, i);
            director.step(1.0f / 60);
        }
        size_t flying = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            tablebench::keepBusy(busy, i);
            director.step(1.0f / 60);
            if (i % 120 == 30) flying = std::max(flying, tablebench::cardsInFlight(busy));
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
        std::printf("table_frame: %s layout, 4 players, 108 cards (up to %zu in flight), 4 badges, %zu melds: "
                    "%.3f ms per frame (%d frames; target 0.5 ms: %s)\n",
            layoutId == 0 ? "classic" : "mobile", flying, busy.melds, ms, frames, ms < 0.5 ? "met" : "MISSED");
        ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
        ZeltoEventsDispatcher::getInstance()->setThreadless(false);
    }
    return 0;
}
