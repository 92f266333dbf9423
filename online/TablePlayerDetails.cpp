/*
 * Shows a card over the table with the details of another seated user. A badge click is checked
 * against the room, then answered from `profiles` or by a fetch whose reply fills that map; both
 * ways end in showPlayerDetails. That method refreshes the one details layer and rebuilds the
 * button strip from the friends, the sent requests and the room's state. The buttons send through
 * `outlet` and hide the card. init sets `room` and `fetchProfile`, so replacements have to be
 * assigned after it.
 */
#include "online/TablePlayerDetails.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "net/TilomaApiClient.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/widgets/Button.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"
#include "ui/UserDetailsLayer.h"

using namespace plat;

namespace {

const char* const kDetailsName = "playerDetails";
const char* const kButtonsName = "buttonsLayer";

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

ui::Button* actionButton(
    const std::string& normal, const std::string& pressed, const std::string& titleKey, const Vec2& at) {
    auto* button = ui::Button::create(normal, pressed);
    const GameFontDefinition font = ApplicationContext::getFont("main");
    button->setTitleText(text(titleKey));
    button->setTitleFontName(font.font_name);
    button->setTitleFontSize(static_cast<float>(font.sizes[4]));
    UICommonUtil::keepTitleOnButton(button); // "Ajouter en ami" stays on the button
    // At most 1.5 times the picture, and never wider than half the strip less a margin, so
    // the two buttons at x 150 and 450 stand side by side inside the card.
    const float width = button->getContentSize().width;
    // A picture 200 wide gets 240 / 200 = 1.2; one 120 wide is held at 1.5 and ends up 180 wide. A
    // width of 0 would divide by zero, so it takes 1.5 directly.
    button->setScale(width > 0 ? std::min(1.5f, 240.0f / width) : 1.5f);
    button->setPosition(at);
    return button;
}

} // namespace

TablePlayerDetails* TablePlayerDetails::create() { return createAutoreleased<TablePlayerDetails>(); }

bool TablePlayerDetails::init() {
    // Opaque: the card covers what lies under it at the table (the ready check, the melds).
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 255), kWidth, kHeight)) return false;
    const Size vs = Director::getInstance().getVisibleSize();
    setPosition(Vec2(vs.width / 2 - kWidth / 2, vs.height / 2 - kHeight / 2));
    setVisible(false);
    // The room is looked up on each call, so the card follows the client to another table.
    room = [] { return GameServerProxy::getInstance()->currentRoom.get(); };
    fetchProfile = [](const std::string& userId, ProfileReply reply) {
        TilomaApiClient::getInstance()->getUserProfileAsync(userId, std::move(reply));
    };
    initPlayerDetails();
    return true;
}

// Null when the details layer could not be made; showPlayerDetails checks for that.
UserDetailsLayer* TablePlayerDetails::details() const {
    return dynamic_cast<UserDetailsLayer*>(getChildByName(kDetailsName));
}

Node* TablePlayerDetails::buttonsLayer() const { return getChildByName(kButtonsName); }

void TablePlayerDetails::initPlayerDetails() {
    // Clearing first lets this run again without stacking a second card and strip under the same
    // names.
    removeAllChildrenWithCleanup(true);
    // The card at the profile screen's scale: at 1 its level star hangs down over the
    // statistics lines; at 1.8 the top part holds it and the card fills the container.
    auto* card = new UserDetailsLayer();
    // The scale is set before init runs, which is why the layer is built by hand here. If init
    // fails, it is not yet autoreleased and has to be deleted.
    card->scale = 1.8f;
    if (card->init()) {
        card->autorelease();
    } else {
        delete card;
        card = nullptr;
    }
    if (card) {
        card->setName(kDetailsName);
        card->setPosition(Vec2(0, 100));
        addChild(card);
    }
    auto* close = ui::Button::create("icons/cross-64.png");
    close->setName("closeButton");
    close->setPosition(Vec2(570, 370));
    close->setScale(0.8f);
    close->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        setVisible(false);
    });
    addChild(close, 5);
    auto* strip = Layer::create();
    strip->setContentSize(Size(kWidth, 100));
    strip->setName(kButtonsName);
    strip->setPosition(Vec2(0, 0));
    addChild(strip, 5);
}

// Returns a pointer into the room's own player map, good only while that map is unchanged. Callers
// that need the user for longer take a copy.
const User* TablePlayerDetails::seated(const std::string& userId) const {
    const Room* r = room ? room() : nullptr;
    if (!r || userId.empty()) return nullptr;
    for (const auto& [seat, user] : r->Players) {
        (void)seat;
        if (user.Username == userId) return &user;
    }
    return nullptr;
}

void TablePlayerDetails::onBadgeClicked(const std::string& userId) {
    if (userId == ApplicationContext::CurrentUser->Username) return;
    if (!seated(userId)) return;
    loadUserProfile(userId);
}

void TablePlayerDetails::loadUserProfile(const std::string& userId) {
    // A profile already kept is shown even when offline; only a fetch needs the connection.
    if (profiles.count(userId)) {
        showPlayerDetails(userId);
        return;
    }
    if (!ApplicationContext::OnlineState.online || !fetchProfile) return;
    // A reply that comes after the card is gone reaches nothing.
    fetchProfile(userId,
        plat::owned<bool, UserProfileData, int>(
            this, [](TablePlayerDetails& card, bool ok, UserProfileData profile, int) {
                if (!ok) return;
                // The id is copied before the profile is moved from. If two taps caused two
                // fetches, emplace keeps the first entry and the second reply merely shows the
                // card again.
                const std::string id = profile.Id;
                card.profiles.emplace(id, std::move(profile));
                card.showPlayerDetails(id);
            }));
}

void TablePlayerDetails::showPlayerDetails(const std::string& userId) {
    UserDetailsLayer* card = details();
    const User* found = seated(userId);
    if (userId.empty()) {
        log("showPlayerDetails: called with empty username");
        return;
    }
    // Checked again here because the user may have left the table while the profile was being
    // fetched.
    if (!card || !found) {
        log("showPlayerDetails: %s not found in room players", userId.c_str());
        return;
    }
    // The button handlers capture this copy, as the room's entry may vanish while the card is
    // open.
    const User user = *found;
    UserProfileData& profile = profiles[userId];
    // The name is peer text: shaped for the card when Arabic.
    User shownUser = user;
    shownUser.DisplayName = textorder::shown(user.DisplayName);
    card->refresh(shownUser, profile, false, true, false);

    Node* strip = buttonsLayer();
    // The old buttons captured the user shown before, so they are removed, not reused.
    strip->removeAllChildrenWithCleanup(true);

    const auto& friends = ApplicationContext::OnlineState.friends;
    const bool isFriend =
        std::any_of(friends.begin(), friends.end(), [&](const User& f) { return f.Username == user.Username; });
    if (!isFriend) {
        auto* request =
            actionButton("controls/btn-blue.png", "controls/btn-blue-selected.png", "btn_friend_req", Vec2(450, 45));
        request->setName("friendRequestButton");
        const auto& sent = GameServerProxy::getInstance()->sentFriendRequests;
        const bool asked =
            std::any_of(sent.begin(), sent.end(), [&](const User& u) { return u.Username == user.Username; });
        // A user already asked still gets the button, but disabled.
        request->setEnabled(!asked);
        request->addClickEventListener([this, user](Ref* sender) { sendFriendRequest(user, sender); });
        strip->addChild(request);
    }
    const Room* r = room ? room() : nullptr;
    if (r && r->OwnerId == ApplicationContext::CurrentUser->Username && r->IsOpen) {
        auto* kick =
            actionButton("controls/btn-red.png", "controls/btn-red-selected.png", "btn_kick_out", Vec2(150, 45));
        kick->setName("kickOutButton");
        kick->addClickEventListener([this, user](Ref* sender) { sendKickOut(user, sender); });
        strip->addChild(kick);
    }
    setVisible(true);
}

void TablePlayerDetails::sendFriendRequest(const User& user, Ref*) {
    UICommonUtil::playClick();
    if (outlet.connected && outlet.connected()) {
        if (outlet.send) outlet.send(MessageTypes::FriendRequest, user.Username, "");
        // Remembering the request disables the button when the card is next opened; the name check
        // keeps one entry per user. Without a connection nothing is sent or remembered, and the
        // card just closes.
        auto& sent = GameServerProxy::getInstance()->sentFriendRequests;
        if (std::none_of(sent.begin(), sent.end(), [&](const User& u) { return u.Username == user.Username; }))
            sent.push_back(user);
    }
    setVisible(false);
}

void TablePlayerDetails::sendKickOut(const User& user, Ref*) {
    UICommonUtil::playClick();
    // The room is read again at the click, not captured. The message carries the room id as
    // reference and the user name as data, whereas a friend request puts the user name in the
    // reference.
    const Room* r = room ? room() : nullptr;
    // The card may have stayed open while the game started: a kick-out goes only before it.
    if (r && r->IsOpen && outlet.connected && outlet.connected() && outlet.send)
        outlet.send(MessageTypes::KickOut, r->Id, user.Username);
    setVisible(false);
}
