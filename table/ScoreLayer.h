#pragma once
// The scoreboard of a card table: a board that slides down from above the top edge and shows
// every player's name in a cell of a two-by-two grid with the penalty score under it, and a
// skull on players who are out of the game.
#include <map>
#include <string>

#include "platform/Layer.h"

class ZeltoPlayer;

class ScoreLayer : public plat::LayerColor {
public:
    static ScoreLayer* create();
    ScoreLayer() = default;

    plat::LayerColor* scoresLayer = nullptr; // the score labels and skulls
    plat::LayerColor* namesLayer = nullptr; // the grid lines and names
    bool sliding = false;
    plat::Node* board = nullptr; // the container of the board's pictures
    plat::Size boardSize;

    bool init() override;
    void refreshPlayers();
    void refreshScore();
    // Slides the board in (true) or out (false); ignored while a slide runs.
    void show(bool visible);
    void menuCloseCallback(plat::Ref* sender);

    // The players shown, by id. Until a table hands its own (which it keeps for its whole
    // life), the game manager's current players are shown.
    void setPlayers(std::map<int, ZeltoPlayer*> players);
    // The most crosses a cell draws: 2,000 points, beyond any score a game reaches (the highest
    // score limit is 1,001).
    static constexpr int kMostCrosses = 20;
    // The text of a score cell and of the line of crosses under it (one " X" per full hundred,
    // at most kMostCrosses).
    static std::string scoreText(int score);
    static std::string hundredsText(int score);

private:
    std::map<int, ZeltoPlayer*> shownPlayers() const;
    plat::Vec2 cellOrigin(int index) const;
    bool ownPlayers_ = false;
    std::map<int, ZeltoPlayer*> players_;
};
