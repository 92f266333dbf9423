// The offline table: the deal at each round start, the skip button, the round end with the
// score board, the game end with the winner panel, the reset of the table view and leaving the
// table for the home screen.
#include <cmath>

#include "core/ApplicationContext.h"
#include "platform/Action.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/ScoreLayer.h"
#include "table/ZeltoGameScene.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/SceneFactories.h"
#include "ui/UICommonUtil.h"

using namespace plat;

// ---------------------------------------------------------------------------------------------
// Round start and the deal

void ZeltoGameScene::onRoundStarted(const ZeltoCustomEventData& event) {
    // The last round's pointers, labels and melds are renewed before any card moves. The event's
    // callback is not run here: `distributeCards` carries it to the end of the deal.
    resetTurnPointers();
    minimumLabel->setString(std::to_string(gameState->currentMinimum));
    scoreBoard->refreshScore();
    discardMeldHolders();
    distributeCards(event.callback);
}

void ZeltoGameScene::distributeCards(std::function<void()> callback) {
    // Touch stays off until the deal ends, either by the timer below or by `skipDistribution`.
    setTouchEnabled(false);
    const int active = countActivePlayers();
    ZeltoPlayer* starter = playerById(gameState->starterId);
    stackForDeal(active, starter);
    const int total = static_cast<int>(deck.size());
    // Fourteen cards for each active player and one more for the starter: 29 for two players, 57
    // for four.
    const int dealt = 14 * active + 1;
    skipButton->setVisible(true);

    float R = 0.3f;
    // Without a starter, or with too few cards in the deck, no card is animated, but the timer at
    // the end still runs, so the round goes on.
    if (starter && total >= dealt) {
        // The starter's extra card first.
        Card* first = starter->hand.empty() ? deck.back() : starter->hand.front();
        ZeltoPlayer* p = starter;
        if (Sprite* sprite = first->getSprite()) {
            sprite->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, seatPoint(p)), CallFunc::create([] {
                UICommonUtil::playEffect("sounds/card-place.wav", 0.1f);
            })),
                CallFunc::create([first, sprite, p] {
                    sprite->setScale(p->seatScale);
                    sprite->setRotation(p->seatRotation);
                    first->hide(p->isOpponent);
                    first->setRank(0);
                })));
        }
        // Then pairs from the end of the deck, one pair per player round the table.
        for (int k = 0; k < 7 * active && !stopped; ++k) {
            // `R` is the pair's start delay: 0.3 s for the first pair, which is when the starter's
            // extra card lands, then 0.3 s more for each pair.
            R = 0.3f + 0.3f * static_cast<float>(k);
            // The last index, total - 1, is left out of the pairs. With four players `k` ends at
            // 27, so the last pair sits at total - 56 and total - 57; the check on `dealt` keeps
            // that second index at 0 or above.
            const int high = total - 2 - 2 * k;
            Card* cards[2] = {deck[static_cast<size_t>(high)], deck[static_cast<size_t>(high - 1)]};
            const Vec2 seat = seatPoint(p);
            for (int c = 0; c < 2; ++c) {
                Card* card = cards[c];
                Sprite* sprite = card->getSprite();
                if (!sprite) continue;
                // Runs after the move, so the card's initial position is refreshed with the sprite
                // already at its seat, scaled and turned. The player is captured by value because
                // `p` moves on to the next one in this loop.
                auto settle = CallFunc::create([card, sprite, p] {
                    sprite->setScale(p->seatScale);
                    sprite->setRotation(p->seatRotation);
                    card->refreshInitialPosition();
                });
                if (c == 0) {
                    sprite->runAction(Sequence::create(DelayTime::create(R), MoveTo::create(0.3f, seat), settle));
                } else {
                    sprite->runAction(Sequence::create(DelayTime::create(R + 0.05f),
                        Spawn::create(MoveTo::create(0.3f, seat),
                            CallFunc::create([] { UICommonUtil::playEffect("sounds/card-place.wav", 0.1f); })),
                        settle));
                }
            }
            // With no next player the following pair goes to the same seat again.
            if (p->next) p = p->next;
        }
    }
    // For four players `end` is 8.7 s. The last pair starts at 8.4 s and its second card, 0.05 s
    // behind and 0.3 s under way, lands at 8.75 s; the extra 0.4 s puts the timer at 9.1 s, after
    // the last landing.
    const float end = 0.3f + 0.3f * static_cast<float>(7 * active);
    scheduleOnce(
        [this, callback](float) {
            // The hands are refreshed and sorted before the callback continues the round, so the
            // callback finds the table already settled.
            setTouchEnabled(true);
            refreshAllHands();
            skipButton->setVisible(false);
            menuSortCardsCallback();
            if (callback) callback();
        },
        end + 0.4f, "wait_distribute_cards");
}

// Ends the deal early by doing the timer's work at once. The moves are stopped first, so no sprite
// keeps travelling after the hands are refreshed.
void ZeltoGameScene::skipDistribution() {
    for (Card* card : deck)
        if (card->hasSprite()) card->getSprite()->stopAllActions();
    cardBatch->stopAllActions();
    // This drops the pending "wait_distribute_cards" timer together with the callback it holds.
    // Left in place, it would refresh the table and continue the round a second time.
    unscheduleAllCallbacks();
    setTouchEnabled(true);
    refreshAllHands();
    menuSortCardsCallback();
    skipButton->setVisible(false);
    // Takes the place of the dropped callback: the round goes on with the starter's throw turn.
    ZeltoEventsDispatcher::getInstance()->processActions(
        new ZeltoActionData(ZeltoEvent::ThrowTurn, gameState->starterId));
}

// ---------------------------------------------------------------------------------------------
// Round end

void ZeltoGameScene::finishRound(const ZeltoCustomEventData& event) {
    plat::log("******************************ROUND OVER*******************************");
    scoreBoard->refreshScore();
    scoreBoard->show(true);
    ScoreLayer* board = scoreBoard;
    // The timer belongs to the board, not to the scene, so the scene's own
    // `unscheduleAllCallbacks` does not cancel it. The event's callback does not wait for these
    // four seconds.
    board->scheduleOnce([board](float) { board->show(false); }, 4, "auto_hide_score");
    if (event.callback) event.callback();
}

// ---------------------------------------------------------------------------------------------
// Game end

void ZeltoGameScene::endGame(const ZeltoCustomEventData& event, bool held) {
    // A game end that waited behind other events does not call its continuation.
    const std::function<void()> continuation = held ? nullptr : event.callback;
    // From here on only the local copy of the callback is used; it is empty when `held` is true.
    finishGame();
    if (continuation) continuation();
}

// The winner panel is filled before the dispatcher stops the game, while `winnerId` still belongs
// to the game just played. `stopped` is not set here, unlike in `stopGame`.
void ZeltoGameScene::finishGame() {
    clearGame();
    showWinnerLayer();
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
}

void ZeltoGameScene::showWinnerLayer() {
    const bool won = gameState->winnerId == gameState->localPlayerId;
    showResultPanel(won, won ? "You win" : "You lose", coinsWon, experienceWon);
}

void ZeltoGameScene::clearGame() {
    // Touch is left off; none of the callers here turns it on again.
    setTouchEnabled(false);
    clearTable(kMainDeckBaseZ, 1);
}

// The dispatcher is stopped before the table is cleared. `stopped` also ends the pair loop in
// `distributeCards`.
void ZeltoGameScene::stopGame() {
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    stopped = true;
    clearGame();
}

// ---------------------------------------------------------------------------------------------
// Leaving the table

void ZeltoGameScene::quitTable() {
    UICommonUtil::playClick();
    winLayer->setVisible(false);
    if (touchListener) Director::getInstance().getEventDispatcher().removeEventListener(touchListener.get());
    // The table is cleared only if the dispatcher reports that it stopped a game; otherwise the
    // method goes straight on to leaving.
    if (ZeltoEventsDispatcher::getInstance()->stopCurrentGame()) {
        stopped = true;
        clearGame();
    }
    leaveTable(true);
}

void ZeltoGameScene::leaveTable(bool removeChildren) {
    // Removing the scene from its parent can release the last reference to it while its own method
    // is still running.
    RefPtr<ZeltoGameScene> keep(this); // lives to the end of this handler
    // Waiting timers, such as the end of a deal, go first, so none fires on a table being taken
    // apart.
    unscheduleAllCallbacks();
    if (removeChildren) removeAllChildren();
    removeFromParentAndCleanup(true);
    SceneFactories::replaceScene(SceneNames::Home);
}
