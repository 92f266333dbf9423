#include "table/JokerPositionSelector.h"

#include <algorithm>

#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Menu.h"
#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoGameManager.h"
#include "ui/CardSuitHolder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

bool isOpenJoker(const Card* c) { return c->cardValue == CardValue::Joker && !c->valueFixed; }

} // namespace

JokerPositionSelector* JokerPositionSelector::create() { return createAutoreleased<JokerPositionSelector>(); }

JokerPositionSelector::~JokerPositionSelector() = default;

bool JokerPositionSelector::init() {
    const Size vs = Director::getInstance().getVisibleSize();
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 150), vs.width, vs.height)) return false;
    panel = LayerColor::create(Color4B(0, 0, 0, 0), vs.width * 0.4f, vs.height * 0.4f);
    panel->setPosition(vs.width * 0.3f, vs.height * 0.3f);
    addChild(panel, 1);
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);
    return true;
}

bool JokerPositionSelector::onTouchBegan(Touch*, Event*) { return isVisibleInTree(); }

Card* JokerPositionSelector::own(Card* card) {
    cards_.emplace_back(card);
    return card;
}

std::vector<Card*> JokerPositionSelector::startBuild(CardSuitHolder* forHolder) {
    holder = forHolder;
    highButton = nullptr;
    lowButton = nullptr;
    // The panel's nodes go first: the display holder's frame and the clones' sprites are in it.
    panel->removeAllChildren();
    displayHolder_.reset();
    displayMeld_.reset();
    cards_.clear();
    cardBatch = SpriteBatchNode::create("cards/zelto-def.png", 29);
    panel->addChild(cardBatch, 20);

    // The run's ends are its settled cards: a joker still without a value (the one being
    // asked about among them) stands nowhere yet.
    std::vector<Card*> clones;
    if (!holder || !holder->cardSuit) return clones;
    for (const Card* c : holder->cardSuit->cards) {
        if (!c || isOpenJoker(c)) continue;
        Card* clone = own(c->clone());
        clone->getSprite()->setScale(scale);
        cardBatch->addChild(clone->getSprite());
        clones.push_back(clone);
    }
    return clones;
}

bool JokerPositionSelector::build(CardSuitHolder* forHolder, Card* forJoker) {
    joker = forJoker;
    std::vector<Card*> clones = startBuild(forHolder);
    return buildMenu(scale, clones);
}

bool JokerPositionSelector::build(CardSuitHolder* forHolder) {
    joker = nullptr;
    std::vector<Card*> clones = startBuild(forHolder);
    if (holder && holder->cardSuit) {
        const auto& cards = holder->cardSuit->cards;
        auto it = std::find_if(cards.begin(), cards.end(), [](const Card* c) { return c && isOpenJoker(c); });
        if (it != cards.end()) joker = *it;
    }
    if (!joker) {
        setVisible(false);
        return false;
    }
    return buildMenu(scale, clones);
}

bool JokerPositionSelector::buildMenu(float cardScale, std::vector<Card*> cards) {
    const Size vs = Director::getInstance().getVisibleSize();
    const int n = static_cast<int>(cards.size());

    // 1. The run in a locked meld of its own, laid in a frame.
    displayMeld_ = std::make_unique<CardSuit>();
    displayMeld_->cardLimit = n;
    displayMeld_->cards = cards;
    displayMeld_->lock(false);
    displayHolder_ = std::make_unique<CardSuitHolder>();
    displayHolder_->cardSpacing = 30;
    displayHolder_->scale = cardScale;
    displayHolder_->rotation = 0;
    displayHolder_->minSlots = n;
    displayHolder_->frameMargin = 8;
    displayHolder_->discarded = false;
    displayHolder_->cardSuit = displayMeld_.get();
    displayHolder_->refresh();

    // 2. The panel around it, centred on the screen.
    const Rect frameBox = displayHolder_->frame->getBoundingBox();
    const Size size(cardScale * 360 + frameBox.size.width + 70, frameBox.size.height + 20);
    panel->setContentSize(size);
    panel->setPosition((vs.width - size.width) * 0.5f, (vs.height - size.height) * 0.5f);
    displayHolder_->position = Vec2(size.width * 0.5f, size.height * 0.5f);
    panel->addChild(displayHolder_->frame, 0);

    // 3. Its background, under the frame.
    auto* background = DrawNode::create();
    UICommonUtil::drawRoundedRect(background, Vec2(0, 0), Vec2(size.width, size.height), 12, 50,
        Color4F(Color4B(64, 123, 135, 240)), 1, Color4F::WHITE);
    panel->addChild(background, -1);

    // 4. The cards in the frame.
    displayHolder_->refreshCards();

    // 5. The values the joker can take: one above the highest card, one below the lowest,
    // each only while it stays within the ace counted low (1) and high (14).
    int max = 0, min = 20;
    for (const Card* c : cards) {
        max = std::max(max, c->gameValue);
        min = std::min(min, c->gameValue);
    }
    const bool any = max >= 2 && min < 15;
    const bool high = any && max <= 13;
    const bool low = any && min >= 2;
    if (!high && !low) {
        setVisible(false);
        return false;
    }

    const CardType suit = holder && holder->cardSuit ? holder->cardSuit->runSuit : displayMeld_->runSuit;
    const float b = cardScale * 180 + 20;
    auto makeButton = [&](int value, int tag, float x) {
        Card* picture = own(Card::create(suit, static_cast<CardValue>(value)));
        Card* pressed = own(Card::create(suit, static_cast<CardValue>(value)));
        pressed->getSprite()->setColor(Color3B(190, 190, 190));
        auto* item = MenuItemSprite::create(
            picture->getSprite(), pressed->getSprite(), [this](Ref* sender) { btnJokerValueClick(sender); });
        item->setTag(tag);
        item->setScale(cardScale);
        item->setPosition(x, size.height * 0.5f);
        return item;
    };
    // 6, 7. Above the run on the left (after a king comes the ace, counted 14), below it on
    // the right.
    std::vector<MenuItem*> items;
    if (high) {
        highButton = makeButton(max == 13 ? 1 : max + 1, max + 1, b / 2);
        items.push_back(highButton);
    }
    if (low) {
        lowButton = makeButton(min - 1, min - 1, size.width - b / 2);
        items.push_back(lowButton);
    }
    // 8.
    auto* menu = Menu::createWithArray(items);
    menu->setContentSize(size);
    menu->setPosition(0, 0);
    panel->addChild(menu, 30);
    return true;
}

void JokerPositionSelector::btnJokerValueClick(Ref* sender) {
    UICommonUtil::playClick();
    auto* node = dynamic_cast<Node*>(sender);
    Card* chosen = joker;
    CardSuitHolder* where = holder;
    if (!node || !chosen) return;
    chosen->gameValue = node->getTag();
    chosen->valueFixed = true;
    CardSuit* meld = where ? where->cardSuit : nullptr;
    if (meld) {
        // At the table the holder shows the game's own meld.
        auto guard = ZeltoGameManager::getInstance()->lock();
        meld->updatePlacableCards();
    }
    // The owner may build the chooser again at once (another joker of the same run).
    auto handler = callback;
    if (handler) handler(meld, chosen);
}
