#pragma once
// The offline game settings form: difficulty of the computer players, number of players, score
// limit, minimum drop, safe turn and the score of a round's winner. It edits the owner's game
// state in place (every change is written at once) and hands that same state back on Start.
//
// Owner contract: construct, set `gameState`, `init`, set `startCallback` and `closeCallback`,
// add the form to the scene (autoreleased like any node). The form charges nothing: Start
// writes a cost of 100 coins into the state and nothing takes it; Start stays enabled whatever
// the coins unless the owner calls `refreshStartButton`.
#include <functional>
#include <string>
#include <vector>

#include "platform/Layer.h"

class ZeltoGameState;
class MultiChoiceSelector;
namespace plat::ui {
class Button;
}

class ZeltoSettingsLayer : public plat::LayerGradient {
public:
    static constexpr int kStartCost = 100;

    plat::Layer* panel = nullptr; // picture, title, buttons and selectors; centred
    ZeltoGameState* gameState = nullptr; // set by the owner before init; the owner's
    plat::ui::Button* startButton = nullptr;
    std::function<void(ZeltoGameState*)> startCallback;
    std::function<void()> closeCallback;

    // The six selectors in the order of the form: difficulty, players, score limit, minimum
    // drop, safe turn, round-win score.
    std::vector<MultiChoiceSelector*> selectors;

    // Builds the form from the current values of `gameState` (which must be set).
    bool init() override;
    void menuStartCallback(plat::Ref* sender);
    void menuToHomeCallback(plat::Ref* sender);
    // Start is enabled exactly while the player's coins reach the cost in the state.
    void refreshStartButton();

    // A button of a settings form's bottom row ("blue" or "red"), titled with a language key
    // in the main font's fifth size, at (x, 40) of the panel.
    static plat::ui::Button* makeFormButton(
        plat::Node* panel, const std::string& colour, const std::string& titleKey, float x);
};
