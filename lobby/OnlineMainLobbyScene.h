#pragma once
// The online lobby: the header with the player's level, coins and the lobby's counters, and
// three tabs (tables, friends, lobby chat). It owns the connection to the game server while
// it is on screen: it opens it through the connection dialog or takes over the open one,
// joins the first lobby, reacts to the lobby's messages and opens the online table when the
// server accepts the player at a table. Its home button leaves online play.
#include <string>

#include "net/GameServerProxy.h"
#include "platform/Layer.h"

namespace plat {
class DrawNode;
class Label;
class Node;
class Scene;
namespace ui {
class TabControl;
}
} // namespace plat

class CoinsViewer;
class ConnectToServerLayer;
class FriendsLayer;
class LobbyChatLayer;
class OnlineGameSelector;

class OnlineMainLobbyScene : public plat::Layer {
public:
    static constexpr int kRoomsTab = 0, kFriendsTab = 1, kChatTab = 2;

    ~OnlineMainLobbyScene() override;
    // A new scene holding a new lobby (empty when the lobby could not be built).
    static plat::Scene* createScene();

    // Set once the lobby is joined (here or before a table it came back from): a dropped
    // connection is reopened only then.
    bool lobbyJoinAttempted = false;
    bool isLeaving = false;
    plat::Label* onlinePlayersLabel = nullptr;
    plat::Label* onlineRoomsLabel = nullptr;
    CoinsViewer* coinsViewer = nullptr;
    ConnectToServerLayer* connectLayer = nullptr;
    plat::ui::TabControl* tabControl = nullptr;
    plat::DrawNode* roomsTabBadge = nullptr;
    plat::DrawNode* friendsTabBadge = nullptr;
    plat::DrawNode* chatTabBadge = nullptr;
    LobbyChatLayer* lobbyChat = nullptr;
    OnlineGameSelector* gameSelector = nullptr;
    FriendsLayer* friendsPanel = nullptr;
    plat::Label* displayNameLabel = nullptr;
    plat::Label* levelLabel = nullptr;
    plat::Label* xpLabel = nullptr;
    plat::Node* homeButton = nullptr;

    bool init() override;
    void onExit() override;

    void initHeader();
    void initTabs();
    void initRoomsTab();
    void initFriendsTab();
    void initLobbyChatTab();

    void onConnectedToServer();
    void onLobbyActionDone(MessageTypes type, const std::string& id, const MessagePayload& payload);
    void onServerMessageReceived(WSMessage* message);
    void onConnectionState(ProxyConnectionState state);
    // The exit confirmation of the home button.
    void askToLeave();
    // Selects a tab as a tap on its header does.
    void selectTab(int index);

private:
    void refreshCounters();
    void askToRejoin(const std::string& roomId);
    void openTable();
    void leaveForHome();
    void showChatHistory(const WSMessage& message);
    void addTab(int index, const std::string& normal, const std::string& selected, plat::Node* content,
        const plat::Size& size, plat::DrawNode** badge);
};
