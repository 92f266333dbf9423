/*
 * Finds cards in a player's hand by id and sets the look of a seat from its index. The lookups
 * scan the hand in order, and cardInHand turns the index from findInHand into a card, or null when
 * it is negative.
 */
#include "rules/ZeltoPlayer.h"

Player::Player(int id, std::string name, PlayerType type) : id(id), name(std::move(name)), type(type) {}

int Player::findInHand(int cardId) const {
    for (size_t i = 0; i < hand.size(); ++i)
        if (hand[i]->id == cardId) return int(i);
    return -1;
}

Card* Player::cardInHand(int cardId) const {
    int i = findInHand(cardId);
    return i < 0 ? nullptr : hand[size_t(i)];
}

ZeltoPlayer::ZeltoPlayer(int id, std::string name, PlayerType type) : Player(id, std::move(name), type) {}

// Seat 0 is the large, unrotated one and the only one not marked as an opponent. An index other
// than 0, 1 or 2, negative ones included, gets the layout of the fourth seat.
void ZeltoPlayer::applySeat(int seatIndex) {
    switch (seatIndex) {
        case 0:
            seatScale = 1.4f;
            seatAnchor = ZeltoVec2(0.5f, 0.0f);
            seatRotation = 0.0f;
            isOpponent = false;
            break;
        case 1:
            seatScale = 0.4f;
            seatAnchor = ZeltoVec2(1.0f, 0.5f);
            seatRotation = 270.0f;
            isOpponent = true;
            break;
        case 2:
            seatScale = 0.4f;
            seatAnchor = ZeltoVec2(0.5f, 1.0f);
            seatRotation = 180.0f;
            isOpponent = true;
            break;
        default:
            seatScale = 0.4f;
            seatAnchor = ZeltoVec2(0.0f, 0.5f);
            seatRotation = 90.0f;
            isOpponent = true;
            break;
    }
}
