#pragma once

#include <cstdint>
#include <memory>

#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"

// A rules engine of its own: a game manager, a dispatcher serving it and a shuffle generator,
// beside the application's. A test server keeps one for every table it runs.
//
// The game manager's operations, the dispatcher's action processor and the computer players
// reach "the" engine through getInstance and the generator statics; a Scope binds this engine
// to the calling thread for its life, so that all of them work on it there. Scopes nest (the
// one before is put back). Several threads may use one engine, one at a time: the caller
// serialises them (a scope held by two threads at once is a fault). The dispatcher never
// starts its thread for such an engine; the owner drives it with runPassesNow.
class ZeltoEngine {
public:
    ZeltoEngine();
    ~ZeltoEngine();
    ZeltoEngine(const ZeltoEngine&) = delete;
    ZeltoEngine& operator=(const ZeltoEngine&) = delete;

    ZeltoGameManager& manager() { return *manager_; }
    ZeltoEventsDispatcher& dispatcher() { return *dispatcher_; }

    class Scope {
    public:
        explicit Scope(ZeltoEngine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ZeltoEngine& engine_;
        ZeltoGameManager* previousManager_;
        ZeltoEventsDispatcher* previousDispatcher_;
        uint32_t previousSeed_;
        uint32_t previousLcg_;
    };

private:
    std::unique_ptr<ZeltoGameManager> manager_;
    std::unique_ptr<ZeltoEventsDispatcher> dispatcher_;
    // The generator while no scope holds the engine.
    uint32_t seed_ = 0;
    uint32_t lcg_ = 0;
};
