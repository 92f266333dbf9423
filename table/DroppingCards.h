#pragma once
// The meld-laying panel: a full-screen overlay in which the local player prepares a lay-down
// during the play phase: new melds built from the hand, cards added to melds on the table, and
// natural cards swapped for the jokers that stand in table melds. Nothing changes in the game
// while the player works here; the panel works on clones of the hand's and the table's cards.
// Only Meld hands the lay-down on, as one or two actions of type 12.
//
// While the player has not laid down in this round, the new melds must reach the round's
// current minimum unless they use the whole hand; the label at the top shows the running total
// against that minimum (red below it, green once reached).
//
// How a table uses it: create it once with the game's Tafdhil setting, give it the visible
// size as content size, place it at (0, 0), add it at z 100 and hide it. When the player
// presses the table's Meld button while the local player may lay down, show the panel, turn
// the table's own touches and buttons off and call build(local player). When the panel posts
// "EVENT_CLOSE_DROP" (no payload), turn them on again and hide the panel: it never hides
// itself. The panel reads the table melds, the players and the current minimum from the game
// manager and hands its actions to the events dispatcher.
#include <map>
#include <memory>
#include <vector>

#include "platform/Layer.h"
#include "rules/CardModels.h"

class Card;
class CardSuit;
class CardSuitHolder;
class JokerPositionSelector;
class ZeltoPlayer;
namespace plat {
class EventListenerTouchOneByOne;
class Label;
class MenuItem;
class SpriteBatchNode;
namespace ui {
class Button;
}
} // namespace plat

// The custom event the panel posts when it closes.
inline constexpr const char* kCloseDropEvent = "EVENT_CLOSE_DROP";

class DroppingCards : public plat::LayerColor {
public:
    JokerPositionSelector* jokerSelector = nullptr; // hidden child at z 100
    plat::ui::Button* meldButton = nullptr;
    float handScale = 0.78f; // cards of the hand row
    float newMeldScale = 0.6f; // new-meld holders and their cards
    float tableMeldScale = 0.54f; // copies of the table melds
    // The copies' scale in the last build: tableMeldScale, or less when more rows of them than
    // three would not fit on screen.
    float copyScale = 0.54f;
    int minimum = 51; // what the new melds must reach; set by build
    int total = 0; // points of the valid new melds
    int laidCount = 0; // cards of the valid new melds plus every placement
    int handSpacing = 50;
    bool tafdhilAllowed = false;
    bool tafdhilMode = false;
    // Jokers taken out of table-meld copies and handed to the player here, in order.
    std::vector<Card*> retrievedJokers;
    int tapCount = 0; // touches on no card since the double-tap timer last ran out
    plat::SpriteBatchNode* cardBatch = nullptr;
    ZeltoPlayer* player = nullptr;
    std::vector<Card*> handRow; // the cards offered for laying, the bottom row
    Card* draggedCard = nullptr;
    std::map<int, CardModelList> placements; // table meld id -> cards laid on it here (owned)
    std::vector<std::unique_ptr<CardSuitHolder>> newMelds;
    std::vector<std::unique_ptr<CardSuitHolder>> tableMeldCopies;
    plat::EventListenerTouchOneByOne* touchListener = nullptr;
    plat::Label* totalLabel = nullptr;
    plat::Layer* meldLayer = nullptr; // the holders' frames
    plat::Layer* tafdhilLayer = nullptr;
    plat::ui::Button* tafdhilButton = nullptr; // only when tafdhilAllowed
    plat::ui::Button* resetButton = nullptr;
    plat::MenuItem* closeItem = nullptr; // the close button (top right)

    // A joker swapped out of a copy before the player may take it (before opening, with the
    // total not above the minimum) waits here, hidden, by the copy's meld id. It goes back into
    // its copy when the copy is given back or on Reset, and is never counted as retrieved.
    std::map<int, std::vector<Card*>> setAsideJokers;

    static DroppingCards* create(bool tafdhilAllowed);
    ~DroppingCards() override;

    bool init() override;
    // Resets the panel and fills it for the player's current turn. The caller shows it.
    void build(ZeltoPlayer* player);
    void reset();

    void btnMeldClick(plat::Ref* sender);
    void btnClearClick(plat::Ref* sender);
    void btnCloseClick(plat::Ref* sender);
    void onJokerPositionSelected(CardSuit* meld, Card* joker);

    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;
    // A touch the system took away (scene change, focus lost): the dragged card goes back.
    void onTouchCancelled(plat::Touch* touch, plat::Event* event) override;

    void updateTotal();
    void refreshDroppedCards();
    void refreshHand();
    void returnReplacedJokers(CardSuitHolder& copy);
    void initTafdhilLayer();
    void toggleTafdhil();

    // The row the copies of the table melds are laid in, by copy (in copy order); the rows
    // fit where three rows at tableMeldScale stand (the copies made smaller where need be).
    std::vector<int> copyRows;

private:
    Card* own(Card* card);
    CardSuit* ownMeld();
    CardSuitHolder* newMeldHolder(int meldId);
    CardSuitHolder* copyHolder(int meldId);
    bool isRetrieved(const Card* card) const;
    bool inHandRow(const Card* card) const;
    void leaveHandRow(Card* card);
    void giveBack(Card* card);
    void moveBack(Card* card);
    void emptyMeld(CardSuit* meld);
    void relock(CardSuitHolder& copy);
    // The game value of the card with this id in the table meld of that id (15 when absent).
    int tableValue(int meldId, int cardId) const;
    bool isTableCard(int meldId, int cardId) const;
    bool isHandCard(int cardId) const;
    // Gives the cards of a copy that are not its table meld's back to the hand row; true when
    // any went back. Then its placements are dropped and its set-aside jokers put back.
    bool giveBackCopy(CardSuitHolder& copy);
    void giveBackNewMeld(CardSuitHolder& holder);
    void putBackSetAside(CardSuit& copy);
    void releaseCard(Card* card, const plat::Vec2& at);
    bool dropOnNewMeld(Card* card, const plat::Vec2& at);
    bool dropOnCopy(Card* card, const plat::Vec2& at);
    void recordPlacement(CardSuitHolder& copy, Card* card, bool jokerMoving);
    void doubleTapAt(const plat::Vec2& at);
    // Shows the chooser for a run holder; when the run offers no value the joker asked about
    // comes back to the hand row instead.
    void askJokerValue(CardSuitHolder& holder, Card* joker);
    void takeBackUnchosenJoker(CardSuitHolder& holder, Card* joker);
    void dropModels(CardModelList& list);
    bool jokerInFlight() const;
    void hideSetAsideJokers();

    std::vector<std::unique_ptr<Card>> cards_; // every clone of this build
    std::vector<std::unique_ptr<CardSuit>> melds_; // every meld of this build
};
