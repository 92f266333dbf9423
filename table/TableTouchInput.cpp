/*
 * Turns one touch at a time into a move at the card table. The start of a touch picks a card from
 * a pile or the hand, moving drags it and opens a gap in the fan, and the end tries the possible
 * targets in a fixed order, sending the card home when none takes it. The held card, its source
 * and the fan slots carry the state between these steps and are cleared before a move goes out.
 * Whether the rules engine accepted a move is read afterwards from the player's hand. Each read of
 * the engine's shared lists for a touch is made under its lock.
 */
#include "table/TableTouchInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Action.h"
#include "platform/DrawNode.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/Touch.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoThrowRules.h"
#include "table/JokerPositionSelector.h"
#include "ui/CardSuitHolder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr float kLift = 40; // a hand card picked up rises this much
constexpr float kBackTime = 0.3f; // a card going back to its place
constexpr int kPulseTag = 0x5e1d; // the pulse of a meld frame
// Where the cards stand over the hand's first card while one is dragged through it: the held
// card, the cards left of it and those right of it.
constexpr int kHeldAbove = 100;
// Cards on the left get 80, 81 and so on, so up to 20 of them stay below the held card at 100.
constexpr int kLeftOfHeld = 80;
constexpr int kRightOfHeld = 101;

void playError() { UICommonUtil::playEffect("sounds/error.wav", 0.3f); }
void playJokerWon(const Card* card) {
    if (card && card->isJoker()) UICommonUtil::playEffect("sounds/winning.wav", 1.0f);
}

// A joker in the hand stands for nothing.
void unsettleJoker(Card* card) {
    if (!card || !card->isJoker()) return;
    // 15 lies above the 14 that the joker chooser can hand out at most, and with the flag off the
    // chooser counts the joker as open again.
    card->gameValue = 15;
    card->valueFixed = false;
}

} // namespace

TableTouchInput::TableTouchInput(Table& table, Hooks hooks_) : hooks(std::move(hooks_)), table_(table) {}

TableTouchInput::~TableTouchInput() = default;

// ---------------------------------------------------------------------------------------------
// Small steps

bool TableTouchInput::inLocalHand(const Card* card) const {
    // Looks for this very card object, not for an equal one. The send methods use it after a move
    // to learn whether the engine let the card change hands.
    ZeltoPlayer* me = table_.player();
    if (!card || !me) return false;
    auto lock = table_.rulesEngine().lock();
    return std::find(me->hand.begin(), me->hand.end(), card) != me->hand.end();
}

void TableTouchInput::sendCardBack(Card* card, int source) {
    if (!card || !card->hasSprite()) return;
    Sprite* sprite = card->getSprite();
    // The lift or an earlier move may still be running and would pull the sprite away from its way
    // back.
    sprite->stopAllActions();
    const float deckAngle = table_.deckAngle();
    Table* table = &table_;
    sprite->runAction(Sequence::create(
        MoveTo::create(kBackTime, card->getInitialPosition()), CallFunc::create([table, sprite, source, deckAngle] {
            // A card from the main deck was turned upright while dragged and takes the deck's
            // angle again on arrival. A hand card has the whole fan laid out anew, which also
            // closes the gap opened for it. A discard needs neither.
            if (source == kMainDeck) sprite->setRotation(deckAngle);
            if (source == kHand) table->layOutHand();
        })));
}

void TableTouchInput::releaseHeldCard() {
    // Cleared at once: a new touch within the 0.3 s of the way back has a card of its own.
    Card* card = heldCard;
    // Copied before the fields are cleared, since the way back depends on the source. With nothing
    // held the call ends in sendCardBack's null check, so callers need not ask first.
    const int source = dragSource;
    heldCard = nullptr;
    dragSource = kNone;
    fanSlots_.clear();
    sendCardBack(card, source);
}

void TableTouchInput::sendTake(Card* card, int source) {
    // The same rank a card gets when it is dropped to the right of all others, set before the hook
    // runs.
    card->setRank(kLastRank);
    playJokerWon(card);
    if (hooks.take) hooks.take(source);
    // Not in the hand after the hook means the take did not happen, so the card slides back to its
    // pile.
    if (!inLocalHand(card)) sendCardBack(card, source);
}

// The result comes from the hand, not from the dispatcher: true once the card has left it, false
// when it is still there and already on its way back.
bool TableTouchInput::sendMove(ZeltoActionData* action, Card* card) {
    ZeltoEventsDispatcher::getInstance()->processActions(action);
    if (!inLocalHand(card)) return true;
    // The engine refused the move: the card is still the player's.
    returnToHand(card);
    return false;
}

ZeltoActionData* TableTouchInput::placement(int playerId, const Card* card, const CardSuit* meld) {
    auto* action = new ZeltoActionData(ZeltoEvent::CardPlaced, playerId);
    action->card = CardModel::fromCard(card);
    action->meld = new CardSuitModel(meld->id);
    // Lists the meld as it stands before the new card joins it.
    for (const Card* c : meld->cards) action->meld->cards.push_back(CardModel::fromCard(c));
    action->ownsRecords = true;
    return action;
}

void TableTouchInput::returnToHand(Card* card) {
    // Any value the joker was given for the refused move has to go before it rests in the hand
    // again.
    unsettleJoker(card);
    sendCardBack(card, kHand);
}

void TableTouchInput::pulse(Node* frame, float scale) {
    if (!frame) return;
    // An older pulse may be stopped in the middle of a beat with the frame enlarged, so the scale
    // is set back before the new one starts. At a scale of 0.6 the frame swells to 1.1 and
    // returns, four times in 0.8 seconds.
    frame->stopActionByTag(kPulseTag);
    frame->setScale(scale);
    auto* beat = Sequence::create(ScaleTo::create(0.1f, scale + 0.5f), ScaleTo::create(0.1f, scale));
    Action* pulses = Repeat::create(beat, 4);
    pulses->setTag(kPulseTag);
    frame->runAction(pulses);
}

CardSuitHolder* TableTouchInput::holderTaking(Card* card) const {
    // Finds the first meld that would accept the card, so that a refused throw can point at it;
    // null when there is none. mayThrow calls this while it holds the engine's lock.
    for (CardSuitHolder* holder : table_.tableMelds()) {
        const CardSuit* meld = holder ? holder->cardSuit : nullptr;
        if (!meld) continue;
        if (card->isJoker()) {
            // A joker fits a group of fewer than four cards, or a run that still has some
            // placeable card. Its own suit and value are in no such list, so it skips the
            // comparison below.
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

bool TableTouchInput::mayThrow(Card* card) {
    ZeltoGameManager& gm = table_.rulesEngine();
    auto lock = gm.lock();
    ZeltoPlayer* me = table_.player();
    // Besides the answer, a refusal gives a cue where there is something to point at: the main
    // deck's top card or the card just taken blinks, or the fitting meld pulses. The error sound
    // is left to the caller.
    switch (ZeltoThrowRules::throwRefusal(gm, *me, *card)) {
        case HandMoveRefusal::kNone: return true;
        case HandMoveRefusal::kNotDrawnYet:
            // The main deck is where a turn starts.
            if (!gm.mainDeck.empty()) gm.mainDeck.back()->blink();
            return false;
        case HandMoveRefusal::kKeepTakenCard:
            if (me->lastDrawnCard) me->lastDrawnCard->blink();
            return false;
        case HandMoveRefusal::kFitsTableMeld:
            if (CardSuitHolder* holder = holderTaking(card)) pulse(holder->frame, holder->scale);
            return false;
        case HandMoveRefusal::kJokerKept:
        case HandMoveRefusal::kLastCardPlaced: return false;
    }
    // Reached only by a value the switch does not list, which counts as a refusal.
    return false;
}

bool TableTouchInput::placeOnMeld(Card* card, const Vec2& at) {
    JokerPositionSelector* chooser = table_.chooser();
    // True means that the touch is dealt with, not that the card was laid: a move the engine
    // refused also ends in true, with the card already going back. On false nothing has been
    // changed and the caller still holds the card.
    for (CardSuitHolder* holder : table_.tableMelds()) {
        if (!holder || !holder->cardSuit || !holder->frame) continue;
        if (!table_.isOnMeld(*holder, at)) continue;
        std::unique_ptr<PlacableCardModel> result(
            table_.rulesEngine().getPlacingResult(table_.player(), card, holder->cardSuit));
        // The search goes on, since another meld may lie under the same point.
        if (!result->placeable) continue;
        // Only a joker on a run can raise the question, and only when the hook is set and says so;
        // otherwise the joker is sent like any other card.
        const bool choose = result->isJoker && holder->cardSuit->type == CardSuitType::Run && hooks.jokerChooses
            && hooks.jokerChooses(*result, *holder->cardSuit);
        if (choose && chooser) {
            // The player says which end of the run the joker takes; the card waits where it
            // was let go. A run with nothing to choose keeps no chooser on screen.
            heldCard = nullptr;
            dragSource = kNone;
            fanSlots_.clear();
            // Shown before it is built, because a failing build hides the chooser again. The other
            // way round, a chooser without buttons would stay up and swallow every touch.
            chooser->setVisible(true);
            if (!chooser->build(holder, card)) sendCardBack(card, kHand);
            return true;
        }
        ZeltoActionData* action = placement(table_.player()->id, card, holder->cardSuit);
        if (result->isJoker) action->card->gameValue = -1; // the rules engine gives it its place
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

void TableTouchInput::moveCardInHand(Card* card, int slot, int handSize) {
    if (!card || !card->hasSprite() || !table_.player()) return;
    float angle = 0;
    const Vec2 to = table_.fanSlot(slot, handSize, angle);
    Sprite* sprite = card->getSprite();
    // A card still gliding to an earlier slot is redirected from where it is now.
    sprite->stopAllActions();
    sprite->setRotation(angle);
    sprite->runAction(MoveTo::create(0.1f, to));
}

void TableTouchInput::makeRoomInHand(Card* held) {
    std::vector<Card*> hand;
    {
        auto lock = table_.rulesEngine().lock();
        // A copy, so that the sprites can be moved without holding the lock.
        hand = table_.player()->hand;
    }
    const int n = static_cast<int>(hand.size());
    const float x = held->getSprite()->getPositionX();
    std::vector<Card*> left, right;
    for (Card* c : hand) {
        if (c == held || !c->hasSprite()) continue;
        (c->getSprite()->getPositionX() < x ? left : right).push_back(c);
    }
    // The count on the left is also the slot left free for the held card. In a hand of 13 with 4
    // cards to its left, those take slots 0 to 3, slot 4 stays open and the other 8 take 5 to 12.
    const int c = static_cast<int>(left.size());
    auto settle = [&](Card* card, int slot, int above) {
        auto it = fanSlots_.find(card);
        // This runs on every movement of the finger. Only a card whose slot changed is sent off,
        // or the 0.1 second glide would start over each time and hardly get anywhere.
        if (it == fanSlots_.end() || it->second != slot) {
            fanSlots_[card] = slot;
            moveCardInHand(card, slot, n);
        }
        // The stacking is renewed even when the slot is the same.
        table_.stackCard(*card, above);
    };
    for (int k = 0; k < c; ++k) settle(left[static_cast<size_t>(k)], k, kLeftOfHeld + k);
    for (size_t j = 0; j < right.size(); ++j)
        settle(right[j], c + 1 + static_cast<int>(j), kRightOfHeld + static_cast<int>(j));
    float angle = 0;
    // Only the angle of the open slot is used; the held card's place follows the finger.
    table_.fanSlot(c, n, angle);
    held->getSprite()->setRotation(angle);
}

// ---------------------------------------------------------------------------------------------
// The enlarged meld

void TableTouchInput::showZoomedSuitHolder(CardSuitHolder* holder) {
    LayerColor* zoomLayer = table_.zoom();
    if (!zoomLayer) return;
    // The sprites and the frame leave the layer before the holder, meld and clones they belong to
    // are destroyed.
    zoomLayer->removeAllChildren();
    // The timer of an earlier zoom would otherwise hide the new one before its 3 seconds are over.
    zoomLayer->unschedule("show_zoom");
    zoomHolder_.reset();
    zoomMeld_.reset();
    zoomCards_.clear();
    if (!holder || !holder->cardSuit) return;

    zoomMeld_ = std::make_unique<CardSuit>();
    int z = 10;
    for (Card* card : holder->cardSuit->cards) {
        // Clones in a meld of their own are laid out here, so the cards on the table keep their
        // place and scale.
        zoomCards_.emplace_back(card->clone());
        Card* clone = zoomCards_.back().get();
        Sprite* sprite = clone->getSprite();
        if (!sprite) continue;
        sprite->setScale(1.0f);
        zoomLayer->addChild(sprite, z++);
        zoomMeld_->cards.push_back(clone);
    }
    zoomMeld_->lock(false);

    zoomHolder_ = std::make_unique<CardSuitHolder>();
    zoomHolder_->cardSpacing = 30;
    zoomHolder_->scale = 1.0f;
    zoomHolder_->frameMargin = 8;
    zoomHolder_->minSlots = static_cast<int>(zoomMeld_->cards.size());
    zoomHolder_->cardSuit = zoomMeld_.get();
    // The order matters: refresh gives the frame its size, the layer is sized from it, the holder
    // is put in the layer's middle, and only then are the cards laid out. A frame of 300 by 150
    // makes a layer of 320 by 170 with the holder at (160, 85).
    zoomHolder_->refresh();
    // The frame serves for measuring and stays invisible.
    zoomHolder_->frame->setOpacity(0);
    const Size frame = zoomHolder_->frame->getContentSize();
    const Size size(frame.width + 20, frame.height + 20);
    zoomLayer->setContentSize(size);
    zoomHolder_->position = Vec2(size.width / 2, size.height / 2);
    zoomHolder_->refreshCards();
    const Size vs = table_.screenSize();
    zoomLayer->setPosition((vs.width - size.width) / 2, (vs.height - size.height) / 2);
    zoomLayer->addChild(zoomHolder_->frame, 0);
    zoomLayer->setVisible(true);
    // Only hides the layer; the clones stay until the next zoom replaces them.
    zoomLayer->scheduleOnce([zoomLayer](float) { zoomLayer->setVisible(false); }, 3, "show_zoom");
}

// ---------------------------------------------------------------------------------------------
// Touches

bool TableTouchInput::onTouchBegan(Touch* touch, Event* event) {
    if (!touch || !event) return false;
    ++tapCount;
    Node& timers = table_.timerNode();
    // The count falls back to 0 after 0.2 seconds, so a longer press is no tap by the time it
    // ends. With tapWindowFixed a running timer is left alone and the window counts from its first
    // touch.
    if (!hooks.tapWindowFixed || !timers.isScheduled("double_tap"))
        timers.scheduleOnce([this](float) { tapCount = 0; }, 0.2f, "double_tap");
    heldCard = nullptr;
    dragSource = kNone;
    fanSlots_.clear();
    ZeltoPlayer* me = table_.player();
    if (!me) return true;

    ZeltoGameManager& gm = table_.rulesEngine();
    const Vec2 at = touch->getLocation();
    const Vec2 inBatch = table_.toCardSpace(at);
    std::vector<Card*> hand;
    {
        auto lock = gm.lock();
        const bool canDraw = me->canDraw;
        // The discard pile is asked first and also needs dropAllowed. When the player may not
        // draw, both piles are passed over and the touch can only pick a hand card.
        if (canDraw && !gm.trash.empty() && table_.game().dropAllowed && table_.isOnDiscardPile(at)) {
            dragSource = kDiscard;
            heldCard = gm.trash.back();
        } else if (canDraw && !gm.mainDeck.empty() && table_.isOnMainDeck(at)) {
            dragSource = kMainDeck;
            heldCard = gm.mainDeck.back();
        }
        hand = me->hand;
    }
    // A pile card is neither lifted nor turned yet; it moves with the first movement of the
    // finger.
    if (heldCard) return true;

    Card* picked = UICommonUtil::pickCard(hand, inBatch);
    if (!picked) return true;
    dragSource = kHand;
    heldCard = picked;
    // Starts from the present order, so makeRoomInHand moves only the cards whose slot differs
    // from it.
    for (size_t i = 0; i < hand.size(); ++i) fanSlots_[hand[i]] = static_cast<int>(i);
    Sprite* sprite = picked->getSprite();
    sprite->stopAllActions();
    sprite->setRotation(0);
    // Measured from where the lift will end, so the card does not jump when the drag begins. With
    // the card at (300, 60) and the finger at (310, 50) the offset is (-10, 50), and an unmoved
    // finger puts the card at (300, 100), 40 above its start.
    grabOffset = sprite->getPosition() + Vec2(0, kLift) - inBatch;
    sprite->runAction(MoveBy::create(0.1f, Vec2(0, kLift)));
    return true;
}

void TableTouchInput::onTouchMoved(Touch* touch, Event*) {
    if (!heldCard || !touch || !heldCard->hasSprite()) return;
    Sprite* sprite = heldCard->getSprite();
    const Vec2 at = table_.toCardSpace(touch->getLocation());
    if (dragSource == kHand) {
        table_.stackCard(*heldCard, kHeldAbove);
        // Within the hand's area the card keeps its grip offset and the fan opens around it.
        // Outside, it is centred under the finger and stands upright, as pile cards do everywhere.
        if (table_.dropArea().containsPoint(sprite->getPosition())) {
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

void TableTouchInput::onTouchCancelled() {
    tapInProgress = false;
    releaseHeldCard();
}

void TableTouchInput::onTouchEnded(Touch* touch, Event*) {
    ZeltoPlayer* me = table_.player();
    if (!touch || !me) {
        releaseHeldCard();
        return;
    }
    ZeltoGameManager& gm = table_.rulesEngine();
    const Vec2 at = touch->getLocation();
    // Read together under one lock and used for the whole release; the lock is given up before any
    // move is sent.
    bool canDraw, hasOpened, myTurn, mayPlace;
    {
        auto lock = gm.lock();
        canDraw = me->canDraw;
        hasOpened = me->hasOpened;
        myTurn = me->id == table_.game().currentPlayerId;
        mayPlace = ZeltoThrowRules::placementRefusal(table_.game(), *me) == HandMoveRefusal::kNone;
    }

    // 1. A quick tap on a pile takes its top card.
    if (heldCard && tapCount >= 1 && !tapInProgress && canDraw && (dragSource == kMainDeck || dragSource == kDiscard)) {
        // Keeps this branch from being entered a second time while the take hook runs.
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
        // Both touches must fall within the tap window, and the last one must have picked no card.
        if (tapCount >= 2) {
            tapCount = 0;
            for (CardSuitHolder* holder : table_.tableMelds()) {
                if (holder && holder->frame && table_.isOnMeld(*holder, at)) {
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
    if (table_.dropArea().containsPoint(at)) {
        if (source == kHand) {
            // The card goes in front of the first other card whose left edge lies beyond its own.
            // With left edges at 100, 140 and 180, ranks 10, 20 and 30, and the card dropped at
            // 150.7, the edge is 150, the third card is found and the new rank is 29. With none
            // beyond it, the card goes last.
            const float left = card->getSprite()->getBoundingBox().getMinX();
            const float edge = std::trunc(left);
            int rank = kLastRank;
            std::vector<Card*> hand;
            {
                auto lock = gm.lock();
                hand = me->hand;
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
            table_.layOutHand();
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
    if (source == kHand && table_.isOnDiscardPile(at)) {
        // mayThrow gives the cue for the reason; the hand is then asked again in case the card has
        // left it during the drag.
        if (!mayThrow(card) || !inLocalHand(card)) {
            playError();
            releaseHeldCard();
            return;
        }
        bool warn;
        {
            auto lock = gm.lock();
            // Asked before the throw, while the player's state is still that of this turn. The
            // alert only warns: the card is thrown all the same.
            warn = me->mustOpen && !me->hasOpened;
        }
        if (warn) UICommonUtil::ShowAlert(hooks.penaltyAlert, 3);
        heldCard = nullptr;
        dragSource = kNone;
        fanSlots_.clear();
        if (hooks.throwCard) hooks.throwCard(card);
        if (inLocalHand(card)) {
            // Refused by the engine (or by the table): the card is still the player's.
            unsettleJoker(card);
            sendCardBack(card, kHand);
            return;
        }
        // The throw's event comes later from the dispatcher: the card lies on the pile by then.
        Sprite* sprite = card->getSprite();
        sprite->stopAllActions();
        sprite->setScale(0.6f);
        const Vec2 pile = table_.discardSpot();
        card->updatePosition(pile.x, pile.y, true);
        card->hide(false);
        table_.turnPassesTo(me->next);
        return;
    }

    // 5. Onto a meld of the table.
    if (hasOpened && myTurn && mayPlace && source == kHand && inLocalHand(card) && placeOnMeld(card, at)) return;

    // 6, 7. Nothing took it.
    releaseHeldCard();
}
