// The shared part of the card tables: the event queue, the card and meld animations, the
// refill of the main deck, the hands' fans, the out marks, the turn pointers and the minimum
// label.
#include "table/CardTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Action.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameArena.h"
#include "rules/ZeltoGameManager.h"
#include "rules/HandSolution.h"
#include "table/DroppingCards.h"
#include "table/HandSolutionPreview.h"
#include "table/JokerPositionSelector.h"
#include "table/ScoreLayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kCardWidth = 180;
constexpr float kCardHeight = 251;

float radians(float degrees) { return degrees * kPi / 180.0f; }

void playCardPlace(float gain = 0.1f) { UICommonUtil::playEffect("sounds/card-place.wav", gain); }

// A copy of the event whose continuation runs at most once: the animation calls it at its
// moment, and the end of the step calls it again in case the animation was cut short.
std::shared_ptr<ZeltoCustomEventData> onceCopy(const ZeltoCustomEventData& event) {
    auto copy = std::make_shared<ZeltoCustomEventData>(event);
    if (copy->callback) {
        // The flag is shared rather than held by value, so copies of the callback still count as
        // one. It is set before inner() runs, which also stops a continuation that leads back into
        // itself.
        auto called = std::make_shared<bool>(false);
        copy->callback = [inner = std::move(copy->callback), called] {
            if (*called) return;
            *called = true;
            inner();
        };
    }
    return copy;
}

} // namespace

// Built on the first call and shared afterwards. clearTable() strips these names of their
// listeners, so a name used with addListener() belongs here if it has to go silent between games.
const std::vector<std::string>& CardTable::tableEventNames() {
    static const std::vector<std::string> names{"GAME_STARTED", "ROUND_STARTED", "EVENT_CARDS_DROPPED", "ANIMATE_CARD",
        "ROUND_OVER", "GAME_OVER", "PLAYER_OUT", "SKIP_TURN", "START_TIMER_THROW", "STOP_TIMER", "START_TIMER_GET",
        "EVENT_CLOSE_DROP", "REFILL_MAIN_DECK", "AUTO_PLAY_OFF"};
    return names;
}

CardTable::CardTable() = default;

// Listeners go first, so no event can reach the table while the rest is taken apart. Holders go
// before the sprites because their pending timers refer to this table.
CardTable::~CardTable() {
    if (touchListener) Director::getInstance().getEventDispatcher().removeEventListener(touchListener.get());
    // Only this table's own listener objects: a later table has its own under the same names.
    forgetListeners();
    eventQueue.clear();
    discardMeldHolders();
    // The cards may outlive the table (queued events keep their game alive): their sprites stop
    // and leave the table's batch, so no action of theirs calls back into a freed table.
    for (Card* card : deck) {
        if (!card->hasSprite()) continue;
        Sprite* sprite = card->getSprite();
        sprite->stopAllActions();
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(true);
    }
}

ZeltoPlayer* CardTable::playerById(int id) const {
    auto it = players.find(id);
    return it == players.end() ? nullptr : it->second;
}

// The anchor is a fraction of the visible area: an anchor of (0.5, 0) on a 1920 by 1080 view gives
// (960, 0). Without a player the result is the origin.
Vec2 CardTable::seatPoint(const ZeltoPlayer* player) const {
    if (!player) return Vec2();
    return Vec2(visibleSize.width * player->seatAnchor.x, visibleSize.height * player->seatAnchor.y);
}

// The cast is unchecked, so an event sent under one of these names must carry a
// ZeltoCustomEventData as its user data. The listener object is kept so that forgetListeners() can
// remove exactly this one.
void CardTable::addListener(const std::string& name, std::function<void(ZeltoCustomEventData*)> handler) {
    auto* listener = Director::getInstance().getEventDispatcher().addCustomEventListener(
        name, [handler](EventCustom* e) { handler(static_cast<ZeltoCustomEventData*>(e->getUserData())); });
    listeners_.emplace_back(listener);
}

void CardTable::forgetListeners() {
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    for (auto& listener : listeners_) events.removeEventListener(listener.get());
    listeners_.clear();
}

bool CardTable::handFaceDown(const ZeltoPlayer* player) const { return player && player->isOpponent; }

// True when the move was not made by hand on this device: the animation then has to carry the card
// itself. For other moves the animations look at where the sprite already lies, since the player
// may have dragged it.
bool CardTable::replaysMove(const ZeltoCustomEventData& event) const {
    const ZeltoPlayer* p = event.player;
    return p && (p->type == PlayerType::Computer || p->type == PlayerType::Remote || p->autoPlay);
}

bool CardTable::vibratesFor(const ZeltoPlayer* player) const { return player && player->id == 0; }

void CardTable::onPlayerOut(const ZeltoCustomEventData& event) {
    ZeltoPlayer* player = event.player;
    if (!player) return;
    // Pushes the mark inwards from the screen edge the seat is on. A seat anchored at (0.5, 0)
    // gets (0, 32) and one at (1, 0.5) gets (-32, 0).
    auto offset = [](float anchor) { return anchor <= 0 ? 32.0f : anchor >= 1 ? -32.0f : 0.0f; };
    auto* skull = Sprite::create("icons/skull-64.png");
    skull->setAnchorPoint(Vec2(0.5f, 0.5f));
    Vec2 at(visibleSize.width * player->seatAnchor.x + offset(player->seatAnchor.x),
        visibleSize.height * player->seatAnchor.y + offset(player->seatAnchor.y));
    // The local seat's mark is twice as large and 60 higher; for an anchor y of 0 it ends up at 0
    // + 32 + 60 = 92.
    if (player->id == gameState->localPlayerId) {
        skull->setScale(2);
        at.y += 60;
    }
    skull->setPosition(at);
    marksLayer->addChild(skull);
}

void CardTable::onSkipTurn() { refreshTurnPointer(playerById(gameState->currentPlayerId)); }

// ---------------------------------------------------------------------------------------------
// Turn pointers

PlayerStatus CardTable::statusOf(const ZeltoPlayer* p) const {
    // The order of the tests is the priority: a player who is out stays Out whatever the other
    // fields say, and one with a penalty turn shows as Penalized even if canDraw is set.
    if (p->isOut) return PlayerStatus::Out;
    if (p->penaltyTurns >= 1) return PlayerStatus::Penalized;
    if (p->canDraw || p->hasDrawn) return PlayerStatus::Active;
    return PlayerStatus::Idle;
}

Size CardTable::pointerSize(int playerId) const {
    const float factor = seatFactor(playerId);
    return Size(kPointerWidthFactor * kCardWidth * factor, kPointerHeightFactor * kCardHeight * factor);
}

void CardTable::prepareTurnPointers() {
    localPlayer = playerById(0);
    // Pointers of an earlier call leave the layer before the map is cleared, as the map is what
    // finds them again. This lets the method run again for a changed set of players.
    for (auto& [id, pointer] : turnPointers)
        if (pointer) pointer->removeFromParentAndCleanup(true);
    turnPointers.clear();
    for (const auto& [id, p] : players) {
        const Size size = pointerSize(id);
        DrawNode* pointer = theme->buildTurnPointer(size.width, size.height);
        pointer->setPosition(seatPoint(p));
        pointer->setRotation(p->seatRotation);
        tableLayer->addChild(pointer);
        turnPointers[id] = pointer;
    }
}

void CardTable::resetTurnPointers() {
    for (const auto& [id, p] : players) {
        auto it = turnPointers.find(id);
        if (it == turnPointers.end()) continue;
        const Size size = pointerSize(id);
        // The starter is shown as active without asking statusOf(), so the pointer is right even
        // before the starter's draw flags are set.
        const PlayerStatus status = id == gameState->starterId ? PlayerStatus::Active : statusOf(p);
        theme->toggleTurnPointer(it->second, size.width, size.height, status);
    }
}

// Updates the given player and the one before, so the pointer that was active goes back when the
// turn moves on. Only the given player's own change to Active can make the device vibrate.
void CardTable::refreshTurnPointer(ZeltoPlayer* player) {
    if (!player) return;
    auto toggle = [this](ZeltoPlayer* p) {
        auto it = turnPointers.find(p->id);
        // A player without a pointer reports Idle, which also rules out the vibration below.
        if (it == turnPointers.end()) return PlayerStatus::Idle;
        const Size size = pointerSize(p->id);
        const PlayerStatus status = statusOf(p);
        theme->toggleTurnPointer(it->second, size.width, size.height, status);
        return status;
    };
    const PlayerStatus status = toggle(player);
    if (vibrationOn && vibratesFor(player) && status == PlayerStatus::Active) Device::vibrate(0.4f);
    if (player->previous) toggle(player->previous);
}

// ---------------------------------------------------------------------------------------------
// The minimum label

void CardTable::refreshMinDrop(int value, bool animate) {
    // Without animation the given value is shown as it is. With animation the value is ignored and
    // the label counts up to the game's current minimum.
    if (!animate) {
        minimumLabel->setString(std::to_string(value));
        return;
    }
    // The count starts from the number on the label, which may be halfway through an earlier
    // count. A minimum that is equal or lower leaves the label as it is.
    const int shown = std::atoi(minimumLabel->getString().c_str());
    const int m = gameState->currentMinimum;
    if (shown >= m) return;
    // An earlier count still running would go on writing its own numbers between the new ones.
    minimumLabel->stopAllActions();
    minimumLabel->setTextColor(Color4B(200, 20, 20, 255));
    minimumLabel->setScale(1.5f);
    Label* label = minimumLabel;
    std::vector<FiniteTimeAction*> steps;
    // From 40 to a minimum of 43 this shows 41, 42 and 43 at 0.05 s intervals; with the closing
    // pause and the 0.2 s shrink the whole sequence takes 0.4 s.
    for (int n = shown + 1; n <= m; ++n) {
        steps.push_back(DelayTime::create(0.05f));
        steps.push_back(CallFunc::create([label, n] { label->setString(std::to_string(n)); }));
    }
    steps.push_back(DelayTime::create(0.05f));
    steps.push_back(ScaleTo::create(0.2f, 1));
    steps.push_back(CallFunc::create([label, m] {
        label->setTextColor(Color4B(255, 255, 255, 255));
        label->setString(std::to_string(m));
    }));
    minimumLabel->runAction(Sequence::create(steps));
}

// ---------------------------------------------------------------------------------------------
// The table, the deck and the meld holders

void CardTable::prepareTable(bool discardPileShown) {
    // The table layer sits at 0 and the card batch is added at 10 by initCards(), so cards are
    // drawn over the background, both deck holders and the meld frames.
    tableLayer = Layer::create();
    addChild(tableLayer, 0);
    tableLayer->addChild(theme->getTableBackground(), 0);
    discardPileHolder = theme->getTrashDeckHolder(layout->deckHolderSize);
    discardPileHolder->setPosition(discardPilePosition);
    discardPileHolder->setVisible(discardPileShown);
    tableLayer->addChild(discardPileHolder, 1);
    mainDeckHolder = theme->getMainDeckHolder();
    mainDeckHolder->setPosition(mainDeckPosition);
    tableLayer->addChild(mainDeckHolder, 2);
}

void CardTable::initCards(bool home) {
    // The cards share one batch, so which card covers which depends on their local z order inside
    // it. Code that changes those orders in bulk ends with sortAllChildren().
    cardBatch = SpriteBatchNode::create("cards/zelto-def.png", 110);
    addChild(cardBatch, 10);
    gameManager = ZeltoGameManager::getInstance();
    gameManager->initDeck();
    for (Card* card : gameManager->deck) {
        card->hide(true);
        Sprite* sprite = card->getSprite();
        sprite->setScale(0.6f);
        card->updatePosition(mainDeckPosition.x, mainDeckPosition.y, home);
        sprite->setRotation(static_cast<float>(layout->deckAngle));
        cardBatch->addChild(sprite);
    }
}

void CardTable::stackDeck(int zBase, int zStep) {
    const Vec2 base = mainDeckHolder->getPosition();
    const float a = static_cast<float>(layout->deckAngle);
    const float ca = std::cos(radians(a)), sa = std::sin(radians(a));
    for (size_t i = 0; i < deck.size(); ++i) {
        Card* card = deck[i];
        Sprite* sprite = card->getSprite();
        if (!sprite) continue;
        // Integer division makes the pile rise in steps of six cards around its middle. Card 0
        // gives m = -54 and q = -45, card 60 gives m = 6 and q = 5. Division rounds towards zero,
        // so cards 49 to 59 share q = 0.
        const int m = static_cast<int>(i) - 54;
        const float q = static_cast<float>(5 * (m / 6));
        sprite->stopAllActions();
        sprite->setVisible(true);
        sprite->setScale(0.6f);
        sprite->setRotation(a);
        card->hide(true);
        // The offset runs along the deck's own angle: at 45 degrees a q of 5 moves the card about
        // 3.5 right and 3.5 down.
        card->updatePosition(std::trunc(base.x) + ca * q, std::trunc(base.y) - sa * q, true);
        card->setRank(m);
        sprite->setLocalZOrder(zBase + zStep * static_cast<int>(i));
    }
    cardBatch->sortAllChildren();
}

void CardTable::clearTable(int zBase, int zStep) {
    resetTurnPointers();
    minimumLabel->setString(std::to_string(gameState->currentMinimum));
    scoreBoard->show(false);
    scoreBoard->refreshScore();
    // Also cancels the holders' pending refresh timers, so none fires for a holder that has been
    // freed.
    discardMeldHolders();
    eventQueue.clear();
    // Reset together with the queue: if the flag stayed set, the first event of the next game
    // would be queued behind a step that belongs to the old one.
    animating = false;
    stackDeck(zBase, zStep);
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    // This removes whatever is registered under these names, not just this table's listeners.
    // forgetListeners() then drops the table's own references, so the listeners have to be added
    // again before events reach the table.
    for (const std::string& name : tableEventNames()) events.removeCustomEventListeners(name);
    forgetListeners();
}

void CardTable::initBoardAndCards(bool home) {
    scoreBoard = ScoreLayer::create();
    scoreBoard->setPosition(0, visibleSize.height + 10);
    addChild(scoreBoard, 15);
    initCards(home);
    // The preview is added at 20, over the score board at 15 and the cards at 10, and stays hidden
    // until it is needed.
    handSolutionPreview = HandSolutionPreview::create();
    handSolutionPreview->setContentSize(visibleSize);
    handSolutionPreview->setPosition(0, 0);
    handSolutionPreview->setVisible(false);
    addChild(handSolutionPreview.get(), 20);
}

void CardTable::takeNewGame(std::shared_ptr<ZeltoGameState> state) {
    gameManager->initNewGame(state.get());
    {
        // The lists are shared with the running game, so they are copied under its lock. The
        // copies hold pointers: the table has its own order and membership, but the players and
        // cards are the game's objects.
        auto lock = gameManager->lock();
        arena_ = gameManager->getArena();
        players = gameManager->players;
        deck = gameManager->deck;
    }
    // Whatever keeps the game alive keeps its state too.
    arena_->keep(state);
    scoreBoard->setPlayers(players);
}

int CardTable::countActivePlayers() const {
    int active = 0;
    for (const auto& [id, p] : players)
        if (!p->isOut) ++active;
    return active;
}

void CardTable::stackForDeal(int activePlayers, ZeltoPlayer* starter) {
    // The deck in the order of this round's shuffle: each card goes where the game dealt it.
    {
        auto lock = gameManager->lock();
        // The manager's order is taken over only when it has as many cards as the table's list;
        // otherwise the table keeps the order it has.
        if (gameManager->deck.size() == deck.size()) deck = gameManager->deck;
    }
    discardTopZ = kDiscardBaseZ;
    const int total = static_cast<int>(deck.size());
    // Fourteen cards for each active player and one extra. Four players take 57, so of a 106-card
    // deck the first 49 stay on the main pile and the cards from index 49 on go in front of the
    // starter.
    const int dealt = 14 * activePlayers + 1;
    const float a = static_cast<float>(layout->deckAngle);
    const float ca = std::cos(radians(a)), sa = std::sin(radians(a));
    const Vec2 base = mainDeckHolder->getPosition();
    // Shifts the pile's start back along its diagonal. A holder 300 wide at 45 degrees gives (150
    // - 54) * 0.707, cut to 67, so the lowest card lies 67 left of and 67 above the holder's
    // position.
    const float s = std::trunc((mainDeckHolder->getContentSize().width / 2 - 54) * ca);
    // One step from the starter's seat towards the middle of the table.
    Vec2 pileAt = base;
    if (starter) {
        // Expects seat rotations of 0, 90, 180 or 270. A seat at 180 faces down the screen, 90
        // right, 270 left, and other values count as facing up. With a seat scale of 0.6 the pile
        // lies 0.6 * 251 + 40 = 190.6 from the seat.
        const int r = static_cast<int>(starter->seatRotation) % 360;
        const Vec2 towards = r == 180 ? Vec2(0, -1) : r == 90 ? Vec2(1, 0) : r == 270 ? Vec2(-1, 0) : Vec2(0, 1);
        pileAt = seatPoint(starter) + towards * (starter->seatScale * kCardHeight + 40);
    }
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
            // Unlike stackDeck(), the steps start at zero: cards 0 to 5 share the first position,
            // cards 6 to 11 lie 5 further along, and so on.
            const float step = static_cast<float>(5 * (i / 6));
            card->updatePosition(std::trunc(base.x - s) + ca * step, std::trunc(base.y + s) - sa * step, true);
            sprite->setRotation(a);
            sprite->setLocalZOrder(kMainDeckBaseZ + i);
        } else {
            card->updatePosition(pileAt.x, pileAt.y, true);
            sprite->setRotation(starter ? starter->seatRotation : 0);
            sprite->setLocalZOrder(kHandBaseZ + i);
        }
    }
    cardBatch->sortAllChildren();
}

size_t CardTable::addMeldHolder(CardSuit* shown, const ZeltoPlayer* owner, const Vec2& spot) {
    // Owned by meldHolders from here on, together with the display copy it is given;
    // discardMeldHolders() frees both.
    auto* holder = new CardSuitHolder();
    holder->cardSuit = shown;
    holder->cardSpacing = 30;
    holder->frameMargin = 8;
    // The same scale that playDropAnimation() gives the flying cards, so they arrive at the size
    // the holder shows.
    holder->scale = layout->scale * 0.6f;
    holder->rotation = (owner ? owner->seatRotation : 0) * static_cast<float>(layout->meldRotationFactor);
    holder->minSlots = static_cast<int>(shown->cards.size());
    holder->position = spot;
    // Taken before the push, so it is the new holder's place in the list. The caller builds the
    // refresh timer's name from it, and discarding cancels the timer by that name.
    const size_t index = meldHolders.size();
    meldHolders.push_back(holder);
    holder->refresh();
    tableLayer->addChild(holder->frame);
    return index;
}

// ---------------------------------------------------------------------------------------------
// Hands

void CardTable::refreshHand(ZeltoPlayer* player) {
    if (!player) {
        plat::log("player null");
        return;
    }
    std::vector<Card*> hand;
    {
        // The game's own hand is sorted in place and then copied under the lock, so the layout
        // below can work on the copy without holding the game up.
        auto lock = gameManager->lock();
        std::sort(player->hand.begin(), player->hand.end(), Croupier::RankComparer());
        hand = player->hand;
    }
    if (hand.empty()) return;
    const float s = player->seatRotation;
    const Vec2 seat = seatPoint(player);
    const float w = visibleSize.width;
    Vec2 centre;
    // The cards lie on a circle whose centre is one radius away from the seat, on the side that
    // brings the card at the seat's own angle onto the seat point. For rotation 270 the centre is
    // at seat.x + R and the sine is -1, which leads back to seat.x.
    float R = kOpponentFanRadius, g = -4;
    const int rotation = static_cast<int>(s) % 360;
    if (rotation == 0) {
        R = kFanRadiusFactor * w;
        // The local fan is wider: its radius grows with the screen, and the card at angle 0 lies
        // kFanLift above the seat point and 25 to its right.
        centre = Vec2(seat.x + 25, kFanLift + seat.y - R);
        g = kFanAngleStep;
    } else if (rotation == 270) {
        centre = Vec2(seat.x + R, seat.y);
        g = 4;
    } else if (rotation == 90) {
        centre = Vec2(seat.x - R, seat.y);
    } else {
        centre = Vec2(seat.x, seat.y + R);
    }
    const float n = static_cast<float>(hand.size());
    for (size_t l = 0; l < hand.size(); ++l) {
        Card* card = hand[l];
        Sprite* sprite = card->getSprite();
        if (!sprite) continue;
        // A movement still running would pull the card away from its new place in the fan.
        sprite->stopAllActions();
        // For a seat at 270 with g = 4 and 14 cards, card 0 gets 270 + 4 * (0 - 7) = 242 degrees,
        // card 7 exactly 270 and card 13 gets 294.
        const float angle = s + g * (static_cast<float>(l) - n / 2);
        card->updatePosition(centre.x + R * std::sin(radians(angle)), centre.y + R * std::cos(radians(angle)), true);
        // Ranks ten apart leave free values between neighbours: a card given rank 15 sorts between
        // those at 10 and 20 the next time the hand is laid out.
        card->setRank(10 * static_cast<int>(l));
        card->hide(handFaceDown(player));
        sprite->setScale(player->seatScale);
        sprite->setRotation(angle);
        sprite->setLocalZOrder(kHandBaseZ + static_cast<int>(l));
    }
    cardBatch->sortAllChildren();
}

void CardTable::refreshAllHands() {
    for (const auto& [id, p] : players) refreshHand(p);
}

void CardTable::menuSortCardsCallback() {
    UICommonUtil::playClick();
    if (!localPlayer) return;
    {
        auto lock = gameManager->lock();
        // refreshHand() sorts the hand again by rank, so the new order has to be written into the
        // ranks or it would be lost there. The block ends before that call because refreshHand()
        // takes the lock itself.
        std::sort(localPlayer->hand.begin(), localPlayer->hand.end(), Croupier::CardValueComparerReverse1());
        int rank = 1;
        for (Card* c : localPlayer->hand) c->setRank(rank++);
    }
    refreshHand(localPlayer);
}

void CardTable::discardMeldHolders() {
    for (CardSuitHolder* holder : meldHolders) {
        if (!holder) continue;
        holder->discarded = true;
        if (holder->cardSuit) {
            // The holder owns this display copy but not the cards in it, which belong to the game.
            // The list is emptied first so that the copy goes without them.
            holder->cardSuit->cards.clear();
            delete holder->cardSuit;
            holder->cardSuit = nullptr;
        }
    }
    // Cancels each holder's pending "refresh_holder_" + index timer and frees the holders.
    CardSuitHolder::discardAll(meldHolders, this);
}

// ---------------------------------------------------------------------------------------------
// The queue

void CardTable::onAnimateCard(const ZeltoCustomEventData& event) {
    // One step plays at a time. While animating is set, events are copied into the queue, and
    // onCardAnimationDone() takes them out in the order they came.
    if (animating) {
        eventQueue.push_back(event);
        return;
    }
    playCardAnimation(event);
}

void CardTable::onCardsDropped(const ZeltoCustomEventData& event) {
    if (animating) {
        eventQueue.push_back(event);
        return;
    }
    playDropAnimation(event);
}

void CardTable::onRoundOver(const ZeltoCustomEventData& event) {
    // The queue is checked as well as the flag, so the end of a round cannot overtake moves that
    // are still waiting to be shown.
    if (animating || !eventQueue.empty()) {
        eventQueue.push_back(event);
        return;
    }
    finishRound(event);
}

void CardTable::onGameOver(const ZeltoCustomEventData& event) {
    if (animating || !eventQueue.empty()) {
        eventQueue.push_back(event);
        return;
    }
    // The second argument tells whether the event had to wait in the queue; onCardAnimationDone()
    // passes true.
    endGame(event, false);
}

void CardTable::onCardAnimationDone(const ZeltoCustomEventData& event, bool refresh, bool reorder) {
    onAnimationEnded();
    if (reorder) cardBatch->sortAllChildren();
    // The flag is still set here, so events that the continuation raises directly are queued and
    // found by the check just below, instead of starting a second step in the middle of this one.
    if (event.callback) event.callback(); // no-op once the animation has called it
    if (eventQueue.empty()) {
        animating = false;
        if (refresh) refreshHand(event.player);
        return;
    }
    ZeltoCustomEventData next = std::move(eventQueue.front());
    eventQueue.pop_front();
    // When the next step belongs to the same player, the hand is left alone until that step is
    // over. Laying it out now would stop the actions of its cards and place them anew between two
    // moves.
    if (refresh && next.player != event.player) refreshHand(event.player);
    switch (next.type) {
        // The flag is cleared before the handlers that end a round or game. The default case
        // leaves it set, as the next card step follows directly.
        case ZeltoEvent::GameOver:
            animating = false;
            endGame(next, true);
            break;
        case ZeltoEvent::CardsDropped:
            animating = false;
            playDropAnimation(next);
            break;
        case ZeltoEvent::RoundOver:
        case ZeltoEvent::Freesh: // a redeal ends the round like any round end
            animating = false;
            finishRound(next);
            break;
        default: playCardAnimation(next); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Draws, placements, joker swaps and throws

CardSuitHolder* CardTable::holderForMeld(int meldId) const {
    // Compares the ids of the display copies, so it finds a meld only after its lay-down has been
    // played. Callers have to expect a null result.
    for (CardSuitHolder* h : meldHolders)
        if (h && h->cardSuit && h->cardSuit->id == meldId) return h;
    return nullptr;
}

void CardTable::swapIntoDisplayCopy(CardSuitHolder* holder, Card* joker, Card* card) {
    CardSuit* shown = holder->cardSuit;
    // The card takes the joker's exact place, which keeps the meld in sequence; if the joker is
    // not in the copy, the card goes at the end. Just the display copy changes here, not the
    // game's meld.
    auto it = std::find(shown->cards.begin(), shown->cards.end(), joker);
    if (it != shown->cards.end()) {
        *it = card;
    } else {
        shown->cards.push_back(card);
    }
    shown->lock(true);
}

void CardTable::playCardAnimation(const ZeltoCustomEventData& source) {
    // Set before the step functions run because some of them clear it again when there is nothing
    // to animate.
    animating = true;
    CardStep step;
    step.event = onceCopy(source);
    step.player = step.event->player;
    step.card = step.event->card;
    step.sprite = step.card ? step.card->getSprite() : nullptr;
    step.replayed = replaysMove(*step.event);
    auto event = step.event;
    float t = 0.1f;
    switch (event->type) {
        case ZeltoEvent::TakeFromMainDeck:
        case ZeltoEvent::TakeFromTrash: t = animateDraw(step); break;
        case ZeltoEvent::CardPlaced: t = animatePlacement(step); break;
        case ZeltoEvent::JokerReplaced: t = animateJokerSwap(step); break;
        case ZeltoEvent::CardThrown: t = animateThrow(step); break;
        default: animating = false; break;
    }
    // The timer is what ends the step, even when there was no sprite to move. It holds the event
    // copy alive and calls the continuation if the animation has not done so. The returned time is
    // multiplied by the time factor here.
    scheduleOnce([this, event](float) { onCardAnimationDone(*event, true, true); }, t * kAnimationTimeFactor,
        "delayed_animation");
}

float CardTable::animateDraw(const CardStep& step) {
    const float f = kAnimationTimeFactor;
    ZeltoPlayer* player = step.player;
    Card* card = step.card;
    Sprite* sprite = step.sprite;
    auto continuation = [event = step.event] {
        if (event->callback) event->callback();
    };
    onDrawOrThrowShown();
    if (!sprite || !player) {
        animating = false;
        continuation();
        return 0.1f;
    }
    // Hand cards take kHandBaseZ plus their index, so an offset of 55 puts the drawn card over a
    // fan of up to 55 cards.
    cardBatch->reorderChild(sprite, kHandBaseZ + 55);
    const Vec2 seat = seatPoint(player);
    auto moves = [&] {
        return Spawn::create(MoveTo::create(0.5f, seat), ScaleTo::create(0.5f, player->seatScale),
            RotateTo::create(0.3f, player->seatRotation));
    };
    if (step.replayed) {
        // The local seat on auto-play sees its own card as it arrives.
        if (!handFaceDown(player)) card->hide(false);
        // At a time factor of 1 the sequence lasts 0.5 + 0.5 + 0.5 = 1.5 s, and the returned 1.6
        // lets it finish before the timer ends the step.
        sprite->runAction(Sequence::create(
            DelayTime::create(0.5f * f), moves(), DelayTime::create(0.5f * f), CallFunc::create(continuation)));
        return f + 0.6f;
    }
    const Vec2 pile = step.event->type == ZeltoEvent::TakeFromMainDeck ? mainDeckPosition : discardPilePosition;
    const Vec2 at = sprite->getPosition();
    // A sprite still within 30 of the pile on both axes was not dragged away, so it has to fly to
    // the seat. With the pile at x = 400, a card at 425 counts as still there and one at 431 does
    // not.
    if (std::fabs(at.x - pile.x) <= 30 && std::fabs(at.y - pile.y) <= 30) {
        card->hide(handFaceDown(player));
        sprite->runAction(Sequence::create(moves(), CallFunc::create(continuation)));
        return 0.6f;
    }
    animating = false;
    // The player has already carried the card off the pile, so there is nothing to show and the
    // game goes on at once.
    continuation();
    return 0.1f;
}

// Neither this method nor animateJokerSwap() runs the event's continuation; it is called when the
// timer set by playCardAnimation() ends the step.
float CardTable::animatePlacement(const CardStep& step) {
    const ZeltoCustomEventData* event = step.event.get();
    ZeltoPlayer* player = step.player;
    Card* card = step.card;
    Sprite* sprite = step.sprite;
    CardSuitHolder* holder = event->meld ? holderForMeld(event->meld->id) : nullptr;
    if (!holder || !sprite) return 0.1f; // nothing to show; the timer ends the step
    if (event->secondCard) {
        // A joker went out of play for this card: it leaves the display copy too.
        swapIntoDisplayCopy(holder, event->secondCard, card);
        if (event->secondCard->hasSprite()) event->secondCard->getSprite()->setVisible(false);
    } else {
        // The copy only mirrors a move that the game has reported, so the card is added without
        // checking the rules again.
        holder->cardSuit->addCardWithNoValidation(card, true);
    }
    // The meld may belong to someone other than the player placing the card, and it is the owner's
    // holders that need laying out.
    ZeltoPlayer* owner = playerById(holder->cardSuit->ownerId);
    const Vec2 frameAt = holder->frame->getPosition();
    const Vec2 at = sprite->getPosition();
    if (step.replayed || at.x < frameAt.x - 30 || at.y < frameAt.y - 30) {
        card->hide(false);
        sprite->setPosition(seatPoint(player));
        sprite->runAction(Sequence::create(Spawn::create(MoveTo::create(0.6f, frameAt), ScaleTo::create(0.6f, 0.6f),
                                               CallFunc::create([] { playCardPlace(); })),
            CallFunc::create([this, owner, holder] {
                // The round can be cleared while the card is in the air. The captured pointer is
                // therefore looked up in the list before it is used.
                if (std::find(meldHolders.begin(), meldHolders.end(), holder) == meldHolders.end()) return;
                refreshCardSuitHolders(owner);
                holder->refreshCards();
            })));
        return 0.7f;
    }
    refreshCardSuitHolders(owner);
    holder->refreshCards();
    animating = false;
    return 0.1f;
}

float CardTable::animateJokerSwap(const CardStep& step) {
    const float f = kAnimationTimeFactor;
    ZeltoPlayer* player = step.player;
    Card* card = step.card;
    Sprite* sprite = step.sprite;
    CardSuitHolder* holder = step.event->meld ? holderForMeld(step.event->meld->id) : nullptr;
    Card* joker = step.event->secondCard;
    // Without these there is nothing to move. The step still ends after the short time returned,
    // and the queue goes on.
    if (!holder || !sprite || !player) return 0.1f;
    if (joker) swapIntoDisplayCopy(holder, joker, card);
    const Vec2 frameAt = holder->frame->getPosition();
    card->hide(false);
    sprite->setPosition(seatPoint(player));
    sprite->runAction(
        Sequence::create(Spawn::create(MoveTo::create(0.5f, frameAt), CallFunc::create([] { playCardPlace(); })),
            CallFunc::create([this, holder] {
                if (std::find(meldHolders.begin(), meldHolders.end(), holder) != meldHolders.end())
                    holder->refreshCards();
            })));
    if (joker && joker->hasSprite()) {
        Sprite* js = joker->getSprite();
        // An earlier placement may have hidden this joker's sprite. It appears at the meld and
        // flies to the seat of the player who won it.
        js->setVisible(true);
        js->setPosition(frameAt);
        const bool human = player->type == PlayerType::Human;
        // At a time factor of 1 the joker waits 0.4 s and then moves for up to 0.5 s, so it
        // arrives after 0.9 s, within the 1.2 returned below.
        js->runAction(Sequence::create(DelayTime::create(0.4f * f),
            Spawn::create(ScaleTo::create(0.4f * f, player->seatScale),
                RotateTo::create(0.4f * f, player->seatRotation), MoveTo::create(0.5f * f, seatPoint(player)),
                CallFunc::create([human] {
                    if (human)
                        UICommonUtil::playEffect("sounds/winning.wav", 1.0f);
                    else
                        playCardPlace(1.0f);
                }))));
    }
    return 1.2f;
}

float CardTable::animateThrow(const CardStep& step) {
    ZeltoPlayer* player = step.player;
    Card* card = step.card;
    Sprite* sprite = step.sprite;
    auto continuation = [event = step.event] {
        if (event->callback) event->callback();
    };
    // refreshTurnPointer() also updates the player before the one it is given, so one call covers
    // both sides of the turn change. It comes before the sprite test so that the pointers move
    // even when there is no card to show.
    if (player && player->next) refreshTurnPointer(player->next);
    if (!sprite) return 0.1f;
    // Grows with each throw so that the newest card covers the earlier ones. It goes back to its
    // base when a round is stacked or the main deck is refilled.
    discardTopZ += 1;
    cardBatch->reorderChild(sprite, discardTopZ);
    onDrawOrThrowShown();
    const Vec2 at = sprite->getPosition();
    const Vec2 pile = discardPilePosition;
    if (step.replayed || at.x < pile.x - 30 || at.y < pile.y - 30) {
        card->hide(false);
        sprite->runAction(Sequence::create(Spawn::create(MoveTo::create(0.4f, pile), RotateTo::create(0.2f, 0),
                                               ScaleTo::create(0.2f, 0.6f), CallFunc::create([] { playCardPlace(); })),
            CallFunc::create([card] { card->refreshInitialPosition(); }), CallFunc::create(continuation)));
        return 0.5f;
    }
    playCardPlace();
    // The card was dropped on the pile by hand and stays where it lies. The flag remains set until
    // the timer fires, so events raised by the continuation wait in the queue.
    card->refreshInitialPosition();
    continuation();
    return 0.1f;
}

// ---------------------------------------------------------------------------------------------
// Lay-downs

void CardTable::playDropAnimation(const ZeltoCustomEventData& source) {
    animating = true;
    auto event = onceCopy(source);
    const float f = kAnimationTimeFactor;
    const DropModel* drop = event->dropModel;
    ZeltoPlayer* player = drop ? playerById(drop->playerId) : event->player;
    std::vector<int> sizes;
    if (drop)
        for (const CardSuitModel* m : drop->newMelds) sizes.push_back(m ? static_cast<int>(m->cards.size()) : 0);
    // Asked for in one go, before any new holder joins the list, so the layout sees the melds
    // already on the table and the sizes of the new ones together.
    const std::vector<Vec2> spots = player ? layout->prepareSpots(player, meldHolders, sizes) : std::vector<Vec2>();

    // The running start time of the lay-down. At a time factor of 1 a meld of three starts its
    // cards at 0, 0.1 and 0.2, its holder is refreshed at 0.3 + 0.45 = 0.75, and the next meld
    // begins at 0.8.
    float B = 0;
    size_t j = 0;
    if (drop) {
        for (const CardSuitModel* model : drop->newMelds) {
            if (!model) continue;
            CardSuit* tableMeld = nullptr;
            {
                // The event carries a model of the meld; the cards come from the game's own meld
                // with the same id, looked up under the lock because the game can change the list.
                auto lock = gameManager->lock();
                for (CardSuit* m : gameManager->tableMelds)
                    if (m->id == model->id) tableMeld = m;
            }
            if (!tableMeld || j >= spots.size()) {
                plat::log("suit %d not found in CardSuits", model->id);
                continue;
            }
            // A separate object under the same id: the animations change it step by step, while
            // the game's own meld may already be further on. Its list holds the same cards, not
            // copies of them.
            auto* shown = new CardSuit();
            shown->showsOnly = true;
            shown->id = tableMeld->id;
            shown->ownerId = tableMeld->ownerId;
            shown->cards = tableMeld->cards;
            shown->lock(false);

            const size_t index = addMeldHolder(shown, player, spots[j]);
            CardSuitHolder* holder = meldHolders[index];

            int c = 0;
            for (Card* card : shown->cards) {
                Sprite* sprite = card->getSprite();
                if (!sprite) continue;
                // Captured by value, since c has moved on by the time the action runs. The z order
                // follows the place in the meld, so later cards overlap earlier ones.
                const int z = c;
                sprite->runAction(Sequence::create(DelayTime::create(B * f), CallFunc::create([card, sprite, z] {
                    card->hide(false);
                    sprite->setLocalZOrder(z);
                }),
                    Spawn::create(ScaleTo::create(0.4f, layout->scale * 0.6f), MoveTo::create(0.4f, spots[j]),
                        RotateTo::create(0.4f, holder->rotation)),
                    CallFunc::create([card] { card->refreshInitialPosition(); })));
                B += 0.1f;
                ++c;
            }
            // Named by the holder's place in the list, as the holders' discarding cancels them.
            scheduleOnce(
                [this, holder](float) {
                    bool onTable;
                    {
                        // The game may have cleared its melds while the cards were flying. In that
                        // case the holder is left alone and no sound is played.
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
    // Shares its name with the timer of the card steps, as both end the current step. If the event
    // brought no lay-down, B is 0 and the step ends as soon as the timer fires, so the queue is
    // not left waiting.
    scheduleOnce(
        [this, event, player](float) {
            refreshMinDrop(gameState->currentMinimum, true);
            refreshCardSuitHolders(player);
            onCardAnimationDone(*event, true, true);
        },
        B * f, "delayed_animation");
}

void CardTable::refreshCardSuitHolders(ZeltoPlayer* player) {
    if (!player) return;
    layout->refreshSuitHolders(meldHolders, player);
}

// ---------------------------------------------------------------------------------------------
// Refill of the main deck

void CardTable::onRefillMainDeck(const ZeltoCustomEventData&) {
    // Plays straight away, outside the queue: it neither checks nor sets the animating flag.
    UICommonUtil::playEffect("sounds/refill.wav", 1.0f);
    discardTopZ = kDiscardBaseZ;
    std::vector<Card*> pile;
    {
        // Copied under the lock, so the loop below is not affected if the game draws from the deck
        // meanwhile.
        auto lock = gameManager->lock();
        pile = gameManager->mainDeck;
    }
    const Vec2 base = mainDeckHolder->getPosition();
    for (size_t k = 0; k < pile.size(); ++k) {
        Card* card = pile[k];
        Sprite* sprite = card->getSprite();
        if (!sprite) continue;
        // The same six-card steps as in stackDeck(), written for the fixed 45 degrees set below:
        // card 0 lands 45 left of and 45 above the holder's position, card 60 lands 5 right and 5
        // below.
        const int q = 5 * ((static_cast<int>(k) - 54) / 6);
        cardBatch->reorderChild(sprite, static_cast<int>(k));
        const Vec2 to(
            static_cast<float>(static_cast<int>(base.x) + q), static_cast<float>(static_cast<int>(base.y) - q));
        // The cards leave 0.02 s apart, so card 50 starts after 1 s. Each is turned face down on
        // arrival, and its resting position is recorded only then, once it is in place.
        sprite->runAction(Sequence::create(DelayTime::create(0.02f * static_cast<float>(k)), MoveTo::create(0.1f, to),
            CallFunc::create([card, sprite] {
                card->hide(true);
                sprite->setRotation(45);
                card->refreshInitialPosition();
            })));
    }
}
