#pragma once

#include <vector>

#include "rules/Card.h"

// Deck building and card orderings. Only the id order is total; it is the only order on
// which anything shared between devices depends.
class Croupier {
public:
    // A new vector of new cards (the caller owns both). Zelto: 108 cards, ids 1..108 in
    // creation order (back colour, then face value, then suit); any unknown type: empty.
    static std::vector<Card*> GetCardDeck(GameType type);

    // A stable sort for the few cards of a meld or a suit (the order std::stable_sort gives),
    // without the temporary buffer std::stable_sort allocates.
    template <class It, class Less> static void stableSortFew(It first, It last, Less less) {
        if (first == last) return;
        for (It i = first + 1; i != last; ++i) {
            auto value = *i;
            It j = i;
            for (; j != first && less(value, *(j - 1)); --j) *j = *(j - 1);
            *j = value;
        }
    }

    struct CardIdComparer {
        bool operator()(const Card* a, const Card* b) const { return a->id < b->id; }
    };
    struct RankComparer {
        bool operator()(const Card* a, const Card* b) const { return a->rank < b->rank; }
    };
    struct RankComparerReverse {
        bool operator()(const Card* a, const Card* b) const { return a->rank > b->rank; }
    };
    struct GameValueComparerReverse {
        bool operator()(const Card* a, const Card* b) const { return a->gameValue > b->gameValue; }
    };
    struct CardValueComparer {
        bool operator()(const Card* a, const Card* b) const { return a->cardValue < b->cardValue; }
    };
    // Face value, highest first, an ace counted as 14 (so jokers, aces, kings, ...).
    struct CardValueComparerReverse1 {
        static int key(const Card* c) { return c->cardValue == CardValue::Ace ? 14 : int(c->cardValue); }
        bool operator()(const Card* a, const Card* b) const { return key(a) > key(b); }
    };
};
