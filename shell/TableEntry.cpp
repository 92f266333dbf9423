/*
 * Prepares and opens an offline table, and controls its pace and its end. createTableEntryScene
 * writes the options into the shared ApplicationContext, makes one ZeltoGameState and gives it
 * either to the settings form's scene or straight to a ZeltoGameScene. The form edits that same
 * object, and its start callback replaces the scene with a table built on it. setTableSpeed and
 * stopTableGame work on the ZeltoEventsDispatcher singleton instead and need no scene.
 */
#include "shell/TableEntry.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameState.h"
#include "shell/ShellOptions.h"
#include "table/ZeltoGameScene.h"
#include "table/ZeltoSettingsLayer.h"
#include "ui/GameTheme.h"
#include "ui/SceneFactories.h"

namespace {

// Real time, with every pause shortened by the speed factor.
class FasterPacing : public RealTimePacing {
public:
    explicit FasterPacing(double speed) : speed_(speed) {}
    std::chrono::milliseconds pause(std::chrono::milliseconds nominal) override {
        // The speed is a divisor, so it must not be zero. The result is cut to whole milliseconds:
        // 1000 ms at speed 4 gives 250, and 5 ms at speed 10 gives 0.
        return std::chrono::milliseconds(static_cast<long long>(double(nominal.count()) / speed_));
    }

private:
    double speed_;
};

} // namespace

void setTableSpeed(double speed) {
    ZeltoEventsDispatcher::getInstance()->setPacing(speed == 1 ? nullptr : std::make_shared<FasterPacing>(speed));
}

namespace {

// The settings form over the table's carpet, as the home screen offers it: Start opens the
// table with the state the form edited, Cancel goes to the home screen.
class TableSettingsScene : public plat::Scene {
public:
    static TableSettingsScene* create(std::shared_ptr<ZeltoGameState> state) {
        auto* scene = new TableSettingsScene();
        if (!scene->init(std::move(state))) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    // The form holds only a raw pointer to this state; the scene's share keeps it alive while the
    // form is shown.
    std::shared_ptr<ZeltoGameState> state;
    std::unique_ptr<GameTheme> theme;
    ZeltoSettingsLayer* form = nullptr;

private:
    bool init(std::shared_ptr<ZeltoGameState> s) {
        if (!plat::Scene::init()) return false;
        state = std::move(s);
        const plat::Size visible = plat::Director::getInstance().getVisibleSize();
        theme.reset(GameTheme::createForId(ApplicationContext::CurrentThemeId, visible));
        addChild(theme->getTableBackground(), 0);
        form = new ZeltoSettingsLayer();
        form->gameState = state.get();
        if (!form->init()) {
            // Before autorelease() nothing else owns the form, so a failed init() has to delete it
            // here.
            delete form;
            form = nullptr;
            return false;
        }
        form->autorelease();
        // The callback's argument is ignored: it is the object that `state` already shares.
        form->startCallback = [this](ZeltoGameState*) { startTable(); };
        form->closeCallback = [] { SceneFactories::replaceScene(SceneNames::Home); };
        addChild(form, 25);
        return true;
    }

    void startTable() {
        if (started_) return; // two clicks in one frame open one table
        started_ = true;
        plat::logInfo("shell: offline table from the settings form, %d players, level %d, score %d, minimum %d",
            state->nbPlayers, state->level, state->score, state->minDrop);
        plat::Director::getInstance().replaceScene(ZeltoGameScene::createScene(state));
    }

    bool started_ = false;
};

} // namespace

plat::Scene* createTableEntryScene(const ShellOptions& o) {
    // Init() runs first so that the options below have the last word over its values.
    ApplicationContext::Init();
    if (!o.language.empty()) ApplicationContext::CurrentLanguage = o.language;
    // The fonts of the table's language (a role keeps the first definition it gets).
    ApplicationContext::CurrentFonts.clear();
    ApplicationContext::loadFontDefinitions(ApplicationContext::CurrentLanguage);
    LanguageManager::getInstance()->setLanguage(ApplicationContext::CurrentLanguage, true);
    // A negative theme or layout means that none was chosen; 0 is a real id.
    if (o.theme >= 0) ApplicationContext::CurrentThemeId = o.theme;
    if (o.layout >= 0) ApplicationContext::CurrentLayoutId = o.layout;

    auto state = std::make_shared<ZeltoGameState>();
    state->seed = o.seed;
    state->nbPlayers = o.players;
    plat::logInfo("shell: offline table, %d players, layout %d, theme %d, language %s%s", o.players,
        ApplicationContext::CurrentLayoutId, ApplicationContext::CurrentThemeId,
        ApplicationContext::CurrentLanguage.c_str(), o.autoplay ? ", auto-play" : "");
    // The player chooses the rules first; a table that plays by itself starts at once.
    if (!o.autoplay)
        if (plat::Scene* form = TableSettingsScene::create(state)) return form;
    // Reached with auto-play, or when the settings scene could not be built.
    plat::Scene* scene = ZeltoGameScene::createScene(state);
    // The table is looked for as the scene's first child; if the cast fails, the scene is still
    // returned, without auto-play.
    if (o.autoplay && !scene->getChildren().empty())
        if (auto* table = dynamic_cast<ZeltoGameScene*>(scene->getChildren().front())) table->autoPlay(true);
    return scene;
}

void stopTableGame() {
    ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();
    dispatcher->stopCurrentGame();
    dispatcher->stopAndWait();
}
