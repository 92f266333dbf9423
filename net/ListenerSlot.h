#pragma once
// Listener slots that know who filled them.
//
// A screen fills a slot with its own handler (set(this, body): an owned callable, see
// platform/Owned.h), which runs only while the screen lives; when the screen leaves it empties
// only the slots that still hold its own handler (clearIfOwnedBy), so a screen that came in
// before the old one left keeps what it installed. A slot filled by plain assignment has no
// owner: no screen's clearIfOwnedBy empties it.
//
// Engine thread only, like the slots themselves.
#include <cstddef>
#include <functional>
#include <utility>

#include "platform/Owned.h"

template <class Function> class ListenerSlot;

template <class... Args> class ListenerSlot<std::function<void(Args...)>> {
public:
    using Function = std::function<void(Args...)>;

    ListenerSlot() = default;
    ListenerSlot(Function fn) : fn_(std::move(fn)) {}

    // Plain assignment: the handler has no owner.
    ListenerSlot& operator=(Function fn) {
        fn_ = std::move(fn);
        return *this;
    }
    ListenerSlot& operator=(std::nullptr_t) {
        clear();
        return *this;
    }

    // Fills the slot with `owner`'s handler: body(owner&, args...) (or body(args...) for an
    // owner that is a plat::Lifetime), run only while the owner lives.
    template <class Owner, class Body> void set(Owner* owner, Body body) {
        fn_ = plat::Owned<void(Args...)>(owner, std::move(body));
    }
    // An empty handler empties the slot.
    template <class Owner> void set(Owner*, std::nullptr_t) { clear(); }

    void clear() { fn_ = nullptr; }
    // Empties the slot when it holds `owner`'s handler; true when it did.
    template <class Owner> bool clearIfOwnedBy(const Owner* owner) { return plat::clearOwned(fn_, owner); }
    template <class Owner> bool isOwnedBy(const Owner* owner) const { return plat::holdsOwned(fn_, owner); }

    explicit operator bool() const { return static_cast<bool>(fn_); }

    template <class... Call> void operator()(Call&&... args) const { fn_(std::forward<Call>(args)...); }

private:
    Function fn_;
};
