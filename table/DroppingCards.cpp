/*
 * Runs the panel on which a player arranges a lay-down with clones of the hand and of the table's
 * melds, then sends it as one or two game actions. build() refills the panel from the game state;
 * a drag goes from onTouchBegan through releaseCard to a new meld or a copy, and the totals and
 * buttons are worked out again. placements records hand cards laid on copies, retrievedJokers the
 * jokers the player took for them, setAsideJokers those not yet the player's. Each way back, by
 * double tap, reset or unanswered joker choice, must keep these in step with the melds.
 */
#include "table/DroppingCards.h"

#include <algorithm>
#include <cstdio>

#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/ZeltoActionData.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayer.h"
#include "table/JokerPositionSelector.h"
#include "ui/CardSuitHolder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// A card's height at scale 1; multiplied by handScale it fixes the hand row's centre in build and
// refreshHand, which must agree.
constexpr float kCardHeight = 251;
constexpr float kCopyHeight = 259; // a copy's height at scale 1, its frame included
constexpr int kCopyRows = 3; // rows of copies at their own scale in the panel
// Ends the shrinking loop in build even if the rows are still too high at this scale.
constexpr float kSmallestCopyScale = 0.2f;
constexpr float kMoveBack = 0.5f;
// New melds are numbered from 100 up. An id is looked up among the new melds before the copies, so
// a table meld with an id in this range would be taken for a new one.
constexpr int kNewMeldIds = 100;
// Must exceed the places in the hand row, which are used as drawing orders, so that a dragged card
// lies over the others.
constexpr int kDraggedZ = 100;
const Color4B kBelow(255, 0, 20, 255);
const Color4B kReached(0, 255, 20, 255);

bool isJoker(const Card* c) { return c && c->cardValue == CardValue::Joker; }

// A joker is open as long as no value has been fixed for it; a run with an open joker needs the
// player's choice.
bool hasOpenJoker(const CardSuit* meld) {
    return std::any_of(meld->jokers.begin(), meld->jokers.end(), [](const Card* j) { return !j->valueFixed; });
}

bool contains(const std::vector<Card*>& list, const Card* card) {
    return std::find(list.begin(), list.end(), card) != list.end();
}

int truncate(float v) { return static_cast<int>(v); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Building

DroppingCards* DroppingCards::create(bool allowed) {
    auto* panel = new DroppingCards();
    // Set before init, because initTafdhilLayer reads it to decide whether to build its button and
    // layer.
    panel->tafdhilAllowed = allowed;
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

DroppingCards::~DroppingCards() {
    // The records in placements are raw pointers owned by the panel, so they are freed by hand;
    // the cards and melds go with the unique pointers that hold them.
    for (auto& [id, list] : placements) dropModels(list);
}

bool DroppingCards::init() {
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 150), w, h)) return false;

    jokerSelector = JokerPositionSelector::create();
    jokerSelector->setVisible(false);
    jokerSelector->callback = [this](CardSuit* meld, Card* joker) { onJokerPositionSelected(meld, joker); };
    addChild(jokerSelector, 100);

    auto* background = DrawNode::create();
    UICommonUtil::drawRoundedRect(background, Vec2(0.05f * w, 0.05f * h), Vec2(0.95f * w, 0.95f * h), 18, 50,
        Color4F(Color4B(64, 123, 135, 240)), 2, Color4F::WHITE);
    addChild(background, 0);

    // Close: a white ring around a dot of the panel's colour with an X.
    auto* closeFace = Node::create();
    closeFace->setContentSize(Size(64, 64));
    auto* dots = DrawNode::create();
    dots->drawDot(Vec2(32, 32), 32, Color4F::WHITE);
    dots->drawDot(Vec2(32, 32), 30, Color4F(Color4B(64, 123, 135, 240)));
    closeFace->addChild(dots);
    auto* x = UICommonUtil::createLabel("X", "main", 32);
    x->setPosition(32, 32);
    closeFace->addChild(x);
    closeItem = MenuItemSprite::create(closeFace, nullptr, [this](Ref* sender) { btnCloseClick(sender); });
    auto* closeMenu = Menu::create({closeItem});
    closeMenu->setPosition(0.95f * w, 0.95f * h);
    addChild(closeMenu, 5);

    meldLayer = Layer::create();
    addChild(meldLayer, 2);
    initTafdhilLayer();

    meldButton = ui::Button::create("controls/btn-meld-128.png");
    meldButton->setScale(0.9f);
    meldButton->setPosition(0.95f * w - 80, 0.05f * h + 80);
    meldButton->addClickEventListener([this](Ref* sender) { btnMeldClick(sender); });
    addChild(meldButton, 5);

    resetButton = ui::Button::create("controls/btn-reset.png");
    resetButton->setScale(0.9f);
    resetButton->setPosition(0.95f * w - 202.8f, 0.05f * h + 80);
    resetButton->addClickEventListener([this](Ref* sender) { btnClearClick(sender); });
    addChild(resetButton, 5);

    totalLabel = UICommonUtil::createLabel("", "main", 48);
    totalLabel->setPosition(0.5f * w, 0.95f * h - 50);
    addChild(totalLabel, 5);

    // Hand cards and cards on melds share this one batch, so their drawing orders compare
    // directly. It is a sibling of meldLayer, not its child: hiding meldLayer hides the frames but
    // not the cards.
    cardBatch = SpriteBatchNode::create("cards/zelto-def.png", 29);
    addChild(cardBatch, 20);

    touchListener = EventListenerTouchOneByOne::create();
    // A touch the panel accepts goes no further, so it can't also act on the table beneath.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);
    return true;
}

void DroppingCards::initTafdhilLayer() {
    // Without this mode neither the layer nor the button is made, which is why the other methods
    // test tafdhilAllowed or the pointer before using them.
    if (!tafdhilAllowed) return;
    const Size vs = Director::getInstance().getVisibleSize();
    tafdhilLayer = Layer::create();
    tafdhilLayer->setVisible(false);
    addChild(tafdhilLayer, 3);
    tafdhilButton = ui::Button::create("controls/btn-meld-128.png");
    tafdhilButton->setScale(0.9f);
    tafdhilButton->setPosition(0.05f * vs.width + 80, 0.05f * vs.height + 80);
    tafdhilButton->addClickEventListener([this](Ref*) { toggleTafdhil(); });
    addChild(tafdhilButton, 5);
}

// The panel owns the clone from here on; the plain pointers in the hand row, the melds and the
// joker lists are good until reset() clears cards_.
Card* DroppingCards::own(Card* card) {
    cards_.emplace_back(card);
    return card;
}

CardSuit* DroppingCards::ownMeld() {
    melds_.push_back(std::make_unique<CardSuit>());
    return melds_.back().get();
}

void DroppingCards::dropModels(CardModelList& list) { deleteCardModels(list); }

void DroppingCards::reset() {
    // A pending tap timer from the last use would otherwise clear the count of a double tap begun
    // after the panel is filled again.
    unschedule("double_tap");
    jokerSelector->setVisible(false);
    handRow.clear();
    retrievedJokers.clear();
    setAsideJokers.clear();
    for (auto& [id, list] : placements) dropModels(list);
    placements.clear();
    draggedCard = nullptr;
    // A starting value only; build sets the real minimum as soon as it has a player.
    minimum = 51;
    total = 0;
    laidCount = 0;
    tapCount = 0;
    tafdhilMode = false;
    if (tafdhilLayer) tafdhilLayer->setVisible(false);
    meldLayer->setVisible(true);
    totalLabel->setString("0");
    // Sprites and frames leave the screen before the cards and holders that hold them go.
    cardBatch->removeAllChildren();
    meldLayer->removeAllChildren();
    // Holders point to melds and melds point to cards, so the three levels are cleared from the
    // outside in.
    newMelds.clear();
    tableMeldCopies.clear();
    copyRows.clear();
    melds_.clear();
    cards_.clear();
}

void DroppingCards::build(ZeltoPlayer* forPlayer) {
    // Clearing comes before the test of the player, so a call without one leaves an empty panel
    // rather than the last player's cards.
    reset();
    player = forPlayer;
    if (!player) {
        logError("DroppingCards::build without a player");
        return;
    }
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    // Held to the end of the method, since the hand and the table's melds are read all the way
    // through.
    auto guard = mgr->lock();
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;

    // 2, 3. The minimum and its label.
    minimum = player->hasOpened ? 0 : (mgr->state ? mgr->state->currentMinimum : 0);
    // A player who has opened has a minimum of 0: the label is hidden and the Meld button starts
    // enabled.
    totalLabel->setVisible(minimum > 0);
    totalLabel->setString(std::to_string(minimum));
    totalLabel->setTextColor(minimum < 1 ? kReached : kBelow);
    meldButton->setEnabled(minimum == 0);

    // 4. The hand row.
    const int n = static_cast<int>(player->hand.size());
    // This is the centre of the cards; their lower edge lies 10 above the panel's bottom at 0.05
    // h.
    const float rowY = 0.05f * h + 10 + 0.5f * kCardHeight * handScale;
    for (int i = 0; i < n; ++i) {
        // The row holds clones, so dragging and valuing them leaves the cards in the player's hand
        // alone.
        Card* c = own(player->hand[static_cast<size_t>(i)]->clone());
        c->getSprite()->setScale(handScale);
        c->hide(false);
        // The rank is the place in the row: refreshHand sorts by it and moveBack takes the drawing
        // order from it.
        c->setRank(i);
        c->updatePosition(
            static_cast<float>(truncate((w - static_cast<float>(n * handSpacing)) * 0.5f) + handSpacing * i), rowY,
            true);
        handRow.push_back(c);
        cardBatch->addChild(c->getSprite(), i);
    }

    // 5.
    if (tafdhilAllowed) tafdhilLayer->setVisible(false);

    // 6. Which table melds get a copy, and in which row. A row takes copies while they fit in
    // 0.9 w; rows are added as long as copies remain. Rows that would not fit where three rows
    // of copies at their own scale stand are made smaller (and so hold more copies each) until
    // they do: every copy stays on screen, above the new melds and the hand row.
    struct Planned {
        CardSuit* meld;
        int width;
        size_t row;
    };
    std::vector<Planned> planned;
    std::vector<int> rowWidth, rowCount;
    auto plan = [&](float scale) {
        planned.clear();
        rowWidth.assign(1, 0);
        rowCount.assign(1, 0);
        size_t row = 0;
        for (CardSuit* meld : mgr->tableMelds) {
            // A meld without an open place gets no copy, so nothing can be dropped on it.
            if (!meld || meld->placeableCards.empty()) continue;
            // Each card adds 30, the spacing the copy's holder is given below: four cards at scale
            // 0.5 need (120 + 218) * 0.5 = 169.
            const int width = truncate((30.0f * static_cast<float>(meld->cards.size()) + 218) * scale);
            // A row's first copy is taken however wide it is; without the rowCount test it would
            // leave an empty row behind. On a screen 1280 wide the limit is 1152: copies of 169
            // take 189 each with their gap, so six fit, and a seventh would need 1134 + 189 = 1323
            // and starts a new row.
            if (truncate(0.9f * w) < width + rowWidth[row] + 20 && rowCount[row] > 0) {
                ++row;
                rowWidth.push_back(0);
                rowCount.push_back(0);
            }
            rowWidth[row] = width + rowWidth[row] + 20;
            rowCount[row] += 1;
            planned.push_back({meld, width, row});
        }
    };
    // There is one gap fewer than there are rows, hence the 20 taken off at the end.
    auto rowsHeight = [&](float scale) {
        return static_cast<float>(rowWidth.size()) * (kCopyHeight * scale + 20) - 20;
    };
    const float band = static_cast<float>(kCopyRows) * (kCopyHeight * tableMeldScale + 20) - 20;
    copyScale = tableMeldScale;
    plan(copyScale);
    // Each step takes 5 % off and plans again, as narrower copies may need fewer rows. With
    // tableMeldScale at 0.5 the band is 3 * 149.5 - 20 = 428.5; four rows need 578, and if they
    // stay four, seven steps down to about 0.35 bring them to about 422.
    while (rowsHeight(copyScale) > band && copyScale > kSmallestCopyScale) {
        copyScale = std::max(kSmallestCopyScale, copyScale * 0.95f);
        plan(copyScale);
    }

    // 7. New-meld holders.
    const int k = n - (player->hasDrawn ? 1 : 0);
    // A meld takes at least three cards, and after drawing one card is kept for the discard: 15
    // cards with one drawn leave 14, so there are 14 / 3 = 4 holders. Fewer than three cards give
    // none.
    const int count = k > 2 ? k / 3 : 0;
    const float wn = 338 * newMeldScale, hn = 259 * newMeldScale;
    // The value is the free width on both sides together, so half of it is the left margin. With
    // three holders 169 wide on 1280 the row takes 3 * 189 - 20 = 547, left is 733, and the first
    // centre is (169 + 733) / 2 = 451.
    const float left = w - ((wn + 20) * static_cast<float>(count) - 20);
    // With no copies above, the new melds take the middle of the screen; otherwise they sit 20
    // above the hand row, leaving the upper part to the copies.
    const float meldY = planned.empty() ? 0.5f * h : 0.05f * h + 10 + kCardHeight * handScale + 20 + 0.5f * hn;
    for (int i = 0; i < count; ++i) {
        auto holder = std::make_unique<CardSuitHolder>();
        holder->cardSpacing = 30;
        holder->scale = newMeldScale;
        holder->rotation = 0;
        holder->minSlots = 7;
        holder->frameMargin = 8;
        CardSuit* meld = ownMeld();
        meld->id = kNewMeldIds + i;
        meld->cardLimit = 5;
        holder->cardSuit = meld;
        holder->position = Vec2((wn + left) * 0.5f + (wn + 20) * static_cast<float>(i), meldY);
        meldLayer->addChild(holder->frame, 0);
        holder->refreshCards();
        newMelds.push_back(std::move(holder));
    }

    // 8. The copies of the table melds, row by row from the top.
    const float ht = kCopyHeight * copyScale;
    float x = 0.5f * w - static_cast<float>(rowWidth.front() / 2) + 10;
    float y = 0.95f * h - 80 - 0.5f * ht;
    for (size_t i = 0; i < planned.size(); ++i) {
        const Planned& p = planned[i];
        auto holder = std::make_unique<CardSuitHolder>();
        holder->cardSpacing = 30;
        holder->scale = copyScale;
        holder->rotation = 0;
        // Two slots more than the meld has cards, so that the frame is laid out with room for
        // additions.
        holder->minSlots = static_cast<int>(p.meld->cards.size()) + 2;
        holder->frameMargin = 8;
        CardSuit* copy = ownMeld();
        // The copy keeps the id of its table meld. copyHolder, tableValue and isTableCard rely on
        // it to get from one to the other.
        copy->id = p.meld->id;
        copy->ownerId = p.meld->ownerId;
        copy->cardLimit = 14;
        for (const Card* c : p.meld->cards) {
            Card* clone = own(c->clone());
            copy->cards.push_back(clone);
            cardBatch->addChild(clone->getSprite());
        }
        // The copy is locked once its cards are in; a later change to its card list has to be
        // followed by the same call, as in relock.
        copy->lock(true);
        holder->cardSuit = copy;
        holder->position = Vec2(x + static_cast<float>(p.width / 2), y);
        holder->refreshCards();
        meldLayer->addChild(holder->frame, 0);
        tableMeldCopies.push_back(std::move(holder));
        copyRows.push_back(static_cast<int>(p.row));
        const bool lastOfRow = i + 1 == planned.size() || planned[i + 1].row != p.row;
        if (!lastOfRow) {
            x += static_cast<float>(p.width + 20);
        } else if (p.row + 1 < rowWidth.size()) {
            y -= ht + 20;
            x = 0.5f * w - static_cast<float>(rowWidth[p.row + 1] / 2);
        }
    }
    // The Tafdhil button by its rule with nothing laid; Meld only for a player who has opened.
    refreshDroppedCards();
    meldButton->setEnabled(minimum == 0);
}

// ---------------------------------------------------------------------------------------------
// Small steps

CardSuitHolder* DroppingCards::newMeldHolder(int meldId) {
    // The result is null for an id that is not a new meld's; callers use that to tell a new meld
    // from a copy.
    for (auto& h : newMelds)
        if (h->cardSuit->id == meldId) return h.get();
    return nullptr;
}

CardSuitHolder* DroppingCards::copyHolder(int meldId) {
    for (auto& h : tableMeldCopies)
        if (h->cardSuit->id == meldId) return h.get();
    return nullptr;
}

bool DroppingCards::isRetrieved(const Card* card) const { return contains(retrievedJokers, card); }
bool DroppingCards::inHandRow(const Card* card) const { return contains(handRow, card); }
// The card leaves the list only: its sprite stays in the batch and its object in cards_.
void DroppingCards::leaveHandRow(Card* card) { std::erase(handRow, card); }

// Makes a card a loose hand card again: no fixed value, a joker back at 15, hand scale, visible.
// It neither takes the card off its meld nor places it in the row; the caller does the first and
// calls refreshHand for the second. A card already in the row isn't added twice.
void DroppingCards::giveBack(Card* card) {
    if (!card) return;
    card->valueFixed = false;
    if (isJoker(card)) card->gameValue = 15;
    card->hide(false);
    if (Sprite* s = card->getSprite()) {
        s->setScale(handScale);
        s->setVisible(true);
    }
    if (!inHandRow(card)) handRow.push_back(card);
}

// For a card that never left the row: it glides to its place while its rank puts it back into the
// drawing order that dragging had raised.
void DroppingCards::moveBack(Card* card) {
    if (!card) return;
    Sprite* s = card->getSprite();
    s->stopAllActions();
    s->runAction(MoveTo::create(kMoveBack, card->getInitialPosition()));
    s->setLocalZOrder(card->rank);
}

// Takes the cards off without deleting them, so a caller that wants them back in the hand must
// pass them to giveBack first.
void DroppingCards::emptyMeld(CardSuit* meld) {
    meld->cards.clear();
    meld->jokers.clear();
    meld->extraJokers = 0;
    meld->status = CardSuitStatus::Empty;
    meld->type = CardSuitType::Unknown;
    meld->updatePlacableCards(); // an unknown meld has no open place
}

void DroppingCards::relock(CardSuitHolder& copy) {
    copy.cardSuit->lock(true);
    copy.refreshCards();
}

// Looks up the value a joker has in the real meld, because the clone's own value is overwritten
// with 15 when the player takes it. 15 is also the answer when the meld or the card can't be
// found.
int DroppingCards::tableValue(int meldId, int cardId) const {
    CardSuit* meld = ZeltoGameManager::getInstance()->getCardSuitById(meldId);
    if (meld)
        for (const Card* c : meld->cards)
            if (c->id == cardId) return c->gameValue;
    return 15;
}

// Clones and originals are different objects, so they are matched by id, not by pointer.
bool DroppingCards::isTableCard(int meldId, int cardId) const {
    CardSuit* meld = ZeltoGameManager::getInstance()->getCardSuitById(meldId);
    return meld
        && std::any_of(meld->cards.begin(), meld->cards.end(), [cardId](const Card* c) { return c->id == cardId; });
}

bool DroppingCards::isHandCard(int cardId) const {
    return player
        && std::any_of(player->hand.begin(), player->hand.end(), [cardId](const Card* c) { return c->id == cardId; });
}

// A running action on a retrieved joker means it is still on its way to the row. Laying out the
// row now would cut across that flight, whose last step calls refreshHand anyway.
bool DroppingCards::jokerInFlight() const {
    return std::any_of(retrievedJokers.begin(), retrievedJokers.end(),
        [](Card* j) { return j->hasSprite() && j->getSprite()->getNumberOfRunningActions() > 0; });
}

void DroppingCards::hideSetAsideJokers() {
    for (auto& [id, list] : setAsideJokers)
        for (Card* j : list) j->getSprite()->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Totals and the button rules

void DroppingCards::updateTotal() {
    // Only new melds that are valid count; cards laid on copies add nothing. Valid melds of 30 and
    // 24 points against a minimum of 51 show "54 / 51" in green.
    total = 0;
    for (auto& h : newMelds)
        if (h->cardSuit->status == CardSuitStatus::Valid) total += h->cardSuit->meldPoints();
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", total, minimum);
    totalLabel->setString(text);
    totalLabel->setTextColor(total >= minimum ? kReached : kBelow);
}

// Counts the cards that would really be laid and sets both buttons by the result. It uses total as
// updateTotal last left it, so after a change to a new meld that method runs first.
void DroppingCards::refreshDroppedCards() {
    laidCount = 0;
    for (auto& h : newMelds)
        if (h->cardSuit->status == CardSuitStatus::Valid) laidCount += static_cast<int>(h->cardSuit->cards.size());
    for (auto& [id, list] : placements) laidCount += static_cast<int>(list.size());
    const int onTable = player ? player->cardsOnTable : 0;
    const int retrieved = static_cast<int>(retrievedJokers.size());
    // Meld is allowed when the points suffice or when the whole hand is used. The second case
    // needs 14 cards, plus one for each retrieved joker, since that joker has to be laid as well:
    // 3 on the table and 11 laid are enough with none retrieved, but one short with one.
    meldButton->setEnabled(total >= minimum || onTable + laidCount >= retrieved + 14);
    if (tafdhilAllowed && tafdhilButton) {
        const int jokers = static_cast<int>(std::count_if(handRow.begin(), handRow.end(), isJoker));
        const int handSize = player ? static_cast<int>(player->hand.size()) : 0;
        const int drawn = player && player->hasDrawn ? 1 : 0;
        // The jokers in the row and the laid cards must cover the hand apart from a drawn card.
        // With 15 cards, one of them drawn, 12 laid and 2 jokers left give 14 >= 14; without a
        // joker in the row the button stays off.
        tafdhilButton->setEnabled(jokers > 0 && jokers + laidCount >= retrieved + handSize - drawn);
    }
}

void DroppingCards::refreshHand() {
    // Ranks are renumbered below, so a card that returns may share its rank with another; the
    // stable sort then keeps the later one behind. If B leaves A, B, C, D, then C becomes 1, and B
    // with its old 1 comes back after C. btnClearClick restores the ranks of the real hand.
    std::stable_sort(handRow.begin(), handRow.end(), Croupier::RankComparer());
    const Size vs = Director::getInstance().getVisibleSize();
    const int n = static_cast<int>(handRow.size());
    const int x0 = truncate(0.5f * vs.width - static_cast<float>(n * handSpacing / 2));
    const int y = truncate(0.05f * vs.height + 0.5f * kCardHeight * handScale + 10);
    for (int i = 0; i < n; ++i) {
        Card* c = handRow[static_cast<size_t>(i)];
        c->updatePosition(static_cast<float>(x0 + handSpacing * i), static_cast<float>(y), true);
        c->setRank(i);
        c->getSprite()->setLocalZOrder(i);
        // A joker that lies in the row is open again, whatever value it had on a meld.
        if (isJoker(c)) {
            c->gameValue = 15;
            c->valueFixed = false;
        }
    }
    cardBatch->sortAllChildren();
}

// ---------------------------------------------------------------------------------------------
// Touches

bool DroppingCards::onTouchBegan(Touch* touch, Event*) {
    // The listener stays registered while the panel is hidden, so a hidden panel must turn the
    // touch down or it would swallow the table's.
    if (!isVisibleInTree() || !touch) return false;
    draggedCard = nullptr;
    const Vec2 at = cardBatch->convertToNodeSpace(touch->getLocation());
    // Cards are picked from the hand row alone; a card on a meld can't be dragged off and comes
    // back by double tap or reset.
    if (Card* picked = UICommonUtil::pickCard(handRow, at)) {
        if (tafdhilMode && !isJoker(picked)) return false;
        draggedCard = picked;
        // A retrieved joker still flying to the row stops where it is.
        draggedCard->getSprite()->stopAllActions();
        return true;
    }
    // A touch beside the cards counts as a tap. onTouchEnded acts on the second one, and the timer
    // sets the count back to 0 after 0.2 seconds.
    ++tapCount;
    scheduleOnce([this](float) { tapCount = 0; }, 0.2f, "double_tap");
    return true;
}

void DroppingCards::onTouchMoved(Touch* touch, Event*) {
    if (!draggedCard || !touch) return;
    Sprite* s = draggedCard->getSprite();
    s->setLocalZOrder(kDraggedZ);
    s->setPosition(cardBatch->convertToNodeSpace(touch->getLocation()));
}

void DroppingCards::onTouchCancelled(Touch*, Event*) {
    if (draggedCard) moveBack(draggedCard);
    draggedCard = nullptr;
}

void DroppingCards::onTouchEnded(Touch* touch, Event*) {
    Card* card = draggedCard;
    draggedCard = nullptr;
    if (!touch) {
        if (card) moveBack(card);
        return;
    }
    // The frames are children of meldLayer, so the drop point is needed in its coordinates, while
    // the drag itself used those of cardBatch.
    const Vec2 at = meldLayer->convertToNodeSpace(touch->getLocation());
    if (tafdhilMode) {
        // In this mode nothing can be dropped; a joker that was picked up goes back to the row.
        if (card) moveBack(card);
        return;
    }
    if (!card) {
        if (tapCount >= 2) doubleTapAt(at);
        return;
    }
    releaseCard(card, at);
}

// Tries the new melds, then the copies. Whatever neither takes, because of where it fell or
// because of the rules, glides back to its place.
void DroppingCards::releaseCard(Card* card, const Vec2& at) {
    // The last card of a player who has drawn stays for the discard.
    if (player->hasDrawn && handRow.size() == 1) return moveBack(card);
    // The lay-down already uses the whole hand.
    if (player->cardsOnTable + laidCount >= static_cast<int>(retrievedJokers.size()) + 14) return moveBack(card);
    if (dropOnNewMeld(card, at)) return;
    if (dropOnCopy(card, at)) return;
    moveBack(card);
}

bool DroppingCards::dropOnNewMeld(Card* card, const Vec2& at) {
    for (auto& holder : newMelds) {
        if (!holder->frame->getBoundingBox().containsPoint(at)) continue;
        CardSuit* meld = holder->cardSuit;
        // While a minimum still applies, a retrieved joker can't go on a new meld and so can't
        // help to reach that minimum.
        if (minimum > 0 && isRetrieved(card)) continue;
        if (!meld->isValidToDrop(card)) continue;
        meld->addCardWithNoValidation(card, true);
        holder->refreshCards();
        leaveHandRow(card);
        refreshHand();
        // The meld's points depend on the value chosen for the joker, so the total waits:
        // onJokerPositionSelected or takeBackUnchosenJoker brings it up to date.
        if (meld->type == CardSuitType::Run && hasOpenJoker(meld)) {
            refreshDroppedCards();
            askJokerValue(*holder, nullptr);
        } else {
            updateTotal();
            refreshDroppedCards();
        }
        return true;
    }
    return false;
}

// Either the card takes the place of a joker in the copy, or it is added at an open place. Both
// ways end in a record in placements, which is what btnMeldClick sends.
bool DroppingCards::dropOnCopy(Card* card, const Vec2& at) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    for (auto& holder : tableMeldCopies) {
        if (!holder->frame->getBoundingBox().containsPoint(at)) continue;
        CardSuit* meld = holder->cardSuit;
        std::unique_ptr<PlacableCardModel> result(mgr->getPlacingResult(player, card, meld));
        if (!result || !result->placeable) continue;
        if (result->jokerSlot) {
            Card* joker = meld->replaceJoker(card);
            if (!joker) continue;
            // Remembered so that btnClearClick and returnReplacedJokers can take the joker back to
            // the copy it came from.
            joker->originMeldId = meld->id;
            bool flying = false;
            // A player who has opened, or whose new melds exceed the minimum, gets the joker into
            // the hand at once.
            if (player->hasOpened || minimum < total) {
                retrievedJokers.push_back(joker);
                // The joker flies to the place the laid card had in the row. Only on arrival does
                // refreshHand close up the row, sorted with the joker in it.
                const Vec2 target = card->getInitialPosition();
                handRow.push_back(joker);
                joker->initialPosition = target;
                joker->valueFixed = false;
                joker->gameValue = 15;
                Sprite* s = joker->getSprite();
                s->stopAllActions();
                s->runAction(Sequence::create(
                    Spawn::create(MoveTo::create(kMoveBack, target), ScaleTo::create(kMoveBack, handScale)),
                    CallFunc::create([this] { refreshHand(); })));
                flying = true;
            } else {
                // Not the player's to take yet: it waits beside its copy.
                setAsideJokers[meld->id].push_back(joker);
                joker->getSprite()->setVisible(false);
            }
            recordPlacement(*holder, card, flying);
            return true;
        }
        // A group takes a joker only up to four cards; any other meld needs at least one open
        // place.
        if (isJoker(card)) {
            const bool room =
                meld->type == CardSuitType::Group ? meld->cards.size() < 4 : !meld->placeableCards.empty();
            if (!room) continue;
        } else {
            // An ordinary card must match one of the open places in both type and value.
            const bool entry = std::any_of(
                meld->placeableCards.begin(), meld->placeableCards.end(), [card](const PlacableCardModel* e) {
                    return e->cardType == int(card->cardType) && e->cardValue == int(card->cardValue);
                });
            if (!entry) continue;
        }
        meld->addCardWithNoValidation(card, true);
        // Nothing is recorded yet: the placement is written by onJokerPositionSelected once the
        // joker has a value. If no choice can be offered, askJokerValue takes the joker off the
        // copy again.
        if (isJoker(card) && meld->type == CardSuitType::Run && hasOpenJoker(meld)) {
            leaveHandRow(card);
            holder->refreshCards();
            refreshHand();
            askJokerValue(*holder, card);
            return true;
        }
        recordPlacement(*holder, card, false);
        return true;
    }
    return false;
}

// Stores a newly made model of the card, owned by placements from here on. While a joker is flying
// the row isn't laid out, as the end of the flight does that.
void DroppingCards::recordPlacement(CardSuitHolder& copy, Card* card, bool jokerMoving) {
    placements[copy.cardSuit->id].push_back(CardModel::fromCard(card));
    leaveHandRow(card);
    if (!jokerMoving && !jokerInFlight()) refreshHand();
    copy.refreshCards();
    refreshDroppedCards();
}

// Shows the selector for the given joker, or lets it find one itself in a new meld. If it has
// nothing to ask, the joker can't stay without a value, so it is looked up and given back.
void DroppingCards::askJokerValue(CardSuitHolder& holder, Card* joker) {
    jokerSelector->setVisible(true);
    const bool asked = joker ? jokerSelector->build(&holder, joker) : jokerSelector->build(&holder);
    if (asked) return;
    Card* open = joker ? joker : jokerSelector->joker;
    if (!open) {
        for (Card* j : holder.cardSuit->jokers)
            if (!j->valueFixed) open = j;
    }
    takeBackUnchosenJoker(holder, open);
}

// Undoes the laying of one joker. It finishes the display and the sums even if the joker isn't on
// the meld, so the selector is closed and the panel consistent in either case.
void DroppingCards::takeBackUnchosenJoker(CardSuitHolder& holder, Card* joker) {
    jokerSelector->setVisible(false);
    CardSuit* meld = holder.cardSuit;
    if (joker && meld->contains(joker)) {
        std::vector<Card*> rest;
        for (Card* c : meld->cards)
            if (c != joker) rest.push_back(c);
        if (newMeldHolder(meld->id) == &holder) {
            // A new meld is emptied and filled again card by card, so that its type and status
            // come from the remaining cards. A copy keeps its type: only its list is replaced and
            // locked again.
            emptyMeld(meld);
            for (Card* c : rest) meld->addCardWithNoValidation(c, true);
        } else {
            meld->cards = rest;
            meld->lock(true);
        }
        giveBack(joker);
        // The count is tested first because the index operator would create an empty entry for a
        // meld without placements.
        if (placements.count(meld->id)) {
            auto& list = placements[meld->id];
            list.erase(std::remove_if(list.begin(), list.end(),
                           [joker](CardModel* m) {
                               if (m->id != joker->id) return false;
                               delete m;
                               return true;
                           }),
                list.end());
        }
    }
    holder.refreshCards();
    updateTotal();
    refreshDroppedCards();
    refreshHand();
}

// Called by the selector once the joker has a value. For a copy this is the moment the placement
// is recorded; for a new meld the cards themselves are enough.
void DroppingCards::onJokerPositionSelected(CardSuit* meld, Card* joker) {
    if (!meld || !joker) return;
    CardSuitHolder* holder = newMeldHolder(meld->id);
    if (!holder) {
        holder = copyHolder(meld->id);
        if (!holder) return;
        placements[meld->id].push_back(CardModel::fromCard(joker));
    }
    // The chosen value decides where the joker stands in the meld, so the cards are sorted before
    // they are drawn.
    meld->sortCards();
    holder->refreshCards();
    updateTotal();
    refreshDroppedCards();
    refreshHand();
    jokerSelector->setVisible(false);
    if (meld->type != CardSuitType::Run) return;
    // Another joker of the player's still open in the run is asked about next (a copy's own
    // jokers are the table's, not the player's to place).
    const bool copy = newMeldHolder(meld->id) == nullptr;
    // One joker is asked about at a time: the answer comes back to this method, which then looks
    // for the next open one.
    for (Card* j : meld->jokers) {
        if (!j->valueFixed && !(copy && isTableCard(meld->id, j->id))) {
            askJokerValue(*holder, j);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Giving melds back

void DroppingCards::giveBackNewMeld(CardSuitHolder& holder) {
    // Totals, buttons and the row are left to the caller, which may give back several melds before
    // refreshing once.
    for (Card* c : holder.cardSuit->cards) giveBack(c);
    emptyMeld(holder.cardSuit);
    holder.refreshCards();
}

// Splits the copy's cards by whether the real meld has them, and returns those it doesn't have to
// the hand. False means the player had laid nothing here and the copy is untouched. After true the
// card list has changed, so the caller must lock and redraw the copy.
bool DroppingCards::giveBackCopy(CardSuitHolder& copy) {
    CardSuit* meld = copy.cardSuit;
    std::vector<Card*> keep, back;
    for (Card* c : meld->cards) (isTableCard(meld->id, c->id) ? keep : back).push_back(c);
    if (back.empty()) return false;
    meld->cards = keep;
    for (Card* c : back) giveBack(c);
    dropModels(placements[meld->id]);
    placements.erase(meld->id);
    putBackSetAside(*meld);
    return true;
}

// Returns the jokers that had waited beside the copy, with the value they have on the table. Their
// sprites were only hidden, never removed from the batch, so showing them is enough.
void DroppingCards::putBackSetAside(CardSuit& copy) {
    auto aside = setAsideJokers.find(copy.id);
    if (aside == setAsideJokers.end()) return;
    for (Card* j : aside->second) {
        j->gameValue = tableValue(copy.id, j->id);
        j->getSprite()->setVisible(true);
        copy.cards.push_back(j);
    }
    setAsideJokers.erase(aside);
}

void DroppingCards::doubleTapAt(const Vec2& at) {
    tapCount = 0;
    // New melds are given back one by one only while no joker is retrieved. Afterwards a double
    // tap works on the copies, and btnClearClick is the way to clear a new meld.
    if (retrievedJokers.empty()) {
        for (auto& holder : newMelds) {
            if (!holder->frame->getBoundingBox().containsPoint(at)) continue;
            giveBackNewMeld(*holder);
            updateTotal();
            refreshDroppedCards();
            refreshHand();
            return;
        }
    }
    for (auto& copy : tableMeldCopies) {
        if (!copy->frame->getBoundingBox().containsPoint(at)) continue;
        if (giveBackCopy(*copy)) {
            // Once the player's cards are off the copy, the jokers they had replaced must come
            // home, and returnReplacedJokers locks the copy itself when they are in.
            if (retrievedJokers.empty())
                relock(*copy);
            else
                returnReplacedJokers(*copy);
            updateTotal();
            refreshDroppedCards();
            refreshHand();
        }
        return;
    }
}

void DroppingCards::returnReplacedJokers(CardSuitHolder& copy) {
    CardSuit* meld = copy.cardSuit;
    // The jokers are collected first, because the loop below takes them out of retrievedJokers and
    // a range loop over that list would break.
    std::vector<Card*> returning;
    for (Card* j : retrievedJokers)
        if (j->originMeldId == meld->id) returning.push_back(j);
    for (Card* j : returning) {
        std::erase(retrievedJokers, j);
        j->gameValue = tableValue(meld->id, j->id);
        j->getSprite()->stopAllActions();
        j->getSprite()->setScale(copyScale);
        // A retrieved joker may be in the row, on a new meld or on another copy. From the row it
        // is simply taken; from a meld it is removed first, so that giving the meld back doesn't
        // put it into the hand.
        if (inHandRow(j)) {
            leaveHandRow(j);
        } else if (!meld->contains(j)) {
            for (auto& h : newMelds) {
                if (!h->cardSuit->contains(j)) continue;
                std::erase(h->cardSuit->cards, j);
                giveBackNewMeld(*h);
            }
            for (auto& other : tableMeldCopies) {
                if (other.get() == &copy || !other->cardSuit->contains(j)) continue;
                std::erase(other->cardSuit->cards, j);
                giveBackCopy(*other);
                dropModels(placements[other->cardSuit->id]);
                placements.erase(other->cardSuit->id);
                // The other copy may have given up jokers of its own, so the same is done for it.
                // This comes to an end because each joker has left retrievedJokers before the
                // call.
                returnReplacedJokers(*other);
            }
        }
        if (!meld->contains(j)) meld->cards.push_back(j);
        // Set last, since giving cards back opens a joker's value again, while a joker on the
        // table has a fixed one.
        j->valueFixed = true;
    }
    relock(copy);
    cardBatch->sortAllChildren();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void DroppingCards::btnClearClick(Ref*) {
    if (!player) return;
    // In the Tafdhil mode the melds are left as they are and only the order of the row is
    // restored.
    if (!tafdhilMode) {
        // Retrieved jokers go home first, from wherever the player put them.
        for (Card* j : retrievedJokers) {
            // A joker still in flight is stopped, or its action would carry it away from the meld
            // it is returned to.
            j->getSprite()->stopAllActions();
            leaveHandRow(j);
            for (auto& h : newMelds) std::erase(h->cardSuit->cards, j);
            for (auto& c : tableMeldCopies) std::erase(c->cardSuit->cards, j);
            if (CardSuitHolder* origin = copyHolder(j->originMeldId)) {
                j->gameValue = tableValue(j->originMeldId, j->id);
                j->getSprite()->setVisible(true);
                origin->cardSuit->cards.push_back(j);
            }
        }
        retrievedJokers.clear();
        // By now the jokers are off the new melds, so everything given back here belongs to the
        // hand.
        for (auto& h : newMelds) giveBackNewMeld(*h);
        for (auto& copy : tableMeldCopies) {
            CardSuit* meld = copy->cardSuit;
            std::vector<Card*> keep;
            for (Card* c : meld->cards) {
                // Cards of the real hand go back to the row and the rest stays. The set-aside
                // jokers join before relock, so that the copy is locked with its full set of
                // cards.
                if (isHandCard(c->id))
                    giveBack(c);
                else
                    keep.push_back(c);
            }
            meld->cards = keep;
            putBackSetAside(*meld);
            relock(*copy);
        }
        for (auto& [id, list] : placements) dropModels(list);
        placements.clear();
    }
    for (Card* c : handRow) {
        // refreshHand has been renumbering the row all along; taking the ranks from the real hand
        // brings back the order the player had.
        for (const Card* h : player->hand)
            if (h->id == c->id) c->setRank(h->rank);
    }
    updateTotal();
    refreshDroppedCards();
    refreshHand();
}

void DroppingCards::btnMeldClick(Ref*) {
    logInfo("melding clicked");
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    if (!player) return;
    int localId = player->id;
    {
        auto guard = mgr->lock();
        auto it = mgr->players.find(0);
        // The id of entry 0 in the manager's list of players is used if there is one, otherwise
        // that of the panel's player.
        if (it != mgr->players.end() && it->second) localId = it->second->id;
    }
    auto modelOf = [](const CardSuit* meld) {
        auto* m = new CardSuitModel(meld->id);
        for (const Card* c : meld->cards) m->cards.push_back(CardModel::fromCard(c));
        return m;
    };
    auto usesRetrieved = [this](const CardSuit* meld) {
        return std::any_of(meld->cards.begin(), meld->cards.end(), [this](const Card* c) {
            return std::any_of(
                retrievedJokers.begin(), retrievedJokers.end(), [c](const Card* j) { return j->id == c->id; });
        });
    };
    auto* a = new DropModel();
    a->playerId = localId;
    a->extraCards = 0;
    // The records are copied, because the originals stay with the panel and are freed by reset()
    // or the destructor.
    for (const auto& [id, list] : placements) a->placements[id] = copyCardModels(list);
    auto* b = new DropModel();
    b->playerId = localId;
    b->extraCards = 0;
    for (auto& h : newMelds) {
        const CardSuit* meld = h->cardSuit;
        // Melds that aren't valid stay out of the action. Those using a retrieved joker go into b,
        // because the placements in a must free the joker before it can be laid.
        if (meld->status != CardSuitStatus::Valid) continue;
        (!retrievedJokers.empty() && usesRetrieved(meld) ? b : a)->newMelds.push_back(modelOf(meld));
    }
    auto action = [this](DropModel* drop) {
        auto* act = new ZeltoActionData(ZeltoEvent::CardsDropped, player->id);
        act->drop = drop;
        // The action takes over the drop and its models, so nothing here deletes them after the
        // hand-over.
        act->ownsRecords = true;
        return act;
    };
    ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();
    if (!b->newMelds.empty()) {
        // Both actions go in one call, a before b. When b has no melds it is never handed over,
        // and is deleted here instead.
        dispatcher->processMultipleActions(localId, {action(a), action(b)});
    } else {
        delete b;
        dispatcher->processActions(action(a));
    }
    btnCloseClick(nullptr);
}

// Only announces the closing. Hiding the panel is up to whoever listens for the event, and the
// clones stay until the next build.
void DroppingCards::btnCloseClick(Ref*) {
    Director::getInstance().getEventDispatcher().dispatchCustomEvent(kCloseDropEvent);
}

void DroppingCards::toggleTafdhil() {
    if (!tafdhilLayer) return;
    tafdhilMode = !tafdhilLayer->isVisible();
    tafdhilLayer->setVisible(tafdhilMode);
    meldLayer->setVisible(!tafdhilMode);
    // The cards on the melds aren't children of meldLayer, so their sprites have to be hidden one
    // by one; the row is then shown again.
    for (Node* s : cardBatch->getChildren()) s->setVisible(!tafdhilMode);
    for (Card* c : handRow) c->getSprite()->setVisible(true);
    // On leaving the mode the loop above has made every sprite visible, including jokers waiting
    // beside a copy, so those are hidden once more.
    hideSetAsideJokers();
}
