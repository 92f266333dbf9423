// The offline table: the local player's touches.
//
// The touch listener is made, bound to these handlers and kept disabled while the table deals,
// while the meld panel is open and after the game end (see setTouchEnabled). Taking a card
// from a pile, reordering the hand, throwing, placing a card on a meld (with the joker
// chooser) and the double tap that enlarges a meld are built here together with the meld
// panel and the joker chooser; until then a touch does nothing and the buttons work.
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/ZeltoGameScene.h"

using namespace plat;

bool ZeltoGameScene::onTouchBegan(Touch* touch, Event* event) {
    if (!touch || !event) return false;
    return false;
}

void ZeltoGameScene::onTouchMoved(Touch*, Event*) {}

void ZeltoGameScene::onTouchEnded(Touch*, Event*) {}

void ZeltoGameScene::onJokerPositionSelected(CardSuit* meld, Card* card) {
    if (!meld || !card || !gameState) return;
    card->valueFixed = true;
    auto* action = new ZeltoActionData(ZeltoEvent::CardPlaced, gameState->localPlayerId);
    action->card = CardModel::fromCard(card);
    action->meld = new CardSuitModel(meld->id);
    for (const Card* c : meld->cards) action->meld->cards.push_back(CardModel::fromCard(c));
    action->ownsRecords = true;
    ZeltoEventsDispatcher::getInstance()->processActions(action);
}
