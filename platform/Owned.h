#pragma once
// Callables that belong to an owner: the one way an answer that may come after its receiver is
// gone (a server reply, a download, a dialog's result, a posted task) reaches the receiver only
// while it lives.
//
//   manager->callback = plat::owned<int>(this, [](MyLayer& self, int value) { ... });
//   slot.set(this, [](MyLayer& self, int value) { ... });          // a listener slot
//   scheduler.runOnEngineThread(plat::owned<>(this, [](MyLayer& self) { ... }));
//   ...
//   plat::clearOwned(manager->callback, this);   // in onExit: only while it is still ours
//   scheduler.withdraw(this);                    // the tasks this layer posted and that wait
//
// An owner is an engine object (a Ref) or anything else that holds a Lifetime. A callable knows
// its owner by the owner's address and life flag: once the owner is gone the callable runs
// nothing and belongs to nobody, so an object made later at the same address is never taken for
// the gone one. A screen that leaves clears only the slots that still hold its own callable: the
// incoming screen enters (and installs its callables) before the outgoing one exits.
//
// Threads: calling, copying and asking whose a callable is (ownedBy, holdsOwned) are safe on any
// thread; the body runs where the callable is called, which for an engine object is the engine
// thread (nothing can destroy the owner between the check and the body there). Make a callable
// of a Ref owner on the engine thread (its life flag is made there on first use); a Lifetime's
// flag exists from the start, so its callables may be made anywhere.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Ref.h"

namespace plat {

// The life of an owner that is no Ref (a manager, a listener, a test's stand-in): a member of
// it, whose flag turns false when it goes.
class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<std::atomic<bool>>(true)) {}
    ~Lifetime() { alive_->store(false, std::memory_order_release); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    const std::shared_ptr<std::atomic<bool>>& aliveFlag() const { return alive_; }

private:
    std::shared_ptr<std::atomic<bool>> alive_;
};

// The address an owner is known by (the engine object's Ref, whatever class it is seen as).
inline const void* ownerKey(const Ref* owner) { return owner; }
inline const void* ownerKey(const Lifetime* owner) { return owner; }

namespace detail {
inline std::shared_ptr<std::atomic<bool>> lifeOf(Ref* owner) { return owner->aliveFlag(); }
inline std::shared_ptr<std::atomic<bool>> lifeOf(const Lifetime* owner) { return owner->aliveFlag(); }
} // namespace detail

template <class Signature> class Owned;

// A callable of signature void(Args...) that runs its body only while its owner lives. The body
// takes the owner first (`body(owner&, args...)`, a member function of the owner included) or,
// for a Lifetime owner, only the arguments.
template <class... Args> class Owned<void(Args...)> {
public:
    Owned() = default;
    template <class Owner, class Body>
    Owned(Owner* owner, Body body) : key_(ownerKey(owner)), life_(detail::lifeOf(owner)) {
        if constexpr (std::is_invocable_v<Body&, Owner&, Args...>) {
            body_ = [owner, body = std::move(body)](
                        Args... args) mutable { std::invoke(body, *owner, std::forward<Args>(args)...); };
        } else {
            static_assert(std::is_invocable_v<Body&, Args...>, "the body takes (Owner&, Args...) or (Args...)");
            body_ = std::move(body);
        }
    }

    void operator()(Args... args) const {
        if (alive()) { body_(std::forward<Args>(args)...); }
    }

    // Whether the owner still lives (a default-made callable has none).
    bool alive() const { return life_ && life_->load(std::memory_order_acquire); }
    explicit operator bool() const { return alive(); }

    // True while `owner` lives and this is one of its callables.
    template <class Owner> bool ownedBy(const Owner* owner) const {
        return owner != nullptr && key_ == ownerKey(owner) && alive();
    }
    const void* owner() const { return key_; }

private:
    const void* key_ = nullptr;
    std::shared_ptr<std::atomic<bool>> life_;
    std::function<void(Args...)> body_;
};

// owned<Args...>(owner, body): the callable of signature void(Args...), to be stored where a
// std::function<void(Args...)> is expected (the signature must be the slot's for holdsOwned).
template <class... Args, class Owner, class Body> Owned<void(Args...)> owned(Owner* owner, Body body) {
    return Owned<void(Args...)>(owner, std::move(body));
}

// Whether `slot` holds a callable of `owner` (who still lives).
template <class... Args, class Owner> bool holdsOwned(const std::function<void(Args...)>& slot, const Owner* owner) {
    const auto* callable = slot.template target<Owned<void(Args...)>>();
    return callable != nullptr && callable->ownedBy(owner);
}

// Empties `slot` when it holds a callable of `owner`; another owner's stays. True when emptied.
template <class... Args, class Owner> bool clearOwned(std::function<void(Args...)>& slot, const Owner* owner) {
    if (!holdsOwned(slot, owner)) { return false; }
    slot = nullptr;
    return true;
}

} // namespace plat
