/*
 * Builds and shows the short notices about friend requests and their answers. onFriendRequest
 * finds the requester among the room's players and shows a notice with two buttons, each of which
 * goes through answer to send the reply and drop the pending request. onFriendAnswer looks the
 * other user up in the friends list and shows a notice without buttons. Both kinds start from
 * noticeLayer and finish with placeText, which needs the buttons in place to know how much room
 * the text has.
 */
#include "online/FriendNotices.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "online/OverlayKit.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/widgets/Button.h"
#include "ui/Dialogs.h"
#include "ui/PlayerIcon.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// Common base of both notices: the badge, when one could be made, and the line of text. The label
// gets no position here, so callers must run placeText once their other children are added.
Layer* noticeLayer(const User& user, const std::string& line) {
    auto* content = Layer::create();
    content->setContentSize(Size(FriendNotices::kWidth, FriendNotices::kHeight));
    if (PlayerIcon* badge = overlaykit::badge(user, 0, false)) {
        badge->setPosition(Vec2(75, 75));
        content->addChild(badge);
    }
    auto* label = UICommonUtil::createLabel(line, "main", UICommonUtil::fontSize("main", 1));
    label->setName("noticeText");
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    content->addChild(label);
    return content;
}

// The text's left edge stands 180 from the notice's, its middle at 45: where it fits. A text too
// long to end before `right` (the buttons, or the notice's edge) is shrunk to end there.
void placeText(Node* content, float right) {
    // The label is found by the name noticeLayer gave it; content without such a label is left as
    // it is.
    auto* label = dynamic_cast<Label*>(content->getChildByName("noticeText"));
    if (!label) return;
    constexpr float kLeft = 180;
    const float room = right - kLeft;
    // With `right` at 460 the room is 280: a label 200 wide keeps its size and is centred at 280,
    // while one 350 wide is fitted into a box of 280 by 60.
    if (label->getContentSize().width > room) {
        label->setDimensions(room, 60);
        label->enableWrap(false);
        label->setOverflow(LabelOverflow::Shrink);
        label->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
    }
    // The anchor is the label's middle, so half the width is added to keep the left edge at 180.
    // The width is read after the fitting above, since that changes it.
    label->setPosition(Vec2(label->getContentSize().width / 2 + kLeft, 45));
}

} // namespace

// Replies to a request that is still pending and removes it from the received list. The removal
// makes a second answer to the same request a no-op, as is an answer to a request not in the list.
void FriendNotices::answer(const std::string& requester, bool accept, const TableOutlet& outlet) {
    auto& received = GameServerProxy::getInstance()->receivedFriendRequests;
    auto at = std::find_if(received.begin(), received.end(), [&](const User& u) { return u.Username == requester; });
    if (at == received.end()) return;
    if (outlet.send) outlet.send(MessageTypes::FriendRequestResponse, requester, accept ? "true" : "false");
    received.erase(at);
}

Node* FriendNotices::requestContent(const User& requester, const TableOutlet& outlet) {
    Layer* content = noticeLayer(requester,
        textorder::inReadingOrder(overlaykit::text("btn_friend_req"), textorder::shown(requester.DisplayName)));
    const std::string name = requester.Username;
    auto add = [&](const std::string& picture, float x, bool accept, const char* buttonName) {
        auto* button = ui::Button::create(picture);
        button->setName(buttonName);
        button->setPosition(Vec2(x, 75));
        button->setScale(0.9f);
        // The name and the outlet are captured by value because the click comes after
        // requestContent has returned, when its reference parameters may be gone.
        button->addClickEventListener([name, accept, outlet](Ref* sender) {
            UICommonUtil::playClick();
            answer(name, accept, outlet);
            ModalDialog::Hide(sender);
        });
        content->addChild(button);
    };
    add("icons/cross-64.png", 500, false, "declineButton");
    add("icons/check-64.png", 575, true, "acceptButton");
    // The text must end 10 before the decline button, the left one of the two. Its edge is read
    // from the scaled bounding box, so this has to follow the add calls.
    placeText(content, content->getChildByName("declineButton")->getBoundingBox().getMinX() - 10);
    return content;
}

Node* FriendNotices::friendContent(const User& user) {
    Layer* content = noticeLayer(
        user, textorder::inReadingOrder(textorder::shown(user.DisplayName), overlaykit::text("label_is_your_friend")));
    // There are no buttons here, so the text may run to 10 before the notice's right edge.
    placeText(content, kWidth - 10);
    return content;
}

void FriendNotices::onFriendRequest(const Room& room, const std::string& requester, const TableOutlet& outlet) {
    for (const auto& [seat, user] : room.Players) {
        (void)seat;
        // Only a requester seated in this room gets a notice, as the badge and display name come
        // from the seat's user. The empty check keeps a seat with an empty user name from matching
        // an empty requester.
        if (user.Username != requester || requester.empty()) continue;
        UICommonUtil::ShowQuickNotification(requestContent(user, outlet), Size(kWidth, kHeight), 0, kRequestSeconds);
        UICommonUtil::playEffect("sounds/notif-1.wav");
    }
}

// The friends list must already hold the new friend when this is called. A name that is not in it,
// such as that of someone who declined, gives neither notice nor sound.
void FriendNotices::onFriendAnswer(const std::string& answeredBy) {
    const auto& friends = ApplicationContext::OnlineState.friends;
    auto at = std::find_if(friends.begin(), friends.end(), [&](const User& u) { return u.Username == answeredBy; });
    if (at == friends.end()) return;
    UICommonUtil::ShowQuickNotification(friendContent(*at), Size(kWidth, kHeight), 0, kAnswerSeconds);
    UICommonUtil::playEffect("sounds/sucess-1.wav");
}
