#pragma once
// The joker position chooser: when a joker joins a run that is open at both ends, a dimmed
// screen shows the run in a small panel with one card button at each end, the value above the
// run on the left (runs are shown highest value first) and the value below it on the right.
// A tap fixes the joker's game value and hands the meld and the joker to the owner.
//
// The owner keeps the chooser as a hidden child, sets `callback`, shows the chooser and then
// builds it. Every owner hides it again in its callback. While it is visible every touch that
// its buttons do not take is swallowed.
//
// A run that leaves the joker no value to choose (only jokers, or ends already at the ace on
// both sides) gets no button: the chooser hides itself again and `build` answers false, so the
// owner takes the card back instead of waiting for a choice that cannot come.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Layer.h"

class Card;
class CardSuit;
class CardSuitHolder;
namespace plat {
class EventListenerTouchOneByOne;
class MenuItem;
class SpriteBatchNode;
} // namespace plat

class JokerPositionSelector : public plat::LayerColor {
public:
    plat::SpriteBatchNode* cardBatch = nullptr; // the card clones shown; remade by every build
    Card* joker = nullptr; // the joker whose value is chosen; not owned
    CardSuitHolder* holder = nullptr; // the meld view the joker belongs to; not owned
    plat::LayerColor* panel = nullptr; // frame, cards and buttons; refilled by every build
    float scale = 0.72f; // of the shown cards, the frame and the buttons
    plat::EventListenerTouchOneByOne* touchListener = nullptr;
    std::function<void(CardSuit*, Card*)> callback; // the owner's handler of a choice

    // The buttons of the last build (the value above the run, the value below it); null when
    // that end offered nothing.
    plat::MenuItem* highButton = nullptr;
    plat::MenuItem* lowButton = nullptr;

    static JokerPositionSelector* create();
    ~JokerPositionSelector() override;

    bool init() override;
    // True while the chooser is on screen: every touch its buttons do not take stops here.
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;

    // For a joker about to be laid on the holder's meld. False when the run offers no value
    // (the chooser is hidden again and the caller keeps the card).
    bool build(CardSuitHolder* holder, Card* joker);
    // For a meld that already holds a joker without a fixed value: asks about the first such
    // joker. False when there is none (nothing is built) or the run offers no value; the
    // chooser is hidden then.
    bool build(CardSuitHolder* holder);
    // Lays out the panel for these cards (in meld order); false when no button could be made.
    bool buildMenu(float scale, std::vector<Card*> cards);
    // Both buttons: the joker stands for the button's tag from now on.
    void btnJokerValueClick(plat::Ref* sender);

private:
    // Empties the panel and makes a new card batch in it; clones of the holder's settled cards.
    std::vector<Card*> startBuild(CardSuitHolder* holder);
    Card* own(Card* card);

    std::vector<std::unique_ptr<Card>> cards_; // clones shown and the buttons' card pictures
    std::unique_ptr<CardSuit> displayMeld_;
    std::unique_ptr<CardSuitHolder> displayHolder_;
};
