#pragma once

#include <cstdint>
#include <string>

// A digest of a running game as every table at it must see it after every move, so that the
// tables of one game (and a server's own copy of it) can be compared move by move.
//
// It covers, with seats counted as the room counts them (so that every table agrees whatever
// its local player): the round (number, over, game over), the starter and the current player,
// the current minimum, the table turns, the shuffle generator's state, both piles in order,
// every seat's hand (sorted ids), score and turn flags (out, laid down, laid down with the
// minimum, must lay down, has drawn, may draw, may lay down, penalty turns, cards laid), and
// the table melds in order (id, owner's seat, card ids in order, each joker's value).
//
// Two digests come out: `full` of all of it, and `carried` of what a state picture can carry
// (ZeltoStateRestore): all but "laid down with the minimum", "must lay down", "may lay down"
// and "cards laid". A table that loaded a picture matches the others on `carried` from its load
// on, as long as what the picture cannot carry changes nothing later (ZeltoStateRestore says
// when it can).
struct ZeltoStateDigest {
    uint64_t full = 0;
    uint64_t carried = 0;
    bool operator==(const ZeltoStateDigest&) const = default;
};

class ZeltoStateHash {
public:
    // Of the engine bound to the calling thread (ZeltoGameManager::getInstance); the local
    // player sits on room seat `seatOffset`. Takes the manager's lock.
    static ZeltoStateDigest compute(int seatOffset);
    // The same fields as text, one "name=values" per field separated by spaces (desync logs);
    // fields that a state picture cannot carry are marked with a '*'.
    static std::string describe(int seatOffset);
    // A digest as 16 lower-case hexadecimal digits.
    static std::string hex(uint64_t value);
};
