#pragma once

#include <map>
#include <vector>

#include "rules/Card.h"
#include "rules/ZeltoEnums.h"

// Id-based snapshots of cards, melds and lay-downs: what table screens and the computer
// player hand to the rules engine, and what game events carry back.

// One card by id.
struct CardModel {
    int id = 0;
    int cardValue = 0; // 15 for a joker
    int cardType = 0; // suit
    int gameValue = 0; // for a joker: the value it stands for in the move
    bool valueFixed = false;

    CardModel() = default;
    CardModel(int id, int cardValue, int cardType, int gameValue, bool valueFixed)
        : id(id), cardValue(cardValue), cardType(cardType), gameValue(gameValue), valueFixed(valueFixed) {}
    // A snapshot of a card as it is now.
    static CardModel* fromCard(const Card* card);
};

// A list of card models that owns its entries; copying copies the entries.
using CardModelList = std::vector<CardModel*>;
CardModelList copyCardModels(const CardModelList& list);
void deleteCardModels(CardModelList& list);

// A meld by id: for a meld of a lay-down its index in the lay-down until the game manager
// writes the table id into it; for a placement target the table meld's id.
struct CardSuitModel {
    int id = 0;
    CardModelList cards; // owned

    CardSuitModel() = default;
    explicit CardSuitModel(int id) : id(id) {}
    CardSuitModel(const CardSuitModel& other);
    CardSuitModel& operator=(const CardSuitModel& other);
    ~CardSuitModel();
};

// One lay-down move.
struct DropModel {
    int playerId = 0;
    // Cards counted as used by the whole-hand test besides those of the melds and placements
    // (the computer player counts the jokers it keeps here).
    int extraCards = 0;
    std::vector<CardSuitModel*> newMelds; // owned, in order
    std::map<int, CardModelList> placements; // table meld id -> cards to lay on it (owned)

    DropModel() = default;
    DropModel(const DropModel& other);
    DropModel& operator=(const DropModel& other);
    ~DropModel();

    bool empty() const;
};

// Where a card may be laid on a meld (a meld's open place), or the answer of the game
// manager for one card and one meld.
struct PlacableCardModel {
    int cardType = 0; // suit of the card that fits
    int cardValue = 0; // value of the card that fits (an ace is 1, also above a king)
    CardSuitType meldType = CardSuitType::Unknown;
    int meldId = 0;
    bool jokerSlot = false; // the fitting card takes a joker's place
    int jokerId = -1; // that joker's id in a run; -1 when not a joker's place
    bool hasNextCard = false;
    Card nextCard; // the card that would fit one step further out (run ends only)
    bool placeable = false;
    bool isJoker = false;
    int playerId = 0;
    int cardId = 0;
    int freeJokerSlots = 0;
    std::string error;
};
