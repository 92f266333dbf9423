/*
 * Runs whole games against the rules engine with a test in the place of the table scene. The
 * dispatcher reaches the driver through the hooks: tasks land in a queue under the mutex, and the
 * thread that calls pump() or runUntil() takes them out in batches and runs them. Custom events
 * are recorded, shown to the listener, and their continuation is queued as a further task, which
 * keeps the game moving. The dispatcher and the game manager are process-wide singletons, so two
 * live drivers would overwrite each other's settings.
 */
#include "tests/support/GameDriver.h"

#include <thread>

// Forwards the dispatcher's calls to the driver through a raw pointer; the driver's destructor
// takes the hooks out of the dispatcher before the driver is gone.
class GameDriver::Hooks : public ZeltoEngineHooks {
public:
    explicit Hooks(GameDriver* driver) : driver_(driver) {}
    void runOnEngineThread(std::function<void()> task) override { driver_->post(std::move(task)); }
    void dispatchCustomEvent(const std::string& name, ZeltoCustomEventData* payload) override {
        driver_->dispatch(name, payload);
    }

private:
    GameDriver* driver_;
};

GameDriver::GameDriver(Mode mode)
    : mode_(mode), hooks_(std::make_shared<Hooks>(this)), clock_(std::make_shared<VirtualClockPacing>()) {
    ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
    // Any earlier dispatcher thread and game end before the mode, hooks and clock are swapped, so
    // no pass runs with half of the new settings.
    d->stopAndWait();
    ZeltoGameManager::getInstance()->stopCurrentGame();
    d->setThreadless(mode == Mode::Threadless);
    d->setEngineHooks(hooks_);
    d->setPacing(clock_);
    d->setMessageSender([this](const std::string& data) {
        std::lock_guard<std::mutex> g(mutex_);
        sent_.push_back(data);
    });
    d->setPostObserver([this](const std::string& name, int64_t atMs) {
        std::lock_guard<std::mutex> g(mutex_);
        posted_.push_back({name, atMs});
    });
}

GameDriver::~GameDriver() {
    ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
    // The thread stops first, because the hooks and the lambdas installed by the constructor all
    // point to this driver.
    d->stopAndWait();
    ZeltoGameManager::getInstance()->stopCurrentGame();
    d->setThreadless(false);
    d->setEngineHooks(nullptr);
    d->setPacing(nullptr);
    d->setMessageSender(nullptr);
    d->setPostObserver(nullptr);
    // Declared outside the locked block, so leftover tasks are destroyed after the mutex is
    // released; what they captured may run code of its own on destruction.
    std::deque<std::function<void()>> left;
    {
        std::lock_guard<std::mutex> g(mutex_);
        left.swap(tasks_);
    }
}

void GameDriver::startGame(ZeltoGameState& state, bool allComputers) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    mgr->initDeck();
    uint32_t seed = ZeltoGameManager::seedGenerator(state.seed);
    // A seed of 10 with 4 players gives starter 2. A player count below 1 is taken as 1, which
    // avoids a modulo by zero.
    state.starterId = int(seed % uint32_t(state.nbPlayers < 1 ? 1 : state.nbPlayers));
    ZeltoGameManager::_initialSeed = seed;
    if (mode_ != Mode::Inline) ZeltoEventsDispatcher::getInstance()->start();
    mgr->initNewGame(&state);
    if (allComputers) {
        // In threaded mode the dispatcher thread is already running here, so the seats are changed
        // under the manager's lock.
        auto lock = mgr->lock();
        for (auto& [id, p] : mgr->players) p->type = PlayerType::Computer;
    }
    gameOverShown_ = false;
    ZeltoEventsDispatcher::getInstance()->processActions(
        new ZeltoActionData(ZeltoEvent::GameStarted, state.localPlayerId));
}

void GameDriver::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> g(mutex_);
        tasks_.push_back(std::move(task));
    }
    cv_.notify_all();
}

void GameDriver::dispatch(const std::string& name, ZeltoCustomEventData* payload) {
    Seen s;
    s.name = name;
    if (payload) {
        s.hasPayload = true;
        s.type = payload->type;
        s.playerId = payload->player ? payload->player->id : -1;
        s.cardId = payload->card ? payload->card->id : 0;
        s.secondCardId = payload->secondCard ? payload->secondCard->id : 0;
        s.meldId = payload->meld ? payload->meld->id : 0;
        s.hadContinuation = bool(payload->callback);
        if (payload->dropModel)
            for (const CardSuitModel* m : payload->dropModel->newMelds) s.newMeldIds.push_back(m->id);
    }
    // Recorded before the listener is called, so a listener that reads seen() finds this event as
    // the last one.
    seen_.push_back(s);
    if (listener_) listener_(name, payload);
    if (!payload) return;
    bool gameOver = payload->type == ZeltoEvent::GameOver;
    if (autoContinue_ && payload->callback) {
        // The animation is done at the next frame: the continuation runs as its own task.
        std::function<void()> next = payload->callback;
        // The continuation was copied out because the payload is not valid after this call. The
        // flag is set after next(), so runToGameOver() returns only once the continuation has run.
        post([this, next, gameOver] {
            next();
            if (gameOver) gameOverShown_ = true;
        });
    } else if (gameOver) {
        gameOverShown_ = true;
    }
}

size_t GameDriver::runBatch() {
    // The queue is swapped out and run without the lock: tasks call post(), which takes the same
    // mutex. What they post waits for the next batch.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> g(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
    return batch.size();
}

size_t GameDriver::runTasks() {
    size_t ran = 0;
    while (size_t n = runBatch()) ran += n;
    return ran;
}

size_t GameDriver::pump() {
    size_t ran = 0;
    // Ends only when a round ran no task and, in threadless mode, no further pass produced one.
    for (;;) {
        if (mode_ == Mode::Inline) ZeltoEventsDispatcher::getInstance()->runPassesNow();
        size_t n = runBatch();
        ran += n;
        if (n == 0 && !(mode_ == Mode::Threadless && passThreadless())) return ran;
    }
}

bool GameDriver::passThreadless() {
    ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
    for (;;) {
        if (!d->isRunning()) return false;
        // Read before the pass, which may itself use up the last pending event.
        bool pending = ZeltoGameManager::getInstance()->pendingEvents() > 0;
        std::chrono::milliseconds pause = d->runPass();
        clock_->pause(pause);
        {
            std::lock_guard<std::mutex> g(mutex_);
            if (!tasks_.empty()) return true;
        }
        // A pass that took the game over posts it on the next pass.
        if (!pending && pause != ZeltoEventsDispatcher::kGameOverPause) return false;
    }
}

bool GameDriver::runUntil(const std::function<bool()>& done, size_t maxTasks, std::chrono::milliseconds idle) {
    size_t total = 0;
    // The condition is tested between pumps, not between tasks, so one pump may run past maxTasks
    // before the limit is noticed.
    while (!done()) {
        size_t ran = pump();
        total += ran;
        if (total > maxTasks) return false;
        if (ran > 0) continue;
        if (mode_ != Mode::Threaded) return done();
        // Sleeps until the dispatcher thread posts (its post wakes the driver).
        std::unique_lock<std::mutex> lk(mutex_);
        // The predicate covers a task posted between the pump and this wait, whose notification
        // would otherwise be missed.
        if (!cv_.wait_for(lk, idle, [&] { return !tasks_.empty(); })) return done();
    }
    return true;
}

bool GameDriver::runToGameOver(size_t maxTasks) {
    return runUntil([this] { return gameOverShown_; }, maxTasks);
}

std::vector<std::string> GameDriver::seenNames() const {
    std::vector<std::string> names;
    for (const Seen& s : seen_) names.push_back(s.name);
    return names;
}

std::vector<std::string> GameDriver::sent() const {
    std::lock_guard<std::mutex> g(mutex_);
    return sent_;
}

std::vector<GameDriver::Posted> GameDriver::posted() const {
    std::lock_guard<std::mutex> g(mutex_);
    return posted_;
}
