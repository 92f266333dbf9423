// The offline table: the local player's touches (TableTouchInput, with the offline table's
// moves), the meld button and the two overlays that take over the screen for a move (the meld
// panel and the joker chooser).
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Action.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/DroppingCards.h"
#include "table/JokerPositionSelector.h"
#include "table/TableTouchInput.h"
#include "table/ZeltoGameScene.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

CardSuitModel* meldModel(const CardSuit* meld) {
    auto* model = new CardSuitModel(meld->id);
    for (const Card* c : meld->cards) model->cards.push_back(CardModel::fromCard(c));
    return model;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The overlays

void ZeltoGameScene::initOverlays() {
    jokerChooser = JokerPositionSelector::create();
    jokerChooser->scale = 0.72f;
    jokerChooser->setVisible(false);
    jokerChooser->callback = [this](CardSuit* meld, Card* card) { onJokerPositionSelected(meld, card); };
    addChild(jokerChooser, 21);

    meldPanel = DroppingCards::create(gameState && gameState->tafdhil);
    if (!meldPanel) return;
    meldPanel->setContentSize(visibleSize);
    meldPanel->setPosition(0, 0);
    meldPanel->setVisible(false);
    addChild(meldPanel, 100);
}

void ZeltoGameScene::menuDropCardsCallback() {
    if (!localPlayer || !meldPanel) return;
    {
        auto lock = gameManager->lock();
        if (!localPlayer->canDrop) return;
    }
    UICommonUtil::playClick();
    meldPanel->setVisible(true);
    setTouchEnabled(false);
    meldPanel->build(localPlayer);
}

void ZeltoGameScene::onCloseDrop() {
    setTouchEnabled(true);
    if (meldPanel) meldPanel->setVisible(false);
}

void ZeltoGameScene::onJokerPositionSelected(CardSuit* meld, Card* card) {
    if (jokerChooser) jokerChooser->setVisible(false);
    if (!meld || !card || !gameState) return;
    card->valueFixed = true;
    auto* action = new ZeltoActionData(ZeltoEvent::CardPlaced, gameState->localPlayerId);
    action->card = CardModel::fromCard(card);
    action->meld = meldModel(meld);
    action->ownsRecords = true;
    input->sendMove(action, card);
}

// ---------------------------------------------------------------------------------------------
// Touches

void ZeltoGameScene::initInput() {
    TableTouchInput::Hooks hooks;
    hooks.take = [this](int source) {
        const ZeltoEvent type =
            source == TableTouchInput::kMainDeck ? ZeltoEvent::TakeFromMainDeck : ZeltoEvent::TakeFromTrash;
        ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(type, localPlayer->id));
    };
    hooks.throwCard = [this](Card* card) {
        auto* action = new ZeltoActionData(ZeltoEvent::CardThrown, gameState->currentPlayerId);
        action->card = CardModel::fromCard(card);
        action->ownsRecords = true;
        ZeltoEventsDispatcher::getInstance()->processActions(action);
    };
    // A joker can stand at either end of a run that still has two free places.
    hooks.jokerChooses = [](const PlacableCardModel& result, const CardSuit&) { return result.freeJokerSlots >= 2; };
    hooks.penaltyAlert = "idle for 2 turns";
    input = std::make_unique<TableTouchInput>(*this, handArea, jokerChooser, zoomLayer, std::move(hooks));
}

bool ZeltoGameScene::onTouchBegan(Touch* touch, Event* event) { return input->onTouchBegan(touch, event); }

void ZeltoGameScene::onTouchMoved(Touch* touch, Event* event) { input->onTouchMoved(touch, event); }

void ZeltoGameScene::onTouchCancelled(Touch*, Event*) { input->onTouchCancelled(); }

void ZeltoGameScene::onTouchEnded(Touch* touch, Event* event) { input->onTouchEnded(touch, event); }

void ZeltoGameScene::moveCardInHand(Card* card, int slot, int handSize) { input->moveCardInHand(card, slot, handSize); }
