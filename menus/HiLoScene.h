#pragma once
// Higher or lower, for one token a game.
//
// The top card of a shuffled stack of 52 is turned over; the player guesses whether the next
// card is higher or lower (only the face value counts, the ace lowest and the king highest; an
// equal card counts as right for both guesses). Every right guess adds `potStep` x
// `multiplier` coins to the pot, and every fifth raises the multiplier by one. The first wrong
// guess ends the game and pays the pot; so does the last card of the stack, after which there
// is nothing left to guess. Leaving with the home button abandons the game: the token stays
// spent and the pot is not paid.
//
// Engine thread only.
#include <functional>
#include <vector>

#include "platform/Layer.h"

namespace plat {
class DrawNode;
class Label;
namespace ui {
class Button;
}
} // namespace plat

class Card;
class CoinsViewer;

class HiLoScene : public plat::Scene {
public:
    static plat::Scene* createScene();
    static HiLoScene* create();
    bool init() override;
    ~HiLoScene() override;

    void initGauge();
    // Shuffles the stack (orderStack) and lays it face down on `deckSpot`, the last card on top.
    void refreshDeck();
    // The start button: takes the token, then starts the game.
    void payAndStart();
    void startGame();
    // Turns the next card of the stack and calls `done` with it 0.7 s later. Does nothing
    // (logged) when the stack is used up.
    void revealCard(std::function<void(Card*)> done);
    // Turns the next card and judges the guess (higher when true).
    void playTurn(bool higher);

    // One pass of the shuffle: for each position p but the last, with k cards from p to the
    // end, the C library's generator is seeded with `seconds()`, gives r, and the card at p
    // changes place with the one r mod k further on. Reseeding before every draw means all
    // draws within one second take the same value.
    static void shufflePass(std::vector<Card*>& cards, const std::function<long long()>& seconds);

    // Whole seconds that seed the shuffle; the wall clock unless replaced (tests).
    std::function<long long()> clock;
    // Puts the stack in order before every game (the last card is the top); two shuffle passes
    // unless replaced (tests lay out a known stack).
    std::function<void(std::vector<Card*>&)> orderStack;

    int rightGuesses = 0;
    int pot = 0;
    int multiplier = 1;
    int guessesPerStep = 5;
    int potStep = 10;
    plat::Vec2 revealSpot;
    plat::Vec2 deckSpot;
    int slotMargin = 20;
    float cardScale = 0.8f;
    // The 52 cards, owned by the scene; the last card is the top of the stack.
    std::vector<Card*> deck;
    int lastValue = 0;
    // Position from the top of the stack (1 = top) of the next card to turn.
    int revealIndex = 1;
    plat::Layer* cardsLayer = nullptr;
    plat::ui::Button* startButton = nullptr;
    plat::ui::Button* higherButton = nullptr;
    plat::ui::Button* lowerButton = nullptr;
    CoinsViewer* coinsViewer = nullptr;
    plat::Label* tokensLabel = nullptr;
    plat::Label* potLabel = nullptr;
    plat::Label* multiplierLabel = nullptr;
    plat::Label* nextMultiplierLabel = nullptr;
    plat::Label* rightGuessesLabel = nullptr;
    plat::Label* stepLabel = nullptr;
    plat::DrawNode* gaugeFill = nullptr;

    float slotW() const;
    float slotH() const;

private:
    void judge(Card* card, bool higher);
    // Ends the game: pays the pot (popup) when there is one, empties the gauge, goes idle.
    void endGame();
    // The gauge's green bar from its left end to `right`.
    void drawGaugeFill(float right);
    void setGuessButtonsEnabled(bool enabled);
    void setGuessButtonsVisible(bool visible);
};
