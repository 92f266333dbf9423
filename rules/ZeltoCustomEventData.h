#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "rules/Card.h"
#include "rules/CardModels.h"
#include "rules/ZeltoEnums.h"
#include "rules/ZeltoGameArena.h"

class ZeltoPlayer;
class CardSuit;

// One game event: what the game manager queued, and the payload of the custom event that the
// dispatcher raises on the engine thread. A plain record, copied by value; every copy keeps
// the objects it points to alive (keepAlive), so a copy may be kept as long as needed.
struct ZeltoCustomEventData {
    bool fromServer = false;
    ZeltoEvent type = ZeltoEvent::None;
    ZeltoPlayer* player = nullptr; // null for a redeal (17)
    Card* card = nullptr;
    Card* secondCard = nullptr; // 13, 14: the joker freed from the meld, or null
    CardSuit* meld = nullptr; // 13, 14: the table meld
    // 12: the lay-down as it was carried out: the melds that went to the table (with their
    // table ids and the cards' values as laid) and the cards that were placed.
    DropModel* dropModel = nullptr;
    // The card's game value when the event happened (the value a placed joker stands for).
    int cardGameValue = 0;
    // The continuation, called by the table on the engine thread when it has shown the event;
    // empty when there is none. A continuation of a game that has since stopped does nothing.
    std::function<void()> callback;

    // The game the event belongs to (see ZeltoGameManager::getGeneration) and the objects it
    // keeps alive.
    uint64_t generation = 0;
    std::shared_ptr<ZeltoGameArena> keepAlive;
};
