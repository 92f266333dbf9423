#pragma once
// Table layouts: where the discard pile, the main deck and the melds lie on a card table.
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CardSuitHolder;
class ZeltoPlayer;

class GameLayout {
public:
    GameLayout(int id, std::string name, plat::Size screenSize, int playerCount);
    virtual ~GameLayout() = default;

    plat::Size screenSize;
    int id = 0;
    std::string name;
    int playerCount = 2;
    int deckAngle = 45;
    float deckHolderSize = 0;
    int meldRotationFactor = 1;
    float scale = 1.0f;

    virtual plat::Vec2 getTrashDeckHolderPosition() = 0;
    virtual plat::Vec2 getMainDeckHolderPosition() = 0;
    virtual std::vector<plat::Vec2> prepareSpots(
        ZeltoPlayer* player, std::vector<CardSuitHolder*> holders, std::vector<int> newMeldSizes) = 0;
    virtual void refreshSuitHolders(std::vector<CardSuitHolder*> holders, ZeltoPlayer* player) = 0;

    // The layout for a preference value: 0 and 1 the classic layout, 2 the mobile one.
    static GameLayout* createForId(int layoutId, plat::Size visibleSize, int playerCount);
};

class ClassicGameLayoutV2 : public GameLayout {
public:
    ClassicGameLayoutV2(plat::Size visibleSize, int playerCount);

    plat::Size visibleSize;
    plat::Vec2 trashPosition;
    float meldRowOffset = 0;
    float meldScale = 0.6f;
    float meldGap = 20;
    std::string layoutName = "CLASSIC_V2";

    plat::Vec2 getTrashDeckHolderPosition() override;
    plat::Vec2 getMainDeckHolderPosition() override;
    std::vector<plat::Vec2> prepareSpots(
        ZeltoPlayer* player, std::vector<CardSuitHolder*> holders, std::vector<int> newMeldSizes) override;
    void refreshSuitHolders(std::vector<CardSuitHolder*> holders, ZeltoPlayer* player) override;

    // The spot list of one player for melds of these card counts, in order.
    std::vector<plat::Vec2> spotList(const ZeltoPlayer* player, const std::vector<int>& meldSizes) const;

private:
    std::vector<CardSuitHolder*> holdersOf(
        const std::vector<CardSuitHolder*>& holders, const ZeltoPlayer* player) const;
};

class MobileGameLayoutV2 : public GameLayout {
public:
    MobileGameLayoutV2(plat::Size visibleSize, int playerCount);

    plat::Size visibleSize;
    plat::Rect meldArea;
    float cellWidth = 0, cellHeight = 0;
    int columns = 0, rows = 0;
    int gapX = 0, gapY = 10;
    std::vector<plat::Vec2> spots;
    int usedSpots = 0;
    float holderScale = 0.6f;
    std::string layoutName = "MOBILEV2";

    plat::Vec2 getTrashDeckHolderPosition() override;
    plat::Vec2 getMainDeckHolderPosition() override;
    std::vector<plat::Vec2> prepareSpots(
        ZeltoPlayer* player, std::vector<CardSuitHolder*> holders, std::vector<int> newMeldSizes) override;
    void refreshSuitHolders(std::vector<CardSuitHolder*> holders, ZeltoPlayer* player) override;

    // The place of the k-th cell past the grid (k from 0): further rows under the grid, as many
    // as fit above the local hand, filled like the grid; once they are all taken the next cells
    // lie over them again, shifted right by a third of a cell. Always on the screen.
    plat::Vec2 overflowSpot(int k);
    // Where the local hand's cards reach up to; rows past the grid stay above it.
    static constexpr float kLocalHandTop = 20 + 0.5f * 1.4f * 251;
};
