#pragma once

#include "rules/ZeltoMessageData.h"

// The rules engine's side of a table that loads a running game from the game server's picture
// of it (ServerZeltoGameState, the reply to a state request), and the picture itself as a
// server takes it from an engine.
//
// Seats: the picture lists the room's seats 0 to n - 1; the engine's players are numbered from
// the local user, who sits on room seat R (the seat offset): room seat s is player
// (s - R + n) mod n.
//
// What the picture cannot carry, so that a table that loaded it can differ from the tables that
// played the game through (see ZeltoStateHash for what that changes in the digest):
// - whether a player must still lay down after taking the top of the discard pile (cleared);
// - whether a player's lay-down reached the minimum (taken to be so for every player who laid
//   down), which decides whether a joker freed by that player's swap goes to the hand;
// - how many cards a player laid on the table: counted from the hand as 14 (15 with E) minus
//   the hand, which is one short for every joker a swap took out of play; such a player can
//   also be taken to have drawn, or not, wrongly in the restored turn;
// - which of two aces of one run counts high, and whether a joker's value on a run is settled;
// - the card last drawn by each player (none).
struct ZeltoRestoreResult {
    enum class Turn {
        None, // no turn to resume: the picture names no current player who plays
        Resumed, // the current player's turn goes on
        RoundOver, // the round is over: its end is queued (the next round follows)
        GameOver, // the game is over: its end is queued
    };
    Turn turn = Turn::None;
    bool loaded = false; // false: no game to load into (nothing was changed)
    int starterId = -1; // the round's starter, -1 when the picture names nobody
    int currentPlayerId = -1; // the player whose turn it is now, -1 when none
    bool hasDrawn = false; // the current player had already drawn in the restored turn
    bool redealClosed = false; // the resumed turn is past the round's first turns: no redeal vote
    int penalisedSkipped = 0; // penalised players whose turn passed, as on the other tables
    int skippedCards = 0; // card ids not in the deck, or given a second time
    int skippedSeats = 0; // seats of the picture that map to no player of the game
};

class ZeltoStateRestore {
public:
    // Loads the picture into the engine bound to the calling thread (ZeltoGameManager::getInstance),
    // which must hold a game (initNewGame) with the table's player count. Engine thread.
    //
    // In order: the queued events and every continuation of the game so far are dropped; the
    // round's fields (seed kept as the server seed, round, minimum, table turns, round and game
    // over), the starter and the current player (by user name), the shuffle generator (the
    // picture's seed, the clock when it is 0), both piles bottom first, every seat (name, score,
    // out, hand, cards laid, laid down, penalty turns), the ring of players still in, the table
    // melds (card limit 5; a joker stands for its listed value, or for nothing when it has none);
    // every player's turn flags and last drawn card are reset; then the turn: a game or round end
    // is queued like the engine's own, or the current player's turn is resumed as if the player
    // before had just thrown (a player who had drawn keeps the draw; penalised players in turn
    // pass, as their turn would on the other tables). Nothing reaches the move observer.
    //
    // Faults are logged and skipped: a card id outside the deck or given twice, a seat outside
    // the table, a meld owner or a player named by nobody.
    static ZeltoRestoreResult restore(const ServerZeltoGameState& state, int seatOffset);

    // The picture of the engine bound to the calling thread, as a server sends it: the
    // generator's state as the seed, the round's fields, both piles bottom first, one seat per
    // room seat (E when hand and cards laid make 15), the melds with their jokers' values.
    static ServerZeltoGameState capture(int seatOffset);
};
