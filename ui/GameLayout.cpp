/*
 * Computes where the piles and melds lie, with y growing upwards. The classic layout recalculates
 * a player's whole row or column from the card counts on each call, so a new meld shifts that
 * player's older ones. The mobile layout builds a fixed grid in its constructor and hands out
 * cells in order. Its `usedSpots` links two calls: refreshSuitHolders records how many cells are
 * taken, and prepareSpots continues from there, so a refresh belongs between two rounds of placing
 * melds.
 */
#include "ui/GameLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/DrawNode.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoPlayer.h"
#include "ui/CardSuitHolder.h"

using namespace plat;

namespace {

// Cuts towards zero, so 148.8 becomes 148; meld sizes are whole numbers throughout.
int trunc(float v) { return static_cast<int>(v); }

// Off the screen to the lower left, for holders that should not be seen.
const Vec2 kParked(-500, -500);

// A meld counts as open while some card can still be placed on it; null holders and holders
// without a suit are not open.
bool isOpen(const CardSuitHolder* h) { return h && h->cardSuit && !h->cardSuit->placeableCards.empty(); }

} // namespace

GameLayout::GameLayout(int id_, std::string name_, Size size, int players)
    : screenSize(size), id(id_), name(std::move(name_)), playerCount(players) {}

// The caller owns the returned object. Any value other than 2 gives the classic layout, whose own
// id is 0 whichever value selected it.
GameLayout* GameLayout::createForId(int layoutId, Size visibleSize, int playerCount) {
    if (layoutId == 2) return new MobileGameLayoutV2(visibleSize, playerCount);
    return new ClassicGameLayoutV2(visibleSize, playerCount);
}

// ---- classic

ClassicGameLayoutV2::ClassicGameLayoutV2(Size size, int players)
    : GameLayout(0, "CLASSIC_V2", size, players), visibleSize(size) {
    meldRotationFactor = 0;
    scale = 1.0f;
    deckHolderSize = 180.72f;
    // Half the height left beside a band of 293.67; the discard pile and the meld rows are both
    // derived from it. At a height of 720 it is 213.165, which puts the pile at y = 441.575 and
    // the rows about 151.76 above and below it.
    const float m = (size.height - 293.67f) * 0.5f;
    trashPosition = Vec2(size.width * 0.5f, size.height - m - 65.26f);
    meldRowOffset = (m - 90.36f) * 0.5f + 90.36f;
}

Vec2 ClassicGameLayoutV2::getTrashDeckHolderPosition() { return trashPosition; }

Vec2 ClassicGameLayoutV2::getMainDeckHolderPosition() {
    return Vec2(trashPosition.x - deckHolderSize - 40, trashPosition.y - 20);
}

// Returns one centre per entry of `sizes`, in the same order, or nothing for a null player or no
// sizes. Callers index the result by meld and rely on that match.
std::vector<Vec2> ClassicGameLayoutV2::spotList(const ZeltoPlayer* player, const std::vector<int>& sizes) const {
    std::vector<Vec2> out;
    if (!player || sizes.empty()) return out;
    const float rot = player->seatRotation;
    // Seats turned by 90 or 270 stack their melds in a column, where a meld takes 259 before
    // scaling whatever its card count.
    const bool side = rot == 90 || rot == 270;
    auto extent = [side](int n) { return side ? 259.0f : static_cast<float>(30 * n + 158); };
    int sum = 0;
    // Truncates at each step, as the placing loops do. Melds of 3 and 4 cards scale to 148.8 and
    // 166.8, giving a sum of 314 and, with one gap of 20, a total of 334.
    for (int n : sizes) sum = trunc(meldScale * extent(n) + static_cast<float>(sum));
    const int total = trunc(meldGap * static_cast<float>(sizes.size() - 1) + static_cast<float>(sum));
    const float W = visibleSize.width, H = visibleSize.height;
    if (!side) {
        // On a screen 1280 wide, that total of 334 starts at x = 473: the first meld is centred at
        // 473 + 74 = 547, the second at 641 + 83 = 724.
        float x = (W - static_cast<float>(total)) * 0.5f;
        const float y =
            player->seatAnchor.y <= 0.5f ? trashPosition.y - meldRowOffset : trashPosition.y + meldRowOffset;
        for (int n : sizes) {
            const int size = trunc(meldScale * static_cast<float>(30 * n + 158));
            out.emplace_back(x + static_cast<float>(size / 2), y);
            x += meldGap + static_cast<float>(size);
        }
    } else {
        const float ax = player->seatAnchor.x;
        // The column stands 187 inwards from the seat, to the right for a seat in the left half
        // and to the left otherwise.
        const float x = ax <= 0.5f ? W * ax + 187 : W * ax - 187;
        float y = (H - static_cast<float>(total)) * 0.5f;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const int size = trunc(meldScale * 259.0f);
            out.emplace_back(x, y + static_cast<float>(size / 2));
            y += meldGap + static_cast<float>(size);
        }
    }
    return out;
}

std::vector<CardSuitHolder*> ClassicGameLayoutV2::holdersOf(
    const std::vector<CardSuitHolder*>& holders, const ZeltoPlayer* player) const {
    std::vector<CardSuitHolder*> mine;
    if (!player) return mine;
    for (auto* h : holders) {
        if (h && h->cardSuit && h->cardSuit->ownerId == player->id) mine.push_back(h);
    }
    return mine;
}

// Lays out the player's existing melds followed by the new ones as one group, moves the existing
// holders at once and returns just the places of the new ones. With two melds on the table and one
// new size, three spots are computed and the last is returned.
std::vector<Vec2> ClassicGameLayoutV2::prepareSpots(
    ZeltoPlayer* player, std::vector<CardSuitHolder*> holders, std::vector<int> newMeldSizes) {
    if (newMeldSizes.empty() || !player) return {};
    auto mine = holdersOf(holders, player);
    std::vector<int> sizes;
    for (auto* h : mine) sizes.push_back(static_cast<int>(h->cardSuit->cards.size()));
    sizes.insert(sizes.end(), newMeldSizes.begin(), newMeldSizes.end());
    auto spots = spotList(player, sizes);
    for (size_t k = 0; k < mine.size(); ++k) {
        mine[k]->position = spots[k];
        mine[k]->refreshCards();
    }
    return std::vector<Vec2>(spots.end() - static_cast<long>(newMeldSizes.size()), spots.end());
}

// Closes the row up around the melds the player has now; a null player owns none, so nothing
// moves.
void ClassicGameLayoutV2::refreshSuitHolders(std::vector<CardSuitHolder*> holders, ZeltoPlayer* player) {
    auto mine = holdersOf(holders, player);
    if (mine.empty()) return;
    std::vector<int> sizes;
    for (auto* h : mine) sizes.push_back(static_cast<int>(h->cardSuit->cards.size()));
    auto spots = spotList(player, sizes);
    for (size_t k = 0; k < mine.size(); ++k) {
        mine[k]->position = spots[k];
        mine[k]->refreshCards();
    }
}

// ---- mobile

MobileGameLayoutV2::MobileGameLayoutV2(Size size, int players)
    : GameLayout(2, "MOBILEV2", size, players), visibleSize(size) {
    meldRotationFactor = 0;
    deckHolderSize = 165.66f;
    scale = players == 4 ? 1.0f : 1.2f;
    holderScale = 0.6f * scale;
    // Needs deckHolderSize and visibleSize, so both are set earlier.
    const Vec2 discard = getTrashDeckHolderPosition();
    const float L = discard.x + deckHolderSize * 0.5f + 10;
    // With two players the area is symmetric, leaving L free on both sides; otherwise it keeps
    // 130.4 free on the right. L is 306.06, so a width of 1280 gives 667.88 or 843.54.
    const float width = players == 2 ? size.width - 2 * L : size.width - L - 130.4f;
    meldArea = Rect(L, 381.4f, width, (size.height - 130.4f) - 381.4f);

    // A six-slot frame, scaled, gives the cell.
    CardSuitHolder probe;
    probe.scale = holderScale;
    probe.minSlots = 6;
    probe.refresh();
    const Rect box = probe.frame->getBoundingBox();
    cellWidth = box.size.width + 1;
    cellHeight = box.size.height + 1;
    columns = trunc(meldArea.size.width / (cellWidth + static_cast<float>(gapX)));
    rows = trunc(meldArea.size.height / (cellHeight + static_cast<float>(gapY)));
    // A screen too small for the area would give negative counts. Zero leaves `spots` empty, and
    // prepareSpots then takes its places from overflowSpot.
    if (columns < 0) columns = 0;
    if (rows < 0) rows = 0;
    if (columns * rows >= 1) {
        const float top = meldArea.getMaxY();
        for (int i = 0; i < columns * rows; ++i) {
            // Fills from left to right, then downwards: with 4 columns, i = 5 is column 1 of row
            // 1.
            const int c = i % columns, r = i / columns;
            spots.emplace_back(discard.x + (deckHolderSize + cellWidth) * 0.5f
                    + (cellWidth + static_cast<float>(gapX)) * static_cast<float>(c),
                top - (static_cast<float>(r) + 0.5f) * (cellHeight + static_cast<float>(gapY)));
        }
    }
}

Vec2 MobileGameLayoutV2::getTrashDeckHolderPosition() {
    return Vec2(deckHolderSize * 0.5f + 130.4f, visibleSize.height * 0.5f);
}

Vec2 MobileGameLayoutV2::getMainDeckHolderPosition() {
    const Vec2 d = getTrashDeckHolderPosition();
    return Vec2(d.x, d.y + deckHolderSize + 20);
}

// Does not advance `usedSpots`, so a repeated call without a refresh returns the same places. With
// 8 cells and 7 used, two new melds get the last cell and overflowSpot(0).
std::vector<Vec2> MobileGameLayoutV2::prepareSpots(
    ZeltoPlayer*, std::vector<CardSuitHolder*> holders, std::vector<int> newMeldSizes) {
    if (holders.empty()) usedSpots = 0;
    std::vector<Vec2> out;
    for (size_t i = 0; i < newMeldSizes.size(); ++i) {
        const size_t cell = static_cast<size_t>(usedSpots) + i;
        if (cell < spots.size()) {
            out.push_back(spots[cell]);
        } else {
            out.push_back(overflowSpot(static_cast<int>(cell - spots.size())));
        }
    }
    return out;
}

Vec2 MobileGameLayoutV2::overflowSpot(int k) {
    const float rowStep = cellHeight + static_cast<float>(gapY);
    const float top = meldArea.getMaxY();
    const float firstX = getTrashDeckHolderPosition().x + (deckHolderSize + cellWidth) * 0.5f;
    const int cols = std::max(columns, 1);
    int extraRows = 0;
    // Counts the further rows whose lower edge still stays at or above kLocalHandTop, which is
    // 195.7.
    while (top - (static_cast<float>(rows + extraRows) + 0.5f) * rowStep - cellHeight * 0.5f >= kLocalHandTop)
        ++extraRows;
    // Without room under the grid the cells go over its last row (or the middle of the screen).
    const int usableRows = std::max(extraRows, 1);
    const int firstRow = extraRows > 0 ? rows : std::max(rows - 1, 0);
    const int perPass = cols * usableRows;
    const int pass = k / perPass, cell = k % perPass;
    // Successive passes shift by 0, 1/3 and 2/3 of a cell, then repeat. Without extra rows they
    // start at 1/3, because the unshifted places belong to the grid. With 4 columns and one extra
    // row, k = 5 is pass 1, column 1, shifted by a third.
    const float shift = static_cast<float>(extraRows > 0 ? pass % 3 : pass % 3 + 1) * cellWidth / 3;
    const int column = cell % cols, row = firstRow + cell / cols;
    float y = top - (static_cast<float>(row) + 0.5f) * rowStep;
    if (rows == 0 && extraRows == 0) y = visibleSize.height * 0.5f;
    return Vec2(firstX + (cellWidth + static_cast<float>(gapX)) * static_cast<float>(column) + shift, y);
}

void MobileGameLayoutV2::refreshSuitHolders(std::vector<CardSuitHolder*> holders, ZeltoPlayer*) {
    int open = 0;
    for (auto* h : holders) open += isOpen(h) ? 1 : 0;
    if (open >= columns * rows) {
        usedSpots = 0;
        return;
    }
    // Open melds take the cells in list order, so when one closes the later ones move up. Closed
    // ones are parked and use no cell.
    size_t next = 0;
    for (auto* h : holders) {
        if (!h) continue;
        if (isOpen(h)) {
            h->position = next < spots.size() ? spots[next] : kParked;
            if (next < spots.size()) ++next;
        } else {
            h->position = kParked;
        }
        h->refreshCards();
    }
    usedSpots = static_cast<int>(next);
}
