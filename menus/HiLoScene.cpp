/*
 * Runs the guessing game on one stack of cards that is built in init and reordered for every game.
 * A game goes from payAndStart through startGame to the first revealCard, then each guess goes
 * through playTurn and revealCard to judge, which either leaves the buttons ready for another
 * guess or calls endGame. The turns share revealIndex, lastValue, pot and multiplier: revealCard
 * advances the index before it hands the card over, and judge counts on that. The guess buttons
 * stay disabled while a card is turning, so turns do not overlap.
 */
#include "menus/HiLoScene.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "core/ApplicationContext.h"
#include "menus/MiniGameKit.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/plugins/Analytics.h"
#include "platform/widgets/Button.h"
#include "rules/Card.h"
#include "rules/Croupier.h"
#include "ui/GameTheme.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// The gauge's bar runs from x = 24 (empty: 48) to 352 inside the gauge, 40 pt high.
constexpr float kGaugeLeft = 24, kGaugeEmpty = 48, kGaugeFull = 352, kGaugeBottom = 12, kGaugeTop = 52;
constexpr float kGaugeSteps = 304; // from the empty bar to the last step before full

Size visibleSize() { return Director::getInstance().getVisibleSize(); }

// The button starts hidden, because a guess makes sense only once startGame has turned a first
// card.
ui::Button* guessButton(const std::string& name, const Vec2& at, std::function<void()> onClick) {
    auto* b = ui::Button::create("icons/" + name + ".png", "icons/" + name + "-sel.png", "icons/" + name + "-dis.png");
    b->setPosition(at);
    b->setVisible(false);
    b->addClickEventListener([onClick](Ref*) {
        UICommonUtil::playClick();
        onClick();
    });
    return b;
}

} // namespace

Scene* HiLoScene::createScene() { return create(); }

HiLoScene* HiLoScene::create() { return createAutoreleased<HiLoScene>(); }

HiLoScene::~HiLoScene() {
    for (Card* c : deck) delete c;
}

float HiLoScene::slotW() const { return cardScale * 180 + slotMargin; }
float HiLoScene::slotH() const { return cardScale * 251 + slotMargin; }

void HiLoScene::shufflePass(std::vector<Card*>& cards, const std::function<long long()>& seconds) {
    const size_t n = cards.size();
    if (n < 2) return;
    for (size_t p = 0; p + 1 < n; ++p) {
        const size_t k = n - p;
        std::srand(static_cast<unsigned>(seconds()));
        // The offset stays within the cards not yet placed. With 52 cards, p = 0 and a draw of 100
        // it is 100 mod 52 = 48, so the first card changes place with the one at index 48. An
        // offset of 0 leaves the card where it is.
        const size_t step = static_cast<size_t>(std::rand()) % k;
        if (step != 0) std::swap(cards[p], cards[p + step]);
    }
}

bool HiLoScene::init() {
    if (!Scene::init()) return false;
    analyticsPlugin().logScreen("HiLoScene", "mini_games");
    // Only an empty hook gets a default, so a clock or an order set before init is kept. The
    // default order reads the clock member each time it runs, so a clock replaced later is used
    // too.
    if (!clock) clock = [] { return static_cast<long long>(std::time(nullptr)); };
    if (!orderStack) {
        orderStack = [this](std::vector<Card*>& cards) {
            shufflePass(cards, clock);
            shufflePass(cards, clock);
        };
    }

    // Both sheets name their frames alike ("c_1.png", "back_blue.png"): only one is loaded.
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile("cards/rsp.plist");
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");

    const Size vs = visibleSize();
    const float W = vs.width, H = vs.height;
    OriginalGameTheme theme(vs);
    addChild(theme.getTableBackground());

    // The two spots lie one slot width either side of the centre. At a width of 1600 they are at
    // 964 and 636, which leaves a gap of 164 between the slots for the count of right guesses.
    revealSpot = Vec2(W / 2 + slotW(), H / 2);
    deckSpot = Vec2(W / 2 - slotW(), H / 2);
    auto* slots = DrawNode::create();
    for (const Vec2& centre : {deckSpot, revealSpot}) {
        MiniGameKit::drawSlot(slots, Vec2(centre.x - slotW() / 2, centre.y - slotH() / 2), slotW(), slotH());
    }
    addChild(slots);

    const MiniGameKit::Header header = MiniGameKit::addHeader(this);
    tokensLabel = header.tokensLabel;
    coinsViewer = header.coinsViewer;

    initGauge();

    rightGuessesLabel = UICommonUtil::createLabel("0", "currency", 92);
    rightGuessesLabel->setTextColor(Color4B::WHITE);
    rightGuessesLabel->setPosition(W / 2, H / 2);
    addChild(rightGuessesLabel);

    // The pot ends just left of its coin, so that a pot of any length stays clear of it.
    const float potY = H / 2 + slotH() / 2 + 164;
    auto* coin = Sprite::create("icons/coin-64.png");
    coin->setPosition(W / 2 + 40, potY);
    addChild(coin);
    potLabel = UICommonUtil::createLabel("0", "currency", 64);
    potLabel->setTextColor(Color4B::GREEN);
    potLabel->setHorizontalAlignment(TextHAlignment::Center);
    potLabel->setAnchorPoint(Vec2(1, 0.5f));
    // With a coin 64 wide the right end of the pot is at W / 2 + 40 - 32 - 8, exactly the middle
    // of the screen.
    potLabel->setPosition(W / 2 + 40 - coin->getContentSize().width / 2 - 8, potY);
    addChild(potLabel);

    cardsLayer = Layer::create();
    cardsLayer->setContentSize(vs);
    addChild(cardsLayer);

    startButton = MiniGameKit::createStartButton();
    startButton->setPosition(W / 2, H / 2 - slotH() / 2 - 80);
    startButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        payAndStart();
    });
    addChild(startButton);

    higherButton = guessButton("hi", Vec2(revealSpot.x + slotW(), H / 2 + slotH() / 4), [this] { playTurn(true); });
    lowerButton = guessButton("lo", Vec2(revealSpot.x + slotW(), H / 2 - slotH() / 4), [this] { playTurn(false); });
    addChild(higherButton);
    addChild(lowerButton);

    // The scene owns its cards through plain pointers, so a deck from an earlier init has to be
    // freed before the vector is overwritten.
    for (Card* c : deck) delete c;
    deck = Croupier::GetCardDeck(GameType::HiLo);
    cardsLayer->removeAllChildren();
    // The cards lie here in the order the croupier gave them. The shuffle comes with refreshDeck
    // at the start of each game.
    for (size_t i = 0; i < deck.size(); ++i) {
        Card* card = deck[i];
        cardsLayer->addChild(card->getSprite());
        card->updatePosition(deckSpot.x, deckSpot.y, true);
        card->getSprite()->setScale(cardScale);
        card->hide(true);
        card->setRank(int(i));
    }
    return true;
}

void HiLoScene::initGauge() {
    const Size vs = visibleSize();
    auto* gauge = Layer::create();
    gauge->setContentSize(Size(400, 64));
    gauge->setPosition(vs.width / 2 - 200, vs.height / 2 + slotH() / 2 + 50);

    auto* track = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        track, Vec2(24, 11.5f), Vec2(376, 52.5f), 5, 40, Color4F(Color4B(0, 0, 0, 80)), 1, Color4F::WHITE);
    gauge->addChild(track);

    gaugeFill = DrawNode::create();
    gauge->addChild(gaugeFill);
    // The bar can be drawn only once gaugeFill exists. Even empty it runs from 24 to 48, behind
    // the multiplier icon that is added after it.
    drawGaugeFill(kGaugeEmpty);

    auto* multIcon = Sprite::create("icons/token-mult-48.png");
    multIcon->setPosition(24, 32);
    gauge->addChild(multIcon);
    multiplierLabel = UICommonUtil::createLabel(std::to_string(multiplier), "currency", 25);
    multiplierLabel->setTextColor(Color4B(159, 0, 27, 255));
    multiplierLabel->setHorizontalAlignment(TextHAlignment::Center);
    multiplierLabel->setPosition(32, 32);
    gauge->addChild(multiplierLabel);

    auto* nextIcon = Sprite::create("icons/token-mult-dis-48.png");
    nextIcon->setPosition(376, 32);
    gauge->addChild(nextIcon);
    nextMultiplierLabel = UICommonUtil::createLabel(std::to_string(multiplier + 1), "currency", 25);
    nextMultiplierLabel->setTextColor(Color4B(40, 40, 40, 255));
    nextMultiplierLabel->setHorizontalAlignment(TextHAlignment::Center);
    nextMultiplierLabel->setPosition(385, 32);
    gauge->addChild(nextMultiplierLabel);

    stepLabel = UICommonUtil::createLabel("+" + std::to_string(potStep * multiplier), "currency", 42);
    stepLabel->setTextColor(Color4B::WHITE);
    stepLabel->setPosition(200, 32);
    gauge->addChild(stepLabel);

    addChild(gauge);
}

void HiLoScene::drawGaugeFill(float right) {
    gaugeFill->clear();
    UICommonUtil::drawSolidRoundedRect(
        gaugeFill, Vec2(kGaugeLeft, kGaugeBottom), Vec2(right, kGaugeTop), 8, 40, Color4F(Color4B::GREEN));
}

void HiLoScene::setGuessButtonsEnabled(bool enabled) {
    higherButton->setEnabled(enabled);
    lowerButton->setEnabled(enabled);
}

void HiLoScene::setGuessButtonsVisible(bool visible) {
    higherButton->setVisible(visible);
    lowerButton->setVisible(visible);
}

void HiLoScene::refreshDeck() {
    if (orderStack) orderStack(deck);
    for (size_t i = 0; i < deck.size(); ++i) {
        Card* card = deck[i];
        Sprite* sprite = card->getSprite();
        // An unfinished flip or move from the last game would go on changing the card after it was
        // put back, so actions are stopped before the position, rotation and scale are reset.
        sprite->stopAllActions();
        sprite->setRotationAroundY(0);
        card->updatePosition(deckSpot.x, deckSpot.y, true);
        sprite->setScale(cardScale);
        card->hide(true);
        // The draw order follows the index, so the last card, the first to be turned, lies on top.
        sprite->setLocalZOrder(int(i));
    }
}

void HiLoScene::payAndStart() {
    MiniGameKit::payToken("HiLo", tokensLabel, startButton);
    startGame();
}

void HiLoScene::startGame() {
    analyticsPlugin().logEvent("hilo_game");
    lastValue = 0;
    revealIndex = 1;
    rightGuesses = 0;
    pot = 0;
    multiplier = 1;
    startButton->setVisible(false);
    setGuessButtonsVisible(true);
    refreshDeck();

    potLabel->setString("0");
    rightGuessesLabel->setString("0");
    stepLabel->setString("+" + std::to_string(potStep * multiplier));
    multiplierLabel->setString(std::to_string(multiplier));
    nextMultiplierLabel->setString(std::to_string(multiplier + 1));
    // A refill animation from the last game may still be running with the bar partly shrunk. It
    // has to be stopped and the scale restored, or the new bar would be drawn narrowed.
    gaugeFill->stopAllActions();
    gaugeFill->setScale(1);
    drawGaugeFill(kGaugeEmpty);

    // The first card is not judged. It only sets the value that the first guess is compared with.
    revealCard([this](Card* card) { lastValue = int(card->cardValue); });
}

void HiLoScene::revealCard(std::function<void(Card*)> done) {
    // The index counts from 1 at the top while the vector has its top at the end: in a deck of 52,
    // index 1 is deck[51] and index 52 is deck[0].
    if (revealIndex < 1 || revealIndex > int(deck.size())) {
        logError("HiLoScene: no card left to turn");
        return;
    }
    // The buttons stay disabled until the scheduled step runs, so a second tap cannot turn another
    // card before this one is judged.
    setGuessButtonsEnabled(false);
    Card* card = deck[deck.size() - size_t(revealIndex)];
    card->getSprite()->runAction(
        Spawn::create(MiniGameKit::flipFaceUp(card, "sounds/card-flip-1.wav"), MoveTo::create(0.6f, revealSpot)));
    scheduleOnce(
        [this, card, done = std::move(done)](float) {
            // The buttons are enabled before the callback, so that endGame, if the callback
            // reaches it, has the last word by hiding them.
            setGuessButtonsEnabled(true);
            // Later turned cards lie above earlier ones.
            card->getSprite()->setLocalZOrder(revealIndex);
            // This has to come before the callback: judge works out both the number of right
            // guesses and the end of the stack from the advanced index.
            ++revealIndex;
            if (done) done(card);
        },
        0.7f, "reveal_result");
}

void HiLoScene::playTurn(bool higher) {
    revealCard([this, higher](Card* card) { judge(card, higher); });
}

void HiLoScene::judge(Card* card, bool higher) {
    // The difference is turned round for a guess of lower, so a negative value means wrong in both
    // cases. After a 7, a 4 gives -3, which is wrong for higher and becomes 3, right for lower. An
    // equal card gives 0 and passes either way.
    int d = int(card->cardValue) - lastValue;
    if (!higher) d = -d;
    if (d < 0) {
        endGame();
        UICommonUtil::playEffect("sounds/error.wav");
    } else {
        // The index is already past this card, and the first card was no guess, hence the 2: after
        // the second card the index is 3 and the count 1. No wrong guesses need subtracting, since
        // the first one ends the game.
        rightGuesses = revealIndex - 2;
        // The multiplier is raised only afterwards, so the fifth right guess still adds 10 and
        // brings the pot to 50. The sixth adds 20.
        pot += potStep * multiplier;
        if (rightGuesses % guessesPerStep != 0) {
            // The product is formed before the whole-number division, so little is lost to
            // rounding. Three right guesses of five give 3 x 304 / 5 = 182, and the bar ends at 48
            // + 182 = 230.
            drawGaugeFill(kGaugeEmpty + float(rightGuesses % guessesPerStep * int(kGaugeSteps) / guessesPerStep));
        } else {
            UICommonUtil::playEffect("sounds/coins.wav");
            ++multiplier;
            drawGaugeFill(kGaugeFull);
            multiplierLabel->setString(std::to_string(multiplier));
            multiplierLabel->setScale(4);
            multiplierLabel->runAction(ScaleTo::create(0.9f, 1));
            nextMultiplierLabel->setString(std::to_string(multiplier + 1));
            stepLabel->setString("+" + std::to_string(potStep * multiplier));
            DrawNode* fill = gaugeFill;
            // The full bar stands for 0.3 s, shrinks to nothing in 0.2 s and is then redrawn empty
            // at normal scale, without which it would stay invisible. That takes 0.5 s in all,
            // less than the 0.7 s before the next card is judged.
            gaugeFill->runAction(
                Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.2f, 0, 1), CallFunc::create([this, fill] {
                    drawGaugeFill(kGaugeEmpty);
                    fill->setScale(1);
                })));
        }
        UICommonUtil::playEffect("sounds/winning.wav");
        lastValue = int(card->cardValue);
        // The last card of the stack has been judged: there is nothing left to guess.
        if (revealIndex > int(deck.size())) endGame();
    }
    // When the game has just ended the pot is already cleared, so this shows 0, while the count of
    // right guesses stays readable until the next start.
    potLabel->setString(std::to_string(pot));
    rightGuessesLabel->setString(std::to_string(rightGuesses));
}

// Reached from a wrong guess and from the last card. The pot must be paid before it is cleared,
// and a wrong first guess leaves it at 0, so nothing is paid. With the default steps, 51 right
// guesses pay 2860, the most a game can bring.
void HiLoScene::endGame() {
    if (pot >= 1) MiniGameKit::payCoins(pot, "HiLo reward", coinsViewer);
    // The last card may have raised the multiplier a moment ago, so its animation is stopped here
    // before the bar is emptied.
    gaugeFill->stopAllActions();
    gaugeFill->setScale(1);
    drawGaugeFill(kGaugeEmpty);
    pot = 0;
    startButton->setVisible(true);
    setGuessButtonsVisible(false);
}
