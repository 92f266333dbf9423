// The offline table: the animation queue and the animations of draws, lay-downs, placements,
// joker swaps, throws and refills of the main deck.
#include <algorithm>
#include <cmath>

#include "platform/Action.h"
#include "platform/DrawNode.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/ZeltoGameScene.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// Shows the game's events one after another as sprite animations. An event that arrives during an
// animation is queued; otherwise it starts a step, which sets animating, runs the sprite actions
// and schedules onCardAnimationDone under the name "delayed_animation". That method calls the
// event's continuation if the animation has not done so, then plays the next queued event or goes
// idle. Melds on the table are drawn from display copies in meldHolders, matched to the engine's
// melds by id. Refills of the main deck run beside this queue.
void playCardPlace(float gain = 0.1f) { UICommonUtil::playEffect("sounds/card-place.wav", gain); }

// A copy of the event whose continuation runs at most once: the animation calls it at its
// moment, and the end of the step calls it again in case the animation was cut short.
std::shared_ptr<ZeltoCustomEventData> onceCopy(const ZeltoCustomEventData& event) {
    auto copy = std::make_shared<ZeltoCustomEventData>(event);
    if (copy->callback) {
        // The flag is shared because copying a std::function copies its captures: with a plain
        // bool, each copy of the callback could run once. It is set before the call, so a
        // continuation that leads back here returns at once.
        auto called = std::make_shared<bool>(false);
        copy->callback = [inner = std::move(copy->callback), called] {
            if (*called) return;
            *called = true;
            inner();
        };
    }
    return copy;
}

// True for a player whose moves no finger makes on this table, including a human on auto-play;
// null counts as false. Cards of such players are always animated, while a card the local player
// dragged may already lie at its goal.
bool actsByItself(const ZeltoPlayer* p) {
    return p && (p->type == PlayerType::Computer || p->type == PlayerType::Remote || p->autoPlay);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The queue

void ZeltoGameScene::onAnimateCard(const ZeltoCustomEventData& event) {
    // Arrival order is kept: the event is copied to the back of the queue, and onCardAnimationDone
    // takes it from the front.
    if (animating) {
        eventQueue.push_back(event);
        return;
    }
    playCardAnimation(event);
}

void ZeltoGameScene::onCardsDropped(const ZeltoCustomEventData& event) {
    if (animating) {
        eventQueue.push_back(event);
        return;
    }
    playDropAnimation(event);
}

void ZeltoGameScene::onRoundOver(const ZeltoCustomEventData& event) {
    // A round end also waits while events are queued, even if animating is already false, so it
    // cannot overtake a move that has yet to be shown.
    if (animating || !eventQueue.empty()) {
        eventQueue.push_back(event);
        return;
    }
    finishRound(event);
}

void ZeltoGameScene::onGameOver(const ZeltoCustomEventData& event) {
    if (animating || !eventQueue.empty()) {
        eventQueue.push_back(event);
        return;
    }
    // The continuation is copied out before finishGame clears the game, and it runs only after the
    // winner layer is up.
    const std::function<void()> continuation = event.callback;
    finishGame();
    if (continuation) continuation();
}

// Ends one step and starts the next. refresh lays the player's hand out again; reorder sorts the
// card batch's children, so that z orders changed during the step take effect.
void ZeltoGameScene::onCardAnimationDone(const ZeltoCustomEventData& event, bool refresh, bool reorder) {
    if (reorder) cardBatch->sortAllChildren();
    // This comes before the look at the queue: while animating is still true, events raised
    // directly by the continuation are queued, and the check below finds them.
    if (event.callback) event.callback();  // no-op once the animation has called it
    if (eventQueue.empty()) {
        animating = false;
        if (refresh) refreshHand(event.player);
        return;
    }
    // The event is moved out and popped before it is played, since playing it may change the queue
    // and a reference to its front would then dangle.
    ZeltoCustomEventData next = std::move(eventQueue.front());
    eventQueue.pop_front();
    // When the same player's event follows, the hand is not laid out yet; it waits for a later
    // step. With a draw and a throw by one player queued in a row, the fan is not rebuilt between
    // them.
    if (refresh && next.player != event.player) refreshHand(event.player);
    switch (next.type) {
        case ZeltoEvent::GameOver:
            animating = false;
            finishGame();
            break;
        case ZeltoEvent::CardsDropped:
            animating = false;
            playDropAnimation(next);
            break;
        case ZeltoEvent::RoundOver:
        case ZeltoEvent::Freesh:  // a redeal ends the round like any round end
            animating = false;
            finishRound(next);
            break;
        // animating stays true here, as the next card step follows directly. The cases above clear
        // it first, and playDropAnimation sets it again itself.
        default:
            playCardAnimation(next);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Draws, placements, joker swaps and throws

CardSuitHolder* ZeltoGameScene::holderForMeld(int meldId) const {
    // Melds are compared by id, not by pointer, because a holder's cardSuit is a display copy and
    // never the engine's own object. Null when no holder shows the meld.
    for (CardSuitHolder* h : meldHolders)
        if (h && h->cardSuit && h->cardSuit->id == meldId) return h;
    return nullptr;
}

// Puts the card into the joker's own slot, so the order of the meld is kept: 5, joker, 7 with a 6
// becomes 5, 6, 7. If the copy does not hold the joker, the card is added at the end.
void ZeltoGameScene::swapIntoDisplayCopy(CardSuitHolder* holder, Card* joker, Card* card) {
    CardSuit* shown = holder->cardSuit;
    auto it = std::find(shown->cards.begin(), shown->cards.end(), joker);
    if (it != shown->cards.end()) {
        *it = card;
    } else {
        shown->cards.push_back(card);
    }
    shown->lock(true);
}

// Plays one card event. Each case starts its sprite actions and sets t, the step's length before
// scaling; the timer at the end then closes the step after t * f seconds, whichever case ran.
void ZeltoGameScene::playCardAnimation(const ZeltoCustomEventData& source) {
    animating = true;
    // The shared copy outlives the dispatch: the actions and the timer below hold it after the
    // source event is gone.
    auto event = onceCopy(source);
    const float f = animationTimeFactor;
    ZeltoPlayer* player = event->player;
    Card* card = event->card;
    Sprite* sprite = card ? card->getSprite() : nullptr;
    const bool self = actsByItself(player);
    auto continuation = [event] {
        if (event->callback) event->callback();
    };
    float t = 0.1f;

    switch (event->type) {
        case ZeltoEvent::TakeFromMainDeck:
        case ZeltoEvent::TakeFromTrash: {
            if (!sprite || !player) {
                animating = false;
                continuation();
                break;
            }
            cardBatch->reorderChild(sprite, handBaseZ + 55);
            const Vec2 seat = seatPoint(player);
            // Builds a fresh action on each call, as either branch below may need one. A Spawn
            // lasts as long as its longest part, so this one takes 0.5 s.
            auto moves = [&] {
                return Spawn::create(MoveTo::create(0.5f, seat), ScaleTo::create(0.5f, player->seatScale),
                                     RotateTo::create(0.3f, player->seatRotation));
            };
            if (self) {
                // The local seat on auto-play sees its own card as it arrives.
                if (!player->isOpponent) card->hide(false);
                sprite->runAction(Sequence::create(DelayTime::create(0.5f * f), moves(), DelayTime::create(0.5f * f),
                                                   CallFunc::create(continuation)));
                // At f = 1 the sequence takes 0.5 + 0.5 + 0.5 = 1.5 s and the step 1.6 s, so the
                // continuation runs from the sequence, just before the step ends.
                t = f + 0.6f;
                break;
            }
            const Vec2 pile = event->type == ZeltoEvent::TakeFromMainDeck ? mainDeckPosition : discardPilePosition;
            const Vec2 at = sprite->getPosition();
            // Tells a card still on its pile from one already dragged away. With the pile at (400,
            // 300), a card at (425, 310) is within 30 points on both axes and flies to the seat;
            // one at (440, 300) is not, and the game goes on without a flight.
            if (std::fabs(at.x - pile.x) <= 30 && std::fabs(at.y - pile.y) <= 30) {
                card->hide(player->isOpponent);
                sprite->runAction(Sequence::create(moves(), CallFunc::create(continuation)));
                t = 0.6f;
            } else {
                animating = false;
                continuation();
                t = 0.1f;
            }
            break;
        }
        case ZeltoEvent::CardPlaced: {
            CardSuitHolder* holder = event->meld ? holderForMeld(event->meld->id) : nullptr;
            if (!holder || !sprite) break;  // nothing to show; the timer ends the step
            if (event->secondCard) {
                // A joker went out of play for this card: it leaves the display copy too.
                swapIntoDisplayCopy(holder, event->secondCard, card);
                if (event->secondCard->hasSprite()) event->secondCard->getSprite()->setVisible(false);
            } else {
                holder->cardSuit->addCardWithNoValidation(card, true);
            }
            ZeltoPlayer* owner = playerById(holder->cardSuit->ownerId);
            // Read before the holders are laid out again, so the card flies to where the frame
            // stands now.
            const Vec2 frameAt = holder->frame->getPosition();
            const Vec2 at = sprite->getPosition();
            if (self || at.x < frameAt.x - 30 || at.y < frameAt.y - 30) {
                card->hide(false);
                sprite->setPosition(seatPoint(player));
                sprite->runAction(Sequence::create(
                    Spawn::create(MoveTo::create(0.6f, frameAt), ScaleTo::create(0.6f, 0.6f), CallFunc::create([] { playCardPlace(); })),
                    CallFunc::create([this, owner, holder] {
                        // The holder may have been discarded during the 0.6 s flight. Its pointer
                        // is only compared with the list here, and is used only if it is still
                        // listed.
                        if (std::find(meldHolders.begin(), meldHolders.end(), holder) == meldHolders.end()) return;
                        refreshCardSuitHolders(owner);
                        holder->refreshCards();
                    })));
                // The sequence above does not call the continuation; onCardAnimationDone does so
                // when the step ends, after the card has landed at f = 1.
                t = 0.7f;
            } else {
                refreshCardSuitHolders(owner);
                holder->refreshCards();
                animating = false;
                t = 0.1f;
            }
            break;
        }
        case ZeltoEvent::JokerReplaced: {
            CardSuitHolder* holder = event->meld ? holderForMeld(event->meld->id) : nullptr;
            Card* joker = event->secondCard;
            if (!holder || !sprite || !player) break;
            if (joker) swapIntoDisplayCopy(holder, joker, card);
            const Vec2 frameAt = holder->frame->getPosition();
            card->hide(false);
            sprite->setPosition(seatPoint(player));
            sprite->runAction(Sequence::create(
                Spawn::create(MoveTo::create(0.5f, frameAt), CallFunc::create([] { playCardPlace(); })),
                CallFunc::create([this, holder] {
                    if (std::find(meldHolders.begin(), meldHolders.end(), holder) != meldHolders.end())
                        holder->refreshCards();
                })));
            if (joker && joker->hasSprite()) {
                // The freed joker may have been hidden when it went out of play, so it is made
                // visible at the meld's frame before it travels to the player's seat. At f = 1 it
                // waits 0.4 s and moves for 0.5 s, which fits in the step's 1.2 s.
                Sprite* js = joker->getSprite();
                js->setVisible(true);
                js->setPosition(frameAt);
                // Only the type counts here, so auto-play does not change the sound.
                const bool human = player->type == PlayerType::Human;
                js->runAction(Sequence::create(
                    DelayTime::create(0.4f * f),
                    Spawn::create(ScaleTo::create(0.4f * f, player->seatScale), RotateTo::create(0.4f * f, player->seatRotation),
                                  MoveTo::create(0.5f * f, seatPoint(player)), CallFunc::create([human] {
                                      if (human) UICommonUtil::playEffect("sounds/winning.wav", 1.0f);
                                      else playCardPlace(1.0f);
                                  }))));
            }
            t = 1.2f;
            break;
        }
        case ZeltoEvent::CardThrown: {
            // The pointer moves to the next player before the card flies, and also when the card
            // has no sprite to show.
            if (player && player->next) refreshTurnPointer(player->next);
            if (!sprite) break;
            // Each throw goes one z order higher than the last, so the newest card covers the
            // pile. onRefillMainDeck sets the count back to its base.
            discardTopZ += 1;
            cardBatch->reorderChild(sprite, discardTopZ);
            const Vec2 at = sprite->getPosition();
            const Vec2 pile = discardPilePosition;
            if (self || at.x < pile.x - 30 || at.y < pile.y - 30) {
                card->hide(false);
                sprite->runAction(Sequence::create(
                    Spawn::create(MoveTo::create(0.4f, pile), RotateTo::create(0.2f, 0), ScaleTo::create(0.2f, 0.6f),
                                  CallFunc::create([] { playCardPlace(); })),
                    CallFunc::create([card] { card->refreshInitialPosition(); }), CallFunc::create(continuation)));
                t = 0.5f;
            } else {
                // The card already lies at the pile, so there is no flight and the continuation
                // runs at once.
                playCardPlace();
                card->refreshInitialPosition();
                continuation();
                t = 0.1f;
            }
            break;
        }
        default:
            // An event type with no animation still reaches the timer below: its continuation runs
            // after 0.1 * f seconds, and the queue keeps moving.
            animating = false;
            break;
    }
    scheduleOnce([this, event](float) { onCardAnimationDone(*event, true, true); }, t * f, "delayed_animation");
}

// ---------------------------------------------------------------------------------------------
// Lay-downs

void ZeltoGameScene::playDropAnimation(const ZeltoCustomEventData& source) {
    // Shows a lay-down: each new meld gets a display copy, a holder and a spot, and its cards fly
    // there one after another. B is the running start time, shared by all melds of the event.
    animating = true;
    auto event = onceCopy(source);
    const float f = animationTimeFactor;
    const DropModel* drop = event->dropModel;
    ZeltoPlayer* player = drop ? playerById(drop->playerId) : event->player;
    std::vector<int> sizes;
    if (drop)
        for (const CardSuitModel* m : drop->newMelds) sizes.push_back(m ? static_cast<int>(m->cards.size()) : 0);
    // The spots are worked out for all new melds together, from the holders already on the table,
    // before the loop adds any holder.
    const std::vector<Vec2> spots = player ? layout->prepareSpots(player, meldHolders, sizes) : std::vector<Vec2>();

    float B = 0;
    size_t j = 0;
    if (drop) {
        for (const CardSuitModel* model : drop->newMelds) {
            if (!model) continue;
            CardSuit* tableMeld = nullptr;
            {
                auto lock = gameManager->lock();
                for (CardSuit* m : gameManager->tableMelds)
                    if (m->id == model->id) tableMeld = m;
            }
            if (!tableMeld || j >= spots.size()) {
                plat::log("suit %d not found in CardSuits", model->id);
                continue;
            }
            // The copy has its own card list but shares the Card objects. Later placements change
            // this list when their animation plays, so the table does not run ahead of what the
            // player has seen.
            auto* shown = new CardSuit();
            shown->id = tableMeld->id;
            shown->ownerId = tableMeld->ownerId;
            shown->cards = tableMeld->cards;
            shown->lock(false);

            auto* holder = new CardSuitHolder();
            holder->cardSuit = shown;
            holder->cardSpacing = 30;
            holder->frameMargin = 8;
            holder->scale = layout->scale * 0.6f;
            holder->rotation = (player ? player->seatRotation : 0) * static_cast<float>(layout->meldRotationFactor);
            holder->minSlots = static_cast<int>(shown->cards.size());
            holder->position = spots[j];
            // Taken before push_back, so it is the place the new holder is about to get; the
            // timer's name below is built from it.
            const size_t index = meldHolders.size();
            meldHolders.push_back(holder);
            holder->refresh();
            tableLayer->addChild(holder->frame);

            int c = 0;
            for (Card* card : shown->cards) {
                Sprite* sprite = card->getSprite();
                if (!sprite) continue;
                // c changes as the loop goes on, so the action captures its value for this card.
                const int z = c;
                sprite->runAction(Sequence::create(
                    DelayTime::create(B * f), CallFunc::create([card, sprite, z] {
                        card->hide(false);
                        sprite->setLocalZOrder(z);
                    }),
                    Spawn::create(ScaleTo::create(0.4f, layout->scale * 0.6f), MoveTo::create(0.4f, spots[j]),
                                  RotateTo::create(0.4f, holder->rotation)),
                    CallFunc::create([card] { card->refreshInitialPosition(); })));
                // Cards start 0.1 s apart; one without a sprite adds no delay. At f = 1 the cards
                // of a three-card first meld start at 0, 0.1 and 0.2 s, and the last lands at 0.6
                // s. The holder refreshes at 0.3 + 0.45 = 0.75 s, and the next meld starts at 0.8
                // s.
                B += 0.1f;
                ++c;
            }
            // Named by the holder's place in the list, as the holders' discarding cancels them.
            scheduleOnce(
                [this, holder](float) {
                    // An empty list means the engine's melds have been cleared since the lay-down,
                    // so the holder is left alone. The lock covers this look only and is released
                    // before the redraw and the sound.
                    bool onTable;
                    {
                        auto lock = gameManager->lock();
                        onTable = !gameManager->tableMelds.empty();
                    }
                    if (!onTable) return;
                    holder->refreshCards();
                    UICommonUtil::playEffect("sounds/drop.wav", 1.0f);
                },
                B + 0.45f, "refresh_holder_" + std::to_string(index));
            B += 0.5f * f;
            ++j;
        }
    }
    // Closes the step once the last meld's share of B is over. Without a drop model B is still 0,
    // so the step ends with no added delay and the continuation still runs.
    scheduleOnce(
        [this, event, player](float) {
            refreshMinDrop(gameState->currentMinimum, true);
            refreshCardSuitHolders(player);
            onCardAnimationDone(*event, true, true);
        },
        B * f, "delayed_animation");
}

void ZeltoGameScene::refreshCardSuitHolders(ZeltoPlayer* player) {
    if (!player) return;
    layout->refreshSuitHolders(meldHolders, player);
}

// ---------------------------------------------------------------------------------------------
// Refill of the main deck

void ZeltoGameScene::onRefillMainDeck(const ZeltoCustomEventData&) {
    // Deals the refilled deck back onto its holder. This neither waits for the queue nor sets
    // animating, so other steps can play meanwhile.
    UICommonUtil::playEffect("sounds/refill.wav", 1.0f);
    discardTopZ = discardBaseZ;
    // The list is copied under the lock, so the engine is not held up while the actions are built.
    std::vector<Card*> pile;
    {
        auto lock = gameManager->lock();
        pile = gameManager->mainDeck;
    }
    const Vec2 base = mainDeckHolder->getPosition();
    for (size_t k = 0; k < pile.size(); ++k) {
        Card* card = pile[k];
        Sprite* sprite = card->getSprite();
        if (!sprite) continue;
        // Shifts the cards diagonally in groups to give the pile depth. Integer division cuts
        // toward zero: card 0 gets 5 * (-54 / 6) = -45, cards 49 to 59 get 0, and card 60 gets 5.
        // The shift is added to x and taken from y.
        const int q = 5 * ((static_cast<int>(k) - 54) / 6);
        cardBatch->reorderChild(sprite, static_cast<int>(k));
        const Vec2 to(static_cast<float>(static_cast<int>(base.x) + q), static_cast<float>(static_cast<int>(base.y) - q));
        // Each card starts 0.02 s after the one before, so card 50 leaves after 1 s. It is turned
        // face down and rotated only on arrival.
        sprite->runAction(Sequence::create(DelayTime::create(0.02f * static_cast<float>(k)), MoveTo::create(0.1f, to),
                                           CallFunc::create([card, sprite] {
                                               card->hide(true);
                                               sprite->setRotation(45);
                                               card->refreshInitialPosition();
                                           })));
    }
}
