#pragma once

#include <memory>
#include <string>

#include "rules/RulesPlatform.h"
#include "rules/ZeltoEnums.h"


// One playing card: its identity (id, suit, face value, back colour), the value it counts
// for in play, its place in a hand and the sprite that shows it.
//
// The sprite is created on first use (getSprite), so clones made for analysis never build
// one. The card holds a strong reference to its sprite.
class Card {
public:
    bool highlighted = false;
    bool hidden = false;
    plat::Vec2 initialPosition;
    int id = 0;
    CardBackColor backColor = CardBackColor::Red;
    CardType cardType = CardType::Hearts;
    int color = 0; // 0 red (hearts, diamonds), 1 black (clubs, spades)
    CardValue cardValue = CardValue::Ace;
    std::string frameName;
    int rank = 0;
    int gameValue = 0; // face value; 14 for an ace counted high; a joker: what it stands for (15: nothing)
    bool valueFixed = false;
    int originMeldId = 0;

    // A blank card without sprite (hearts, face value 1); only a placeholder.
    Card();
    // Copies every field; never the sprite (the copy has none until asked for one).
    Card(const Card& other);
    Card& operator=(const Card& other);
    ~Card();

    static Card* create(CardType type, CardValue value, CardBackColor back);
    static Card* create(CardType type, CardValue value);

    // A new card with the same suit, value and back colour, copying id, rank, gameValue and
    // valueFixed (a joker settled in a run stays settled in its copy). The clone has no
    // sprite until one is asked for.
    Card* clone() const;
    // The same clone, made in `place` (raw storage for one Card, from the caller's pool).
    Card* cloneAt(void* place) const;

    void setRank(int r) { rank = r; }
    int getRank() const { return rank; }
    CardValue getCardValue() const { return cardValue; }
    CardType getCardType() const { return cardType; }
    int getGameValue() const { return gameValue; }
    bool isJoker() const { return cardValue == CardValue::Joker; }

    // The card's sprite, made on first use from the face (or back, when hidden) frame.
    plat::Sprite* getSprite();
    bool hasSprite() const;

    void updatePosition(float x, float y, bool keep);
    void refreshInitialPosition();
    plat::Vec2 getInitialPosition() const { return initialPosition; }
    void hide(bool hidden);
    void setHighlight(bool highlighted);
    void blink();

    // The frame currently shown: back, highlighted face or face.
    std::string currentFrameName() const;

    static const char* suitLetter(CardType type);

private:
    struct SpriteSlot;
    std::unique_ptr<SpriteSlot> sprite_;
    // Lets delayed sprite actions know whether the card still exists (engine thread).
    std::shared_ptr<Card*> self_;
    void applyFrame();
    Card* cloneInto(Card* blank) const;
};
