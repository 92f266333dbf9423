#pragma once
// The friends tab of the lobby: the player's friends with an online mark, the friend requests
// the player sent (each can be cancelled) and those received (each can be accepted or
// declined). It draws from shared state (the online state's friends, the game-server client's
// online ids and request lists) and keeps no list of its own. Rows are named by user name.
#include <string>

#include "core/ApplicationContext.h"
#include "platform/Layer.h"

namespace plat {
class Scene;
namespace ui {
class ListView;
}
} // namespace plat

class FriendsLayer : public plat::Layer {
public:
    ~FriendsLayer() override;
    static FriendsLayer* create(const plat::Size& size);
    // A scene holding a panel of the visible size.
    static plat::Scene* createScene();

    plat::Size size;
    plat::ui::ListView* friendsList = nullptr;
    plat::ui::ListView* sentRequestsList = nullptr;
    plat::ui::ListView* receivedRequestsList = nullptr;

    bool init() override;
    void addFriend(const User& user, bool online);
    void addSentFR(const User& user);
    void addReceivedFR(const User& user);
    // The requester withdrew: the first received row of that user goes; nothing else.
    void removeReceivedFR(const std::string& userName);
    void respondToFR(const std::string& userName, bool accept);
    void cancelSentFR(const std::string& userName);
    void refreshFriends();
    void refreshAll();
    void removeFriend(const User& user);

private:
    plat::ui::ListView* addPanel(const plat::Vec2& at, const plat::Size& panelSize, const std::string& titleKey);
    plat::Node* makeRow(plat::ui::ListView* list, const User& user);
};
