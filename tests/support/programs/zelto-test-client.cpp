// The headless test client (see tests/support/TestClient.h): one player of an online table.
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "platform/Scheduler.h"
#include "platform/headless/HeadlessApp.h"
#include "tests/support/TestClient.h"

int main(int argc, char** argv) {
    testsupport::TestClientOptions options;
    std::string error;
    if (!testsupport::parseTestClientOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zelto-test-client: %s\n", error.c_str());
        return 2;
    }
    // With --scene the real online table runs on the headless backend, its clock stepped with
    // the client's scaled time (one frame per pass, at most 0.1 game seconds).
    std::unique_ptr<plat::HeadlessApp> app;
    if (options.scene) app = std::make_unique<plat::HeadlessApp>();
    auto client = std::make_unique<testsupport::TestClient>(options,
        options.scene ? testsupport::TestTableFactory(testsupport::makeSceneTable)
                      : testsupport::TestTableFactory(testsupport::makeReplayTable));
    testsupport::TestClient* raw = client.get();
    // Commands come on standard input and are handled on the engine thread.
    std::thread([raw] {
        std::string line;
        while (std::getline(std::cin, line))
            plat::Scheduler::getInstance().runOnEngineThread([raw, line] { raw->command(line); });
    }).detach();
    plat::Scheduler& engine = plat::Scheduler::getInstance();
    raw->start();
    auto last = std::chrono::steady_clock::now();
    while (!raw->done()) {
        engine.runQueuedFunctions();
        raw->tick();
        if (app) {
            const auto now = std::chrono::steady_clock::now();
            const double real = std::chrono::duration<double>(now - last).count();
            last = now;
            const double game = options.scale > 0 ? real / options.scale : 0.1;
            app->step(static_cast<float>(std::min(0.1, std::max(0.001, game))));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    client.reset();
    app.reset();
    std::fflush(stdout);
    // The input thread may still wait for a line: leave without running static destructors.
    _exit(0);
}
