// Table themes, table layouts and meld holders at the design resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/DrawNode.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/headless/HeadlessApp.h"
#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoPlayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/GameTheme.h"

using namespace plat;

namespace {

// The expected coordinates in these tests are worked out for this size, so changing it means
// recomputing the figures, for instance the middle x of 800 and the carpet margins of 160 and 90.
const Size kScreen(1600, 900);

// A player at one of the four seats (0 bottom, 1 right, 2 top, 3 left).
std::unique_ptr<ZeltoPlayer> seated(int id, int seat) {
    // The name is built from the id, so id 2 gives "p2". The caller owns the player and must keep
    // it alive while a layout uses it.
    auto p = std::make_unique<ZeltoPlayer>(id, "p" + std::to_string(id), PlayerType::Computer);
    static const Vec2 anchors[] = {Vec2(0.5f, 0), Vec2(1, 0.5f), Vec2(0.5f, 1), Vec2(0, 0.5f)};
    static const float rotations[] = {0, 270, 180, 90};
    // The seat indexes both tables without a check, so it must be 0 to 3. Seat 1, for example,
    // gets anchor (1, 0.5) and a rotation of 270 degrees.
    p->seatAnchor = anchors[seat];
    p->seatRotation = rotations[seat];
    return p;
}

// A meld of `n` cards owned by `owner`; `open` gives it one place where a card still fits.
struct Meld {
    // The suit holds raw pointers to the cards owned by the vector below, and holders point at the
    // suit. A Meld must therefore outlive its holders and stay at one address while they use it.
    CardSuit suit;
    std::vector<std::unique_ptr<Card>> cards;
    Meld(int owner, int n, bool open = true) {
        suit.ownerId = owner;
        for (int i = 0; i < n; ++i) {
            // Values start at 2 and rise by one, so n = 3 gives the hearts 2, 3 and 4. Growth of
            // the vector moves the unique_ptrs but not the cards, which keeps the raw pointers
            // taken on the next line valid.
            cards.emplace_back(Card::create(CardType::Hearts, static_cast<CardValue>(i + 2)));
            suit.cards.push_back(cards.back().get());
        }
        if (open) suit.placeableCards.push_back(new PlacableCardModel());
    }
};

// Allocates a holder that refers to the meld's suit without owning it. The tests end its use
// through CardSuitHolder::discardAll, which also empties the list. The minimum slot count equals
// the card count, so it does not widen the frame.
CardSuitHolder* holderFor(Meld& m, float scale, const Vec2& at) {
    auto* h = new CardSuitHolder();
    h->cardSuit = &m.suit;
    h->scale = scale;
    h->minSlots = static_cast<int>(m.suit.cards.size());
    h->position = at;
    return h;
}

void expectNear(const Vec2& a, const Vec2& b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

} // namespace

// Each test gets a fresh fixture, so the headless application exists before the test body creates
// nodes and is torn down after it.
class TableLook : public ::testing::Test {
protected:
    HeadlessApp app;
};

TEST_F(TableLook, ThemePointerIdleAfterActiveLosesItsFill) {
    // Runs the same checks for both themes. The id asked for and the id stored differ for the
    // second one: 1 yields a theme whose id is 10.
    for (int themeId : {0, 1}) {
        std::unique_ptr<GameTheme> theme(GameTheme::createForId(themeId, kScreen));
        EXPECT_EQ(theme->id, themeId == 0 ? 0 : 10);
        auto* pointer = theme->buildTurnPointer(252, 351.4f);
        // The pointer is not added to a parent here, so the test holds its own reference until the
        // matching release at the end of the loop body.
        pointer->retain();
        EXPECT_EQ(pointer->getContentSize(), Size(252, 351.4f));
        EXPECT_EQ(pointer->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // The triangle count of the untouched pointer is the baseline. Going to Idle must give the
        // same count before and after the Active state, which shows that toggling redraws instead
        // of adding shapes.
        const size_t idleTriangles = pointer->getGeometry().triangles().size();

        theme->toggleTurnPointer(pointer, 252, 351.4f, PlayerStatus::Idle);
        EXPECT_EQ(pointer->getGeometry().triangles().size(), idleTriangles);
        theme->toggleTurnPointer(pointer, 252, 351.4f, PlayerStatus::Active);
        const auto& active = pointer->getGeometry().triangles();
        ASSERT_FALSE(active.empty());
        bool filled = false;
        for (const auto& v : active)
            filled = filled || (std::fabs(v.color.r - 110 / 255.f) < 1e-3f && v.color.a == 1.0f);
        EXPECT_TRUE(filled);
        theme->toggleTurnPointer(pointer, 252, 351.4f, PlayerStatus::Idle);
        EXPECT_EQ(pointer->getGeometry().triangles().size(), idleTriangles); // nothing accumulates
        for (const auto& v : pointer->getGeometry().triangles()) {
            EXPECT_NE(v.color.r, 110 / 255.f); // only the border is left
        }
        pointer->release();
    }
}

TEST_F(TableLook, DefaultThemeCarpetLeavesBandsOfTheTable) {
    DefaultGameTheme theme(kScreen);
    Node* bkg = theme.getTableBackground();
    // The fatal check protects the index below: the carpet is taken as the second of three
    // children.
    ASSERT_EQ(bkg->getChildrenCount(), 3u);
    auto* carpet = bkg->getChildren()[1];
    EXPECT_EQ(carpet->getContentSize(), Size(1280, 720));
    // A carpet of 1280 x 720 centred on 1600 x 900 leaves (1600 - 1280) / 2 = 160 points at the
    // sides and (900 - 720) / 2 = 90 above and below.
    const Rect box = carpet->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 160);
    EXPECT_FLOAT_EQ(box.getMinY(), 90);
    auto* holder = theme.getMainDeckHolder();
    EXPECT_EQ(holder->getContentSize(), Size(224, 158.6f));
    auto* trash = theme.getTrashDeckHolder(180.72f);
    EXPECT_EQ(trash->getContentSize(), Size(180.72f, 180.72f));
    // Faint teal fill in the default theme; only the white border in the original theme.
    bool teal = false;
    for (const auto& v : trash->getGeometry().triangles()) teal = teal || std::fabs(v.color.a - 50 / 255.f) < 1e-3f;
    EXPECT_TRUE(teal);
    OriginalGameTheme original(kScreen);
    for (const auto& v : original.getTrashDeckHolder(100)->getGeometry().triangles()) {
        EXPECT_EQ(v.color.r, 1.0f);
        EXPECT_EQ(v.color.g, 1.0f);
    }
    auto* originalBkg = original.getTableBackground();
    EXPECT_EQ(originalBkg->getContentSize(), kScreen);
    EXPECT_EQ(originalBkg->getChildrenCount(), 1u);
}

TEST_F(TableLook, ClassicFiguresAtTheDesignResolution) {
    ClassicGameLayoutV2 layout(kScreen, 4);
    expectNear(layout.getTrashDeckHolderPosition(), Vec2(800, 531.575f));
    expectNear(layout.getMainDeckHolderPosition(), Vec2(579.28f, 511.575f));
    EXPECT_FLOAT_EQ(layout.deckHolderSize, 180.72f);
    EXPECT_EQ(layout.meldRotationFactor, 0);

    auto bottom = seated(0, 0);
    std::vector<CardSuitHolder*> holders;
    // A first meld of three cards is centred on the screen's middle.
    auto first = layout.prepareSpots(bottom.get(), holders, {3});
    ASSERT_EQ(first.size(), 1u);
    expectNear(first[0], Vec2(800, 334.8125f));

    // A second meld of four: both are recomputed; the first moves to x 707, the new one at 884.
    Meld m1(0, 3);
    holders.push_back(holderFor(m1, 0.6f, first[0]));
    // prepareSpots returns places for the new melds and also moves the holders it is given. The
    // figures agree with frames of (30 * 2 + 188) * 0.6 = 148.8 and (30 * 3 + 188) * 0.6 = 166.8
    // points and a gap of 20, centred on 800 and rounded.
    auto second = layout.prepareSpots(bottom.get(), holders, {4});
    ASSERT_EQ(second.size(), 1u);
    expectNear(second[0], Vec2(884, 334.8125f));
    expectNear(holders[0]->position, Vec2(707, 334.8125f));

    // No new meld: nothing moves.
    holders[0]->position = Vec2(1, 1);
    EXPECT_TRUE(layout.prepareSpots(bottom.get(), holders, {}).empty());
    expectNear(holders[0]->position, Vec2(1, 1));

    // The top seat uses the row above the discard pile; side seats use columns.
    auto top = seated(2, 2);
    expectNear(layout.prepareSpots(top.get(), holders, {3})[0], Vec2(800, 728.3375f));
    auto left = seated(3, 3), right = seated(1, 1);
    expectNear(layout.prepareSpots(left.get(), holders, {3})[0], Vec2(187, 449.5f));
    // The right column mirrors the left one: 1600 - 187 = 1413. The number of cards does not
    // change the place of a single side meld.
    expectNear(layout.prepareSpots(right.get(), holders, {5})[0], Vec2(1413, 449.5f));
    // Side melds are 155 points tall, stacked upwards with gaps of 20, centred as a group.
    auto two = layout.prepareSpots(left.get(), holders, {3, 3});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[1].y - two[0].y, 175);
    EXPECT_FLOAT_EQ(two[0].y, 362); // (900 - 330) / 2 + 155 / 2
    CardSuitHolder::discardAll(holders, nullptr);
}

TEST_F(TableLook, MobileGridsForTwoAndFourPlayers) {
    struct Case {
        int players;
        int columns, rows;
        float cellW, cellH, firstX, stepX, rowY, overflowY, scale;
    };
    // One row per player count, in the order of the fields above. The last row of figures, for two
    // players, uses fewer but larger cells.
    const Case cases[] = {
        {4, 5, 2, 203.8f, 156.4f, 397.96f, 203.8f, 686.4f, 353.6f, 1.0f},
        {2, 4, 1, 244.36f, 187.48f, 418.24f, 244.36f, 670.86f, 473.38f, 1.2f},
    };
    for (const auto& c : cases) {
        MobileGameLayoutV2 layout(kScreen, c.players);
        SCOPED_TRACE(c.players);
        expectNear(layout.getTrashDeckHolderPosition(), Vec2(213.23f, 450));
        expectNear(layout.getMainDeckHolderPosition(), Vec2(213.23f, 635.66f));
        EXPECT_FLOAT_EQ(layout.scale, c.scale);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_NEAR(layout.cellWidth, c.cellW, 0.01);
        EXPECT_NEAR(layout.cellHeight, c.cellH, 0.01);
        ASSERT_EQ(layout.spots.size(), static_cast<size_t>(c.columns * c.rows));
        expectNear(layout.spots[0], Vec2(c.firstX, c.rowY));
        expectNear(layout.spots[1], Vec2(c.firstX + c.stepX, c.rowY));
        // Past the grid: a further row under it.
        std::vector<CardSuitHolder*> none;
        // One meld more than the grid has cells. With four players that is the eleventh; rows are
        // 156.4 + 10 apart, so it lands in the first column at 686.4 - 2 * 166.4 = 353.6.
        std::vector<int> many(static_cast<size_t>(c.columns * c.rows + 1), 3);
        auto spots = layout.prepareSpots(nullptr, none, many);
        expectNear(spots.back(), Vec2(c.firstX, c.overflowY));
    }
}

TEST_F(TableLook, MobileMeldsPastTheGridStayOnTheScreen) {
    for (int players : {2, 4}) {
        SCOPED_TRACE(players);
        MobileGameLayoutV2 layout(kScreen, players);
        std::vector<CardSuitHolder*> none;
        // Forty melds exceed both grids, which have 10 and 4 cells, so most of the places come
        // from the overflow rule.
        auto spots = layout.prepareSpots(nullptr, none, std::vector<int>(40, 3));
        ASSERT_EQ(spots.size(), 40u);
        // Spots are cell centres. Testing them with half a cell added on each side makes sure
        // whole cells stay on the screen and above the local hand.
        const float halfW = layout.cellWidth / 2, halfH = layout.cellHeight / 2;
        for (size_t i = 0; i < spots.size(); ++i) {
            EXPECT_GE(spots[i].x - halfW, 0) << i;
            EXPECT_LE(spots[i].x + halfW, kScreen.width) << i;
            EXPECT_GE(spots[i].y - halfH, MobileGameLayoutV2::kLocalHandTop) << i;
            EXPECT_LE(spots[i].y + halfH, kScreen.height) << i;
        }
        // The first cells past the grid are a row of their own, each in a new place.
        const size_t grid = layout.spots.size();
        for (size_t i = grid; i < grid + static_cast<size_t>(layout.columns); ++i)
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(spots[i] == spots[j]) << i << " " << j;
    }
}

TEST_F(TableLook, MobileClosedMeldsLeaveTheGridAndOpenOnesCloseUp) {
    MobileGameLayoutV2 layout(kScreen, 4);
    // The closed meld stands between two open ones, so the test can tell closing up (cells 0 and
    // 1) from merely leaving a hole.
    Meld a(0, 3), b(1, 3, /*open=*/false), c(0, 4);
    std::vector<CardSuitHolder*> holders{
        holderFor(a, 0.6f, Vec2()), holderFor(b, 0.6f, Vec2()), holderFor(c, 0.6f, Vec2())};
    layout.refreshSuitHolders(holders, nullptr);
    expectNear(holders[0]->position, layout.spots[0]);
    expectNear(holders[1]->position, Vec2(-500, -500));
    expectNear(holders[2]->position, layout.spots[1]);
    // The count of open melds is also the index of the next free cell, as the following line
    // confirms.
    EXPECT_EQ(layout.usedSpots, 2);
    EXPECT_EQ(layout.prepareSpots(nullptr, holders, {3})[0], layout.spots[2]);
    CardSuitHolder::discardAll(holders, nullptr);

    // Ten or more open melds: nothing moves and the next meld takes cell 0.
    std::vector<std::unique_ptr<Meld>> melds;
    for (int i = 0; i < 10; ++i) {
        // Each meld is allocated on its own because holders keep the address of its suit; growing
        // a vector of plain melds would move them.
        melds.push_back(std::make_unique<Meld>(0, 3));
        holders.push_back(holderFor(*melds.back(), 0.6f, Vec2(5, 5)));
    }
    layout.refreshSuitHolders(holders, nullptr);
    EXPECT_EQ(layout.usedSpots, 0);
    expectNear(holders[9]->position, Vec2(5, 5));
    CardSuitHolder::discardAll(holders, nullptr);
}

TEST_F(TableLook, HolderFrameOnlyGrowsAndDiscardedHoldersStayPut) {
    auto* layer = Layer::create();
    app.show([&] {
        auto* s = Scene::create();
        s->addChild(layer);
        return s;
    }());
    Meld m(0, 8);
    auto* h = holderFor(m, 0.6f, Vec2(400, 300));
    layer->addChild(h->frame);
    h->refreshCards();
    EXPECT_EQ(h->frame->getContentSize(), Size(30 * 7 + 188, 259));
    // Cards overlap by 30 points times the scale, centred on the holder, later ones on top.
    const float start = static_cast<float>(static_cast<int>(400 - 0.6f * 30 * 7 * 0.5f));
    EXPECT_FLOAT_EQ(m.cards[0]->getInitialPosition().x, start);
    EXPECT_FLOAT_EQ(m.cards[7]->getInitialPosition().x, start + 0.6f * 30 * 7);
    EXPECT_EQ(m.cards[7]->getRank(), 80);
    // Only three cards remain, but the frame must keep the width of 398 it had for eight.
    m.suit.cards.resize(3);
    h->refreshCards();
    EXPECT_EQ(h->frame->getContentSize().width, 30 * 7 + 188); // never shrinks

    // A meld shorter than its minimum slots is drawn minSlots wide.
    Meld shortMeld(0, 2);
    CardSuitHolder wide;
    wide.cardSuit = &shortMeld.suit;
    wide.minSlots = 5;
    wide.refresh();
    EXPECT_EQ(wide.frame->getContentSize().width, 30 * 4 + 188);

    // After this flag is set a refresh must leave the cards alone: the first card is put at x = 1
    // by hand and has to stay there although the holder moves.
    h->discarded = true;
    m.cards[0]->updatePosition(1, 1, true);
    h->position = Vec2(900, 100);
    h->refreshCards();
    EXPECT_FLOAT_EQ(m.cards[0]->getInitialPosition().x, 1);

    // Discarding cancels the holder's pending refresh timer.
    std::vector<CardSuitHolder*> holders{h};
    // The key ends in the holder's index in the list, here 0. The callback fails the test if it
    // runs, and advancing the clock by one second passes its half-second delay.
    layer->scheduleOnce([](float) { FAIL() << "refresh of a discarded holder"; }, 0.5f, "refresh_holder_0");
    CardSuitHolder::discardAll(holders, layer);
    EXPECT_TRUE(holders.empty());
    EXPECT_FALSE(layer->isScheduled("refresh_holder_0"));
    app.advance(1);
}
