// The offline table: set-up, game start, the game events' listeners, the turn pointers and the
// minimum label.
#include "table/ZeltoGameScene.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/SpriteFrameCache.h"
#include "platform/plugins/Analytics.h"
#include "platform/widgets/Button.h"
#include "rules/CardSuit.h"
#include "rules/HandSolution.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/HandSolutionPreview.h"
#include "table/ScoreLayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/PlayerIcon.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr float kCardWidth = 180;
constexpr float kCardHeight = 251;

ui::Button* imageButton(const std::string& file) {
    auto* b = ui::Button::create(file);
    b->setTouchEnabled(true);
    return b;
}

}  // namespace

const std::vector<std::string>& ZeltoGameScene::tableEventNames() {
    static const std::vector<std::string> names{"GAME_STARTED",   "ROUND_STARTED",     "EVENT_CARDS_DROPPED",
                                                "ANIMATE_CARD",   "ROUND_OVER",        "GAME_OVER",
                                                "PLAYER_OUT",     "SKIP_TURN",         "START_TIMER_THROW",
                                                "STOP_TIMER",     "START_TIMER_GET",   "EVENT_CLOSE_DROP",
                                                "REFILL_MAIN_DECK", "AUTO_PLAY_OFF"};
    return names;
}

ZeltoGameScene::ZeltoGameScene() = default;

Scene* ZeltoGameScene::createScene(std::shared_ptr<ZeltoGameState> state) {
    auto* scene = Scene::create();
    if (auto* table = createAutoreleased<ZeltoGameScene>(std::move(state))) scene->addChild(table);
    return scene;
}

ZeltoGameScene::~ZeltoGameScene() {
    // Only this table's own listener objects: a later table has its own under the same names.
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    for (auto& listener : listeners_) events.removeEventListener(listener.get());
    listeners_.clear();
    if (touchListener) events.removeEventListener(touchListener.get());
    eventQueue.clear();
    discardMeldHolders();
    // The cards may outlive the table (queued events keep their game alive): their sprites stop
    // and leave the table's batch, so no action of theirs calls back into a freed table.
    for (Card* card : deck) {
        if (!card->hasSprite()) continue;
        Sprite* sprite = card->getSprite();
        sprite->stopAllActions();
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(true);
    }
}

void ZeltoGameScene::onExit() { Layer::onExit(); }

ZeltoPlayer* ZeltoGameScene::playerById(int id) const {
    auto it = players.find(id);
    return it == players.end() ? nullptr : it->second;
}

Vec2 ZeltoGameScene::seatPoint(const ZeltoPlayer* player) const {
    if (!player) return Vec2();
    return Vec2(visibleSize.width * player->seatAnchor.x, visibleSize.height * player->seatAnchor.y);
}

// ---------------------------------------------------------------------------------------------
// init

bool ZeltoGameScene::init(std::shared_ptr<ZeltoGameState> state) {
    if (!Layer::init() || !state) return false;

    AnalyticsPlugin& analytics = analyticsPlugin();
    analytics.logScreen("ZeltoGameScene", "zelto");
    analytics.logEvent("offline_zelto_started", {{"score", std::to_string(state->score)}});

    gameState = state;
    visibleSize = Director::getInstance().getVisibleSize();
    const float w = visibleSize.width, h = visibleSize.height;

    initWinLayer();

    zoomLayer = LayerColor::create(Color4B(64, 123, 135, 240));
    zoomLayer->setVisible(false);
    addChild(zoomLayer, 80);

    theme.reset(GameTheme::createForId(ApplicationContext::CurrentThemeId, visibleSize));
    layout.reset(GameLayout::createForId(ApplicationContext::CurrentLayoutId, visibleSize, state->nbPlayers));
    discardPilePosition = layout->getTrashDeckHolderPosition();
    mainDeckPosition = layout->getMainDeckHolderPosition();

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    touchListener->setEnabled(false);

    SpriteFrameCache::getInstance().removeSpriteFramesFromFile("cards/rsp.plist");
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");

    // The joker chooser (z 21) is made with the touch input.

    prepareTable();

    marksLayer = Layer::create();
    addChild(marksLayer);

    musicButton = imageButton("icons/radio.png");
    musicButton->setPosition(w - 75, 180);
    musicButton->addClickEventListener([this](Ref*) { onMusicButton(); });
    musicButton->setEnabled(Audio::getInstance().isBackgroundMusicPlaying());
    addChild(musicButton);

    initScorePreviewLayer();

    handArea = Rect(260, -100, w - 520, 381);

    initButtons();

    scoreBoard = ScoreLayer::create();
    scoreBoard->setPosition(0, h + 10);
    addChild(scoreBoard, 15);

    initCards();

    handSolutionPreview = HandSolutionPreview::create();
    handSolutionPreview->setContentSize(visibleSize);
    handSolutionPreview->setPosition(0, 0);
    handSolutionPreview->setVisible(false);
    addChild(handSolutionPreview.get(), 20);

    setGameState(state);
    initCustomEvents();

    // The meld panel (z 100) is made with the touch input.
    return true;
}

void ZeltoGameScene::initWinLayer() {
    const float w = visibleSize.width, h = visibleSize.height;
    winLayer = LayerColor::create(Color4B(0, 0, 0, 0), 0.6f * w, 0.6f * h);
    winLayer->setPosition(0.2f * w, 0.2f * h);
    winLayer->setVisible(false);
    addChild(winLayer, 110);

    auto* panel = DrawNode::create();
    UICommonUtil::drawRoundedRect(panel, Vec2(0, 0), Vec2(0.6f * w, 0.6f * h), 15, 50, Color4F(Color4B(64, 123, 135, 240)), 2,
                                  Color4F::WHITE);
    winLayer->addChild(panel, -1);

    const User& user = *ApplicationContext::CurrentUser;
    auto* icon = new PlayerIcon();
    icon->init();
    icon->autorelease();
    icon->setPlayer(user.Username, user.DisplayName, user.AvatarUrl);
    icon->setVisible(true);
    icon->nameLabel->setVisible(false);
    icon->enableTimer(true);
    icon->setNormalizedPosition(Vec2(0.5f, 0.5f));
    winLayer->addChild(icon, 10);

    auto* message = UICommonUtil::createLabel("", "title", 44);
    message->setName("rewardMessage");
    message->setTextColor(Color4B(255, 255, 0, 255));
    message->setAnchorPoint(Vec2(0.5f, 0.5f));
    message->setNormalizedPosition(Vec2(0.5f, 0.85f));
    winLayer->addChild(message, 11);

    // A row's picture and amount stand on the row's line, above the "Quit Table" button.
    auto amountRow = [&](const char* layerName, const char* picture, const char* labelName, float x) {
        auto* row = Layer::create();
        row->setContentSize(Size(170, 70));
        row->setName(layerName);
        row->setPosition(x, 80);
        auto* sprite = Sprite::create(picture);
        sprite->setPosition(32, 70);
        row->addChild(sprite);
        auto* amount = UICommonUtil::createLabel("+0", "currency", 38);
        amount->setName(labelName);
        amount->setDimensions(100, 70);
        amount->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
        amount->setTextColor(Color4B(0, 255, 0, 255));
        amount->setAnchorPoint(Vec2(0, 0.5f));
        amount->setPosition(66, 70);
        row->addChild(amount);
        winLayer->addChild(row, 12);
    };
    amountRow("rewardCoinsLayer", "icons/coin-64.png", "rewardCoins", 0.3f * w - 125);
    amountRow("rewardXpsLayer", "icons/xp-star-64.png", "rewardXps", 0.3f * w + 25);

    auto* quit = ui::Button::create("controls/btn-red.png", "controls/btn-red-selected.png", "controls/btn-red-disabled.png");
    quit->setTitleText("Quit Table");
    quit->setTitleFontName(ApplicationContext::getFont("main").font_name);
    quit->setTitleFontSize(UICommonUtil::fontSize("main", 2));
    quit->setScale(1.5f);
    quit->setAnchorPoint(Vec2(0.5f, 0.5f));
    quit->setPosition(0.3f * w, 50);
    quit->addClickEventListener([this](Ref*) { quitTable(); });
    winLayer->addChild(quit, 10);
}

void ZeltoGameScene::prepareTable() {
    tableLayer = Layer::create();
    addChild(tableLayer, 0);
    tableLayer->addChild(theme->getTableBackground(), 0);
    discardPileHolder = theme->getTrashDeckHolder(layout->deckHolderSize);
    discardPileHolder->setPosition(discardPilePosition);
    tableLayer->addChild(discardPileHolder, 1);
    mainDeckHolder = theme->getMainDeckHolder();
    mainDeckHolder->setPosition(mainDeckPosition);
    tableLayer->addChild(mainDeckHolder, 2);
}

void ZeltoGameScene::initScorePreviewLayer() {
    const float w = visibleSize.width, h = visibleSize.height;
    auto* panel = LayerColor::create(Color4B(30, 30, 30, 0), 350, 100);
    panel->setPosition(w - 350, h - 100);
    auto* frame = DrawNode::create();
    UICommonUtil::drawRoundedRect(frame, Vec2(0, 0), Vec2(400, 120), 12, 50, Color4F(Color4B(30, 30, 30, 120)), 1,
                                  Color4F(Color4B(0, 141, 190, 255)));
    panel->addChild(frame);

    auto* scores = imageButton("icons/scoreboard.png");
    scores->setPosition(50, 50);
    scores->addClickEventListener([this](Ref*) { btnShowScoreCallback(); });
    panel->addChild(scores);
    touchToggledButtons.push_back(scores);

    auto* menuButton = imageButton("icons/menu-64.png");
    menuButton->setAnchorPoint(Vec2(1, 0.5f));
    menuButton->setPosition(335, 50);
    menuButton->addClickEventListener([this](Ref*) { toggleMenu(); });

    // The texts lie between the scoreboard button and the menu button; a caption too long for
    // the room left beside its number is shrunk to fit.
    const float size = UICommonUtil::fontSize("main", 3);
    const float room = 335 - menuButton->getContentSize().width - 8 - 100;
    auto* caption =
        UICommonUtil::createLabel(LanguageManager::getInstance()->getStringForKey("settings_min_drop_label"), "main", size);
    const float numberWidth = UICommonUtil::createLabel("999", "main", size)->getContentSize().width;
    const float captionRoom = room - 15 - numberWidth;
    if (caption->getContentSize().width > captionRoom) {
        caption->setDimensions(captionRoom, caption->getContentSize().height);
        caption->setOverflow(LabelOverflow::Shrink);
        caption->enableWrap(false);
    }
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setPosition(100, 30);
    panel->addChild(caption);

    minimumLabel = UICommonUtil::createLabel(std::to_string(gameState->minDrop), "main", size);
    minimumLabel->setAnchorPoint(Vec2(0, 0.5f));
    minimumLabel->setPosition(caption->getTextSize().width + 115, 30);
    panel->addChild(minimumLabel);

    scoreLabel = UICommonUtil::createLabel("Score: " + std::to_string(gameState->score), "main", size);
    scoreLabel->setAnchorPoint(Vec2(0, 0.5f));
    scoreLabel->setPosition(100, 70);
    panel->addChild(scoreLabel);

    initMenu();

    panel->addChild(menuButton);

    addChild(panel, 11);
}

void ZeltoGameScene::btnShowScoreCallback() { scoreBoard->show(true); }

void ZeltoGameScene::initButtons() {
    const float w = visibleSize.width, h = visibleSize.height;
    buttonsLayer = Layer::create();
    addChild(buttonsLayer);

    auto* meld = imageButton("controls/btn-meld-128.png");
    const Size ms = meld->getContentSize();
    meld->setPosition(w - static_cast<float>(static_cast<int>(ms.width / 2 * meld->getScale() + 40)), ms.height / 2);
    meld->addClickEventListener([this](Ref*) { menuDropCardsCallback(); });
    buttonsLayer->addChild(meld);
    touchToggledButtons.push_back(meld);

    skipButton = ui::Button::create("controls/btn-blue.png");
    skipButton->setTitleText(LanguageManager::getInstance()->getStringForKey("btn_skip_label"));
    skipButton->setTitleFontName(ApplicationContext::getFont("main").font_name);
    skipButton->setTitleFontSize(UICommonUtil::fontSize("main", 3));
    skipButton->setScale(1.5f);
    skipButton->setPosition(0.5f * w, 0.5f * h - 100);
    skipButton->setVisible(false);
    skipButton->addClickEventListener([this](Ref*) { skipDistribution(); });
    addChild(skipButton, 14);
}

void ZeltoGameScene::initCards() {
    cardBatch = SpriteBatchNode::create("cards/zelto-def.png", 110);
    addChild(cardBatch, 10);
    gameManager = ZeltoGameManager::getInstance();
    gameManager->initDeck();
    for (Card* card : gameManager->deck) {
        card->hide(true);
        Sprite* sprite = card->getSprite();
        sprite->setScale(0.6f);
        card->updatePosition(mainDeckPosition.x, mainDeckPosition.y, true);
        sprite->setRotation(static_cast<float>(layout->deckAngle));
        cardBatch->addChild(sprite);
    }
}

void ZeltoGameScene::setGameState(std::shared_ptr<ZeltoGameState> state) {
    gameState = state;
    const uint32_t seed = ZeltoGameManager::seedGenerator(state->seed);
    plat::log("Game Seed: %u", seed);
    state->starterId = static_cast<int>(seed % static_cast<uint32_t>(std::max(1, state->nbPlayers)));
    ZeltoGameManager::_initialSeed = seed;

    ZeltoEventsDispatcher::getInstance()->start();
    gameManager->initNewGame(state.get());
    {
        auto lock = gameManager->lock();
        arena = gameManager->getArena();
        players = gameManager->players;
        deck = gameManager->deck;
    }
    // Whatever keeps the game alive keeps its state too.
    arena->keep(state);
    scoreBoard->setPlayers(players);

    localPlayer = playerById(0);
    if (localPlayer) localPlayer->name = ApplicationContext::CurrentUser->DisplayName;

    prepareTurnPointers();

    const int local = state->localPlayerId;
    scheduleOnce(
        [local](float) {
            ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(ZeltoEvent::GameStarted, local));
        },
        1.5f, "delayed_start");
}

void ZeltoGameScene::addListener(const std::string& name, std::function<void(ZeltoCustomEventData*)> handler) {
    auto* listener = Director::getInstance().getEventDispatcher().addCustomEventListener(
        name, [handler](EventCustom* e) { handler(static_cast<ZeltoCustomEventData*>(e->getUserData())); });
    listeners_.emplace_back(listener);
}

void ZeltoGameScene::initCustomEvents() {
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    for (const std::string& name : tableEventNames()) events.removeCustomEventListeners(name);

    // Event payloads are valid during the dispatch only: handlers copy what they keep.
    auto with = [this](void (ZeltoGameScene::*handler)(const ZeltoCustomEventData&)) {
        return [this, handler](ZeltoCustomEventData* ev) {
            if (ev) (this->*handler)(*ev);
        };
    };
    addListener("GAME_STARTED", with(&ZeltoGameScene::onGameStarted));
    addListener("ROUND_STARTED", with(&ZeltoGameScene::onRoundStarted));
    addListener("EVENT_CARDS_DROPPED", with(&ZeltoGameScene::onCardsDropped));
    addListener("ANIMATE_CARD", with(&ZeltoGameScene::onAnimateCard));
    addListener("ROUND_OVER", with(&ZeltoGameScene::onRoundOver));
    addListener("GAME_OVER", with(&ZeltoGameScene::onGameOver));
    addListener("PLAYER_OUT", with(&ZeltoGameScene::onPlayerOut));
    addListener("SKIP_TURN", [this](ZeltoCustomEventData*) { onSkipTurn(); });
    addListener("EVENT_CLOSE_DROP", [this](ZeltoCustomEventData*) { onCloseDrop(); });
    addListener("REFILL_MAIN_DECK", with(&ZeltoGameScene::onRefillMainDeck));
}

// ---------------------------------------------------------------------------------------------
// Events handled at once

void ZeltoGameScene::onGameStarted(const ZeltoCustomEventData& event) {
    setTouchEnabled(true);
    marksLayer->removeAllChildren();
    scoreBoard->refreshPlayers();
    if (event.callback) event.callback();
}

void ZeltoGameScene::onPlayerOut(const ZeltoCustomEventData& event) {
    ZeltoPlayer* player = event.player;
    if (!player) return;
    auto offset = [](float anchor) { return anchor <= 0 ? 32.0f : anchor >= 1 ? -32.0f : 0.0f; };
    auto* skull = Sprite::create("icons/skull-64.png");
    skull->setAnchorPoint(Vec2(0.5f, 0.5f));
    Vec2 at(visibleSize.width * player->seatAnchor.x + offset(player->seatAnchor.x),
            visibleSize.height * player->seatAnchor.y + offset(player->seatAnchor.y));
    if (player->id == gameState->localPlayerId) {
        skull->setScale(2);
        at.y += 60;
    }
    skull->setPosition(at);
    marksLayer->addChild(skull);
}

void ZeltoGameScene::onSkipTurn() { refreshTurnPointer(playerById(gameState->currentPlayerId)); }

// ---------------------------------------------------------------------------------------------
// Turn pointers

PlayerStatus ZeltoGameScene::statusOf(const ZeltoPlayer* p) const {
    if (p->isOut) return PlayerStatus::Out;
    if (p->penaltyTurns >= 1) return PlayerStatus::Penalized;
    if (p->canDraw || p->hasDrawn) return PlayerStatus::Active;
    return PlayerStatus::Idle;
}

Size ZeltoGameScene::pointerSize(int playerId) const {
    const float factor = seatFactor(playerId);
    return Size(pointerWidthFactor * kCardWidth * factor, pointerHeightFactor * kCardHeight * factor);
}

void ZeltoGameScene::prepareTurnPointers() {
    localPlayer = playerById(0);
    for (const auto& [id, p] : players) {
        const Size size = pointerSize(id);
        DrawNode* pointer = theme->buildTurnPointer(size.width, size.height);
        pointer->setPosition(seatPoint(p));
        pointer->setRotation(p->seatRotation);
        tableLayer->addChild(pointer);
        turnPointers[id] = pointer;
    }
}

void ZeltoGameScene::resetTurnPointers() {
    for (const auto& [id, p] : players) {
        auto it = turnPointers.find(id);
        if (it == turnPointers.end()) continue;
        const Size size = pointerSize(id);
        const PlayerStatus status = id == gameState->starterId ? PlayerStatus::Active : statusOf(p);
        theme->toggleTurnPointer(it->second, size.width, size.height, status);
    }
}

void ZeltoGameScene::refreshTurnPointer(ZeltoPlayer* player) {
    if (!player) return;
    auto toggle = [this](ZeltoPlayer* p) {
        auto it = turnPointers.find(p->id);
        if (it == turnPointers.end()) return PlayerStatus::Idle;
        const Size size = pointerSize(p->id);
        const PlayerStatus status = statusOf(p);
        theme->toggleTurnPointer(it->second, size.width, size.height, status);
        return status;
    };
    const PlayerStatus status = toggle(player);
    if (vibrationOn && player->id == 0 && status == PlayerStatus::Active) Device::vibrate(0.4f);
    if (player->previous) toggle(player->previous);
}

// ---------------------------------------------------------------------------------------------
// The minimum label

void ZeltoGameScene::refreshMinDrop(int value, bool animate) {
    if (!animate) {
        minimumLabel->setString(std::to_string(value));
        return;
    }
    const int shown = std::atoi(minimumLabel->getString().c_str());
    const int m = gameState->currentMinimum;
    if (shown >= m) return;
    minimumLabel->stopAllActions();
    minimumLabel->setTextColor(Color4B(200, 20, 20, 255));
    minimumLabel->setScale(1.5f);
    Label* label = minimumLabel;
    std::vector<FiniteTimeAction*> steps;
    for (int n = shown + 1; n <= m; ++n) {
        steps.push_back(DelayTime::create(0.05f));
        steps.push_back(CallFunc::create([label, n] { label->setString(std::to_string(n)); }));
    }
    steps.push_back(DelayTime::create(0.05f));
    steps.push_back(ScaleTo::create(0.2f, 1));
    steps.push_back(CallFunc::create([label, m] {
        label->setTextColor(Color4B(255, 255, 255, 255));
        label->setString(std::to_string(m));
    }));
    minimumLabel->runAction(Sequence::create(steps));
}
