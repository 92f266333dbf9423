#pragma once

#include <string>
#include <vector>

#include "rules/RulesPlatform.h"
#include "rules/Card.h"
#include "rules/ZeltoEnums.h"

// A seat of one game: the hand, the identity, the kind of player and the score.
class Player {
public:
    std::vector<Card*> hand; // in the order received; the cards belong to the game's deck
    int id = 0;
    std::string userName;
    std::string name;
    PlayerType type = PlayerType::Computer;
    BotPlayerLevel level = BotPlayerLevel::Medium;
    int score = 0;

    Player(int id, std::string name, PlayerType type);
    virtual ~Player() = default;

    // Index of the card with that id in the hand, or -1.
    int findInHand(int cardId) const;
    Card* cardInHand(int cardId) const;
};
