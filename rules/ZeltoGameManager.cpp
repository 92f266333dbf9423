/*
 * Runs a meld-laying card game for two to four players: seating, dealing, draws, lay-downs,
 * placements, discards, scoring and the end of a round or game. A move changes the hands, piles
 * and tableMelds, calls onPlayerActionDone to update the turn flags, then queues an event that
 * describes it. The expected order is initNewGame, startGame, startNewRound, startPlaying, and
 * then draws, lay-downs and throws until roundOver or gameOver is set. Moves run under mutex_ and
 * call one another while holding it, so the mutex must allow a thread to lock it again.
 */
#include "rules/ZeltoGameManager.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <tuple>

#include "core/ZeltoAchievementHelper.h"
#include "rules/Croupier.h"

ZeltoGameManager* ZeltoGameManager::_manager = nullptr;
// The generator state belongs to the thread: seeding on one thread has no effect on shuffles made
// by another, which go on from their own _lcg (0 until seeded).
thread_local uint32_t ZeltoGameManager::_seed = 0;
thread_local uint32_t ZeltoGameManager::_lcg = 0;
uint32_t ZeltoGameManager::_initialSeed = 0;

namespace {

// When set, it takes the place of the shared instance for code on this thread; null means that the
// shared instance is used.
thread_local ZeltoGameManager* boundManager = nullptr;

bool isJoker(const Card* c) { return c->cardValue == CardValue::Joker; }

// Matches by pointer, not by id, and does nothing if the card is not in the hand.
void removeFromHand(ZeltoPlayer* p, Card* card) {
    auto it = std::find(p->hand.begin(), p->hand.end(), card);
    if (it != p->hand.end()) p->hand.erase(it);
}

// A card's values as they were before a move touched them.
struct CardSnapshot {
    Card* card;
    int gameValue;
    bool valueFixed;
    int rank;
    void restore() const {
        card->gameValue = gameValue;
        card->valueFixed = valueFixed;
        card->rank = rank;
    }
};

} // namespace

// The nesting of moves: the outermost move that was applied is told to the observer when it
// ends (under the lock, which the move's own guard still holds).
class ZeltoGameManager::MoveScope {
public:
    // Declare it after the Lock in a method: locals are destroyed in reverse order, so the
    // observer is then called before the lock is released.
    MoveScope(ZeltoGameManager& manager) : manager_(manager) { ++manager_.moveDepth_; }
    ~MoveScope() {
        // The depth goes down whatever the other conditions say. A move that returns early without
        // calling applied() leaves kind_ at None and is not reported; a nested move, such as a
        // placement inside layDown, ends at a depth above 0 and stays silent.
        if (--manager_.moveDepth_ == 0 && kind_ != ZeltoEvent::None && manager_.moveObserver_)
            manager_.moveObserver_(kind_, playerId_);
    }
    MoveScope(const MoveScope&) = delete;
    MoveScope& operator=(const MoveScope&) = delete;
    void applied(ZeltoEvent kind, int playerId) {
        kind_ = kind;
        playerId_ = playerId;
    }

private:
    ZeltoGameManager& manager_;
    ZeltoEvent kind_ = ZeltoEvent::None;
    int playerId_ = -1;
};

ZeltoGameManager::ZeltoGameManager() = default;
ZeltoGameManager::~ZeltoGameManager() = default;

ZeltoGameManager* ZeltoGameManager::getInstance() {
    // The binding is looked up first, so a bound thread does not create the shared instance. That
    // instance is built on first use and is not deleted here.
    if (boundManager) return boundManager;
    static ZeltoGameManager* instance = [] {
        _manager = new ZeltoGameManager();
        return _manager;
    }();
    return instance;
}

// Returns the earlier binding so that the caller can put it back afterwards; passing null returns
// the thread to the shared instance.
ZeltoGameManager* ZeltoGameManager::bindToThread(ZeltoGameManager* manager) {
    ZeltoGameManager* before = boundManager;
    boundManager = manager;
    return before;
}

// Holds the depth one higher for its whole life, so no MoveScope inside it reaches 0 and the
// observer hears nothing. The lock is taken before the count changes, and the destructor lowers
// the count before lock_ is released.
ZeltoGameManager::QuietMoves::QuietMoves(ZeltoGameManager& manager) : manager_(manager), lock_(manager.mutex_) {
    ++manager_.moveDepth_;
}

ZeltoGameManager::QuietMoves::~QuietMoves() { --manager_.moveDepth_; }

void ZeltoGameManager::setMoveObserver(MoveObserver observer) {
    Lock g(mutex_);
    moveObserver_ = std::move(observer);
}

// Clearing the queue drops what still waits here. Raising the generation marks events that were
// already taken out of the queue as old, because they carry the number that was current when they
// were made.
void ZeltoGameManager::invalidatePending() {
    Lock g(mutex_);
    events.clear();
    generation_.fetch_add(1);
}

// Only GameOver and RoundOver are accepted, and other types are ignored. It queues the event
// alone: no score or state flag changes, and an unknown id gives an event with a null player.
void ZeltoGameManager::queueRoundEnd(ZeltoEvent type, int playerId) {
    Lock g(mutex_);
    if (type != ZeltoEvent::GameOver && type != ZeltoEvent::RoundOver) return;
    queueEvent(makeEvent(type, getPlayer(playerId)));
}

// ---------------------------------------------------------------------------------------------
// Generator

uint32_t ZeltoGameManager::nextRandom() {
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The result is bits 16 to
    // 30, so 0 to 32767: from _lcg = 1 the state becomes 1103527590 and the number returned is
    // 16838.
    _lcg = _lcg * 1103515245u + 12345u;
    return (_lcg >> 16) & 0x7FFFu;
}

void ZeltoGameManager::shuffle(std::vector<Card*>& cards) {
    // With an empty vector, size() - 1 would wrap to a huge index, so short input leaves before
    // the loop.
    if (cards.size() < 2) return;
    // Goes from the last card down and swaps each with one at or below it. It takes exactly size -
    // 1 numbers from the generator, so the same seed, starting order and number of earlier calls
    // give the same result.
    for (size_t i = cards.size() - 1; i >= 1; --i) {
        uint32_t r = nextRandom();
        size_t j = size_t(r % uint32_t(i + 1));
        std::swap(cards[i], cards[j]);
    }
}

uint32_t ZeltoGameManager::seedGenerator(uint32_t seed) {
    // 0 asks for a seed from the clock. The seed really used is returned, so a caller can pass it
    // again to repeat the sequence.
    _seed = seed != 0 ? seed : uint32_t(uint64_t(std::time(nullptr)) & 0xFFFFFFFFu);
    _lcg = _seed;
    return _seed;
}

// ---------------------------------------------------------------------------------------------
// Helpers

ZeltoPlayer* ZeltoGameManager::getPlayer(int playerId) {
    auto it = players.find(playerId);
    return it == players.end() ? nullptr : it->second;
}

// The caller gets a share in the ownership, so the objects stay valid for it even if the game is
// stopped meanwhile. Before a game exists it falls back to the arena of the deck.
std::shared_ptr<ZeltoGameArena> ZeltoGameManager::getArena() {
    Lock g(mutex_);
    return gameArena_ ? gameArena_ : deckArena_;
}

// Points go by the printed value, not by gameValue: 2 to 9 count as themselves and any other value
// counts 10, so a 7 gives 7 while values 1 and 13 give 10 each.
int ZeltoGameManager::handCardPoints(const Card* card) {
    int v = int(card->cardValue);
    return (v >= 2 && v <= 9) ? v : 10;
}

void ZeltoGameManager::setEventQueuedHook(std::function<void()> hook) {
    Lock g(mutex_);
    eventQueuedHook_ = std::move(hook);
}

size_t ZeltoGameManager::pendingEvents() {
    Lock g(mutex_);
    return events.size();
}

// Copies the card's gameValue at this moment, since later moves or a new deal can change it on the
// card. The generation and the arena tie the event to the game it was made in. Call it after the
// move has changed the card and with the lock held.
ZeltoCustomEventData ZeltoGameManager::makeEvent(ZeltoEvent type, ZeltoPlayer* player, Card* card) {
    ZeltoCustomEventData ev;
    ev.type = type;
    ev.player = player;
    ev.card = card;
    ev.cardGameValue = card ? card->gameValue : 0;
    ev.generation = generation_.load();
    ev.keepAlive = gameArena_ ? gameArena_ : deckArena_;
    return ev;
}

// Takes no lock itself; its callers hold it. The hook therefore runs inside the move, on the
// thread that makes it, and possibly before the move has finished.
void ZeltoGameManager::queueEvent(ZeltoCustomEventData ev) {
    if (ev.type == ZeltoEvent::CardsDropped || ev.type == ZeltoEvent::CardPlaced
        || ev.type == ZeltoEvent::JokerReplaced)
        refillsSinceTableMove_ = 0;
    events.push_back(std::move(ev));
    if (eventQueuedHook_) eventQueuedHook_();
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ZeltoGameManager::initDeck() {
    Lock g(mutex_);
    deckArena_ = std::make_shared<ZeltoGameArena>();
    // A running game takes a share in the new deck's arena as well, so its events keep these cards
    // alive even if deckArena_ is replaced later.
    if (gameArena_) gameArena_->keep(deckArena_);
    deck = Croupier::GetCardDeck(GameType::Zelto);
    jokerCards.clear();
    for (Card* c : deck) {
        // The arena takes ownership of the cards; deck, jokerCards, hands, piles and melds hold
        // plain pointers to them.
        deckArena_->adopt(c);
        if (isJoker(c)) jokerCards.push_back(c);
    }
}

void ZeltoGameManager::initNewGame(ZeltoGameState* newState) {
    Lock g(mutex_);
    if (!newState) {
        zeltoLog("ZeltoGameManager::initNewGame without a game state");
        return;
    }
    // Raised only after the null check, so a call without a state leaves the running game and its
    // events untouched. From here on, events of the earlier game no longer match the generation.
    generation_.fetch_add(1);
    gameArena_ = std::make_shared<ZeltoGameArena>();
    if (deckArena_) gameArena_->keep(deckArena_);
    state = newState;
    players.clear();
    events.clear();
    trash.clear();
    mainDeck.clear();
    if (state->nbPlayers < 2 || state->nbPlayers > 4) state->nbPlayers = std::clamp(state->nbPlayers, 2, 4);

    static const char* const names[] = {"Joueur1", "CPU1", "CPU2", "CPU3"};
    int n = state->nbPlayers;
    for (int i = 0; i < n; ++i) {
        // Two players sit at seats 0 and 2 instead of 0 and 1, so the second one is named CPU2
        // while its id stays 1. With three or four players, seat and id are the same.
        int seat = n == 2 ? 2 * i : i;
        auto* p = gameArena_->adopt(new ZeltoPlayer(i, names[seat], i == 0 ? PlayerType::Human : PlayerType::Computer));
        p->level = BotPlayerLevel(state->level);
        p->applySeat(seat);
        players[i] = p;
    }
    // Links the players in a ring, which needs all of them created first. Adding n before the
    // subtraction keeps the index from going negative: for n = 3, player 0 gets (0 + 3 - 1) % 3 =
    // 2 as previous.
    for (int i = 0; i < n; ++i) {
        players[i]->next = players[(i + 1) % n];
        players[i]->previous = players[(i + n - 1) % n];
    }
    state->localPlayerId = 0;
}

void ZeltoGameManager::startGame() {
    Lock g(mutex_);
    if (!state) return;
    zeltoLog("ZeltoGameManager::startGame");
    state->gameOver = false;
    state->started = true;
    queueEvent(makeEvent(ZeltoEvent::GameStarted, getPlayer(state->localPlayerId)));
}

void ZeltoGameManager::startNewRound() {
    Lock g(mutex_);
    MoveScope move(*this);
    if (!state || players.empty()) return;
    // A negative round means that nothing was dealt yet, so the starter already in the state is
    // kept. Otherwise the start passes to the next player still in.
    if (state->round >= 0) {
        ZeltoPlayer* current = getPlayer(state->starterId);
        if (current) {
            // setPlayerOut leaves the links of a removed player as they were, so the walk also
            // works from a starter who has just gone out. That old link may lead to another
            // removed player, hence the isOut test on the way.
            ZeltoPlayer* p = current->next;
            while (p && p != current && p->isOut) p = p->next;
            if (p) state->starterId = p->id;
        }
    }
    if (!getPlayer(state->starterId)) state->starterId = players.begin()->first;
    ZeltoPlayer* starter = getPlayer(state->starterId);

    state->currentPlayerId = starter->id;
    state->tableTurns = 0;
    state->round += 1;
    state->currentMinimum = state->minDrop;
    state->roundOver = false;
    state->redeal = false;
    // With safeTurn on, lay-downs stay closed until onPlayerActionDone counts the starter's second
    // turn.
    state->dropAllowed = !state->safeTurn;
    playing = false;
    tableMelds.clear();
    refillsSinceTableMove_ = 0;
    for (Card* j : jokerCards) {
        j->valueFixed = false;
        j->gameValue = 15;
    }
    for (auto& [id, p] : players) {
        p->hand.clear();
        p->hasOpened = false;
        p->hasDrawn = false;
        p->canDraw = false;
        p->mustOpen = false;
        p->canDrop = false;
        p->openedWithMinimum = false;
        p->cardsOnTable = 0;
        p->penaltyTurns = 0;
        p->lastDrawnCard = nullptr;
    }
    // The deal needs starterId to be settled and the hands to be empty, because it appends to
    // them.
    distributeCards();
    zeltoLog("ZeltoGameManager startNewRound");
    queueEvent(makeEvent(ZeltoEvent::RoundStarted, starter));
    move.applied(ZeltoEvent::RoundStarted, starter->id);
}

// distributeCards sorts and shuffles again, so the order made here does not survive until the
// deal. What does carry over is the generator, which has moved on by deck.size() - 1 numbers and
// so changes the next deal.
void ZeltoGameManager::shuffleCards() {
    Lock g(mutex_);
    std::sort(deck.begin(), deck.end(), Croupier::CardIdComparer());
    shuffle(deck);
}

void ZeltoGameManager::distributeCards() {
    Lock g(mutex_);
    if (!state) return;
    trash.clear();
    mainDeck.clear();
    if (deck.empty()) initDeck();
    // Sorting first removes the traces of earlier deals, so the result depends on the generator
    // and not on the order the last round left.
    std::sort(deck.begin(), deck.end(), Croupier::CardIdComparer());
    shuffle(deck);

    int active = 0;
    for (auto& [id, p] : players)
        if (!p->isOut) ++active;
    // Clears what the last round wrote on the cards, such as an ace that counted as 14.
    for (Card* c : deck) {
        c->valueFixed = false;
        c->gameValue = int(c->cardValue);
    }
    ZeltoPlayer* starter = getPlayer(state->starterId);
    int n = int(deck.size());
    int k = n - 2;
    // Cards go out from the end of the deck: one to the starter, then seven rounds of pairs along
    // the ring, which makes 15 for the starter and 14 for the others. With 108 cards and 2 active
    // players, index 107 goes to the starter, 106 to 79 are dealt in pairs, and 0 to 78 form the
    // main deck. If the deck is too small, nobody gets a card.
    if (starter && active > 0 && n >= 1 + 14 * active) {
        starter->hand.push_back(deck[size_t(n - 1)]);
        ZeltoPlayer* p = starter;
        for (int pair = 0; pair < 7 * active; ++pair) {
            p->hand.push_back(deck[size_t(k)]);
            p->hand.push_back(deck[size_t(k - 1)]);
            k -= 2;
            p = p->next;
        }
    } else {
        k = n - 1;
    }
    // buyCard takes from the back, so the first draw is deck[k], the card that would have been
    // dealt next. An empty deck gives k = -1 and the loop does not run.
    for (int i = 0; i <= k; ++i) mainDeck.push_back(deck[size_t(i)]);
}

// ---------------------------------------------------------------------------------------------
// Turn flags

void ZeltoGameManager::onPlayerActionDone(int playerId, ZeltoEvent event) {
    Lock g(mutex_);
    ZeltoPlayer* p = getPlayer(playerId);
    if (!p || !state) return;
    switch (event) {
        case ZeltoEvent::TakeFromMainDeck:
        case ZeltoEvent::TakeFromTrash:
            // tableTurns goes up only when the starter draws. startPlaying counts as the first
            // time, so with safeTurn on, 1 > 1 keeps lay-downs closed for the whole first lap and
            // 2 > 1 opens them at the starter's second turn.
            if (p->id == state->starterId) {
                state->tableTurns += 1;
                state->dropAllowed = !state->safeTurn || state->tableTurns > 1;
            }
            // Taking from the trash binds a player who has not opened to do so in this turn; the
            // throw below checks it.
            if (event == ZeltoEvent::TakeFromTrash && !p->hasOpened) p->mustOpen = true;
            p->canDrop = p->hand.size() >= 4 ? state->dropAllowed : false;
            p->hasDrawn = true;
            p->canDraw = false;
            break;
        case ZeltoEvent::CardsDropped: {
            p->hasOpened = true;
            p->mustOpen = false;
            // A drawn card makes the hand one larger, so 4 after the draw is the same limit as 3
            // before it.
            bool enough = p->hasDrawn ? p->hand.size() >= 4 : p->hand.size() >= 3;
            p->canDrop = enough ? (!state->safeTurn || state->tableTurns > 1) : false;
            break;
        }
        case ZeltoEvent::CardThrown: {
            // Must be tested before mustOpen is cleared on the next line. The two penalty turns
            // are used up one by one in skipPenalisedTurn: 2, 1, 0, and the player can draw again
            // on the third turn.
            if (p->mustOpen && !p->hasOpened) p->penaltyTurns = 2;
            p->mustOpen = false;
            p->canDrop = false;
            p->hasDrawn = false;
            p->canDraw = false;
            ZeltoPlayer* next = p->next ? p->next : p;
            state->currentPlayerId = next->id;
            // A penalised player gets the turn but may neither draw nor lay down; the turn moves
            // on through skipPenalisedTurn.
            if (next->penaltyTurns > 0) {
                next->canDraw = false;
                next->canDrop = false;
            } else {
                next->canDraw = true;
                next->canDrop = next->hand.size() >= 3 ? state->dropAllowed : false;
            }
            // An empty hand ends the round in throwCard, so the next player must not draw any
            // more.
            if (p->hand.empty()) next->canDraw = false;
            break;
        }
        default: break;
    }
}

void ZeltoGameManager::startPlaying(int playerId) {
    Lock g(mutex_);
    MoveScope move(*this);
    // Works once per round, as startNewRound and resetRoundState clear the flag. No card moves:
    // the starter was dealt the extra card, and the turn is treated as if it had just been drawn.
    if (playing) return;
    playing = true;
    onPlayerActionDone(playerId, ZeltoEvent::TakeFromMainDeck);
    move.applied(ZeltoEvent::ThrowTurn, playerId);
}

void ZeltoGameManager::skipPenalisedTurn(int playerId) {
    Lock g(mutex_);
    MoveScope move(*this);
    ZeltoPlayer* p = getPlayer(playerId);
    if (!p || p->penaltyTurns <= 0) return;
    // The turn is passed on as if a card had been thrown, but no hand, pile or event queue
    // changes. The penalty goes down only afterwards.
    onPlayerActionDone(playerId, ZeltoEvent::CardThrown);
    p->penaltyTurns -= 1;
    move.applied(ZeltoEvent::TakeTurn, playerId);
}

// ---------------------------------------------------------------------------------------------
// Draws

void ZeltoGameManager::buyCard(int playerId, CardSource source, bool fromServer) {
    Lock g(mutex_);
    MoveScope move(*this);
    ZeltoPlayer* p = getPlayer(playerId);
    // canDraw is cleared by onPlayerActionDone below, so a second draw in the same turn ends here.
    // A refused draw, like one from an empty pile, changes nothing and queues nothing.
    if (!p || !p->canDraw) return;
    std::vector<Card*>& pile = source == CardSource::MainDeck ? mainDeck : trash;
    if (pile.empty()) return;
    Card* card = pile.back();
    pile.pop_back();
    p->hand.push_back(card);
    p->lastDrawnCard = card;
    ZeltoEvent type = source == CardSource::MainDeck ? ZeltoEvent::TakeFromMainDeck : ZeltoEvent::TakeFromTrash;
    onPlayerActionDone(playerId, type);
    ZeltoCustomEventData ev = makeEvent(type, p, card);
    ev.fromServer = fromServer;
    queueEvent(std::move(ev));
    move.applied(type, playerId);
}

// ---------------------------------------------------------------------------------------------
// Lay-downs

bool ZeltoGameManager::dropCardSuits(DropModel* drop) { return layDown(drop, true); }

// Takes over the values and cards as the model gives them, without the opening rules. It returns
// true even when layDown ignored the drop.
bool ZeltoGameManager::dropCardSuitsWithoutValidation(DropModel* drop) {
    layDown(drop, false);
    return true;
}

bool ZeltoGameManager::layDown(DropModel* drop, bool validate) {
    Lock g(mutex_);
    MoveScope move(*this);
    if (!drop || !state) return false;
    ZeltoPlayer* p = getPlayer(drop->playerId);
    if (!p) return false;
    const bool openedBefore = p->hasOpened;

    // Taken before anything is written, because building a meld sets values on the real cards in
    // the hand. A rejected meld gives back its own cards' values, and a refused opening gives back
    // those of the whole hand.
    std::vector<CardSnapshot> before;
    before.reserve(p->hand.size());
    for (Card* c : p->hand) before.push_back({c, c->gameValue, c->valueFixed, c->rank});
    auto restore = [&](Card* c) {
        for (const CardSnapshot& s : before)
            if (s.card == c) s.restore();
    };

    // 1. Build the melds from the hand.
    std::set<Card*> used;
    struct Kept {
        std::unique_ptr<CardSuit> meld;
        CardSuitModel* model;
        std::vector<Card*> taken; // in the model's order
    };
    std::vector<Kept> kept;
    int total = 0;
    int keptCards = 0;
    for (CardSuitModel* model : drop->newMelds) {
        if (!model) continue;
        auto meld = std::make_unique<CardSuit>();
        std::vector<Card*> taken;
        for (const CardModel* cm : model->cards) {
            if (!cm) continue;
            Card* card = nullptr;
            for (Card* c : p->hand) {
                // On the checked path a card is skipped if a kept meld or this meld already has
                // it, so naming one twice adds it once. Ids that match nothing in the hand are
                // passed over, and the meld is judged on what remains.
                if (c->id != cm->id) continue;
                if (validate && (used.count(c) || std::find(taken.begin(), taken.end(), c) != taken.end())) continue;
                card = c;
                break;
            }
            if (!card) continue;
            if (!validate) {
                card->gameValue = cm->gameValue;
                card->valueFixed = cm->valueFixed;
            } else if (isJoker(card)) {
                // A joker may stand for 1 to 14, and 15 marks one that stands for nothing yet. A
                // requested 7 is kept as 7; 0 or 20 becomes 15 and cannot be fixed.
                bool stands = cm->gameValue >= 1 && cm->gameValue <= 14;
                card->gameValue = stands ? cm->gameValue : 15;
                card->valueFixed = stands && cm->valueFixed;
            } else if (card->cardValue == CardValue::Ace) {
                card->gameValue = cm->gameValue == 14 ? 14 : 1;
            }
            taken.push_back(card);
            meld->cards.push_back(card);
        }
        meld->lock(true);
        meld->ownerId = p->id;
        // An invalid meld does not refuse the whole drop: its cards stay in the hand with their
        // old values and add nothing to total or keptCards.
        bool ok = meld->status == CardSuitStatus::Valid && (!validate || meld->isConsistent());
        if (ok) {
            total += meld->meldPoints();
            keptCards += int(meld->cards.size());
            used.insert(taken.begin(), taken.end());
            kept.push_back({std::move(meld), model, taken});
        } else {
            for (Card* c : taken) restore(c);
        }
    }

    // Cards named by the placements (each hand card at most once on the checked path).
    int placementCards = 0;
    {
        std::set<Card*> named;
        for (const auto& [meldId, list] : drop->placements) {
            for (const CardModel* cm : list) {
                if (!cm) continue;
                if (!validate) {
                    ++placementCards;
                    continue;
                }
                for (Card* c : p->hand)
                    if (c->id == cm->id && !used.count(c) && !named.count(c)) {
                        named.insert(c);
                        ++placementCards;
                        break;
                    }
            }
        }
    }

    // 2. The opening rules.
    if (validate && !openedBefore) {
        // Leaves out the drawn card, as one card is still to be thrown. An opening that accounts
        // for the whole rest of the hand needs no minimum: with 15 cards after drawing, 11 in
        // melds and 3 in placements make 14 and pass. Otherwise total must reach currentMinimum.
        // This is the last point of refusal, and no card has moved yet.
        int inHand = int(p->hand.size()) - (p->hasDrawn ? 1 : 0);
        bool wholeHand = inHand == std::max(0, drop->extraCards) + keptCards + placementCards;
        bool layingNothing = kept.empty() && placementCards == 0;
        if (layingNothing || (!wholeHand && total < state->currentMinimum)) {
            for (const CardSnapshot& s : before) s.restore();
            return false;
        }
    }

    // 3. The kept melds go to the table. The event carries its own record of what was laid.
    auto* laid = gameArena_->adopt(new DropModel());
    laid->playerId = p->id;
    laid->extraCards = drop->extraCards;
    for (Kept& k : kept) {
        CardSuit* meld = gameArena_->adopt(k.meld.release());
        // Melds leave the table only all together, so size + 1 is unique within a round. With 3
        // melds on the table the next two get 4 and 5. The id is also written into the caller's
        // model, and placements of the same drop can already use it.
        meld->id = int(tableMelds.size()) + 1;
        k.model->id = meld->id;
        meld->ownerId = p->id;
        meld->cardLimit = 14;
        for (Card* c : meld->cards) removeFromHand(p, c);
        tableMelds.push_back(meld);
        meld->updatePlacableCards();
        p->cardsOnTable += int(meld->cards.size());
        // The record names the cards in the order the mover gave them (the meld itself is
        // sorted for display).
        auto* record = new CardSuitModel(meld->id);
        for (Card* c : k.taken) record->cards.push_back(CardModel::fromCard(c));
        laid->newMelds.push_back(record);
    }

    // 4-6.
    onPlayerActionDone(p->id, ZeltoEvent::CardsDropped);
    // A later opening has to beat this one: a total of 80 against a minimum of 71 raises it to 81.
    // openedWithMinimum decides in placeCardInSuit whether a replaced joker goes to the hand.
    if (total >= state->currentMinimum) {
        p->openedWithMinimum = true;
        state->currentMinimum = total + 1;
    }
    ZeltoCustomEventData ev = makeEvent(ZeltoEvent::CardsDropped, p);
    ev.dropModel = laid;
    // Queued before the placements so that it comes ahead of their own events. The event points to
    // laid, so the placements accepted below still get into its record.
    queueEvent(std::move(ev));

    // 7. Placements, in ascending meld id.
    for (const auto& [meldId, list] : drop->placements) {
        if (list.empty()) continue;
        CardSuit* meld = getCardSuitById(meldId);
        if (!meld) continue;
        for (const CardModel* cm : list) {
            if (!cm) continue;
            // Searches the hand as it is now: a card laid or placed above is no longer found,
            // while a joker freed by an earlier placement can be.
            Card* card = p->cardInHand(cm->id);
            if (!card) continue;
            CardSnapshot snap{card, card->gameValue, card->valueFixed, card->rank};
            if (isJoker(card)) {
                if (validate) {
                    bool stands = cm->gameValue >= 1 && cm->gameValue <= 14;
                    card->gameValue = stands ? cm->gameValue : 15;
                    card->valueFixed = stands && cm->valueFixed;
                } else {
                    card->gameValue = cm->gameValue;
                    card->valueFixed = cm->valueFixed;
                }
            }
            // placeCardInSuit can change a joker's value and still refuse, hence the snapshot. A
            // refused placement is skipped, and the others and the drop itself still stand.
            if (placeCardInSuit(p, card, meld, card->gameValue))
                laid->placements[meldId].push_back(CardModel::fromCard(card));
            else
                snap.restore();
        }
    }
    move.applied(ZeltoEvent::CardsDropped, p->id);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Placements

CardSuit* ZeltoGameManager::getCardSuitById(int meldId) {
    Lock g(mutex_);
    for (CardSuit* m : tableMelds)
        if (m->id == meldId) return m;
    return nullptr;
}

// Returns a new object in every case, and the caller must delete it. Only asks and moves nothing.
// A joker needs a free joker slot; other cards need an entry in placeableCards with the same type
// and value, and the first match is used.
PlacableCardModel* ZeltoGameManager::getPlacingResult(ZeltoPlayer* player, Card* card, CardSuit* meld) {
    Lock g(mutex_);
    auto* r = new PlacableCardModel();
    r->playerId = player ? player->id : -1;
    r->cardId = card ? card->id : 0;
    r->meldId = meld ? meld->id : 0;
    r->jokerId = -1;
    if (!card || !meld) return r;
    if (isJoker(card)) {
        r->isJoker = true;
        r->freeJokerSlots = meld->freeJokerSlots();
        r->placeable = r->freeJokerSlots > 0;
        return r;
    }
    for (const PlacableCardModel* e : meld->placeableCards) {
        if (e->cardType == int(card->cardType) && e->cardValue == int(card->cardValue)) {
            r->cardType = e->cardType;
            r->cardValue = e->cardValue;
            r->meldType = e->meldType;
            r->jokerSlot = e->jokerSlot;
            r->jokerId = e->jokerId;
            r->hasNextCard = e->hasNextCard;
            r->nextCard = e->nextCard;
            r->placeable = true;
            break;
        }
    }
    return r;
}

PlacableCardModel* ZeltoGameManager::getPlacingResult(int playerId, int cardId, int meldId) {
    Lock g(mutex_);
    ZeltoPlayer* p = getPlayer(playerId);
    if (!p) {
        auto* r = new PlacableCardModel();
        r->playerId = playerId;
        r->cardId = cardId;
        r->meldId = meldId;
        r->error = "invalid player Id: " + std::to_string(playerId);
        return r;
    }
    Card* card = p->cardInHand(cardId);
    // An unopened player is reported first, even if the card id is wrong too. An unknown meld
    // gives no error text, only a result with meldId 0 that is not placeable.
    if (!p->hasOpened || !card) {
        auto* r = new PlacableCardModel();
        r->playerId = playerId;
        r->cardId = cardId;
        r->meldId = meldId;
        r->error = !p->hasOpened ? "player cannot place card" : "invalid card Id: " + std::to_string(cardId);
        return r;
    }
    return getPlacingResult(p, card, getCardSuitById(meldId));
}

bool ZeltoGameManager::isPlacableCard(Card* card) {
    Lock g(mutex_);
    if (!card || tableMelds.empty()) return false;
    for (CardSuit* m : tableMelds) {
        if (isJoker(card)) {
            if (m->freeJokerSlots() > 0) return true;
            continue;
        }
        for (const PlacableCardModel* e : m->placeableCards)
            if (e->cardType == int(card->cardType) && e->cardValue == int(card->cardValue)) return true;
    }
    return false;
}

bool ZeltoGameManager::isSemiPlacableCard(Card* card) {
    Lock g(mutex_);
    if (!card) return false;
    for (CardSuit* m : tableMelds) {
        if (m->type != CardSuitType::Run) continue;
        // Compares with the entry's nextCard and not with the entry itself, so it finds a card
        // that does not fit now but follows one that does. Only runs are searched.
        for (const PlacableCardModel* e : m->placeableCards)
            if (e->hasNextCard && e->nextCard.cardType == card->cardType && e->nextCard.cardValue == card->cardValue)
                return true;
    }
    return false;
}

bool ZeltoGameManager::placeCardInSuit(int playerId, int cardId, int meldId, int jokerValue) {
    Lock g(mutex_);
    ZeltoPlayer* p = getPlayer(playerId);
    if (!p) return false;
    Card* card = p->cardInHand(cardId);
    CardSuit* meld = getCardSuitById(meldId);
    if (!card || !meld) return false;
    return placeCardInSuit(p, card, meld, jokerValue);
}

bool ZeltoGameManager::placeCardInSuit(ZeltoPlayer* player, Card* card, CardSuit* meld, int jokerValue) {
    Lock g(mutex_);
    MoveScope move(*this);
    // The card must be in the hand by id and as this very object, since removal works by pointer.
    // The meld must likewise be one on the table, which turns away a pointer kept from an earlier
    // round.
    if (!player || !card || !meld || player->findInHand(card->id) < 0) return false;
    if (std::find(tableMelds.begin(), tableMelds.end(), meld) == tableMelds.end()) return false;
    if (std::find(player->hand.begin(), player->hand.end(), card) == player->hand.end()) return false;
    std::unique_ptr<PlacableCardModel> r(getPlacingResult(player, card, meld));
    if (!r->placeable) return false;

    if (r->isJoker) {
        // A joker may only be asked to stand for an open place of a run; otherwise it takes
        // the first open place the run gives it.
        std::vector<int> open = meld->openJokerValues();
        // For a run the value must be among the open places: if those are 4 and 8, asking for 8
        // fixes the joker at 8, while 10 leaves it free at 15. For a group any value from 1 to 14
        // is taken.
        bool asked = jokerValue >= 1 && jokerValue <= 14
            && (meld->type != CardSuitType::Run || std::find(open.begin(), open.end(), jokerValue) != open.end());
        if (asked) {
            card->gameValue = jokerValue;
            card->valueFixed = true;
        } else {
            card->gameValue = 15;
            card->valueFixed = false;
        }
    }

    ZeltoEvent type = ZeltoEvent::CardPlaced;
    Card* freed = nullptr;
    if (r->jokerSlot) {
        // The card takes the joker's place, so cardsOnTable does not change. The freed joker loses
        // the value it stood for before it can be used again.
        freed = meld->replaceJoker(card);
        if (!freed) return false;
        removeFromHand(player, card);
        freed->valueFixed = false;
        freed->gameValue = 15;
        // Only a player who reached the minimum gets the joker into the hand. For others the move
        // counts as CardPlaced, though secondCard still names the joker.
        if (player->openedWithMinimum) {
            player->hand.push_back(freed);
            type = ZeltoEvent::JokerReplaced;
        }
    } else {
        if (isJoker(card)) {
            bool room = meld->type == CardSuitType::Group ? meld->cards.size() < 4 : meld->freeJokerSlots() > 0;
            if (!room) return false;
        } else {
            bool entry =
                std::any_of(meld->placeableCards.begin(), meld->placeableCards.end(), [&](const PlacableCardModel* e) {
                    return e->cardType == int(card->cardType) && e->cardValue == int(card->cardValue);
                });
            if (!entry) return false;
        }
        // Adds without checking, so the tests above must come first.
        meld->addCardWithNoValidation(card, true);
        // At an online table the move tells the other tables the value the joker took, and
        // they lay it with that value, which settles it: so does the table that made the move.
        // Left free, a joker at the top of a run would take another value when the meld next
        // gives its free jokers their places (in display order), and the tables would part.
        if (isJoker(card) && meld->type == CardSuitType::Run && state && !state->offline && card->gameValue >= 1
            && card->gameValue <= 14)
            card->valueFixed = true;
        player->cardsOnTable += 1;
        removeFromHand(player, card);
    }
    // Built after the joker's value is settled, so cardGameValue holds the value it was laid with.
    ZeltoCustomEventData ev = makeEvent(type, player, card);
    ev.meld = meld;
    ev.secondCard = freed;
    queueEvent(std::move(ev));
    move.applied(type, player->id);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Discards and the end of a round

void ZeltoGameManager::throwCard(int playerId, int cardId, bool fromServer) {
    Lock g(mutex_);
    MoveScope move(*this);
    ZeltoPlayer* p = getPlayer(playerId);
    if (!p || !state) return;
    int index = p->findInHand(cardId);
    if (index < 0) {
        zeltoLog("ZeltoGameManager::throwCard %d not found in player hand %s", cardId, p->userName.c_str());
        return;
    }
    Card* card = p->hand[size_t(index)];
    // The card leaves the hand before onPlayerActionDone, which looks for an empty hand to keep
    // the next player from drawing.
    p->hand.erase(p->hand.begin() + index);
    trash.push_back(card);
    move.applied(ZeltoEvent::CardThrown, playerId);
    onPlayerActionDone(playerId, ZeltoEvent::CardThrown);
    ZeltoCustomEventData ev = makeEvent(ZeltoEvent::CardThrown, p, card);
    ev.fromServer = fromServer;

    if (p->hand.empty()) {
        endRound(p, std::move(ev));
        return;
    }
    // Refilling at the throw gives the next player something to draw.
    if (mainDeck.empty()) {
        // Nothing to refill the main deck with: the round is dealt again.
        bool redeal = trash.size() < 2;
        if (!redeal) {
            // The oldest cards go back and the one just thrown stays as the new trash: with 5
            // cards there, 4 move to the main deck.
            while (trash.size() >= 2) {
                mainDeck.push_back(trash.front());
                trash.erase(trash.begin());
            }
            shuffle(mainDeck);
            queueEvent(makeEvent(ZeltoEvent::MainDeckRefilled, p));
            ++refillsSinceTableMove_;
            if (state->offline && refillsSinceTableMove_ >= kStalledRefills) {
                // The whole deck went round several times and nobody laid a card: the position
                // cannot move on (for instance a last card that no meld takes, and a computer
                // that keeps its jokers). The round is dealt again rather than played for ever.
                zeltoLog("ZeltoGameManager: no card laid in %d passes of the deck, round dealt again",
                    refillsSinceTableMove_);
                redeal = true;
            }
        }
        if (redeal) {
            // The throw is told before the redeal. A refill event, if there was one, is already in
            // the queue ahead of it.
            queueEvent(std::move(ev));
            freeshRound();
            return;
        }
    }
    queueEvent(std::move(ev));
}

// Needs the lock held and a state present, as throwCard ensures. Scores come first, so PlayerOut
// events precede the throw, and RoundOver or GameOver closes the sequence.
void ZeltoGameManager::endRound(ZeltoPlayer* thrower, ZeltoCustomEventData throwEvent) {
    state->roundOver = true;
    updateScores();
    queueEvent(std::move(throwEvent));
    if (!state->gameOver && state->offline) {
        // Offline, the game ends as soon as the local player is out, even if several others are
        // still in.
        ZeltoPlayer* local = getPlayer(state->localPlayerId);
        if (local && local->isOut) state->gameOver = true;
    }
    if (state->gameOver) {
        state->winnerId = thrower->id;
        ZeltoAchievementHelper::onOfflineGameFinished(state);
        ZeltoCustomEventData ev = makeEvent(ZeltoEvent::GameOver, thrower);
        // The callback keeps its own copy because ev is moved into the queue. If another game has
        // begun by the time it runs, the numbers differ and that game is left alone.
        uint64_t generation = ev.generation;
        ev.callback = [this, generation] {
            if (getGeneration() != generation) return;
            finishCurrentGame();
        };
        queueEvent(std::move(ev));
    } else {
        queueEvent(makeEvent(ZeltoEvent::RoundOver, thrower));
    }
}

void ZeltoGameManager::updateScores() {
    Lock g(mutex_);
    if (!state) return;
    int out = 0;
    for (auto& [id, p] : players) {
        if (p->isOut) {
            ++out;
            continue;
        }
        // The player with no cards gets roundWinScore and is not tested against the limit. Others
        // add up their hand, so 3, 9 and 13 cost 3 + 9 + 10 = 22, or a flat 100 if they never
        // opened.
        if (p->hand.empty()) {
            p->score += state->roundWinScore;
            continue;
        }
        if (p->hasOpened) {
            for (const Card* c : p->hand) p->score += handCardPoints(c);
        } else {
            p->score += 100;
        }
        if (p->score >= state->score) {
            setPlayerOut(p->id);
            ++out;
        }
    }
    // The game ends when at most one player is left: with 4 players, 2 out gives 2 < 3 and only
    // the round ends, while a third makes it 3 < 3 and sets gameOver.
    if (out < int(players.size()) - 1)
        state->roundOver = true;
    else
        state->gameOver = true;
}

void ZeltoGameManager::setPlayerOut(int playerId) {
    Lock g(mutex_);
    ZeltoPlayer* p = getPlayer(playerId);
    if (!p || !state || p->isOut || p->score < state->score) return;
    p->isOut = true;
    // Closes the ring around the player, who stays in players and keeps the old links;
    // startNewRound relies on those. With two players left, the other becomes its own neighbour.
    if (p->previous && p->next && p->previous != p) {
        p->previous->next = p->next;
        p->next->previous = p->previous;
    }
    queueEvent(makeEvent(ZeltoEvent::PlayerOut, p));
}

bool ZeltoGameManager::freeshRound() {
    Lock g(mutex_);
    MoveScope move(*this);
    if (!state) return false;
    // Only marks the round and leaves the scores alone; startNewRound does the dealing and clears
    // both flags. Called from throwCard, it is nested, so the observer hears of the throw and not
    // of this.
    state->roundOver = true;
    state->redeal = true;
    queueEvent(makeEvent(ZeltoEvent::Freesh, nullptr));
    move.applied(ZeltoEvent::Freesh, -1);
    return true;
}

// Takes no lock, so callers must hold it. The lists hold plain pointers: clearing them frees no
// card or meld, which live on in their arenas.
void ZeltoGameManager::resetRoundState() {
    zeltoLog("ZeltoGameManager::finishCurrentGame");
    if (state) {
        state->roundOver = false;
        state->currentMinimum = state->minDrop;
        state->tableTurns = 0;
        state->round += 1;
        state->dropAllowed = !state->safeTurn;
    }
    playing = false;
    mainDeck.clear();
    trash.clear();
    tableMelds.clear();
}

// Keeps the players, their scores and the state, so getWinnerPlayer still works afterwards.
void ZeltoGameManager::finishCurrentGame() {
    Lock g(mutex_);
    resetRoundState();
}

bool ZeltoGameManager::stopCurrentGame() {
    Lock g(mutex_);
    resetRoundState();
    players.clear();
    events.clear();
    // A GameOver callback already taken from the queue sees another generation and does nothing.
    // Events held elsewhere keep the old objects alive through keepAlive after gameArena_ is
    // released.
    generation_.fetch_add(1);
    gameArena_.reset();
    // The state belongs to the table that is being left; nothing reads it after the stop.
    state = nullptr;
    return true;
}

// The lowest score wins, and in a tie the player reached first is kept. Scores of 2000 and above
// are passed over, so the result is null if nobody is below that or there are no players.
ZeltoPlayer* ZeltoGameManager::getWinnerPlayer() {
    Lock g(mutex_);
    ZeltoPlayer* best = nullptr;
    for (auto& [id, p] : players)
        if (p->score < 2000 && (!best || p->score < best->score)) best = p;
    return best;
}
