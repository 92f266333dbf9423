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
// Engine thread only (the owner is looked up where the callback runs).
#include <functional>
#include <utility>

#include "platform/Ref.h"

template <class Owner, class... Args>
class OwnedCallback {
public:
    using Body = std::function<void(Owner&, Args...)>;

    OwnedCallback(Owner* owner, Body body) : owner_(owner), id_(owner), body_(std::move(body)) {}

    void operator()(Args... args) const
    {
        if (Owner* owner = owner_.get()) {
            body_(*owner, args...);
        }
    }

    bool ownedBy(const void* owner) const { return id_ == owner; }

private:
    plat::WeakPtr<Owner> owner_;
    const void* id_;
    Body body_;
};

// A callback of signature void(Args...) that runs `body` with the owner while it exists.
template <class... Args, class Owner, class F>
std::function<void(Args...)> ownedCallback(Owner* owner, F body)
{
    return OwnedCallback<Owner, Args...>(owner, typename OwnedCallback<Owner, Args...>::Body(std::move(body)));
}

template <class Owner, class... Args>
bool holdsOwnCallback(const std::function<void(Args...)>& slot, const Owner* owner)
{
    const auto* callback = slot.template target<OwnedCallback<Owner, Args...>>();
    return callback != nullptr && callback->ownedBy(owner);
}

// Empties `slot` when it still holds a callback of `owner`; another screen's stays.
template <class Owner, class... Args>
void clearOwnCallback(std::function<void(Args...)>& slot, const Owner* owner)
{
    if (holdsOwnCallback(slot, owner)) {
        slot = nullptr;
    }
}
