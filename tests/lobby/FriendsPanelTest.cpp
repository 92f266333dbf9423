// The friends panel on its own: rows built from the shared state, their order, and requests
// answered or cancelled by user name even when the rows and the client's lists differ.
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "lobby/FriendsLayer.h"
#include "net/GameServerProxy.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/widgets/ListView.h"
#include "tests/support/LobbyFlow.h"

using namespace testsupport;

namespace {

User user(const std::string& name) {
    User u;
    u.Username = name;
    u.DisplayName = "D" + name;
    return u;
}

std::vector<std::string> rowNames(const plat::ui::ListView* list) {
    std::vector<std::string> out;
    for (auto* item : list->getItems()) out.push_back(item->getName());
    return out;
}

std::vector<std::string> usernames(const std::vector<User>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u.Username);
    return out;
}

class FriendsPanel : public LobbyPanelTest {
protected:
    GameServerProxy& client() { return *GameServerProxy::getInstance(); }
    FriendsLayer* make() { return show(FriendsLayer::create(plat::Size(1600, 760))); }
};

} // namespace

TEST_F(FriendsPanel, WithNothingToShowOnlyTheFramesAndTitlesStand) {
    FriendsLayer* panel = make();
    for (auto* list : {panel->friendsList, panel->sentRequestsList, panel->receivedRequestsList})
        EXPECT_TRUE(list->getItems().empty());
    EXPECT_NE(findLabel(panel, LanguageManager::getInstance()->getStringForKey("online_players")), nullptr);
    EXPECT_NE(findLabel(panel, LanguageManager::getInstance()->getStringForKey("online_sent_requests")), nullptr);
    EXPECT_NE(findLabel(panel, LanguageManager::getInstance()->getStringForKey("online_received_requests")), nullptr);
    // The panels: friends on the left half, sent above received on the right.
    const std::vector<plat::Vec2> at = {{25, 25}, {900, 367.5f}, {900, 25}};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(panel->getChildren().at(i)->getPosition(), at[i]);
}

TEST_F(FriendsPanel, TheFirstFillKeepsListOrderARefreshPutsOnlineFriendsFirst) {
    ApplicationContext::OnlineState.friends = {user("a"), user("b"), user("c"), user("d")};
    client().onlineFriendIds = {"c", "a"};
    FriendsLayer* panel = make();
    EXPECT_EQ(rowNames(panel->friendsList), (std::vector<std::string>{"a", "b", "c", "d"}));
    panel->refreshFriends();
    EXPECT_EQ(rowNames(panel->friendsList), (std::vector<std::string>{"a", "c", "b", "d"}));
    auto* dot = dynamic_cast<plat::DrawNode*>(panel->friendsList->getItem(1)->getChildByName("status"));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getGeometry().triangles().front().color.g, 190 / 255.0f);
    EXPECT_NE(findLabel(panel->friendsList->getItem(0), "Da"), nullptr);
    panel->removeFriend(user("c"));
    EXPECT_EQ(rowNames(panel->friendsList), (std::vector<std::string>{"a", "b", "d"}));
    ApplicationContext::OnlineState.friends.clear();
    client().onlineFriendIds.clear();
}

TEST_F(FriendsPanel, AnswersAndCancellationsFindTheirRowAndEntryByName) {
    client().receivedFriendRequests = {user("r1"), user("r2"), user("r3")};
    client().sentFriendRequests = {user("s1"), user("s1"), user("s2")};
    FriendsLayer* panel = make();

    // The second of three: its row and its entry go, the others stay in order.
    panel->respondToFR("r2", true);
    EXPECT_EQ(rowNames(panel->receivedRequestsList), (std::vector<std::string>{"r1", "r3"}));
    EXPECT_EQ(usernames(client().receivedFriendRequests), (std::vector<std::string>{"r1", "r3"}));
    // Two rows of one user: the first is answered.
    panel->cancelSentFR("s1");
    EXPECT_EQ(rowNames(panel->sentRequestsList), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(usernames(client().sentFriendRequests), (std::vector<std::string>{"s1", "s2"}));

    // The client's lists were emptied (a reset) while the rows stayed: the rows still go and
    // nothing reads past the lists.
    client().receivedFriendRequests.clear();
    client().sentFriendRequests = {user("other")};
    panel->respondToFR("r3", false);
    panel->cancelSentFR("s2");
    EXPECT_EQ(rowNames(panel->receivedRequestsList), std::vector<std::string>{"r1"});
    EXPECT_EQ(rowNames(panel->sentRequestsList), std::vector<std::string>{"s1"});
    EXPECT_EQ(usernames(client().sentFriendRequests), std::vector<std::string>{"other"});

    // No row of that name: nothing at all.
    panel->respondToFR("nobody", true);
    panel->removeReceivedFR("nobody");
    EXPECT_EQ(rowNames(panel->receivedRequestsList), std::vector<std::string>{"r1"});
    // A withdrawn request takes only its row; the client already dropped the entry.
    client().receivedFriendRequests = {user("r1")};
    panel->removeReceivedFR("r1");
    EXPECT_TRUE(panel->receivedRequestsList->getItems().empty());
    EXPECT_EQ(usernames(client().receivedFriendRequests), std::vector<std::string>{"r1"});

    // refreshAll rebuilds both request lists from the client's.
    client().sentFriendRequests = {user("x"), user("y")};
    panel->refreshAll();
    EXPECT_EQ(rowNames(panel->sentRequestsList), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(rowNames(panel->receivedRequestsList), std::vector<std::string>{"r1"});
    client().receivedFriendRequests.clear();
    client().sentFriendRequests.clear();
}
