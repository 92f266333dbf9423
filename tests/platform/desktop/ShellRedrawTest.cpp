// The shell as a user runs it, in a window under a virtual X server, with every frame that the
// change tracking draws into the kept frame checked against the same frame drawn whole
// (ZELTO_REDRAW_CHECK=1): the splash, the guest sign-in, the home screen and its animation, the
// switch to the offline settings view, the offline table dealing and playing, its menu sliding in;
// and an offline table played by the computer on every seat, cards flying and melds laid.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& name) {
    std::string s;
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

class ShellRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
        dir = fs::temp_directory_path() / ("zelto-redraw-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the shell with `args`; returns its log.
    std::string run(const std::string& name, const std::string& args) {
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ZELTO_REDRAW_CHECK", "1", 1);
        unsetenv("ZELTO_FULL_REDRAW");
        const fs::path log = dir / (name + ".log");
        const std::string cmd = "xvfb-run -a -s '-screen 0 1920x1080x24' '" + std::string(ZELTO_SHELL_EXE)
            + "' --data '" + (dir / name).string() + "' --size 800x450 " + args + " >'" + log.string() + "' 2>&1";
        for (int attempt = 0;; ++attempt) {
            const int status = std::system(cmd.c_str());
            const std::string text = readFile(log);
            // The virtual X server may lose a race for a display number with another one starting.
            if (attempt < 2 && text.find("xvfb-run: error") != std::string::npos) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
            return text;
        }
    }
    // The frames checked and those that differed, from the shell's last log line about it.
    static void expectNoDifference(const std::string& log, size_t atLeast) {
        std::smatch m;
        const std::regex line("change tracking checked ([0-9]+) frames: ([0-9]+) differed");
        ASSERT_TRUE(std::regex_search(log, m, line)) << log;
        EXPECT_GE(std::stoul(m[1]), atLeast) << log;
        EXPECT_EQ(std::stoul(m[2]), 0u) << log;
        EXPECT_EQ(log.find("differs from the frame drawn whole"), std::string::npos) << log;
    }
    fs::path dir;
};

TEST_F(ShellRedraw, FromTheSplashThroughTheHomeScreenToTheOfflineTableAndItsMenu) {
    // Design points: the guest sign-in, "Play offline", Start, the dealing's Skip, the menu button.
    const std::string log = run("road",
        "--tap 800,450@11.5 --tap 800,292@12 --tap 480,450@14 --tap 1025,181@16 --tap 800,350@19 "
        "--tap 1552,850@24 --after 27");
    EXPECT_NE(log.find("tap at 1552,850"), std::string::npos) << log;
    expectNoDifference(log, 300);
}

TEST_F(ShellRedraw, AnOfflineTablePlayedByTheComputer) {
    const std::string log = run("table", "--table --seed 5 --players 2 --autoplay --speed 4 --after 60");
    expectNoDifference(log, 200);
}

} // namespace
