#pragma once
// The on-table view of one meld: a frame under the meld's cards, laid in a line on it.
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CardSuit;
namespace plat {
class DrawNode;
class Node;
} // namespace plat

class CardSuitHolder {
public:
    CardSuitHolder();
    ~CardSuitHolder();
    CardSuitHolder(const CardSuitHolder&) = delete;
    CardSuitHolder& operator=(const CardSuitHolder&) = delete;

    int cardSpacing = 30;
    float scale = 1.0f;
    float rotation = 0.0f;
    int minSlots = 0;
    int frameMargin = 8;
    plat::Vec2 position;
    bool discarded = false;
    CardSuit* cardSuit = nullptr;
    plat::DrawNode* frame = nullptr; // retained by the holder; its parent is the table layer

    // Redraws the frame: never narrower than minSlots cards, and it only grows.
    void refresh();
    // Lays the meld's cards along the holder, then redraws the frame; nothing once discarded.
    void refreshCards();

    // Frame size before scaling for a number of slots.
    plat::Size frameSize(int slots) const;

    // Throws the holders away at a round or game restart: each is marked discarded, its pending
    // "refresh_holder_" + index timer on `timerOwner` is cancelled, its frame leaves the table,
    // and it is freed. The list is emptied.
    static void discardAll(std::vector<CardSuitHolder*>& holders, plat::Node* timerOwner);
};
