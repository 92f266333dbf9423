#pragma once
// A form that sets up one online table before it is created: public or private, speed and
// entry cost. Each change is written into the room at once; Next hands the room on, Back
// leaves. The selectors start at the first option whatever the room holds, so a room confirmed
// without a change keeps the values it came with. Without a room, changes do nothing.
//
// Opening it: RoomSettingsLayer::create(room, onConfirm, onBack) and add it to a scene (it
// covers the screen with a transparent layer and centres its panel). The room is the caller's
// and must outlive the form.
#include <functional>

#include "platform/Layer.h"
#include "platform/Ref.h"

class MultiChoiceSelector;
class Room;
namespace plat::ui {
class Button;
}

class RoomSettingsLayer : public plat::LayerGradient {
public:
    using ConfirmCallback = std::function<void(Room*)>;
    using BackCallback = std::function<void()>;

    // The room, the callbacks and then init; null when init fails.
    static RoomSettingsLayer* create(Room* room, ConfirmCallback onConfirm, BackCallback onBack);

    Room* room = nullptr; // edited in place; not owned
    ConfirmCallback confirmCallback; // an empty callback is skipped
    BackCallback backCallback;

    plat::Layer* panel = nullptr;
    plat::ui::Button* nextButton = nullptr;
    plat::ui::Button* backButton = nullptr;
    MultiChoiceSelector* typeSelector = nullptr;
    MultiChoiceSelector* speedSelector = nullptr;
    MultiChoiceSelector* costSelector = nullptr;
    // A minimum-level choice, built but not shown: a table has no field to keep it.
    plat::RefPtr<MultiChoiceSelector> minLevelSelector;

    bool init() override;
    void onNextClicked();
    void onBackClicked();
};
