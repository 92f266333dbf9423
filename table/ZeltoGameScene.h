#pragma once
// The offline table: one game of Zelto between the local player and one or three computer
// players, shown on a themed table. The scene builds the whole table once, starts the rules
// engine and then follows its game events, animating each and calling the continuation the
// event carries, so that the game moves on as fast as the table shows it.
//
// Where things live:
//   ZeltoGameScene.cpp           set-up, game start, listeners, turn pointers, minimum label
//   ZeltoGameSceneAnimations.cpp the animation queue and the per-move animations
//   ZeltoGameSceneRounds.cpp     the deal, the round end, the game end and leaving the table
//   ZeltoGameSceneHand.cpp       the hands' fans, the enlarged meld and the table menu
//   ZeltoGameSceneTouch.cpp      the local player's touches
//
// Ownership: the scene keeps its game state, the game's arena (cards, players, table melds),
// its own map of the players and its own list of the deck's cards for its whole life, so that
// nothing it reads goes away when the game manager lets the game go at a stop. Game events
// wait in the scene's queue as copies. The custom-event listeners are the scene's own objects
// and leave with it.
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
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Scene;
class SpriteBatchNode;
namespace ui {
class Button;
}
}  // namespace plat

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

class ZeltoGameScene : public plat::Layer {
public:
    // A new scene holding a table that plays `state` (the scene keeps it); the scene is returned
    // without a table when the table cannot be built. The caller replaces the running scene.
    static plat::Scene* createScene(std::shared_ptr<ZeltoGameState> state);

    ZeltoGameScene();
    ~ZeltoGameScene() override;
    void onExit() override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;
    // Builds the table and starts the game; false only when the layer itself cannot be made.
    virtual bool init(std::shared_ptr<ZeltoGameState> state);

    // ---- fields -------------------------------------------------------------------------------
    plat::ui::Button* musicButton = nullptr;
    int coinsWon = 0;
    int experienceWon = 0;
    int tapCount = 0;
    float animationTimeFactor = 1.0f;  // f, the factor of some animation times
    bool tapInProgress = false;
    int discardBaseZ = 100;
    int discardTopZ = 100;
    int mainDeckBaseZ = 200;
    int handBaseZ = 300;
    plat::Vec2 grabOffset;
    bool vibrationOn = false;
    float fanAngleStep = 1.0f;
    float fanRadiusFactor = 1.8f;
    float fanLift = 20;
    float opponentFanRadius = 180;
    float pointerWidthFactor = 4.0f;
    float pointerHeightFactor = 1.3f;
    plat::Rect handArea;
    std::unique_ptr<GameTheme> theme;
    std::unique_ptr<GameLayout> layout;
    std::vector<plat::ui::Button*> touchToggledButtons;
    plat::ui::Button* skipButton = nullptr;
    bool stopped = false;
    std::map<int, plat::DrawNode*> turnPointers;
    JokerPositionSelector* jokerChooser = nullptr;  // built with the touch input
    plat::RefPtr<HandSolutionPreview> handSolutionPreview;
    plat::Vec2 discardPilePosition;
    plat::Vec2 mainDeckPosition;
    std::shared_ptr<ZeltoGameState> gameState;
    plat::Layer* marksLayer = nullptr;
    plat::Layer* tableLayer = nullptr;
    plat::LayerColor* winLayer = nullptr;
    plat::LayerColor* zoomLayer = nullptr;
    plat::Layer* buttonsLayer = nullptr;
    ZeltoGameManager* gameManager = nullptr;
    plat::Size visibleSize;
    ScoreLayer* scoreBoard = nullptr;
    plat::SpriteBatchNode* cardBatch = nullptr;
    DroppingCards* meldPanel = nullptr;  // built with the touch input
    plat::RefPtr<plat::EventListenerTouchOneByOne> touchListener;
    plat::DrawNode* mainDeckHolder = nullptr;
    plat::DrawNode* discardPileHolder = nullptr;
    std::vector<CardSuitHolder*> meldHolders;  // owned, with their display copies
    Card* heldCard = nullptr;
    plat::Label* minimumLabel = nullptr;
    plat::Label* scoreLabel = nullptr;
    ZeltoPlayer* localPlayer = nullptr;
    int dragSource = 0;  // 0 none, 1 the local hand, 2 the main deck, 3 the discard pile
    std::deque<ZeltoCustomEventData> eventQueue;  // copies, oldest first
    bool animating = false;
    plat::LayerColor* menuLayer = nullptr;

    // What the scene keeps of its game (see the ownership note above).
    std::shared_ptr<ZeltoGameArena> arena;
    std::map<int, ZeltoPlayer*> players;
    std::vector<Card*> deck;

    // The names of the custom events the table listens to or removes.
    static const std::vector<std::string>& tableEventNames();
    // The seat factor of a player's turn pointer and cards: 1.4 for the local seat, else 0.4.
    static float seatFactor(int playerId) { return playerId == 0 ? 1.4f : 0.4f; }

    // ---- set-up and game start ----------------------------------------------------------------
    void initWinLayer();
    void prepareTable();
    void initScorePreviewLayer();
    void initButtons();
    void initCards();
    void setGameState(std::shared_ptr<ZeltoGameState> state);
    void initCustomEvents();
    void btnShowScoreCallback();

    // ---- game events and animations -----------------------------------------------------------
    void onGameStarted(const ZeltoCustomEventData& event);
    void onAnimateCard(const ZeltoCustomEventData& event);
    void onCardsDropped(const ZeltoCustomEventData& event);
    void onRoundOver(const ZeltoCustomEventData& event);
    void onGameOver(const ZeltoCustomEventData& event);
    void onPlayerOut(const ZeltoCustomEventData& event);
    void onSkipTurn();
    void onRefillMainDeck(const ZeltoCustomEventData& event);
    void onCloseDrop();
    void playCardAnimation(const ZeltoCustomEventData& event);
    void playDropAnimation(const ZeltoCustomEventData& event);
    void onCardAnimationDone(const ZeltoCustomEventData& event, bool refresh, bool reorder);
    void prepareTurnPointers();
    void resetTurnPointers();
    void refreshTurnPointer(ZeltoPlayer* player);
    void refreshCardSuitHolders(ZeltoPlayer* player);
    void refreshMinDrop(int value, bool animate);
    PlayerStatus statusOf(const ZeltoPlayer* player) const;

    // ---- deal, round end and game end ---------------------------------------------------------
    void onRoundStarted(const ZeltoCustomEventData& event);
    void distributeCards(std::function<void()> callback);
    void skipDistribution();
    void finishRound(const ZeltoCustomEventData& event);
    void showWinnerLayer();
    void clearGame();
    void quitTable();
    // stopGame: stopCurrentGame, then the stopped flag and clearGame.
    void stopGame();
    // The game end in one call: clearGame, showWinnerLayer, then the dispatcher's stopCurrentGame.
    void finishGame();

    // ---- hands, enlarged meld and menu --------------------------------------------------------
    void refreshHand(ZeltoPlayer* player);
    void refreshAllHands();
    void menuSortCardsCallback();
    void menuDropCardsCallback();
    void showZoomedSuitHolder(CardSuitHolder* holder);
    void initMenu();
    void toggleMenu();
    void onMusicSwitch(int tag);
    void onVibrationSwitch(int tag);
    void onHomeButton();
    void onMusicButton();
    // Touch listener and touch-toggled buttons together.
    void setTouchEnabled(bool enabled);
    // Switches the local player's auto-play (the computer plays the local seat).
    void autoPlay(bool on);
    // Blinks the card the computer would throw (while the local player may not draw) and shows
    // or hides the hand-solution preview of the local hand.
    void btnAssistCallback();

    // ---- touch input ----------------------------------------------------------------------------
    void onJokerPositionSelected(CardSuit* meld, Card* card);

    // The seat point of a player: (w x anchor x, h x anchor y).
    plat::Vec2 seatPoint(const ZeltoPlayer* player) const;
    ZeltoPlayer* playerById(int id) const;

private:
    // Leaves the table after the game was stopped: timers, children, the scene, the home screen.
    void leaveTable(bool removeChildren);
    // Frees the meld holders and their display copies; their pending timers are cancelled.
    void discardMeldHolders();
    // Stacks every card of the deck on the main deck as clearGame does.
    void stackDeck();
    void addListener(const std::string& name, std::function<void(ZeltoCustomEventData*)> handler);
    plat::Size pointerSize(int playerId) const;
    CardSuitHolder* holderForMeld(int meldId) const;
    // Puts `card` where `joker` lies in the holder's display copy.
    static void swapIntoDisplayCopy(CardSuitHolder* holder, Card* joker, Card* card);

    std::vector<plat::RefPtr<plat::EventListenerCustom>> listeners_;
    // The enlarged meld: its clones, its display copy and its holder.
    std::vector<std::unique_ptr<Card>> zoomCards_;
    std::unique_ptr<CardSuit> zoomMeld_;
    std::unique_ptr<CardSuitHolder> zoomHolder_;
    std::unique_ptr<HandSolution> assistSolution_;
};
