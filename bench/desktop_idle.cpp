// The desktop at rest: the whole `zelto` process started as a user starts it, in a window of the
// default size under a virtual X server, left on a screen until it settles, then measured: CPU
// seconds (all its threads, the software GL driver's included) per second of wall time, and its
// resident memory, beside the bare GL window of desktop_gl_floor measured in the same run.
//
//   - home: the splash, the guest sign-in by a scripted tap, the home screen (one small animation);
//   - still: the offline game settings form over the table, where nothing moves;
//   - table: the offline table (4 players) after Start, waiting for the local player;
//   - busiest table: a table of 4 played by the computer on every seat (peak resident memory);
//   - lobby: the online lobby, against zelto-test-server on free ports.
//
//   desktop_idle [SECONDS]     (the measured window of each screen, default 8)
//
// ZELTO_FULL_REDRAW=1 in the environment measures the shell drawing every frame whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/UnderXvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

long statusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// User and system CPU seconds of a process, all threads.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::fopen(log.c_str(), "w");
        if (out) {
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(out), STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Figure {
    double cores = -1; // CPU seconds per second
    double rssMb = 0, peakMb = 0;
};

// Starts the shell with `args`, waits `settle` seconds, measures for `seconds`.
Figure measure(const std::vector<std::string>& args, double settle, double seconds, const fs::path& log) {
    std::vector<std::string> all = {ZELTO_SHELL_EXE};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = spawn(all, log);
    Figure f;
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const double c0 = cpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = cpuSeconds(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        f.cores = (c1 - c0) / wall;
        f.rssMb = double(statusKb(pid, "VmRSS")) / 1024.0;
        f.peakMb = double(statusKb(pid, "VmHWM")) / 1024.0;
    } else {
        std::fprintf(stderr, "desktop_idle: zelto ended early:\n%s\n", readFile(log).c_str());
    }
    stop(pid);
    return f;
}

// The bare GL window of desktop_gl_floor, for the same time: its resident memory.
double floorMb(double seconds, const fs::path& log) {
    const pid_t pid = spawn({ZELTO_GL_FLOOR_EXE, std::to_string(seconds)}, log);
    int status = 0;
    waitpid(pid, &status, 0);
    std::smatch m;
    const std::string text = readFile(log);
    const std::regex peak("peak resident memory ([0-9.]+) MB");
    if (!std::regex_search(text, m, peak)) {
        std::fprintf(stderr, "desktop_idle: desktop_gl_floor said:\n%s\n", text.c_str());
        return 0;
    }
    return std::atof(m[1].str().c_str());
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

} // namespace

int main(int argc, char** argv) {
    restartUnderXvfbWithoutDisplay(argc, argv, "desktop_idle");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const double seconds = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 8;
    const fs::path dir = fs::temp_directory_path() / ("zelto-idle-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto data = [&](const char* name) { return (dir / name).string(); };

    const double floor = floorMb(3, dir / "floor.log");
    const Figure home = measure(
        {"--data", data("home"), "--tap", "800,450@11.5", "--tap", "800,292@12"}, 17, seconds, dir / "home.log");
    const Figure still = measure({"--data", data("still"), "--table", "--seed", "3"}, 5, seconds, dir / "still.log");
    // Start on the settings form; the computer's seats play until the local player's turn.
    const Figure table = measure(
        {"--data", data("table"), "--table", "--seed", "3", "--tap", "1025,211@2"}, 28, seconds, dir / "table.log");
    const Figure busiest = measure({"--data", data("busy"), "--table", "--seed", "9", "--players", "4", "--autoplay"},
        4, std::max(seconds, 20.0), dir / "busy.log");

    // The lobby against the test server, on free ports.
    Figure lobby;
    const pid_t server = spawn(
        {ZELTO_TEST_SERVER_EXE, "--assets", ZELTO_ASSETS_DIR, "--ws-port", "0", "--api-port", "0", "--for", "120"},
        dir / "server.log");
    std::smatch ws, api;
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text = readFile(dir / "server.log");
        if (text.find("ready") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::regex wsUrl("ws://[^ \n]+"), apiUrl("http://[^ \n]+");
    if (std::regex_search(text, ws, wsUrl) && std::regex_search(text, api, apiUrl)) {
        fs::create_directories(dir / "assets" / "configs");
        std::ofstream(dir / "assets" / "configs" / "server.json")
            << "{\"api_url\": \"" << api[0] << "\", \"ws_url\": \"" << ws[0] << "\", \"ca_cert\": \"\"}\n";
        lobby = measure(
            {"--data", data("lobby"), "--lobby", "--assets", (dir / "assets").string()}, 8, seconds, dir / "lobby.log");
    } else {
        std::fprintf(stderr, "desktop_idle: zelto-test-server did not start:\n%s\n", text.c_str());
    }
    stop(server);

    const char* mode = std::getenv("ZELTO_FULL_REDRAW") ? " (ZELTO_FULL_REDRAW: every frame drawn whole)" : "";
    std::printf(
        "desktop_idle: zelto at 1280x720 under Xvfb%s, %.0f s measured per screen after it settled\n", mode, seconds);
    std::printf("desktop_idle: GL floor (desktop_gl_floor, same run): %.1f MB resident\n", floor);
    auto row = [&](const char* what, const Figure& f, double cpuTarget, double memTarget, bool peak) {
        if (f.cores < 0) {
            std::printf("desktop_idle: %-30s not measured\n", what);
            return;
        }
        const double mem = peak ? f.peakMb : f.rssMb;
        std::printf("desktop_idle: %-30s %5.1f %% of a core", what, f.cores * 100);
        if (cpuTarget > 0) std::printf(" (target < %.0f %%: %s)", cpuTarget, verdict(f.cores * 100 < cpuTarget));
        std::printf(", %s %.1f MB = floor + %.1f MB", peak ? "peak resident" : "resident", mem, mem - floor);
        if (memTarget > 0) std::printf(" (target < floor + %.0f MB: %s)", memTarget, verdict(mem - floor < memTarget));
        std::printf("\n");
    };
    row("home screen (one animation)", home, 10, 25, false);
    row("still screen (settings form)", still, 2, 0, false);
    row("offline table, waiting", table, 10, 0, true);
    row("busiest offline table (4)", busiest, 0, 40, true);
    row("online lobby", lobby, 0, 0, false);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
