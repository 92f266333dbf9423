#pragma once

// Games on engines of their own (ZeltoEngine), driven one posted task at a time so that a test
// can stop after any move: a played game whose moves come out as a server would relay them,
// and a table that replays such moves (from the start, or from a loaded state picture).

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rules/ZeltoEngine.h"
#include "rules/ZeltoMessageData.h"
#include "rules/ZeltoMoveReplayer.h"
#include "rules/ZeltoStateHash.h"
#include "rules/ZeltoStateRestore.h"
#include "rules/ZeltoTableSeats.h"

namespace rt {

// An engine whose posted tasks and continuations wait in a queue until step() runs them.
class SteppedEngine {
public:
    SteppedEngine() : hooks_(std::make_shared<Hooks>(this)) {
        ZeltoEngine::Scope s(engine);
        engine.dispatcher().setEngineHooks(hooks_);
        engine.dispatcher().setMessageSender([](const std::string&) {});
        engine.manager().setMoveObserver([this](ZeltoEvent kind, int playerId) {
            moves.push_back({kind, playerId});
            digests.push_back(ZeltoStateHash::compute(seatOffset));
        });
    }
    virtual ~SteppedEngine() {
        ZeltoEngine::Scope s(engine);
        engine.manager().setMoveObserver(nullptr);
        engine.dispatcher().setEngineHooks(nullptr);
        tasks_.clear();
        continuations_.clear();
    }
    template <class Fn> auto in(Fn&& fn) {
        ZeltoEngine::Scope s(engine);
        return fn();
    }
    // Runs the next task: the events the dispatcher posted first, then the continuations the
    // table would call once they are shown; false when there is nothing left to do.
    bool step() {
        ZeltoEngine::Scope s(engine);
        if (tasks_.empty() && continuations_.empty()) engine.dispatcher().runPassesNow();
        std::deque<std::function<void()>>& from = tasks_.empty() ? continuations_ : tasks_;
        if (from.empty()) return false;
        auto task = std::move(from.front());
        from.pop_front();
        task();
        afterTask();
        return true;
    }
    // Shows every queued event (its move goes out to the other tables) without moving on.
    void showQueued() {
        ZeltoEngine::Scope s(engine);
        engine.dispatcher().runPassesNow();
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }
    // Steps until `count` more moves were made, the game is over or nothing is left to do.
    void runMoves(size_t count) {
        const size_t until = moves.size() + count;
        while (moves.size() < until && !over() && step()) {}
    }
    void runIdle() {
        while (step()) {}
    }
    bool over() {
        return in([&] { return engine.manager().state && engine.manager().state->gameOver; });
    }
    // A new game of `players` seats named u0, u1, ...; computer players or seats driven by the
    // server; started (the start action applied).
    void startGame(uint32_t seed, int players, bool computers) {
        state = ZeltoGameState();
        state.nbPlayers = players;
        state.seed = seed;
        state.offline = false;
        in([&] {
            ZeltoGameManager& m = engine.manager();
            m.initDeck();
            ZeltoGameManager::seedGenerator(seed);
            state.starterId = int(seed % uint32_t(players));
            m.initNewGame(&state);
            for (auto& [id, p] : m.players) {
                p->userName = "u" + std::to_string(id);
                p->type = computers ? PlayerType::Computer : PlayerType::Remote;
            }
            engine.dispatcher().processActions(new ZeltoActionData(ZeltoEvent::GameStarted, 0));
        });
    }

    ZeltoEngine engine;
    ZeltoGameState state;
    int seatOffset = 0;
    std::vector<std::pair<ZeltoEvent, int>> moves;
    std::vector<ZeltoStateDigest> digests;
    // The moves as the server relays them, in order.
    std::vector<ZeltoMessageData> relayed;
    std::vector<std::string> customEvents;

protected:
    virtual void afterTask() {}

private:
    class Hooks : public ZeltoEngineHooks {
    public:
        explicit Hooks(SteppedEngine* owner) : owner_(owner) {}
        void runOnEngineThread(std::function<void()> task) override { owner_->tasks_.push_back(std::move(task)); }
        void dispatchCustomEvent(const std::string& name, ZeltoCustomEventData* payload) override {
            owner_->customEvents.push_back(name);
            if (!payload) return;
            owner_->relay(*payload);
            if (payload->callback) owner_->continuations_.push_back(payload->callback);
        }

    private:
        SteppedEngine* owner_;
    };
    void relay(const ZeltoCustomEventData& ev) {
        if (!ev.player || ev.type < ZeltoEvent::TakeFromMainDeck || ev.type > ZeltoEvent::CardThrown) return;
        ZeltoActionItem item;
        if (!ZeltoEventsDispatcher::buildActionItem(ev, item)) return;
        // The placements of a lay-down travel with it.
        if (item.T == ZeltoEvent::CardPlaced && placedWithLayDown_.erase(item.C)) return;
        if (item.T == ZeltoEvent::CardsDropped)
            for (const auto& [meld, ids] : item.PC) placedWithLayDown_.insert(ids.begin(), ids.end());
        ZeltoMessageData m;
        m.U = ev.player->userName;
        m.AS.push_back(item);
        relayed.push_back(m);
    }
    std::shared_ptr<Hooks> hooks_;
    std::deque<std::function<void()>> tasks_;
    std::deque<std::function<void()>> continuations_;
    std::set<int> placedWithLayDown_;
};

// A table that replays relayed moves: its players are driven by the server; the replayer runs
// after every task.
class ReplayingTable : public SteppedEngine {
public:
    explicit ReplayingTable(std::string localUsername = "") : replayer(std::move(localUsername)) {
        ZeltoMoveReplayer::Listener l;
        l.dropped = [this](const std::string& why) { dropped.push_back(why); };
        replayer.setListener(l);
    }
    void receive(const ZeltoMessageData& m) {
        in([&] { replayer.receive(m); });
        runIdle();
    }
    ZeltoMoveReplayer replayer;
    std::vector<std::string> dropped;

protected:
    void afterTask() override { replayer.pump(); }
};

} // namespace rt
