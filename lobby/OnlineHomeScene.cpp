/*
 * Builds the lobby screen and keeps it in step with the server proxy. The widgets are made first,
 * then the proxy's callbacks are bound, then the lobby selector is filled and shown over the
 * hidden tabs. A JoinLobbyResponse swaps the two: it fills the player and table lists from the
 * proxy's data and reveals the tabs, and later notifications change single rows. Rows are found by
 * widget name, which is the username for players and the table's Id for tables. Chat lines and new
 * tables are only sent from here; their rows are added when a message comes in.
 */
#include "lobby/OnlineHomeScene.h"

#include <exception>

#include "core/ApplicationContext.h"
#include "lobby/LobbyChatLayer.h"
#include "lobby/LobbyKit.h"
#include "lobby/LobbySelectorLayer.h"
#include "lobby/RoomItemLayout.h"
#include "net/ChatMessageData.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

GameServerProxy* proxy() { return GameServerProxy::getInstance(); }

// Shared by initHeader and the tab pages, so the pages end where the header begins: a visible
// height of 1280 leaves 1140 for a page.
constexpr float kHeaderHeight = 140;
constexpr float kHeaderButtonSize = 140;

// The first item of a list named `name`, or null.
ui::Widget* itemNamed(const ui::ListView* list, const std::string& name) {
    for (ui::Widget* item : list->getItems())
        if (item->getName() == name) return item;
    // Callers take null as nothing to do, so a notice about a user or table with no row changes
    // nothing.
    return nullptr;
}

} // namespace

OnlineHomeScene::~OnlineHomeScene() = default;

Scene* OnlineHomeScene::createScene() { return lobbykit::sceneHolding<OnlineHomeScene>(); }

bool OnlineHomeScene::init() {
    if (!Layer::init()) return false;
    // The current user must be set before this scene is created, since the pointer is dereferenced
    // here. The header, the outgoing messages and the "me" test in the chat all read this member.
    currentUser = *ApplicationContext::CurrentUser;
    lobbykit::addBackground(this);

    lobbySelector = LobbySelectorLayer::create();
    lobbySelector->setVisible(false);
    // Order 30 puts the selector above the header, which is added at 10. It stays hidden until
    // onConnectedToServer has given it the lobbies.
    addChild(lobbySelector, 30);
    initHeader();
    initTabs();

    // Messages reach the scene only while it lives; onExit empties the slots still its own.
    GameServerProxy* p = proxy();
    // Bound only after the selector and tabs exist, because the handlers use those widgets without
    // testing for null.
    p->serverMessageCallback.set(this, &OnlineHomeScene::onServerMessageReceived);
    p->lobbyActionDoneCallback.set(this, &OnlineHomeScene::onLobbyActionDone);
    p->connectionStateCallback.set(this, &OnlineHomeScene::onConnectionState);
    // onConnectionState reacts only to a disconnect, so the selector is filled by this direct
    // call, from the lobbies the proxy already holds.
    onConnectedToServer();
    return true;
}

void OnlineHomeScene::initHeader() {
    const Size vs = Director::getInstance().getVisibleSize();
    auto* header = Layer::create();
    header->setContentSize(Size(vs.width, kHeaderHeight));
    // y grows upwards, so this is the header's lower edge: 1140 on a screen 1280 high.
    header->setPosition(0, vs.height - kHeaderHeight);
    header->addChild(lobbykit::tiled("backgrounds/home-top-tile.png", Size(vs.width, kHeaderHeight)));
    addChild(header, 10);

    auto* name = UICommonUtil::createSystemLabel(
        textorder::shown(textorder::cut(currentUser.DisplayName)), "system", UICommonUtil::fontSize("system", 1));
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(150, 70);
    header->addChild(name);

    auto* avatar = Sprite::create(
        currentUser.avatarFile.empty() ? std::string("avatars/av-default-96.png") : currentUser.avatarFile);
    // Avatar and frame get the same size and centre whatever size their pictures have; the frame
    // is added second and so is drawn over the avatar.
    avatar->setContentSize(Size(100, 100));
    avatar->setPosition(50, 50);
    auto* frame = Sprite::create("icons/avatar-frame-square.png");
    frame->setContentSize(Size(100, 100));
    frame->setPosition(50, 50);
    auto* item = MenuItem::create([](Ref*) { UICommonUtil::playClick(); });
    item->setContentSize(Size(100, 100));
    item->addChild(avatar);
    item->addChild(frame);
    item->setPosition(80, 80);
    auto* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(item);
    header->addChild(menu);
}

// Returns the coloured content layer, not the container put into the tab control, so the caller's
// widgets share the caption's coordinates. tabControl must already exist.
Node* OnlineHomeScene::addTab(
    int index, const char* title, float titleSize, const Color4B& colour, const char* off, const char* on) {
    const Size vs = Director::getInstance().getVisibleSize();
    const Size size(vs.width, vs.height - kHeaderHeight);
    auto* header = ui::TabHeader::create();
    header->setContentSize(Size(kHeaderButtonSize, kHeaderButtonSize));
    // Both pictures sit on the same spot. showSelected finds them by these two names and shows one
    // of them, so the names must stay the same in both places.
    for (auto [picture, nodeName] : {std::pair{off, "off"}, std::pair{on, "on"}}) {
        auto* sprite = Sprite::create(picture);
        sprite->setPosition(70, 80);
        sprite->setName(nodeName);
        header->addChild(sprite);
    }

    auto* content = LayerColor::create(colour, size.width, size.height);
    auto* caption = Label::createWithSystemFont(title, "", titleSize);
    caption->setTextColor(Color4B::WHITE);
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setPosition(20, size.height - 20);
    content->addChild(caption);
    auto* line = DrawNode::create();
    // The rule lies 40 below the page's top edge, with the caption centred above it; the lists in
    // initTabs are sized to end below it.
    line->drawSegment(Vec2(0, size.height - 40), Vec2(size.width, size.height - 40), 1, Color4F::WHITE);
    content->addChild(line);

    auto* container = ui::Layout::create();
    container->setContentSize(size);
    container->addChild(content);
    tabControl->insertTab(index, header, container);
    return content;
}

// The tab control is made first because addTab inserts into it, and the pass over the headers
// comes last because it needs every tab in place.
void OnlineHomeScene::initTabs() {
    const Size vs = Director::getInstance().getVisibleSize();
    tabControl = lobbykit::addTabControl(this, vs, kHeaderButtonSize);
    const float w = vs.width, h = vs.height - kHeaderHeight;

    Node* players =
        addTab(kPlayersTab, "Players", 24, Color4B(0, 0, 120, 255), "icons/friends.png", "icons/friends-on.png");
    playersList = ui::ListView::create();
    // For a page 1140 high the list runs from 15 up to 1055, which leaves 45 free under the rule
    // at 1100.
    playersList->setContentSize(Size(w - 30, h - 100));
    playersList->setPosition(Vec2(15, 15));
    playersList->setGravity(ui::ListView::Gravity::CenterHorizontal);
    playersList->setItemsMargin(6); // rows of the same grey apart
    players->addChild(playersList);

    Node* chat = addTab(kChatTab, "Chat", 32, Color4B(0, 170, 0, 200), "icons/chat.png", "icons/chat-on.png");
    chatList = ui::ListView::create();
    // The list starts at 90, right on top of the input bar, and ends 110 below the top of the
    // page.
    chatList->setContentSize(Size(w, h - 200));
    chatList->setPosition(Vec2(0, 90));
    chatList->setItemsMargin(10);
    chat->addChild(chatList);
    auto* bar = LayerColor::create(Color4B(10, 90, 20, 255), w, 90);
    chat->addChild(bar);
    // For a width of 720 the text area is 530 wide and runs from 40 to 570, the box around it ends
    // at 580, and the send button's right edge is at 675. Changing the 190 moves the box towards
    // or away from the button.
    const Size area(w - 190, 60);
    auto* box = DrawNode::create();
    UICommonUtil::drawRoundedRect(box, Vec2(30, 10), Vec2(40 + area.width + 10, 80), 12, 40, Color4F::BLACK, 2,
        Color4F(Color4B(80, 80, 80, 255)));
    bar->addChild(box);
    chatTextField = ui::TextField::create("tape your message here", ApplicationContext::getFont("main").font_name, 40);
    chatTextField->setTextColor(Color4B(230, 230, 230, 255));
    chatTextField->setMaxLength(kMaxChatLength); // the limit is set, not switched on
    chatTextField->setTextAreaSize(area);
    chatTextField->setTextVerticalAlignment(TextVAlignment::Center);
    chatTextField->setAnchorPoint(Vec2(0, 0.5f));
    chatTextField->setPosition(Vec2(40, 45));
    bar->addChild(chatTextField);
    sendButton = ui::Button::create("icons/send-icon.png");
    sendButton->setAnchorPoint(Vec2(1, 0.5f));
    sendButton->setPosition(Vec2(w - 45, 45));
    sendButton->addClickEventListener(
        plat::owned<Ref*>(this, [](OnlineHomeScene& scene, Ref*) { scene.btnSendChatClick(); }));
    bar->addChild(sendButton);

    // An alpha of 0 leaves this page's fill invisible, so the scene's background shows behind the
    // tables.
    Node* rooms = addTab(kRoomsTab, "Rooms", 24, Color4B(190, 0, 0, 0), "icons/play.png", "icons/play-on.png");
    roomsList = ui::ListView::create();
    roomsList->setDirection(ui::ScrollView::Direction::Horizontal);
    roomsList->setItemsMargin(20);
    // Shorter than the players list by 20, to leave room for the New Table button centred 50 below
    // the top.
    roomsList->setContentSize(Size(w - 30, h - 120));
    roomsList->setPosition(Vec2(15, 15));
    roomsList->setSwallowTouches(false);
    rooms->addChild(roomsList);
    newRoomButton = ui::Button::create("controls/btn-blue.png", "controls/btn-blue-selected.png");
    newRoomButton->setTitleText("New Table");
    newRoomButton->setTitleFontSize(24);
    newRoomButton->setAnchorPoint(Vec2(1, 0.5f));
    newRoomButton->setPosition(Vec2(w - 20, h - 50));
    newRoomButton->addClickEventListener(
        plat::owned<Ref*>(this, [](OnlineHomeScene& scene, Ref*) { scene.onBtnNewRoomClicked(); }));
    rooms->addChild(newRoomButton);

    // Each header 200 points to the left of its place; the selected one shows its "on" picture.
    auto showSelected = [this] {
        // Sets both pictures on every header, so it needs no memory of the tab selected before.
        for (int i = 0; i < static_cast<int>(tabControl->getTabCount()); ++i) {
            ui::TabHeader* header = tabControl->getTabHeader(i);
            const bool selected = i == tabControl->getSelectedTabIndex();
            header->getChildByName("on")->setVisible(selected);
            header->getChildByName("off")->setVisible(!selected);
        }
    };
    // The shift is relative to the present position, so it must run once only: a second pass would
    // move the headers 400 in all.
    for (int i = 0; i < static_cast<int>(tabControl->getTabCount()); ++i) {
        ui::TabHeader* header = tabControl->getTabHeader(i);
        header->setPositionX(header->getPositionX() - 200);
    }
    // No change event has come yet, and without this call every header would show both its
    // pictures at first.
    showSelected();
    // The inner lambda is captured by value because the listener lives on after this method's
    // locals are gone.
    tabControl->setTabChangedEventListener([showSelected](int, ui::TabControl::EventType) { showSelected(); });
    // Hidden until a JoinLobbyResponse has filled the lists; there is no lobby to chat or open a
    // table in before that.
    tabControl->setVisible(false);
}

void OnlineHomeScene::onConnectedToServer() {
    // With no lobbies the loop adds nothing, yet the selector is still shown.
    for (const Lobby& lobby : proxy()->lobbies) lobbySelector->addLobby(lobby);
    lobbySelector->setVisible(true);
}

void OnlineHomeScene::onServerMessageReceived(WSMessage* message) {
    lobbySelector->setVisible(false);
    // Only chat is handled here; joins, leaves and table changes arrive through onLobbyActionDone.
    if (!message || message->MessageType != toInt(MessageTypes::LobbyChat)) return;
    try {
        const ChatMessageData line = ChatMessageData::parse(message->Data);
        addLobbyChatMessage(line.Username, line.DisplayName, line.Message);
    } catch (const std::exception& e) {
        // A chat line that cannot be parsed is logged and dropped, so the exception does not
        // travel up into the proxy that called this handler.
        logError("error onServerMessageReceived MSG Type:%d exception: %s", message->MessageType, e.what());
    }
}

// User notices carry their users in the payload, while table notices are looked up by id in the
// proxy's lobbyRooms. The proxy must therefore have updated that list before it calls; an id it
// does not hold is ignored, as is a user notice without its payload.
void OnlineHomeScene::onLobbyActionDone(MessageTypes type, const std::string& id, const MessagePayload& payload) {
    GameServerProxy* p = proxy();
    switch (type) {
        case MessageTypes::JoinLobbyResponse:
            // The chat speaks to the lobby just entered.
            ApplicationContext::OnlineState.lobbyId = p->currentLobby->Id;
            // Without this, entering a second lobby would append its players below those of the
            // first.
            playersList->removeAllItems();
            for (const User& user : p->participants) addUser(user);
            for (const Room& room : p->lobbyRooms) addRoom(room);
            tabControl->setVisible(true);
            lobbySelector->setVisible(false);
            break;
        case MessageTypes::JoinLobbyNotification:
            if (const auto* joined = payload.get<MessageTypes::JoinLobbyNotification>())
                for (const User& user : *joined) addUser(user);
            break;
        case MessageTypes::LeaveLobbyNotification:
            if (const auto* left = payload.get<MessageTypes::LeaveLobbyNotification>())
                for (const User& user : *left) removeUser(user);
            break;
        // The user's own new table and one made by somebody else take the same path, and this is
        // where the table asked for in onBtnNewRoomClicked gets its item.
        case MessageTypes::CreateRoomResponse:
        case MessageTypes::CreateRoomNotification:
            if (const Room* room = lobbyRoom(id)) addRoom(*room);
            break;
        // A join changes a table that is already listed, so its item is refreshed in place rather
        // than added.
        case MessageTypes::JoinRoomResponse:
        case MessageTypes::JoinRoomNotification:
            if (const Room* room = lobbyRoom(id)) refreshRoom(*room);
            break;
        default: break;
    }
}

void OnlineHomeScene::onConnectionState(ProxyConnectionState state) {
    if (state != ProxyConnectionState::Disconnected) return;
    // Hiding the tabs also takes away the send and New Table buttons, so neither can be pressed
    // while disconnected.
    tabControl->setVisible(false);
    UICommonUtil::ShowAlert("Connection lost", 8);
}

void OnlineHomeScene::btnSendChatClick() {
    const std::string text = chatTextField->getString();
    if (text.empty()) return;
    ChatMessageData line;
    // The username goes along with the display name because the receiving side compares it to tell
    // the user's own lines from the others.
    line.Username = currentUser.Username;
    line.DisplayName = currentUser.DisplayName;
    line.Message = text;
    // The client writes its own token into the frame.
    proxy()->sendMessage(MessageTypes::LobbyChat, ApplicationContext::OnlineState.lobbyId, line.Serialize());
    // Cleared at once, without waiting for a reply. The line is not put into chatList here: rows
    // are added only when a LobbyChat message arrives.
    chatTextField->setString("");
}

void OnlineHomeScene::onBtnNewRoomClicked() {
    UICommonUtil::playClick();
    GameServerProxy* p = proxy();
    // currentLobby must be set by now. The button sits on the tabs, which are first shown by the
    // JoinLobbyResponse case, and that case reads the same pointer.
    const std::string lobbyId = p->currentLobby->Id;
    // Only the lobby and the owner are filled in; the other fields go out with the defaults of
    // Room.
    Room room;
    room.LobbyId = lobbyId;
    room.OwnerId = currentUser.Username;
    p->sendMessage(MessageTypes::CreateRoom, lobbyId, room.Serialize());
}

// The pointer leads into the proxy's own list, so use it at once and do not keep it: a change to
// that list may leave it dangling.
const Room* OnlineHomeScene::lobbyRoom(const std::string& id) const {
    for (const Room& room : proxy()->lobbyRooms)
        if (room.Id == id) return &room;
    return nullptr;
}

void OnlineHomeScene::addUser(const User& user) {
    const float w = playersList->getContentSize().width;
    auto* row = ui::Layout::create();
    row->setContentSize(Size(w, 60));
    row->setBackGroundColor(Color3B(60, 60, 60));
    // The username is the key by which removeUser finds the row; the display name is only for
    // reading.
    row->setName(user.Username);
    auto* name = UICommonUtil::createSystemLabel(textorder::shown(textorder::cut(user.DisplayName)), "main", 22);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(10, 25);
    row->addChild(name);
    playersList->pushBackCustomItem(row);
    logInfo("Add user %s to list", user.DisplayName.c_str());
}

void OnlineHomeScene::removeUser(const User& user) {
    if (ui::Widget* row = itemNamed(playersList, user.Username)) playersList->removeItem(playersList->getIndex(row));
}

void OnlineHomeScene::refreshRoom(const Room& room) {
    // The cast gives null both when no item has this name and when the item is of another type,
    // and either way nothing is refreshed.
    if (auto* item = dynamic_cast<RoomItemLayout*>(itemNamed(roomsList, room.Id))) item->refresh(room);
}

void OnlineHomeScene::addRoom(const Room& room) {
    // No name is set here, so refreshRoom and removeRoom depend on RoomItemLayout naming itself
    // after the table's Id. When create returns null, the table is left out.
    if (auto* item = RoomItemLayout::create(room)) roomsList->pushBackCustomItem(item);
}

void OnlineHomeScene::removeRoom(const Room& room) {
    if (ui::Widget* item = itemNamed(roomsList, room.Id)) roomsList->removeItem(roomsList->getIndex(item));
}

void OnlineHomeScene::addLobbyChatMessage(
    const std::string& userName, const std::string& displayName, const std::string& message) {
    const float w = chatList->getContentSize().width;
    // Compared by username, since two users may have the same display name.
    const bool mine = userName == currentUser.Username;
    auto* row = ui::Layout::create();
    row->setContentSize(Size(w, 30));
    auto* name = UICommonUtil::createSystemLabel(
        textorder::speaker(mine ? std::string("me") : textorder::shown(textorder::cut(displayName))), "main", 32);
    name->setTextColor(Color4B(40, 140, 195, 255));
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(10, 15);
    row->addChild(name);
    auto* body = UICommonUtil::createSystemLabel(textorder::shown(textorder::cut(message)), "main", 30);
    body->setTextColor(Color4B(230, 230, 230, 255));
    body->setAnchorPoint(Vec2(0, 0.5f));
    // The body starts 10 after the name, so the name label must be built first: a name 120 wide
    // puts the body at 140.
    body->setPosition(10 + name->getContentSize().width + 10, 15);
    if (textorder::rightToLeft()) {
        // Read from the right edge: the sender first, then the line.
        name->setAnchorPoint(Vec2(1, 0.5f));
        name->setPosition(w - 10, 15);
        body->setAnchorPoint(Vec2(1, 0.5f));
        // The same spacing mirrored: in a row 720 wide with a name 120 wide, the name ends at 710
        // and the body at 580.
        body->setPosition(w - 10 - name->getContentSize().width - 10, 15);
    }
    row->addChild(body);
    // Only the newest lines stay, as in the lobby's chat.
    while (chatList->getItems().size() >= LobbyChatLayer::kRowsKept) chatList->removeItem(0);
    // Room was made before this push, so the list never grows past kRowsKept: with a limit of 50,
    // a full list drops to 49 and returns to 50.
    chatList->pushBackCustomItem(row);
    // Scrolls after the push so that the new row is part of the height being scrolled.
    chatList->scrollToBottom(0.05f, true);
}

// Ends what init began. The slots are filled only in init, so after this the scene hears nothing
// more from the proxy.
void OnlineHomeScene::onExit() {
    Layer::onExit();
    // The next screen may already have filled the slots with its own handlers: only ours go.
    proxy()->clearListenersOf(this);
}
