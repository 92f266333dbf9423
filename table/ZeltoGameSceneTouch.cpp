// The offline table: the local player's moves as the touch input hands them to the rules engine.
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/TableTouchInput.h"
#include "table/ZeltoGameScene.h"

TableTouchInput::Hooks ZeltoGameScene::inputHooks() {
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
    return hooks;
}
