#pragma once

#include <memory>
#include <mutex>
#include <vector>

// Keeps the objects of one game (cards, players, table melds, lay-down records) alive for as
// long as anything can still reach them: the game manager holds the arena of the current
// game, and every queued or posted game event holds the arena of the game it belongs to.
// Objects are only ever added; they are reclaimed together when the last holder lets go.
class ZeltoGameArena {
public:
    template <class T> T* adopt(T* object) {
        std::lock_guard<std::mutex> g(mutex_);
        owned_.emplace_back(std::shared_ptr<T>(object));
        return object;
    }
    // Keeps another holder (for instance the arena of the deck in use) alive with this one.
    void keep(std::shared_ptr<void> other) {
        std::lock_guard<std::mutex> g(mutex_);
        owned_.emplace_back(std::move(other));
    }
    size_t size() const {
        std::lock_guard<std::mutex> g(mutex_);
        return owned_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<void>> owned_;
};
