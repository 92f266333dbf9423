/*
 * Shows three scrolling panels: friends with an online dot, sent requests that can be cancelled,
 * and received requests that can be accepted or declined. The data stays in ApplicationContext and
 * GameServerProxy; the rows are a view built from it and are found again by user name. A click
 * sends a message to the server first, then removes the row and the matching entry in the proxy's
 * list. Changes made to the data elsewhere show up when a refresh method rebuilds the rows.
 */
#include "lobby/FriendsLayer.h"

#include <algorithm>

#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "ui/PlayerIcon.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

const Color4F kFrameBlue(Color4B(0, 141, 190, 255));

GameServerProxy* proxy() { return GameServerProxy::getInstance(); }

bool isOnline(const std::string& username) {
    const auto& ids = proxy()->onlineFriendIds;
    return std::find(ids.begin(), ids.end(), username) != ids.end();
}

// The position of the first row named `name`, -1 when there is none.
ssize_t rowIndex(const ui::ListView* list, const std::string& name) {
    const auto& items = list->getItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->getName() == name) return static_cast<ssize_t>(i);
    return -1;
}

// Removes the first row named `name`; false when there is none.
bool removeRow(ui::ListView* list, const std::string& name) {
    const ssize_t i = rowIndex(list, name);
    if (i < 0) return false;
    list->removeItem(i);
    return true;
}

// Removes the first entry of that user name; the lists and the rows may not line up (a
// reset empties the lists, not the rows), so the entry is looked up by name, not position.
void removeEntry(std::vector<User>& users, const std::string& username) {
    // A missing entry is accepted silently, since the list may have been emptied while the row was
    // still showing.
    auto it = std::find_if(users.begin(), users.end(), [&](const User& u) { return u.Username == username; });
    if (it != users.end()) users.erase(it);
}

// The x position is in row coordinates, and y = 50 is the middle of a row 100 high. The click
// handler is copied into the button, so it must capture values that outlive the caller.
ui::Button* rowButton(const std::string& picture, float x, std::function<void()> onClick) {
    auto* b = ui::Button::create(picture);
    b->setPosition(Vec2(x, 50));
    b->setScale(0.9f);
    b->addClickEventListener([onClick](Ref*) {
        UICommonUtil::playClick();
        onClick();
    });
    return b;
}

} // namespace

FriendsLayer::~FriendsLayer() = default;

FriendsLayer* FriendsLayer::create(const Size& size) {
    // init() computes the whole layout from `size`, so the size has to be in place before init()
    // runs.
    return plat::createConfigured<FriendsLayer>([&](FriendsLayer& f) { f.size = size; });
}

Scene* FriendsLayer::createScene() {
    Scene* scene = Scene::create();
    if (auto* panel = create(Director::getInstance().getVisibleSize())) scene->addChild(panel);
    return scene;
}

// Returns the list for the caller to fill; it belongs to the panel, which is a child of this
// layer. In a panel 500 high the list covers 15 to 415, the line lies at 440 and the title is
// centred at 465, so rows stay below the heading.
ui::ListView* FriendsLayer::addPanel(const Vec2& at, const Size& ps, const std::string& titleKey) {
    auto* panel = Layer::create();
    panel->setContentSize(ps);
    panel->setPosition(at);
    addChild(panel);
    auto* frame = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(
        frame, Vec2(0, 0), Vec2(ps.width, ps.height), 12, 20, Color4F(Color4B(30, 30, 30, 80)), 1, kFrameBlue);
    frame->drawLine(Vec2(10, ps.height - 60), Vec2(ps.width - 10, ps.height - 60), kFrameBlue);
    panel->addChild(frame);
    auto* title = UICommonUtil::createLabel(
        LanguageManager::getInstance()->getStringForKey(titleKey), "title", UICommonUtil::fontSize("title", 3));
    // A title that fits keeps its natural size; a wider one, perhaps a long translation, gets a
    // fixed width and shrinks on one line.
    if (title->getContentSize().width > ps.width - 40) {
        title->setDimensions(ps.width - 40, title->getContentSize().height);
        title->setOverflow(LabelOverflow::Shrink);
        title->enableWrap(false);
    }
    title->setAnchorPoint(Vec2(0, 0.5f));
    title->setPosition(20, ps.height - 35);
    panel->addChild(title);
    auto* list = ui::ListView::create();
    list->setDirection(ui::ScrollView::Direction::Vertical);
    list->setContentSize(Size(ps.width - 30, ps.height - 100));
    list->setAnchorPoint(Vec2(0, 0));
    list->setPosition(Vec2(15, 15));
    list->setGravity(ui::ListView::Gravity::CenterHorizontal);
    list->setItemsMargin(20);
    list->setSwallowTouches(false);
    list->setScrollBarEnabled(false);
    panel->addChild(list);
    return list;
}

bool FriendsLayer::init() {
    if (!Layer::init()) return false;
    setContentSize(size);
    const float w = size.width, h = size.height;
    // For a size of 1280 x 720 the friends panel spans x 25 to 715 and the right column 740 to
    // 1255. The request panels span y 25 to 322.5 and 347.5 to 645, which leaves gaps of 25 and
    // lines up their top with the friends panel.
    friendsList = addPanel(Vec2(25, 25), Size(w / 2 + 50, h - 100), "online_players");
    sentRequestsList =
        addPanel(Vec2(w / 2 + 100, h / 2 - 12.5f), Size(w / 2 - 125, h / 2 - 62.5f), "online_sent_requests");
    receivedRequestsList =
        addPanel(Vec2(w / 2 + 100, 25), Size(w / 2 - 125, h / 2 - 62.5f), "online_received_requests");

    // The first fill keeps the friends in list order.
    for (const User& u : ApplicationContext::OnlineState.friends) addFriend(u, isOnline(u.Username));
    // The loop walks a copy, so a change to the proxy's list during the fill cannot invalidate the
    // iteration.
    for (const User& u : std::vector<User>(proxy()->sentFriendRequests)) addSentFR(u);
    for (const User& u : std::vector<User>(proxy()->receivedFriendRequests)) addReceivedFR(u);
    return true;
}

Node* FriendsLayer::makeRow(ui::ListView* list, const User& user) {
    const float lw = list->getContentSize().width;
    auto* row = ui::Layout::create();
    row->setContentSize(Size(lw - 60, 100));
    row->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    row->setBackGroundColor(Color3B(60, 60, 60));
    // The user name is the key by which rowIndex() and removeRow() find the row; display names are
    // for showing only.
    row->setName(user.Username);

    auto* name = UICommonUtil::createSystemLabel(textorder::shown(user.DisplayName), "title", 35);
    // A long name shrinks before it reaches the row's buttons.
    name->setDimensions(std::max(40.0f, lw - 60 - 110 - 170), 60);
    name->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
    name->setOverflow(LabelOverflow::Shrink);
    name->enableWrap(false);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(110, 45);
    row->addChild(name);

    if (auto* badge = PlayerIcon::create()) {
        badge->setPlayer(user.Username, textorder::shown(user.DisplayName), user.AvatarUrl);
        // The row has its own name label, so the one inside the badge is hidden.
        badge->nameLabel->setVisible(false);
        badge->setPosition(50, 50);
        row->addChild(badge);
    }
    list->pushBackCustomItem(row);
    return row;
}

// There is no check for an existing row: adding a user twice shows two rows, and removeRow() takes
// away one at a time. The dot's colour is chosen here once, so a changed status needs
// refreshFriends().
void FriendsLayer::addFriend(const User& user, bool online) {
    log("Add user %s to list", user.DisplayName.c_str());
    Node* row = makeRow(friendsList, user);
    auto* dot = DrawNode::create();
    dot->setName("status");
    const float lw = friendsList->getContentSize().width;
    dot->drawDot(
        Vec2(lw - 110, 50), 24, online ? Color4F(Color4B(80, 190, 80, 255)) : Color4F(Color4B(80, 80, 80, 255)));
    row->addChild(dot);
}

void FriendsLayer::addSentFR(const User& user) {
    log("Add user %s to list", user.DisplayName.c_str());
    Node* row = makeRow(sentRequestsList, user);
    const float lw = sentRequestsList->getContentSize().width;
    // The name is copied for the click handler because `user` may be an element of the temporary
    // vector used in init() and refreshAll(), which is gone by the time of a click.
    const std::string username = user.Username;
    auto* cancel = rowButton("icons/cross-64.png", lw - 110, [this, username] { cancelSentFR(username); });
    cancel->setName("cancel");
    row->addChild(cancel);
}

void FriendsLayer::addReceivedFR(const User& user) {
    Node* row = makeRow(receivedRequestsList, user);
    const float lw = receivedRequestsList->getContentSize().width;
    const std::string username = user.Username;
    auto* decline = rowButton("icons/cross-64.png", lw - 210, [this, username] { respondToFR(username, false); });
    decline->setName("decline");
    row->addChild(decline);
    auto* accept = rowButton("icons/check-64.png", lw - 110, [this, username] { respondToFR(username, true); });
    accept->setName("accept");
    row->addChild(accept);
}

// Removes the row alone; the proxy's list of received requests is left as it is.
void FriendsLayer::removeReceivedFR(const std::string& userName) { removeRow(receivedRequestsList, userName); }

void FriendsLayer::respondToFR(const std::string& userName, bool accept) {
    // The handler may run from the row about to go: keep what it needs first.
    const std::string username = userName;
    // The row serves as proof that the request is still open: once it is gone, a second call sends
    // nothing.
    if (rowIndex(receivedRequestsList, username) < 0) return;
    proxy()->sendMessage(MessageTypes::FriendRequestResponse, username, accept ? "true" : "false");
    // Holds a reference to this layer until the method returns, so `this` stays valid while the
    // row and its button are being removed.
    RefPtr<FriendsLayer> keep(this);
    removeRow(receivedRequestsList, username);
    removeEntry(proxy()->receivedFriendRequests, username);
}

// Follows the same order as respondToFR(): copy the name, check the row, send, then remove. The
// copy matters because `userName` may refer to text held by the click handler of the row being
// removed.
void FriendsLayer::cancelSentFR(const std::string& userName) {
    const std::string username = userName;
    if (rowIndex(sentRequestsList, username) < 0) return;
    proxy()->sendMessage(MessageTypes::CancelFriendRequest, username, "");
    RefPtr<FriendsLayer> keep(this);
    removeRow(sentRequestsList, username);
    removeEntry(proxy()->sentFriendRequests, username);
}

// Rebuilds the rows with online friends first, keeping list order within both groups: A offline, B
// online, C offline, D online gives B, D, A, C.
void FriendsLayer::refreshFriends() {
    friendsList->removeAllItems();
    std::vector<User> offline;
    for (const User& u : ApplicationContext::OnlineState.friends) {
        if (isOnline(u.Username))
            addFriend(u, true);
        else
            offline.push_back(u);
    }
    for (const User& u : offline) addFriend(u, false);
}

void FriendsLayer::refreshAll() {
    refreshFriends();
    // The old rows have to go before the fill, since adding does not look for existing ones and
    // would double them.
    sentRequestsList->removeAllItems();
    for (const User& u : std::vector<User>(proxy()->sentFriendRequests)) addSentFR(u);
    receivedRequestsList->removeAllItems();
    for (const User& u : std::vector<User>(proxy()->receivedFriendRequests)) addReceivedFR(u);
}

// Only the row goes. The user has to leave ApplicationContext::OnlineState.friends as well, or the
// next refreshFriends() shows the row again.
void FriendsLayer::removeFriend(const User& user) { removeRow(friendsList, user.Username); }
