// Rock-paper-scissors on the headless backend: hands and payouts, the reveal's timeline,
// tapping cards, the token, the computer's generator and leaving mid-game.
#include <random>

#include "core/UserDataManager.h"
#include "menus/RSPScene.h"
#include "platform/KeyValueStore.h"
#include "rules/Card.h"
#include "tests/menus/MiniGameTestEnv.h"
#include "ui/SmallWidgets.h"

using namespace plat;
using namespace minitest;

namespace {

// The value that wins against, draws with or loses to the computer's `cpu`.
int answer(char outcome, int cpu) {
    // getresult lets a value beat the next one in the cycle, so the winner is one step before
    // `cpu`: 1 gives 3, 2 gives 1, 3 gives 2.
    if (outcome == 'W') return (cpu + 1) % 3 + 1;
    // The loser is one step after `cpu`: 1 gives 2, 2 gives 3, 3 % 3 + 1 gives 1.
    if (outcome == 'L') return cpu % 3 + 1;
    return cpu;
}

// Copies the values out, so a hand can be compared with a plain list and the result doesn't change
// with later taps.
std::vector<int> values(const std::vector<Card*>& hand) {
    std::vector<int> out;
    for (Card* c : hand) out.push_back(int(c->cardValue));
    return out;
}

class RSP : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // The generator outlives a scene, so without the reset the computer's hands would depend
        // on the tests that ran before.
        RSPScene::resetGenerator();
    }

    // Also stores the scene in the fixture, where tapCard and setOut find it. A second call in a
    // test makes them work on the new scene.
    RSPScene* open() {
        scene = RSPScene::create();
        app().show(scene);
        return scene;
    }

    // Looks the card up again at each tap, because a tap leaves a card with a new id in the slot.
    void tapCard(size_t column) { tapOn(scene->playerHand.at(column)->getSprite()); }

    // Turns the player's row into `outcome` per column against the computer's hidden hand.
    void setOut(const std::string& outcome) {
        // Call this between the start and the play button. At other times taps don't change the
        // cards, and the inner loop would not end. During a game at most two taps bring a card to
        // its target.
        for (size_t i = 0; i < 3; ++i) {
            const int target = answer(outcome[i], int(scene->cpuHand.at(i)->cardValue));
            while (int(scene->playerHand.at(i)->cardValue) != target) tapCard(i);
        }
    }

    RSPScene* scene = nullptr;
};

} // namespace

TEST(RSPRule, EachValueBeatsTheNextAndInvalidValuesGiveMinusOne) {
    struct Case {
        int a, b, result;
    };
    // Result 1 means that the first value wins, 2 that the second wins and 0 a draw. The pair 13,
    // 13 gives -1 and not 0, so equality alone doesn't make a draw: the values must be from 1 to
    // 3.
    for (const Case& c :
        {Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 3, 0}, Case{1, 2, 1}, Case{2, 3, 1}, Case{3, 1, 1}, Case{2, 1, 2},
            Case{3, 2, 2}, Case{1, 3, 2}, Case{0, 1, -1}, Case{4, 2, -1}, Case{13, 13, -1}, Case{1, 5, -1}}) {
        EXPECT_EQ(RSPScene::getresult(CardValue(c.a), CardValue(c.b)), c.result) << c.a << " vs " << c.b;
    }
}

TEST_F(RSP, OpensWithThePileAndTheStartButton) {
    open();
    EXPECT_EQ(analytics->screens().at(0), (std::pair<std::string, std::string>("RSPScene", "mini_games")));
    EXPECT_EQ(scene->deck.size(), 6u);
    ASSERT_EQ(scene->playerHand.size(), 3u);
    ASSERT_EQ(scene->cpuHand.size(), 3u);
    for (Card* c : scene->playerHand) {
        EXPECT_TRUE(c->hidden);
        EXPECT_EQ(c->backColor, CardBackColor::Blue);
        // The pile lies left of the first slot, whose centre is at x 600, and halfway between the
        // two rows: 579.2 is 900 - 320.8, the height at which the result icons appear later.
        EXPECT_EQ(c->getSprite()->getPosition(), Vec2(400, 579.2f));
    }
    for (Card* c : scene->cpuHand) EXPECT_EQ(c->backColor, CardBackColor::Red);
    EXPECT_TRUE(scene->startButton->isVisible());
    EXPECT_TRUE(scene->startButton->isEnabled());
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (10)");
    EXPECT_FALSE(scene->playButton->isVisible());
    EXPECT_EQ(scene->tokensLabel->getString(), "10");
    EXPECT_EQ(scene->coinsViewer->total, 100);

    // The start button stays inside the screen, its right edge clear of the border.
    const Rect box = scene->startButton->getBoundingBox();
    EXPECT_LE(box.getMaxX(), 1600 - 10);
    EXPECT_GT(box.getMinX(), 800 + 200 + 82); // right of the last slot
    // The button is centred on the player's row, whose cards also stand at 900 - 481.2.
    EXPECT_NEAR(box.getMidY(), 900 - 481.2f, 0.01);
}

TEST_F(RSP, HandsPayAsTheirWinsAndLossesSay) {
    struct Case {
        const char* outcome; // per column: Win, Draw or Lose
        int paid; // coins, 0 for none
        const char* alert; // the notice without a payout
    };
    // Three wins pay 300, two wins and a loss 100, one win and two draws 50. Without a payout, as
    // many wins as losses is a draw and more losses than wins is a defeat. WWL and LWW pay the
    // same, so the column doesn't matter.
    const Case cases[] = {{"WWW", 300, ""}, {"WWL", 100, ""}, {"LWW", 100, ""}, {"WDD", 50, ""}, {"DWD", 50, ""},
        {"WLD", 0, "It's a draw!"}, {"DDD", 0, "It's a draw!"}, {"LDD", 0, "You lose!"}, {"LLW", 0, "You lose!"},
        {"LLL", 0, "You lose!"}};
    open();
    // The ten cases use up the ten tokens of the starting wallet. An eleventh would find the start
    // button disabled, so more cases need a larger wallet.
    int tokensLeft = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        tapOn(scene->startButton);
        EXPECT_EQ(tokens(), --tokensLeft);
        setOut(c.outcome);
        const int before = coins();
        tapOn(scene->playButton);
        // Stops 0.1 seconds before the result at 6.6; the 0.2 seconds below step over it. Together
        // they tie the payout to that moment.
        app().advance(6.5);
        EXPECT_EQ(coins(), before); // nothing before the result
        EXPECT_FALSE(scene->startButton->isVisible());
        app().advance(0.2);
        EXPECT_TRUE(scene->startButton->isVisible());
        // The wallet is credited when the result appears, before the player claims anything.
        // Claiming closes the notice and moves the counter.
        EXPECT_EQ(coins(), before + c.paid);
        if (c.paid > 0) {
            EXPECT_EQ(labelsShowing("You win!"), 1u);
            // Read before the claim, because the counter still shows the old total although the
            // wallet already holds the payout.
            const int shown = scene->coinsViewer->total;
            ASSERT_TRUE(claimReward());
            EXPECT_EQ(scene->coinsViewer->total, shown + c.paid); // the counter counts the payout up
            EXPECT_EQ(labelsShowing("You win!"), 0u);
        } else {
            EXPECT_EQ(labelsShowing(c.alert), 1u);
            EXPECT_FALSE(claimReward());
            // The wait also keeps this notice out of the next case, which expects to find exactly
            // one label with its text.
            app().advance(5); // the notice goes by itself
            EXPECT_EQ(labelsShowing(c.alert), 0u);
        }
    }
    // Offline, the payouts wait in the store as pending amounts of this account.
    EXPECT_EQ(KeyValueStore::getInstance().getInt(UserDataManager::getInstance()->getPrefix() + "pending_coin"),
        300 + 100 + 100 + 50 + 50);
    // Pending amounts are signed sums: ten stakes of -1 make -10 here, while the five payouts
    // above make 600 coins.
    EXPECT_EQ(KeyValueStore::getInstance().getInt(UserDataManager::getInstance()->getPrefix() + "pending_token"), -10);
    std::vector<std::string> names;
    for (const auto& e : analytics->events()) names.push_back(e.name);
    // One event for each game whatever its outcome, and no other event in between.
    EXPECT_EQ(names, std::vector<std::string>(10, "rsp_game"));
}

TEST_F(RSP, RevealTurnsTheColumnsOneByOneAndShowsTheResultAtSixPointSix) {
    open();
    tapOn(scene->startButton);
    // A different outcome in each column gives each its own sound and icon, so the checks below
    // also prove the order of the columns.
    setOut("WDL");
    for (Card* c : scene->cpuHand) {
        EXPECT_TRUE(c->hidden);
        EXPECT_EQ(c->getSprite()->getRotation(), 180);
    }
    tapOn(scene->playButton);
    EXPECT_FALSE(scene->playButton->isVisible());
    // The steps below count sounds from the start of the reveal, and the click would show up among
    // the result sounds.
    audio().clear(); // the button's click

    // (time, cards face up, card-flip sounds, result sounds so far)
    struct Step {
        double at;
        int faceUp, flips;
        std::vector<std::string> results;
    };
    const std::vector<std::string> sounds = {"sounds/winning.wav", "sounds/counter.wav", "sounds/error.wav"};
    // The columns follow each other about 2.7 seconds apart: a flip sound starts by 0.1, between
    // 2.65 and 2.75, and between 5.35 and 5.45. In the first column the card is face up at 0.65
    // but its result sound is heard only by 0.8, so the sound follows the turn.
    const Step steps[] = {{0.1, 0, 1, {}}, {0.65, 1, 1, {}}, {0.8, 1, 1, {sounds[0]}}, {2.65, 1, 1, {sounds[0]}},
        {2.75, 1, 2, {sounds[0]}}, {3.45, 2, 2, {sounds[0], sounds[1]}}, {5.35, 2, 2, {sounds[0], sounds[1]}},
        {5.45, 2, 3, {sounds[0], sounds[1]}}, {6.15, 3, 3, sounds}};
    double now = 0;
    for (const Step& s : steps) {
        // Step times count from the play button while advance() takes a duration, so the
        // difference is passed: from 0.1 to 0.65 it is 0.55.
        app().advance(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        int faceUp = 0;
        for (Card* c : scene->cpuHand) faceUp += c->hidden ? 0 : 1;
        EXPECT_EQ(faceUp, s.faceUp);
        EXPECT_EQ(played("sounds/card-flip.wav"), size_t(s.flips));
        std::vector<std::string> results;
        // Flips were counted above; leaving them out keeps the result sounds in playing order for
        // the comparison.
        for (const auto& p : audio().effectsPlayed())
            if (p != "sounds/card-flip.wav") results.push_back(p);
        EXPECT_EQ(results, s.results);
    }
    // Turned over in place: face up, not edge-on, still upside down in its slot.
    for (size_t i = 0; i < 3; ++i) {
        Sprite* s = scene->cpuHand[i]->getSprite();
        EXPECT_EQ(s->getRotationAroundY(), 0);
        EXPECT_EQ(s->getRotation(), 180);
        // Slot centres are 200 apart: x is 600, 800 and 1000 for i = 0, 1, 2.
        EXPECT_EQ(s->getPosition(), Vec2(600 + 200 * i, 900 - 160.4f));
    }
    // The last step ended at 6.15, so this runs 0.4 seconds more and stops just before the result.
    app().advance(6.55 - now);
    // One icon per column, halfway between the rows, shown.
    const char* icons[] = {"icons/check-64.png", "icons/minus-64.png", "icons/cross-64.png"};
    ASSERT_EQ(scene->resultLayer->getChildrenCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* icon = dynamic_cast<Sprite*>(scene->resultLayer->getChildren()[i]);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(endsWith(pictureOf(icon), icons[i])) << pictureOf(icon);
        EXPECT_EQ(icon->getOpacity(), 255);
        EXPECT_EQ(icon->getPosition(), Vec2(600 + 200 * i, 900 - 320.8f));
    }
    // The icons are complete but the outcome is still pending: the scheduled task brings back the
    // start button and the notice within the next 0.1 seconds.
    EXPECT_TRUE(scene->isScheduled("reveal_result"));
    EXPECT_FALSE(scene->startButton->isVisible());
    EXPECT_EQ(labelsShowing("It's a draw!"), 0u);
    app().advance(0.1);
    EXPECT_TRUE(scene->startButton->isVisible());
    EXPECT_EQ(labelsShowing("It's a draw!"), 1u); // one win, one loss, one draw

    // The next game clears the icons and starts from 1, 2, 3 again.
    tapOn(scene->startButton);
    // The icons stay on view after the result and go when the next game starts.
    EXPECT_EQ(scene->resultLayer->getChildrenCount(), 0u);
    EXPECT_EQ(values(scene->playerHand), (std::vector<int>{1, 2, 3}));
    for (Card* c : scene->cpuHand) EXPECT_TRUE(c->hidden);
}

TEST_F(RSP, TapsCycleACardInItsSlotWithFreshIds) {
    open();
    // Before the start the card keeps the id it was dealt with; a tap that counted would have
    // given it a new one.
    tapCard(0); // before the start: nothing
    EXPECT_EQ(scene->playerHand.at(0)->id, 1);
    tapOn(scene->startButton);
    EXPECT_EQ(values(scene->playerHand), (std::vector<int>{1, 2, 3}));
    const Vec2 third = scene->playerHand.at(2)->getSprite()->getPosition();
    EXPECT_EQ(third, Vec2(1000, 900 - 481.2f));

    tapCard(2); // 3 -> 1
    EXPECT_EQ(values(scene->playerHand), (std::vector<int>{1, 2, 1}));
    // Ids for tapped cards start at 10 in each game and go up by one across the whole row: slot 2
    // gets 10 and 11, then slot 0 gets 12, which leaves 13 as the next.
    EXPECT_EQ(scene->playerHand.at(2)->id, 10);
    EXPECT_EQ(scene->playerHand.at(2)->getSprite()->getPosition(), third);
    EXPECT_FALSE(scene->playerHand.at(2)->hidden);
    tapCard(2);
    tapCard(0);
    EXPECT_EQ(values(scene->playerHand), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(scene->playerHand.at(2)->id, 11);
    EXPECT_EQ(scene->playerHand.at(0)->id, 12);
    EXPECT_EQ(scene->nextCardId, 13);
    // Only the three cards of the row are in the cards layer, besides the computer's.
    EXPECT_EQ(scene->cardsLayer->getChildrenCount(), 6u);

    // A touch off the cards, or on the computer's, changes nothing.
    app().tap(Vec2(100, 100));
    tapOn(scene->cpuHand.at(0)->getSprite());
    EXPECT_EQ(values(scene->playerHand), (std::vector<int>{2, 2, 2}));

    tapOn(scene->playButton);
    tapCard(1); // after the play button: nothing
    app().advance(1);
    tapCard(1);
    EXPECT_EQ(values(scene->playerHand), (std::vector<int>{2, 2, 2}));
    // The values alone could hide a card replaced by an equal one; the unchanged counter shows
    // that no new card was made.
    EXPECT_EQ(scene->nextCardId, 13);

    // A new game numbers tapped cards from 10 again.
    app().advance(6);
    // The return value is ignored on purpose: whether 2, 2, 2 wins depends on the computer's hand.
    // With no reward to claim, the wait below lets the notice go by itself.
    claimReward();
    app().advance(5);
    tapOn(scene->startButton);
    tapCard(0);
    EXPECT_EQ(scene->playerHand.at(0)->id, 10);
}

TEST_F(RSP, StartNeedsATokenAndTheLastOneLeavesItDisabled) {
    // The wallet is set before the scene opens, so the button and the label are built with these
    // numbers.
    setWallet(0, 100);
    open();
    EXPECT_FALSE(scene->startButton->isEnabled());
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (0)");
    tapOn(scene->startButton);
    // A tap on the disabled button must have no effect at all: no running game, a button still on
    // view and no event.
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_TRUE(scene->startButton->isVisible());
    EXPECT_TRUE(analytics->events().empty());

    setWallet(1, 100);
    open();
    EXPECT_TRUE(scene->startButton->isEnabled());
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (1)");
    tapOn(scene->startButton);
    EXPECT_EQ(tokens(), 0);
    EXPECT_EQ(scene->tokensLabel->getString(), "0");
    // The stake is taken at the start, so the last token is gone while its game still runs. The
    // button comes back after the result but stays disabled.
    EXPECT_FALSE(scene->startButton->isEnabled());
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (0)");
    tapOn(scene->playButton);
    app().advance(7);
    EXPECT_TRUE(scene->startButton->isVisible());
    EXPECT_FALSE(scene->startButton->isEnabled());
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (0)");
}

TEST_F(RSP, TheComputersHandsRepeatAfterEveryStartOfTheApplication) {
    // The generator's own sequence from its seed, three values a game.
    std::minstd_rand reference(1);
    // The expected hands are computed and not written down, because the C++ standard leaves the
    // algorithm of uniform_int_distribution to each library. Engine, seed, range and number of
    // draws must match the scene's.
    std::uniform_int_distribution<int> pick(1, 3);
    std::vector<int> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(pick(reference));

    // Resetting the generator stands for a new start of the application; both rounds must show the
    // same six values.
    for (int start = 0; start < 2; ++start) {
        RSPScene::resetGenerator();
        open();
        std::vector<int> seen;
        for (int game = 0; game < 2; ++game) {
            tapOn(scene->startButton);
            // Read right after the start tap: the hand is settled by then, although its cards are
            // still face down.
            for (int v : values(scene->cpuHand)) seen.push_back(v);
            tapOn(scene->playButton);
            app().advance(7);
            claimReward();
            app().advance(5);
        }
        EXPECT_EQ(seen, expected) << "start " << start;
    }
}

TEST_F(RSP, LeavingDuringTheRevealForfeitsTheGame) {
    open();
    tapOn(scene->startButton);
    // Three wins would pay 300 coins, so a payout that slipped through would show in the wallet.
    setOut("WWW");
    tapOn(scene->playButton);
    // A tenth of a second before the result, the latest moment at which leaving still gives the
    // game up.
    app().advance(6.5);
    tapHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Director::getInstance().getRunningScene(), home);
    app().advance(10);
    EXPECT_EQ(coins(), 100);
    // The stake isn't returned when the game is left.
    EXPECT_EQ(tokens(), 9);
    EXPECT_EQ(labelsShowing("You win!"), 0u);
}

TEST_F(RSP, LongTotalsShrinkIntoTheHeaderAndTheStartButton) {
    setWallet(12345, 100);
    open();
    Label* tokens = scene->tokensLabel;
    EXPECT_LT(tokens->getRenderScale(), 1);
    EXPECT_EQ(tokens->getLineCount(), 1);
    const Rect box = tokens->getBoundingBox(); // in the header's 450 x 80 panel
    EXPECT_GE(box.getMinX(), 84); // right of the token icon
    EXPECT_LE(box.getMaxX(), 149); // left of the coin counter's picture
    // getTextSize() measures the text before shrinking, so it is multiplied by the render scale
    // before it is compared with the box. Half a unit is allowed for rounding.
    EXPECT_LE(tokens->getTextSize().width * tokens->getRenderScale(), box.size.width + 0.5f);

    Label* title = scene->startButton->getTitleLabel();
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (12345)");
    EXPECT_EQ(title->getLineCount(), 1);
    EXPECT_LE(title->getBoundingBox().size.width, scene->startButton->getContentSize().width);
}
