/*
 * Runs one table of three columns through repeated games. init builds the slots, buttons and six
 * prototype cards; payAndStart takes a token and deals clones of the prototypes; taps then swap
 * the player's cards until finishGame locks the hands, queues the reveal and schedules
 * revealResult, which pays or announces and brings the start button back. gameRunning gates the
 * taps, and selectedCard links the start of a touch to its end. Cards are plain owned pointers
 * while their sprites hang in cardsLayer, so a card leaving a hand needs both its sprite removed
 * and itself deleted.
 */
#include "menus/RSPScene.h"

#include <algorithm>
#include <random>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "menus/MiniGameKit.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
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

// The computer's generator: minimal standard (48271, 0, 2^31 - 1), seeded once with 1.
constexpr unsigned kSeed = 1;

// Built at the first call and shared by every RSPScene: a second scene goes on in the number
// sequence where the first one stopped.
std::minstd_rand& lcg() {
    static std::minstd_rand generator(kSeed);
    return generator;
}

Size visibleSize() { return Director::getInstance().getVisibleSize(); }

} // namespace

Scene* RSPScene::createScene() { return create(); }

RSPScene* RSPScene::create() { return createAutoreleased<RSPScene>(); }

// playerCards and cpuCards only point at cards owned by deck, so they are left out here; deleting
// through them too would free each prototype twice.
RSPScene::~RSPScene() {
    for (Card* c : playerHand) delete c;
    for (Card* c : cpuHand) delete c;
    for (Card* c : deck) delete c;
}

// Requires min <= max. The state that matters between calls is the generator's; the distribution
// is made anew each time.
int RSPScene::getRandomInt(int min, int max) {
    std::uniform_int_distribution<int> pick(min, max);
    return pick(lcg());
}

void RSPScene::resetGenerator() { lcg().seed(kSeed); }

// The range check comes before the comparison, so two equal but invalid values give -1 and not 0.
// The remainder closes the circle: for a = 3 and b = 1, 3 % 3 + 1 = 1 equals b, so a wins; for a =
// 1 and b = 3, 1 % 3 + 1 = 2 differs from b, so b wins.
int RSPScene::getresult(CardValue a, CardValue b) {
    const auto valid = [](int v) { return v >= 1 && v <= 3; };
    if (!valid(a) || !valid(b)) return -1;
    if (a == b) return 0;
    // 1 beats 2, 2 beats 3, 3 beats 1: a beats the value that follows it.
    return int(b) == int(a) % 3 + 1 ? 1 : 2;
}

// With the default cardScale and slotMargin a slot is 0.8 * 180 + 20 = 164 wide and 0.8 * 251 + 20
// = 220.8 high. The rows, buttons and marks are all placed from these two sizes.
float RSPScene::slotW() const { return cardScale * 180 + slotMargin; }
float RSPScene::slotH() const { return cardScale * 251 + slotMargin; }

bool RSPScene::init() {
    if (!Scene::init()) return false;
    analyticsPlugin().logScreen("RSPScene", "mini_games");
    const Size vs = visibleSize();
    const float W = vs.width, H = vs.height;

    OriginalGameTheme theme(vs);
    addChild(theme.getTableBackground());

    // Three slots a row: the player's below, the computer's above.
    auto* slots = DrawNode::create();
    // The origin of the lower left slot, from which the others are offset. With the defaults it is
    // (W/2 - 282, H - 591.6); the upper row starts 320.8 higher, so its top edge lies topMargin
    // below the top of the screen.
    slots->setPosition(W / 2 - slotSpacing - slotW() / 2, H - topMargin - 2 * slotH() - rowGap);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 3; ++i) {
            MiniGameKit::drawSlot(slots, Vec2(slotSpacing * i, row * (slotH() + rowGap)), slotW(), slotH());
        }
    }
    addChild(slots);

    auto* picture = Sprite::create("icons/rsp-def-256.png");
    picture->setPosition(W - 200, H - 220);
    addChild(picture);

    const MiniGameKit::Header header = MiniGameKit::addHeader(this);
    tokensLabel = header.tokensLabel;
    coinsViewer = header.coinsViewer;

    resultLayer = Layer::create();
    resultLayer->setContentSize(vs);
    addChild(resultLayer);
    cardsLayer = Layer::create();
    cardsLayer->setContentSize(vs);
    addChild(cardsLayer);

    // Right of the slots, on the player's row. At scale 1.5 the button would run past the
    // right edge from the place the layout gives it, so it is moved in to stay on screen.
    const float buttonY = H - topMargin - rowGap - 1.5f * slotH();
    startButton = MiniGameKit::createStartButton();
    startButton->setAnchorPoint(Vec2(0, 0.5f));
    // The scaled width is known only once the button has its title, and the left-edge anchor lets
    // it be compared with the screen directly. With W = 1280 and a button 300 wide, the layout's x
    // of 1100 gives way to 960, leaving 20 free at the right.
    const float buttonW = startButton->getContentSize().width * startButton->getScale();
    const float buttonX = std::min(W / 2 + 2 * slotSpacing + 60, W - buttonW - 20);
    startButton->setPosition(buttonX, buttonY);
    startButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        payAndStart();
    });
    addChild(startButton);

    // Takes the same place as the start button, so at most one of the two may be visible. Both are
    // hidden between finishGame and revealResult.
    playButton =
        ui::Button::create("controls/btn-blue.png", "controls/btn-blue-selected.png", "controls/btn-blue-disabled.png");
    playButton->setTitleText(LanguageManager::getInstance()->getStringForKey("btn_play_label"));
    playButton->setTitleFontName(ApplicationContext::getFont("main").font_name);
    playButton->setTitleFontSize(UICommonUtil::fontSize("main", 3));
    playButton->setScale(1.5f);
    playButton->setAnchorPoint(Vec2(0, 0.5f));
    playButton->setPosition(buttonX, buttonY);
    playButton->setVisible(false);
    playButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        finishGame();
    });
    addChild(playButton);

    // Both sheets name their frames alike ("c_1.png", "back_blue.png"): only one is loaded.
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile("cards/zelto-def.plist");
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/rsp.plist");

    // The vector holds owning pointers, so replacing it without deleting its old cards would leak
    // them.
    for (Card* c : deck) delete c;
    deck = Croupier::GetCardDeck(GameType::RSP);
    // The six cards wait face down in one pile left of the slots until the first game.
    const Vec2 pile(W / 2 - 2 * slotSpacing, H - topMargin - slotH() - rowGap / 2.0f);
    for (Card* prototype : deck) {
        // The back colour decides the side: blue prototypes are the player's, the others the
        // computer's. Each map must end up with the values 1, 2 and 3, because the later lookups
        // use at(), which throws for a missing key.
        const bool player = prototype->backColor == CardBackColor::Blue;
        (player ? playerCards : cpuCards)[int(prototype->cardValue)] = prototype;
        // Only clones go into the hands, so discarding a hand never touches a prototype.
        Card* card = addClone(prototype, player ? playerHand : cpuHand);
        card->updatePosition(pile.x, pile.y, true);
        card->hide(true);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

Card* RSPScene::addClone(const Card* prototype, std::vector<Card*>& hand) {
    Card* card = prototype->clone();
    hand.push_back(card);
    cardsLayer->addChild(card->getSprite());
    // The rank is the hand's size after the insertion, so the cards get 1, 2, 3 in dealing order.
    // layRow sorts by it, which makes the rank the card's column.
    card->setRank(int(hand.size()));
    return card;
}

// The sprite is taken off the layer while its card still exists to name it. The cleared vector
// leaves no pointers to deleted cards behind.
void RSPScene::discardHand(std::vector<Card*>& hand) {
    for (Card* c : hand) {
        if (c->hasSprite()) cardsLayer->removeChild(c->getSprite());
        delete c;
    }
    hand.clear();
}

// The balance is not tested here; the start button being enabled only with a token is what this
// relies on.
void RSPScene::payAndStart() {
    MiniGameKit::payToken("RSP", tokensLabel, startButton);
    startGame();
}

void RSPScene::startGame() {
    analyticsPlugin().logEvent("rsp_game");
    startButton->setVisible(false);
    playButton->setVisible(true);
    resultLayer->removeAllChildren();
    gameRunning = true;
    nextCardId = 10;
    // Must not outlive discardHand below, since it points at a card of playerHand.
    selectedCard = nullptr;

    discardHand(cpuHand);
    // Each card is an independent draw, so the computer may hold the same value two or three
    // times.
    for (int i = 0; i < 3; ++i) addClone(cpuCards.at(getRandomInt(1, 3)), cpuHand);

    // Every game starts with the player's row showing 1, 2, 3 from left to right.
    discardHand(playerHand);
    for (int v = 1; v <= 3; ++v) addClone(playerCards.at(v), playerHand);

    refreshHand();
    refreshCPU();
}

// Columns are centred on W/2 - 200, W/2 and W/2 + 200 with the default spacing, the same centres
// as the slots.
void RSPScene::layRow(std::vector<Card*>& hand, float y, bool faceDown, float scale, float rotation) {
    const Size vs = visibleSize();
    std::sort(hand.begin(), hand.end(), Croupier::RankComparer());
    for (size_t i = 0; i < hand.size(); ++i) {
        Card* card = hand[i];
        card->hide(faceDown);
        card->getSprite()->setScale(scale);
        card->updatePosition(vs.width / 2 - slotSpacing + slotSpacing * i, y, true);
        card->getSprite()->setRotation(rotation);
    }
}

void RSPScene::refreshHand() {
    // The centre of the lower slots: H - 50 - 100 - 331.2 = H - 481.2 with the defaults.
    layRow(playerHand, visibleSize().height - topMargin - rowGap - 1.5f * slotH(), false, cardScale, 0);
}

void RSPScene::refreshCPU() {
    // Face down and upside down, as seen across a table.
    layRow(cpuHand, visibleSize().height - topMargin - slotH() / 2, true, 0.8f, 180);
}

bool RSPScene::onTouchBegan(Touch* touch, Event*) {
    selectedCard = nullptr;
    // Refusing the touch keeps the cards fixed before the first game and from the moment the play
    // button is pressed.
    if (!gameRunning) return false;
    // A sprite's bounding box is given in its parent's coordinates, so the touch is converted to
    // those of cardsLayer first.
    const Vec2 at = cardsLayer->convertToNodeSpace(touch->getLocation());
    std::vector<Card*> hits;
    for (Card* card : playerHand) {
        if (card->getSprite()->getBoundingBox().containsPoint(at)) hits.push_back(card);
    }
    if (hits.empty()) return false;
    if (hits.size() == 1) {
        selectedCard = hits.front();
    } else {
        // Overlapping cards: the last one whose centre lies right of the touch, else the last hit.
        for (Card* card : hits) {
            if (card->getSprite()->getPositionX() > at.x) selectedCard = card;
        }
        if (!selectedCard) selectedCard = hits.back();
    }
    selectedCard->getSprite()->setRotation(0);
    return true;
}

void RSPScene::onTouchMoved(Touch*, Event*) {}

void RSPScene::onTouchEnded(Touch*, Event*) {
    // Empty also when startGame or finishGame ran while the finger was down; the tap then changes
    // nothing.
    if (!selectedCard) return;
    Card* old = selectedCard;
    selectedCard = nullptr;
    // Steps 1 to 2, 2 to 3, and 3 back to 1, as 3 % 3 + 1 = 1.
    const int next = int(old->cardValue) % 3 + 1;
    Card* card = playerCards.at(next)->clone();
    // The replacement inherits the rank, so although it is appended at the end of the hand, the
    // sort in refreshHand returns it to the old card's column.
    card->setRank(old->getRank());
    card->id = nextCardId++;
    const int oldId = old->id;
    playerHand.erase(std::find_if(playerHand.begin(), playerHand.end(), [oldId](Card* c) { return c->id == oldId; }));
    playerHand.push_back(card);
    cardsLayer->addChild(card->getSprite());
    cardsLayer->removeChild(old->getSprite());
    // Deleted last: its value, rank, id and sprite are all read above.
    delete old;
    refreshHand();
}

void RSPScene::finishGame() {
    playButton->setVisible(false);
    gameRunning = false;
    selectedCard = nullptr;

    const Size vs = visibleSize();
    float u = 0;
    int wins = 0, losses = 0;
    // `u` is the start time of a column in seconds: 0, 2.7 and 5.4. The outcome is computed at
    // once for all columns; only the flips, marks and sounds are delayed. Columns pair up by
    // index, which works because layRow left both hands sorted by rank.
    for (size_t i = 0; i < 3 && i < playerHand.size() && i < cpuHand.size(); ++i) {
        Card* mine = playerHand[i];
        Card* theirs = cpuHand[i];
        theirs->getSprite()->runAction(
            Sequence::create(DelayTime::create(u), MiniGameKit::flipFaceUp(theirs, "sounds/card-flip.wav")));

        const int r = getresult(mine->cardValue, theirs->cardValue);
        std::string icon = "icons/cross-64.png", sound = "sounds/error.wav";
        if (r == 0) {
            icon = "icons/minus-64.png";
            sound = "sounds/counter.wav";
        } else if (r == 1) {
            icon = "icons/check-64.png";
            sound = "sounds/winning.wav";
            ++wins;
        } else {
            ++losses;
        }
        auto* mark = Sprite::create(icon);
        // Halfway between the rows in the card's column: H - 320.8 with the defaults, where the
        // upper slots end at H - 270.8 and the lower ones begin at H - 370.8.
        mark->setPosition(
            vs.width / 2 - slotSpacing + slotSpacing * i, vs.height - topMargin - rowGap / 2.0f - slotH());
        mark->setOpacity(0);
        resultLayer->addChild(mark);
        // The mark waits 0.7 s after the flip starts, longer than its two quarter turns of 0.3 s.
        // The sound's name is captured by value, since the action runs long after this loop pass
        // has ended.
        mark->runAction(Sequence::create(DelayTime::create(u + 0.7f),
            Spawn::create(FadeIn::create(0.1f), CallFunc::create([sound] { UICommonUtil::playEffect(sound); }))));
        u += 0.7f + 2;
    }
    // After three columns u is 8.1, so the result comes at 6.6 s, half a second after the last
    // mark begins to appear at 6.1 s. The counts travel by value in the callback.
    scheduleOnce([this, wins, losses](float) { revealResult(wins, losses); }, u - 1.5f, "reveal_result");
}

void RSPScene::revealResult(int wins, int losses) {
    if (wins > losses) {
        // Two wins and a loss pay 2 * 50 = 100, one win and two draws pay 50, and three wins pay 3
        // * 50 * 2 = 300. One win, one loss and one draw count as a drawn game and pay nothing.
        const int amount = wins * rewardPerWin * (wins == 3 ? 2 : 1);
        MiniGameKit::payCoins(amount, "rsp reward", coinsViewer);
    } else {
        UICommonUtil::ShowAlert(
            LanguageManager::getInstance()->getStringForKey(wins == losses ? "label_draw_game" : "label_you_lose"), 4);
    }
    // Title and enabled state stay those set when the game was paid for.
    startButton->setVisible(true);
}
