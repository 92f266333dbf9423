/*
 * Checks a hand move against the rules before the game carries it out and answers with the first
 * reason that forbids it. Both checks read the player's state and change nothing themselves. The
 * order of the tests in throwRefusal decides which reason the table shows when several apply.
 */
#include "rules/ZeltoThrowRules.h"

#include "rules/Card.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoGameState.h"
#include "rules/ZeltoPlayer.h"

namespace ZeltoThrowRules {

HandMoveRefusal throwRefusal(ZeltoGameManager& game, const ZeltoPlayer& player, Card& card) {
    auto lock = game.lock();
    if (!player.hasDrawn) return HandMoveRefusal::kNotDrawnYet;
    const Card* taken = player.lastDrawnCard;
    // Value and type are compared, not the pointer, so another copy of the taken card may be
    // thrown just as well.
    if (player.mustOpen && taken && (taken->cardValue != card.cardValue || taken->cardType != card.cardType))
        return HandMoveRefusal::kKeepTakenCard;
    const bool fits = game.isPlacableCard(&card);
    if (fits && player.cardsOnTable != kWholeHandLaid) return HandMoveRefusal::kFitsTableMeld;
    // With 13 cards laid a joker that fits nowhere is refused; with 14 the same joker goes
    // through.
    if (card.isJoker() && !fits && player.cardsOnTable < kWholeHandLaid) return HandMoveRefusal::kJokerKept;
    return HandMoveRefusal::kNone;
}

HandMoveRefusal placementRefusal(const ZeltoGameState& state, const ZeltoPlayer& player) {
    // An offline game never refuses here, and neither does an online one before the draw.
    if (!state.offline && player.hasDrawn && player.hand.size() <= 1) return HandMoveRefusal::kLastCardPlaced;
    return HandMoveRefusal::kNone;
}

const char* name(HandMoveRefusal refusal) {
    switch (refusal) {
        case HandMoveRefusal::kNone: return "none";
        case HandMoveRefusal::kNotDrawnYet: return "notDrawnYet";
        case HandMoveRefusal::kKeepTakenCard: return "keepTakenCard";
        case HandMoveRefusal::kFitsTableMeld: return "fitsTableMeld";
        case HandMoveRefusal::kJokerKept: return "jokerKept";
        case HandMoveRefusal::kLastCardPlaced: return "lastCardPlaced";
    }
    return "unknown";
}

} // namespace ZeltoThrowRules
