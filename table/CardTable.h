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
// A table scene derives from it, builds the furniture in its own set-up and says, through the
// hooks below, what differs at its table: how a round and a game end, which hands lie face
// down, which moves the table replays (the card flies from the seat or the pile) rather than
// shows where the local player's finger left it, and what else a draw, a throw or the end of
// an animation closes.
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
#include "ui/GameTheme.h"

namespace plat {
class DrawNode;
class EventListenerCustom;
class Label;
class LayerColor;
class MenuItem;
class MenuItemToggle;
class SpriteBatchNode;
namespace ui {
class Button;
}
} // namespace plat

class Card;
class CardSuit;
class CardSuitHolder;
class GameLayout;
class HandSolutionPreview;
class ScoreLayer;
class ZeltoGameArena;
class ZeltoGameManager;
class ZeltoGameState;
class ZeltoPlayer;

class CardTable : public plat::Layer {
public:
    CardTable();
    ~CardTable() override;

    // ---- fields -------------------------------------------------------------------------------
    float animationTimeFactor = 1.0f; // f: the waits of replayed moves and lay-downs are scaled by it
    int discardBaseZ = 100;
    int discardTopZ = 100;
    int mainDeckBaseZ = 200;
    int handBaseZ = 300;
    bool vibrationOn = false;
    float fanAngleStep = 1.0f;
    float fanRadiusFactor = 1.8f;
    float fanLift = 20;
    float opponentFanRadius = 180;
    float pointerWidthFactor = 4.0f;
    float pointerHeightFactor = 1.3f;
    std::unique_ptr<GameTheme> theme;
    std::unique_ptr<GameLayout> layout;
    std::map<int, plat::DrawNode*> turnPointers;
    plat::Vec2 discardPilePosition;
    plat::Vec2 mainDeckPosition;
    std::shared_ptr<ZeltoGameState> gameState;
    plat::Layer* marksLayer = nullptr;
    plat::Layer* tableLayer = nullptr;
    ZeltoGameManager* gameManager = nullptr;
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

    // What the scene keeps of its game (see the ownership note above).
    std::shared_ptr<ZeltoGameArena> arena;
    std::map<int, ZeltoPlayer*> players;
    std::vector<Card*> deck;

    // The names of the custom events the table listens to or removes.
    static const std::vector<std::string>& tableEventNames();
    // The seat factor of a player's turn pointer and cards: 1.4 for the local seat, else 0.4.
    static float seatFactor(int playerId) { return playerId == 0 ? 1.4f : 0.4f; }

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
    std::vector<plat::RefPtr<plat::EventListenerCustom>> listeners_;
};
