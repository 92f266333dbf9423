#pragma once
// A table theme that records the statuses the table gives the turn pointers.
#include <utility>
#include <vector>

#include "ui/GameTheme.h"

class RecordingTheme : public DefaultGameTheme {
public:
    using DefaultGameTheme::DefaultGameTheme;
    std::vector<std::pair<plat::Node*, PlayerStatus>> toggles;
    void toggleTurnPointer(plat::Node* pointer, float width, float height, PlayerStatus status) override {
        toggles.emplace_back(pointer, status);
        DefaultGameTheme::toggleTurnPointer(pointer, width, height, status);
    }
    // The status last shown by a pointer (Idle when it was never toggled).
    PlayerStatus lastShown(const plat::Node* pointer) const {
        for (auto it = toggles.rbegin(); it != toggles.rend(); ++it)
            if (it->first == pointer) return it->second;
        return PlayerStatus::Idle;
    }
};
