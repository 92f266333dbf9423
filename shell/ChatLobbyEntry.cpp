#include "shell/ChatLobbyEntry.h"

#include "lobby/ConnectToServerLayer.h"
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
        connect->connectedCallback = [] {
            GameServerProxy* p = GameServerProxy::getInstance();
            if (!p->lobbies.empty()) p->sendMessage(MessageTypes::JoinLobby, p->lobbies.front().Id, "");
        };
        GameServerProxy* p = GameServerProxy::getInstance();
        WeakPtr<ChatLobbyEntry> self(this);
        p->lobbyActionDoneCallback.set(owner, [self](MessageTypes type, const std::string& id, void*) {
            ChatLobbyEntry* entry = self.get();
            if (!entry || type != MessageTypes::JoinLobbyResponse || entry->chat) return;
            entry->chat = ChatLayer::create(ChatScope::Lobby, id, false);
            if (entry->chat) entry->addChild(entry->chat, 10);
        });
        p->serverMessageCallback.set(owner, [self](WSMessage* message) {
            ChatLobbyEntry* entry = self.get();
            if (!entry || !entry->chat || !message || message->MessageType != toInt(MessageTypes::LobbyChat)
                || message->ReferenceId != entry->chat->id)
                return;
            try {
                const ChatMessageData line = ChatMessageData::parse(message->Data);
                entry->chat->showChatMessage(line.Username, line.DisplayName, line.Message, line.type());
            } catch (const std::exception& e) { logError("shell: a lobby chat line dropped: %s", e.what()); }
        });
        connect->connect();
        return true;
    }
    void onExit() override {
        Layer::onExit();
        GameServerProxy::getInstance()->clearListenersOf(owner);
    }

    ListenerOwner owner;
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
