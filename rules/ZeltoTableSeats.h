#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/ApplicationContext.h"

// The seats of an online table as the rules engine plays them. The room numbers its seats 0 to
// n - 1; the engine numbers its players from the local user, who sits on room seat R (the seat
// offset): room seat s is player (s - R + n) mod n and player o sits on room seat (o + R) mod n.
class ZeltoTableSeats {
public:
    // The local player of room seat `seat`; -1 for a seat outside the table (never wrapped
    // onto another player).
    static int localIndex(int seat, int seatOffset, int players);
    static int roomSeat(int localIndex, int seatOffset, int players);
    // The first seat (ascending) that holds the user; 0 when none does.
    static int seatOffset(const std::map<int32_t, User>& seats, const std::string& username);
    // The name a free seat is played under: "bot_" + the room seat.
    static std::string botName(int seat);

    // Names and kinds of the players of the game bound to the calling thread from the room's
    // seats: a seated user plays under its user name, a free seat under botName(seat); every
    // player is driven by the server (Remote) but player 0 under the local user's own name,
    // who is the Human. Computer players take the game's level. Seats outside the table are
    // skipped.
    static void applySeats(const std::map<int32_t, User>& seats, int seatOffset, const std::string& localUsername);

    // The round's starter of a table from its seed: the dealer's room seat is the seed (unsigned)
    // modulo the player count, its local index the starter. -1 for the seed 0, whose dealer the
    // clock would give (every table its own).
    static int starterFor(uint32_t seed, int players, int seatOffset);

    // Whether a relayed redeal vote (user name to accepted) is every active player's accept: no
    // refusal and exactly as many accepts of the game's players as players still in the game.
    // Votes of names that play at no seat do not count.
    static bool redealAgreed(const std::map<std::string, bool>& votes);
};
