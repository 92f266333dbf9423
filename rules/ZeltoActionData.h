#pragma once

#include <functional>

#include "rules/CardModels.h"
#include "rules/ZeltoEnums.h"

// One move for the rules engine, handed to ZeltoEventsDispatcher::processActions, which
// deletes the action once it has applied it. The records it points to are the caller's,
// unless ownsRecords is set (then processActions deletes them with the action; the game
// keeps its own copy of a lay-down, so that is always safe).
struct ZeltoActionData {
    ZeltoEvent type = ZeltoEvent::None;
    int playerId = 0;
    CardModel* card = nullptr; // 13, 14, 15: the card; for 13/14 gameValue = a joker's value
    CardSuitModel* meld = nullptr; // 13, 14: the target table meld by id
    DropModel* drop = nullptr; // 12: the lay-down
    std::function<void()> callback; // carried for the table's own use; the engine never calls it
    bool ownsRecords = false;

    ZeltoActionData() = default;
    ZeltoActionData(ZeltoEvent type, int playerId) : type(type), playerId(playerId) {}
    ZeltoActionData(const ZeltoActionData&) = delete;
    ZeltoActionData& operator=(const ZeltoActionData&) = delete;
    ~ZeltoActionData();
};
