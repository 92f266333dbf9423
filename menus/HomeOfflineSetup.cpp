// The home screen's view 2 and the start of the offline game.
#include "core/LanguageManager.h"
#include "menus/HomeScene.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/widgets/Button.h"
#include "rules/ZeltoGameState.h"
#include "ui/UICommonUtil.h"

using namespace plat;

void HomeScene::initOfflineSetup()
{
    // Stand-in for the offline game settings form: a start button (the default settings) and a
    // close button.
    auto* form = LayerColor::create(Color4B(0, 0, 0, 0), visibleSize.width, visibleSize.height);
    auto* start = ui::Button::create("controls/btn-blue.png", "controls/btn-blue-selected.png");
    start->setPosition(visibleSize.width / 2 + 150, visibleSize.height / 2);
    start->setTitleText(LanguageManager::getInstance()->getStringForKey("home_offline_game"));
    start->setTitleFontSize(UICommonUtil::fontSize("main", 3));
    start->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        startOfflineGame();
    });
    form->addChild(start);
    auto* close = ui::Button::create("controls/btn-red.png", "controls/btn-red-selected.png");
    close->setPosition(visibleSize.width / 2 - 150, visibleSize.height / 2);
    close->setTitleText(LanguageManager::getInstance()->getStringForKey("btn_close_label"));
    close->setTitleFontSize(UICommonUtil::fontSize("main", 3));
    close->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        changeHomeView(HomeView::Main);
    });
    form->addChild(close);
    offlineSettingsLayer = form;
    offlineSettingsLayer->setPosition(parkedPosition(HomeView::OfflineSetup));
    addChild(offlineSettingsLayer, 25);
}

void HomeScene::startOfflineGame()
{
    logInfo("HomeScene: offline game with %d players at level %d", gameState->nbPlayers, gameState->level);
}
