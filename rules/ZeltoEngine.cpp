/*
 * Owns a manager with its dispatcher and lends them to a thread through Scope. Entering binds both
 * and loads the engine's generator state into the manager's statics; leaving undoes this in
 * reverse, so nested scopes must end in the opposite order to their start.
 */
#include "rules/ZeltoEngine.h"

ZeltoEngine::ZeltoEngine()
    : manager_(std::make_unique<ZeltoGameManager>()),
      dispatcher_(std::make_unique<ZeltoEventsDispatcher>(manager_.get())) {}

ZeltoEngine::~ZeltoEngine() {
    // The dispatcher lets go of the manager's queue first; the manager's objects go with it.
    dispatcher_.reset();
    manager_.reset();
}

ZeltoEngine::Scope::Scope(ZeltoEngine& engine)
    : engine_(engine), previousManager_(ZeltoGameManager::bindToThread(engine.manager_.get())),
      previousDispatcher_(ZeltoEventsDispatcher::bindToThread(engine.dispatcher_.get())),
      previousSeed_(ZeltoGameManager::_seed), previousLcg_(ZeltoGameManager::_lcg) {
    ZeltoGameManager::_seed = engine_.seed_;
    ZeltoGameManager::_lcg = engine_.lcg_;
}

ZeltoEngine::Scope::~Scope() {
    // The statics are read back before they are overwritten, or the next scope would repeat the
    // same random sequence.
    engine_.seed_ = ZeltoGameManager::_seed;
    engine_.lcg_ = ZeltoGameManager::_lcg;
    ZeltoGameManager::_seed = previousSeed_;
    ZeltoGameManager::_lcg = previousLcg_;
    ZeltoEventsDispatcher::bindToThread(previousDispatcher_);
    ZeltoGameManager::bindToThread(previousManager_);
}
