// The hands at the table, the enlarged meld and the table menu.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ApplicationContext.h"
#include "platform/Audio.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/CardSuit.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/TableHarness.h"
#include "ui/CardSuitHolder.h"

using rt::cid;

namespace {

// Checks what an opened table shows of the hands, an enlarged meld and the menu. The hand tests
// change cards or ranks, have the hand laid out again by refreshHand or the sort callback, and
// read the result off the cards. The meld test steps the app's clock by hand, because the enlarged
// view hides on a timer. The menu tests call the switch callbacks directly and compare buttons,
// menu and audio. Card lists of the hands are replaced only under the lock of mgr.
class TableHand : public TableFixture {};

TEST_F(TableHand, EachSeatFansItsHandAroundItsOwnCentre) {
    ASSERT_TRUE(openIdle(4));
    const float w = 1600;
    struct Case {
        int playerId;
        plat::Vec2 centre;
        float radius, step, rotation;
    };
    // A card at exactly its seat's rotation lies one radius from the centre: at (825, 20) for the
    // local player, whose centre is far below the screen, and on the middle of the right, top or
    // left edge for seats 1, 2 and 3.
    const Case cases[] = {
        {0, {800 + 25, 20 - 1.8f * w}, 1.8f * w, 1, 0},
        {1, {1600 + 180, 450}, 180, 4, 270},
        {2, {800, 900 + 180}, 180, -4, 180},
        {3, {-180, 450}, 180, -4, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerId);
        ZeltoPlayer* p = player(c.playerId);
        table->refreshHand(p);
        const float n = static_cast<float>(p->hand.size());
        for (size_t l = 0; l < p->hand.size(); ++l) {
            Card* card = p->hand[l];
            // Angles are degrees clockwise from straight up, hence sine for x and cosine for y.
            // Fourteen local cards would run from -7 to 6, so an even hand leans half a step to
            // one side.
            const float angle = c.rotation + c.step * (static_cast<float>(l) - n / 2);
            const float rad = angle * 3.14159265f / 180;
            EXPECT_NEAR(card->getSprite()->getPositionX(), c.centre.x + c.radius * std::sin(rad), 0.5);
            EXPECT_NEAR(card->getSprite()->getPositionY(), c.centre.y + c.radius * std::cos(rad), 0.5);
            EXPECT_EQ(card->getInitialPosition(), card->getSprite()->getPosition());
            EXPECT_NEAR(card->getSprite()->getRotation(), angle, 1e-3);
            EXPECT_EQ(card->rank, 10 * static_cast<int>(l));
            EXPECT_EQ(card->hidden, c.playerId != 0);
            EXPECT_EQ(card->getSprite()->getLocalZOrder(), 300 + static_cast<int>(l));
        }
    }
    // A hand is laid out in the order of its ranks.
    ZeltoPlayer* local = player(0);
    Card* last = local->hand.back();
    // The loop's refresh left the ranks at 0, 10, 20 and so on, so -5 sorts before all of them.
    last->setRank(-5);
    table->refreshHand(local);
    EXPECT_EQ(local->hand.front(), last);
    // Nothing to lay out: a missing player is logged, an empty hand changes nothing.
    table->refreshHand(nullptr);
    EXPECT_TRUE(log().contains("player null"));
    std::vector<Card*> keep;
    {
        auto lock = mgr->lock();
        keep.swap(player(1)->hand);
    }
    table->refreshHand(player(1));
    {
        auto lock = mgr->lock();
        keep.swap(player(1)->hand);
    }
}

TEST_F(TableHand, SortingPutsTheHighestValuesFirst) {
    ASSERT_TRUE(openIdle(2));
    {
        auto lock = mgr->lock();
        rt::setHand(
            mgr, 0, {cid(2, 'h'), cid(1, 's'), cid(15, 'h'), cid(13, 'd'), cid(7, 'c'), cid(1, 'h', 1), cid(10, 'd')});
    }
    audio().clear();
    table->menuSortCardsCallback();
    std::vector<int> values;
    for (Card* c : player(0)->hand) values.push_back(Croupier::CardValueComparerReverse1::key(c));
    // Aces count 14 here, below the joker's 15. Comparing values instead of ids leaves the order
    // of the two aces open.
    EXPECT_EQ(values, (std::vector<int>{15, 14, 14, 13, 10, 7, 2}));
    EXPECT_EQ(audio().effectsPlayed(), std::vector<std::string>{"sounds/button-click.wav"});
    // Sorting also renumbers the ranks, 6 * 10 for the seventh card; with the old ranks the next
    // refresh would undo the order.
    EXPECT_EQ(player(0)->hand.back()->rank, 60);
}

TEST_F(TableHand, ADoubleTappedMeldIsShownEnlargedForThreeSeconds) {
    ASSERT_TRUE(openIdle(4));
    {
        auto lock = mgr->lock();
        rt::setHand(mgr, 0, {cid(3, 'c'), cid(4, 'c'), cid(5, 'c'), cid(6, 'c'), cid(9, 'h'), cid(9, 'd')});
    }
    layMelds(0, {{cid(3, 'c'), cid(4, 'c'), cid(5, 'c'), cid(6, 'c')}});
    // Both conditions are needed: before the lay-down starts, nothing is animating either.
    ASSERT_GT(secondsUntil([&] { return table->meldHolders.size() == 1 && !table->animating; }, 4), 0);
    CardSuitHolder* holder = table->meldHolders[0];
    table->showZoomedSuitHolder(holder);
    plat::LayerColor* zoom = table->zoomLayer;
    EXPECT_TRUE(zoom->isVisible());
    ASSERT_EQ(zoom->getChildrenCount(), 5u); // four cards and the frame
    // Frame of four cards at scale 1, plus 20 in each direction, centred on the screen.
    const plat::Size size(30 * 3 + 180 + 8 + 20, 251 + 8 + 20);
    EXPECT_EQ(zoom->getContentSize(), size);
    // The frame is 298 by 279, which puts its corner at (651, 310.5).
    EXPECT_EQ(zoom->getPosition(), plat::Vec2((1600 - size.width) / 2, (900 - size.height) / 2));
    for (plat::Node* n : zoom->getChildren()) {
        if (dynamic_cast<plat::Sprite*>(n)) { EXPECT_FLOAT_EQ(n->getScale(), 1.0f); }
    }
    // The game's own cards stay where they are.
    for (Card* c : holder->cardSuit->cards)
        EXPECT_EQ(c->getSprite()->getParent(), static_cast<plat::Node*>(table->cardBatch));
    app().advance(2);
    table->showZoomedSuitHolder(holder); // again: replaces it and restarts the three seconds
    EXPECT_EQ(zoom->getChildrenCount(), 5u);
    // Now 4.5 seconds after the first call but 2.5 after the second: a timer left from the first
    // would have hidden the layer already.
    app().advance(2.5);
    EXPECT_TRUE(zoom->isVisible());
    app().advance(0.6);
    EXPECT_FALSE(zoom->isVisible());
}

TEST_F(TableHand, TheMenuSwitchesMusicAndVibration) {
    ASSERT_TRUE(openIdle(2));
    auto& music = audio();
    music.playBackgroundMusic("sounds/music/3.mp3", true);
    ApplicationContext::CurrentMusicIndex = 20;
    // The radio plays the next track, counting round after 20.
    table->musicButton->setEnabled(true);
    app().tap(centreOf(table->musicButton));
    // The next track follows from the index, not from the track playing, which was 3.
    EXPECT_EQ(ApplicationContext::CurrentMusicIndex, 0);
    EXPECT_EQ(music.currentMusic(), "sounds/music/0.mp3");
    EXPECT_TRUE(music.isBackgroundMusicPlaying());

    table->onMusicSwitch(-1);
    EXPECT_FALSE(music.isBackgroundMusicPlaying());
    EXPECT_FALSE(table->musicButton->isEnabled());
    table->onMusicSwitch(1);
    EXPECT_TRUE(music.isBackgroundMusicPlaying());
    EXPECT_EQ(music.currentMusic(), "sounds/music/0.mp3");
    EXPECT_TRUE(table->musicButton->isEnabled());

    EXPECT_FALSE(table->vibrationOn);
    table->toggleMenu();
    EXPECT_TRUE(table->menuLayer->isVisible());
    table->onVibrationSwitch(1);
    EXPECT_TRUE(table->vibrationOn);
    EXPECT_FALSE(table->menuLayer->isVisible());
    EXPECT_TRUE(log().contains("vibration tag=1  vibration=1"));
    table->onVibrationSwitch(-1);
    EXPECT_FALSE(table->vibrationOn);
    // The menu button of the score panel opens and closes the menu.
    table->toggleMenu();
    // Two toggles cancel out, so the menu ends closed only if switching vibration off left it
    // closed.
    table->toggleMenu();
    EXPECT_FALSE(table->menuLayer->isVisible());
}

TEST_F(TableHand, TheMusicButtonIsOnOnlyWhileMusicPlays) {
    // Stopped before the table opens, since the button is checked as opening leaves it.
    audio().stopBackgroundMusic(false);
    ASSERT_TRUE(openIdle(2));
    EXPECT_FALSE(table->musicButton->isEnabled());
}

} // namespace
