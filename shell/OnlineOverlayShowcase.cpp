/*
 * Fills the shared application state and one room with made-up people, then lays a single online
 * overlay over the scene. The current user, the room's owner and seat 0 are the same player, so
 * the overlays show what a table's owner sees. The chat, details and invitation overlays get an
 * outlet that sends nothing and reports no connection, so taps stay local. Steps that need the
 * scene on screen are scheduled a moment later. A kind outside isOnlineOverlayKind adds no overlay
 * but still sets the user and the room.
 */
#include "shell/OnlineOverlayShowcase.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "online/ChatLayer.h"
#include "online/FriendNotices.h"
#include "online/InvitationLayer.h"
#include "online/TablePlayerDetails.h"
#include "platform/Layer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/TabControl.h"
#include "ui/TextOrder.h"

using namespace plat;

namespace {

User person(const std::string& name, const std::string& shown) {
    User u;
    u.Username = name;
    u.DisplayName = shown;
    return u;
}

// The room the overlays read, for the life of the process.
Room& showcaseRoom() {
    // A static rather than a local of addOnlineOverlay, because the details card and the notice
    // read the room from callbacks that run after that function has returned.
    static Room room;
    return room;
}

} // namespace

bool isOnlineOverlayKind(const std::string& kind) {
    return kind == "chat" || kind == "details" || kind == "invite" || kind == "notice";
}

void addOnlineOverlay(Scene* scene, const std::string& kind) {
    auto me = std::make_unique<User>();
    me->Username = "dev-player";
    me->DisplayName = "dev-player";
    me->loggedIn = true;
    ApplicationContext::CurrentUser = std::move(me);
    const bool arabic = textorder::rightToLeft();
    Room& room = showcaseRoom();
    // Every call writes all the fields again, so an earlier overlay leaves nothing behind in them.
    room.Id = "table-1";
    room.Code = "4711";
    room.OwnerId = "dev-player";
    room.IsOpen = true;
    room.IsPrivate = true;
    // Right-to-left languages get some Arabic names and some Latin ones, which shows both
    // directions side by side.
    room.Players = {{0, person("dev-player", "dev-player")}, {1, person("bob", arabic ? "بلال" : "Bob")},
        {2, person("cara", "Cara")}, {3, person("dan", arabic ? "دنيا" : "Dan")}};
    TableOutlet silent; // nothing leaves a developer scene
    silent.send = [](MessageTypes, const std::string&, const std::string&) {};
    silent.connected = [] { return false; };

    if (kind == "chat") {
        ChatLayer* chat = ChatLayer::create(ChatScope::Room, room.Id, true);
        // The outlet is replaced before the chat is added and opened, so no call of the scene
        // reaches the server through the original one.
        chat->outlet = silent;
        scene->addChild(chat, 91);
        // Maps each user name to a seat, so that a bubble can appear beside its speaker; the names
        // match those of the room.
        chat->setUsersPosition({{"dev-player", 0}, {"bob", 1}, {"cara", 2}, {"dan", 3}});
        chat->showToSend();
        chat->selector->tabControl->setSelectTab(2);
        // Bubbles go on the running scene: once this one runs.
        chat->scheduleOnce(
            [chat, arabic](float) {
                chat->showChatMessage("bob", "", "chat_text_3", ChatMessageType::PredefinedText);
                chat->showChatMessage("cara", "", chat->selector->emojiSet.begin()->first, ChatMessageType::Emoji);
                chat->showChatMessage("dan", "",
                    arabic ? "مرحبا بالجميع، لعبة جميلة" : "Good luck everyone, nice table!",
                    ChatMessageType::CustomText);
                chat->showChatMessage("dev-player", "", "bodrik_happy", ChatMessageType::MascotEmoji);
            },
            0.1f, "showcase_lines");
    } else if (kind == "details") {
        TablePlayerDetails* details = TablePlayerDetails::create();
        details->outlet = silent;
        details->room = [] { return &showcaseRoom(); };
        // The profile is put in place beforehand under the same id that showPlayerDetails is asked
        // for, since the silent outlet would fetch none.
        UserProfileData profile;
        profile.Id = "bob";
        details->profiles["bob"] = profile;
        scene->addChild(details, 200);
        details->showPlayerDetails("bob");
    } else if (kind == "invite") {
        ApplicationContext::OnlineState.friends = {
            person("ann", arabic ? "أمل" : "Ann"), person("bob", "Bob"), person("eve", arabic ? "إيمان" : "Eve")};
        // Of the three friends just bob is online, and he also sits at the table as player 1.
        GameServerProxy::getInstance()->onlineFriendIds = {"bob"};
        InvitationLayer* invitations = InvitationLayer::create(room);
        invitations->outlet = silent;
        scene->addChild(invitations, 150);
        // The list is filled before the panel is shown, and the items read below exist only after
        // this call.
        invitations->load();
        invitations->panel->setVisible(true);
        invitations->inviteButton->setVisible(false);
        // Item 1 is the second row, bob in the order given above. The cast skips the tick if the
        // row has no such check box.
        if (auto* box = dynamic_cast<ui::CheckBox*>(invitations->friendsList->getItem(1)->getChildByName("chk"))) {
            box->setSelected(true);
            // The layer is told of the tick directly as well, so that its own record of chosen
            // friends agrees with the box.
            invitations->onChecked("bob", true);
        }
    } else if (kind == "notice") {
        // Delayed like the chat lines: the notice is given no scene to go on, so this one should
        // be running first.
        scene->scheduleOnce([](float) { FriendNotices::onFriendRequest(showcaseRoom(), "bob", TableOutlet()); }, 0.1f,
            "showcase_notice");
    }
}
