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
#include "platform/widgets/Button.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "table/TableTouchInput.h"

using namespace plat;

namespace {

const char* const kChatName = "tableChat";
const char* const kDetailsName = "tablePlayerDetails";
const char* const kInvitationsName = "tableInvitations";
const char* const kInputName = "tableInput";

bool runHoldsAce(const CardSuit& run) {
    for (const Card* c : run.cards)
        if (c && !c->isJoker() && c->cardValue == CardValue::Ace) return true;
    return false;
}

// The owner's invitations show while the private table waits for players.
void refreshInvitations(OnlineZeltoGameScene& table, InvitationLayer* layer) {
    if (!layer) return;
    const Room* room = table.room.get();
    const bool owner = room && room->OwnerId == ApplicationContext::CurrentUser->Username;
    const bool show = room && room->IsOpen && room->IsPrivate && owner && !table.started && !table.waitingForState;
    if (show) layer->load();
    layer->setVisible(show);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The input

OnlineTableInput* OnlineTableInput::create(OnlineZeltoGameScene& table) {
    auto* node = new OnlineTableInput();
    if (!node->init(table)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool OnlineTableInput::init(OnlineZeltoGameScene& t) {
    if (!Node::init()) return false;
    table = &t;
    zoomLayer = LayerColor::create(Color4B(64, 123, 135, 240));
    zoomLayer->setVisible(false);
    t.addChild(zoomLayer, 80);

    TableTouchInput::Hooks hooks;
    OnlineZeltoGameScene* scene = &t;
    hooks.take = [scene](int source) { scene->drawLocalCard(source); };
    hooks.throwCard = [scene](Card* card) { scene->throwLocalCard(card); };
    // A run that holds an ace can grow at one end only: the rules engine gives the joker its place.
    hooks.jokerChooses = [](const PlacableCardModel&, const CardSuit& run) { return !runHoldsAce(run); };
    hooks.penaltyAlert = overlaykit::text("label_penalty_turn");
    hooks.tapWindowFixed = true;
    hooks.lastCardOnlyThrown = true;
    input = std::make_unique<TableTouchInput>(t, t.handArea, t.jokerChooser, zoomLayer, std::move(hooks));

    if (t.touchListener) {
        TableTouchInput* in = input.get();
        t.touchListener->onTouchBegan = [in](Touch* touch, Event* event) { return in->onTouchBegan(touch, event); };
        t.touchListener->onTouchMoved = [in](Touch* touch, Event* event) { in->onTouchMoved(touch, event); };
        t.touchListener->onTouchEnded = [in](Touch* touch, Event* event) { in->onTouchEnded(touch, event); };
        t.touchListener->onTouchCancelled = [in](Touch*, Event*) { in->onTouchCancelled(); };
    }
    // A listener switched off hears nothing more of the touch in progress: its card goes back.
    schedule(
        [this](float) {
            if (input->heldCard && !table->touchOn) input->onTouchCancelled();
        },
        0, "held_card_watch");
    return true;
}

// ---------------------------------------------------------------------------------------------
// The extras

void OnlineTableExtras::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    OnlineZeltoGameScene::addExtension([](OnlineZeltoGameScene& table) { attach(table); });
}

void OnlineTableExtras::attach(OnlineZeltoGameScene& table) {
    OnlineZeltoGameScene* t = &table;
    const Room* room = table.room.get();
    if (!room) return;

    // The input.
    if (OnlineTableInput* input = OnlineTableInput::create(table)) {
        input->setName(kInputName);
        table.addChild(input);
    }

    // The chat.
    const bool customText = room->IsPrivate || StatsContext::getLevel(ApplicationContext::Stats.xp) > 3;
    ChatLayer* chat = ChatLayer::create(ChatScope::Room, table.roomId, customText);
    if (chat) {
        chat->setName(kChatName);
        table.addChild(chat, 91);
        chat->setUsersPosition(table.usersPosition());
        table.chatButtonTapped = [chat] { chat->showToSend(); };
        table.addMessageHandler(MessageTypes::RoomChat, [t, chat](WSMessage& message) {
            if (message.ReferenceId != t->roomId) return true;
            try {
                const ChatMessageData line = ChatMessageData::parse(message.Data);
                if (line.type() == ChatMessageType::CustomText && !t->chatOn) return true;
                chat->showChatMessage(line.Username, line.DisplayName, line.Message, line.type());
            } catch (const std::exception& e) { logError("table chat: a line that cannot be read: %s", e.what()); }
            return true;
        });
    }

    // The player details card takes the place of the table's empty one.
    TablePlayerDetails* details = TablePlayerDetails::create();
    if (details) {
        if (table.playerDetailsLayer) table.playerDetailsLayer->removeFromParentAndCleanup(true);
        details->setName(kDetailsName);
        details->room = [t] { return t->room.get(); };
        table.addChild(details, 200);
        table.playerDetailsLayer = details;
        table.badgeTapped = [details](
                                const std::string& userId, const std::string&) { details->onBadgeClicked(userId); };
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
        auto loaded = table.observer.stateLoaded;
        table.observer.stateLoaded = [invitations, loaded] {
            invitations->setVisible(false);
            if (loaded) loaded();
        };
    }

    // Seats changed: the chat's places and the invitations.
    auto roomChanged = table.observer.roomChanged;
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

ChatLayer* OnlineTableExtras::chatOf(OnlineZeltoGameScene& table) {
    return dynamic_cast<ChatLayer*>(table.getChildByName(kChatName));
}
TablePlayerDetails* OnlineTableExtras::detailsOf(OnlineZeltoGameScene& table) {
    return dynamic_cast<TablePlayerDetails*>(table.getChildByName(kDetailsName));
}
InvitationLayer* OnlineTableExtras::invitationsOf(OnlineZeltoGameScene& table) {
    return dynamic_cast<InvitationLayer*>(table.getChildByName(kInvitationsName));
}
OnlineTableInput* OnlineTableExtras::inputOf(OnlineZeltoGameScene& table) {
    return dynamic_cast<OnlineTableInput*>(table.getChildByName(kInputName));
}
