#pragma once
// What a player may do with a card of the hand during the play phase, asked before the move
// reaches the game: whether the card may be thrown on the discard pile and whether it may be
// laid on a table meld at all. The answer is the reason a move is refused, so that the table
// can point the player at it (the main deck, the card taken, the meld that takes the card);
// kNone lets the move go ahead. A meld's own say on a placement (does it take this card, and
// where) is the game manager's getPlacingResult.
//
// throwRefusal takes the game manager's (recursive) lock; placementRefusal reads the player, so
// its caller holds that lock.
class Card;
class ZeltoGameManager;
class ZeltoPlayer;
class ZeltoGameState;

enum class HandMoveRefusal {
    kNone = 0,
    kNotDrawnYet, // throw: nothing taken from a pile in this turn
    kKeepTakenCard, // throw: the discard pile's card, taken before laying down, is used or thrown back
    kFitsTableMeld, // throw: a meld on the table takes the card
    kJokerKept, // throw: a joker no meld takes is kept until the whole hand lies on the table
    kLastCardPlaced, // placement: once drawn, the hand's last card is thrown, never placed (online)
};

namespace ZeltoThrowRules {

// Cards a player has laid on the table in a round once the whole dealt hand lies there: from
// then on any card may be thrown, one a meld takes included.
inline constexpr int kWholeHandLaid = 14;

// Why the player may not throw the card now (kNone: the throw may go ahead). Only the rules of
// the throw are asked: whose turn it is and whether the card is in the hand are the caller's.
HandMoveRefusal throwRefusal(ZeltoGameManager& game, const ZeltoPlayer& player, Card& card);

// Why the player may not lay a card of the hand on a table meld now, by the hand's rules
// alone (kNone: ask the meld). At an online table a player who has drawn keeps the last card
// of the hand for the throw that ends the turn.
HandMoveRefusal placementRefusal(const ZeltoGameState& state, const ZeltoPlayer& player);

// A short name of the reason, for logs and tools ("none", "notDrawnYet", ...).
const char* name(HandMoveRefusal refusal);

} // namespace ZeltoThrowRules
