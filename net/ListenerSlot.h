#pragma once
// Listener slots that know who filled them.
//
// A screen that fills a slot passes its ListenerOwner; when it leaves it empties only the slots
// that still hold its own handler (clearIfOwnedBy), so a screen that came in before the old one
// left keeps what it installed. A slot filled by plain assignment has no owner: no screen's
// clearIfOwnedBy empties it.
//
// Engine thread only, like the slots themselves.
#include <cstdint>
#include <cstddef>
#include <functional>
#include <utility>

// A token naming one filler of listener slots. Every token is unique for the life of the
// process (an id, not an address, so a new screen never passes for a gone one); not copyable.
class ListenerOwner {
public:
    ListenerOwner();
    ListenerOwner(const ListenerOwner&) = delete;
    ListenerOwner& operator=(const ListenerOwner&) = delete;

    uint64_t id() const { return id_; }

private:
    uint64_t id_;
};

template <class Function> class ListenerSlot {
public:
    ListenerSlot() = default;
    ListenerSlot(Function fn) : fn_(std::move(fn)) {}

    // Plain assignment: the handler has no owner.
    ListenerSlot& operator=(Function fn) {
        fn_ = std::move(fn);
        owner_ = 0;
        return *this;
    }
    ListenerSlot& operator=(std::nullptr_t) {
        clear();
        return *this;
    }

    // Fills the slot with `owner`'s handler (an empty handler empties the slot).
    void set(const ListenerOwner& owner, Function fn) {
        fn_ = std::move(fn);
        owner_ = fn_ ? owner.id() : 0;
    }
    void clear() {
        fn_ = nullptr;
        owner_ = 0;
    }
    // Empties the slot when it holds `owner`'s handler; true when it did.
    bool clearIfOwnedBy(const ListenerOwner& owner) {
        if (!fn_ || owner_ != owner.id()) return false;
        clear();
        return true;
    }
    bool isOwnedBy(const ListenerOwner& owner) const { return fn_ && owner_ == owner.id(); }

    explicit operator bool() const { return static_cast<bool>(fn_); }

    template <class... Args> void operator()(Args&&... args) const { fn_(std::forward<Args>(args)...); }

private:
    Function fn_;
    uint64_t owner_ = 0;
};
