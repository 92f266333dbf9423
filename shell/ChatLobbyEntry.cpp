/*
 * Signs a developer player in and shows a layer that drives the chat through a chain of server
 * events. The connection dialog's callback asks to join the first lobby, the join response creates
 * the chat for that lobby's id, and later server messages become its lines. The listeners sit on
 * the shared server proxy, so they are set before connecting and cleared when the layer leaves the
 * stage. Until the join response arrives there is no chat, and messages are ignored.
 */
#include "shell/ChatLobbyEntry.h"

#include "lobby/LobbyKit.h"
#include "net/ChatMessageData.h"
#include "net/GameServerProxy.h"
#include "net/ListenerSlot.h"
#include "net/WSMessage.h"
#include "online/ChatLayer.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "shell/LobbyEntry.h"
#include "shell/ShellOptions.h"
#include "ui/ConnectToServerLayer.h"

using namespace plat;

namespace {

// Joins the first lobby once connected and hands that lobby's lines to a chat in lobby mode.
class ChatLobbyEntry : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        lobbykit::addBackground(this);
        connect = ConnectToServerLayer::create();
        addChild(connect, 500);
        // Runs once the connection is up; with an empty lobby list nothing is sent and no chat
        // appears.
        connect->connectedCallback = [] {
            GameServerProxy* p = GameServerProxy::getInstance();
            if (!p->lobbies.empty()) p->sendMessage(MessageTypes::JoinLobby, p->lobbies.front().Id, "");
        };
        GameServerProxy* p = GameServerProxy::getInstance();
        p->lobbyActionDoneCallback.set(this, &ChatLobbyEntry::onLobbyActionDone);
        p->serverMessageCallback.set(this, &ChatLobbyEntry::onServerMessage);
        connect->connect();
        return true;
    }
    void onExit() override {
        // The proxy is shared and outlives this layer, so a listener left behind would be called
        // on a destroyed object.
        Layer::onExit();
        GameServerProxy::getInstance()->clearListenersOf(this);
    }

    void onLobbyActionDone(MessageTypes type, const std::string& id, const MessagePayload&) {
        // A second join response must not stack another chat over the first, whose id
        // onServerMessage compares against.
        if (type != MessageTypes::JoinLobbyResponse || chat) return;
        chat = ChatLayer::create(ChatScope::Lobby, id, false);
        if (chat) addChild(chat, 10);
    }
    void onServerMessage(WSMessage* message) {
        if (!chat || !message || message->MessageType != toInt(MessageTypes::LobbyChat)
            || message->ReferenceId != chat->id)
            return;
        // One malformed line is logged and dropped, so the chat goes on with the next message.
        try {
            const ChatMessageData line = ChatMessageData::parse(message->Data);
            chat->showChatMessage(line.Username, line.DisplayName, line.Message, line.type());
        } catch (const std::exception& e) { logError("shell: a lobby chat line dropped: %s", e.what()); }
    }

    ConnectToServerLayer* connect = nullptr;
    ChatLayer* chat = nullptr;
};

} // namespace

Scene* createChatLobbyEntryScene(const ShellOptions& o) {
    signInDeveloperPlayer(o);
    Scene* scene = Scene::create();
    if (auto* entry = createAutoreleased<ChatLobbyEntry>()) scene->addChild(entry);
    logInfo("shell: the table chat's lobby mode in the first lobby");
    return scene;
}
