#pragma once
// Desktop benchmarks need a display: without one, the benchmark starts itself again under a
// virtual X server (xvfb-run) and does not come back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Returns only when there is a display (or the benchmark already runs under xvfb-run).
inline void restartUnderXvfbWithoutDisplay(int argc, char** argv, const char* name) {
    if (std::getenv("DISPLAY") || std::getenv("ZELTO_BENCH_UNDER_XVFB")) return;
    setenv("ZELTO_BENCH_UNDER_XVFB", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
        const_cast<char*>("-screen 0 1920x1080x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "%s: no display and no xvfb-run\n", name);
    std::exit(1);
}
