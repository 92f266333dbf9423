// Hi-Lo on the headless backend, on stacks laid out by the test: the pot and the multiplier,
// the judgement of equal cards and of the ends, the gauge, the end of the stack, the shuffle,
// the token and leaving mid-game.
#include <algorithm>
#include <set>

#include "menus/HiLoScene.h"
#include "rules/Croupier.h"
#include "platform/DrawNode.h"
#include "rules/Card.h"
#include "tests/menus/MiniGameTestEnv.h"
#include "ui/SmallWidgets.h"

using namespace plat;
using namespace minitest;

namespace {

// Every card in value order, aces on top: every guess "higher" is right.
std::vector<int> ascendingStack() {
    std::vector<int> v;
    for (int value = 1; value <= 13; ++value)
        for (int suit = 0; suit < 4; ++suit) v.push_back(value);
    return v;
}

class HiLo : public MiniGameTest {
protected:
    HiLoScene* open() {
        scene = HiLoScene::create();
        app().show(scene);
        return scene;
    }

    // Starts a game on `fromTop` and waits until the first card is turned.
    void start(std::vector<int> fromTop) {
        scene->orderStack = stack(std::move(fromTop));
        tapOn(scene->startButton);
        app().advance(0.75);
    }

    void guess(bool higher) {
        tapOn(higher ? scene->higherButton : scene->lowerButton);
        app().advance(0.75);
    }

    bool idle() const {
        return scene->startButton->isVisible() && !scene->higherButton->isVisible() && !scene->lowerButton->isVisible();
    }

    float gaugeRight() const { return scene->gaugeFill->getDrawnBounds().getMaxX(); }

    HiLoScene* scene = nullptr;
};

} // namespace

TEST_F(HiLo, OpensWithAFaceDownStackAndTheStartButton) {
    open();
    EXPECT_EQ(analytics->screens().at(0), (std::pair<std::string, std::string>("HiLoScene", "mini_games")));
    ASSERT_EQ(scene->deck.size(), 52u);
    EXPECT_EQ(scene->deckSpot, Vec2(800 - 164, 450));
    EXPECT_EQ(scene->revealSpot, Vec2(800 + 164, 450));
    for (size_t i = 0; i < scene->deck.size(); ++i) {
        Card* c = scene->deck[i];
        EXPECT_TRUE(c->hidden);
        EXPECT_EQ(c->rank, int(i));
        EXPECT_EQ(c->getSprite()->getPosition(), scene->deckSpot);
    }
    EXPECT_TRUE(idle());
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (10)");
    EXPECT_EQ(scene->stepLabel->getString(), "+10");
    EXPECT_EQ(scene->multiplierLabel->getString(), "1");
    EXPECT_EQ(scene->nextMultiplierLabel->getString(), "2");
    EXPECT_EQ(gaugeRight(), 48);
    // The pot stays clear of its coin.
    EXPECT_LT(scene->potLabel->getBoundingBox().getMaxX(), 800 + 40 - 32);
}

TEST_F(HiLo, RightGuessesFillThePotAndEveryFifthRaisesTheMultiplier) {
    open();
    start({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(scene->lastValue, 1);
    EXPECT_TRUE(scene->higherButton->isEnabled());
    // (pot, gauge's right edge) after each right guess
    const std::pair<int, float> after[] = {{10, 108}, {20, 169}, {30, 230}, {40, 291}, {50, 352}};
    for (int i = 0; i < 5; ++i) {
        guess(true);
        EXPECT_EQ(scene->pot, after[i].first);
        EXPECT_EQ(scene->rightGuesses, i + 1);
        EXPECT_EQ(scene->rightGuessesLabel->getString(), std::to_string(i + 1));
        EXPECT_EQ(scene->potLabel->getString(), std::to_string(after[i].first));
        if (i < 4) { EXPECT_EQ(gaugeRight(), after[i].second) << i; }
    }
    EXPECT_EQ(scene->multiplier, 2);
    EXPECT_EQ(scene->multiplierLabel->getString(), "2");
    EXPECT_EQ(scene->nextMultiplierLabel->getString(), "3");
    EXPECT_EQ(scene->stepLabel->getString(), "+20");
    EXPECT_EQ(played("sounds/coins.wav"), 1u);
    EXPECT_EQ(played("sounds/winning.wav"), 5u);
    // The full gauge empties again shortly after the fifth guess.
    EXPECT_EQ(gaugeRight(), 352);
    app().advance(1);
    EXPECT_EQ(gaugeRight(), 48);
    EXPECT_EQ(scene->gaugeFill->getScaleX(), 1);
    EXPECT_EQ(scene->multiplierLabel->getScale(), 1);

    guess(true);
    EXPECT_EQ(scene->pot, 70);
    EXPECT_EQ(gaugeRight(), 108);
    EXPECT_EQ(coins(), 100); // nothing paid while the game goes on
}

TEST_F(HiLo, TwelveRightGuessesThenAWrongOnePay210) {
    open();
    start({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 1});
    for (int i = 0; i < 12; ++i) guess(true);
    EXPECT_EQ(scene->pot, 210);
    EXPECT_EQ(scene->multiplier, 3);
    guess(true); // the ace after a seven
    EXPECT_TRUE(idle());
    EXPECT_EQ(scene->pot, 0);
    EXPECT_EQ(scene->potLabel->getString(), "0");
    EXPECT_EQ(scene->rightGuesses, 12);
    EXPECT_EQ(gaugeRight(), 48);
    EXPECT_EQ(coins(), 100 + 210);
    EXPECT_EQ(played("sounds/error.wav"), 1u);
    // The popup shows the pot it paid, and its claim counts the same amount up.
    EXPECT_EQ(labelsShowing("210"), 1u);
    ASSERT_TRUE(claimReward());
    EXPECT_EQ(scene->coinsViewer->total, 100 + 210);
}

TEST_F(HiLo, EqualCardsAreRightBothWaysAndTheEndsOnlyOneWay) {
    struct Case {
        int last, next;
        bool higher, right;
    };
    const Case cases[] = {
        {5, 5, true, true},
        {5, 5, false, true},
        {1, 1, true, true},
        {13, 13, false, true},
        {5, 9, true, true},
        {5, 9, false, false},
        {9, 5, false, true},
        {9, 5, true, false},
        {5, 1, false, true},
        {5, 1, true, false},
        {13, 1, false, true},
        {13, 1, true, false},
        {5, 13, true, true},
        {5, 13, false, false},
        {1, 13, true, true},
        {1, 13, false, false},
    };
    setWallet(int(std::size(cases)), 100);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.last) + " then " + std::to_string(c.next) + (c.higher ? " higher" : " lower"));
        if (!idle()) { // the third card ends the game of the previous case as a wrong guess
            guess(scene->lastValue >= 7);
            claimReward();
        }
        ASSERT_TRUE(idle());
        start({c.last, c.next, c.next >= 7 ? 1 : 13});
        guess(c.higher);
        EXPECT_EQ(!idle(), c.right);
        EXPECT_EQ(scene->rightGuesses, c.right ? 1 : 0);
    }
}

TEST_F(HiLo, AWrongFirstGuessPaysNothingAndPlaysTheErrorSound) {
    setWallet(1, 100);
    open();
    start({7, 3});
    EXPECT_FALSE(scene->startButton->isEnabled()); // the last token is spent
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (0)");
    audio().clear();
    guess(true);
    EXPECT_TRUE(idle());
    EXPECT_FALSE(scene->startButton->isEnabled());
    EXPECT_EQ(scene->startButton->getTitleText(), "Start (0)");
    EXPECT_EQ(audio().effectsPlayed(),
        (std::vector<std::string>{"sounds/button-click.wav", "sounds/card-flip-1.wav", "sounds/error.wav"}));
    EXPECT_FALSE(claimReward());
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(tokens(), 0);
}

TEST_F(HiLo, TheLastCardOfTheStackEndsTheGameAndPaysThePot) {
    open();
    start(ascendingStack());
    for (int i = 0; i < 51; ++i) {
        ASSERT_TRUE(scene->higherButton->isVisible()) << "after " << i << " guesses";
        guess(true);
    }
    // 5 x (10 + 20 + ... + 100) for the first fifty, 110 for the last.
    EXPECT_TRUE(idle());
    EXPECT_EQ(scene->rightGuesses, 51);
    EXPECT_EQ(coins(), 100 + 2860);
    EXPECT_EQ(played("sounds/error.wav"), 0u);
    EXPECT_EQ(gaugeRight(), 48);
    EXPECT_FALSE(log().contains("no card left"));
    ASSERT_TRUE(claimReward());
    EXPECT_EQ(scene->coinsViewer->total, 100 + 2860);

    // Turning a card with none left does nothing but say so.
    scene->revealCard([](Card*) { ADD_FAILURE() << "a card past the stack"; });
    app().advance(1);
    EXPECT_TRUE(log().contains("no card left"));
}

TEST_F(HiLo, ANewGameReshufflesEveryCardAndTurnsTheNewTop) {
    open();
    long long now = 1000;
    scene->clock = [&now] { return now; };
    tapOn(scene->startButton); // the scene's own shuffle, on the test's clock
    app().advance(0.75);
    const std::vector<Card*> first = scene->deck;
    while (!idle()) guess(scene->lastValue >= 7); // the unlikely way: soon wrong
    claimReward();

    now = 2000;
    tapOn(scene->startButton);
    EXPECT_NE(scene->deck, first);
    std::set<int> ids;
    for (Card* c : scene->deck) ids.insert(c->id);
    EXPECT_EQ(ids.size(), 52u);
    // Everything back face down on the stack but the new top, which is on its way.
    for (size_t i = 0; i + 1 < scene->deck.size(); ++i) {
        EXPECT_TRUE(scene->deck[i]->hidden);
        EXPECT_EQ(scene->deck[i]->getSprite()->getPosition(), scene->deckSpot);
    }
    app().advance(0.75);
    EXPECT_FALSE(scene->deck.back()->hidden);
    EXPECT_EQ(scene->deck.back()->getSprite()->getPosition(), scene->revealSpot);
    EXPECT_EQ(scene->lastValue, int(scene->deck.back()->cardValue));
}

TEST(HiLoShuffle, OnePassIsAPermutationFixedByTheSecond) {
    std::vector<Card*> deck = Croupier::GetCardDeck(GameType::HiLo);
    const std::vector<Card*> original = deck;
    auto orderAt = [&](long long second) {
        std::vector<Card*> d = original;
        HiLoScene::shufflePass(d, [second] { return second; });
        return d;
    };
    // Every draw within one second takes the same value: the same second, the same order.
    EXPECT_EQ(orderAt(77), orderAt(77));
    EXPECT_NE(orderAt(77), original);
    EXPECT_NE(orderAt(77), orderAt(78));
    std::vector<Card*> sorted = orderAt(77);
    std::sort(sorted.begin(), sorted.end());
    std::vector<Card*> all = original;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);
    // Short stacks are left as they are.
    std::vector<Card*> one = {original[0]};
    HiLoScene::shufflePass(one, [] { return 5LL; });
    EXPECT_EQ(one, std::vector<Card*>{original[0]});
    for (Card* c : original) delete c;
}

TEST_F(HiLo, LeavingMidGameAbandonsThePot) {
    open();
    start({1, 2, 3, 4});
    guess(true);
    guess(true);
    EXPECT_EQ(scene->pot, 20);
    tapOn(scene->higherButton);
    app().advance(0.3);
    tapHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Director::getInstance().getRunningScene(), home);
    app().advance(5);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(tokens(), 9);
}
