#pragma once
// What the lobby hands to the online table when the server accepts the player at a table:
// the game's rules and running state (the table keeps it) and the client's current table,
// which the table goes on reading after the client replaces it.
#include <memory>

#include "net/Room.h"
#include "rules/ZeltoGameState.h"

struct OnlineTableArgs {
    std::shared_ptr<ZeltoGameState> state;
    std::shared_ptr<Room> room;
};
