#pragma once
// An overlay that shows one reading of a hand as cards: the cards left over, the melds and
// the cards that could be laid on the table's melds, with the points of the melds. The tables
// create it hidden; it shows itself when it is given a reading.
#include <memory>
#include <vector>

#include "platform/Layer.h"

struct HandSolution;
class Card;
class CardSuit;
class CardSuitHolder;
namespace plat {
class Label;
}

class HandSolutionPreview : public plat::LayerColor {
public:
    static HandSolutionPreview* create();
    HandSolutionPreview();
    ~HandSolutionPreview() override;

    plat::Label* pointsLabel = nullptr;
    plat::LayerColor* content = nullptr;
    HandSolution* solution = nullptr; // not owned

    bool init() override;
    void hide(plat::Ref* sender);
    // Keeps the reading, draws it and shows the overlay.
    void setViewModel(HandSolution* solution);
    void refresh();

private:
    // What refresh drew: clones of the cards and the meld holders.
    std::vector<std::unique_ptr<Card>> clones_;
    std::vector<CardSuitHolder*> holders_;
    std::vector<std::unique_ptr<CardSuit>> displayMelds_;
};
