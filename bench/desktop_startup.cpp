// Desktop start-up: the whole `zelto` process, started as a user starts it (its default first
// scene, a window of the default size), from the moment it is started to its first frame on
// screen, and its peak resident memory over a short run. Without a display it starts itself
// again under a virtual X server (xvfb-run). Prints the median and worst of several starts and
// ends by itself.
//
//   desktop_startup [RUNS] [SECONDS]      (default 5 starts of 1.5 s each)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/UnderXvfb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Start {
    double firstFrameMs = -1; // -1: the line never came
    long peakRssKb = 0;
    // The split of the largest resident memory seen while it ran (kB).
    long anonKb = 0, fileKb = 0, shmemKb = 0;
    int status = -1;
};

// The resident memory of a running process and its split, from /proc/<pid>/status (kB).
struct Resident {
    long rss = 0, anon = 0, file = 0, shmem = 0;
};

Resident residentOf(pid_t pid) {
    Resident r;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    auto field = [&](const char* key, long& to) {
        const size_t n = std::strlen(key);
        if (line.compare(0, n, key) == 0) to = std::atol(line.c_str() + n);
    };
    while (std::getline(in, line)) {
        field("VmRSS:", r.rss);
        field("RssAnon:", r.anon);
        field("RssFile:", r.file);
        field("RssShmem:", r.shmem);
    }
    return r;
}

Start startOnce(const std::string& exe, double seconds) {
    int out[2];
    if (pipe(out) != 0) return {};
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::string after = std::to_string(seconds);
        execl(exe.c_str(), exe.c_str(), "--after", after.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    Start s;
    // Samples the process's resident memory while it runs, keeping the split at the largest.
    std::atomic<bool> running{true};
    Resident largest;
    std::thread sampler([&] {
        while (running) {
            Resident now = residentOf(pid);
            if (now.rss > largest.rss) largest = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) {
        text.append(buf, size_t(n));
        if (s.firstFrameMs < 0 && text.find("desktop: first frame shown") != std::string::npos)
            s.firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }
    close(out[0]);
    running = false;
    sampler.join();
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    s.peakRssKb = usage.ru_maxrss;
    s.anonKb = largest.anon;
    s.fileKb = largest.file;
    s.shmemKb = largest.shmem;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (s.status != 0) std::fprintf(stderr, "desktop_startup: zelto ended with %d:\n%s\n", s.status, text.c_str());
    return s;
}

} // namespace

int main(int argc, char** argv) {
    restartUnderXvfbWithoutDisplay(argc, argv, "desktop_startup");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double seconds = argc > 2 ? std::max(0.2, std::atof(argv[2])) : 1.5;
    std::vector<double> times;
    long peak = 0;
    Start split;
    for (int i = 0; i < runs; ++i) {
        Start s = startOnce(ZELTO_SHELL_EXE, seconds);
        if (s.status != 0 || s.firstFrameMs < 0) return 1;
        times.push_back(s.firstFrameMs);
        if (s.peakRssKb > peak) split = s;
        peak = std::max(peak, s.peakRssKb);
    }
    std::sort(times.begin(), times.end());
    std::printf("desktop_startup: zelto to its first frame: median %.0f ms, worst %.0f ms (%d starts); "
                "peak resident memory %.1f MB\n",
        times[times.size() / 2], times.back(), runs, double(peak) / 1024.0);
    // File-backed pages are mostly the libraries' code, the software GL driver's first of all
    // (compare desktop_gl_floor); anonymous ones are the heaps, the driver's included.
    std::printf("desktop_startup: at its largest: %.1f MB anonymous, %.1f MB file-backed, %.1f MB shared memory\n",
        double(split.anonKb) / 1024.0, double(split.fileKb) / 1024.0, double(split.shmemKb) / 1024.0);
    return 0;
}
