// The home screen's view 2, the offline game settings form, and the start of the offline game.
#include "menus/HomeScene.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "rules/ZeltoGameState.h"
#include "table/ZeltoGameScene.h"
#include "table/ZeltoSettingsLayer.h"

using namespace plat;

void HomeScene::initOfflineSetup() {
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
