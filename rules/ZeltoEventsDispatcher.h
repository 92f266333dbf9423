#pragma once

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rules/ZeltoActionData.h"
#include "rules/ZeltoCustomEventData.h"
#include "rules/ZeltoPacing.h"

class ZeltoGameManager;

struct ZeltoActionItem;

// Custom event names raised by the rules engine.
namespace ZeltoEventNames {
inline constexpr const char* GameStarted = "GAME_STARTED";
inline constexpr const char* GameOver = "GAME_OVER";
inline constexpr const char* RoundStarted = "ROUND_STARTED";
inline constexpr const char* RoundOver = "ROUND_OVER";
inline constexpr const char* PlayerOut = "PLAYER_OUT";
inline constexpr const char* AnimateCard = "ANIMATE_CARD";
inline constexpr const char* CardsDropped = "EVENT_CARDS_DROPPED";
inline constexpr const char* RefillMainDeck = "REFILL_MAIN_DECK";
inline constexpr const char* StopTimer = "STOP_TIMER";
inline constexpr const char* SkipTurn = "SKIP_TURN";
inline constexpr const char* StartTimerGet = "START_TIMER_GET";
inline constexpr const char* StartTimerThrow = "START_TIMER_THROW";
inline constexpr const char* AutoPlayOff = "AUTO_PLAY_OFF";
} // namespace ZeltoEventNames

// Where the dispatcher meets the engine: the run-on-the-engine-thread queue and custom
// events. The default hooks use the platform's scheduler and event dispatcher; tests put in
// their own.
class ZeltoEngineHooks {
public:
    virtual ~ZeltoEngineHooks() = default;
    virtual void runOnEngineThread(std::function<void()> task) = 0;
    // Dispatches a custom event at once (on the engine thread). The payload (null for the
    // events without one) is valid during the call only: a listener that needs it later
    // copies the record (a copy keeps everything it points to alive).
    virtual void dispatchCustomEvent(const std::string& name, ZeltoCustomEventData* payload) = 0;
};

// Paces the game: its thread takes the queued game events one by one, names them, gives
// them their continuations, sends the local player's moves to the game server at online
// tables and posts the events to the engine thread. processActions applies every move.
//
// Instances: the application has one (getInstance); a further one serves a game manager of
// its own and is bound to a thread with it (ZeltoEngine), where getInstance answers it.
class ZeltoEventsDispatcher {
public:
    // Sends a game-action message (type 70) with the room id and the JSON text.
    using MessageSender = std::function<void(const std::string& data)>;
    // Told, on the dispatcher thread, of every custom event just before it is posted, with the
    // pacing's clock (tests check the pace with a virtual clock).
    using PostObserver = std::function<void(const std::string& name, int64_t nowMs)>;
    // Told of the time each computer decision took (the draw choice, the play phase).
    using DecisionObserver = std::function<void(int playerId, ZeltoEvent phase, std::chrono::nanoseconds spent)>;

    // The instance bound to the calling thread, or the application's.
    static ZeltoEventsDispatcher* getInstance();
    // Binds an instance to the calling thread (null: none); returns the one bound before.
    static ZeltoEventsDispatcher* bindToThread(ZeltoEventsDispatcher* dispatcher);

    // A dispatcher that serves `manager` (queued events wake it). Its thread, once started,
    // works on the application's instances: an instance of its own is driven on its thread
    // with runPassesNow or in threadless mode.
    explicit ZeltoEventsDispatcher(ZeltoGameManager* manager);
    ~ZeltoEventsDispatcher();
    ZeltoEventsDispatcher(const ZeltoEventsDispatcher&) = delete;
    ZeltoEventsDispatcher& operator=(const ZeltoEventsDispatcher&) = delete;

    // Makes sure a dispatcher thread serves the current game (in threadless mode: marks the
    // dispatcher as serving it, and no thread is made).
    void start();
    // Asks the thread to end after its current pass.
    void stop();
    // Asks the thread to end and resets the game manager; returns its result.
    bool stopCurrentGame();
    // Asks the thread to end and waits until it has (tests and shutdown).
    void stopAndWait();
    bool isRunning();

    // Applies one action and deletes it (engine thread).
    void processActions(ZeltoActionData* action);
    void processMultipleActions(int playerId, std::vector<ZeltoActionData*> actions);

    // ---- injection ----
    void setPacing(std::shared_ptr<ZeltoPacing> pacing);
    std::shared_ptr<ZeltoPacing> getPacing();
    // Null restores the platform hooks.
    void setEngineHooks(std::shared_ptr<ZeltoEngineHooks> hooks);
    // Null restores sending through GameServerProxy.
    void setMessageSender(MessageSender sender);
    void setPostObserver(PostObserver observer);
    void setDecisionObserver(DecisionObserver observer);

    // The name of the custom event for an event type.
    static const char* eventName(ZeltoEvent type);
    // The game-action item sent for an event of the local player (under the manager's lock).
    static bool buildActionItem(const ZeltoCustomEventData& ev, ZeltoActionItem& item);

    // The thread's body.
    void startDispatch();
    // Runs passes on the calling thread, without any pause, until the event queue is empty;
    // only while no dispatcher thread runs (then returns 0). Returns the events taken. For
    // single-threaded drivers (tests, self-play).
    size_t runPassesNow();

    // ---- threadless mode ----
    // In threadless mode start() makes no thread: whoever drives the game calls runPass() on
    // the engine thread, once, and again after the pause it returns. The events come in the
    // same order, with the same pauses between them, as from the thread; the application
    // keeps the thread, tests pace the passes on a frame clock. Switching stops (and waits
    // for) a running thread first.
    void setThreadless(bool threadless);
    bool isThreadless();
    // One pass of the dispatcher (threadless mode, after start): takes the oldest queued event,
    // names it and posts it to the engine thread. Returns the pause before the next pass:
    // 200 ms, 3200 ms after "REFILL_MAIN_DECK", and 1500 ms when it took "GAME_OVER", which
    // the next pass then posts. Stopped, or not threadless, it does nothing and returns 200 ms.
    std::chrono::milliseconds runPass();

    // The pauses of the game's pace.
    static constexpr std::chrono::milliseconds kPassPause{200};
    static constexpr std::chrono::milliseconds kRefillPause{3200};
    static constexpr std::chrono::milliseconds kGameOverPause{1500};

private:
    struct Taken;
    bool takeEvent(Taken& taken);
    void nameEvent(Taken& taken);
    void postEvent(Taken& taken, bool pause);
    void post(std::function<void()> task);
    void dispatchNow(const std::string& name, ZeltoCustomEventData* payload);
    void sendMove(const std::string& userName, const ZeltoActionItem& item);
    void sleepFor(std::chrono::milliseconds nominal, bool idle, uint64_t seenSignal);
    std::shared_ptr<ZeltoEngineHooks> hooks();
    void apply(ZeltoActionData& action);
    void dispatchSoon(const char* name);
    void postAutoPlayOff();

    // processActions parts
    void drawPhase(int playerId);
    void playPhase(int playerId);
    void computerPlayPhase(ZeltoPlayer* player);
    void lastCardRule(ZeltoPlayer* player);
    void endAutoPlay(ZeltoPlayer* player, const char* logFormat);
    bool isOnline();

    std::mutex mutex_;
    std::condition_variable wake_;
    // Written under mutex_; atomic so that a dispatcher without real pauses can look without it.
    std::atomic<bool> stopRequested{false};
    bool running = false;
    bool threadless_ = false; // under mutex_
    // Threadless mode: the game-over event taken by the last pass, posted by the next one
    // (engine thread only).
    std::shared_ptr<Taken> heldGameOver_;
    std::atomic<uint64_t> eventsSignalled_{0};
    std::thread thread_;
    std::shared_ptr<ZeltoPacing> pacing_;
    std::shared_ptr<ZeltoEngineHooks> hooks_;
    MessageSender sender_;
    PostObserver postObserver_;
    DecisionObserver decisionObserver_;
    // Engine thread only: nesting of processActions and the events it raises when done.
    int depth_ = 0;
    std::vector<const char*> raised_;

    ZeltoGameManager* manager_ = nullptr; // the one whose queued events wake this dispatcher

    static ZeltoEventsDispatcher* _instance;
};
