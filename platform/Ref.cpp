/*
 * Implements the counting behind Ref and the pool that holds deferred releases. autorelease() only
 * queues the pointer, and clear() later gives up one count per queued entry.
 */
#include "platform/Ref.h"

#include <algorithm>
#include <cassert>

namespace plat {

Ref::~Ref() {
    if (alive_) alive_->store(false, std::memory_order_release);
}

void Ref::retain() { refs_.fetch_add(1, std::memory_order_relaxed); }

void Ref::release() {
    // Acquire-release ordering makes writes from threads that dropped their references earlier
    // visible before the delete.
    unsigned before = refs_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release of a released object");
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

std::shared_ptr<std::atomic<bool>> Ref::aliveFlag() {
    // Created on first request, so objects without weak handles pay no allocation.
    if (!alive_) alive_ = std::make_shared<std::atomic<bool>>(true);
    return alive_;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease more; keep going until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Swapped out first, since a push into objects_ during the loop could invalidate its
        // iterators.
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace plat
