/*
 * Builds, copies and clones playing cards and keeps their picture in step with the face, hidden
 * and highlighted fields. Creation and cloning both pass through makeCard, which derives colour,
 * frame name and starting play value from suit and face value. A sprite exists only after
 * getSprite has run; from then on hide, setHighlight and assignment change its frame through
 * applyFrame. The delayed end of blink reaches the card through a shared box that the destructor
 * empties.
 */
#include "rules/Card.h"

#include <charconv>
#include <new>

#include "platform/Action.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

// Card.h only declares this type, so the card's destructor has to stay in this file, where the
// type is complete and the unique_ptr can delete it.
struct Card::SpriteSlot {
    plat::RefPtr<plat::Sprite> sprite;
};

Card::Card() : gameValue(0) {}

Card::Card(const Card& other)
    : highlighted(other.highlighted), hidden(other.hidden), initialPosition(other.initialPosition), id(other.id),
      backColor(other.backColor), cardType(other.cardType), color(other.color), cardValue(other.cardValue),
      frameName(other.frameName), rank(other.rank), gameValue(other.gameValue), valueFixed(other.valueFixed),
      originMeldId(other.originMeldId) {}

Card& Card::operator=(const Card& other) {
    if (this != &other) {
        highlighted = other.highlighted;
        hidden = other.hidden;
        initialPosition = other.initialPosition;
        id = other.id;
        backColor = other.backColor;
        cardType = other.cardType;
        color = other.color;
        cardValue = other.cardValue;
        frameName = other.frameName;
        rank = other.rank;
        gameValue = other.gameValue;
        valueFixed = other.valueFixed;
        originMeldId = other.originMeldId;
        // The card keeps its own sprite through an assignment, so that sprite has to take the
        // frame of the copied face.
        if (sprite_) applyFrame();
    }
    return *this;
}

Card::~Card() {
    // A blink still running holds the box too; emptying it makes the callback skip the dead card.
    if (self_) *self_ = nullptr;
}

const char* Card::suitLetter(CardType type) {
    switch (type) {
        case CardType::Hearts: return "h";
        case CardType::Clubs: return "c";
        case CardType::Diamonds: return "d";
        case CardType::Spades: return "s";
    }
    return "h";
}

namespace {

Card* makeCard(Card* card, CardType type, CardValue value, CardBackColor back) {
    card->cardType = type;
    card->cardValue = value;
    card->backColor = back;
    card->gameValue = int(value);
    card->color = (type == CardType::Hearts || type == CardType::Diamonds) ? 0 : 1;
    // "<suit letter>_<value>", built without temporaries (the analysis makes many cards).
    char name[24];
    // Eight letters, the underscore and the 11 characters of the longest int need 20 of the 24
    // bytes. Spades with value 12 gives "s_12".
    size_t n = 0;
    for (const char* letter = Card::suitLetter(type); *letter && n < 8; ++letter) name[n++] = *letter;
    name[n++] = '_';
    n = size_t(std::to_chars(name + n, name + sizeof name, int(value)).ptr - name);
    card->frameName.assign(name, n);
    return card;
}

} // namespace

Card* Card::create(CardType type, CardValue value, CardBackColor back) {
    return makeCard(new Card(), type, value, back);
}

Card* Card::create(CardType type, CardValue value) { return create(type, value, CardBackColor::Red); }

Card* Card::clone() const { return cloneInto(new Card()); }

// The clone lives in the caller's storage, so it is ended by an explicit destructor call, not by
// delete.
Card* Card::cloneAt(void* place) const { return cloneInto(new (place) Card()); }

Card* Card::cloneInto(Card* copy) const {
    // This resets gameValue to the face value, so the fields below must be copied afterwards;
    // otherwise a joker standing for 9 would fall back to 15.
    makeCard(copy, cardType, cardValue, backColor);
    copy->id = id;
    copy->rank = rank;
    copy->gameValue = gameValue;
    copy->valueFixed = valueFixed;
    return copy;
}

std::string Card::currentFrameName() const {
    if (hidden) return backColor != CardBackColor::Red ? "back_blue.png" : "back_red.png";
    return frameName + (highlighted ? "_high.png" : ".png");
}

plat::Sprite* Card::getSprite() {
    if (!sprite_) {
        // The slot stays even if no sprite came back, so a failed creation is not tried again and
        // later calls return null.
        sprite_ = std::make_unique<SpriteSlot>();
        sprite_->sprite = plat::Sprite::createWithSpriteFrameName(currentFrameName());
    }
    return sprite_->sprite.get();
}

bool Card::hasSprite() const { return sprite_ && sprite_->sprite; }

void Card::applyFrame() {
    if (sprite_ && sprite_->sprite) sprite_->sprite->setSpriteFrame(currentFrameName());
}

void Card::updatePosition(float x, float y, bool keep) {
    plat::Sprite* sprite = getSprite();
    if (!sprite) return;
    sprite->setPosition(x, y);
    if (keep) initialPosition = sprite->getPosition();
}

void Card::refreshInitialPosition() {
    if (hasSprite()) initialPosition = sprite_->sprite->getPosition();
}

void Card::hide(bool h) {
    if (hidden == h) return;
    hidden = h;
    applyFrame();
}

void Card::setHighlight(bool h) {
    if (highlighted == h) return;
    highlighted = h;
    applyFrame();
}

void Card::blink() {
    plat::Sprite* sprite = getSprite();
    if (!sprite) return;
    if (!self_) self_ = std::make_shared<Card*>(this);
    float s = sprite->getScale();
    // The callback owns a share of the box, not of the card, so it can test for the card after the
    // card is gone.
    std::shared_ptr<Card*> self = self_;
    sprite->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, s + 0.5f), plat::ScaleTo::create(0.1f, s),
        plat::ScaleTo::create(0.1f, s + 0.5f), plat::ScaleTo::create(0.1f, s), plat::CallFunc::create([self] {
            if (*self) (*self)->refreshInitialPosition();
        })));
}
