#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "rules/Card.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoCustomEventData.h"
#include "rules/ZeltoEnums.h"
#include "rules/ZeltoGameArena.h"
#include "rules/ZeltoGameState.h"
#include "rules/ZeltoPlayer.h"

// The rules engine's single game: the deck, the two piles, the melds on the table, the
// players and the queue of game events; it carries out every move.
//
// Threads: every operation runs on the engine thread and holds the manager's (recursive)
// lock for its whole length; the dispatcher thread takes the lock only to take the oldest
// event off the queue and read what it needs. Anyone else reading `events` from another
// thread must hold getMutex() too.
//
// Ownership: the cards of the deck, the players, the table melds and the lay-down records
// carried by events belong to the current game's arena (ZeltoGameArena). Queued and posted
// events hold that arena, so everything an event points to stays valid while it can be
// reached, also after the game stopped.
//
// Instances: the application has one (getInstance). A test server that keeps a game of its own
// for every table makes further instances and binds one to the thread that works on it
// (ZeltoEngine); getInstance then answers that instance on that thread. The shuffle generator
// (_seed, _lcg) belongs to the thread that runs the game.
class ZeltoGameManager {
public:
    using Lock = std::unique_lock<std::recursive_mutex>;
    // Told after each change of the game that every table applies in the same order: a deal
    // (RoundStarted), the start of a round's play (ThrowTurn), a draw (TakeFromMainDeck,
    // TakeFromTrash), a lay-down (CardsDropped), a placement (CardPlaced, JokerReplaced), a
    // discard (CardThrown, with the round or game end it caused), a penalised turn skipped
    // (TakeTurn) and a redeal (Freesh); with the acting player's id (-1 for a redeal). Moves
    // made inside another (the placements of a lay-down) are part of it. Called on the engine
    // thread under the manager's lock, once the move is complete.
    using MoveObserver = std::function<void(ZeltoEvent kind, int playerId)>;

    ZeltoGameManager();
    ~ZeltoGameManager();
    ZeltoGameManager(const ZeltoGameManager&) = delete;
    ZeltoGameManager& operator=(const ZeltoGameManager&) = delete;

    ZeltoGameState* state = nullptr; // not owned
    std::deque<ZeltoCustomEventData> events; // oldest first; guarded by getMutex()
    std::vector<Card*> deck; // all 108 cards of the current game
    std::vector<Card*> jokerCards; // the four jokers of the deck
    std::vector<CardSuit*> tableMelds; // in the order laid; id = position + 1
    std::vector<Card*> trash; // discard pile; back() is the top
    std::vector<Card*> mainDeck; // draw pile; back() is the top
    std::map<int, ZeltoPlayer*> players; // by id, 0 .. NbPlayers - 1
    bool playing = false; // the round's first play phase has begun

    static ZeltoGameManager* _manager;
    static thread_local uint32_t _seed; // seed of the current game
    static thread_local uint32_t _lcg; // the shuffle generator's state
    static uint32_t _initialSeed; // the offline table's seed, kept for reference

    // The instance bound to the calling thread, or the application's.
    static ZeltoGameManager* getInstance();
    // Binds an instance to the calling thread (null: none); returns the one bound before.
    static ZeltoGameManager* bindToThread(ZeltoGameManager* manager);

    std::recursive_mutex& getMutex() { return mutex_; }
    Lock lock() { return Lock(mutex_); }

    // ---- the shuffle generator ----
    // One step: _lcg = _lcg * 1103515245 + 12345 (mod 2^32); the output is bits 16..30.
    static uint32_t nextRandom();
    // Fisher-Yates from the end with the generator; fewer than two cards: no steps taken.
    static void shuffle(std::vector<Card*>& cards);
    // _seed = seed, or the current time in whole seconds when seed is 0; _lcg = _seed.
    // Returns _seed.
    static uint32_t seedGenerator(uint32_t seed);

    // ---- set-up ----
    void initDeck();
    void initNewGame(ZeltoGameState* state);
    void startGame();
    void startNewRound();
    void distributeCards();
    void shuffleCards();

    // ---- moves ----
    void buyCard(int playerId, CardSource source, bool fromServer);
    bool dropCardSuits(DropModel* drop);
    bool dropCardSuitsWithoutValidation(DropModel* drop);
    bool placeCardInSuit(ZeltoPlayer* player, Card* card, CardSuit* meld, int jokerValue);
    bool placeCardInSuit(int playerId, int cardId, int meldId, int jokerValue);
    PlacableCardModel* getPlacingResult(ZeltoPlayer* player, Card* card, CardSuit* meld);
    PlacableCardModel* getPlacingResult(int playerId, int cardId, int meldId);
    bool isPlacableCard(Card* card);
    bool isSemiPlacableCard(Card* card);
    void throwCard(int playerId, int cardId, bool fromServer);
    void onPlayerActionDone(int playerId, ZeltoEvent event);
    void startPlaying(int playerId);
    // A penalised player's turn passes: the turn goes on as after its discard and one
    // penalty turn is used up.
    void skipPenalisedTurn(int playerId);
    CardSuit* getCardSuitById(int meldId);

    // ---- scores and ends ----
    void updateScores();
    void setPlayerOut(int playerId);
    bool freeshRound();
    bool stopCurrentGame();
    void finishCurrentGame();
    ZeltoPlayer* getWinnerPlayer();

    // ---- helpers ----
    ZeltoPlayer* getPlayer(int playerId);
    ZeltoGameState* getState() { return state; }
    // The current game: bumped by initNewGame and stopCurrentGame. Events and continuations of
    // an earlier generation are dropped.
    uint64_t getGeneration() const { return generation_.load(); }
    std::shared_ptr<ZeltoGameArena> getArena();
    // Points of a card left in hand at the end of a round: 2..9 their value, others 10.
    static int handCardPoints(const Card* card);
    // Called (under the lock) each time an event is queued; the dispatcher wakes on it.
    void setEventQueuedHook(std::function<void()> hook);
    // Number of queued events (takes the lock).
    size_t pendingEvents();

    // ---- tables that reload a game (a restored state) ----
    // Empties the event queue and ends every continuation and posted event of the game so far,
    // without starting a new game: later events and continuations work as usual.
    void invalidatePending();
    // Queues the end of a round (RoundOver) or of the game (GameOver) for the player (null
    // when the id names nobody) the way the manager queues its own, with no continuation of
    // its own (the dispatcher gives a round end the one that deals the next round).
    void queueRoundEnd(ZeltoEvent type, int playerId);
    // Moves of the manager while it lives do not reach the observer (a state being loaded).
    class QuietMoves {
    public:
        explicit QuietMoves(ZeltoGameManager& manager);
        ~QuietMoves();
        QuietMoves(const QuietMoves&) = delete;
        QuietMoves& operator=(const QuietMoves&) = delete;

    private:
        ZeltoGameManager& manager_;
        Lock lock_;
    };
    void setMoveObserver(MoveObserver observer);

private:
    // Counts the nesting of moves; the outermost one that was applied reaches the observer.
    class MoveScope;
    void queueEvent(ZeltoCustomEventData ev);
    ZeltoCustomEventData makeEvent(ZeltoEvent type, ZeltoPlayer* player, Card* card = nullptr);
    bool layDown(DropModel* drop, bool validate);
    void endRound(ZeltoPlayer* thrower, ZeltoCustomEventData throwEvent);
    void resetRoundState();

    std::recursive_mutex mutex_;
    std::atomic<uint64_t> generation_{1};
    std::shared_ptr<ZeltoGameArena> deckArena_;
    std::shared_ptr<ZeltoGameArena> gameArena_;
    std::function<void()> eventQueuedHook_;
    MoveObserver moveObserver_;
    int moveDepth_ = 0;
    // Main-deck refills since a card last went from a hand to the table in this round. Offline,
    // kStalledRefills of them end the round as a redeal.
    int refillsSinceTableMove_ = 0;
    static constexpr int kStalledRefills = 3;
};
