#pragma once
// Callbacks that a screen hands to a process-wide manager (sign-in, rewarded videos,
// purchases, profile loads, REST replies). Each one knows the screen it belongs to: it reaches
// the screen only while the screen exists, so an answer that arrives after the screen left is
// dropped. A screen that leaves clears a manager's slot only while the slot still holds one of
// its own callbacks: the incoming screen enters (and installs its callbacks) before the
// outgoing one exits.
//
//   manager->callback = ownedCallback<int>(this, [](MyLayer& self, int value) { ... });
//   ...
//   clearOwnCallback(manager->callback, this);   // in onExit
//
// A callback knows its owner by the owner's life flag, not its address: a new screen made at
// the address of a gone one is not taken for it. Engine thread only (the owner is looked up
// where the callback runs).
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "platform/Ref.h"

template <class Owner, class... Args> class OwnedCallback {
public:
    using Body = std::function<void(Owner&, Args...)>;

    OwnedCallback(Owner* owner, Body body) : owner_(owner), life_(owner->aliveFlag()), body_(std::move(body)) {}

    void operator()(Args... args) const {
        if (Owner* owner = owner_.get()) { body_(*owner, args...); }
    }

    bool ownedBy(Owner* owner) const { return owner != nullptr && owner->aliveFlag() == life_; }

private:
    plat::WeakPtr<Owner> owner_;
    std::shared_ptr<std::atomic<bool>> life_;
    Body body_;
};

// A callback of signature void(Args...) that runs `body` with the owner while it exists.
template <class... Args, class Owner, class F> std::function<void(Args...)> ownedCallback(Owner* owner, F body) {
    return OwnedCallback<Owner, Args...>(owner, typename OwnedCallback<Owner, Args...>::Body(std::move(body)));
}

template <class Owner, class... Args> bool holdsOwnCallback(const std::function<void(Args...)>& slot, Owner* owner) {
    const auto* callback = slot.template target<OwnedCallback<Owner, Args...>>();
    return callback != nullptr && callback->ownedBy(owner);
}

// Empties `slot` when it still holds a callback of `owner`; another screen's stays.
template <class Owner, class... Args> void clearOwnCallback(std::function<void(Args...)>& slot, Owner* owner) {
    if (holdsOwnCallback(slot, owner)) { slot = nullptr; }
}
