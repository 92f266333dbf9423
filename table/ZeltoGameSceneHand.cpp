// The offline table: the sorting of the local hand, the enlarged view of one meld, and the table
// menu (music, vibration, back to the home screen).
#include <algorithm>
#include <cmath>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/HandSolution.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayerAssistant.h"
#include "table/HandSolutionPreview.h"
#include "table/ZeltoGameScene.h"
#include "ui/CardSuitHolder.h"
#include "ui/Dialogs.h"
#include "ui/UICommonUtil.h"

using namespace plat;

void ZeltoGameScene::menuDropCardsCallback() {
    if (!localPlayer || !localPlayer->canDrop) return;
    // The meld panel comes with the touch input; without it the button does nothing.
    if (!meldPanel) return;
}

void ZeltoGameScene::onCloseDrop() {
    setTouchEnabled(true);
    // The meld panel, which raises this event when it closes, hides itself here once it is
    // part of the table (with the touch input).
}

void ZeltoGameScene::setTouchEnabled(bool enabled) {
    if (touchListener) touchListener->setEnabled(enabled);
    for (ui::Button* b : touchToggledButtons) b->setEnabled(enabled);
}

void ZeltoGameScene::autoPlay(bool on) {
    if (!localPlayer) return;
    auto lock = gameManager->lock();
    localPlayer->autoPlay = on;
}

void ZeltoGameScene::btnAssistCallback() {
    if (handSolutionPreview->isVisible()) {
        handSolutionPreview->setVisible(false);
        return;
    }
    if (!localPlayer) return;
    std::vector<Card*> hand;
    BotPlayerLevel level;
    bool drawn;
    int minimum;
    {
        auto lock = gameManager->lock();
        hand = localPlayer->hand;
        level = localPlayer->level;
        drawn = localPlayer->hasDrawn;
        minimum = localPlayer->hasOpened ? 1 : gameState->currentMinimum;
        if (!localPlayer->canDraw && !hand.empty()) {
            const int id = ZeltoPlayerAssistant::getCardToFold(level, hand);
            if (Card* c = localPlayer->cardInHand(id)) c->blink();
        }
    }
    auto model = ZeltoPlayerAssistant::getBestSolutionModel(level, hand, drawn, minimum);
    assistSolution_ = ZeltoCommonHelper::buildHandSolution(model.get(), hand);
    handSolutionPreview->setViewModel(assistSolution_.get());
}

// ---------------------------------------------------------------------------------------------
// The enlarged meld

void ZeltoGameScene::showZoomedSuitHolder(CardSuitHolder* holder) {
    zoomLayer->removeAllChildren();
    zoomLayer->unschedule("show_zoom");
    zoomHolder_.reset();
    zoomMeld_.reset();
    zoomCards_.clear();
    if (!holder || !holder->cardSuit) return;

    zoomMeld_ = std::make_unique<CardSuit>();
    int z = 10;
    for (Card* card : holder->cardSuit->cards) {
        zoomCards_.emplace_back(card->clone());
        Card* clone = zoomCards_.back().get();
        Sprite* sprite = clone->getSprite();
        if (!sprite) continue;
        sprite->setScale(1.0f);
        zoomLayer->addChild(sprite, z++);
        zoomMeld_->cards.push_back(clone);
    }
    zoomMeld_->lock(false);

    zoomHolder_ = std::make_unique<CardSuitHolder>();
    zoomHolder_->cardSpacing = 30;
    zoomHolder_->scale = 1.0f;
    zoomHolder_->frameMargin = 8;
    zoomHolder_->minSlots = static_cast<int>(zoomMeld_->cards.size());
    zoomHolder_->cardSuit = zoomMeld_.get();
    zoomHolder_->refresh();
    zoomHolder_->frame->setOpacity(0);
    const Size frame = zoomHolder_->frame->getContentSize();
    const Size size(frame.width + 20, frame.height + 20);
    zoomLayer->setContentSize(size);
    zoomHolder_->position = Vec2(size.width / 2, size.height / 2);
    zoomHolder_->refreshCards();
    zoomLayer->setPosition((visibleSize.width - size.width) / 2, (visibleSize.height - size.height) / 2);
    zoomLayer->addChild(zoomHolder_->frame, 0);
    zoomLayer->setVisible(true);
    LayerColor* zoom = zoomLayer;
    zoomLayer->scheduleOnce([zoom](float) { zoom->setVisible(false); }, 3, "show_zoom");
}

// ---------------------------------------------------------------------------------------------
// The table menu

void ZeltoGameScene::initMenu() { buildMenu(300, {musicToggle(), vibrationToggle()}, 0.66f, 0.15f); }

void ZeltoGameScene::onHomeButton() {
    menuLayer->setVisible(false);
    if (gameState->gameOver) {
        stopGame();
        leaveTable(false);
        return;
    }
    LanguageManager* texts = LanguageManager::getInstance();
    WeakPtr<ZeltoGameScene> self(this);
    ConfirmDialog::Show(texts->getStringForKey("dialog_restart_message"), texts->getStringForKey("dialog_restart_title"),
                        [self](ConfirmDialogResult result) {
                            ZeltoGameScene* table = self.get();
                            if (!table || result != ConfirmDialogResult::Ok) return;
                            table->stopGame();
                            table->leaveTable(true);
                        });
}
