#pragma once

// A table stand-in for tests and self-play. It takes the rules engine's custom events in place
// of a table scene and calls every event's continuation (as a scene does once its animation is
// done), so that whole games run without a screen.
//
// The thread that calls the driver's run functions plays the engine thread. Two modes:
// - Inline: no dispatcher thread; the driver runs the dispatcher's passes itself between
//   engine tasks. Single-threaded and deterministic.
// - Threaded: the real dispatcher thread runs (with a virtual clock, so no real pauses) and
//   posts to the driver's queue, which the engine thread drains.
// - Threadless: the dispatcher's threadless mode; the driver runs one pass whenever the
//   engine thread has nothing left to do, and a virtual clock counts the pauses the passes
//   return (idle passes included). Single-threaded and deterministic.
//
// Construction installs the driver into the dispatcher (engine hooks, pacing, message sender,
// post observer); destruction stops the game and the thread and restores the defaults.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"

class GameDriver {
public:
    enum class Mode { Inline, Threaded, Threadless };

    // One custom event as the driver received it.
    struct Seen {
        std::string name;
        ZeltoEvent type = ZeltoEvent::None; // None for the events without payload
        int playerId = -1;
        int cardId = 0;
        int secondCardId = 0;
        int meldId = 0;
        bool hasPayload = false;
        bool hadContinuation = false;
        std::vector<int> newMeldIds; // 12: the table ids of the new melds
    };
    // One custom event as the dispatcher posted it, with the pacing clock at that moment.
    struct Posted {
        std::string name;
        int64_t atMs = 0;
    };
    // Called on the engine thread for every custom event, before its continuation is queued.
    // The payload (null for events without one) is valid during the call only.
    using Listener = std::function<void(const std::string& name, const ZeltoCustomEventData* payload)>;

    explicit GameDriver(Mode mode = Mode::Inline);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    Mode mode() const { return mode_; }

    // Sets up a game the way a table scene does: initDeck, seeding from the state's seed (the
    // starter is seed modulo the player count), dispatcher start (threaded mode),
    // initNewGame, optionally every seat a computer player, then the start action.
    void startGame(ZeltoGameState& state, bool allComputers = true);

    // Does the engine thread's work: runs queued tasks (and, inline, the dispatcher's passes).
    // Returns the number of tasks run.
    size_t pump();
    // Runs the queued engine tasks only (no dispatcher pass of its own). Returns the number run.
    size_t runTasks();
    // Pumps until `done` holds. False when it does not within `maxTasks` tasks or when the game
    // stalls (nothing left to do: inline at once, threaded after `idle` without a task).
    bool runUntil(const std::function<bool()>& done, size_t maxTasks = 2000000,
        std::chrono::milliseconds idle = std::chrono::milliseconds(3000));
    // Pumps until the game over event has been shown and its continuation called.
    bool runToGameOver(size_t maxTasks = 2000000);

    void setListener(Listener listener) { listener_ = std::move(listener); }
    // Whether continuations are called (default true). Off, the test calls them itself.
    void setAutoContinue(bool on) { autoContinue_ = on; }

    bool gameOverShown() const { return gameOverShown_; }
    const std::vector<Seen>& seen() const { return seen_; }
    void clearSeen() { seen_.clear(); }
    std::vector<std::string> seenNames() const;
    // The game-action messages the dispatcher sent (JSON texts), in order.
    std::vector<std::string> sent() const;
    std::vector<Posted> posted() const;

    // The engine side of the dispatcher's hooks.
    void post(std::function<void()> task);
    void dispatch(const std::string& name, ZeltoCustomEventData* payload);

private:
    class Hooks;
    // Threadless mode: runs passes until one posts something (true) or there is nothing to pass.
    bool passThreadless();
    size_t runBatch();
    Mode mode_;
    std::shared_ptr<Hooks> hooks_;
    std::shared_ptr<VirtualClockPacing> clock_;
    Listener listener_;
    bool autoContinue_ = true;
    bool gameOverShown_ = false;
    std::vector<Seen> seen_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::string> sent_;
    std::vector<Posted> posted_;
};
