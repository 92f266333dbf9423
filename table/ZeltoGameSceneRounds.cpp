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

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kCardHeight = 251;

float radians(float degrees) { return degrees * kPi / 180.0f; }

// One step from a seat towards the middle of the table.
Vec2 towardsTable(float seatRotation) {
    const int r = static_cast<int>(seatRotation) % 360;
    if (r == 180) return Vec2(0, -1);
    if (r == 90) return Vec2(1, 0);
    if (r == 270) return Vec2(-1, 0);
    return Vec2(0, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Round start and the deal

void ZeltoGameScene::discardMeldHolders() {
    for (CardSuitHolder* holder : meldHolders) {
        if (!holder) continue;
        holder->discarded = true;
        if (holder->cardSuit) {
            holder->cardSuit->cards.clear();
            delete holder->cardSuit;
            holder->cardSuit = nullptr;
        }
    }
    // Cancels each holder's pending "refresh_holder_" + index timer and frees the holders.
    CardSuitHolder::discardAll(meldHolders, this);
}

void ZeltoGameScene::onRoundStarted(const ZeltoCustomEventData& event) {
    resetTurnPointers();
    minimumLabel->setString(std::to_string(gameState->currentMinimum));
    scoreBoard->refreshScore();
    discardMeldHolders();
    distributeCards(event.callback);
}

void ZeltoGameScene::distributeCards(std::function<void()> callback) {
    setTouchEnabled(false);
    // The deck in the order of this round's shuffle: the deal shows each card going where the
    // game dealt it.
    {
        auto lock = gameManager->lock();
        if (gameManager->deck.size() == deck.size()) deck = gameManager->deck;
    }
    int active = 0;
    for (const auto& [id, p] : players)
        if (!p->isOut) ++active;
    ZeltoPlayer* starter = playerById(gameState->starterId);
    discardTopZ = discardBaseZ;

    const int total = static_cast<int>(deck.size());
    const int dealt = 14 * active + 1;
    const float a = static_cast<float>(layout->deckAngle);
    const float ca = std::cos(radians(a)), sa = std::sin(radians(a));
    const Vec2 base = mainDeckHolder->getPosition();
    const float s = static_cast<float>(static_cast<int>((mainDeckHolder->getContentSize().width / 2 - 54) * ca));
    const Vec2 pileAt = starter ? seatPoint(starter) + towardsTable(starter->seatRotation) * (starter->seatScale * kCardHeight + 40)
                                : base;
    for (int i = 0; i < total; ++i) {
        Card* card = deck[static_cast<size_t>(i)];
        Sprite* sprite = card->getSprite();
        if (!sprite) continue;
        sprite->stopAllActions();
        sprite->setVisible(true);
        card->hide(true);
        sprite->setScale(0.6f);
        card->setRank(i);
        if (i < total - dealt) {
            const float step = static_cast<float>(5 * (i / 6));
            card->updatePosition(static_cast<float>(static_cast<int>(base.x - s)) + ca * step,
                                 static_cast<float>(static_cast<int>(base.y + s)) - sa * step, true);
            sprite->setRotation(a);
            sprite->setLocalZOrder(mainDeckBaseZ + i);
        } else {
            card->updatePosition(pileAt.x, pileAt.y, true);
            sprite->setRotation(starter ? starter->seatRotation : 0);
            sprite->setLocalZOrder(handBaseZ + i);
        }
    }
    cardBatch->sortAllChildren();
    skipButton->setVisible(true);

    float R = 0.3f;
    if (starter && total >= dealt) {
        // The starter's extra card first.
        Card* first = starter->hand.empty() ? deck.back() : starter->hand.front();
        ZeltoPlayer* p = starter;
        if (Sprite* sprite = first->getSprite()) {
            sprite->runAction(Sequence::create(
                Spawn::create(MoveTo::create(0.3f, seatPoint(p)), CallFunc::create([] { UICommonUtil::playEffect("sounds/card-place.wav", 0.1f); })),
                CallFunc::create([first, sprite, p] {
                    sprite->setScale(p->seatScale);
                    sprite->setRotation(p->seatRotation);
                    first->hide(p->isOpponent);
                    first->setRank(0);
                })));
        }
        // Then pairs from the end of the deck, one pair per player round the table.
        for (int k = 0; k < 7 * active && !stopped; ++k) {
            R = 0.3f + 0.3f * static_cast<float>(k);
            const int high = total - 2 - 2 * k;
            Card* cards[2] = {deck[static_cast<size_t>(high)], deck[static_cast<size_t>(high - 1)]};
            const Vec2 seat = seatPoint(p);
            for (int c = 0; c < 2; ++c) {
                Card* card = cards[c];
                Sprite* sprite = card->getSprite();
                if (!sprite) continue;
                auto settle = CallFunc::create([card, sprite, p] {
                    sprite->setScale(p->seatScale);
                    sprite->setRotation(p->seatRotation);
                    card->refreshInitialPosition();
                });
                if (c == 0) {
                    sprite->runAction(Sequence::create(DelayTime::create(R), MoveTo::create(0.3f, seat), settle));
                } else {
                    sprite->runAction(Sequence::create(
                        DelayTime::create(R + 0.05f),
                        Spawn::create(MoveTo::create(0.3f, seat),
                                      CallFunc::create([] { UICommonUtil::playEffect("sounds/card-place.wav", 0.1f); })),
                        settle));
                }
            }
            if (p->next) p = p->next;
        }
    }
    const float end = 0.3f + 0.3f * static_cast<float>(7 * active);
    scheduleOnce(
        [this, callback](float) {
            setTouchEnabled(true);
            refreshAllHands();
            skipButton->setVisible(false);
            menuSortCardsCallback();
            if (callback) callback();
        },
        end + 0.4f, "wait_distribute_cards");
}

void ZeltoGameScene::skipDistribution() {
    for (Card* card : deck)
        if (card->hasSprite()) card->getSprite()->stopAllActions();
    cardBatch->stopAllActions();
    unscheduleAllCallbacks();
    setTouchEnabled(true);
    refreshAllHands();
    menuSortCardsCallback();
    skipButton->setVisible(false);
    ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(ZeltoEvent::ThrowTurn, gameState->starterId));
}

// ---------------------------------------------------------------------------------------------
// Round end

void ZeltoGameScene::finishRound(const ZeltoCustomEventData& event) {
    plat::log("******************************ROUND OVER*******************************");
    scoreBoard->refreshScore();
    scoreBoard->show(true);
    ScoreLayer* board = scoreBoard;
    board->scheduleOnce([board](float) { board->show(false); }, 4, "auto_hide_score");
    if (event.callback) event.callback();
}

// ---------------------------------------------------------------------------------------------
// Game end

void ZeltoGameScene::finishGame() {
    clearGame();
    showWinnerLayer();
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
}

void ZeltoGameScene::showWinnerLayer() {
    const float w = visibleSize.width, h = visibleSize.height;
    const bool won = gameState->winnerId == gameState->localPlayerId;
    winLayer->setVisible(true);
    if (auto* message = dynamic_cast<Label*>(winLayer->getChildByName("rewardMessage")))
        message->setString(won ? "You win" : "You lose");
    Node* coinsRow = winLayer->getChildByName("rewardCoinsLayer");
    Node* xpRow = winLayer->getChildByName("rewardXpsLayer");
    if (coinsRow) coinsRow->setVisible(won);
    if (xpRow)
        if (auto* xp = dynamic_cast<Label*>(xpRow->getChildByName("rewardXps"))) xp->setString("+" + std::to_string(experienceWon));
    if (won) {
        UICommonUtil::playFireworks(this, 109, 5, 10);
        auto* rays = UICommonUtil::DrawRays(0.3f * w - 30, 0.3f * h - 30);
        rays->setNormalizedPosition(Vec2(0.5f, 0.5f));
        winLayer->addChild(rays, 5);
        if (coinsRow)
            if (auto* coins = dynamic_cast<Label*>(coinsRow->getChildByName("rewardCoins")))
                coins->setString("+" + std::to_string(coinsWon));
        UICommonUtil::ShowCoinsWon(ApplicationContext::Wallet.getTotalCoins(), 100);
        UICommonUtil::playEffect("sounds/clapping.wav", 1.0f);
    } else {
        if (xpRow) xpRow->setPositionX(0.3f * w - 50);
        UICommonUtil::playEffect("sounds/you-lose.wav", 1.0f);
    }
}

void ZeltoGameScene::stackDeck() {
    const Vec2 base = mainDeckHolder->getPosition();
    const float a = static_cast<float>(layout->deckAngle);
    const float ca = std::cos(radians(a)), sa = std::sin(radians(a));
    for (size_t i = 0; i < deck.size(); ++i) {
        Card* card = deck[i];
        Sprite* sprite = card->getSprite();
        if (!sprite) continue;
        const int m = static_cast<int>(i) - 54;
        const float q = static_cast<float>(5 * (m / 6));
        sprite->stopAllActions();
        sprite->setVisible(true);
        sprite->setScale(0.6f);
        sprite->setRotation(a);
        card->hide(true);
        card->updatePosition(static_cast<float>(static_cast<int>(base.x)) + ca * q, static_cast<float>(static_cast<int>(base.y)) - sa * q,
                             true);
        card->setRank(m);
        sprite->setLocalZOrder(mainDeckBaseZ + static_cast<int>(i));
    }
    cardBatch->sortAllChildren();
}

void ZeltoGameScene::clearGame() {
    resetTurnPointers();
    setTouchEnabled(false);
    minimumLabel->setString(std::to_string(gameState->currentMinimum));
    scoreBoard->show(false);
    scoreBoard->refreshScore();
    discardMeldHolders();
    eventQueue.clear();
    animating = false;
    stackDeck();
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    for (const std::string& name : tableEventNames()) events.removeCustomEventListeners(name);
}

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
    if (ZeltoEventsDispatcher::getInstance()->stopCurrentGame()) {
        stopped = true;
        clearGame();
    }
    leaveTable(true);
}

void ZeltoGameScene::leaveTable(bool removeChildren) {
    RefPtr<ZeltoGameScene> keep(this);  // lives to the end of this handler
    unscheduleAllCallbacks();
    if (removeChildren) removeAllChildren();
    removeFromParentAndCleanup(true);
    SceneFactories::replaceScene(SceneNames::Home);
}
