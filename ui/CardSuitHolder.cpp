/*
 * Draws one meld on the table as a line of card sprites over a polygon frame. refreshCards()
 * places the sprites and then calls refresh(), which sizes and redraws the frame from the same
 * public scale, rotation and position, so a change to those fields shows only after the next call.
 * The frame node is held from constructor to destructor, and discardAll() ends the life of a whole
 * list of holders.
 */
#include "ui/CardSuitHolder.h"

#include <algorithm>
#include <exception>

#include "platform/DrawNode.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "rules/Card.h"
#include "rules/CardSuit.h"

using namespace plat;

namespace {
constexpr float kCardWidth = 180;
constexpr float kCardHeight = 251;
} // namespace

CardSuitHolder::CardSuitHolder() {
    frame = DrawNode::create(2);
    // This reference keeps the frame alive even while it has no parent; the destructor gives it
    // back.
    frame->retain();
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
}

CardSuitHolder::~CardSuitHolder() {
    if (frame) {
        frame->removeFromParent();
        frame->release();
        frame = nullptr;
    }
}

// The last card shows in full and each one before it adds one spacing: with the defaults, 3 slots
// give 30 * 2 + 180 + 8 = 248 wide and 259 high.
Size CardSuitHolder::frameSize(int slots) const {
    return Size(static_cast<float>(cardSpacing * (slots - 1)) + kCardWidth + static_cast<float>(frameMargin),
        kCardHeight + static_cast<float>(frameMargin));
}

void CardSuitHolder::refresh() {
    frame->clear();
    const int count = cardSuit ? static_cast<int>(cardSuit->cards.size()) : 0;
    const int slots = std::max(minSlots, count);
    // Storing the count makes the width stick: after 5 cards, a meld of 3 still gets a 5-slot
    // frame.
    minSlots = slots;
    const Size size = frameSize(slots);
    const std::vector<Vec2> v{Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    frame->drawPolygon(v, Color4F(Color4B(80, 150, 165, 230)), 2, Color4F::WHITE);
    frame->setContentSize(size);
    frame->setScale(scale);
    frame->setRotation(rotation);
    frame->setPosition(position);
}

void CardSuitHolder::refreshCards() {
    if (discarded) return;
    try {
        if (cardSuit) {
            const auto& cards = cardSuit->cards;
            const int n = static_cast<int>(cards.size());
            // Only exactly 0 or 180 gives a row; any other angle lays the cards along y.
            const bool row = rotation == 0 || rotation == 180;
            const float step = scale * static_cast<float>(cardSpacing);
            const float startBase = row ? position.x : position.y;
            // Centres the cards on the position, cut to a whole number: at x 400 with step 30,
            // four cards start at 355 and end at 445.
            const float start =
                static_cast<float>(static_cast<int>(startBase - step * static_cast<float>(n - 1) * 0.5f));
            for (int i = 0; i < n; ++i) {
                Card* card = cards[static_cast<size_t>(i)];
                // A null entry still uses up its index, so its place in the line stays open.
                if (!card) continue;
                const float along = start + step * static_cast<float>(i);
                const float x = row ? along : position.x;
                const float y = row ? position.y : along;
                card->hide(false);
                card->updatePosition(x, y, true);
                card->setRank(10 * (i + 1));
                if (Sprite* sprite = card->getSprite()) {
                    sprite->setScale(scale);
                    sprite->setLocalZOrder(i);
                    sprite->setRotation(rotation);
                }
            }
        }
    } catch (const std::exception& e) {
        plat::logError("error while refreshCards %s", e.what());
        return;
    }
    // Also reached without a meld, when the frame is drawn for minSlots alone.
    refresh();
}

void CardSuitHolder::discardAll(std::vector<CardSuitHolder*>& holders, Node* timerOwner) {
    for (size_t i = 0; i < holders.size(); ++i) {
        CardSuitHolder* holder = holders[i];
        if (!holder) continue;
        holder->discarded = true;
        // The timer name comes from the list index, so the list must keep the order it had when
        // the timers were set; null entries still count.
        if (timerOwner) timerOwner->unschedule("refresh_holder_" + std::to_string(i));
        delete holder;
    }
    holders.clear();
}
