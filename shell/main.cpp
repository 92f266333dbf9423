// zelto: the desktop shell. Opens the window (or runs headless) and starts the first scene.
#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "menus/AppDelegate.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessApp.h"
#include "shell/FirstScene.h"
#include "shell/ChatLobbyEntry.h"
#include "shell/LobbyEntry.h"
#include "shell/OnlineTableEntry.h"
#include "shell/MiniGameEntry.h"
#include "shell/OlderLobbyEntry.h"
#include "shell/ShellOptions.h"
#include "shell/TableEntry.h"
#include "shell/TableProbe.h"
#include "ui/SceneFactories.h"

#ifdef ZELTO_HAS_DESKTOP
#include "platform/desktop/DesktopApp.h"
#endif

namespace {

// Set by the signal handler and polled once per frame by the loops below, so an interrupt leaves
// through the normal shutdown steps instead of ending the process mid-frame.
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

// Initialised before main() runs, so the logged time also covers option parsing and asset setup. A
// steady clock is unaffected by changes to the system time.
const auto g_start = std::chrono::steady_clock::now();

// Logged once, when the first frame of the first scene has been drawn.
void noteFirstFrame() {
    static bool noted = false;
    if (noted) return;
    noted = true;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
    plat::logInfo("shell: first frame drawn %.1f ms after start", ms);
}

// Plays the --tap touches whose time has come.
class TapPlayer {
public:
    explicit TapPlayer(const std::vector<ShellOptions::Tap>& taps) : taps_(taps) {}
    // Walks the list in its given order and plays whatever is due. With entries at 2.0 and then
    // 1.0, the second waits behind the first and both play in the same update once 2.0 is reached.
    void update(double elapsed) {
        while (next_ < taps_.size() && taps_[next_].at <= elapsed) {
            const ShellOptions::Tap& t = taps_[next_++];
            auto& events = plat::Director::getInstance().getEventDispatcher();
            // Began and ended go out back to back under the same touch id, so no frame is drawn
            // while the finger is down.
            events.touchBegan(0, plat::Vec2(t.x, t.y));
            events.touchEnded(0, plat::Vec2(t.x, t.y));
            plat::logInfo("shell: tap at %.0f,%.0f after %.2f s", t.x, t.y, elapsed);
        }
    }

private:
    std::vector<ShellOptions::Tap> taps_;
    size_t next_ = 0;
};

// The delegate of this process, with the first scene the command line asks for.
AppDelegate* makeDelegate(const ShellOptions& o) {
    AppDelegate* delegate = AppDelegate::startHook();
    delegate->initGLContextAttrs();
    installShellServices();
    // The stored factory keeps its own copy, so it does not depend on how long the caller's
    // options live.
    const ShellOptions options = o;
    // The first matching test wins: with both chatLobby and table set, the chat lobby opens. The
    // lobby gives way to showcase and uikit, but a minigame does not: lobby, showcase and minigame
    // together open the minigame.
    delegate->firstScene = [options] {
        setTableSpeed(options.speed); // the game's pauses run as fast as the scenes' clock
        if (!options.olderLobby.empty()) return createOlderLobbyEntryScene(options);
        if (options.chatLobby) return createChatLobbyEntryScene(options);
        if (!options.onlineTable.empty()) return createOnlineTableEntryScene(options);
        if (options.table) return createTableEntryScene(options);
        if (options.lobby && !options.showcase && !options.uikit) return createLobbyEntryScene(options);
        if (!options.minigame.empty()) return createMiniGameEntryScene(options.minigame, options.hiloClock);
        return createFirstScene(options.showcase, options.uikit, options.overlay);
    };
    return delegate;
}

// Without a window: frames at the director's pace until --after or a signal.
int runHeadless(const ShellOptions& o) {
    plat::HeadlessApp app(plat::Size(float(o.width), float(o.height)));
    AppDelegate* delegate = makeDelegate(o);
    // No window is made on this path, so the delegate is told that one is already there and
    // createWindow is left unset.
    delegate->window.hasWindow = [] { return true; };
    if (!delegate->applicationDidFinishLaunching()) return 1;
    TapPlayer taps(o.taps);
    // Headless, a design point is a frame pixel.
    std::unique_ptr<TableProbe> probe;
    if (!o.probe.empty())
        probe = std::make_unique<TableProbe>(
            o.probe, [](const plat::Vec2& p) { return plat::Director::getInstance().designToFrame(p); });
    const auto interval = std::chrono::duration<double>(plat::Director::getInstance().getAnimationInterval());
    auto next = std::chrono::steady_clock::now();
    // A negative after means no time limit, and the run then ends only on a signal.
    while (!g_stop && (o.after < 0 || app.elapsed() < o.after)) {
        taps.update(app.elapsed());
        // The step is a fixed frame time multiplied by the speed, whatever the wall clock did. At
        // speed 2 a step advances the scenes by two frames' worth while the loop keeps its pace.
        app.step(static_cast<float>(plat::HeadlessApp::kFrame * o.speed));
        noteFirstFrame();
        if (probe) probe->update();
        // The deadline moves on from the previous deadline, not from the current time, so after a
        // slow frame the next waits are shorter until the loop has caught up.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
        std::this_thread::sleep_until(next);
    }
    plat::logInfo("shell: headless run ended after %.2f s", app.elapsed());
    stopTableGame();
    return 0;
}

#ifdef ZELTO_HAS_DESKTOP
int runWindow(const ShellOptions& o) {
    plat::desktop::DesktopApp app;
    plat::desktop::DesktopOptions d;
    d.width = o.width;
    d.height = o.height;
    AppDelegate* delegate = makeDelegate(o);
    delegate->window.hasWindow = [&app] { return app.isOpen(); };
    // The lambda is mutable because it writes the title into its own copy of d; the size was fixed
    // from the options above.
    delegate->window.createWindow = [&app, d](const std::string& title) mutable {
        d.title = title;
        return app.open(d);
    };
    app.onEnterBackground = [delegate] { delegate->applicationDidEnterBackground(); };
    app.onEnterForeground = [delegate] { delegate->applicationWillEnterForeground(); };
    if (!delegate->applicationDidFinishLaunching()) return 1;
    TapPlayer taps(o.taps);
    // The probe's points are window pixels: frame (drawable) pixels, letterbox included, scaled
    // to the window's size where the drawable is larger (high-density screens).
    std::unique_ptr<TableProbe> probe;
    if (!o.probe.empty())
        probe = std::make_unique<TableProbe>(o.probe, [&app](const plat::Vec2& p) {
            const plat::Vec2 f = plat::Director::getInstance().designToFrame(p);
            plat::desktop::Window& w = app.window();
            // A window 1280 wide with a drawable of 2560 gives 0.5, so frame x 1000 becomes window
            // x 500. A drawable size of zero falls back to 1 rather than dividing by zero.
            const float sx = w.drawableWidth() > 0 ? float(w.width()) / float(w.drawableWidth()) : 1.f;
            const float sy = w.drawableHeight() > 0 ? float(w.height()) / float(w.drawableHeight()) : 1.f;
            return plat::Vec2(f.x * sx, f.y * sy);
        });
    // Becomes 1 only when the final screenshot cannot be saved; a run ended by a signal returns 0.
    int rc = 0;
    // Whether to go on after a frame of the given (table) time: false once the screenshot is taken.
    auto afterFrame = [&](double elapsed) {
        noteFirstFrame();
        taps.update(elapsed);
        if (probe) {
            probe->update();
            // A scripted player asks for a screenshot of this frame by writing its file name there.
            const std::string request = o.probe + ".shot";
            if (std::filesystem::exists(request)) {
                std::string file;
                if (std::FILE* f = std::fopen(request.c_str(), "r")) {
                    char line[4096] = {0};
                    if (std::fgets(line, sizeof line, f)) file = line;
                    std::fclose(f);
                }
                // The request is removed before the picture is taken, so it is not answered again
                // on the next frame.
                std::filesystem::remove(request);
                while (!file.empty() && (file.back() == '\n' || file.back() == '\r')) file.pop_back();
                if (!file.empty()) app.saveScreenshot(file);
            }
        }
        // Tested before the time limit, so an interrupted run does not save the final screenshot.
        if (g_stop) return false;
        if (o.after < 0 || elapsed < o.after) return true;
        if (!o.screenshot.empty() && !app.saveScreenshot(o.screenshot)) rc = 1;
        return false;
    };
    if (o.speed == 1) {
        app.run(afterFrame);
    } else {
        // The same loop with the table's time running faster.
        const auto interval = std::chrono::duration<double>(plat::Director::getInstance().getAnimationInterval());
        auto last = std::chrono::steady_clock::now();
        double elapsed = 0;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            // The cap applies to real time, before the speed. At speed 4 a stall of 2 s counts as
            // 0.25 * 4 = 1 s of table time instead of 8 s, so the scenes do not leap ahead.
            const double dt = std::min(0.25, std::chrono::duration<double>(now - last).count()) * o.speed;
            last = now;
            // Table time, so taps and the time limit follow the speed: at speed 4 an after of 8 is
            // reached in about 2 real seconds.
            elapsed += dt;
            if (!app.frame(static_cast<float>(dt), false)) break;
            // Runs between drawing and presenting because it may save a screenshot, and the
            // contents of a GL back buffer are undefined after a swap.
            if (!afterFrame(elapsed)) break;
            app.present();
            std::this_thread::sleep_until(
                now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval));
        }
    }
    // The game is stopped while its scenes still exist; they go next, and the window goes last.
    stopTableGame();
    plat::Director::getInstance().reset(); // scenes and textures go while the GL context lives
    app.close();
    return rc;
}
#endif

} // namespace

int main(int argc, char** argv) {
    ShellOptions options;
    std::string error;
    if (!options.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "zelto: %s\n%s", error.c_str(), ShellOptions::usage());
        // Exit code 2 stands for a command line or setup that cannot be used, 1 for a failed
        // launch or final screenshot.
        return 2;
    }
    if (options.help) {
        std::fputs(ShellOptions::usage(), stdout);
        return 0;
    }
    if (!options.assets.empty()) {
        std::string dir = options.assets;
        if (dir.back() != '/') dir += '/';
        if (!plat::Files::getInstance().isDirectoryExist(dir)) {
            std::fprintf(stderr, "zelto: no asset folder %s\n", dir.c_str());
            return 2;
        }
        plat::Files::getInstance().addSearchPath(dir, true);
    }
    if (!options.data.empty()) {
        // Made when missing; everything the application keeps goes there.
        std::error_code ec;
        // With an error code the call does not throw. The directory test below decides, which also
        // covers a folder that already existed.
        std::filesystem::create_directories(options.data, ec);
        if (!std::filesystem::is_directory(options.data)) {
            std::fprintf(stderr, "zelto: cannot use %s as the writable folder\n", options.data.c_str());
            return 2;
        }
        // Made absolute so that a later change of working directory does not move the writable
        // folder.
        plat::Files::getInstance().setWritablePath(std::filesystem::absolute(options.data).string());
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (options.headless) return runHeadless(options);
#ifdef ZELTO_HAS_DESKTOP
    return runWindow(options);
#else
    std::fprintf(stderr, "zelto: built without the desktop backend; running headless\n");
    // A screenshot needs a window, so asking for one in this build is an error rather than a
    // headless run that leaves no picture.
    if (!options.screenshot.empty()) return 2;
    return runHeadless(options);
#endif
}
