// The shared part of the card tables: the set-up, the local player's touches and the overlays
// that take over the screen for a move (the meld panel, the joker chooser, the enlarged meld).
#include <algorithm>
#include <cmath>

#include "core/ApplicationContext.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/SpriteFrameCache.h"
#include "platform/widgets/Button.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/HandSolution.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayerAssistant.h"
#include "table/CardTable.h"
#include "table/DroppingCards.h"
#include "table/HandSolutionPreview.h"
#include "table/JokerPositionSelector.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr float kPi = 3.14159265358979323846f;
// The fan's angles are kept in degrees, but std::sin and std::cos take radians.
float radians(float degrees) { return degrees * kPi / 180.0f; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

bool CardTable::buildTable(std::shared_ptr<ZeltoGameState> state, const TableSpec& spec) {
    // The steps below depend on each other: gameState and visibleSize are set first because the
    // panels take their first texts and their positions from them. On false the table is not built
    // and mustn't be used.
    if (!Layer::init() || !state) return false;
    gameState = state;
    visibleSize = Director::getInstance().getVisibleSize();
    const float w = visibleSize.width;

    initWinLayer(spec.quitTitle);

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
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    // The listener starts disabled: the table hears no touch until setTouchEnabled(true) is called
    // and mayTakeTouches agrees.
    touchListener->setEnabled(false);

    SpriteFrameCache::getInstance().removeSpriteFramesFromFile("cards/rsp.plist");
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");

    jokerChooser = JokerPositionSelector::create();
    jokerChooser->setVisible(false);
    jokerChooser->callback = [this](CardSuit* meld, Card* card) { onJokerPositionSelected(meld, card); };
    addChild(jokerChooser, 21);

    prepareTable(spec.discardPileShown);
    marksLayer = Layer::create();
    addChild(marksLayer);
    initMusicButton();
    initScorePreviewLayer();

    // The hand's area leaves 260 free on either side and spans y from -100 to 281; at a width of
    // 1280 it runs from x 260 to 1020.
    handArea = Rect(260, -100, w - 520, 381);
    buttonsLayer = Layer::create();
    buttonsLayer->setVisible(spec.buttonsShown);
    addChild(buttonsLayer);
    auto* meld = imageButton("controls/btn-meld-128.png");
    meld->setName("meldButton");
    const Size ms = meld->getContentSize();
    // The button's distance from the right edge is half its scaled width plus 40, cut to a whole
    // number: for a picture 128 wide at scale 1 that gives w - 104.
    meld->setPosition(w - static_cast<float>(static_cast<int>(ms.width / 2 * meld->getScale() + 40)), ms.height / 2);
    meld->addClickEventListener([this](Ref*) { menuDropCardsCallback(); });
    buttonsLayer->addChild(meld);
    touchToggledButtons.push_back(meld);

    initBoardAndCards(spec.deckIsHome);

    meldPanel = DroppingCards::create(state->tafdhil);
    // The panel is null if its init fails; menuDropCardsCallback and onCloseDrop test for that.
    // Order 100 puts it over zoomLayer at 80 and under the result panel at 110.
    if (meldPanel) {
        meldPanel->setContentSize(visibleSize);
        meldPanel->setPosition(0, 0);
        meldPanel->setVisible(false);
        addChild(meldPanel, 100);
    }

    TableTouchInput::Table& seen = *this; // what the input sees of the table
    // The input is made last; as long as it is null the touch handlers do nothing.
    input = std::make_unique<TableTouchInput>(seen, spec.input);
    return true;
}

// ---------------------------------------------------------------------------------------------
// What the touch input sees of the table

bool CardTable::isOnDiscardPile(const Vec2& at) const {
    // The holder's box is compared in the coordinates of tableLayer, so the touch point is
    // converted first; without a holder the answer is false.
    return discardPileHolder && discardPileHolder->getBoundingBox().containsPoint(tableLayer->convertToNodeSpace(at));
}

bool CardTable::isOnMainDeck(const Vec2& at) const {
    return mainDeckHolder && mainDeckHolder->getBoundingBox().containsPoint(tableLayer->convertToNodeSpace(at));
}

bool CardTable::isOnMeld(const CardSuitHolder& holder, const Vec2& at) const {
    return holder.frame && holder.frame->getBoundingBox().containsPoint(tableLayer->convertToNodeSpace(at));
}

Vec2 CardTable::toCardSpace(const Vec2& at) const { return cardBatch->convertToNodeSpace(at); }

void CardTable::stackCard(Card& card, int above) {
    if (card.hasSprite()) cardBatch->reorderChild(card.getSprite(), kHandBaseZ + above);
}

Vec2 CardTable::fanSlot(int slot, int handSize, float& angle) const {
    // The cards lie on a circle of radius R whose top is at the seat, raised by kFanLift. In a
    // hand of 14, slot 7 has angle 0 and stands at the top; slot 0 is 7 steps the other way, so
    // its sine is negative and it lies further left and lower. The angle is handed back in
    // degrees.
    angle = kFanAngleStep * (static_cast<float>(slot) - static_cast<float>(handSize) / 2);
    const float R = kFanRadiusFactor * visibleSize.width;
    const Vec2 seat = seatPoint(localPlayer);
    return Vec2(seat.x + R * std::sin(radians(angle)), kFanLift + seat.y - R + R * std::cos(radians(angle)));
}

float CardTable::deckAngle() const { return static_cast<float>(layout->deckAngle); }

// ---------------------------------------------------------------------------------------------
// Touches

bool CardTable::onTouchBegan(Touch* touch, Event* event) { return input && input->onTouchBegan(touch, event); }

void CardTable::onTouchMoved(Touch* touch, Event* event) {
    if (input) input->onTouchMoved(touch, event);
}

void CardTable::onTouchEnded(Touch* touch, Event* event) {
    if (input) input->onTouchEnded(touch, event);
}

void CardTable::onTouchCancelled(Touch*, Event*) {
    if (input) input->onTouchCancelled();
}

void CardTable::setTouchEnabled(bool on) {
    // A refused request leaves the listener, the buttons and touchOn_ as they were; switching off
    // is never refused.
    if (on && !mayTakeTouches()) return;
    touchOn_ = on;
    if (touchListener) touchListener->setEnabled(on);
    for (ui::Button* b : touchToggledButtons) b->setEnabled(on);
    // A disabled listener hears nothing more of the touch in progress: its card goes back now.
    if (!on && input && input->heldCard) input->onTouchCancelled();
}

void CardTable::moveCardInHand(Card* card, int slot, int handSize) {
    if (input) input->moveCardInHand(card, slot, handSize);
}

void CardTable::showZoomedSuitHolder(CardSuitHolder* holder) {
    if (input) input->showZoomedSuitHolder(holder);
}

// ---------------------------------------------------------------------------------------------
// The overlays of a move

void CardTable::menuDropCardsCallback() {
    if (!localPlayer || !meldPanel) return;
    {
        // canDrop is read under the lock, which is released before the panel is filled, as
        // DroppingCards::build takes a lock itself.
        auto lock = gameManager->lock();
        if (!localPlayer->canDrop) return;
    }
    UICommonUtil::playClick();
    meldPanel->setVisible(true);
    // Switching the touches off also sends a card still held back to the hand and disables the
    // table's buttons beneath the panel.
    setTouchEnabled(false);
    meldPanel->build(localPlayer);
}

void CardTable::onCloseDrop() {
    setTouchEnabled(true);
    if (meldPanel) meldPanel->setVisible(false);
}

void CardTable::onJokerPositionSelected(CardSuit* meld, Card* card) {
    if (jokerChooser) jokerChooser->setVisible(false);
    if (!meld || !card || !gameState || !localPlayer || !input) return;
    bool mine;
    {
        auto lock = gameManager->lock();
        // Both must hold: it is still the player's turn, and the card is still in the hand.
        mine = gameState->currentPlayerId == localPlayer->id && localPlayer->findInHand(card->id) >= 0;
    }
    if (!mine) {
        // The turn went by while the player chose (the server played it): the card goes back.
        input->returnToHand(card);
        return;
    }
    // Set only after the test above, so a card returned to the hand isn't marked as having a
    // chosen value.
    card->valueFixed = true;
    input->sendMove(TableTouchInput::placement(gameState->localPlayerId, card, meld), card);
}

void CardTable::toggleHandSolution(BotPlayerLevel level, bool blinkFold) {
    // A call while the preview is showing just closes it, before any search is made.
    if (handSolutionPreview->isVisible()) {
        handSolutionPreview->setVisible(false);
        return;
    }
    if (!localPlayer) return;
    std::vector<Card*> hand;
    bool drawn;
    {
        auto lock = gameManager->lock();
        // The list is copied under the lock so that the search for the best solution can run after
        // its release. The fold hint stays inside, because the card to blink is looked up in the
        // live hand.
        hand = localPlayer->hand;
        drawn = localPlayer->hasDrawn;
        if (blinkFold && !localPlayer->canDraw && !hand.empty()) {
            const int id = ZeltoPlayerAssistant::getCardToFold(level, hand);
            if (Card* c = localPlayer->cardInHand(id)) c->blink();
        }
    }
    auto model = ZeltoPlayerAssistant::getBestSolutionModel(level, hand, drawn);
    // The preview is handed a raw pointer, so the solution has to be kept in a member rather than
    // in a local that ends with this call.
    assistSolution_ = ZeltoCommonHelper::buildHandSolution(model.get(), hand);
    handSolutionPreview->setViewModel(assistSolution_.get());
}
