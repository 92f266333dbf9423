#pragma once
// The local player's touches at a card table, offline and online: one touch is one small state
// machine. began picks the card (the top of the discard pile or of the main deck while the
// player may draw, else a card of the hand), moved drags it (through the hand the other cards
// make room), and ended turns the release into a move: a take, a new place in the hand, a
// throw or a placement on a meld. A move the rules forbid is refused here, with its feedback,
// before it reaches the rules engine; a release that nothing accepts sends the card back. A
// move the engine itself refuses leaves the card in the hand, and it goes back too. A double
// tap on a meld shows it enlarged for 3 s.
//
// What differs between the tables comes through Hooks: how a take and a throw reach the rules
// engine (the online table sends only the local player's own moves), what the player is told
// when a throw costs two turns, and when a joker dropped on a run asks where it goes.
//
// Ownership: the table owns its input; the input keeps pointers to the table's nodes (the
// joker chooser, the zoom layer, the hand area), which live as long as the table. Engine thread
// only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace plat {
class Event;
class LayerColor;
class Node;
class Touch;
} // namespace plat

class Card;
class CardSuit;
class CardSuitHolder;
class CardTable;
class JokerPositionSelector;
struct PlacableCardModel;
struct ZeltoActionData;

class TableTouchInput {
public:
    enum Source { kNone = 0, kHand = 1, kMainDeck = 2, kDiscard = 3 };
    static constexpr int kLastRank = 200; // a card that goes to the end of the hand

    struct Hooks {
        // Hands the take of a pile's top card (kMainDeck or kDiscard) to the rules engine.
        std::function<void(int source)> take;
        // Hands the throw of a hand card to the rules engine.
        std::function<void(Card* card)> throwCard;
        // Whether a joker dropped on a run asks where it goes (it can stand at either end).
        std::function<bool(const PlacableCardModel& result, const CardSuit& run)> jokerChooses;
        // Shown for 3 s when a throw costs the two turns of a player who took the discard
        // pile's card without laying down.
        std::string penaltyAlert;
        // A touch that begins while the double-tap window is open leaves its end where it was
        // (else the window starts over).
        bool tapWindowFixed = false;
        // Once the player has drawn, the hand's last card can only be thrown, never placed.
        bool lastCardOnlyThrown = false;
    };

    TableTouchInput(CardTable& table, const plat::Rect& handArea, JokerPositionSelector*& jokerChooser,
        plat::LayerColor*& zoomLayer, Hooks hooks);
    ~TableTouchInput();
    TableTouchInput(const TableTouchInput&) = delete;
    TableTouchInput& operator=(const TableTouchInput&) = delete;

    bool onTouchBegan(plat::Touch* touch, plat::Event* event);
    void onTouchMoved(plat::Touch* touch, plat::Event* event);
    void onTouchEnded(plat::Touch* touch, plat::Event* event);
    // A touch the system took away ends like a release that accepts nothing.
    void onTouchCancelled();

    // Hands a placement or a joker's chosen place to the rules engine; afterwards a card the
    // engine did not move goes back to the hand. True when the engine took the card.
    bool sendMove(ZeltoActionData* action, Card* card);
    // Moves a card of the local hand to a slot of the fan of `handSize` cards in 0.1 s.
    void moveCardInHand(Card* card, int slot, int handSize);
    // The enlarged copy of a meld on the zoom layer, for 3 s ("show_zoom").
    void showZoomedSuitHolder(CardSuitHolder* holder);

    Card* heldCard = nullptr;
    int dragSource = kNone;
    int tapCount = 0;
    bool tapInProgress = false;
    plat::Vec2 grabOffset;
    Hooks hooks;

private:
    void sendCardBack(Card* card, int source);
    void releaseHeldCard();
    void sendTake(Card* card, int source);
    bool mayThrow(Card* card);
    bool placeOnMeld(Card* card, const plat::Vec2& at);
    void makeRoomInHand(Card* held);
    CardSuitHolder* holderTaking(Card* card) const;
    static void pulse(plat::Node* frame, float scale);
    bool inLocalHand(const Card* card) const;

    CardTable& table_;
    const plat::Rect& handArea_;
    JokerPositionSelector*& jokerChooser_;
    plat::LayerColor*& zoomLayer_;
    // The fan slot each card of the local hand stands in while a card is dragged through it.
    std::map<const Card*, int> fanSlots_;
    // The enlarged meld: its clones, its display copy and its holder.
    std::vector<std::unique_ptr<Card>> zoomCards_;
    std::unique_ptr<CardSuit> zoomMeld_;
    std::unique_ptr<CardSuitHolder> zoomHolder_;
};
