// The online table and the rules engine's events: the listeners, the deal, the seat clocks and
// the local countdown, auto-play, the round and game ends, the end-of-game panel and the table
// menu.
#include <cmath>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "online/FreeshLayer.h"
#include "online/OnlineZeltoGameScene.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMoveReplayer.h"
#include "table/DroppingCards.h"
#include "table/ScoreLayer.h"
#include "ui/Dialogs.h"
#include "ui/PlayerIcon.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {
// Stops the effect behind `id` and sets it to 0, the value for "nothing playing". A second call
// therefore does nothing, and updateTimer can start the sound again.
void stopSound(int& id) {
    if (id != 0) Audio::getInstance().stopEffect(static_cast<unsigned>(id));
    id = 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Listeners

void OnlineZeltoGameScene::initCustomEvents() {
    // The names from tableEventNames() are cleared before anything is added, so calling this again
    // does not leave a second listener that would run a handler twice.
    EventDispatcher& events = Director::getInstance().getEventDispatcher();
    for (const std::string& name : tableEventNames()) events.removeCustomEventListeners(name);
    forgetListeners();
    // The two adapters, `with` for this class and `base` for CardTable, turn a member function
    // into a listener that ignores a null event, which lets the handlers take a reference.
    auto with = [this](void (OnlineZeltoGameScene::*handler)(const ZeltoCustomEventData&)) {
        return [this, handler](ZeltoCustomEventData* ev) {
            if (ev) (this->*handler)(*ev);
        };
    };
    auto base = [this](void (CardTable::*handler)(const ZeltoCustomEventData&)) {
        return [this, handler](ZeltoCustomEventData* ev) {
            if (ev) (this->*handler)(*ev);
        };
    };
    addListener("GAME_STARTED", with(&OnlineZeltoGameScene::onGameStarted));
    addListener("ROUND_STARTED", with(&OnlineZeltoGameScene::onRoundStarted));
    addListener("EVENT_CARDS_DROPPED", base(&CardTable::onCardsDropped));
    addListener("ANIMATE_CARD", base(&CardTable::onAnimateCard));
    // The clocks stop even when the event carries no data; only the round's own handling needs it.
    addListener("ROUND_OVER", [this](ZeltoCustomEventData* ev) {
        stopSeatClocks();
        if (ev) onRoundOver(*ev);
    });
    addListener("GAME_OVER", base(&CardTable::onGameOver));
    addListener("PLAYER_OUT", base(&CardTable::onPlayerOut));
    addListener("SKIP_TURN", [this](ZeltoCustomEventData*) { onSkipTurn(); });
    addListener("START_TIMER_THROW", [this](ZeltoCustomEventData*) { startSeatClocks(throwSeconds); });
    // The flag has to fall together with the "counter" schedule: startSeatClocks schedules a new
    // one only while timerTicking_ is false, so a flag left true would leave the next turn without
    // a countdown.
    addListener("STOP_TIMER", [this](ZeltoCustomEventData*) {
        countdownLabel->setVisible(false);
        unschedule("counter");
        timerTicking_ = false;
        stopSeatClocks();
    });
    addListener("START_TIMER_GET", [this](ZeltoCustomEventData*) { startSeatClocks(drawSeconds); });
    addListener("AUTO_PLAY_OFF", [this](ZeltoCustomEventData*) { onAutoPlayOff(); });
    addListener("EVENT_CLOSE_DROP", [this](ZeltoCustomEventData*) { onCloseDrop(); });
    addListener("REFILL_MAIN_DECK", [this](ZeltoCustomEventData* ev) {
        stopSeatClocks();
        if (ev) onRefillMainDeck(*ev);
    });
}

// The event's callback runs last, when touches are on, the marks are gone and the score board has
// its players.
void OnlineZeltoGameScene::onGameStarted(const ZeltoCustomEventData& event) {
    setTouchEnabled(true);
    marksLayer->removeAllChildren();
    scoreBoard->refreshPlayers();
    if (event.callback) event.callback();
}

// Blocks the layer when the second table turn is shown. onAutoPlayOff keeps the same limit: below
// 2 turns it resets the layer, from 2 on it blocks it.
void OnlineZeltoGameScene::onDrawOrThrowShown() {
    if (redealLayer && gameState->tableTurns == 2) redealLayer->blockFreesh();
}

// ---------------------------------------------------------------------------------------------
// Round start and the deal

void OnlineZeltoGameScene::onRoundStarted(const ZeltoCustomEventData& event) {
    // A countdown left from the round before would go on ticking through the deal, so label,
    // schedule, flag and sound are reset together.
    countdownLabel->setVisible(false);
    unschedule("counter");
    timerTicking_ = false;
    stopSound(countdownSound_);
    resetTurnPointers();
    minimumLabel->setString(std::to_string(gameState->currentMinimum));
    scoreBoard->refreshScore();
    // The icon's index is compared with the starter's id, so playerIcons must stay in the order of
    // the player ids. startSeatClocks relies on the same order.
    for (size_t i = 0; i < playerIcons.size(); ++i)
        if (playerIcons[i]->dealerBadge)
            playerIcons[i]->dealerBadge->setVisible(static_cast<int>(i) == gameState->starterId);
    discardMeldHolders();
    // This only schedules the deal and returns at once, so the layer below is reset while the
    // cards are still flying. The event's callback waits for the deal to end.
    distributeCards(event.callback);
    if (redealLayer && !(localPlayer && localPlayer->dumbAutoPlay)) redealLayer->reset();
}

// Deals by giving the cards staggered start delays: the actions are all handed over now, but each
// waits its turn, from the starter's hand along the `next` chain.
void OnlineZeltoGameScene::distributeCards(std::function<void()> done) {
    setTouchEnabled(false);
    const int active = countActivePlayers();
    ZeltoPlayer* starter = playerById(gameState->starterId);
    stackForDeal(active, starter);
    cardBatch->sortAllChildren();
    // J is the running delay in seconds. With two hands of three cards, the first leaves at 0.2,
    // 0.25 and 0.3 and is refreshed at 0.35 + 0.6 = 0.95; the second starts at 0.55 and is
    // refreshed at 1.3; the deal ends at 1.5.
    float J = 0.2f;
    ZeltoPlayer* p = starter;
    // The count bounds the walk, so a `next` chain that closes into a ring is not dealt twice. A
    // null starter deals nothing.
    for (int k = 0; k < active && p; ++k, p = p->next) {
        const Vec2 seat = seatPoint(p);
        const float rotation = std::trunc(p->seatRotation);
        const bool faceDown = handFaceDown(p);
        for (Card* card : p->hand) {
            // A card without a sprite is skipped before J grows, so it leaves no gap in the
            // rhythm.
            Sprite* sprite = card->getSprite();
            if (!sprite) continue;
            card->hide(faceDown);
            // refreshInitialPosition comes after the half-second flight, when the sprite stands at
            // the seat. The callback holds a bare Card pointer, so the card must outlive this
            // sequence.
            sprite->runAction(Sequence::create(DelayTime::create(J),
                Spawn::create(MoveTo::create(0.5f, seat),
                    CallFunc::create([] { UICommonUtil::playEffect("sounds/card-place.wav", 0.1f); }),
                    RotateTo::create(0.5f, rotation)),
                CallFunc::create([card] { card->refreshInitialPosition(); })));
            J += 0.05f;
        }
        // The loop moves `p` on before the timer fires, so the timer gets its own copy. The
        // player's id in the key keeps the timers apart and lets clearGame cancel them.
        ZeltoPlayer* seated = p;
        scheduleOnce(
            [this, seated](float) { refreshHand(seated); }, J + 0.6f, "refresh_after_" + std::to_string(p->id));
        J += 0.2f;
    }
    // J already includes the 0.2 s pause after the last hand, so this falls 0.2 s after that
    // hand's refresh. With nobody to deal to, the callback still comes, after 0.8 s.
    const float H = active > 0 ? J + 0.6f : 0.8f;
    scheduleOnce(
        [this, done](float) {
            // Touches come back before the callback, so `done` has the last word on them. If
            // clearGame cancels this timer, `done` is not called.
            setTouchEnabled(true);
            menuSortCardsCallback();
            if (done) done();
        },
        H, "wait_distribute_cards");
}

// ---------------------------------------------------------------------------------------------
// Clocks

void OnlineZeltoGameScene::stopSeatClocks() {
    for (PlayerIcon* icon : playerIcons) icon->stopTimer();
}

// Restarts the badge clock of the current player and, on the local player's turn, the one-second
// countdown. `countdown` is set on other players' turns too, but no tick is started for them here.
void OnlineZeltoGameScene::startSeatClocks(int seconds) {
    countdown = seconds;
    const int current = gameState->currentPlayerId;
    for (size_t i = 0; i < playerIcons.size(); ++i) {
        playerIcons[i]->stopTimer();
        if (static_cast<int>(i) == current) playerIcons[i]->startTimer(static_cast<float>(seconds));
    }
    if (!localPlayer || current != localPlayer->id) return;
    // When the throw phase follows the draw phase without a stop between, the running schedule is
    // kept and only `countdown` starts over; a second schedule is not wanted.
    if (!timerTicking_) {
        timerTicking_ = true;
        schedule([this](float dt) { updateTimer(dt); }, 1.0f, "counter");
    }
    // The observer hears true while the player has yet to draw and false when a throw is due.
    if (observer.localTurn && localPlayer->type == PlayerType::Human) observer.localTurn(!localPlayer->hasDrawn);
}

// Runs once a second and lowers the count before showing it. Started with 10, the label shows 9, 8
// and 7 in green, then 6 down to 1 in red with the sound, and at 0 the turn is closed locally.
void OnlineZeltoGameScene::updateTimer(float) {
    --countdown;
    countdownLabel->stopAllActions();
    countdownLabel->setString(std::to_string(countdown));
    // A red tick leaves the label at scale 3 and opacity 0, so both are restored before the next
    // number is shown.
    countdownLabel->setScale(1.0f);
    countdownLabel->setOpacity(255);
    countdownLabel->setVisible(true);
    if (countdown >= 7) {
        countdownLabel->setTextColor(Color4B(20, 255, 20, 255));
    } else if (countdown >= 1) {
        // The stored id keeps the effect from being started again on each red tick; stopSound sets
        // it back to 0.
        if (countdownSound_ == 0)
            countdownSound_ = static_cast<int>(Audio::getInstance().playEffect("sounds/timer-1.m4a", false, 1, 0, 1));
        countdownLabel->setTextColor(Color4B(255, 20, 20, 255));
        countdownLabel->runAction(Spawn::create(ScaleTo::create(0.7f, 3.0f), FadeOut::create(0.7f)));
    } else {
        // The local clock ran out: the server plays the turn; nothing is sent from here.
        countdownLabel->setVisible(false);
        unschedule("counter");
        timerTicking_ = false;
        stopSound(countdownSound_);
        UICommonUtil::playEffect("sounds/check-press.mp3", 1);
        setTouchEnabled(false);
        if (meldPanel) meldPanel->setVisible(false);
        if (redealLayer) redealLayer->blockFreesh();
        refreshHand(localPlayer);
    }
}

// ---------------------------------------------------------------------------------------------
// Auto-play

void OnlineZeltoGameScene::onAutoPlayOff() {
    if (localPlayer) {
        localPlayer->dumbAutoPlay = false;
        localPlayer->autoPlay = false;
        localPlayer->dumbTurnsLeft = 0;
    }
    setTouchEnabled(true);
    if (redealLayer) {
        if (gameState->tableTurns < 2)
            redealLayer->reset();
        else
            redealLayer->blockFreesh();
    }
    UICommonUtil::playEffect("sounds/counter.wav", 1);
}

void OnlineZeltoGameScene::initAutoPlayingLayer() {
    if (autoPlayBanner_) autoPlayBanner_->removeFromParentAndCleanup(true);
    const float width = 3.95f * 180 * 1.4f - 5, height = 1.3f * 180 * 1.4f;
    // The layer's own colour has alpha 0; what is seen is the rounded frame drawn at z-order -1,
    // behind the label and the button.
    autoPlayBanner_ = LayerColor::create(Color4B(10, 10, 10, 0), width, height);
    auto* frame = DrawNode::create();
    UICommonUtil::drawRoundedRect(frame, Vec2(0, 0), Vec2(width, height), 38, 80, Color4F(Color4B(10, 10, 10, 220)), 1,
        Color4F(Color4B(10, 10, 10, 0)));
    autoPlayBanner_->addChild(frame, -1);
    LanguageManager* texts = LanguageManager::getInstance();
    auto* label = UICommonUtil::createLabel(
        texts->getStringForKey("label_autoplay_activated"), "main", UICommonUtil::fontSize("main", 1));
    label->setNormalizedPosition(Vec2(0.5f, 0.8f));
    autoPlayBanner_->addChild(label);
    auto* play = ui::Button::create("controls/btn-blue.png");
    play->setTitleText(texts->getStringForKey("btn_play_label"));
    play->setTitleFontSize(32);
    play->setNormalizedPosition(Vec2(0.5f, 0.55f));
    LayerColor* banner = autoPlayBanner_;
    // On the local player's own turn auto-play is not cut off: the flags stay set, with
    // dumbTurnsLeft at 1. At other times AUTO_PLAY_OFF is posted, and onAutoPlayOff clears the
    // flags.
    play->addClickEventListener([this, banner](Ref*) {
        UICommonUtil::playEffect("sounds/button-click.wav", 0.3f);
        if (localPlayer && gameState->currentPlayerId == localPlayer->id) {
            localPlayer->dumbAutoPlay = true;
            localPlayer->autoPlay = true;
            localPlayer->dumbTurnsLeft = 1;
        } else {
            post(
                [this] { Director::getInstance().getEventDispatcher().dispatchCustomEvent("AUTO_PLAY_OFF", nullptr); });
        }
        banner->runAction(MoveBy::create(0.3f, Vec2(0, -225)));
    });
    autoPlayBanner_->addChild(play);
    // Below the bottom edge: nothing brings it up.
    autoPlayBanner_->setPosition(visibleSize.width / 2 - width / 2, -height);
    addChild(autoPlayBanner_, 200);
}

// Switching off changes only the flags. Switching on also ends the local countdown and, if it is
// the local player's turn, hands the engine the phase that is due.
void OnlineZeltoGameScene::autoPlay(bool on, bool dumb) {
    if (!localPlayer) return;
    localPlayer->autoPlay = on;
    localPlayer->dumbAutoPlay = dumb;
    if (!on) return;
    countdownLabel->setVisible(false);
    unschedule("counter");
    timerTicking_ = false;
    stopSound(countdownSound_);
    if (gameState->currentPlayerId != localPlayer->id) return;
    // canDraw is tested first, so a player who may still draw takes the turn, and a throw is
    // chosen only when drawing is over. If neither holds, the phase is None.
    const ZeltoEvent phase = localPlayer->canDraw ? ZeltoEvent::TakeTurn
        : localPlayer->hasDrawn                   ? ZeltoEvent::ThrowTurn
                                                  : ZeltoEvent::None;
    ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(phase, localPlayer->id));
}

// ---------------------------------------------------------------------------------------------
// Round end

void OnlineZeltoGameScene::finishRound(const ZeltoCustomEventData& event) {
    plat::log("******************************ROUND OVER*******************************");
    // Seconds until the next round is asked for. A redeal takes 3.5, which leaves time to see the
    // hands turned up and gathered on the discard pile.
    float wait = 1.5f;
    if (gameState->redeal) {
        setTouchEnabled(false);
        for (const auto& [id, p] : players)
            for (Card* card : p->hand) {
                Sprite* sprite = card->getSprite();
                if (!sprite) continue;
                card->hide(false);
                sprite->runAction(Sequence::create(Spawn::create(MoveTo::create(0.5f, discardPilePosition),
                                                       RotateTo::create(0.2f, 0), ScaleTo::create(0.2f, 0.6f)),
                    CallFunc::create([card] { card->refreshInitialPosition(); })));
            }
        wait = 3.5f;
    } else {
        scoreBoard->refreshScore();
        if (!(localPlayer && localPlayer->dumbAutoPlay)) {
            scoreBoard->show(true);
            // The timer is scheduled on the board and captures only the board, so it needs nothing
            // from the table when it fires.
            ScoreLayer* board = scoreBoard;
            board->scheduleOnce([board](float) { board->show(false); }, 4, "auto_hide_score");
        }
    }
    if (redealLayer) redealLayer->blockFreesh();
    countdownLabel->setVisible(false);
    unschedule("counter");
    timerTicking_ = false;
    stopSound(countdownSound_);
    // The callback is copied because the timer runs after this call, when `event` may no longer
    // exist.
    std::function<void()> next = event.callback;
    scheduleOnce(
        [this, next](float) {
            // Touches stay off while the round changes, and the replayer is pumped only after the
            // callback has run.
            setTouchEnabled(false);
            if (next) next();
            replayer->pump();
        },
        wait, "delayed_round_start");
}

// ---------------------------------------------------------------------------------------------
// Game end

void OnlineZeltoGameScene::endGame(const ZeltoCustomEventData& event, bool) {
    // Copied first, since it is called only after the engine has been stopped. The order matters:
    // table cleared, panel shown, engine stopped, replayer emptied, then the callback and the
    // observer.
    std::function<void()> continuation = event.callback;
    clearGame();
    showWinnerLayer();
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    replayer->clear("the game is over");
    if (continuation) continuation();
    if (observer.gameOverShown) observer.gameOverShown();
}

// Ends the game without an event: unlike endGame, it calls no callback or observer and leaves the
// replayer's queue alone.
void OnlineZeltoGameScene::finishGame() {
    clearGame();
    showWinnerLayer();
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
}

void OnlineZeltoGameScene::clearGame() {
    // Nothing of the game before may move a card afterwards: the deal's and the rounds' timers go.
    for (const char* name : {"wait_distribute_cards", "delayed_round_start", "delayed_animation", "delayed_start"})
        unschedule(name);
    // The keys must match those distributeCards builds, or a hand would be refreshed after the
    // table is cleared.
    for (const auto& [id, p] : players) unschedule("refresh_after_" + std::to_string(id));
    if (redealLayer) redealLayer->blockFreesh();
    stopSeatClocks();
    setTouchEnabled(false);
    countdownLabel->setVisible(false);
    unschedule("counter");
    timerTicking_ = false;
    stopSound(countdownSound_);
    clearTable(1, 2); // the deck's cards at z-order 2 i + 1
}

void OnlineZeltoGameScene::showWinnerLayer() {
    // Without a local player this is false, and the panel shows the losing text.
    const bool won = localPlayer && gameState->winnerId == localPlayer->id;
    LanguageManager* texts = LanguageManager::getInstance();
    showResultPanel(won, texts->getStringForKey(won ? "label_you_win" : "label_you_lose"), rewardCoins, rewardXp);
}

void OnlineZeltoGameScene::onQuitButton() {
    UICommonUtil::playEffect("sounds/button-click.wav", 0.3f);
    winLayer->setVisible(false);
    leaveAfter(3);
}

// ---------------------------------------------------------------------------------------------
// Table menu

void OnlineZeltoGameScene::initMenu() {
    auto* chat = switchItem(
        "icons/chat-on-64.png", "icons/chat-off-64.png", true, false, [this](int tag) { chatOn = tag == 1; });
    buildMenu(400, {musicToggle(), vibrationToggle(), chat}, 0.625f, 0.125f);
}

void OnlineZeltoGameScene::onHomeButton() {
    menuLayer->setVisible(false);
    LanguageManager* texts = LanguageManager::getInstance();
    // The answer comes later; it is bound to the table through plat::owned. Any result but Ok
    // leaves the game running with the menu closed.
    ConfirmDialog::Show(texts->getStringForKey("dialog_restart_message"),
        texts->getStringForKey("dialog_restart_title"),
        plat::owned<ConfirmDialogResult>(this, [](OnlineZeltoGameScene& table, ConfirmDialogResult result) {
            if (result != ConfirmDialogResult::Ok) return;
            UICommonUtil::playClick();
            table.leaveAfter(2);
        }));
}
