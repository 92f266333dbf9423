// Runs the zelto shell as a separate process: in a window under a virtual X server for
// screenshots, headless, and with bad command lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "platform/Image.h"
#include "tests/support/Wait.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const char* name) {
    FILE* f = std::fopen(name, "rb");
    if (!f) return {};
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

std::string lastLog() { return readFile("shell_run.log"); }

// The shell and its libraries (Mesa, SDL) keep some allocations to the end of the process;
// those are not ours to report, so leak checking is off for the child only.
int runShell(const std::string& args, bool underX) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string cmd;
    if (underX) cmd = "xvfb-run -a -s '-screen 0 1920x1080x24' ";
    cmd += std::string("'") + ZELTO_SHELL_EXE + "' " + args + " >shell_run.log 2>&1";
    // The virtual X server may lose a race for a display number with another one starting.
    for (int attempt = 0;; ++attempt) {
        int status = std::system(cmd.c_str());
        if (status == -1 || !WIFEXITED(status)) return -1;
        if (underX && attempt < 2 && WEXITSTATUS(status) != 0 && lastLog().find("xvfb-run: error") != std::string::npos)
            continue;
        return WEXITSTATUS(status);
    }
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

class ShellRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path()
            / ("zelto-shell-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_, previous_;
};

struct Stats {
    size_t colours = 0;
    double commonest = 0; // share of the most frequent colour
    size_t white = 0, red = 0;
};

Stats measure(const plat::Image& img) {
    std::map<uint32_t, size_t> counts;
    Stats s;
    const auto& px = img.getPixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        uint8_t r = px[i], g = px[i + 1], b = px[i + 2];
        ++counts[(uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | uint32_t(b >> 3)];
        if (r > 235 && g > 235 && b > 235) ++s.white;
        if (r > 150 && g < 60 && b < 70) ++s.red;
    }
    s.colours = counts.size();
    size_t top = 0;
    for (auto& [c, n] : counts) top = std::max(top, n);
    s.commonest = px.empty() ? 1 : double(top) / double(px.size() / 4);
    return s;
}

TEST_F(ShellRun, ScreenshotOfTheShowcaseIsTakenAndNotBlank) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_EQ(runShell("--showcase --size 960x540 --screenshot shot.png --after 0.5", true), 0) << lastLog();
    ASSERT_TRUE(fs::exists("shot.png")) << lastLog();
    plat::Image img;
    ASSERT_TRUE(img.initWithFile((dir_ / "shot.png").string()));
    EXPECT_EQ(img.getWidth(), 960);
    EXPECT_EQ(img.getHeight(), 540);
    Stats s = measure(img);
    EXPECT_GT(s.colours, 100u) << "a blank or nearly blank frame";
    EXPECT_LT(s.commonest, 0.6);
    EXPECT_GT(s.white, 2000u) << "the card faces are missing";
    EXPECT_GT(s.red, 200u) << "the red suits are missing";
}

TEST_F(ShellRun, ScreenshotOfTheUiKitSceneShowsTheTable) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_EQ(runShell("--uikit --size 960x540 --screenshot kit.png --after 0.5", true), 0) << lastLog();
    plat::Image img;
    ASSERT_TRUE(img.initWithFile((dir_ / "kit.png").string())) << lastLog();
    Stats s = measure(img);
    EXPECT_GT(s.colours, 100u) << "a blank or nearly blank frame";
    EXPECT_GT(s.white, 500u) << "the meld cards are missing";
    EXPECT_GT(s.red, 2000u) << "the red turn pointer and carpet are missing";
}

TEST_F(ShellRun, AWindowOfAnotherShapeShowsTheWholeDesignAreaLetterboxed) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // 1000 x 400 is wider than 16:9: the design area is 400 high and 711 wide, bars beside it.
    ASSERT_EQ(runShell("--showcase --size 1000x400 --screenshot wide.png --after 0.3", true), 0) << lastLog();
    plat::Image img;
    ASSERT_TRUE(img.initWithFile((dir_ / "wide.png").string())) << lastLog();
    EXPECT_EQ(img.getHeight(), 400);
    EXPECT_NEAR(img.getWidth(), 711, 1);
    EXPECT_GT(measure(img).colours, 50u);
}

// The probe's points are window pixels: in a 1280 x 800 window the 1600 x 900 design area is
// shown 1280 x 720 with bars of 40 pixels above and below it, and a point of the settings form
// lands in its place in the window.
TEST_F(ShellRun, TheProbeTellsWhereTheSettingsFormIsInWindowPixels) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_EQ(runShell("--table --size 1280x800 --probe probe.json --screenshot form.png --after 1", true), 0)
        << lastLog();
    const std::string text = readFile("probe.json");
    ASSERT_FALSE(text.empty()) << lastLog();
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(text.c_str()).HasParseError()) << text;
    EXPECT_STREQ(doc["scene"].GetString(), "settings");
    EXPECT_GE(doc["seq"].GetInt(), 1);
    EXPECT_EQ(doc["design"]["topLeft"][0].GetInt(), 0);
    EXPECT_EQ(doc["design"]["topLeft"][1].GetInt(), 40);
    EXPECT_EQ(doc["design"]["bottomRight"][0].GetInt(), 1280);
    EXPECT_EQ(doc["design"]["bottomRight"][1].GetInt(), 760);
    const auto& form = doc["settings"];
    ASSERT_EQ(form["selectors"].Size(), 6u);
    EXPECT_STREQ(form["selectors"][1]["key"].GetString(), "4");
    EXPECT_STREQ(form["selectors"][1]["caption"].GetString(), "4 Players");
    // Start is at (pw - 150, 40) of the form centred on the design area: right of the middle,
    // in the lower half of the letterboxed area.
    ASSERT_TRUE(form["start"]["enabled"].GetBool());
    const int x = form["start"]["at"][0].GetInt(), y = form["start"]["at"][1].GetInt();
    EXPECT_GT(x, 640);
    EXPECT_LT(x, 1280);
    EXPECT_GT(y, 400);
    EXPECT_LT(y, 760);
    // Each arrow of a selector lies beside its value, inside the window.
    for (const auto& sel : form["selectors"].GetArray()) {
        EXPECT_LT(sel["previous"][0].GetInt(), sel["next"][0].GetInt());
        EXPECT_EQ(sel["previous"][1].GetInt(), sel["next"][1].GetInt());
        EXPECT_GT(sel["previous"][1].GetInt(), 40);
    }
}

TEST_F(ShellRun, TheApplicationStartsOnTheSplash) {
    EXPECT_EQ(runShell("--headless --after 0.3", false), 0) << lastLog();
    const std::string log = lastLog();
    EXPECT_NE(log.find("analytics screen SplashScene"), std::string::npos) << log;
    EXPECT_NE(log.find("shell: first frame drawn"), std::string::npos) << log;
    EXPECT_EQ(log.find("analytics screen HomeScene"), std::string::npos) << log;
}

// The title wall takes touches after 11 s; a first start offers the providers, guest signs in.
// The splash's clock runs ten times faster, as --speed makes every scene's.
TEST_F(ShellRun, ATouchOnTheTitleWallAndTheGuestButtonReachTheHomeScreen) {
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    const int rc = runShell("--headless --speed 10 --after 12.4 --tap 800,450@11.3 --tap 800,292@11.6", false);
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(rc, 0) << lastLog();
    const std::string log = lastLog();
    EXPECT_NE(log.find("shell: tap at 800,292"), std::string::npos) << log;
    EXPECT_NE(log.find("analytics screen HomeScene"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(dir_ / "zelto" / "preferences.json"));
}

// A program of this test, its output in `log`; ended (by its id) when this goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::string& log) {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &files, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Child() { stop(); }
    bool started() const { return pid_ > 0; }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// A virtual X server that stays up while a test drives its windows (xvfb-run holding a sleep,
// which ends it when the sleep is ended); while it lives, the X clients of this process and of
// the programs it starts use it.
class VirtualDisplay {
public:
    VirtualDisplay()
        : xvfb_({"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "sh", "-c",
                    "echo $$ > holder.pid; echo \"$XAUTHORITY\" > xauthority.txt; echo \"$DISPLAY\" > display.txt; "
                    "exec sleep 120"},
            "xvfb.log") {
        if (xvfb_.started())
            testsupport::waitUntil([] { return readFile("display.txt").find('\n') != std::string::npos; }, 20);
        name_ = firstLine(readFile("display.txt"));
        if (name_.empty()) return;
        previous_ = {env("DISPLAY"), env("XAUTHORITY")};
        setenv("DISPLAY", name_.c_str(), 1);
        setenv("XAUTHORITY", firstLine(readFile("xauthority.txt")).c_str(), 1);
    }
    ~VirtualDisplay() {
        if (!name_.empty()) {
            restore("DISPLAY", previous_.first);
            restore("XAUTHORITY", previous_.second);
        }
        const pid_t holder = static_cast<pid_t>(std::atol(readFile("holder.pid").c_str()));
        if (holder > 0) ::kill(holder, SIGTERM);
        xvfb_.stop();
    }
    bool up() const { return !name_.empty(); }

private:
    using Saved = std::optional<std::string>;
    static Saved env(const char* name) {
        const char* v = std::getenv(name);
        return v ? Saved(v) : std::nullopt;
    }
    static void restore(const char* name, const Saved& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    Child xvfb_;
    std::string name_;
    std::pair<Saved, Saved> previous_;
};

std::string firstLineOf(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256] = {0};
        if (std::fgets(line, sizeof line, p)) out = line;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Until the shell's log holds `text` (at most 10 s).
bool logShows(const char* text) {
    return testsupport::waitUntil(
        [text] { return lastLog().find(text) != std::string::npos; }, 10, {}, std::chrono::milliseconds(50));
}

// Minimising (here: unmapping, as a virtual X server has no window manager) sends the
// application to the background, where no frame is stepped; restoring brings it back.
TEST_F(ShellRun, MinimisingTheWindowStopsTheAnimationAndRestoringStartsIt) {
    if (!haveXvfb() || std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run or xdotool";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    VirtualDisplay display;
    ASSERT_TRUE(display.up()) << readFile("xvfb.log");
    {
        Child shell({ZELTO_SHELL_EXE, "--size", "640x360", "--after", "60"}, "shell_run.log");
        ASSERT_TRUE(shell.started());
        const std::string wid = firstLineOf("timeout 20 xdotool search --sync --name ZeltoTN | head -1");
        if (!wid.empty()) {
            logShows("first frame drawn");
            std::system(("xdotool windowunmap --sync " + wid).c_str());
            logShows("animation stopped");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            std::system(("xdotool windowmap --sync " + wid).c_str());
            logShows("animation started");
        }
    }
    const std::string log = lastLog();
    const auto stopped = log.find("animation stopped at frame ");
    const auto started = log.find("animation started at frame ");
    ASSERT_NE(stopped, std::string::npos) << log;
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_LT(stopped, started);
    // No frame was stepped in between.
    const long long atStop = std::atoll(log.c_str() + stopped + 27);
    const long long atStart = std::atoll(log.c_str() + started + 27);
    EXPECT_EQ(atStop, atStart) << log;
    EXPECT_NE(log.find("window minimised"), std::string::npos);
    EXPECT_NE(log.find("window restored"), std::string::npos);
}

TEST_F(ShellRun, HeadlessRunEndsByItselfAfterTheGivenTime) {
    EXPECT_EQ(runShell("--headless --after 0.3", false), 0) << lastLog();
    EXPECT_NE(lastLog().find("headless run ended"), std::string::npos) << lastLog();
}

TEST_F(ShellRun, TheWritableFolderIsTheOneGivenAndIsMadeWhenMissing) {
    EXPECT_EQ(runShell("--headless --after 0.2 --data player-a/zelto", false), 0) << lastLog();
    EXPECT_TRUE(fs::is_directory("player-a/zelto"));
    std::FILE* f = std::fopen("not-a-folder", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(runShell("--headless --after 0.2 --data not-a-folder", false), 2) << lastLog();
    EXPECT_NE(lastLog().find("cannot use not-a-folder as the writable folder"), std::string::npos) << lastLog();
}

TEST_F(ShellRun, TheTableDealsInTheWindow) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // The settings form first; its Start (at 1025,210) opens the table. 1.5 s before the game
    // starts, then the deal: 4.5 s in, cards fly to all four seats (the table's time three
    // times faster).
    ASSERT_EQ(runShell("--table --seed 5 --players 4 --layout 0 --theme 0 --language en --size 960x540 "
                       "--speed 3 --tap 1025,210@0.5 --screenshot table.png --after 4.5",
                  true),
        0)
        << lastLog();
    plat::Image img;
    ASSERT_TRUE(img.initWithFile((dir_ / "table.png").string())) << lastLog();
    Stats s = measure(img);
    EXPECT_GT(s.colours, 100u) << "a blank or nearly blank frame";
    EXPECT_GT(s.red, 2000u) << "the carpet and the card backs are missing";
    const std::string log = lastLog();
    EXPECT_NE(log.find("shell: offline table, 4 players, layout 0, theme 0, language en"), std::string::npos) << log;
    EXPECT_NE(log.find("shell: offline table from the settings form, 4 players"), std::string::npos) << log;
    EXPECT_NE(log.find("ZeltoGameManager startNewRound"), std::string::npos) << log;
    EXPECT_NE(log.find("GameEventsDispatcher stop Dispatching"), std::string::npos) << "the game was not stopped";
}

TEST_F(ShellRun, AHeadlessTablePlaysOnItsOwnFaster) {
    EXPECT_EQ(runShell("--headless --table --players 2 --autoplay --speed 20 --seed 3 --after 120", false), 0)
        << lastLog();
    const std::string log = lastLog();
    EXPECT_NE(log.find("shell: offline table, 2 players"), std::string::npos) << log;
    EXPECT_NE(log.find("ROUND OVER"), std::string::npos) << "no round was played to its end";
}

TEST_F(ShellRun, TheMiniGamesOpenFromTheCommandLine) {
    // The developer wallet's changes stay in this test's folder.
    const char* home = std::getenv("HOME");
    const std::string previousHome = home ? home : "";
    setenv("HOME", dir_.c_str(), 1);
    for (const char* game : {"rsp", "hilo"}) {
        EXPECT_EQ(runShell(std::string("--headless --after 0.3 --hilo-clock 1000 --minigame ") + game, false), 0)
            << game << "\n"
            << lastLog();
        EXPECT_NE(lastLog().find("headless run ended"), std::string::npos) << lastLog();
        EXPECT_EQ(lastLog().find("[error]"), std::string::npos) << lastLog();
    }
    if (home)
        setenv("HOME", previousHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(ShellRun, TheTableOverlayScenesRunThroughTheirSteps) {
    for (const char* args :
        {"--headless --speed 4 --overlay panel,ar --after 1.2", "--headless --speed 4 --overlay chooser --after 0.8",
            "--headless --speed 4 --overlay form,fr --after 0.3"}) {
        EXPECT_EQ(runShell(args, false), 0) << args << "\n" << lastLog();
    }
}

TEST_F(ShellRun, BadCommandLinesAreRefusedWithUsage) {
    for (const char* args : {"--size 12", "--size 0x0", "--after soon --screenshot a.png", "--bogus",
             "--headless --screenshot a.png", "--screenshot", "--assets /no/such/folder", "--headless --after 0x10",
             "--headless --after 1e1", "--headless --after inf", "--headless --after -1", "--headless --after 1.2.3",
             "--headless --after", "--table --players 3", "--table --players", "--seed 4", "--autoplay",
             "--table --language de", "--table --layout 3", "--table --seed -1", "--table --speed 0",
             "--table --showcase", "--table --theme x", "--minigame chess", "--minigame", "--hilo-clock soon",
             "--overlay bogus", "--overlay panel,de", "--tap 1700,10@1", "--tap 10,10", "--tap x,y@1",
             "--tap 10,10@soon", "--data", "--speed", "--showcase --speed 51", "--speed fast"}) {
        EXPECT_EQ(runShell(args, false), 2) << args << "\n" << lastLog();
        EXPECT_NE(lastLog().find("zelto:"), std::string::npos) << args;
    }
    EXPECT_FALSE(fs::exists("a.png"));
}

// A value that starts with "--" is the next option, so the value is missing: the option is
// named and nothing starts (no folder named after the next option).
TEST_F(ShellRun, AnOptionFollowedByAnotherOptionIsMissingItsValue) {
    const struct {
        const char* args;
        const char* option;
    } cases[] = {{"--data --headless", "--data"}, {"--headless --data --after 0.2", "--data"},
        {"--user --lobby --headless", "--user"}, {"--screenshot --after 1", "--screenshot"},
        {"--assets --headless", "--assets"}, {"--table --seed --autoplay", "--seed"},
        {"--headless --after --speed 2", "--after"}, {"--lobby --lobby-view --headless", "--lobby-view"}};
    for (const auto& c : cases) {
        EXPECT_EQ(runShell(c.args, false), 2) << c.args << "\n" << lastLog();
        EXPECT_NE(lastLog().find(std::string("zelto: ") + c.option + " needs a value"), std::string::npos)
            << c.args << "\n"
            << lastLog();
        EXPECT_FALSE(fs::exists("--headless")) << c.args;
        EXPECT_FALSE(fs::exists("--after")) << c.args;
    }
}

// Every scene takes --speed: the showcase, the mini games and the splash as well as the tables.
TEST_F(ShellRun, EverySceneTakesSpeed) {
    for (const char* args : {"--headless --showcase --speed 2 --after 0.4", "--headless --uikit --speed 4 --after 0.4",
             "--headless --minigame rsp --speed 3 --after 0.4", "--headless --speed 0.5 --after 0.2"}) {
        EXPECT_EQ(runShell(args, false), 0) << args << "\n" << lastLog();
        EXPECT_NE(lastLog().find("headless run ended"), std::string::npos) << args << "\n" << lastLog();
    }
}

TEST_F(ShellRun, TheLobbyEntrySignsADeveloperPlayerInAndOpensTheLobby) {
    // A faster clock too (the lobby's and the table's time).
    ASSERT_EQ(runShell("--lobby --user tester --language fr --speed 2 --headless --after 0.6", false), 0) << lastLog();
    EXPECT_NE(lastLog().find("shell: the lobby as developer player tester"), std::string::npos) << lastLog();
    EXPECT_NE(lastLog().find("analytics screen OnlineMainLobbyScene"), std::string::npos) << lastLog();
    for (const char* args : {"--lobby-view nowhere", "--language de", "--user", "--lobby-view"}) {
        EXPECT_EQ(runShell(args, false), 2) << args << "\n" << lastLog();
        EXPECT_NE(lastLog().find("zelto:"), std::string::npos) << args;
    }
}

TEST_F(ShellRun, TheChatLobbyEntryOpensTheTableChatsLobbyModeAsADeveloperPlayer) {
    ASSERT_EQ(runShell("--chat-lobby --user tester --language fr --headless --after 0.3", false), 0) << lastLog();
    EXPECT_NE(lastLog().find("shell: the lobby as developer player tester"), std::string::npos) << lastLog();
    EXPECT_NE(lastLog().find("shell: the table chat's lobby mode in the first lobby"), std::string::npos) << lastLog();
}

TEST_F(ShellRun, TheOlderLobbyEntryConnectsFirstAndTakesOnlyItsViews) {
    ASSERT_EQ(runShell("--older-lobby settings --user tester --language ar --headless --after 0.3", false), 0)
        << lastLog();
    EXPECT_NE(lastLog().find("shell: the lobby as developer player tester"), std::string::npos) << lastLog();
    EXPECT_NE(lastLog().find("shell: the older lobby, view settings"), std::string::npos) << lastLog();
    for (const char* args : {"--older-lobby", "--older-lobby lobby"}) {
        EXPECT_EQ(runShell(args, false), 2) << args << "\n" << lastLog();
        EXPECT_NE(lastLog().find("zelto: "), std::string::npos) << args;
    }
}

} // namespace
