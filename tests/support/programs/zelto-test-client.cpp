// The headless test client (see tests/support/TestClient.h): one player of an online table.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "platform/Scheduler.h"
#include "tests/support/TestClient.h"

int main(int argc, char** argv)
{
    testsupport::TestClientOptions options;
    std::string error;
    if (!testsupport::parseTestClientOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zelto-test-client: %s\n", error.c_str());
        return 2;
    }
    auto client = std::make_unique<testsupport::TestClient>(options);
    testsupport::TestClient* raw = client.get();
    // Commands come on standard input and are handled on the engine thread.
    std::thread([raw] {
        std::string line;
        while (std::getline(std::cin, line))
            plat::Scheduler::getInstance().runOnEngineThread([raw, line] { raw->command(line); });
    }).detach();
    plat::Scheduler& engine = plat::Scheduler::getInstance();
    raw->start();
    while (!raw->done()) {
        engine.runQueuedFunctions();
        raw->tick();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    client.reset();
    std::fflush(stdout);
    // The input thread may still wait for a line: leave without running static destructors.
    _exit(0);
}
