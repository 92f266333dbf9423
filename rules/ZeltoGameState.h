#pragma once

#include <map>
#include <string>

// The rules of one game (the table's settings) and its running state. Every field has a
// default (those of a new offline game); the creator adjusts what it needs.
class ZeltoGameState {
public:
    virtual ~ZeltoGameState() = default;

    unsigned int seed = 0; // the table's shuffle seed; 0 = the current time is used
    int syncValue = 0; // copied from the server's state by the online table
    int level = 2; // "Level": BotPlayerLevel of the computer players
    int minDrop = 61; // "MinDrop": minimum points of a first lay-down
    int score = 301; // "Score": the score at which a player is out
    bool safeTurn = false; // "SafeTurn"
    bool tafdhil = false; // "Tafdhil" (meld panel only)
    bool dropAllowed = true; // laying down is allowed in this round at this point
    bool extra2Jokers = false; // "Extra2Jokers" (carried, not acted on)
    bool offline = true; // played on this device alone
    bool started = false;
    int roundWinScore = 0; // "RoundWinScore"
    int currentMinimum = 61; // minimum points of a first lay-down now
    int tableTurns = -1; // draws of the round's starter in this round
    int round = -1; // current round, -1 before the first
    int nbPlayers = 4; // "NbPlayers": 2 to 4
    int currentPlayerId = 0;
    int localPlayerId = 0;
    int starterId = 0;
    bool roundOver = false;
    bool gameOver = false;
    int winnerId = -1; // -1 while nobody has won
    int cost = 0; // entry fee in coins
    bool redeal = false; // the round ended by a redeal

    // Applies a table's settings: known keys that are present set their field, unknown keys
    // are ignored, absent keys leave the field unchanged. Integer texts that do not start with
    // a number (and a player count outside 2 to 4) leave the field as it was.
    void update(const std::map<std::string, std::string>& settings);
};
