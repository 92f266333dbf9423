#pragma once
// Rock-paper-scissors against the computer, for one token a game.
//
// The player sets out three cards (values 1, 2 and 3 show the three hands; a tap turns a card
// 1 -> 2 -> 3 -> 1) against three hidden cards of the computer; the play button turns the
// computer's cards over one column after the other. Value 1 beats 2, 2 beats 3, 3 beats 1.
// More winning columns than losing ones pay 50 coins a win, doubled when all three win.
// Leaving with the home button while the cards are turned forfeits the game: the token stays
// spent and nothing is paid.
//
// The computer draws its hands from one process-wide generator that starts from the same seed
// at every start of the application, so its hands come in the same order each time.
//
// Engine thread only.
#include <map>
#include <vector>

#include "platform/Layer.h"
#include "rules/ZeltoEnums.h"

namespace plat {
class Event;
class Label;
class Touch;
namespace ui {
class Button;
}
} // namespace plat

class Card;
class CoinsViewer;

class RSPScene : public plat::Scene {
public:
    static plat::Scene* createScene();
    static RSPScene* create();
    bool init() override;
    ~RSPScene() override;

    // A uniform integer from `min` to `max` inclusive, from the computer's generator.
    static int getRandomInt(int min, int max);
    // Puts the computer's generator back to its seed, as at a start of the application (tests).
    static void resetGenerator();
    // 0 for equal values, 1 when `a` beats `b`, 2 when `b` beats `a`, -1 when either value is
    // not 1, 2 or 3.
    static int getresult(CardValue a, CardValue b);

    // The start button: takes the token, then starts the game.
    void payAndStart();
    void startGame();
    // The play button: turns the computer's cards over and schedules the result.
    void finishGame();
    void refreshHand();
    void refreshCPU();

    bool onTouchBegan(plat::Touch* touch, plat::Event* event);
    void onTouchMoved(plat::Touch* touch, plat::Event* event);
    void onTouchEnded(plat::Touch* touch, plat::Event* event);

    int rewardPerWin = 50;
    int topMargin = 50;
    int rowGap = 100;
    int slotMargin = 20;
    float cardScale = 0.8f;
    // The six prototypes (values 1 to 3, blue backs then red backs). The scene owns them and
    // every card of the two hands; a card is deleted when it leaves its hand.
    std::vector<Card*> deck;
    std::vector<Card*> playerHand;
    std::map<int, Card*> playerCards;
    std::vector<Card*> cpuHand;
    std::map<int, Card*> cpuCards;
    CoinsViewer* coinsViewer = nullptr;
    plat::Label* tokensLabel = nullptr;
    plat::Layer* cardsLayer = nullptr;
    Card* selectedCard = nullptr;
    plat::ui::Button* startButton = nullptr;
    plat::ui::Button* playButton = nullptr;
    plat::Layer* resultLayer = nullptr;
    bool gameRunning = false;
    float slotSpacing = 200;
    int nextCardId = 10;

    // The size of a slot: a card at `cardScale` and the margin.
    float slotW() const;
    float slotH() const;

private:
    // Pays or announces the result of the game just revealed ("reveal_result").
    void revealResult(int wins, int losses);
    // Sorts a hand by rank and lays it out in its row, left to right in the slots.
    void layRow(std::vector<Card*>& hand, float y, bool faceDown, float scale, float rotation);
    // Removes the sprites of a hand's cards and deletes them.
    void discardHand(std::vector<Card*>& hand);
    Card* addClone(const Card* prototype, std::vector<Card*>& hand);
};
