// The home screen's view 2, the offline game settings form, and the start of the offline game.
#include <memory>

#include "menus/HomeScene.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "rules/ZeltoGameState.h"
#include "table/ZeltoGameScene.h"
#include "table/ZeltoSettingsLayer.h"

using namespace plat;

void HomeScene::initOfflineSetup() {
    gameState = std::make_shared<ZeltoGameState>();
    ZeltoGameState& state = *gameState;
    state.seed = 0;
    state.level = 2;
    state.minDrop = 61;
    state.score = 301;
    state.safeTurn = false;
    state.tafdhil = false;
    state.extra2Jokers = false;
    state.offline = true;
    state.started = false;
    state.roundWinScore = 0;
    state.tableTurns = -1;
    state.round = -1;
    state.nbPlayers = 4;
    state.cost = 0;
    state.redeal = false;

    // The form edits the home screen's game state in place; the state is set before its init.
    auto* form = new ZeltoSettingsLayer();
    form->gameState = gameState.get();
    if (!form->init()) {
        delete form;
        return;
    }
    form->autorelease();
    form->startCallback = [this](ZeltoGameState*) { startOfflineGame(); };
    form->closeCallback = [this] { changeHomeView(HomeView::Main); };
    offlineSettingsLayer = form;
    offlineSettingsLayer->setPosition(parkedPosition(HomeView::OfflineSetup));
    addChild(offlineSettingsLayer, 25);
}

void HomeScene::startOfflineGame() {
    // A second Start before the table takes over (two clicks in one frame) starts nothing more.
    if (offlineGameStarted) return;
    offlineGameStarted = true;
    logInfo("HomeScene: offline game with %d players at level %d", gameState->nbPlayers, gameState->level);
    // The table shares the state the form edited.
    Director::getInstance().replaceScene(ZeltoGameScene::createScene(gameState));
}
