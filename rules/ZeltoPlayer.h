#pragma once

#include "rules/Player.h"

// A player with the turn flags that the game manager keeps and the table scenes, the meld
// panel and the computer player read.
class ZeltoPlayer : public Player {
public:
    bool autoPlay = false;
    float seatScale = 1.0f;
    plat::Vec2 seatAnchor;
    float seatRotation = 0.0f;
    bool isOpponent = false;
    ZeltoPlayer* previous = nullptr;
    ZeltoPlayer* next = nullptr;
    Card* lastDrawnCard = nullptr;
    int cardsOnTable = 0;
    bool isOut = false;
    bool hasOpened = false;
    bool hasDrawn = false;
    bool canDraw = false;
    bool mustOpen = false;
    bool canDrop = false;
    bool openedWithMinimum = false;
    int penaltyTurns = 0;
    bool dumbAutoPlay = false;
    int dumbTurnsLeft = 0;
    bool hideCards = false; // the online table shows this seat's cards face down

    ZeltoPlayer(int id, std::string name, PlayerType type);

    // Seat values for a seat index (0 bottom, 1 right, 2 top, 3 left).
    void applySeat(int seatIndex);
};
