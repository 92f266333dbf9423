/*
 * Registers the services and scene factories the screens rely on, then picks the scene the program
 * opens with. The factories have to be in place first, since a screen opens the home scene or the
 * lobby by its name through them.
 */
#include "shell/FirstScene.h"

#include <any>

#include "menus/HomeScene.h"
#include "menus/SplashScene.h"
#include "platform/Log.h"
#include "shell/LobbyEntry.h"
#include "shell/OverlayShowcase.h"
#include "shell/Showcase.h"
#include "shell/UiKitShowcase.h"
#include "ui/SceneFactories.h"
#include "ui/UICommonUtil.h"

void installShellServices() {
    UICommonUtil::installServerNotices();
    SceneFactories::install(SceneNames::Home, [](const std::any&) { return HomeScene::createScene(); });
    installShellSceneFactories();
}

plat::Scene* createFirstScene(bool showcase, bool uikit, const std::string& overlay) {
    // When several flags are given, the showcase wins over the overlay, and the overlay over the
    // UI kit.
    if (!overlay.empty() && !showcase) return createOverlayShowcaseScene(overlay);
    if (uikit && !showcase) return createUiKitShowcaseScene();
    if (showcase) return createShowcaseScene();
    return SplashScene::createScene();
}
