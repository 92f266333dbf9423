#pragma once
// The offline table: one game of Zelto between the local player and one or three computer
// players, shown on a themed table. The scene builds the whole table once, starts the rules
// engine and then follows its game events, animating each and calling the continuation the
// event carries, so that the game moves on as fast as the table shows it.
//
// Where things live:
//   CardTable                    the event queue, the animations, the hands' fans, the turn
//                                pointers and the minimum label, shared with the online table
//   ZeltoGameScene.cpp           set-up, game start, listeners
//   ZeltoGameSceneRounds.cpp     the deal, the round end, the game end and leaving the table
//   ZeltoGameSceneHand.cpp       auto-play, the hand-solution preview and the table menu
//   ZeltoGameSceneTouch.cpp      the offline table's moves for the touch input
//
// Ownership: as CardTable's.
#include <functional>
#include <memory>

#include "rules/ZeltoCustomEventData.h"
#include "table/CardTable.h"

namespace plat {
class Scene;
namespace ui {
class Button;
}
} // namespace plat

class ZeltoGameState;

class ZeltoGameScene : public CardTable {
public:
    // A new scene holding a table that plays `state` (the scene keeps it); the scene is returned
    // without a table when the table cannot be built. The caller replaces the running scene.
    static plat::Scene* createScene(std::shared_ptr<ZeltoGameState> state);

    ZeltoGameScene();
    ~ZeltoGameScene() override;
    void onExit() override;
    // Builds the table and starts the game; false only when the layer itself cannot be made.
    virtual bool init(std::shared_ptr<ZeltoGameState> state);

    // ---- fields -------------------------------------------------------------------------------
    plat::ui::Button* skipButton = nullptr;
    bool stopped = false;

    // ---- set-up and game start ----------------------------------------------------------------
    void setGameState(std::shared_ptr<ZeltoGameState> state);
    void initCustomEvents();

    // ---- game events and animations -----------------------------------------------------------
    void onGameStarted(const ZeltoCustomEventData& event);

    // ---- deal, round end and game end ---------------------------------------------------------
    void onRoundStarted(const ZeltoCustomEventData& event);
    void distributeCards(std::function<void()> callback);
    void skipDistribution();
    void finishRound(const ZeltoCustomEventData& event) override;
    void showWinnerLayer();
    void clearGame();
    void quitTable();
    // stopGame: stopCurrentGame, then the stopped flag and clearGame.
    void stopGame();
    // The game end in one call: clearGame, showWinnerLayer, then the dispatcher's stopCurrentGame.
    void finishGame();
    void endGame(const ZeltoCustomEventData& event, bool held) override;

    // ---- hands and menu --------------------------------------------------------------------------
    void initMenu() override;
    void onHomeButton() override;
    void onQuitButton() override { quitTable(); }
    // Switches the local player's auto-play (the computer plays the local seat).
    void autoPlay(bool on);
    // Blinks the card the computer would throw (while the local player may not draw) and shows
    // or hides the hand-solution preview of the local hand.
    void btnAssistCallback();

private:
    // What the winner panel shows won: nothing changes hands offline.
    int coinsWon = 0;
    int experienceWon = 0;
    // Leaves the table after the game was stopped: timers, children, the scene, the home screen.
    void leaveTable(bool removeChildren);
    // The offline table's moves for the touch input (ZeltoGameSceneTouch.cpp).
    TableTouchInput::Hooks inputHooks();
    // The skip button of the deal (z 14, hidden).
    void initSkipButton();
};
