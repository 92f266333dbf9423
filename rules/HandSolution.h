#pragma once

// The computer player's reading of one hand: the melds it can lay down, the cards it could
// lay on melds already on the table, and what is left over. `HandSolution` refers to card
// objects (clones owned by the solution itself); `HandSolutionModel` is the same reading by
// card ids, as the draw decision and the assist view use it.

#include <map>
#include <memory>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "rules/CardModels.h"

class Card;
class CardSuit;

struct HandSolutionModel;

struct HandSolution {
    HandSolution();
    ~HandSolution();
    HandSolution(const HandSolution&) = delete;
    HandSolution& operator=(const HandSolution&) = delete;

    // Sum of min(gameValue, 10) over every card of every meld in `melds`.
    int points = 0;
    // Cards analysed (the hand's size, plus one when the discard-pile card was added).
    int cardCount = 0;
    // The player has drawn in this turn: one card must stay in the hand to be discarded.
    bool hasDrawn = false;
    // The chosen melds: first those without jokers, then those holding a joker.
    std::vector<CardSuit*> melds;
    // Table meld id -> the cards of this hand to lay on it.
    std::map<int, std::vector<Card*>> placements;
    // Jokers among `remaining`.
    int remainingJokers = 0;
    // Cards neither in `melds` nor in `placements`, in ascending card id order.
    std::vector<Card*> remaining;

    // A new id-based copy of this solution; the caller owns it.
    std::unique_ptr<HandSolutionModel> toModel() const;

    // Keeps a card or meld alive for as long as the solution lives.
    Card* own(std::unique_ptr<Card> card);
    CardSuit* own(std::unique_ptr<CardSuit> meld);
    // A clone of `card` (Card::clone) or a new empty meld, made in the solution's own blocks and
    // living as long as the solution: an analysis makes hundreds of them.
    Card* ownClone(const Card& card);
    CardSuit* newMeld();

private:
    std::vector<std::unique_ptr<Card>> ownedCards_;
    std::vector<std::unique_ptr<CardSuit>> ownedMelds_;
    // Blocks of raw storage for kBlockSize cards or melds each, the last one filled up to
    // cardsInBlock_ / meldsInBlock_; they go back to a per-thread cache when the solution ends.
    boost::container::small_vector<void*, 2> cardBlocks_;
    boost::container::small_vector<void*, 4> meldBlocks_;
    size_t cardsInBlock_ = 0;
    size_t meldsInBlock_ = 0;
};

struct HandSolutionModel {
    HandSolutionModel();
    ~HandSolutionModel();
    HandSolutionModel(const HandSolutionModel&) = delete;
    HandSolutionModel& operator=(const HandSolutionModel&) = delete;

    // Every list owns its entries.
    std::vector<CardSuitModel*> melds;
    std::map<int, CardModelList> placements;
    int points = 0;
    int cardCount = 0;
    bool hasDrawn = false;
    int remainingJokers = 0;
    CardModelList remaining;
};

struct ZeltoCommonHelper {
    // Rebuilds a solution from a model on the given cards (looked up by id). The solution
    // works on clones of those cards; the caller owns it.
    static std::unique_ptr<HandSolution> buildHandSolution(
        const HandSolutionModel* model, const std::vector<Card*>& cards);
};
