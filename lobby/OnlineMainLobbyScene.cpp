/*
 * Runs the online lobby screen on top of the shared GameServerProxy, which holds the connection,
 * the joined lobby, the invitations and the current table. Building the screen fills three of the
 * proxy's listener slots; requests go out through sendMessage, and the replies come back through
 * those slots to update the header, the tabs and their badges. The tabs stay hidden until a lobby
 * is joined and are hidden again when the connection drops, after which the connection dialog
 * leads back to the join. The screen is left either for a table, with the connection kept open, or
 * for the home screen, which closes it.
 */
#include "lobby/OnlineMainLobbyScene.h"

#include <any>
#include <exception>
#include <memory>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "lobby/FriendsLayer.h"
#include "lobby/LobbyChatLayer.h"
#include "lobby/LobbyKit.h"
#include "lobby/OnlineGameSelector.h"
#include "net/ChatMessageData.h"
#include "net/GenericRequestData.h"
#include "net/Json.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/plugins/Analytics.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/TabControl.h"
#include "rules/ZeltoGameState.h"
#include "ui/ConnectToServerLayer.h"
#include "ui/Dialogs.h"
#include "ui/OnlineTableArgs.h"
#include "ui/SceneFactories.h"
#include "ui/SmallWidgets.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

GameServerProxy* proxy() { return GameServerProxy::getInstance(); }
std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }
bool connected() { return proxy()->getConnectionState() == ProxyConnectionState::Connected; }

constexpr float kHeaderHeight = 192;
using lobbykit::tiled;

} // namespace

OnlineMainLobbyScene::~OnlineMainLobbyScene() = default;

Scene* OnlineMainLobbyScene::createScene() { return lobbykit::sceneHolding<OnlineMainLobbyScene>(); }

// Header and tabs are built before the listeners are set, because the handlers use the labels,
// panels and badges without checking them for null. The entry then takes one of three ways: no
// connection opens the dialog, a lobby still joined is resumed, and an open connection without a
// lobby goes straight to the join.
bool OnlineMainLobbyScene::init() {
    if (!Layer::init()) return false;
    analyticsPlugin().logScreen("OnlineMainLobbyScene", "zelto");
    lobbykit::addBackground(this);

    initHeader();
    initTabs();

    connectLayer = ConnectToServerLayer::create();
    connectLayer->setVisible(false);
    addChild(connectLayer, 500);
    // A connection opened through the dialog continues in the same method that init calls when the
    // connection is already open, so both ways join the lobby alike.
    connectLayer->connectedCallback = plat::owned<>(this, &OnlineMainLobbyScene::onConnectedToServer);

    // Replies may come after the lobby left: they reach it only while it lives, and onExit
    // empties the slots that are still its own.
    GameServerProxy* p = proxy();
    p->lobbyActionDoneCallback.set(this, &OnlineMainLobbyScene::onLobbyActionDone);
    p->connectionStateCallback.set(this, &OnlineMainLobbyScene::onConnectionState);
    p->serverMessageCallback.set(this, &OnlineMainLobbyScene::onServerMessageReceived);

    // The entry, decided on the connection as it is now.
    if (!connected()) {
        connectLayer->connect();
    } else if (!p->currentLobby->Id.empty()) {
        // Back from a table: the lobby is still joined, and a connection lost from now on is
        // reopened through the dialog as for a lobby joined here (else the lobby stays dead,
        // without tabs, until the home button).
        lobbyJoinAttempted = true;
        // No join request is sent on this path, so it doesn't wait for a JoinLobbyResponse: the
        // tabs, the chat request and the two counters are handled here as that reply's case would
        // do it. A step added to one of the two places usually belongs in the other as well.
        p->sendMessage(MessageTypes::ReturnToLobby, "", "");
        tabControl->setVisible(true);
        p->sendMessage(MessageTypes::EnableLobbyChat, "", "true");
        onlinePlayersLabel->setVisible(true);
        onlineRoomsLabel->setVisible(true);
    } else {
        onConnectedToServer();
    }
    // Invitations kept by the proxy may date from before this screen existed, so the badge is set
    // from the list and not from a message.
    if (!p->invitations.empty()) roomsTabBadge->setVisible(true);
    // The connection is tested again because the first branch above gets here without one. The
    // answer arrives as SearchRoomsResponse and fills the tables tab.
    if (connected()) p->sendMessage(MessageTypes::SearchRooms, "", "");
    return true;
}

// Builds the top band once, from the user, wallet and stats as they are now. Of these only the
// coins are updated later, by a reward message; name, avatar, level and experience keep the values
// read here.
void OnlineMainLobbyScene::initHeader() {
    const Size vs = Director::getInstance().getVisibleSize();
    const float w = vs.width;
    auto* header = Layer::create();
    header->setContentSize(Size(w, kHeaderHeight));
    header->setPosition(0, vs.height - kHeaderHeight);
    addChild(header, 10);

    auto* centre = Sprite::create("backgrounds/home-top-edge-center.png");
    const float cw = centre->getContentSize().width;
    centre->setPosition(w / 2, 25);
    auto* band = tiled("backgrounds/home-top-edge-tile-8.png", Size(w, 152));
    band->setPosition(0, 50);
    header->addChild(band);
    // The two edge strips leave a gap exactly as wide as the centre picture. With w = 1920 and cw
    // = 400 each strip is 760 wide, the right one starts at 1160 and ends at 1920, and the centre
    // picture, placed at 960, covers 760 to 1160.
    auto* leftEdge = tiled("backgrounds/home-top-edge-tile.png", Size((w - cw) / 2, 8));
    leftEdge->setPosition(0, 42);
    header->addChild(leftEdge);
    auto* rightEdge = tiled("backgrounds/home-top-edge-tile.png", Size((w - cw) / 2, 8));
    rightEdge->setPosition((w + cw) / 2, 42);
    header->addChild(rightEdge);
    header->addChild(centre);

    const User& me = *ApplicationContext::CurrentUser;
    displayNameLabel =
        Label::createWithSystemFont(textorder::shown(me.DisplayName), "", UICommonUtil::fontSize("title", 1));
    // The name keeps clear of the counters in the middle: a long one shrinks.
    displayNameLabel->setDimensions(w / 2 - 150 - 170, 50);
    displayNameLabel->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
    displayNameLabel->setOverflow(LabelOverflow::Shrink);
    displayNameLabel->enableWrap(false);
    displayNameLabel->setAnchorPoint(Vec2(0, 0.5f));
    displayNameLabel->setPosition(150, 150);
    header->addChild(displayNameLabel);

    coinsViewer = CoinsViewer::create("coin");
    coinsViewer->setTotal(ApplicationContext::Wallet.getTotalCoins());
    coinsViewer->setPosition(w / 2, 54);
    header->addChild(coinsViewer);

    auto* frame = ui::Button::create("icons/avatar-frame-glow.png");
    frame->ignoreContentAdaptWithSize(false);
    frame->setContentSize(Size(100, 100));
    frame->setPosition(Vec2(80, 120));
    frame->setScale(1.1f);
    frame->addClickEventListener([](Ref*) { UICommonUtil::playClick(); });
    // The dot is the stencil of the clipping node: centred at (50, 50) with radius 50, it cuts the
    // 100 by 100 avatar to a circle. Avatar size, clip size and radius have to change together.
    auto* circle = DrawNode::create();
    circle->drawDot(Vec2(50, 50), 50, Color4F::WHITE);
    auto* clip = ClippingNode::create(circle);
    clip->setContentSize(Size(100, 100));
    auto* avatar = Sprite::create(me.avatarFile.empty() ? std::string("avatars/av-default-96.png") : me.avatarFile);
    avatar->setContentSize(Size(100, 100));
    avatar->setPosition(50, 50);
    clip->addChild(avatar);
    frame->addChild(clip, -1);
    header->addChild(frame);

    const int xp = ApplicationContext::Stats.xp;
    const int level = StatsContext::getLevel(xp);
    auto* star = Sprite::create("icons/lvl-star-128.png");
    star->setAnchorPoint(Vec2(0, 0.5f));
    star->setPosition(150, 90);
    star->setScale(0.5f);
    // Levels count from 0 in the code and from 1 on screen, so level 4 is shown as 5.
    levelLabel = UICommonUtil::createLabel(std::to_string(level + 1), "main", UICommonUtil::fontSize("main", 1) + 10);
    levelLabel->setHorizontalAlignment(TextHAlignment::Center);
    levelLabel->setPosition(64, 60);
    star->addChild(levelLabel);
    header->addChild(star);

    auto* bar = Sprite::create("controls/progress-empty.png");
    bar->setContentSize(Size(200, 30));
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(210, 75);
    auto* fillPicture = Sprite::create("controls/progress-blue.png");
    fillPicture->setContentSize(Size(198, 28));
    auto* fill = ProgressTimer::create(fillPicture);
    fill->setType(ProgressTimer::Type::Bar);
    // Midpoint x = 0 with a change rate along x alone makes the bar grow from its left end to the
    // right.
    fill->setMidpoint(Vec2(0, 0.5f));
    fill->setBarChangeRate(Vec2(1, 0));
    fill->setAnchorPoint(Vec2(0, 0.5f));
    fill->setPosition(1, 15);
    // The bar shows progress within the current level, not the total. With thresholds 100 and 300
    // and 150 points, the fill is (150 - 100) * 100 / 200 = 25 percent.
    const int from = StatsContext::getXP(level), to = StatsContext::getXP(level + 1);
    const long long span = static_cast<long long>(to) - from;
    // The product is computed in long long, so large point totals don't overflow an int, and the
    // division drops the fraction. Equal thresholds give an empty bar instead of a division by
    // zero.
    fill->setPercentage(span == 0 ? 0.0f : static_cast<float>((static_cast<long long>(xp) - from) * 100 / span));
    bar->addChild(fill);
    // Unlike the bar, the text shows the total points against the next level's threshold: 150 and
    // 300 give "150/300".
    xpLabel = UICommonUtil::createLabel(std::to_string(xp) + "/" + std::to_string(to), "currency", 28);
    xpLabel->setHorizontalAlignment(TextHAlignment::Center);
    xpLabel->setPosition(100, 15);
    bar->addChild(xpLabel);
    header->addChild(bar);

    onlinePlayersLabel = UICommonUtil::createLabel("", "main", UICommonUtil::fontSize("main", 2));
    onlinePlayersLabel->setNormalizedPosition(Vec2(0.5f, 0.83f));
    onlinePlayersLabel->setVisible(false);
    header->addChild(onlinePlayersLabel);
    onlineRoomsLabel = UICommonUtil::createLabel("", "main", UICommonUtil::fontSize("main", 2));
    onlineRoomsLabel->setNormalizedPosition(Vec2(0.5f, 0.57f));
    onlineRoomsLabel->setVisible(false);
    header->addChild(onlineRoomsLabel);
    // Needs both counter labels to exist. They get their text here but stay invisible until a
    // lobby is joined.
    refreshCounters();

    auto* home = ui::Button::create("icons/to-home-64.png");
    home->setAnchorPoint(Vec2(1, 0.5f));
    home->setPosition(Vec2(w - 15, 116));
    home->addClickEventListener(plat::owned<Ref*>(this, [](OnlineMainLobbyScene& lobby, Ref*) { lobby.askToLeave(); }));
    header->addChild(home);
    homeButton = home;
}

// Reads the proxy's current lobby without a null check, and initHeader calls it before any join,
// so currentLobby must point to a lobby object from the start. An empty Id, not a null pointer, is
// what marks "no lobby joined". With 3 available tables out of 12 the second counter shows "3/12".
void OnlineMainLobbyScene::refreshCounters() {
    const Lobby& lobby = *proxy()->currentLobby;
    onlinePlayersLabel->setString(textorder::withValue(text("online_players"), std::to_string(lobby.NbParticipants)));
    onlineRoomsLabel->setString(textorder::withValue(
        text("online_rooms"), std::to_string(lobby.AvailableRooms) + "/" + std::to_string(lobby.TotalRooms)));
}

// Wraps the content in a container of the given size, adds a hidden red dot to the tab's header
// and hands that dot back through badge. The caller's member is therefore null until this has run.
void OnlineMainLobbyScene::addTab(int index, const std::string& normal, const std::string& selected, Node* content,
    const Size& size, DrawNode** badge) {
    auto* header = ui::TabHeader::create("", normal, selected);
    auto* dot = DrawNode::create();
    dot->drawDot(Vec2(70, 70), 10, Color4F(Color4B(183, 23, 23, 255)));
    dot->setVisible(false);
    header->addChild(dot, 10);
    *badge = dot;
    auto* container = ui::Layout::create();
    container->setContentSize(size);
    container->addChild(content);
    tabControl->insertTab(index, header, container);
}

// The three tabs go in by ascending index, 0 to 2, and before the listener is attached, since the
// listener uses badges that addTab sets.
void OnlineMainLobbyScene::initTabs() {
    const Size vs = Director::getInstance().getVisibleSize();
    tabControl = lobbykit::addTabControl(this, Size(vs.width, vs.height - 20), 86);
    initRoomsTab();
    initFriendsTab();
    initLobbyChatTab();
    // The row ends 150 points from the right edge, 30 points between headers.
    for (int i = 0; i < 3; ++i) {
        // The shift grows with the index: headers 0, 1 and 2 move left by 150, 180 and 210 points,
        // which also changes the spacing between them.
        ui::TabHeader* h = tabControl->getTabHeader(i);
        h->setPositionX(h->getPositionX() - (150 + 30 * static_cast<float>(i)));
    }
    tabControl->setTabChangedEventListener(plat::owned<int, ui::TabControl::EventType>(
        this, [](OnlineMainLobbyScene& lobby, int index, ui::TabControl::EventType) {
            UICommonUtil::playClick();
            // The rooms badge stays: invitations are not shown on the tables tab.
            if (index == kFriendsTab) lobby.friendsTabBadge->setVisible(false);
            // Opening the chat counts as having read it. onServerMessageReceived shows the dot
            // again only while another tab is selected.
            if (index == kChatTab) lobby.chatTabBadge->setVisible(false);
        }));
    // Hidden at first: the tabs appear with the JoinLobbyResponse, or at once in init when the
    // lobby is still joined.
    tabControl->setVisible(false);
}

void OnlineMainLobbyScene::initRoomsTab() {
    const Size vs = Director::getInstance().getVisibleSize();
    const Size size(vs.width, vs.height - 140);
    gameSelector = OnlineGameSelector::create(size);
    addTab(kRoomsTab, "icons/play.png", "icons/play-on.png", gameSelector, size, &roomsTabBadge);
}

void OnlineMainLobbyScene::initFriendsTab() {
    const Size vs = Director::getInstance().getVisibleSize();
    const Size size(vs.width, vs.height - 140);
    friendsPanel = FriendsLayer::create(size);
    addTab(kFriendsTab, "icons/friends.png", "icons/friends-on.png", friendsPanel, size, &friendsTabBadge);
}

void OnlineMainLobbyScene::initLobbyChatTab() {
    const Size vs = Director::getInstance().getVisibleSize();
    const Size size(vs.width, vs.height - 180);
    lobbyChat = LobbyChatLayer::create(proxy()->currentLobby->Id, size);
    lobbyChat->setPosition(0, 0);
    addTab(kChatTab, "icons/chat.png", "icons/chat-on.png", lobbyChat, size, &chatTabBadge);
}

void OnlineMainLobbyScene::selectTab(int index) { tabControl->setSelectTab(index); }

// Joins the first lobby the server listed. The flag is set before any reply, so a connection lost
// while the join is pending reopens the dialog too. With an empty list no request goes out.
void OnlineMainLobbyScene::onConnectedToServer() {
    lobbyJoinAttempted = true;
    GameServerProxy* p = proxy();
    if (!p->lobbies.empty()) p->sendMessage(MessageTypes::JoinLobby, p->lobbies.front().Id, "");
}

// Handles the lobby actions the client has already processed: most cases read the proxy's updated
// state, and the payload is used only where the message brings its own data. Types without a case
// are ignored.
void OnlineMainLobbyScene::onLobbyActionDone(MessageTypes type, const std::string& id, const MessagePayload& payload) {
    GameServerProxy* p = proxy();
    switch (type) {
        case MessageTypes::JoinLobbyResponse: {
            refreshCounters();
            gameSelector->refreshInvitations();
            friendsPanel->refreshAll();
            tabControl->setVisible(true);
            p->sendMessage(MessageTypes::EnableLobbyChat, "", "true");
            onlinePlayersLabel->setVisible(true);
            onlineRoomsLabel->setVisible(true);
            // A table id in the lobby data means the player still has a place at a table, so the
            // offer to return is made as soon as the lobby is joined.
            if (!p->currentLobby->RoomId.empty()) askToRejoin(p->currentLobby->RoomId);
            break;
        }
        case MessageTypes::JoinLobbyNotification:
        case MessageTypes::LeaveLobbyNotification:
        case MessageTypes::FriendMessage: friendsPanel->refreshFriends(); break;
        case MessageTypes::LobbyStatsNotification: refreshCounters(); break;
        case MessageTypes::CreateRoomResponse:
        // Creating a table and joining one end the same way: the table is taken from the proxy's
        // currentRoom, not from the payload.
        case MessageTypes::JoinRoomResponse: openTable(); break;
        case MessageTypes::SearchRoomsResponse:
            // The typed get yields a pointer that is tested before use, so a reply without a table
            // list leaves the shown list as it is.
            if (const auto* rooms = payload.get<MessageTypes::SearchRoomsResponse>()) gameSelector->showRooms(*rooms);
            break;
        case MessageTypes::RoomInvitation:
            if (const Room* invitation = payload.get<MessageTypes::RoomInvitation>()) {
                UICommonUtil::playEffect("sounds/chat-notif.mp3", 0.3f);
                gameSelector->addInvitation(*invitation);
            }
            break;
        case MessageTypes::FriendRequest: {
            // The message brings only an id, so the full user is looked up by name in the proxy's
            // list. If nobody matches, there is no sound, badge or entry; the inner break stops at
            // the first match.
            for (const User& u : p->receivedFriendRequests) {
                if (u.Username != id) continue;
                UICommonUtil::playEffect("sounds/chat-notif.mp3", 0.3f);
                if (tabControl->getSelectedTabIndex() != kFriendsTab) friendsTabBadge->setVisible(true);
                friendsPanel->addReceivedFR(u);
                break;
            }
            break;
        }
        case MessageTypes::FriendRequestResponse: friendsPanel->refreshAll(); break;
        case MessageTypes::CancelFriendRequest: friendsPanel->removeReceivedFR(id); break;
        case MessageTypes::RewardNotification: {
            const auto* reward = payload.get<MessageTypes::RewardNotification>();
            // This break leaves the switch: rewards without a coin item don't touch the counter.
            if (!reward || !reward->Items.count("coin")) break;
            // The client has credited the wallet, which never goes below 0: the counter moves by
            // what the wallet moved, not by the raw amount.
            const int change = ApplicationContext::Wallet.getTotalCoins() - coinsViewer->total;
            // If the counter shows 50 and a change of -80 leaves the wallet at 0, the counter
            // moves by 0 - 50 = -50. When both already agree nothing is started.
            if (change != 0) coinsViewer->refreshTotalCoins(change);
            break;
        }
        default: break;
    }
}

// Takes the raw chat messages, which onLobbyActionDone has no case for. Both kinds must carry the
// current lobby's id, so late lines from another lobby are dropped. Exceptions from parsing are
// logged here and don't reach the proxy.
void OnlineMainLobbyScene::onServerMessageReceived(WSMessage* message) {
    if (!message) return;
    const std::string& lobbyId = proxy()->currentLobby->Id;
    try {
        if (message->MessageType == toInt(MessageTypes::EnableLobbyChat)) {
            // This is the answer to the EnableLobbyChat request sent on entry; its data holds the
            // earlier chat lines. An empty one leaves the chat unchanged.
            if (message->ReferenceId == lobbyId && !message->Data.empty()) showChatHistory(*message);
        } else if (message->MessageType == toInt(MessageTypes::LobbyChat)) {
            if (message->ReferenceId != lobbyId) return;
            // Parsing comes before the sound and the badge, so a line that cannot be read throws
            // first and announces nothing.
            lobbyChat->showChatMessage(ChatMessageData::parse(message->Data));
            if (tabControl->getSelectedTabIndex() != kChatTab) {
                UICommonUtil::playEffect("sounds/chat-notif.mp3", 0.3f);
                chatTabBadge->setVisible(true);
            }
        }
    } catch (const std::exception& e) {
        logError("error onServerMessageReceived MSG Type:%d exception: %s", message->MessageType, e.what());
    } catch (...) { logError("error onServerMessageReceived Generic MSG Type:%d ", message->MessageType); }
}

void OnlineMainLobbyScene::showChatHistory(const WSMessage& message) {
    json::Document doc;
    json::parse(message.Data, doc);
    if (!doc.IsArray()) return;
    // Cleared only once the data is known to be an array, so a malformed reply keeps the lines on
    // screen. The history replaces them because it is requested again after each join, and
    // appending would show lines twice.
    lobbyChat->clearChat();
    for (const auto& element : doc.GetArray()) {
        // Each element is the JSON text of one chat line; anything else is skipped.
        if (!element.IsString()) {
            logError("error in EnableLobby Chat MSG Type:%d exception: %s", message.MessageType,
                "a history entry that is not a text");
            continue;
        }
        // The try block sits inside the loop so that one unreadable entry costs only itself: if
        // the second of five fails, the other four are still shown.
        try {
            lobbyChat->showChatMessage(
                ChatMessageData::parse(std::string(element.GetString(), element.GetStringLength())));
        } catch (const std::exception& e) {
            logError("error in EnableLobby Chat MSG Type:%d exception: %s", message.MessageType, e.what());
        } catch (...) { logError("error EnableLobby"); }
    }
}

// Only the loss of the connection matters here. The tabs and counters come back by way of the
// dialog, onConnectedToServer and the JoinLobbyResponse.
void OnlineMainLobbyScene::onConnectionState(ProxyConnectionState state) {
    if (state != ProxyConnectionState::Disconnected) return;
    tabControl->setVisible(false);
    onlinePlayersLabel->setVisible(false);
    onlineRoomsLabel->setVisible(false);
    // Whatever dialog is open over the lobby, the connection dialog opens under it.
    if (lobbyJoinAttempted && !isLeaving) connectLayer->connect();
}

void OnlineMainLobbyScene::askToLeave() {
    UICommonUtil::playClick();
    ConfirmDialog::Show(text("online_exit_lobby_message"), text("online_exit_lobby"),
        plat::owned<ConfirmDialogResult>(this, [](OnlineMainLobbyScene& lobby, ConfirmDialogResult r) {
            if (r == ConfirmDialogResult::Ok) lobby.leaveForHome();
        }));
}

// Ends online play for good. The order matters: the state listener goes first, then the
// connection, then the screen itself, and the home screen is built last.
void OnlineMainLobbyScene::leaveForHome() {
    RefPtr<OnlineMainLobbyScene> keep(this); // removing the lobby from its scene releases it
    UICommonUtil::playClick();
    isLeaving = true;
    GameServerProxy* p = proxy();
    // Cleared before disconnecting, so the player's own disconnect doesn't come back to
    // onConnectionState as a lost connection and hide tabs or reopen the dialog.
    p->connectionStateCallback.clearIfOwnedBy(this);
    if (connected()) p->disconnect();
    unscheduleAllCallbacks();
    removeAllChildren();
    removeFromParent(); // runs the exit hook now, before the home screen is built
    SceneFactories::replaceScene(SceneNames::Home);
}

// The id is captured by value: the argument refers to a field of the proxy's lobby, which may have
// changed by the time the player answers. Declining sends nothing.
void OnlineMainLobbyScene::askToRejoin(const std::string& roomId) {
    ConfirmDialog::Show(text("online_rejoin_room_message"), text("online_game_server"),
        plat::owned<ConfirmDialogResult>(this, [roomId](OnlineMainLobbyScene&, ConfirmDialogResult r) {
            if (r != ConfirmDialogResult::Ok) return;
            UICommonUtil::playClick();
            GenericRequestData request;
            request.Id = roomId;
            // RoomItemLayout::joinSeat puts a seat index from 0 upwards in this field; -1 is no
            // such index, as no seat is picked here.
            request.Value = -1;
            proxy()->sendMessage(MessageTypes::JoinRoom, roomId, request.Serialize());
        }));
}

// Expects currentRoom to be set, as it is read without a check. The connection stays open, so
// coming back later finds the lobby still joined and takes the second branch of init.
void OnlineMainLobbyScene::openTable() {
    GameServerProxy* p = proxy();
    auto state = std::make_shared<ZeltoGameState>();
    state->seed = 0;
    state->level = 2;
    state->minDrop = 61;
    state->score = 201;
    state->safeTurn = false;
    state->tafdhil = false;
    state->extra2Jokers = false;
    state->roundWinScore = 0;
    state->nbPlayers = 4;
    state->cost = 100;
    state->offline = false;
    state->started = false;
    state->tableTurns = -1;
    state->round = -1;
    state->redeal = false;
    // Must follow the assignments above: these are starting values, and any of them set after the
    // update would overwrite what the table's settings put there.
    state->update(p->currentRoom->GameSettings);
    SceneFactories::replaceScene(SceneNames::OnlineTable, OnlineTableArgs{state, p->currentRoom});
}

void OnlineMainLobbyScene::onExit() {
    log("OnlineMainLobbyScene::onExit");
    Layer::onExit();
    // The table may already have filled the slots with its own handlers: only ours go.
    proxy()->clearListenersOf(this);
}
