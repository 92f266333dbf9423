#pragma once

#include <vector>

#include "rules/Card.h"
#include "rules/CardModels.h"
#include "rules/ZeltoEnums.h"

// One meld: a group (three or four cards of one value in different suits) or a run
// (consecutive values of one suit), with jokers standing for missing cards. Used for the
// table melds, the melds the meld panel builds and the computer player's candidates.
// The meld does not own its cards; it owns its placeable entries.
class CardSuit {
public:
    int extraJokers = 0;
    std::vector<Card*> jokers;
    int id = 0;
    int ownerId = 0;
    int cardLimit = 5; // 5 while built, 14 on the table
    int points = 0; // the computer player's score of a candidate meld
    std::vector<Card*> cards;
    CardSuitStatus status = CardSuitStatus::Empty;
    CardSuitType type = CardSuitType::Unknown;
    CardType runSuit = CardType::Hearts;
    CardValue groupValue = CardValue::Ace;
    std::vector<PlacableCardModel*> placeableCards; // owned
    // Whether every change rebuilds placeableCards. The computer player's working and candidate
    // melds turn it off: nothing reads their open places, and it is most of their cost.
    // updatePlacableCards() rebuilds the list either way.
    bool tracksPlaceables = true;
    // A copy that shows a meld of the game on the table: it works out its own type and order,
    // but never writes the values of its cards (an ace's, a joker's, whether it is settled) nor
    // their ranks. Those cards are the game's own, and a copy catches up with a move when the
    // move is shown, which can be moves after the game made it.
    bool showsOnly = false;

    CardSuit() = default;
    CardSuit(const CardSuit&) = delete;
    CardSuit& operator=(const CardSuit&) = delete;
    ~CardSuit();

    // Back to a new meld's state (tracksPlaceables kept), keeping the lists' storage.
    void clear();
    void lock(bool sort);
    bool isValidToDrop(Card* card);
    void addCardWithNoValidation(Card* card, bool sort);
    bool validateForDropInSequence(Card* card, const std::vector<Card*>& cards);
    bool validateForDropInUnknown(Card* card, const std::vector<Card*>& cards);
    void refreshType();
    void refreshExtraJokers();
    void updateJokersValues();
    // Rebuilds placeableCards and returns a copy of the list (the entries stay the meld's).
    std::vector<PlacableCardModel*> updatePlacableCards();
    void sortCards();
    // Puts a natural card in the place of the joker that stands for it and returns that
    // joker; null (and nothing changed) when no joker of the meld stands for the card.
    Card* replaceJoker(Card* natural);

    // Sum over the cards of min(gameValue, 10).
    int meldPoints() const;
    bool contains(const Card* card) const;
    // The meld really is what its type says: a Valid group of 3 or 4 cards of one value in
    // distinct suits, or a Valid run of one suit whose game values are distinct, within 1 to
    // 14 and consecutive (at most 14 cards).
    bool isConsistent() const;
    // Places a joker could still take: group 4 - cards; run 1 when it holds an ace (game
    // value 1 or 14), else 2, and never more than the run has room for within 1 to 14.
    int freeJokerSlots() const;
    // The values a joker laid now could stand for (a run's open ends); empty for groups.
    std::vector<int> openJokerValues() const;

private:
    void refresh(bool sort);
    void refreshStatus();
    void refreshAceValues();
    void clearPlaceables();
    void rebuildPlaceables();
    // An entry for placeableCards: a spare one from an earlier rebuild when there is one.
    PlacableCardModel* newPlaceable();

    // Entries of earlier rebuilds kept for the next one (owned): a meld is rebuilt after every
    // card added, and the computer player's analysis builds many.
    std::vector<PlacableCardModel*> spare_;
};
