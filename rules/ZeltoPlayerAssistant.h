#pragma once

// The computer player: reads a hand (melds, placements, left-over cards), decides what to lay
// down and which card to throw. Every function is static and keeps no state between calls;
// the analysis works on clones and never changes the cards it is given.

#include <map>
#include <memory>
#include <vector>

#include "rules/HandSolution.h"
#include "rules/ZeltoEnums.h"

class Card;
class CardSuit;
class ZeltoPlayer;

// Per-card figures of the discard choice.
struct ZeltoCardStats {
    int cardId = 0;
    int cardValue = 0;
    // Smallest distance in face value to another natural card of the same suit in the hand
    // (aces counted 1 and 14); 15 when there is none.
    int minDistance = 15;
    // Natural cards of the card's value in the hand, the card included.
    int handSameValue = 0;
    // Natural cards of the card's value among the solution's remaining cards, the card included.
    int remainingSameValue = 0;
    // The hand holds the same suit and value from the other deck.
    bool hasTwin = false;
    // Discard category, 3 (keep last resort) to 10 (throw first).
    int category = 3;
};

class ZeltoPlayerAssistant {
public:
    // Levels 1 to 3 analyse melds, any other value only placements.
    // The trailing integers are accepted for the callers' sake and have no effect.
    static std::unique_ptr<HandSolution> getBestSolution(
        BotPlayerLevel level, const std::vector<Card*>& hand, bool hasDrawn, int = 0, int = 500);
    static std::unique_ptr<HandSolutionModel> getBestSolutionModel(
        BotPlayerLevel level, const std::vector<Card*>& hand, bool hasDrawn, int = 0, int = 0, int = 500);
    // The same for the hand with `extra` appended as its last card.
    static std::unique_ptr<HandSolutionModel> getBestSolutionModel(
        BotPlayerLevel level, Card* extra, const std::vector<Card*>& hand, bool hasDrawn, int = 0, int = 0, int = 500);

    // What the player lays down now (new melds and/or placements); never null. The caller
    // owns the model; an empty one means nothing is laid.
    static std::unique_ptr<DropModel> getDroppingStrategy(
        ZeltoPlayer* player, const std::vector<CardSuit*>& tableMelds, int minimum, bool hasDrawn);
    static std::unique_ptr<DropModel> getDroppingStrategy(
        const HandSolution* solution, ZeltoPlayer* player, const std::vector<CardSuit*>& tableMelds, int minimum);

    // Id of the card to throw from `hand` (the real hand); always a card of a non-empty hand,
    // -1 only for an empty hand.
    static int getCardToFold(BotPlayerLevel level, const std::vector<Card*>& hand);
    static int getCardIdToFold(const HandSolution* solution, const std::vector<Card*>& hand);

    // Building blocks of the analysis (each returns new melds owned by `owner`).
    static std::vector<CardSuit*> getBestSuitsCombinationWithoutJokers(
        HandSolution& owner, BotPlayerLevel level, const std::vector<Card*>& cards, bool hasDrawn);
    static std::vector<CardSuit*> getBestSuitsCombinationWithJokers(
        HandSolution& owner, BotPlayerLevel level, const std::vector<Card*>& cards, bool hasDrawn);
    static std::vector<CardSuit*> getGroupSuits(HandSolution& owner, const std::vector<Card*>& cards);
    static std::vector<CardSuit*> getSequenceSuits(HandSolution& owner, const std::vector<Card*>& cards);
    static std::vector<CardSuit*> getGroupSuitsRequiringJoker(
        HandSolution& owner, Card* joker, const std::vector<Card*>& cards);
    static std::vector<CardSuit*> getSequenceSuitsRequiringJoker(
        HandSolution& owner, Card* joker, const std::vector<Card*>& cards);
    // Best set of at most `maxMelds` candidates sharing no natural card, using at most
    // `target` cards; an exact fit of `target` cards ends the search at once.
    static std::vector<CardSuit*> GetBestCombination(
        const std::vector<CardSuit*>& candidates, int target, int maxMelds);
    static std::vector<CardSuit*> filterValidRemaining(const CardSuit* meld, const std::vector<CardSuit*>& list);
    static std::map<int, std::vector<Card*>> getGroupsMap(const std::vector<Card*>& cards);
    static std::map<int, std::vector<Card*>> getSequencesMap(const std::vector<Card*>& cards);
};
