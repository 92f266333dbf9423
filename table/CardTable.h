#pragma once
// What every card table scene shows the same way, offline and online: the table furniture it
// keeps (the card batch, the two piles, the meld holders, the turn pointers, the minimum label,
// the out marks), the queue of game events that wait while a card or meld animation runs, the
// animations of draws, lay-downs, placements, joker swaps, throws and refills, the hands' fans
// and the turn pointers' states.
//
// It also builds the panels the tables share: the end-of-game panel, the score preview panel
// in the top-right corner with the table menu's switches, and the music-track button.
//
// It builds the table once (buildTable): the furniture, the panels, the local player's touch
// input and the overlays that take over the screen for a move (the meld panel, the joker
// chooser, the enlarged meld); a TableSpec holds what differs between the tables' set-ups. A
// table scene derives from it, adds its own furniture around that call and says, through the
// hooks below, what differs at its table: how a round and a game end, which hands lie face
// down, which moves the table replays (the card flies from the seat or the pile) rather than
// shows where the local player's finger left it, when touches may be taken, and what else a
// draw, a throw or the end of an animation closes.
//
// Ownership: the scene keeps its game state, the game's arena (cards, players, table melds),
// its own map of the players and its own list of the deck's cards for its whole life, so that
// nothing it reads goes away when the game manager lets the game go at a stop. Game events
// wait in the queue as copies. The custom-event listeners are the scene's own objects and
// leave with it. Engine thread only.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Layer.h"
#include "platform/Ref.h"
#include "rules/ZeltoCustomEventData.h"
#include "table/TableTouchInput.h"
#include "ui/GameTheme.h"

namespace plat {
class DrawNode;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class MenuItem;
class MenuItemToggle;
class Sprite;
class SpriteBatchNode;
namespace ui {
class Button;
}
} // namespace plat

class Card;
class CardSuit;
class CardSuitHolder;
class DroppingCards;
class GameLayout;
class HandSolutionPreview;
class JokerPositionSelector;
class ScoreLayer;
class ZeltoGameArena;
class ZeltoGameManager;
class ZeltoGameState;
class ZeltoPlayer;
struct HandSolution;

class CardTable : public plat::Layer, private TableTouchInput::Table {
public:
    CardTable();
    ~CardTable() override;

    // ---- constants ----------------------------------------------------------------------------
    static constexpr float kAnimationTimeFactor = 1.0f; // f: the waits of replayed moves and lay-downs
    static constexpr int kDiscardBaseZ = 100;
    static constexpr int kMainDeckBaseZ = 200;
    static constexpr int kHandBaseZ = 300;
    static constexpr float kFanAngleStep = 1.0f;
    static constexpr float kFanRadiusFactor = 1.8f;
    static constexpr float kFanLift = 20;
    static constexpr float kOpponentFanRadius = 180;
    static constexpr float kPointerWidthFactor = 4.0f;
    static constexpr float kPointerHeightFactor = 1.3f;

    // What differs between the tables' set-ups (buildTable).
    struct TableSpec {
        std::string quitTitle; // the end-of-game panel's button
        bool discardPileShown = true; // the discard pile's holder at the start
        bool deckIsHome = true; // the main deck is each card's initial position at the start
        bool buttonsShown = true; // the buttons layer (the meld button) at the start
        TableTouchInput::Hooks input; // how the local player's moves reach the rules engine
    };

    // ---- fields -------------------------------------------------------------------------------
    int discardTopZ = kDiscardBaseZ;
    bool vibrationOn = false;
    std::unique_ptr<GameTheme> theme;
    std::unique_ptr<GameLayout> layout;
    std::map<int, plat::DrawNode*> turnPointers;
    plat::Vec2 discardPilePosition;
    plat::Vec2 mainDeckPosition;
    std::shared_ptr<ZeltoGameState> gameState;
    plat::Layer* marksLayer = nullptr;
    plat::Layer* tableLayer = nullptr;
    plat::Size visibleSize;
    plat::SpriteBatchNode* cardBatch = nullptr;
    plat::DrawNode* mainDeckHolder = nullptr;
    plat::DrawNode* discardPileHolder = nullptr;
    std::vector<CardSuitHolder*> meldHolders; // owned, with their display copies
    plat::Label* minimumLabel = nullptr;
    plat::Label* scoreLabel = nullptr;
    ScoreLayer* scoreBoard = nullptr;
    plat::LayerColor* winLayer = nullptr;
    plat::LayerColor* menuLayer = nullptr;
    plat::ui::Button* musicButton = nullptr;
    // The buttons the table turns on and off with its touch listener (the menu button is not
    // one of them).
    std::vector<plat::ui::Button*> touchToggledButtons;
    plat::RefPtr<HandSolutionPreview> handSolutionPreview;
    ZeltoPlayer* localPlayer = nullptr;
    std::deque<ZeltoCustomEventData> eventQueue; // copies, oldest first
    bool animating = false;
    // The touches and the overlays of a move.
    plat::Layer* buttonsLayer = nullptr; // the meld button
    plat::LayerColor* zoomLayer = nullptr; // the enlarged meld (z 80)
    JokerPositionSelector* jokerChooser = nullptr; // z 21, hidden
    DroppingCards* meldPanel = nullptr; // z 100, hidden
    plat::RefPtr<plat::EventListenerTouchOneByOne> touchListener;
    std::unique_ptr<TableTouchInput> input; // the held card, the drag and the taps

    // What the scene keeps of its game (see the ownership note above).
    std::map<int, ZeltoPlayer*> players;
    std::vector<Card*> deck;

    // The names of the custom events the table listens to or removes.
    static const std::vector<std::string>& tableEventNames();
    // The seat factor of a player's turn pointer and cards: 1.4 for the local seat, else 0.4.
    static float seatFactor(int playerId) { return playerId == 0 ? 1.4f : 0.4f; }

    // ---- set-up -------------------------------------------------------------------------------
    // Builds the table for `state`, in this order: the end-of-game panel, the zoom layer, the
    // theme and the layout, the touch listener (disabled), the card sheet, the joker chooser,
    // the table layer, the out marks, the music button, the score preview panel, the buttons
    // layer with the meld button, the scoreboard, the cards, the hand-solution preview, the
    // meld panel and the touch input. False when the layer itself cannot be made.
    bool buildTable(std::shared_ptr<ZeltoGameState> state, const TableSpec& spec);

    // ---- touches and the overlays of a move -----------------------------------------------------
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;
    // A touch the system took away (scene change, focus lost) ends like a release that
    // accepts nothing: the held card goes back.
    void onTouchCancelled(plat::Touch* touch, plat::Event* event) override;
    // Touch listener and touch-toggled buttons together (switching on only while the table
    // takes touches, mayTakeTouches); switched off, the card held goes back at once.
    void setTouchEnabled(bool on);
    // What setTouchEnabled last left the touch listener at.
    bool touchEnabled() const { return touchOn_; }
    // The meld button: the meld panel for the local player, while the player may lay down.
    void menuDropCardsCallback();
    // "EVENT_CLOSE_DROP": the panel hidden, touches on again.
    void onCloseDrop();
    // The joker chooser's choice: the joker laid on the meld at the chosen value, while the
    // local player still holds the turn and the card.
    void onJokerPositionSelected(CardSuit* meld, Card* card);
    void showZoomedSuitHolder(CardSuitHolder* holder);
    // Moves a card of the local hand to a slot of the fan of `handSize` cards in 0.1 s (the
    // cards that make room for a card dragged through the hand).
    void moveCardInHand(Card* card, int slot, int handSize);
    // Shows the hand-solution preview of the local hand read by the computer at `level`, or
    // hides it when it shows; `blinkFold` first blinks the card the computer would throw (while
    // the local player may not draw).
    void toggleHandSolution(BotPlayerLevel level, bool blinkFold);

    // ---- the event queue and the animations ---------------------------------------------------
    // "ANIMATE_CARD" and "EVENT_CARDS_DROPPED" wait while an animation runs; "ROUND_OVER" and
    // "GAME_OVER" also while events wait.
    void onAnimateCard(const ZeltoCustomEventData& event);
    void onCardsDropped(const ZeltoCustomEventData& event);
    void onRoundOver(const ZeltoCustomEventData& event);
    void onGameOver(const ZeltoCustomEventData& event);
    void onPlayerOut(const ZeltoCustomEventData& event);
    void onSkipTurn();
    void onRefillMainDeck(const ZeltoCustomEventData& event);
    // The animation of a draw, a placement, a joker swap or a throw, by the event's kind.
    void playCardAnimation(const ZeltoCustomEventData& event);
    void playDropAnimation(const ZeltoCustomEventData& event);
    void onCardAnimationDone(const ZeltoCustomEventData& event, bool refresh, bool reorder);
    void refreshCardSuitHolders(ZeltoPlayer* player);
    void refreshMinDrop(int value, bool animate);

    // ---- turn pointers ------------------------------------------------------------------------
    void prepareTurnPointers();
    void resetTurnPointers();
    void refreshTurnPointer(ZeltoPlayer* player);
    PlayerStatus statusOf(const ZeltoPlayer* player) const;

    // ---- hands and the deck ---------------------------------------------------------------------
    void refreshHand(ZeltoPlayer* player);
    void refreshAllHands();
    // Sorts the local hand, highest face value first (an ace high), and lays it out.
    void menuSortCardsCallback();
    // The table layer with the theme's background and the two pile holders (the discard pile's
    // shown or not).
    void prepareTable(bool discardPileShown);
    // The card batch and the game manager's new deck, face down on the main deck; `home` makes
    // the main deck each card's initial position.
    void initCards(bool home);
    // Every card of the deck face down on the main deck, along its line, 5 points apart for
    // every six cards, the z-order of card i zBase + zStep x i.
    void stackDeck(int zBase, int zStep);
    // The table after a game: the turn pointers as at a round start, the minimum label, the
    // scoreboard out and refreshed, no meld holders, nothing held back, every card stacked on
    // the main deck (stackDeck) and the game events' listeners gone.
    void clearTable(int zBase, int zStep);
    // The scoreboard (above the top edge), the cards (initCards) and the hidden hand-solution
    // preview over the whole screen.
    void initBoardAndCards(bool home);
    int countActivePlayers() const;
    // A new game of the game manager on `state`: the scene takes its arena, players and deck
    // (see the ownership note above) and the scoreboard its players.
    void takeNewGame(std::shared_ptr<ZeltoGameState> state);
    // The first step of a deal: the cards not dealt stacked on the main deck, the dealt ones in
    // a pile before the starter's seat, from where they fly to the seats.
    void stackForDeal(int activePlayers, ZeltoPlayer* starter);

    // ---- panels -------------------------------------------------------------------------------
    // The hidden end-of-game panel: the user's badge, the result text, the coins and experience
    // won, and the quit button (onQuitButton).
    void initWinLayer(const std::string& quitTitle);
    // Shows the panel with the result: for a win the coins too, fireworks, rays, the coin strip
    // and applause; for a loss the experience alone, in the middle.
    void showResultPanel(bool won, const std::string& text, int coins, int xp);
    // The score preview panel: the scoreboard button, the minimum drop, the score limit and the
    // menu button (the menu itself is initMenu's).
    void initScorePreviewLayer();
    void btnShowScoreCallback();
    void initMusicButton();
    void onMusicButton();
    void toggleMenu();
    void onMusicSwitch(int tag);
    void onVibrationSwitch(int tag);

    // The seat point of a player: (w x anchor x, h x anchor y).
    plat::Vec2 seatPoint(const ZeltoPlayer* player) const;
    ZeltoPlayer* playerById(int id) const;

protected:
    ZeltoGameManager* gameManager = nullptr; // the rules engine's game manager
    plat::Rect handArea; // where a dragged card counts as over the local hand

    // ---- what differs from table to table -----------------------------------------------------
    // A round's end (a redeal included), once every event before it has been shown.
    virtual void finishRound(const ZeltoCustomEventData& event) = 0;
    // The game's end, once every event before it has been shown; `held` when it waited in the
    // queue.
    virtual void endGame(const ZeltoCustomEventData& event, bool held) = 0;
    // Whether the player's hand lies face down.
    virtual bool handFaceDown(const ZeltoPlayer* player) const;
    // Whether the move is one the table replays (the card flies from the seat or the pile)
    // rather than one the local player's finger made (the card lies where it was dropped):
    // the computer players', the server's seats', and any move on auto-play.
    virtual bool replaysMove(const ZeltoCustomEventData& event) const;
    // Whether the player's seat turning active makes the device vibrate (with the switch on).
    virtual bool vibratesFor(const ZeltoPlayer* player) const;
    // Called as a draw or a throw starts to be shown.
    virtual void onDrawOrThrowShown() {}
    // Called as each card or meld animation ends.
    virtual void onAnimationEnded() {}
    // Whether touches may be switched on now.
    virtual bool mayTakeTouches() const { return true; }
    // The table menu, built with the score preview panel (buildMenu and the switches below).
    virtual void initMenu() = 0;
    virtual void onHomeButton() = 0;
    virtual void onQuitButton() = 0;

    // The hidden menu "menuLayer" of `height` under the score preview panel: the switches in a
    // column at normalised height switchesY and the home button at homeY.
    void buildMenu(float height, const std::vector<plat::MenuItem*>& items, float switchesY, float homeY);
    // A two-state item: an "on" picture tagged 1 and an "off" one tagged -1, in that order
    // when onFirst; it shows `on` at first and reports the tag it then shows.
    plat::MenuItemToggle* switchItem(const std::string& onPicture, const std::string& offPicture, bool onFirst, bool on,
        std::function<void(int tag)> handler);
    plat::MenuItemToggle* musicToggle();
    // A button of one picture that takes touches.
    static plat::ui::Button* imageButton(const std::string& file);
    plat::MenuItemToggle* vibrationToggle();

    void addListener(const std::string& name, std::function<void(ZeltoCustomEventData*)> handler);
    // Removes this table's own custom-event listeners (another table's under the same names stay).
    void forgetListeners();
    // Frees the meld holders and their display copies; their pending timers are cancelled.
    void discardMeldHolders();
    plat::Size pointerSize(int playerId) const;
    CardSuitHolder* holderForMeld(int meldId) const;
    // A holder for a display copy of one of the owner's melds at a spot of the layout: added to
    // the meld holders, its frame drawn on the table layer. Its index in the list is returned.
    size_t addMeldHolder(CardSuit* shown, const ZeltoPlayer* owner, const plat::Vec2& spot);
    // Puts `card` where `joker` lies in the holder's display copy.
    static void swapIntoDisplayCopy(CardSuitHolder* holder, Card* joker, Card* card);

private:
    // What a step of playCardAnimation reads of its event: the event (its continuation runs
    // once), its player, card and sprite, and whether the table replays the move.
    struct CardStep {
        std::shared_ptr<ZeltoCustomEventData> event;
        ZeltoPlayer* player = nullptr;
        Card* card = nullptr;
        plat::Sprite* sprite = nullptr;
        bool replayed = false;
    };
    // One step of playCardAnimation for each kind of event: how long the step lasts (before
    // the time factor).
    float animateDraw(const CardStep& step);
    float animatePlacement(const CardStep& step);
    float animateJokerSwap(const CardStep& step);
    float animateThrow(const CardStep& step);

    // What the touch input sees of the table (TableTouchInput::Table).
    ZeltoGameManager& rulesEngine() const override { return *gameManager; }
    const ZeltoGameState& game() const override { return *gameState; }
    ZeltoPlayer* player() const override { return localPlayer; }
    plat::Node& timerNode() override { return *this; }
    const plat::Rect& dropArea() const override { return handArea; }
    JokerPositionSelector* chooser() const override { return jokerChooser; }
    plat::LayerColor* zoom() const override { return zoomLayer; }
    bool isOnDiscardPile(const plat::Vec2& at) const override;
    bool isOnMainDeck(const plat::Vec2& at) const override;
    const std::vector<CardSuitHolder*>& tableMelds() const override { return meldHolders; }
    bool isOnMeld(const CardSuitHolder& holder, const plat::Vec2& at) const override;
    plat::Vec2 toCardSpace(const plat::Vec2& at) const override;
    void stackCard(Card& card, int above) override;
    plat::Vec2 fanSlot(int slot, int handSize, float& angle) const override;
    float deckAngle() const override;
    plat::Vec2 discardSpot() const override { return discardPilePosition; }
    plat::Size screenSize() const override { return visibleSize; }
    void layOutHand() override { refreshHand(localPlayer); }
    void turnPassesTo(ZeltoPlayer* next) override { refreshTurnPointer(next); }

    std::vector<plat::RefPtr<plat::EventListenerCustom>> listeners_;
    std::shared_ptr<ZeltoGameArena> arena_; // what the scene keeps of its game
    std::unique_ptr<HandSolution> assistSolution_; // what the hand-solution preview shows
    bool touchOn_ = false;
};
