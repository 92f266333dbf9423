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
// What the rules forbid is asked of the rules engine (ZeltoThrowRules); each refusal has its
// feedback here. What differs between the tables comes through Hooks: how a take, a throw and
// a placement reach the rules engine (the online table sends only the local player's own
// moves), what the player is told when a throw costs two turns, and when a joker dropped on a
// run asks where it goes.
//
// The input sees its table only through the narrow Table interface below. Ownership: the
// table owns its input; the nodes the interface hands out (the joker chooser, the zoom layer)
// live as long as the table. Engine thread only.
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
class JokerPositionSelector;
class ZeltoGameManager;
class ZeltoGameState;
class ZeltoPlayer;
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
    };

    // What the input reads of its table and asks it to do. Points of touches are world points.
    class Table {
    public:
        virtual ZeltoGameManager& rulesEngine() const = 0;
        virtual const ZeltoGameState& game() const = 0;
        // The local player (null before the game's players exist).
        virtual ZeltoPlayer* player() const = 0;
        // The node that owns the input's timer ("double_tap").
        virtual plat::Node& timerNode() = 0;
        // Where a hand card let go counts as over the hand (card-batch points).
        virtual const plat::Rect& dropArea() const = 0;
        virtual JokerPositionSelector* chooser() const = 0;
        virtual plat::LayerColor* zoom() const = 0;
        virtual bool isOnDiscardPile(const plat::Vec2& at) const = 0;
        virtual bool isOnMainDeck(const plat::Vec2& at) const = 0;
        // The melds shown on the table, in laying order, and whether a touch lies on one.
        virtual const std::vector<CardSuitHolder*>& tableMelds() const = 0;
        virtual bool isOnMeld(const CardSuitHolder& holder, const plat::Vec2& at) const = 0;
        // A world point in the card sprites' space.
        virtual plat::Vec2 toCardSpace(const plat::Vec2& at) const = 0;
        // The card's sprite drawn `above` places over the first card of the hand.
        virtual void stackCard(Card& card, int above) = 0;
        // Where slot `slot` of the local fan of `handSize` cards stands, and its angle.
        virtual plat::Vec2 fanSlot(int slot, int handSize, float& angle) const = 0;
        virtual float deckAngle() const = 0;
        virtual plat::Vec2 discardSpot() const = 0;
        virtual plat::Size screenSize() const = 0;
        // Lays the local hand out as its fan again.
        virtual void layOutHand() = 0;
        // The turn passes to `next` (its turn pointer lights up).
        virtual void turnPassesTo(ZeltoPlayer* next) = 0;

    protected:
        ~Table() = default;
    };

    TableTouchInput(Table& table, Hooks hooks);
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
    // A card of the hand left lying where the finger let it go goes back to the hand.
    void returnToHand(Card* card);
    // The action that lays `card` of the player's hand on `meld` (type 13, records owned).
    static ZeltoActionData* placement(int playerId, const Card* card, const CardSuit* meld);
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
    // The rules engine's answer to a throw, with its feedback on screen; true when it may go.
    bool mayThrow(Card* card);
    bool placeOnMeld(Card* card, const plat::Vec2& at);
    void makeRoomInHand(Card* held);
    CardSuitHolder* holderTaking(Card* card) const;
    static void pulse(plat::Node* frame, float scale);
    bool inLocalHand(const Card* card) const;

    Table& table_;
    // The fan slot each card of the local hand stands in while a card is dragged through it.
    std::map<const Card*, int> fanSlots_;
    // The enlarged meld: its clones, its display copy and its holder.
    std::vector<std::unique_ptr<Card>> zoomCards_;
    std::unique_ptr<CardSuit> zoomMeld_;
    std::unique_ptr<CardSuitHolder> zoomHolder_;
};
