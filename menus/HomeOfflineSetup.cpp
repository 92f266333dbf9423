// The home screen's view 2, the offline game settings form, and the start of the offline game.
#include "menus/HomeScene.h"
#include "platform/Log.h"
#include "rules/ZeltoGameState.h"
#include "table/ZeltoSettingsLayer.h"

using namespace plat;

void HomeScene::initOfflineSetup()
{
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

void HomeScene::startOfflineGame()
{
    // The offline table is not part of the application yet.
    logInfo("HomeScene: offline game with %d players at level %d", gameState->nbPlayers, gameState->level);
}
