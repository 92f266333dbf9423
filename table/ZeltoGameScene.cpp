// The offline table: set-up, game start and the game events' listeners.
#include "table/ZeltoGameScene.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/SpriteFrameCache.h"
#include "platform/plugins/Analytics.h"
#include "platform/widgets/Button.h"
#include "rules/CardSuit.h"
#include "rules/HandSolution.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/HandSolutionPreview.h"
#include "table/ScoreLayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/PlayerIcon.h"
#include "ui/UICommonUtil.h"

using namespace plat;

// Builds the offline table, seeds and starts a game, and connects the engine's named events to the
// scene's handlers. init keeps a fixed order: the table and the skip button, then the game state,
// then the listeners. setGameState leaves the GameStarted action to a timer 1.5 s ahead, so the
// listeners are in place when that action is processed. From then on events drive the table: a
// handler shows what happened, and the continuation carried by the event lets the game go on.
ZeltoGameScene::ZeltoGameScene() = default;

Scene* ZeltoGameScene::createScene(std::shared_ptr<ZeltoGameState> state) {
    auto* scene = Scene::create();
    if (auto* table = createAutoreleased<ZeltoGameScene>(std::move(state))) scene->addChild(table);
    return scene;
}

ZeltoGameScene::~ZeltoGameScene() = default;

void ZeltoGameScene::onExit() { Layer::onExit(); }

// ---------------------------------------------------------------------------------------------
// init

bool ZeltoGameScene::init(std::shared_ptr<ZeltoGameState> state) {
    // A null state ends the set-up before anything is logged or built.
    if (!state) return false;
    AnalyticsPlugin& analytics = analyticsPlugin();
    analytics.logScreen("ZeltoGameScene", "zelto");
    analytics.logEvent("offline_zelto_started", {{"score", std::to_string(state->score)}});

    TableSpec spec;
    spec.quitTitle = "Quit Table";
    spec.input = inputHooks();
    // A failed build returns before the engine is started and before any listener is registered.
    if (!buildTable(state, spec)) return false;
    initSkipButton();
    setGameState(state);
    initCustomEvents();
    return true;
}

void ZeltoGameScene::initSkipButton() {
    const float w = visibleSize.width, h = visibleSize.height;
    skipButton = ui::Button::create("controls/btn-blue.png");
    skipButton->setTitleText(LanguageManager::getInstance()->getStringForKey("btn_skip_label"));
    skipButton->setTitleFontName(ApplicationContext::getFont("main").font_name);
    skipButton->setTitleFontSize(UICommonUtil::fontSize("main", 3));
    skipButton->setScale(1.5f);
    skipButton->setPosition(0.5f * w, 0.5f * h - 100);
    skipButton->setVisible(false);
    skipButton->addClickEventListener([this](Ref*) { skipDistribution(); });
    addChild(skipButton, 14);
}

void ZeltoGameScene::setGameState(std::shared_ptr<ZeltoGameState> state) {
    gameState = state;
    const uint32_t seed = ZeltoGameManager::seedGenerator(state->seed);
    plat::log("Game Seed: %u", seed);
    // The starter follows from the seed, so the same seed and player count give the same starter:
    // seed 7 with 4 players gives 7 % 4 = 3. The max keeps a count of 0 from dividing by zero, and
    // the unsigned remainder cannot be negative.
    state->starterId = static_cast<int>(seed % static_cast<uint32_t>(std::max(1, state->nbPlayers)));
    ZeltoGameManager::_initialSeed = seed;

    ZeltoEventsDispatcher::getInstance()->start();
    takeNewGame(state);

    localPlayer = playerById(0);
    if (localPlayer) localPlayer->name = ApplicationContext::CurrentUser->DisplayName;

    prepareTurnPointers();

    const int local = state->localPlayerId;
    // Only the id is captured, so the timer's function needs neither the scene nor the state.
    scheduleOnce(
        [local](float) {
            ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(ZeltoEvent::GameStarted, local));
        },
        1.5f, "delayed_start");
}

void ZeltoGameScene::initCustomEvents() {
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    // The Director's dispatcher outlives a single table, so listeners still registered under these
    // names are removed first; otherwise one event would be handled twice.
    for (const std::string& name : tableEventNames()) events.removeCustomEventListeners(name);

    // Event payloads are valid during the dispatch only: handlers copy what they keep.
    auto with = [this](void (ZeltoGameScene::*handler)(const ZeltoCustomEventData&)) {
        // Turns a member handler into a listener. An event without a payload is dropped here, so
        // the handlers can take a reference and need no null check.
        return [this, handler](ZeltoCustomEventData* ev) {
            if (ev) (this->*handler)(*ev);
        };
    };
    addListener("GAME_STARTED", with(&ZeltoGameScene::onGameStarted));
    addListener("ROUND_STARTED", with(&ZeltoGameScene::onRoundStarted));
    addListener("EVENT_CARDS_DROPPED", with(&ZeltoGameScene::onCardsDropped));
    addListener("ANIMATE_CARD", with(&ZeltoGameScene::onAnimateCard));
    addListener("ROUND_OVER", with(&ZeltoGameScene::onRoundOver));
    addListener("GAME_OVER", with(&ZeltoGameScene::onGameOver));
    addListener("PLAYER_OUT", with(&ZeltoGameScene::onPlayerOut));
    addListener("SKIP_TURN", [this](ZeltoCustomEventData*) { onSkipTurn(); });
    addListener("EVENT_CLOSE_DROP", [this](ZeltoCustomEventData*) { onCloseDrop(); });
    addListener("REFILL_MAIN_DECK", with(&ZeltoGameScene::onRefillMainDeck));
}

// ---------------------------------------------------------------------------------------------
// Events handled at once

void ZeltoGameScene::onGameStarted(const ZeltoCustomEventData& event) {
    setTouchEnabled(true);
    marksLayer->removeAllChildren();
    scoreBoard->refreshPlayers();
    // The continuation comes last, because it may move the game on: by then the old marks are gone
    // and the score board shows the current players.
    if (event.callback) event.callback();
}
