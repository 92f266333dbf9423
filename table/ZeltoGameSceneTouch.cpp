// The offline table: the local player's touches, the meld button and the two overlays that
// take over the screen for a move (the meld panel and the joker chooser).
//
// One touch is one small state machine: onTouchBegan picks the card (the top of the discard
// pile or of the main deck while the player may draw, else a card of the hand), onTouchMoved
// drags it (through the hand the other cards make room), and onTouchEnded turns the release
// into a move: a take, a new place in the hand, a throw or a placement on a meld. A move the
// rules forbid is refused here, with its feedback, before it reaches the rules engine; a
// release that nothing accepts sends the card back. A move the engine itself refuses leaves
// the card in the hand, and it goes back too.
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
#include "table/ZeltoGameScene.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kLift = 40;        // a hand card picked up rises this much
constexpr float kBackTime = 0.3f;  // a card going back to its place
constexpr int kLastRank = 200;     // a card that goes to the end of the hand
constexpr int kPulseTag = 0x5e1d;  // the pulse of a meld frame

float radians(float degrees) { return degrees * kPi / 180.0f; }

enum Source { kNone = 0, kHand = 1, kMainDeck = 2, kDiscard = 3 };

void playError() { UICommonUtil::playEffect("sounds/error.wav", 0.3f); }
void playJokerWon(const Card* card) {
    if (card && card->isJoker()) UICommonUtil::playEffect("sounds/winning.wav", 1.0f);
}

CardSuitModel* meldModel(const CardSuit* meld) {
    auto* model = new CardSuitModel(meld->id);
    for (const Card* c : meld->cards) model->cards.push_back(CardModel::fromCard(c));
    return model;
}

// A joker in the hand stands for nothing.
void unsettleJoker(Card* card) {
    if (!card || !card->isJoker()) return;
    card->gameValue = 15;
    card->valueFixed = false;
}

}  // namespace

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
    sendMove(action, card);
}

// ---------------------------------------------------------------------------------------------
// Small steps

bool ZeltoGameScene::inLocalHand(const Card* card) const {
    if (!card || !localPlayer) return false;
    auto lock = gameManager->lock();
    return std::find(localPlayer->hand.begin(), localPlayer->hand.end(), card) != localPlayer->hand.end();
}

void ZeltoGameScene::sendCardBack(Card* card, int source) {
    if (!card || !card->hasSprite()) return;
    Sprite* sprite = card->getSprite();
    sprite->stopAllActions();
    const float deckAngle = static_cast<float>(layout->deckAngle);
    sprite->runAction(Sequence::create(MoveTo::create(kBackTime, card->getInitialPosition()),
                                       CallFunc::create([this, sprite, source, deckAngle] {
                                           if (source == kMainDeck) sprite->setRotation(deckAngle);
                                           if (source == kHand) refreshHand(localPlayer);
                                       })));
}

void ZeltoGameScene::releaseHeldCard() {
    // Cleared at once: a new touch within the 0.3 s of the way back has a card of its own.
    Card* card = heldCard;
    const int source = dragSource;
    heldCard = nullptr;
    dragSource = kNone;
    fanSlots_.clear();
    sendCardBack(card, source);
}

void ZeltoGameScene::sendTake(Card* card, int source) {
    card->setRank(kLastRank);
    playJokerWon(card);
    const ZeltoEvent type = source == kMainDeck ? ZeltoEvent::TakeFromMainDeck : ZeltoEvent::TakeFromTrash;
    ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(type, localPlayer->id));
    if (!inLocalHand(card)) sendCardBack(card, source);
}

bool ZeltoGameScene::sendMove(ZeltoActionData* action, Card* card) {
    ZeltoEventsDispatcher::getInstance()->processActions(action);
    if (!inLocalHand(card)) return true;
    // The engine refused the move: the card is still the player's.
    unsettleJoker(card);
    sendCardBack(card, kHand);
    return false;
}

void ZeltoGameScene::pulse(Node* frame, float scale) {
    if (!frame) return;
    frame->stopActionByTag(kPulseTag);
    frame->setScale(scale);
    auto* beat = Sequence::create(ScaleTo::create(0.1f, scale + 0.5f), ScaleTo::create(0.1f, scale));
    Action* pulses = Repeat::create(beat, 4);
    pulses->setTag(kPulseTag);
    frame->runAction(pulses);
}

CardSuitHolder* ZeltoGameScene::holderTaking(Card* card) const {
    for (CardSuitHolder* holder : meldHolders) {
        const CardSuit* meld = holder ? holder->cardSuit : nullptr;
        if (!meld) continue;
        if (card->isJoker()) {
            if (meld->type == CardSuitType::Group && meld->cards.size() < 4) return holder;
            if (meld->type == CardSuitType::Run && !meld->placeableCards.empty()) return holder;
            continue;
        }
        for (const PlacableCardModel* e : meld->placeableCards)
            if (e->cardType == static_cast<int>(card->cardType) && e->cardValue == static_cast<int>(card->cardValue))
                return holder;
    }
    return nullptr;
}

bool ZeltoGameScene::mayThrow(Card* card) {
    auto lock = gameManager->lock();
    ZeltoPlayer* me = localPlayer;
    if (!me->hasDrawn) {
        // Nothing taken in this turn yet: the main deck is where to start.
        if (!gameManager->mainDeck.empty()) gameManager->mainDeck.back()->blink();
        return false;
    }
    if (me->mustOpen && me->lastDrawnCard &&
        (me->lastDrawnCard->cardValue != card->cardValue || me->lastDrawnCard->cardType != card->cardType)) {
        // The card taken from the discard pile has to be used or thrown back.
        me->lastDrawnCard->blink();
        return false;
    }
    const bool fits = gameManager->isPlacableCard(card);
    if (fits && me->cardsOnTable != 14) {
        if (CardSuitHolder* holder = holderTaking(card)) pulse(holder->frame, holder->scale);
        return false;
    }
    if (card->isJoker() && !fits && me->cardsOnTable <= 13) return false;
    return true;
}

bool ZeltoGameScene::placeOnMeld(Card* card, const Vec2& at) {
    const Vec2 onTable = tableLayer->convertToNodeSpace(at);
    for (CardSuitHolder* holder : meldHolders) {
        if (!holder || !holder->cardSuit || !holder->frame) continue;
        if (!holder->frame->getBoundingBox().containsPoint(onTable)) continue;
        std::unique_ptr<PlacableCardModel> result(gameManager->getPlacingResult(localPlayer, card, holder->cardSuit));
        if (!result->placeable) continue;
        const bool twoPlaces =
            result->isJoker && result->freeJokerSlots >= 2 && holder->cardSuit->type == CardSuitType::Run;
        if (twoPlaces) {
            // The player says which end of the run the joker takes; the card waits where it
            // was let go. A run with nothing to choose keeps no chooser on screen.
            heldCard = nullptr;
            dragSource = kNone;
            fanSlots_.clear();
            jokerChooser->setVisible(true);
            if (!jokerChooser->build(holder, card)) sendCardBack(card, kHand);
            return true;
        }
        auto* action = new ZeltoActionData(ZeltoEvent::CardPlaced, localPlayer->id);
        action->card = CardModel::fromCard(card);
        if (result->isJoker) action->card->gameValue = -1;  // the rules engine gives it its place
        action->meld = meldModel(holder->cardSuit);
        action->ownsRecords = true;
        heldCard = nullptr;
        dragSource = kNone;
        fanSlots_.clear();
        sendMove(action, card);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The fan while a card is dragged through it

void ZeltoGameScene::moveCardInHand(Card* card, int slot, int handSize) {
    if (!card || !card->hasSprite() || !localPlayer) return;
    const float angle = fanAngleStep * (static_cast<float>(slot) - static_cast<float>(handSize) / 2);
    const float R = fanRadiusFactor * visibleSize.width;
    const Vec2 seat = seatPoint(localPlayer);
    const Vec2 to(seat.x + R * std::sin(radians(angle)), fanLift + seat.y - R + R * std::cos(radians(angle)));
    Sprite* sprite = card->getSprite();
    sprite->stopAllActions();
    sprite->setRotation(angle);
    sprite->runAction(MoveTo::create(0.1f, to));
}

void ZeltoGameScene::makeRoomInHand(Card* held) {
    std::vector<Card*> hand;
    {
        auto lock = gameManager->lock();
        hand = localPlayer->hand;
    }
    const int n = static_cast<int>(hand.size());
    const float x = held->getSprite()->getPositionX();
    std::vector<Card*> left, right;
    for (Card* c : hand) {
        if (c == held || !c->hasSprite()) continue;
        (c->getSprite()->getPositionX() < x ? left : right).push_back(c);
    }
    const int c = static_cast<int>(left.size());
    auto settle = [&](Card* card, int slot, int z) {
        auto it = fanSlots_.find(card);
        if (it == fanSlots_.end() || it->second != slot) {
            fanSlots_[card] = slot;
            moveCardInHand(card, slot, n);
        }
        cardBatch->reorderChild(card->getSprite(), z);
    };
    for (int k = 0; k < c; ++k) settle(left[static_cast<size_t>(k)], k, handBaseZ + 80 + k);
    for (size_t j = 0; j < right.size(); ++j) settle(right[j], c + 1 + static_cast<int>(j), handBaseZ + 101 + static_cast<int>(j));
    held->getSprite()->setRotation(fanAngleStep * (static_cast<float>(c) - static_cast<float>(n) / 2));
}

// ---------------------------------------------------------------------------------------------
// Touches


bool ZeltoGameScene::onTouchBegan(Touch* touch, Event* event) {
    if (!touch || !event) return false;
    ++tapCount;
    scheduleOnce([this](float) { tapCount = 0; }, 0.2f, "double_tap");
    heldCard = nullptr;
    dragSource = kNone;
    fanSlots_.clear();
    if (!localPlayer) return true;

    const Vec2 at = touch->getLocation();
    const Vec2 onTable = tableLayer->convertToNodeSpace(at);
    const Vec2 inBatch = cardBatch->convertToNodeSpace(at);
    std::vector<Card*> hand;
    {
        auto lock = gameManager->lock();
        const bool canDraw = localPlayer->canDraw;
        if (canDraw && !gameManager->trash.empty() && gameState->dropAllowed &&
            discardPileHolder->getBoundingBox().containsPoint(onTable)) {
            dragSource = kDiscard;
            heldCard = gameManager->trash.back();
        } else if (canDraw && !gameManager->mainDeck.empty() && mainDeckHolder->getBoundingBox().containsPoint(onTable)) {
            dragSource = kMainDeck;
            heldCard = gameManager->mainDeck.back();
        }
        hand = localPlayer->hand;
    }
    if (heldCard) return true;

    Card* picked = UICommonUtil::pickCard(hand, inBatch);
    if (!picked) return true;
    dragSource = kHand;
    heldCard = picked;
    for (size_t i = 0; i < hand.size(); ++i) fanSlots_[hand[i]] = static_cast<int>(i);
    Sprite* sprite = picked->getSprite();
    sprite->stopAllActions();
    sprite->setRotation(0);
    grabOffset = sprite->getPosition() + Vec2(0, kLift) - inBatch;
    sprite->runAction(MoveBy::create(0.1f, Vec2(0, kLift)));
    return true;
}

void ZeltoGameScene::onTouchMoved(Touch* touch, Event*) {
    if (!heldCard || !touch || !heldCard->hasSprite()) return;
    Sprite* sprite = heldCard->getSprite();
    const Vec2 at = cardBatch->convertToNodeSpace(touch->getLocation());
    if (dragSource == kHand) {
        cardBatch->reorderChild(sprite, handBaseZ + 100);
        if (handArea.containsPoint(sprite->getPosition())) {
            sprite->stopAllActions();
            sprite->setPosition(at + grabOffset);
            makeRoomInHand(heldCard);
            return;
        }
    }
    sprite->stopAllActions();
    sprite->setPosition(at);
    sprite->setRotation(0);
}

void ZeltoGameScene::onTouchCancelled(Touch*, Event*) {
    tapInProgress = false;
    releaseHeldCard();
}

void ZeltoGameScene::onTouchEnded(Touch* touch, Event*) {
    if (!touch || !localPlayer) {
        releaseHeldCard();
        return;
    }
    const Vec2 at = touch->getLocation();
    bool canDraw, hasOpened, myTurn;
    {
        auto lock = gameManager->lock();
        canDraw = localPlayer->canDraw;
        hasOpened = localPlayer->hasOpened;
        myTurn = localPlayer->id == gameState->currentPlayerId;
    }

    // 1. A quick tap on a pile takes its top card.
    if (heldCard && tapCount >= 1 && !tapInProgress && canDraw && (dragSource == kMainDeck || dragSource == kDiscard)) {
        tapInProgress = true;
        tapCount = 0;
        Card* card = heldCard;
        const int source = dragSource;
        heldCard = nullptr;
        dragSource = kNone;
        sendTake(card, source);
        tapInProgress = false;
        return;
    }

    // 2. Nothing held: a double tap on a meld shows it enlarged.
    if (!heldCard) {
        if (tapCount >= 2) {
            tapCount = 0;
            const Vec2 onTable = tableLayer->convertToNodeSpace(at);
            for (CardSuitHolder* holder : meldHolders) {
                if (holder && holder->frame && holder->frame->getBoundingBox().containsPoint(onTable)) {
                    showZoomedSuitHolder(holder);
                    break;
                }
            }
        }
        dragSource = kNone;
        return;
    }

    Card* card = heldCard;
    const int source = dragSource;

    // 3. Over the hand: a new place in it, or the card taken from its pile.
    if (handArea.containsPoint(at)) {
        if (source == kHand) {
            const float left = card->getSprite()->getBoundingBox().getMinX();
            const float edge = std::trunc(left);
            int rank = kLastRank;
            std::vector<Card*> hand;
            {
                auto lock = gameManager->lock();
                hand = localPlayer->hand;
            }
            for (Card* other : hand) {
                if (other == card || !other->hasSprite()) continue;
                if (other->getSprite()->getBoundingBox().getMinX() > edge) {
                    rank = other->rank - 1;
                    break;
                }
            }
            card->setRank(rank);
            heldCard = nullptr;
            dragSource = kNone;
            fanSlots_.clear();
            refreshHand(localPlayer);
            return;
        }
        if (canDraw) {
            heldCard = nullptr;
            dragSource = kNone;
            sendTake(card, source);
            return;
        }
        // The turn to draw went by while the card was held.
        releaseHeldCard();
        return;
    }

    // 4. From the hand onto the discard pile: the throw.
    if (source == kHand && discardPileHolder->getBoundingBox().containsPoint(tableLayer->convertToNodeSpace(at))) {
        if (!mayThrow(card) || !inLocalHand(card)) {
            playError();
            releaseHeldCard();
            return;
        }
        bool warn;
        {
            auto lock = gameManager->lock();
            warn = localPlayer->mustOpen && !localPlayer->hasOpened;
        }
        // Throwing now costs the two turns of the player who took the discard pile's card
        // without laying down.
        if (warn) UICommonUtil::ShowAlert("idle for 2 turns", 3);
        auto* action = new ZeltoActionData(ZeltoEvent::CardThrown, gameState->currentPlayerId);
        action->card = CardModel::fromCard(card);
        action->ownsRecords = true;
        heldCard = nullptr;
        dragSource = kNone;
        fanSlots_.clear();
        // The throw's event comes later from the dispatcher: the card lies on the pile by then.
        if (!sendMove(action, card)) return;
        Sprite* sprite = card->getSprite();
        sprite->stopAllActions();
        sprite->setScale(0.6f);
        card->updatePosition(discardPilePosition.x, discardPilePosition.y, true);
        card->hide(false);
        refreshTurnPointer(localPlayer->next);
        return;
    }

    // 5. Onto a meld of the table.
    if (hasOpened && myTurn && source == kHand && inLocalHand(card) && placeOnMeld(card, at)) return;

    // 6, 7. Nothing took it.
    releaseHeldCard();
}
