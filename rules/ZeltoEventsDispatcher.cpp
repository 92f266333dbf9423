/*
 * Takes game events from the manager's queue to the table and applies the moves that come back. A
 * pass takes one event under the manager's lock, gives it a name and a continuation, and posts it
 * to the engine thread; when the table calls the continuation, processActions applies the next
 * step of the game. Passes run on the dispatcher's own thread, through runPass in threadless mode,
 * or through runPassesNow. Events carry the generation of their game, and those of a game that has
 * ended are dropped. mutex_ guards the settings and the thread state, while the manager's lock
 * guards the game.
 */
#include "rules/ZeltoEventsDispatcher.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "net/GameServerProxy.h"
#include "platform/EventDispatcher.h"
#include "platform/Scheduler.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMessageData.h"
#include "rules/ZeltoPlayerAssistant.h"

ZeltoEventsDispatcher* ZeltoEventsDispatcher::_instance = nullptr;

namespace {

// A non-null binding takes precedence over the application's instance in getInstance. It is held
// per thread, so engines driven on different threads do not see each other's dispatcher.
thread_local ZeltoEventsDispatcher* boundDispatcher = nullptr;

bool isJoker(const Card* c) { return c->cardValue == CardValue::Joker; }

// The engine's own queue and custom events.
class PlatformHooks : public ZeltoEngineHooks {
public:
    void runOnEngineThread(std::function<void()> task) override {
        plat::Scheduler::getInstance().runOnEngineThread(std::move(task));
    }
    void dispatchCustomEvent(const std::string& name, ZeltoCustomEventData* payload) override {
        plat::EventDispatcher::getInstance().dispatchCustomEvent(name, payload);
    }
};

std::shared_ptr<ZeltoEngineHooks> defaultHooks() {
    static std::shared_ptr<ZeltoEngineHooks> hooks = std::make_shared<PlatformHooks>();
    return hooks;
}

// A continuation that applies one action of the same game, at most once.
std::function<void()> continuation(uint64_t generation, ZeltoEvent type, int playerId) {
    // The flag is shared because std::function copies its captures: all copies of the continuation
    // must see the same one. exchange returns the old value, so the first call gets false and goes
    // on, and a second gets true and returns.
    auto done = std::make_shared<std::atomic<bool>>(false);
    return [generation, type, playerId, done] {
        // The manager and the dispatcher are looked up when the continuation runs, not when it is
        // made, so it works on whatever engine is bound to the calling thread at that moment.
        if (ZeltoGameManager::getInstance()->getGeneration() != generation || done->exchange(true)) return;
        ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(type, playerId));
    };
}

} // namespace

// One event with the facts about its player and game, copied out while the manager's lock is held.
// Naming, sending and posting then work from these copies without the lock, even if the game moves
// on meanwhile. An id of -1 means there is no such player.
struct ZeltoEventsDispatcher::Taken {
    ZeltoCustomEventData ev;
    const char* name = nullptr;
    int playerId = -1;
    PlayerType playerType = PlayerType::Computer;
    std::string userName;
    int nextPlayerId = -1;
    bool offline = true;
    int starterId = 0;
    bool roundOver = false;
    bool gameOver = false;
    bool send = false;
    ZeltoActionItem item;
};

ZeltoEventsDispatcher::ZeltoEventsDispatcher(ZeltoGameManager* manager)
    : pacing_(std::make_shared<RealTimePacing>()), manager_(manager) {
    if (!manager_) return;
    manager_->setEventQueuedHook([this] {
        // The counter is raised under the mutex that sleepFor waits with, so the signal cannot
        // fall between a sleeper's test of the counter and its going to sleep.
        std::lock_guard<std::mutex> g(mutex_);
        ++eventsSignalled_;
        wake_.notify_all();
    });
}

ZeltoEventsDispatcher::~ZeltoEventsDispatcher() {
    // The hook captures this object, so it is taken off the manager before the members go; then
    // the thread, which uses those members as well, is waited for.
    if (manager_) manager_->setEventQueuedHook(nullptr);
    stopAndWait();
}

ZeltoEventsDispatcher* ZeltoEventsDispatcher::getInstance() {
    if (boundDispatcher) return boundDispatcher;
    static ZeltoEventsDispatcher* instance = [] {
        // The application's manager, whatever instance the first caller's thread has bound.
        ZeltoGameManager* bound = ZeltoGameManager::bindToThread(nullptr);
        _instance = new ZeltoEventsDispatcher(ZeltoGameManager::getInstance());
        ZeltoGameManager::bindToThread(bound);
        return _instance;
    }();
    return instance;
}

ZeltoEventsDispatcher* ZeltoEventsDispatcher::bindToThread(ZeltoEventsDispatcher* dispatcher) {
    ZeltoEventsDispatcher* before = boundDispatcher;
    boundDispatcher = dispatcher;
    return before;
}

// ---------------------------------------------------------------------------------------------
// Injection

void ZeltoEventsDispatcher::setPacing(std::shared_ptr<ZeltoPacing> pacing) {
    std::lock_guard<std::mutex> g(mutex_);
    pacing_ = pacing ? std::move(pacing) : std::make_shared<RealTimePacing>();
    wake_.notify_all();
}

std::shared_ptr<ZeltoPacing> ZeltoEventsDispatcher::getPacing() {
    std::lock_guard<std::mutex> g(mutex_);
    return pacing_;
}

void ZeltoEventsDispatcher::setEngineHooks(std::shared_ptr<ZeltoEngineHooks> hooks) {
    std::lock_guard<std::mutex> g(mutex_);
    hooks_ = std::move(hooks);
}

std::shared_ptr<ZeltoEngineHooks> ZeltoEventsDispatcher::hooks() {
    std::lock_guard<std::mutex> g(mutex_);
    return hooks_ ? hooks_ : defaultHooks();
}

void ZeltoEventsDispatcher::setMessageSender(MessageSender sender) {
    std::lock_guard<std::mutex> g(mutex_);
    sender_ = std::move(sender);
}

void ZeltoEventsDispatcher::setPostObserver(PostObserver observer) {
    std::lock_guard<std::mutex> g(mutex_);
    postObserver_ = std::move(observer);
}

void ZeltoEventsDispatcher::setDecisionObserver(DecisionObserver observer) {
    std::lock_guard<std::mutex> g(mutex_);
    decisionObserver_ = std::move(observer);
}

// ---------------------------------------------------------------------------------------------
// Thread life

void ZeltoEventsDispatcher::start() {
    std::lock_guard<std::mutex> g(mutex_);
    // In this mode no thread is made: start only marks the dispatcher as running, and the owner
    // has to call runPass.
    if (threadless_) {
        stopRequested = false;
        running = true;
        return;
    }
    if (running) {
        // The thread may have been asked to stop without having noticed yet. Clearing the request
        // keeps it serving, where starting another would put two threads on one queue.
        stopRequested = false;
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
    // first. Joining with mutex_ held does not block for long: the thread clears running under
    // that mutex as its last step and needs it no more.
    if (thread_.joinable()) thread_.join(); // a thread that has ended by itself
    stopRequested = false;
    running = true;
    thread_ = std::thread([this] { startDispatch(); });
}

void ZeltoEventsDispatcher::stop() {
    // This only asks the thread to end; it clears running itself after its current pass. Callers
    // that need it gone use stopAndWait.
    std::lock_guard<std::mutex> g(mutex_);
    stopRequested = true;
    if (threadless_ && running) {
        // No pass is under way between two calls of runPass: serving ends at once.
        running = false;
        zeltoLog("GameEventsDispatcher stop Dispatching");
    }
    wake_.notify_all();
}

bool ZeltoEventsDispatcher::stopCurrentGame() {
    stop();
    return ZeltoGameManager::getInstance()->stopCurrentGame();
}

void ZeltoEventsDispatcher::stopAndWait() {
    stop();
    std::thread ending;
    {
        std::lock_guard<std::mutex> g(mutex_);
        // The thread is moved out under the mutex but joined outside it, because it needs the
        // mutex to finish its last pass. A thread cannot join itself, so this must not be called
        // from the dispatcher's own thread.
        ending = std::move(thread_);
    }
    if (ending.joinable()) ending.join();
}

bool ZeltoEventsDispatcher::isRunning() {
    std::lock_guard<std::mutex> g(mutex_);
    return running;
}

// ---------------------------------------------------------------------------------------------
// The thread

const char* ZeltoEventsDispatcher::eventName(ZeltoEvent type) {
    // A fresh deal is announced under the round-over name, and draws, placements and throws share
    // AnimateCard through the default, so a listener has to look at the event's type to tell them
    // apart.
    switch (type) {
        case ZeltoEvent::GameStarted: return ZeltoEventNames::GameStarted;
        case ZeltoEvent::GameOver: return ZeltoEventNames::GameOver;
        case ZeltoEvent::RoundStarted: return ZeltoEventNames::RoundStarted;
        case ZeltoEvent::RoundOver:
        case ZeltoEvent::Freesh: return ZeltoEventNames::RoundOver;
        case ZeltoEvent::PlayerOut: return ZeltoEventNames::PlayerOut;
        case ZeltoEvent::CardsDropped: return ZeltoEventNames::CardsDropped;
        case ZeltoEvent::MainDeckRefilled: return ZeltoEventNames::RefillMainDeck;
        default: return ZeltoEventNames::AnimateCard;
    }
}

// Describes an event as an item to send, and returns false for events that are not a player's
// move. For a lay-down, SS maps new meld ids to card ids, PC maps table meld ids to the cards
// placed there, and JV maps a joker's id to the value it stands for: joker 53 laid as a seven
// gives JV[53] = 7.
bool ZeltoEventsDispatcher::buildActionItem(const ZeltoCustomEventData& ev, ZeltoActionItem& item) {
    item = ZeltoActionItem();
    switch (ev.type) {
        case ZeltoEvent::TakeFromMainDeck:
        case ZeltoEvent::TakeFromTrash: item.T = ev.type; return true;
        case ZeltoEvent::CardsDropped:
            item.T = ZeltoEvent::CardsDropped;
            if (ev.dropModel) {
                for (const CardSuitModel* m : ev.dropModel->newMelds) {
                    if (!m) continue;
                    std::vector<int>& ids = item.SS[m->id];
                    for (const CardModel* c : m->cards) {
                        ids.push_back(c->id);
                        if (c->cardValue == CardValue::Joker) item.JV[c->id] = c->gameValue;
                    }
                }
                for (const auto& [meldId, list] : ev.dropModel->placements) {
                    std::vector<int>& ids = item.PC[meldId];
                    for (const CardModel* c : list) {
                        ids.push_back(c->id);
                        if (c->cardValue == CardValue::Joker) item.JV[c->id] = c->gameValue;
                    }
                }
            }
            return true;
        case ZeltoEvent::CardPlaced:
        case ZeltoEvent::JokerReplaced:
            // Both kinds go out as CardPlaced, so the item does not say whether a joker was freed.
            // A joker's value comes from the event, which recorded it when the move happened; the
            // card itself may have changed since.
            item.T = ZeltoEvent::CardPlaced;
            item.C = ev.card ? ev.card->id : 0;
            item.S = ev.meld ? ev.meld->id : 0;
            if (ev.card && isJoker(ev.card)) item.JV[ev.card->id] = ev.cardGameValue;
            return true;
        case ZeltoEvent::CardThrown:
            item.T = ZeltoEvent::CardThrown;
            item.C = ev.card ? ev.card->id : 0;
            return true;
        default: return false;
    }
}

// Pops the oldest event and copies what the later steps need, all under one hold of the manager's
// lock so that the facts belong together. Returns false on an empty queue and leaves t as it was.
bool ZeltoEventsDispatcher::takeEvent(Taken& t) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    if (mgr->events.empty()) return false;
    t.ev = std::move(mgr->events.front());
    mgr->events.pop_front();
    if (ZeltoPlayer* p = t.ev.player) {
        t.playerId = p->id;
        t.playerType = p->type;
        t.userName = p->userName;
        t.nextPlayerId = p->next ? p->next->id : -1;
    }
    if (ZeltoGameState* s = mgr->state) {
        t.offline = s->offline;
        t.starterId = s->starterId;
        t.roundOver = s->roundOver;
        t.gameOver = s->gameOver;
    }
    // Only moves of Human players in online games are sent; those of Computer and Remote players
    // are not. A draw or throw that came from the server is not sent back to it, whereas lay-downs
    // and placements go out whatever fromServer says.
    if (!t.offline && t.ev.player && t.playerType == PlayerType::Human) {
        bool drawOrThrow = t.ev.type == ZeltoEvent::TakeFromMainDeck || t.ev.type == ZeltoEvent::TakeFromTrash
            || t.ev.type == ZeltoEvent::CardThrown;
        bool layOrPlace = t.ev.type == ZeltoEvent::CardsDropped || t.ev.type == ZeltoEvent::CardPlaced
            || t.ev.type == ZeltoEvent::JokerReplaced;
        if ((drawOrThrow && !t.ev.fromServer) || layOrPlace) t.send = buildActionItem(t.ev, t.item);
    }
    return true;
}

// Chooses what happens once the table has shown the event, and so sets the order of play: game
// started, round started, the starter's throw without a draw, then draw and throw for each next
// player. It relies on the ids and flags that takeEvent filled in.
void ZeltoEventsDispatcher::nameEvent(Taken& t) {
    t.name = eventName(t.ev.type);
    uint64_t gen = t.ev.generation;
    switch (t.ev.type) {
        case ZeltoEvent::GameStarted: t.ev.callback = continuation(gen, ZeltoEvent::RoundStarted, t.starterId); break;
        case ZeltoEvent::RoundStarted: t.ev.callback = continuation(gen, ZeltoEvent::ThrowTurn, t.starterId); break;
        case ZeltoEvent::RoundOver:
        case ZeltoEvent::Freesh: t.ev.callback = continuation(gen, ZeltoEvent::RoundStarted, 0); break;
        case ZeltoEvent::TakeFromMainDeck:
        case ZeltoEvent::TakeFromTrash: t.ev.callback = continuation(gen, ZeltoEvent::ThrowTurn, t.playerId); break;
        case ZeltoEvent::CardThrown:
            // When this throw ended the round or the game there is no next turn to start, and the
            // continuation only logs.
            if (t.roundOver || t.gameOver)
                t.ev.callback = [] { zeltoLog("last card thrown in round"); };
            else
                t.ev.callback = continuation(gen, ZeltoEvent::TakeTurn, t.nextPlayerId);
            break;
        case ZeltoEvent::GameOver: break; // keeps the game manager's own continuation
        // Lay-downs, placements and the like do not end a phase of the turn, so nothing follows
        // from showing them.
        default: t.ev.callback = nullptr; break;
    }
}

void ZeltoEventsDispatcher::post(std::function<void()> task) { hooks()->runOnEngineThread(std::move(task)); }

void ZeltoEventsDispatcher::sendMove(const std::string& userName, const ZeltoActionItem& item) {
    ZeltoMessageData message;
    message.U = userName;
    message.AS.push_back(ZeltoActionItem(item));
    std::string data = message.Serialize();
    MessageSender sender;
    {
        std::lock_guard<std::mutex> g(mutex_);
        sender = sender_;
    }
    if (sender) {
        sender(data);
        return;
    }
    GameServerProxy* proxy = GameServerProxy::getInstance();
    proxy->sendMessage(MessageTypes::GameActionMessage, proxy->getCurrentRoomId(), data);
}

// Sends the player's move if there is one, then queues the event for the engine thread. The
// generation is tested again before each step and once more inside the queued task, because the
// game can be stopped from another thread at any point between them. The event is moved out of t,
// so t.ev must not be used afterwards.
void ZeltoEventsDispatcher::postEvent(Taken& t, bool pause) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const uint64_t gen = t.ev.generation;
    auto stale = [&] { return mgr->getGeneration() != gen; };
    auto drop = [&] {
        // Let the event's objects go on the engine thread, like every other event.
        post([dropped = std::make_shared<ZeltoCustomEventData>(std::move(t.ev))] {});
    };
    if (stale()) return drop();

    if (t.send) sendMove(t.userName, t.item);

    PostObserver observer;
    {
        std::lock_guard<std::mutex> g(mutex_);
        observer = postObserver_;
    }
    auto hooksNow = hooks();
    // For an online throw by a player who is not a computer, the timer is stopped by a task of its
    // own, queued ahead of the throw so that it runs first. The last throw of a round or game
    // sends no StopTimer from here.
    if (t.ev.type == ZeltoEvent::CardThrown && !t.offline && t.ev.player && t.playerType != PlayerType::Computer
        && !(t.roundOver || t.gameOver)) {
        if (stale()) return drop();
        if (observer) observer(ZeltoEventNames::StopTimer, getPacing()->nowMs());
        // The task holds its own reference to the hooks, so they stay alive and unchanged for it
        // even if setEngineHooks replaces them before it runs.
        hooksNow->runOnEngineThread([hooksNow, gen] {
            if (ZeltoGameManager::getInstance()->getGeneration() == gen)
                hooksNow->dispatchCustomEvent(ZeltoEventNames::StopTimer, nullptr);
        });
    }
    // Only the serving thread waits here. The callers that pass false must not block; runPass
    // hands the same wait to its caller instead.
    if (t.ev.type == ZeltoEvent::GameOver && pause) sleepFor(kGameOverPause, false, 0);
    if (stale()) return drop();
    if (observer) observer(t.name, getPacing()->nowMs());
    auto payload = std::make_shared<ZeltoCustomEventData>(std::move(t.ev));
    std::string name = t.name;
    hooksNow->runOnEngineThread([hooksNow, payload, name, gen] {
        if (ZeltoGameManager::getInstance()->getGeneration() != gen) return;
        // Listeners get a pointer to a local copy that ends with this task. One that needs the
        // event longer has to copy the record.
        ZeltoCustomEventData data = *payload;
        hooksNow->dispatchCustomEvent(name, &data);
    });
}

// Pauses the serving thread between passes, or until stop is called. nominal is the length asked
// for and the pacing decides the real one; seenSignal matters only for an idle pass without real
// pauses.
void ZeltoEventsDispatcher::sleepFor(std::chrono::milliseconds nominal, bool idle, uint64_t seenSignal) {
    auto pacing = getPacing();
    std::unique_lock<std::mutex> lk(mutex_);
    if (stopRequested) return;
    if (idle && !pacing->isRealTime()) {
        // Without real pauses the thread sleeps until the next event is queued (the engine
        // thread's reply to the one just posted wakes it) or the dispatcher stops.
        wake_.wait(lk, [&] { return stopRequested.load() || eventsSignalled_.load() != seenSignal; });
        return;
    }
    // The pacing is called without the mutex, so it may take its time or use the dispatcher. A
    // stop that arrives meanwhile is not lost: wait_for tests its condition before it sleeps.
    lk.unlock();
    std::chrono::milliseconds real = pacing->pause(nominal);
    lk.lock();
    if (real.count() > 0) wake_.wait_for(lk, real, [&] { return stopRequested.load(); });
}

void ZeltoEventsDispatcher::startDispatch() {
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> g(mutex_);
            // The counter is read before the queue is looked at. An event queued just after
            // takeEvent found nothing then makes the counter differ from seen, and the idle wait
            // returns at once; read later, that event could lie there until the next signal.
            seen = eventsSignalled_;
        }
        Taken t;
        bool got = takeEvent(t);
        bool refill = false;
        if (got) {
            nameEvent(t);
            // Noted before postEvent moves the event away; a refill is followed by its own pause.
            refill = t.ev.type == ZeltoEvent::MainDeckRefilled;
            postEvent(t, true);
        }
        sleepFor(refill ? kRefillPause : kPassPause, !got, seen);
        std::lock_guard<std::mutex> g(mutex_);
        // The request is tested and running is cleared under one hold of the mutex. start
        // therefore either finds the thread running and withdraws the request, or finds it ended
        // and makes a new one.
        if (stopRequested) {
            running = false;
            zeltoLog("GameEventsDispatcher stop Dispatching");
            return;
        }
    }
}

// Serves the queue on the calling thread until it is empty, without pauses, and returns how many
// events it took, dropped ones included. If the hooks run their tasks at once, events queued by
// those tasks are served in the same call.
size_t ZeltoEventsDispatcher::runPassesNow() {
    {
        std::lock_guard<std::mutex> g(mutex_);
        // A serving thread already empties the queue; a second reader could post events out of
        // order.
        if (running && !threadless_) return 0;
    }
    size_t taken = 0;
    for (;;) {
        Taken t;
        if (!takeEvent(t)) break;
        nameEvent(t);
        postEvent(t, false);
        ++taken;
    }
    return taken;
}

// ---------------------------------------------------------------------------------------------
// Threadless mode

void ZeltoEventsDispatcher::setThreadless(bool threadless) {
    // The thread is gone before the mode changes, so it can never serve beside a caller of
    // runPass. Serving is off afterwards in either mode until start is called.
    stopAndWait();
    std::lock_guard<std::mutex> g(mutex_);
    threadless_ = threadless;
    running = false;
    heldGameOver_.reset();
}

bool ZeltoEventsDispatcher::isThreadless() {
    std::lock_guard<std::mutex> g(mutex_);
    return threadless_;
}

// Does the work of at most one pass and returns how long the owner should wait before the next
// call. A call that finds nothing to do, or the dispatcher stopped, returns the normal pause.
std::chrono::milliseconds ZeltoEventsDispatcher::runPass() {
    {
        std::lock_guard<std::mutex> g(mutex_);
        if (!threadless_ || !running) return kPassPause;
    }
    // The thread waits between taking the game-over event and posting it; here the pass that
    // took it returns that wait and the next pass posts it.
    if (std::shared_ptr<Taken> held = std::move(heldGameOver_)) {
        // The member was emptied by the move, so the event is posted once. postEvent tests the
        // generation again, which drops it if the game was stopped during the wait.
        postEvent(*held, false);
        return kPassPause;
    }
    auto t = std::make_shared<Taken>();
    if (!takeEvent(*t)) return kPassPause;
    nameEvent(*t);
    if (t->ev.type == ZeltoEvent::GameOver) {
        heldGameOver_ = std::move(t);
        return kGameOverPause;
    }
    const bool refill = t->ev.type == ZeltoEvent::MainDeckRefilled;
    postEvent(*t, false);
    return refill ? kRefillPause : kPassPause;
}

// ---------------------------------------------------------------------------------------------
// The action processor (engine thread)

bool ZeltoEventsDispatcher::isOnline() {
    ZeltoGameState* s = ZeltoGameManager::getInstance()->state;
    return s && !s->offline;
}

// Puts off an event name until the outermost processActions has let go of the manager's lock. Only
// the pointer is kept, so the name has to be a constant that outlives the call.
void ZeltoEventsDispatcher::dispatchSoon(const char* name) { raised_.push_back(name); }

void ZeltoEventsDispatcher::dispatchNow(const std::string& name, ZeltoCustomEventData* payload) {
    hooks()->dispatchCustomEvent(name, payload);
}

void ZeltoEventsDispatcher::postAutoPlayOff() {
    auto hooksNow = hooks();
    uint64_t gen = ZeltoGameManager::getInstance()->getGeneration();
    hooksNow->runOnEngineThread([hooksNow, gen] {
        if (ZeltoGameManager::getInstance()->getGeneration() == gen)
            hooksNow->dispatchCustomEvent(ZeltoEventNames::AutoPlayOff, nullptr);
    });
}

void ZeltoEventsDispatcher::processMultipleActions(int playerId, std::vector<ZeltoActionData*> actions) {
    for (ZeltoActionData* a : actions)
        if (a) a->playerId = playerId;
    // All actions have their player before the first one is applied. processActions deletes each
    // action, so the pointers in the caller's list are dead afterwards.
    for (ZeltoActionData* a : actions) processActions(a);
}

// Takes ownership of the action, applies it under the manager's lock and then raises the names
// collected on the way. Actions can nest: when a penalised player is skipped, the next player's
// TakeTurn runs inside, and only the outer call, back at depth 0, raises StartTimerGet and then
// SkipTurn. The manager's lock must allow being taken again by the same thread.
void ZeltoEventsDispatcher::processActions(ZeltoActionData* action) {
    if (!action) return;
    std::unique_ptr<ZeltoActionData> owned(action);
    ++depth_;
    {
        auto lock = ZeltoGameManager::getInstance()->lock();
        apply(*owned);
    }
    --depth_;
    if (depth_ == 0 && !raised_.empty()) {
        std::vector<const char*> names;
        // The list is swapped out first, because a listener may process another action, which adds
        // names to raised_ while this loop runs.
        names.swap(raised_);
        for (const char* name : names) dispatchNow(name, nullptr);
    }
}

void ZeltoEventsDispatcher::apply(ZeltoActionData& a) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoPlayer* p = mgr->getPlayer(a.playerId);
    // True for Human and Remote players who are not on auto play. Computer players lay down
    // directly through the manager in computerPlayPhase, so a CardsDropped action for one is
    // ignored.
    auto isHumanTurn = [](ZeltoPlayer* pl) { return pl->type != PlayerType::Computer && !pl->autoPlay; };
    switch (a.type) {
        case ZeltoEvent::GameStarted: mgr->startGame(); break;
        case ZeltoEvent::RoundStarted: mgr->startNewRound(); break;
        case ZeltoEvent::TakeTurn: drawPhase(a.playerId); break;
        case ZeltoEvent::TakeFromMainDeck:
        case ZeltoEvent::TakeFromTrash:
            mgr->buyCard(a.playerId,
                a.type == ZeltoEvent::TakeFromMainDeck ? CardSource::MainDeck : CardSource::TrashDeck, false);
            break;
        case ZeltoEvent::CardsDropped:
            if (!p || !a.drop || !isHumanTurn(p)) break;
            a.drop->playerId = a.playerId;
            // The rule is applied only when the manager accepted the lay-down.
            if (mgr->dropCardSuits(a.drop)) lastCardRule(p);
            break;
        case ZeltoEvent::CardPlaced:
        case ZeltoEvent::JokerReplaced:
            if (!p || !a.card || !a.meld) break;
            mgr->placeCardInSuit(a.playerId, a.card->id, a.meld->id, a.card->gameValue);
            if (isHumanTurn(p)) lastCardRule(p);
            break;
        case ZeltoEvent::CardThrown:
            if (a.card) mgr->throwCard(a.playerId, a.card->id, false);
            break;
        case ZeltoEvent::ThrowTurn: playPhase(a.playerId); break;
        default: break;
    }
    if (a.ownsRecords) {
        delete a.card;
        delete a.meld;
        delete a.drop;
        a.card = nullptr;
        a.meld = nullptr;
        a.drop = nullptr;
    }
}

void ZeltoEventsDispatcher::endAutoPlay(ZeltoPlayer* p, const char* phase) {
    p->autoPlay = false;
    p->dumbAutoPlay = false;
    // The first letter of phase picks the message. Both formats are written out because the log
    // takes constant format strings only.
    if (phase[0] == 'g')
        zeltoLog("get card dumb _playDumbTurns:%d  => AUTO_PLAY_OFF", p->dumbTurnsLeft);
    else
        zeltoLog("throw card dumb _playDumbTurns:%d  => AUTO_PLAY_OFF", p->dumbTurnsLeft);
    postAutoPlayOff();
}

// Opens a player's turn. A penalised player is passed over, a person only has the timer started
// and draws later by an action of their own, and a computer or auto-played player chooses a pile
// and draws at once.
void ZeltoEventsDispatcher::drawPhase(int playerId) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoPlayer* p = mgr->getPlayer(playerId);
    ZeltoGameState* s = mgr->state;
    if (!p || !s) return;
    if (p->penaltyTurns > 0) {
        zeltoLog("%s turn but penalized", p->userName.c_str());
        mgr->skipPenalisedTurn(p->id);
        // The next turn starts inside this one, so several penalised players in a row are skipped
        // by nested calls until one without a penalty is reached.
        if (p->next) processActions(new ZeltoActionData(ZeltoEvent::TakeTurn, p->next->id));
        dispatchSoon(ZeltoEventNames::SkipTurn);
        return;
    }
    if (p->type != PlayerType::Computer && !p->autoPlay) {
        if (p->canDraw && isOnline()) dispatchSoon(ZeltoEventNames::StartTimerGet);
        return;
    }
    if (!p->canDraw) return;

    auto started = std::chrono::steady_clock::now();
    CardSource pile = CardSource::MainDeck;
    if (p->dumbAutoPlay) {
        // The old count is tested: with 1 left it drops to 0 and auto play ends, though this draw
        // is still made from the main deck. playPhase lowers the same counter, so a full turn uses
        // up two.
        int before = p->dumbTurnsLeft;
        p->dumbTurnsLeft -= 1;
        if (before <= 1) endAutoPlay(p, "get");
    } else if (s->dropAllowed && !mgr->trash.empty() && p->hand.size() >= 3) {
        // A player who has opened needs just 1 point to lay down, others the current minimum. When
        // laying down is not allowed, the discard pile is empty or the hand has fewer than three
        // cards, this comparison is skipped and the main deck stays chosen.
        int minimum = p->hasOpened ? 1 : s->currentMinimum;
        BotPlayerLevel level = p->level;
        // The hand as it is, and with the discard pile's top card taken (read on the solutions
        // themselves: the draw needs no id-based copy of them).
        auto a = ZeltoPlayerAssistant::getBestSolution(level, p->hand, false);
        std::vector<Card*> withTop;
        withTop.reserve(p->hand.size() + 1);
        withTop.assign(p->hand.begin(), p->hand.end());
        withTop.push_back(mgr->trash.back());
        auto b = ZeltoPlayerAssistant::getBestSolution(level, withTop, true);
        auto allJokers = std::all_of(
            a->remaining.begin(), a->remaining.end(), [](const Card* c) { return c->cardValue == CardValue::Joker; });
        int bNatural = int(b->remaining.size()) - b->remainingJokers;
        // x and y are the cards left over with and without the pile's top card, less the one kept
        // for the discard if the player has drawn. If b leaves 5 cards with hasDrawn set, x is 4;
        // x == 0 means everything but the discard finds a place.
        int x = int(b->remaining.size()) - (b->hasDrawn ? 1 : 0);
        int y = int(a->remaining.size()) - (a->hasDrawn ? 1 : 0);
        // The first rule that matches decides. allJokers is also true when nothing is left over,
        // since all_of holds for an empty range. Example for the last rule: minimum 40, a->points
        // 30, b->points 45, x 4 and y 5 pass all the earlier tests, and 30 < 40 takes the discard
        // pile; with a->points 40 the main deck is taken.
        if (allJokers)
            pile = CardSource::MainDeck;
        else if (bNatural == 1)
            pile = CardSource::TrashDeck;
        else if (b->points < minimum)
            pile = CardSource::MainDeck;
        else if (x != y && x == 0)
            pile = CardSource::TrashDeck;
        else if (x != y && y == 0)
            pile = CardSource::MainDeck;
        else
            pile = a->points < (minimum == 0 ? b->points : minimum) ? CardSource::TrashDeck : CardSource::MainDeck;
    }
    DecisionObserver observer;
    {
        std::lock_guard<std::mutex> g(mutex_);
        observer = decisionObserver_;
    }
    // The observer receives the time spent on choosing, taken before the draw is carried out. It
    // is called without mutex_ but still under the manager's lock, which processActions holds.
    if (observer) observer(p->id, ZeltoEvent::TakeTurn, std::chrono::steady_clock::now() - started);
    mgr->buyCard(p->id, pile, false);
}

// Runs the part of a turn after the draw. A round's first turn comes here without a draw, which is
// why play is started here if it has not begun. A person only gets the timer; the other players
// finish their turn within this call.
void ZeltoEventsDispatcher::playPhase(int playerId) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoGameState* s = mgr->state;
    if (!s) return;
    if (!mgr->playing) mgr->startPlaying(s->starterId);
    ZeltoPlayer* p = mgr->getPlayer(playerId);
    if (!p) return;
    if (p->type != PlayerType::Computer && !p->autoPlay) {
        if (isOnline()) dispatchSoon(ZeltoEventNames::StartTimerThrow);
        return;
    }
    if (p->dumbAutoPlay) {
        int before = p->dumbTurnsLeft;
        p->dumbTurnsLeft -= 1;
        if (before <= 1) endAutoPlay(p, "throw");
        if (p->hand.empty()) return;
        Card* choice = nullptr;
        Card* last = p->lastDrawnCard;
        // Simple auto play lays nothing down. It throws the card just drawn if that is still in
        // the hand, is no joker and fits no table meld, else the first card in the hand that meets
        // the same conditions, else the first card of all.
        if (last && p->findInHand(last->id) >= 0 && !isJoker(last) && !mgr->isPlacableCard(last)) choice = last;
        for (size_t i = 0; !choice && i < p->hand.size(); ++i)
            if (!isJoker(p->hand[i]) && !mgr->isPlacableCard(p->hand[i])) choice = p->hand[i];
        if (!choice) {
            zeltoLog("Dumb play: cannot throw any card from hand");
            choice = p->hand.front();
        }
        mgr->throwCard(p->id, choice->id, false);
        return;
    }
    auto started = std::chrono::steady_clock::now();
    computerPlayPhase(p);
    DecisionObserver observer;
    {
        std::lock_guard<std::mutex> g(mutex_);
        observer = decisionObserver_;
    }
    if (observer) observer(p->id, ZeltoEvent::ThrowTurn, std::chrono::steady_clock::now() - started);
}

// Plays a whole computer turn: lay-down, joker moves, discard. The order matters, because the
// joker moves look at hasOpened and the hand as the lay-down left them, and the throw comes last
// as it passes the turn on.
void ZeltoEventsDispatcher::computerPlayPhase(ZeltoPlayer* p) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoGameState* s = mgr->state;
    int minimum = p->hasOpened ? 1 : s->currentMinimum;

    // 1. Lay-down.
    {
        std::unique_ptr<DropModel> d =
            ZeltoPlayerAssistant::getDroppingStrategy(p, mgr->tableMelds, minimum, p->hasDrawn);
        // With new melds the whole plan, placements included, goes to the manager as one lay-down.
        // Without them the cards are placed one at a time, each with the value planned for it,
        // which matters for jokers.
        if (d && !d->newMelds.empty()) {
            d->playerId = p->id;
            mgr->dropCardSuits(d.get());
        } else if (d) {
            for (const auto& [meldId, list] : d->placements)
                for (const CardModel* c : list) mgr->placeCardInSuit(p->id, c->id, meldId, c->gameValue);
        }
    }

    // 2. Joker moves.
    auto jokersInHand = [&] {
        std::vector<Card*> j;
        for (Card* c : p->hand)
            if (isJoker(c)) j.push_back(c);
        return j;
    };
    std::vector<Card*> handJokers = jokersInHand();
    // Jokers go onto table melds only once the player has opened, and only from a hand of two or
    // more, so that a card remains to throw.
    if (p->hasOpened && p->hand.size() >= 2 && !handJokers.empty()) {
        int naturals = int(p->hand.size() - handJokers.size());
        if (naturals <= 1) {
            for (Card* joker : handJokers) {
                // The hand shrinks as jokers are placed. With two jokers and a nine, the first
                // placement leaves two cards and the second leaves the nine, which is the discard.
                if (p->hand.size() < 2) break;
                for (CardSuit* meld : mgr->tableMelds) {
                    bool takes =
                        meld->type == CardSuitType::Group ? meld->cards.size() < 4 : meld->freeJokerSlots() > 0;
                    if (takes) {
                        mgr->placeCardInSuit(p, joker, meld, -1);
                        break;
                    }
                }
            }
        } else if (naturals == 2
            && ((p->level == BotPlayerLevel::Hard && p->hand.size() <= 3) || p->level == BotPlayerLevel::Medium)) {
            // With two natural cards left, a joker can bridge the gap to one of them and leave the
            // other for the discard. Medium tries this with any number of jokers, Hard only with a
            // hand of at most three cards.
            std::vector<Card*> naturalCards;
            for (Card* c : p->hand)
                if (!isJoker(c)) naturalCards.push_back(c);
            for (Card* c : naturalCards) {
                bool laid = false;
                for (CardSuit* meld : mgr->tableMelds) {
                    if (meld->type != CardSuitType::Run) continue;
                    // Looks for a run in which the card comes right after an open place. For a run
                    // 5-6-7 and a nine of its suit, the entry for 8 names the nine as its next
                    // card, so the search below finds 8 and the joker is laid as 8 before the
                    // nine.
                    bool fits = std::any_of(
                        meld->placeableCards.begin(), meld->placeableCards.end(), [&](const PlacableCardModel* e) {
                            return e->hasNextCard && e->nextCard.cardType == c->cardType
                                && e->nextCard.cardValue == c->cardValue;
                        });
                    if (!fits) continue;
                    int jokerValue = -1;
                    for (const PlacableCardModel* e : meld->placeableCards)
                        if (e->cardValue == int(c->cardValue) + 1 || e->cardValue == int(c->cardValue) - 1) {
                            jokerValue = e->cardValue;
                            break;
                        }
                    std::vector<Card*> jokersNow = jokersInHand();
                    if (!jokersNow.empty()) mgr->placeCardInSuit(p, jokersNow.front(), meld, jokerValue);
                    laid = mgr->placeCardInSuit(p, c, meld, -1);
                    break;
                }
                // One natural card is enough: the other has to stay for the discard.
                if (laid) break;
            }
        }
    }

    // 3. Discard.
    if (p->hand.empty()) return;
    try {
        int cardId = -1;
        if (p->mustOpen) {
            // A player who still has to open gives back the card just drawn if it is in the hand,
            // otherwise the last card of the hand.
            Card* last = p->lastDrawnCard;
            cardId = (last && p->findInHand(last->id) >= 0) ? last->id : p->hand.back()->id;
        } else {
            cardId = ZeltoPlayerAssistant::getCardToFold(p->level, p->hand);
        }
        // Card ids start at 1, so zero or less means no choice was made. The last card is thrown
        // instead, since a turn without a throw would leave the game waiting.
        if (cardId <= 0 || p->findInHand(cardId) < 0) {
            zeltoLog("cannot find a card to throw!!!!!!!!!!");
            cardId = p->hand.back()->id;
        }
        mgr->throwCard(p->id, cardId, false);
    } catch (const std::exception& e) {
        zeltoLog("error while throwing a card: %s", e.what());
        // The exception may come from the choice or from the throw itself. The second throw is
        // made only while it is still this player's turn, so a throw that had already passed the
        // turn on is not repeated.
        if (!p->hand.empty() && p->id == s->currentPlayerId) mgr->throwCard(p->id, p->hand.back()->id, false);
    }
}

// Throws the last card for a player who has drawn and holds nothing else, since it can only be the
// discard. A single card held before the draw is left alone, and so is an empty hand.
void ZeltoEventsDispatcher::lastCardRule(ZeltoPlayer* p) {
    if (p->hasDrawn && p->hand.size() == 1)
        ZeltoGameManager::getInstance()->throwCard(p->id, p->hand.front()->id, false);
}
