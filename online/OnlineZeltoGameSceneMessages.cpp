// The online table and the game server: its messages, the replay of the other players' moves,
// the rejoin after a lost connection and the load of the server's state.
#include <cmath>
#include <exception>
#include <unordered_map>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "net/GenericRequestData.h"
#include "net/Room.h"
#include "net/WSMessage.h"
#include "online/FreeshLayer.h"
#include "online/OnlineZeltoGameScene.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/CheckBox.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMessageData.h"
#include "rules/ZeltoMoveReplayer.h"
#include "rules/ZeltoStateRestore.h"
#include "rules/ZeltoTableSeats.h"
#include "table/DroppingCards.h"
#include "table/ScoreLayer.h"
#include "ui/ConnectToServerLayer.h"
#include "ui/GameLayout.h"
#include "ui/PlayerIcon.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {
// Keeps the table in step with the game server: room messages and lobby replies come in, are
// offered to registered handlers first, and then change the seats, feed the replayer or load a
// state picture. After a lost connection control runs from onConnectionState through onLobbyJoined
// and onRoomJoined to requestGameState, and ends in loadCurrentState. The flag waitingForState
// spans the last two: while it is set, game actions are dropped and the local player's moves are
// refused. Once leaving is set, incoming messages, replies and connection changes are ignored. The
// local moves at the end go straight to the game manager and report success by looking at the hand
// afterwards.
constexpr float kPi = 3.14159265358979323846f;
}

// ---------------------------------------------------------------------------------------------
// Server messages

void OnlineZeltoGameScene::onServerMessageReceived(WSMessage* message) {
    // Once the way back to the lobby has begun nothing may touch the table again, so even the
    // registered handlers are skipped.
    if (!message || leaving) return;
    const int type = message->MessageType;
    auto handlers = messageHandlers_.find(type);
    // Handlers run before the room check below, so they also see messages whose ReferenceId is
    // another room's and must check it themselves where it matters. The first one to return true
    // ends the handling.
    if (handlers != messageHandlers_.end())
        for (const MessageHandler& h : handlers->second)
            if (h && h(*message)) return;
    if (message->ReferenceId != roomId) return;
    // A message that cannot be parsed or handled is logged with its type and dropped; the
    // exception does not travel up into the caller.
    try {
        switch (toMessageType(type)) {
            case MessageTypes::KickOut:
                // Being kicked out does not close the table here. It only sends LeaveRoom, and the
                // table goes when the reply reaches onRoomLeft, or onServerRequestFailed if the
                // request fails.
                if (GameServerProxy::getInstance()->getConnectionState() == ProxyConnectionState::Connected)
                    send(MessageTypes::LeaveRoom, "");
                return;
            case MessageTypes::GameStarted: post([this] { startGame(); }); return;
            case MessageTypes::GameActionMessage:
                if (waitingForState) return; // the state that follows holds its effect
                replayGameAction(message->Data);
                return;
            case MessageTypes::GetGameStateResponse:
                // Only a reply that was asked for is loaded, since a load rebuilds the whole
                // table. If two requests were sent, the first reply clears the flag and the second
                // is ignored here.
                if (!waitingForState) {
                    plat::log("OnlineZeltoGameScene: a state reply while not waiting: ignored");
                    return;
                }
                loadCurrentState(ServerZeltoGameState::parse(message->Data));
                return;
            default: return;
        }
    } catch (const std::exception& e) {
        plat::log("error onServerMessageReceived MSG Type:%d exception: %s", type, e.what());
    } catch (...) { plat::log("error onServerMessageReceived Generic MSG Type:%d ", type); }
}

// Parses one move and hands it to the replayer, which decides when the engine can take it. It
// catches its own exceptions, so a broken move is logged as a game action and the moves already
// held stay untouched.
void OnlineZeltoGameScene::replayGameAction(const std::string& data) {
    try {
        ZeltoMessageData m = ZeltoMessageData::parseValue(data);
        if (m.AS.empty()) return;
        replayer->receive(std::move(m));
    } catch (const std::exception& e) { plat::log("error MessageTypes::GameActionMessage exception: %s", e.what()); }
}

// Counterpart of onServerMoveReplayed: touch is taken away here and given back there, so the
// player cannot act while the server's move for this seat is under way.
void OnlineZeltoGameScene::onServerMoveTaken() {
    // The local turn belongs to the server now.
    setTouchEnabled(false);
    if (meldPanel) meldPanel->setVisible(false);
}

void OnlineZeltoGameScene::onServerMoveReplayed() {
    setTouchEnabled(true);
    if (redealLayer) {
        // The redeal vote is open only in the first table turn: with tableTurns at 1 the layer is
        // reset, from 2 on it is blocked. loadCurrentState applies the same limit.
        if (gameState->tableTurns < 2)
            redealLayer->reset();
        else
            redealLayer->blockFreesh();
    }
}

void OnlineZeltoGameScene::onLobbyActionDone(MessageTypes type, const std::string& id, const MessagePayload& payload) {
    if (leaving) return;
    // Extra handlers come before the table's own, and outside the try below. One that returns true
    // keeps the table's handling from running, for instance the seat refresh on a join.
    auto handlers = lobbyHandlers_.find(toInt(type));
    if (handlers != lobbyHandlers_.end())
        for (const LobbyActionHandler& h : handlers->second)
            if (h && h(id, payload)) return;
    // The table's own handling: one handler per kind, the other kinds are not the table's.
    using Handler = void (OnlineZeltoGameScene::*)(const std::string& id, const MessagePayload& payload);
    // Built once and shared by all tables, which works because it holds member pointers and no
    // object. A new kind of reply needs an entry here as well as its method; a kind without one is
    // silently ignored.
    static const std::unordered_map<MessageTypes, Handler> own = {
        {MessageTypes::JoinLobbyResponse, &OnlineZeltoGameScene::onLobbyJoined},
        {MessageTypes::JoinRoomResponse, &OnlineZeltoGameScene::onRoomJoined},
        {MessageTypes::JoinRoomNotification, &OnlineZeltoGameScene::onPlayerJoined},
        {MessageTypes::LeaveRoomResponse, &OnlineZeltoGameScene::onRoomLeft},
        {MessageTypes::LeaveRoomNotification, &OnlineZeltoGameScene::onPlayerLeft},
        {MessageTypes::RewardNotification, &OnlineZeltoGameScene::onRewarded},
        {MessageTypes::PlayerReadyNotification, &OnlineZeltoGameScene::onPlayerReady},
    };
    auto handler = own.find(type);
    if (handler == own.end()) return;
    try {
        (this->*handler->second)(id, payload);
    } catch (const std::exception& e) {
        plat::log("error onServerMessageReceived MSG Type:%d exception: %s", toInt(type), e.what());
    }
}

// Second step of the rejoin. If the lobby still names this room, the table asks to join it again
// and stays. Otherwise the seat is gone, so it sends LeaveRoom when connected and returns to the
// lobby without waiting for an answer.
void OnlineZeltoGameScene::onLobbyJoined(const std::string&, const MessagePayload&) {
    GameServerProxy* proxy = GameServerProxy::getInstance();
    if (proxy->currentLobby && proxy->currentLobby->RoomId == roomId) {
        plat::log("JoinLobbyResponse with previous room");
        GenericRequestData rejoin;
        rejoin.Id = roomId;
        rejoin.Value = -1;
        send(MessageTypes::JoinRoom, rejoin.Serialize());
    } else {
        plat::log("JoinLobbyResponse without previous room");
        if (proxy->getConnectionState() == ProxyConnectionState::Connected) send(MessageTypes::LeaveRoom, "");
        leaveForLobby();
    }
}

void OnlineZeltoGameScene::onRoomJoined(const std::string& id, const MessagePayload&) {
    if (id != roomId) return;
    GameServerProxy* proxy = GameServerProxy::getInstance();
    // The client replaced its current room on the reset: the table holds the new one.
    if (proxy->currentRoom && proxy->currentRoom->Id == roomId) room = proxy->currentRoom;
    // A room that is no longer open has a game under way, so the table must load its state. While
    // the room is open there is no request and the table stays as it is.
    if (!room->IsOpen) requestGameState();
}

void OnlineZeltoGameScene::onPlayerJoined(const std::string& id, const MessagePayload& payload) {
    if (id != roomId) return;
    const User* newcomer = payload.get<MessageTypes::JoinRoomNotification>();
    refreshPlayerIcons();
    refreshReadyPanel();
    // The seats are refreshed even when the payload holds no user; only the alert and the takeover
    // of a game player need one.
    if (!newcomer) return;
    UICommonUtil::ShowAlert(textorder::shown(newcomer->DisplayName) + " "
            + LanguageManager::getInstance()->getStringForKey("label_joined_table"),
        3);
    if (!started) return;
    // A late entrant into a free seat takes that seat's game player.
    auto lock = gameManager->lock();
    // The seat number comes from room->Players, so the room must already list the newcomer when
    // this runs. It is then turned into the local index by means of seatOffset.
    for (const auto& [seat, user] : room->Players) {
        if (user.Username != newcomer->Username) continue;
        const int i = ZeltoTableSeats::localIndex(seat, seatOffset, gameState->nbPlayers);
        // Index 0 is the local player and is never handed to a newcomer; a negative index names no
        // player here and is skipped too.
        ZeltoPlayer* p = i > 0 ? playerById(i) : nullptr;
        if (!p) continue;
        p->userName = newcomer->Username;
        p->name = textorder::shown(newcomer->DisplayName);
        p->type = PlayerType::Remote;
    }
}

void OnlineZeltoGameScene::onRoomLeft(const std::string& id, const MessagePayload&) {
    // Also the end of a kick-out, whose LeaveRoom is answered here.
    if (id == roomId) post([this] { leaveForLobby(); });
}

// What happens to the seat depends on started. In a running game the player stays in play as
// Remote under a bot's badge, so the turn order keeps its seats; before the start the badge is
// simply emptied. The alert and the observer follow in both cases.
void OnlineZeltoGameScene::onPlayerLeft(const std::string& id, const MessagePayload& payload) {
    if (id != roomId) return;
    const User* leaver = payload.get<MessageTypes::LeaveRoomNotification>();
    if (!leaver) return;
    // A notice about the local user's own seat never retypes player 0 or its badge;
    // its alert is shown as any other.
    PlayerIcon* badge = nullptr;
    if (leaver->Username != ApplicationContext::CurrentUser->Username)
        for (PlayerIcon* icon : playerIcons)
            if (icon->userId == leaver->Username) badge = icon;
    if (badge && started) {
        badge->setBotAvatar(static_cast<BotPlayerLevel>(gameState->level));
        ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();
        auto lock = gameManager->lock(); // the dispatcher thread reads the players' kinds
        for (const auto& [pid, p] : players) {
            if (p->userName != leaver->Username || pid == 0) continue; // never retypes player 0
            p->type = PlayerType::Remote;
            // If the leaver was on turn, the turn is announced again now that the type has
            // changed. For example, if player 2 leaves after drawing, canDraw is false and
            // hasDrawn true, so ThrowTurn is submitted for 2; before drawing it would be TakeTurn.
            if (pid == gameState->currentPlayerId) {
                if (p->canDraw)
                    dispatcher->processActions(new ZeltoActionData(ZeltoEvent::TakeTurn, pid));
                else if (p->hasDrawn)
                    dispatcher->processActions(new ZeltoActionData(ZeltoEvent::ThrowTurn, pid));
            }
        }
    } else if (badge) {
        refreshReadyPanel();
        if (readyBox) readyBox->setSelected(false);
        for (PlayerIcon* icon : playerIcons)
            if (icon->checkBadge) icon->checkBadge->setVisible(leaver->IsReady);
        badge->setEmpty();
    }
    UICommonUtil::ShowAlert(textorder::shown(leaver->DisplayName) + " "
            + LanguageManager::getInstance()->getStringForKey("label_left_table"),
        3);
    if (observer.roomChanged) observer.roomChanged();
}

// Coins and XP arrive as text and are kept in the table's fields. A missing key leaves the earlier
// value, while text that is not a number gives 0, since atoi reports no error.
void OnlineZeltoGameScene::onRewarded(const std::string&, const MessagePayload& payload) {
    const GenericRequestData* reward = payload.get<MessageTypes::RewardNotification>();
    if (!reward) return;
    auto coin = reward->Items.find("coin");
    if (coin != reward->Items.end()) {
        rewardCoins = std::atoi(coin->second.c_str());
        plat::log("reward coins: %d", rewardCoins);
    }
    auto xp = reward->Items.find("xp");
    if (xp != reward->Items.end()) {
        rewardXp = std::atoi(xp->second.c_str());
        plat::log("reward xp: %d", rewardXp);
    }
}

void OnlineZeltoGameScene::onPlayerReady(const std::string& id, const MessagePayload& payload) {
    if (id != roomId) return;
    const User* user = payload.get<MessageTypes::PlayerReadyNotification>();
    if (!user) return;
    for (PlayerIcon* icon : playerIcons)
        if (icon->userId == user->Username && icon->checkBadge) icon->checkBadge->setVisible(user->IsReady);
    if (observer.roomChanged) observer.roomChanged();
}

void OnlineZeltoGameScene::onServerRequestFailed(
    MessageTypes type, const std::string& reference, const MessagePayload&) {
    if (leaving) return;
    switch (type) {
        case MessageTypes::LeaveRoomResponse:
            // A failed leave still takes the player back to the lobby, so a refusal by the server
            // cannot hold him at the table.
            if (reference == roomId) leaveForLobby();
            return;
        case MessageTypes::JoinRoomResponse:
            UICommonUtil::ShowAlert(LanguageManager::getInstance()->getStringForKey("label_join_room_failed"), 3);
            return;
        case MessageTypes::JoinLobbyResponse: UICommonUtil::ShowAlert("joining lobby failed", 3); return;
        default: return;
    }
}

// First step of the rejoin, taken only on a disconnect. The held moves go first, then the client
// is reset, and only then does the dialog connect, so the new connection starts from a clean
// client.
void OnlineZeltoGameScene::onConnectionState(int state) {
    if (state != static_cast<int>(ProxyConnectionState::Disconnected) || leaving) return;
    // Sends while the socket is closed are dropped; the rejoin's state repairs what they lost.
    replayer->clear("connection lost");
    GameServerProxy::getInstance()->reset();
    if (connectionDialog_) connectionDialog_->connect();
}

// ---------------------------------------------------------------------------------------------
// The state request and its load

void OnlineZeltoGameScene::showWaitingLabel() {
    // The old fade must be stopped before a new endless one is started, or the two would run on
    // the same label. It may have stopped half faded, hence the full opacity.
    waitingLabel->stopAllActions();
    waitingLabel->setVisible(true);
    waitingLabel->setOpacity(255);
    waitingLabel->runAction(RepeatForever::create(Sequence::create(FadeOut::create(1), FadeIn::create(1))));
}

// Puts the table on hold and asks for the state. The cards stay hidden and touch stays off until
// loadCurrentState turns both on again.
void OnlineZeltoGameScene::requestGameState() {
    if (cardBatch) cardBatch->setVisible(false);
    resetTurnPointers();
    discardMeldHolders();
    for (PlayerIcon* icon : playerIcons) icon->stopTimer();
    // While waiting: no touch, nothing held, nothing animating.
    setTouchEnabled(false);
    replayer->clear("waiting for the state");
    unschedule("delayed_loading_state"); // one request, not two
    // Set before the request goes out, because a reply that arrives while the flag is clear is
    // ignored.
    waitingForState = true;
    showWaitingLabel();
    send(MessageTypes::GetGameState, "");
}

// Rebuilds the table from the picture in a fixed order: stop old work, restore the engine, then
// lay out the sprites from the engine's piles and hands, and last restart the turn. It also serves
// a table that never saw the game start, so nothing here may rely on startGame having run.
void OnlineZeltoGameScene::loadCurrentState(const ServerZeltoGameState& picture) {
    // Stale work of the game before: held events, animations, the deal and round timers.
    eventQueue.clear();
    animating = false;
    for (const char* name :
        {"delayed_animation", "wait_distribute_cards", "delayed_round_start", "delayed_start", "delayed_loading_state"})
        unschedule(name);
    // These timers are named per player, for example refresh_after_2 for player 2, so each must be
    // withdrawn by its own name.
    for (const auto& [id, p] : players) unschedule("refresh_after_" + std::to_string(id));
    timerTicking_ = false;
    unschedule("counter");
    // A movement still running would carry its card away from the place it is given below.
    for (Card* card : deck)
        if (card->hasSprite()) card->getSprite()->stopAllActions();
    replayer->clear("state loaded");

    // The engine's half: queue and continuations dropped, piles, seats, melds, the turn.
    const ZeltoRestoreResult r = ZeltoStateRestore::restore(picture, seatOffset);
    waitingForState = false;
    // A loaded game counts as started, so later joins take over a game player and later leavers
    // get a bot's badge.
    started = true;
    room->IsOpen = false;
    const std::string me = ApplicationContext::CurrentUser->Username;
    {
        auto lock = gameManager->lock(); // the dispatcher thread reads the players' kinds
        for (auto& [id, p] : gameManager->players) {
            // Seat 0 is Human only if it carries the signed-in user's name. Otherwise it becomes
            // Remote with its cards hidden, and throwLocalCard and drawLocalCard refuse it.
            p->type = id == 0 && p->userName == me ? PlayerType::Human : PlayerType::Remote;
            p->hideCards = !(id == 0 && p->type == PlayerType::Human);
        }
    }

    cardBatch->setVisible(true);
    waitingLabel->stopAllActions();
    waitingLabel->setVisible(false);
    if (readyPanel) readyPanel->setVisible(false);
    if (discardPileHolder) discardPileHolder->setVisible(true);

    // The icon's index is compared with the starter's player id, so playerIcons must stay in the
    // order of the local ids.
    for (size_t i = 0; i < playerIcons.size(); ++i)
        if (playerIcons[i]->dealerBadge)
            playerIcons[i]->dealerBadge->setVisible(static_cast<int>(i) == gameState->starterId);
    minimumLabel->setString(std::to_string(gameState->currentMinimum));

    // Every card first on the main deck; then the piles, hands and melds.
    stackDeck(kMainDeckBaseZ, 1);
    discardTopZ = kDiscardBaseZ;
    std::vector<Card*> trash, main;
    {
        // The piles are copied so that the lock is held only briefly and the sprites are placed
        // without it.
        auto lock = gameManager->lock();
        trash = gameManager->trash;
        main = gameManager->mainDeck;
    }
    for (Card* card : trash) {
        card->hide(false);
        if (Sprite* s = card->getSprite()) {
            s->setScale(0.6f);
            s->setRotation(0);
            // Each card goes one level above the last, so the end of the trash list lies on top,
            // and discardTopZ is left at the top card's level for the next throw.
            s->setLocalZOrder(++discardTopZ);
        }
        card->updatePosition(discardPilePosition.x, discardPilePosition.y, true);
    }
    const Vec2 base = mainDeckHolder->getPosition();
    const float a = static_cast<float>(layout->deckAngle) * kPi / 180.0f;
    int k = -54;
    for (Card* card : main) {
        // The integer division makes steps of six cards, 5 units apart along the deck's angle. k =
        // -54 gives -9 and d = -45, k = -53 to -48 give -40. Division rounds toward zero, so k =
        // -5 to 5, eleven cards, all share d = 0.
        const float d = static_cast<float>(5 * (k / 6));
        card->hide(true);
        if (Sprite* s = card->getSprite()) {
            s->setScale(0.6f);
            s->setRotation(static_cast<float>(layout->deckAngle));
            // Adding 200 keeps the order positive: the first card gets 146 and each later one lies
            // a level higher.
            s->setLocalZOrder(k + 200);
        }
        card->updatePosition(std::trunc(base.x) + d * std::cos(a), std::trunc(base.y) - d * std::sin(a), true);
        card->setRank(k);
        ++k;
    }
    cardBatch->sortAllChildren();

    buildSuitHolders();
    for (const auto& [id, p] : players) refreshHand(p);
    scoreBoard->refreshPlayers();
    scoreBoard->refreshScore();
    buttonsLayer->setVisible(true);
    prepareTurnPointers();
    menuSortCardsCallback();
    // The redeal and auto-play layers are replaced, never stacked.
    if (redealLayer) redealLayer->removeFromParentAndCleanup(true);
    redealLayer = FreeshLayer::create();
    redealLayer->roomId = roomId;
    addChild(redealLayer, 50);
    if (r.redealClosed || gameState->tableTurns > 1) redealLayer->blockFreesh();
    initAutoPlayingLayer();
    setTouchEnabled(true);
    if (r.penalisedSkipped > 0)
        plat::log("OnlineZeltoGameScene: %d penalised turn(s) passed in the load", r.penalisedSkipped);
    if (r.skippedCards > 0 || r.skippedSeats > 0)
        plat::log("OnlineZeltoGameScene: the state named %d unknown card(s) and %d seat(s) outside the table",
            r.skippedCards, r.skippedSeats);

    // The observer hears of the load before the turn event goes out. That event is sent only for a
    // resumed turn, so no clock is asked for otherwise.
    if (observer.stateLoaded) observer.stateLoaded();
    if (r.turn == ZeltoRestoreResult::Turn::Resumed)
        Director::getInstance().getEventDispatcher().dispatchCustomEvent("START_TIMER_GET", nullptr);
    for (const auto& [id, p] : players) refreshTurnPointer(p);
    // Comes last so that any move the replayer holds meets a finished table.
    replayer->pump();
}

// ---------------------------------------------------------------------------------------------
// The local player's own moves (the input calls these)

bool OnlineZeltoGameScene::throwLocalCard(Card* card) {
    // The touch throw is the local player's, allowed only while the local player is current.
    if (!card || !localPlayer || waitingForState || gameState->currentPlayerId != localPlayer->id
        || !localPlayer->hasDrawn || localPlayer->type != PlayerType::Human || replayer->serverPlaysLocal()
        || localPlayer->findInHand(card->id) < 0)
        return false;
    // The engine may still refuse the throw, so the answer is read from the hand: the card was
    // found there just before, and its absence now means it was thrown.
    gameManager->throwCard(localPlayer->id, card->id, false);
    return localPlayer->findInHand(card->id) < 0;
}

// Needs canDraw where the throw needs hasDrawn. Both are refused while the server plays the local
// turn, so a late touch cannot add a second move.
bool OnlineZeltoGameScene::drawLocalCard(int source) {
    if (!localPlayer || waitingForState || gameState->currentPlayerId != localPlayer->id || !localPlayer->canDraw
        || localPlayer->type != PlayerType::Human || replayer->serverPlaysLocal())
        return false;
    const size_t before = localPlayer->hand.size();
    // Only 3 means the discard pile; any other value, not just 2, draws from the main deck.
    gameManager->buyCard(localPlayer->id, source == 3 ? CardSource::TrashDeck : CardSource::MainDeck, false);
    // Success is a larger hand: going from 14 to 15 cards returns true, staying at 14 means the
    // engine refused.
    return localPlayer->hand.size() > before;
}
