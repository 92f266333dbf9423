/*
 * Builds the invitation panel of a private table and turns the friends ticked in it into one
 * message to the server. The layer starts with only the table's code and id; load makes the
 * widgets later, when the table first wants to show them. From then on the check boxes feed
 * onChecked, which keeps selectedUsers and the send button in step, and send reads that list,
 * posts it through the outlet and empties it. The list items carry the user names as node names,
 * and this is how send finds its way back from a name to its check box.
 */
#include "online/InvitationLayer.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Json.h"
#include "net/Room.h"
#include "online/OverlayKit.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "ui/PlayerIcon.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

const Color4F kBlue(Color4B(0, 141, 190, 255));
const Color4F kGreyFill(Color4B(30, 30, 30, 180));
const Color4F kGreyBorder(Color4B(30, 30, 30, 240));

// Writes the names as a JSON array, in the order given: ann and bob become ["ann","bob"]. The
// writer escapes quotes and backslashes inside a name, which joining the strings by hand would not
// do.
std::string namesArray(const std::vector<std::string>& names) {
    rapidjson::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartArray();
    for (const auto& n : names) w.String(n.c_str(), static_cast<rapidjson::SizeType>(n.size()));
    w.EndArray();
    return buffer.GetString();
}

} // namespace

// Code and id are copied out of the room here, so the layer keeps no reference to it. The code has
// to be set before load, which puts it into a label once.
InvitationLayer* InvitationLayer::create(const Room& room) {
    return plat::createConfigured<InvitationLayer>([&](InvitationLayer& layer) {
        layer.code = room.Code;
        layer.roomId = room.Id;
    });
}

bool InvitationLayer::init() { return Layer::init(); }

void InvitationLayer::load() {
    // A second call returns at once, so the table may call this each time it wants the layer shown
    // without doubling the widgets or losing the ticks.
    if (loaded_) return;
    loaded_ = true;

    // The invite button, in the middle of the table.
    inviteButton = ui::Button::create();
    // Without this the button would take its size from its own content and the 300 x 80 set next
    // would not hold; the drawn pill behind it relies on that size.
    inviteButton->ignoreContentAdaptWithSize(false);
    inviteButton->setContentSize(Size(300, 80));
    inviteButton->setName("inviteButton");
    auto* pill = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(pill, Vec2(0, 0), Vec2(300, 80), 20, 80, kBlue, 2, Color4F::WHITE);
    // A z order below zero puts the pill behind the button's own title.
    inviteButton->addChild(pill, -1);
    inviteButton->setTitleText(overlaykit::text("label_invite"));
    inviteButton->setTitleFontSize(36);
    inviteButton->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // The button and the panel take turns: opening the panel hides the button, and the close
    // button below swaps them back. Ticks survive closing, since neither handler touches
    // selectedUsers.
    inviteButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        panel->setVisible(true);
        inviteButton->setVisible(false);
    });
    addChild(inviteButton);

    // The panel.
    panel = LayerColor::create(Color4B(30, 30, 30, 0), 800, 600);
    panel->setName("invitationPanel");
    panel->setNormalizedPosition(Vec2(0.25f, 0.166f));
    panel->setVisible(false);
    addChild(panel);
    auto* frames = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(
        frames, Vec2(0, 0), Vec2(800, 600), 20, 60, Color4F(Color4B(10, 10, 10, 230)), 1, kBlue);
    frames->drawLine(Vec2(20, 500), Vec2(780, 500), kBlue);
    UICommonUtil::drawRoundedRect(frames, Vec2(10, 100), Vec2(780, 320), 20, 60, kGreyFill, 1, kGreyBorder);
    panel->addChild(frames, 0);

    auto* close = ui::Button::create("icons/cross-64.png");
    close->setName("closeButton");
    close->setTouchEnabled(true);
    close->setNormalizedPosition(Vec2(0.95f, 0.95f));
    close->setScale(0.8f);
    close->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        panel->setVisible(false);
        inviteButton->setVisible(true);
    });
    panel->addChild(close, 2);

    auto* title = UICommonUtil::createLabel(
        overlaykit::text("label_invite_players"), "title", UICommonUtil::fontSize("title", 2));
    title->setAnchorPoint(Vec2(0, 0.5f));
    title->setPosition(Vec2(25, 560));
    panel->addChild(title, 1);

    auto* codeLabel = UICommonUtil::createLabel(code, "currency", UICommonUtil::fontSize("currency", 1));
    codeLabel->setName("codeLabel");
    codeLabel->setColor(Color3B::YELLOW);
    codeLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    codeLabel->setPosition(Vec2(400, 460));
    panel->addChild(codeLabel, 1);

    auto* usage = UICommonUtil::createLabel(
        overlaykit::text("label_game_id_usage"), "main", UICommonUtil::fontSize("subtitle", 2));
    usage->setDimensions(750, 100);
    // The text starts at the reading edge, so a right-to-left language is aligned to the right of
    // the same 750 wide box.
    usage->setAlignment(
        textorder::rightToLeft() ? TextHAlignment::Right : TextHAlignment::Left, TextVAlignment::Center);
    usage->setAnchorPoint(Vec2(0, 0.5f));
    usage->setPosition(Vec2(25, 375));
    panel->addChild(usage, 1);

    sendButton = ui::Button::create("controls/btn-blue-l.png");
    sendButton->setName("sendButton");
    sendButton->setNormalizedPosition(Vec2(0.5f, 0.083f));
    const Size bs = sendButton->getContentSize();
    auto* icon = Sprite::create("icons/send-icon.png");
    icon->setPosition(Vec2(bs.width / 2, bs.height / 2));
    sendButton->addChild(icon);
    sendButton->setEnabled(true);
    sendButton->addClickEventListener([this](Ref*) { send(); });
    panel->addChild(sendButton, 1);

    friendsList = ui::ListView::create();
    friendsList->setName("friendsList");
    friendsList->setDirection(ui::ScrollView::Direction::Horizontal);
    // Touches on the list are also passed on and not kept by it.
    friendsList->setSwallowTouches(false);
    friendsList->setScrollBarEnabled(false);
    friendsList->setGravity(ui::ListView::Gravity::CenterHorizontal);
    friendsList->setContentSize(Size(780, 220));
    friendsList->setPosition(Vec2(10, 100));
    friendsList->setItemsMargin(20);
    // The padding fits the items: 180 of item height plus 20 above and 20 below gives the list's
    // height of 220.
    friendsList->setPadding(20, 20, 20, 20);
    panel->addChild(friendsList, 1);

    const auto& online = GameServerProxy::getInstance()->onlineFriendIds;
    for (const User& f : ApplicationContext::OnlineState.friends) {
        auto* item = ui::Layout::create();
        item->setContentSize(Size(200, 180));
        item->setName(f.Username);
        // The online list holds user names, despite the Ids in its name, so it is compared with
        // Username. The result is taken once, while the panel is built, and sets the colour of the
        // frame only: offline friends get a check box too.
        const bool isOnline = std::find(online.begin(), online.end(), f.Username) != online.end();
        auto* back = DrawNode::create(1);
        back->setName("frame");
        if (isOnline)
            UICommonUtil::drawRoundedRect(
                back, Vec2(0, 0), Vec2(200, 180), 15, 60, Color4F(Color4B(0, 84, 25, 255)), 1, Color4F::WHITE);
        else
            UICommonUtil::drawRoundedRect(back, Vec2(0, 0), Vec2(200, 180), 15, 60, kGreyFill, 1, kGreyBorder);
        item->addChild(back, -1);
        // A friend without a badge still gets an item and a check box.
        if (PlayerIcon* badge = overlaykit::badge(f, 1, true)) {
            badge->setPosition(Vec2(100, 120));
            item->addChild(badge);
        }
        auto* check = ui::CheckBox::create("controls/check_box_normal.png", "controls/check_box_normal_press.png",
            "controls/check_box_active.png", "controls/check_box_normal_disable.png",
            "controls/check_box_active_disable.png");
        check->setName("chk");
        check->setTouchEnabled(true);
        check->setAnchorPoint(Vec2(0.5f, 0.5f));
        check->setPosition(Vec2(170, 150));
        check->setScale(1.5f);
        // The listener runs long after this loop, so it holds its own copy of the name and not a
        // reference into the friends list.
        const std::string name = f.Username;
        check->addEventListener([this, name](Ref*, ui::CheckBox::EventType type) {
            onChecked(name, type == ui::CheckBox::EventType::Selected);
        });
        item->addChild(check, 6);
        friendsList->pushBackCustomItem(item);
    }
}

// Keeps selectedUsers free of repeats and in tick order. Ticking ann, bob, then unticking and
// ticking ann again leaves bob, ann. Unticking a name that is not in the list changes nothing.
void InvitationLayer::onChecked(const std::string& username, bool ticked) {
    auto at = std::find(selectedUsers.begin(), selectedUsers.end(), username);
    if (ticked) {
        if (at == selectedUsers.end()) selectedUsers.push_back(username);
    } else if (at != selectedUsers.end()) {
        selectedUsers.erase(at);
    }
    if (sendButton) sendButton->setEnabled(!selectedUsers.empty());
}

void InvitationLayer::send() {
    UICommonUtil::playClick();
    // The button is enabled when it is built, before anything is ticked, so a press with an empty
    // list can get here; it clicks but sends nothing.
    if (selectedUsers.empty()) return;
    if (outlet.send) outlet.send(MessageTypes::RoomInvitation, roomId, namesArray(selectedUsers));
    // Each invited friend loses the check box and so cannot be ticked again in this panel; the
    // others stay available for a further invitation. This has to come before the list is cleared,
    // as the names in it pick the items.
    if (friendsList)
        for (ui::Widget* item : friendsList->getItems())
            if (std::find(selectedUsers.begin(), selectedUsers.end(), item->getName()) != selectedUsers.end())
                if (Node* check = item->getChildByName("chk")) check->setVisible(false);
    selectedUsers.clear();
    if (sendButton) sendButton->setEnabled(false);
}
