/*
 * Hangs the chat, the player details card, the invitation panel and the friend notices onto a
 * table that has already been built. The layers become children of the table under fixed names,
 * and the lookup functions at the end find them again by those names. Updates reach them in two
 * ways: handlers added for server messages, and the table's observer callbacks, which are wrapped
 * so that a callback set earlier still runs. The table must have its room, seats and waiting state
 * before attach is called, because the first positions and the first visibility are worked out
 * from them.
 */
#include "online/OnlineTableExtras.h"

#include <exception>

#include "core/ApplicationContext.h"
#include "net/ChatMessageData.h"
#include "net/Room.h"
#include "net/WSMessage.h"
#include "online/ChatLayer.h"
#include "online/FriendNotices.h"
#include "online/InvitationLayer.h"
#include "online/OnlineZeltoGameScene.h"
#include "online/OverlayKit.h"
#include "online/TablePlayerDetails.h"
#include "platform/Layer.h"
#include "platform/Log.h"

using namespace plat;

namespace {

// The same names are used to store and to find the layers, so a change here reaches both sides.
const char* const kChatName = "tableChat";
const char* const kDetailsName = "tablePlayerDetails";
const char* const kInvitationsName = "tableInvitations";

// The owner's invitations show while the private table waits for players.
void refreshInvitations(OnlineZeltoGameScene& table, InvitationLayer* layer) {
    // The room is tested before its owner is read, so a table without a room simply hides the
    // layer. The widgets are built only when the layer is about to show: a guest, or the owner of
    // a public table, never pays for them.
    if (!layer) return;
    const Room* room = table.room.get();
    const bool owner = room && room->OwnerId == ApplicationContext::CurrentUser->Username;
    const bool show = room && room->IsOpen && room->IsPrivate && owner && !table.started && !table.waitingForState;
    if (show) layer->load();
    layer->setVisible(show);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The extras

void OnlineTableExtras::attach(OnlineZeltoGameScene& table) {
    // The lambdas below keep this pointer, not the reference. Without a room nothing is attached
    // at all, and the lookups then give null.
    OnlineZeltoGameScene* t = &table;
    const Room* room = table.room.get();
    if (!room) return;

    // The chat.
    const bool customText = room->IsPrivate || StatsContext::getLevel(ApplicationContext::Stats.xp) > 3;
    // Own text is allowed at a private table, or from level 4 at a public one: level 3 fails the
    // test, level 4 passes.
    ChatLayer* chat = ChatLayer::create(ChatScope::Room, table.roomId, customText);
    if (chat) {
        chat->setName(kChatName);
        table.addChild(chat, 91);
        // The table has already placed its badges by now, before the observer below was hooked in,
        // so the first positions must be given here by hand.
        chat->setUsersPosition(table.usersPosition());
        table.addMessageHandler(MessageTypes::RoomChat, [t, chat](WSMessage& message) {
            // A line for another room is dropped without being shown.
            if (message.ReferenceId != t->roomId) return true;
            try {
                const ChatMessageData line = ChatMessageData::parse(message.Data);
                // chatOn silences typed text only; the other kinds of line still appear. It is
                // read for each message, so a switch during the game acts at once.
                if (line.type() == ChatMessageType::CustomText && !t->chatOn) return true;
                chat->showChatMessage(line.Username, line.DisplayName, line.Message, line.type());
            } catch (const std::exception& e) { logError("table chat: a line that cannot be read: %s", e.what()); }
            return true;
        });
    }

    // The player details card, opened from a badge (the table asks detailsOf).
    TablePlayerDetails* details = TablePlayerDetails::create();
    if (details) {
        details->setName(kDetailsName);
        // The card asks for the room each time it needs it, and so follows the table if the room
        // object is replaced.
        details->room = [t] { return t->room.get(); };
        table.addChild(details, 200);
        table.playerDetailsLayer = details;
    }

    // The invitations.
    InvitationLayer* invitations = InvitationLayer::create(*room);
    if (invitations) {
        invitations->setName(kInvitationsName);
        invitations->setVisible(false);
        table.addChild(invitations, 150);
        refreshInvitations(table, invitations);
        // The game's start hides it; a loaded game too.
        table.addMessageHandler(MessageTypes::GameStarted, [invitations](WSMessage&) {
            invitations->setVisible(false);
            return false;
        });
        // The earlier callback is copied into the new one, which calls it after hiding the panel.
        // Assigning without this copy would cut off whoever set it first.
        auto loaded = table.observer.stateLoaded;
        table.observer.stateLoaded = [invitations, loaded] {
            invitations->setVisible(false);
            if (loaded) loaded();
        };
    }

    // Seats changed: the chat's places and the invitations.
    auto roomChanged = table.observer.roomChanged;
    // The earlier callback runs first, then the chat gets the new places. This hook only ever
    // hides the invitations, once the room is gone or closed; it never shows them.
    table.observer.roomChanged = [t, chat, invitations, roomChanged] {
        if (roomChanged) roomChanged();
        if (chat) chat->setUsersPosition(t->usersPosition());
        if (invitations && invitations->isVisible() && (!t->room || !t->room->IsOpen)) invitations->setVisible(false);
    };

    // The friend notices.
    table.addLobbyActionHandler(MessageTypes::FriendRequest, [t](const std::string& id, const MessagePayload&) {
        if (t->room) FriendNotices::onFriendRequest(*t->room, id, TableOutlet::gameServer());
        return true;
    });
    table.addLobbyActionHandler(MessageTypes::FriendRequestResponse, [](const std::string& id, const MessagePayload&) {
        FriendNotices::onFriendAnswer(id);
        return true;
    });
}

// The cast gives null both when no child has the name and when the child is of another type; the
// two lookups below work the same way.
ChatLayer* OnlineTableExtras::chatOf(OnlineZeltoGameScene& table) {
    return dynamic_cast<ChatLayer*>(table.getChildByName(kChatName));
}
TablePlayerDetails* OnlineTableExtras::detailsOf(OnlineZeltoGameScene& table) {
    return dynamic_cast<TablePlayerDetails*>(table.getChildByName(kDetailsName));
}
InvitationLayer* OnlineTableExtras::invitationsOf(OnlineZeltoGameScene& table) {
    return dynamic_cast<InvitationLayer*>(table.getChildByName(kInvitationsName));
}
