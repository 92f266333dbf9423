#include "shell/MiniGameEntry.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "menus/HiLoScene.h"
#include "menus/RSPScene.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/widgets/Button.h"
#include "ui/SceneFactories.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

double g_hiloClock = -1;

Scene* createGame(const std::string& name) {
    if (name == "rsp") return RSPScene::createScene();
    if (name != "hilo") return nullptr;
    HiLoScene* scene = HiLoScene::create();
    if (scene && g_hiloClock >= 0) {
        const auto second = static_cast<long long>(g_hiloClock);
        scene->clock = [second] { return second; };
    }
    return scene;
}

// Stand-in for the home screen: one button per game.
Scene* createStandInHome() {
    auto* scene = Scene::create();
    const Size vs = Director::getInstance().getVisibleSize();
    scene->addChild(LayerColor::create(Color4B(20, 40, 48, 255)));
    const char* games[] = {"rsp", "hilo"};
    const char* pictures[] = {"icons/rsp-def-256.png", "icons/hi-lo-256.png"};
    for (int i = 0; i < 2; ++i) {
        auto* tile = ui::Button::create(pictures[i]);
        tile->setPosition(vs.width / 2 + (i == 0 ? -200 : 200), vs.height / 2);
        const std::string game = games[i];
        tile->addClickEventListener([game](Ref*) {
            UICommonUtil::playClick();
            if (Scene* next = createGame(game)) Director::getInstance().replaceScene(next);
        });
        scene->addChild(tile);
    }
    return scene;
}

} // namespace

bool isMiniGameName(const std::string& name) { return name == "rsp" || name == "hilo"; }

Scene* createMiniGameEntryScene(const std::string& name, double hiloClock) {
    if (!isMiniGameName(name)) return nullptr;
    g_hiloClock = hiloClock;
    ApplicationContext::Init();
    LanguageManager::getInstance()->setLanguage(ApplicationContext::CurrentLanguage, true);
    ApplicationContext::Wallet.amounts["token"] = 5;
    ApplicationContext::Wallet.amounts["coin"] = 1000;
    UICommonUtil::installServerNotices();
    if (!SceneFactories::has(SceneNames::Home)) {
        SceneFactories::install(SceneNames::Home, [](const std::any&) { return createStandInHome(); });
    }
    return createGame(name);
}
