#pragma once
// The offline table at its busiest, for the frame benchmarks: four players, melds on the table,
// the 108 cards of the deck with the main deck's cards in flight (its refill animation, again
// and again) and four player badges with their countdown rings turning. The game is played by the computer
// on every seat, with the dispatcher in its threadless mode and no pauses, until the table holds
// enough melds; then the game is held (the dispatcher stops) and only the animations go on.
#include <functional>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/SpriteBatchNode.h"
#include "platform/SpriteFrameCache.h"
#include "platform/widgets/Button.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/ZeltoGameScene.h"
#include "ui/PlayerIcon.h"

namespace tablebench {

struct BusyTable {
    ZeltoGameScene* table = nullptr;
    std::vector<PlayerIcon*> badges;
    size_t melds = 0;
};

// `frame` advances the application by one frame of the given length. `layoutId` 0 is the
// classic layout, 2 the mobile one.
inline BusyTable build(const std::function<void(float)>& frame, int layoutId = 0, size_t wantedMelds = 8) {
    // The card sheet is loaded again with the new application's textures.
    plat::SpriteFrameCache::getInstance().removeSpriteFramesFromFile("cards/zelto-def.plist");
    ApplicationContext::Init();
    ApplicationContext::CurrentFonts.clear();
    ApplicationContext::loadFontDefinitions("en");
    LanguageManager::getInstance()->setLanguage("en", true);
    ApplicationContext::CurrentLayoutId = layoutId;
    ApplicationContext::CurrentThemeId = 0;
    ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();
    dispatcher->setThreadless(true);

    auto state = std::make_shared<ZeltoGameState>();
    state->seed = 6;
    state->nbPlayers = 4;
    plat::Scene* scene = ZeltoGameScene::createScene(state);
    BusyTable busy;
    busy.table = dynamic_cast<ZeltoGameScene*>(scene->getChildren().front());
    busy.table->autoPlay(true);
    plat::Director::getInstance().runWithScene(scene);
    // Whole frames of play, with every queued event posted at once, until enough melds lie.
    for (int i = 0; i < 60 * 60 * 20 && busy.table->meldHolders.size() < wantedMelds; ++i) {
        dispatcher->runPassesNow();
        frame(1.0f / 60);
    }
    busy.melds = busy.table->meldHolders.size();
    dispatcher->stop(); // the game holds still from here on

    // The badges of the four seats, counting down.
    const plat::Vec2 seats[] = {{400, 120}, {1480, 700}, {400, 780}, {120, 700}};
    for (const plat::Vec2& at : seats) {
        auto* icon = PlayerIcon::create();
        icon->setPlayer("bench", "Player", PlayerIcon::kBuiltInAvatar);
        icon->enableTimer(true);
        icon->setPosition(at);
        busy.table->addChild(icon, 12);
        busy.badges.push_back(icon);
    }
    return busy;
}

// Keeps the table busy: the main deck's cards fly again every two seconds and the badges count
// down again every eight.
inline void keepBusy(BusyTable& busy, int frameIndex) {
    if (frameIndex % 120 == 0) busy.table->onRefillMainDeck(ZeltoCustomEventData());
    if (frameIndex % 480 == 0)
        for (PlayerIcon* icon : busy.badges) icon->startTimer(8);
}

// Sprites with running actions in the table's card batch.
inline size_t cardsInFlight(const BusyTable& busy) {
    size_t n = 0;
    for (plat::Node* c : busy.table->cardBatch->getChildren()) n += c->getNumberOfRunningActions() > 0 ? 1 : 0;
    return n;
}

} // namespace tablebench
