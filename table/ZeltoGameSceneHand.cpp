// The offline table: every hand laid out as a fan, the sorting of the local hand, the enlarged
// view of one meld, and the table menu (music, vibration, back to the home screen).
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

namespace {
constexpr float kPi = 3.14159265358979323846f;
float radians(float degrees) { return degrees * kPi / 180.0f; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Hands

void ZeltoGameScene::refreshHand(ZeltoPlayer* player) {
    if (!player) {
        plat::log("player null");
        return;
    }
    std::vector<Card*> hand;
    {
        auto lock = gameManager->lock();
        std::sort(player->hand.begin(), player->hand.end(), Croupier::RankComparer());
        hand = player->hand;
    }
    if (hand.empty()) return;
    const float s = player->seatRotation;
    const Vec2 seat = seatPoint(player);
    const float w = visibleSize.width;
    Vec2 centre;
    float R = opponentFanRadius, g = -4;
    const int rotation = static_cast<int>(s) % 360;
    if (rotation == 0) {
        R = fanRadiusFactor * w;
        centre = Vec2(seat.x + 25, fanLift + seat.y - R);
        g = fanAngleStep;
    } else if (rotation == 270) {
        centre = Vec2(seat.x + R, seat.y);
        g = 4;
    } else if (rotation == 90) {
        centre = Vec2(seat.x - R, seat.y);
    } else {
        centre = Vec2(seat.x, seat.y + R);
    }
    const float n = static_cast<float>(hand.size());
    for (size_t l = 0; l < hand.size(); ++l) {
        Card* card = hand[l];
        Sprite* sprite = card->getSprite();
        if (!sprite) continue;
        sprite->stopAllActions();
        const float angle = s + g * (static_cast<float>(l) - n / 2);
        card->updatePosition(centre.x + R * std::sin(radians(angle)), centre.y + R * std::cos(radians(angle)), true);
        card->setRank(10 * static_cast<int>(l));
        card->hide(player->isOpponent);
        sprite->setScale(player->seatScale);
        sprite->setRotation(angle);
        sprite->setLocalZOrder(handBaseZ + static_cast<int>(l));
    }
    cardBatch->sortAllChildren();
}

void ZeltoGameScene::refreshAllHands() {
    for (const auto& [id, p] : players) refreshHand(p);
}

void ZeltoGameScene::menuSortCardsCallback() {
    UICommonUtil::playClick();
    if (!localPlayer) return;
    {
        auto lock = gameManager->lock();
        std::sort(localPlayer->hand.begin(), localPlayer->hand.end(), Croupier::CardValueComparerReverse1());
        int rank = 1;
        for (Card* c : localPlayer->hand) c->setRank(rank++);
    }
    refreshHand(localPlayer);
}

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

void ZeltoGameScene::initMenu() {
    const float w = visibleSize.width, h = visibleSize.height;
    menuLayer = LayerColor::create(Color4B(10, 10, 10, 220), 120, 300);
    menuLayer->setName("menuLayer");
    menuLayer->setPosition(w - 120, h - 400);
    menuLayer->setVisible(false);
    addChild(menuLayer, 200);

    auto* musicOn = MenuItemImage::create("icons/music-on-64.png", "icons/music-on-64.png");
    musicOn->setTag(1);
    auto* musicOff = MenuItemImage::create("icons/music-off-64.png", "icons/music-off-64.png");
    musicOff->setTag(-1);
    auto* music = MenuItemToggle::createWithCallback(
        [this](Ref* sender) {
            auto* toggle = static_cast<MenuItemToggle*>(sender);
            onMusicSwitch(toggle->getSelectedItem() ? toggle->getSelectedItem()->getTag() : -1);
        },
        {musicOn, musicOff});
    music->setName("musicSwitch");
    music->setSelectedIndex(Audio::getInstance().isBackgroundMusicPlaying() ? 0 : 1);

    auto* vibrateOff = MenuItemImage::create("icons/vibrate-off-64.png", "icons/vibrate-off-64.png");
    vibrateOff->setTag(-1);
    auto* vibrateOn = MenuItemImage::create("icons/vibrate-on-64.png", "icons/vibrate-on-64.png");
    vibrateOn->setTag(1);
    auto* vibration = MenuItemToggle::createWithCallback(
        [this](Ref* sender) {
            auto* toggle = static_cast<MenuItemToggle*>(sender);
            onVibrationSwitch(toggle->getSelectedItem() ? toggle->getSelectedItem()->getTag() : -1);
        },
        {vibrateOff, vibrateOn});
    vibration->setName("vibrationSwitch");
    vibration->setSelectedIndex(vibrationOn ? 1 : 0);

    auto* menu = Menu::create({music, vibration});
    menu->setName("menuSwitches");
    menu->alignItemsVerticallyWithPadding(32);
    menu->setNormalizedPosition(Vec2(0.5f, 0.66f));
    menuLayer->addChild(menu);

    auto* home = ui::Button::create("icons/to-home-64.png");
    home->setName("homeButton");
    home->setTouchEnabled(true);
    home->setAnchorPoint(Vec2(0.5f, 0.5f));
    home->setNormalizedPosition(Vec2(0.5f, 0.15f));
    home->addClickEventListener([this](Ref*) { onHomeButton(); });
    menuLayer->addChild(home);
}

void ZeltoGameScene::toggleMenu() { menuLayer->setVisible(!menuLayer->isVisible()); }

void ZeltoGameScene::onMusicSwitch(int tag) {
    menuLayer->setVisible(false);
    Audio& audio = Audio::getInstance();
    if (tag == -1) {
        musicButton->setEnabled(false);
        audio.stopBackgroundMusic();
    } else if (tag == 1) {
        musicButton->setEnabled(true);
        audio.playBackgroundMusic("sounds/music/" + std::to_string(ApplicationContext::CurrentMusicIndex) + ".mp3", true);
    }
}

void ZeltoGameScene::onVibrationSwitch(int tag) {
    menuLayer->setVisible(false);
    vibrationOn = tag == 1;
    plat::log("vibration tag=%d  vibration=%d", tag, vibrationOn ? 1 : 0);
}

void ZeltoGameScene::onMusicButton() {
    UICommonUtil::playClick();
    Audio& audio = Audio::getInstance();
    audio.stopBackgroundMusic();
    ApplicationContext::CurrentMusicIndex = (ApplicationContext::CurrentMusicIndex + 1) % 21;
    audio.playBackgroundMusic("sounds/music/" + std::to_string(ApplicationContext::CurrentMusicIndex) + ".mp3", true);
}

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
