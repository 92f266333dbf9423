// zelto: the desktop shell. Opens the window (or runs headless) and starts the first scene.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessApp.h"
#include "shell/FirstScene.h"
#include "shell/MiniGameEntry.h"
#include "shell/ShellOptions.h"

#ifdef ZELTO_HAS_DESKTOP
#include "platform/desktop/DesktopApp.h"
#endif

namespace {

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

plat::Scene* firstScene(const ShellOptions& o) {
  if (!o.minigame.empty()) return createMiniGameEntryScene(o.minigame, o.hiloClock);
  return createFirstScene(o.showcase, o.uikit, o.overlay);
}

// Without a window: frames at the director's pace until --after or a signal.
int runHeadless(const ShellOptions& o) {
  plat::HeadlessApp app(plat::Size(float(o.width), float(o.height)));
  app.show(firstScene(o));
  const auto interval = std::chrono::duration<double>(plat::Director::getInstance().getAnimationInterval());
  auto next = std::chrono::steady_clock::now();
  while (!g_stop && (o.after < 0 || app.elapsed() < o.after)) {
    app.step();
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
    std::this_thread::sleep_until(next);
  }
  plat::logInfo("shell: headless run ended after %.2f s", app.elapsed());
  return 0;
}

#ifdef ZELTO_HAS_DESKTOP
int runWindow(const ShellOptions& o) {
  plat::desktop::DesktopApp app;
  plat::desktop::DesktopOptions d;
  d.width = o.width;
  d.height = o.height;
  if (!app.open(d)) return 1;
  plat::Director::getInstance().runWithScene(firstScene(o));
  int rc = 0;
  app.run([&](double elapsed) {
    if (g_stop) return false;
    if (o.after < 0 || elapsed < o.after) return true;
    if (!o.screenshot.empty() && !app.saveScreenshot(o.screenshot)) rc = 1;
    return false;
  });
  plat::Director::getInstance().reset();  // scenes and textures go while the GL context lives
  app.close();
  return rc;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  ShellOptions options;
  std::string error;
  if (!options.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
    std::fprintf(stderr, "zelto: %s\n%s", error.c_str(), ShellOptions::usage());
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
    std::filesystem::create_directories(options.data, ec);
    if (!std::filesystem::is_directory(options.data)) {
      std::fprintf(stderr, "zelto: cannot use %s as the writable folder\n", options.data.c_str());
      return 2;
    }
    plat::Files::getInstance().setWritablePath(std::filesystem::absolute(options.data).string());
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  plat::Director::getInstance().setAnimationInterval(1.0 / 60);
  if (options.headless) return runHeadless(options);
#ifdef ZELTO_HAS_DESKTOP
  return runWindow(options);
#else
  std::fprintf(stderr, "zelto: built without the desktop backend; running headless\n");
  if (!options.screenshot.empty()) return 2;
  return runHeadless(options);
#endif
}
