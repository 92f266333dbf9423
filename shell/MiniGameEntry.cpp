/*
 * Prepares the application state and opens one mini game directly, by name. An unknown name is
 * turned away before any state is touched, so the caller can test for null without side effects.
 */
#include "shell/MiniGameEntry.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "menus/HiLoScene.h"
#include "menus/RSPScene.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// A negative value leaves Hi-Lo on its own clock.
double g_hiloClock = -1;

Scene* createGame(const std::string& name) {
    if (name == "rsp") return RSPScene::createScene();
    if (name != "hilo") return nullptr;
    HiLoScene* scene = HiLoScene::create();
    if (scene && g_hiloClock >= 0) {
        // The fraction is cut off, so 7.9 gives second 7, and the lambda returns that same second
        // on every call.
        const auto second = static_cast<long long>(g_hiloClock);
        scene->clock = [second] { return second; };
    }
    return scene;
}

} // namespace

bool isMiniGameName(const std::string& name) { return name == "rsp" || name == "hilo"; }

Scene* createMiniGameEntryScene(const std::string& name, double hiloClock) {
    if (!isMiniGameName(name)) return nullptr;
    // Set before createGame, which reads it while building the Hi-Lo scene.
    g_hiloClock = hiloClock;
    ApplicationContext::Init();
    LanguageManager::getInstance()->setLanguage(ApplicationContext::CurrentLanguage, true);
    ApplicationContext::Wallet.amounts["token"] = 5;
    ApplicationContext::Wallet.amounts["coin"] = 1000;
    UICommonUtil::installServerNotices();
    return createGame(name);
}
