// The friends and chat tabs against the lobby world: requests arriving, answered, cancelled
// and withdrawn; predefined and free chat lines with their echo, the cooldown, the badges and
// the history.
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "lobby/FriendsLayer.h"
#include "lobby/LobbyChatLayer.h"
#include "net/GameServerProxy.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "tests/support/LobbyFlow.h"

using namespace testsupport;

namespace {

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

std::vector<std::string> rowNames(const plat::ui::ListView* list) {
    std::vector<std::string> out;
    for (auto* item : list->getItems()) out.push_back(item->getName());
    return out;
}

// The colour of a friend row's online mark, as "r,g,b".
std::string dotOf(const plat::ui::ListView* list, const std::string& name) {
    auto* row = list->findItemByName(name);
    auto* dot = row ? dynamic_cast<plat::DrawNode*>(row->getChildByName("status")) : nullptr;
    if (!dot || dot->getGeometry().empty()) return "none";
    const plat::GeoColor c = dot->getGeometry().triangles().front().color;
    auto byte = [](float v) { return std::to_string(static_cast<int>(v * 255 + 0.5f)); };
    return byte(c.r) + "," + byte(c.g) + "," + byte(c.b);
}

const std::string kOnline = "80,190,80", kOffline = "80,80,80";

User named(const std::string& username, const std::string& displayName) {
    User u;
    u.Username = username;
    u.DisplayName = displayName;
    return u;
}

class LobbySocial : public LobbyFlow {
protected:
    FriendsLayer* friends() { return lobby->friendsPanel; }
    LobbyChatLayer* chat() { return lobby->lobbyChat; }
    void openTab(int index) { tap(app(), lobby->tabControl->getTabHeader(index)); }
    // The texts of the chat rows: name label and message label.
    std::vector<std::string> chatRows() {
        std::vector<std::string> out;
        for (auto* row : chat()->messageList->getItems()) {
            auto labels = findNodes<plat::Label>(row);
            out.push_back(labels.size() == 2 ? labels[0]->getString() + " " + labels[1]->getString() : "?");
        }
        return out;
    }
    bool rows(size_t n) {
        return waitFor([&] { return chat()->messageList->getItems().size() == n; });
    }
    std::string line(const std::string& message, int type) {
        return R"(50|lobby-1|{"Username":"me","DisplayName":"Me Myself","Message":")" + message + R"(","Type":)"
            + std::to_string(type) + "}";
    }
};

} // namespace

TEST_F(LobbySocial, FriendsAndRequestsFromTheLobbyState) {
    // Friends come with the profile; the world knows who is online and the pending requests.
    ApplicationContext::OnlineState.friends = {named("bob", "Bob"), named("amel", "Amel")};
    world().addUser("bob", "Bob");
    world().makeFriends("me", "bob");
    auto amel = world().peer("amel", "Amel");
    world().makeFriends("me", "amel");
    amel.joinLobby();
    world().addFriendRequest("cara", "me");
    world().addUser("cara", "Cara");
    world().addFriendRequest("me", "dan");
    world().addUser("dan", "Dan");
    enter();
    ASSERT_TRUE(joined());
    // The join-lobby reply rebuilt the lists: online friends first.
    EXPECT_EQ(rowNames(friends()->friendsList), (std::vector<std::string>{"amel", "bob"}));
    EXPECT_EQ(dotOf(friends()->friendsList, "amel"), kOnline);
    EXPECT_EQ(dotOf(friends()->friendsList, "bob"), kOffline);
    EXPECT_EQ(rowNames(friends()->sentRequestsList), std::vector<std::string>{"dan"});
    EXPECT_EQ(rowNames(friends()->receivedRequestsList), std::vector<std::string>{"cara"});
    EXPECT_NE(findLabel(friends()->receivedRequestsList, "Cara"), nullptr);

    // A friend who leaves the lobby goes offline.
    amel.leaveLobby();
    ASSERT_TRUE(waitFor([&] { return dotOf(friends()->friendsList, "amel") == kOffline; }));
    EXPECT_EQ(rowNames(friends()->friendsList), (std::vector<std::string>{"bob", "amel"}));
}

TEST_F(LobbySocial, ARequestArrivesIsAcceptedAndTheNewFriendShowsOnline) {
    auto erin = world().peer("erin", "Erin");
    erin.joinLobby();
    enter();
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    const size_t before = sent().size();
    const size_t sounds = played("sounds/chat-notif.mp3");

    erin.sendFriendRequest("me");
    ASSERT_TRUE(waitFor([&] { return rowNames(friends()->receivedRequestsList) == std::vector<std::string>{"erin"}; }));
    EXPECT_EQ(played("sounds/chat-notif.mp3"), sounds + 1);
    EXPECT_TRUE(lobby->friendsTabBadge->isVisible());
    EXPECT_FALSE(lobby->chatTabBadge->isVisible());
    openTab(OnlineMainLobbyScene::kFriendsTab);
    EXPECT_FALSE(lobby->friendsTabBadge->isVisible());

    // Accepted: the answer goes out, the server says the two are friends (48).
    auto* row = friends()->receivedRequestsList->findItemByName("erin");
    tap(app(), row->getChildByName("accept"));
    EXPECT_TRUE(friends()->receivedRequestsList->getItems().empty());
    EXPECT_TRUE(client().receivedFriendRequests.empty());
    ASSERT_TRUE(waitFor([&] { return dotOf(friends()->friendsList, "erin") == kOnline; }));
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before), std::vector<std::string>{"46|erin|true"});
    EXPECT_EQ(erin.inbox().back().messageType, 46);
    EXPECT_EQ(erin.inbox().back().referenceId, "me");

    // A request the client did not keep (not among its received ones) shows nothing.
    const size_t rings = played("sounds/chat-notif.mp3");
    lobby->onLobbyActionDone(MessageTypes::FriendRequest, "ghost", MessagePayload());
    EXPECT_EQ(played("sounds/chat-notif.mp3"), rings);
    EXPECT_TRUE(friends()->receivedRequestsList->getItems().empty());

    // A request arriving while the friends tab is shown leaves no badge.
    auto fay = world().peer("fay", "Fay");
    fay.sendFriendRequest("me");
    ASSERT_TRUE(waitFor([&] { return friends()->receivedRequestsList->getItems().size() == 1; }));
    EXPECT_FALSE(lobby->friendsTabBadge->isVisible());
    // ... and withdrawn by its sender: the row goes.
    fay.cancelFriendRequest("me");
    ASSERT_TRUE(waitFor([&] { return friends()->receivedRequestsList->getItems().empty(); }));
    EXPECT_TRUE(client().receivedFriendRequests.empty());
}

TEST_F(LobbySocial, DecliningAndCancellingTellTheServerByName) {
    world().addUser("cara", "Cara");
    world().addUser("dan", "Dan");
    world().addUser("eve", "Eve");
    world().addFriendRequest("cara", "me");
    world().addFriendRequest("eve", "me");
    world().addFriendRequest("me", "dan");
    enter();
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    const size_t before = sent().size();
    openTab(OnlineMainLobbyScene::kFriendsTab);
    tap(app(), friends()->receivedRequestsList->findItemByName("cara")->getChildByName("decline"));
    tap(app(), friends()->sentRequestsList->findItemByName("dan")->getChildByName("cancel"));
    EXPECT_EQ(rowNames(friends()->receivedRequestsList), std::vector<std::string>{"eve"});
    EXPECT_TRUE(friends()->sentRequestsList->getItems().empty());
    EXPECT_TRUE(client().sentFriendRequests.empty());
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before), (std::vector<std::string>{"46|cara|false", "47|dan|"}));
    EXPECT_TRUE(world().account("dan").receivedRequests.empty());
    EXPECT_TRUE(world().account("me").friends.empty());
}

TEST_F(LobbySocial, ChatLinesGoToTheCurrentLobbyAndComeBackAsTheServerSendsThem) {
    auto amel = world().peer("amel", "Amel");
    amel.joinLobby();
    amel.chat("lobby_chat_1");
    amel.chat("early bird", 4);
    enter();
    // Built on a fresh entry, before any lobby was joined.
    EXPECT_TRUE(chat()->lobbyId.empty());
    ASSERT_TRUE(joined());
    ASSERT_TRUE(rows(2)); // the history
    EXPECT_EQ(chatRows(), (std::vector<std::string>{"Amel: " + text("lobby_chat_1"), "Amel: early bird"}));
    ASSERT_TRUE(sync());
    const size_t before = sent().size();

    openTab(OnlineMainLobbyScene::kChatTab);
    // A predefined text: its key goes out as type 1; the echo shows "Me".
    tap(app(), chat()->predefinedList->getItem(2));
    tap(app(), chat()->sendButton);
    ASSERT_TRUE(rows(3));
    EXPECT_EQ(chatRows().back(), text("label_me") + ": " + text("lobby_chat_3"));

    // The cooldown: 4, 3, 2, 1, and no line goes out meanwhile.
    EXPECT_TRUE(chat()->counterLabel->isVisible());
    EXPECT_EQ(chat()->counterLabel->getString(), "4");
    tap(app(), chat()->sendButton);
    std::vector<std::string> counted;
    app().advance(0.5);
    for (int i = 0; i < 4; ++i) {
        counted.push_back(chat()->counterLabel->isVisible() ? chat()->counterLabel->getString() : "-");
        app().advance(1);
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_FALSE(chat()->counterLabel->isVisible());
    EXPECT_TRUE(chat()->sendButton->isEnabled());

    // Free text on the second tab: what is typed goes, as type 4, and stays in the field.
    tap(app(), chat()->tabControl->getTabHeader(1));
    chat()->customTextField->setString("hello \"all\"");
    tap(app(), chat()->sendButton);
    ASSERT_TRUE(rows(4));
    EXPECT_EQ(chatRows().back(), text("label_me") + ": hello \"all\"");
    EXPECT_EQ(chat()->customTextField->getString(), "hello \"all\"");
    app().advance(4.1);

    // Back on the first tab the chosen text goes again, not the typed one.
    tap(app(), chat()->tabControl->getTabHeader(0));
    tap(app(), chat()->sendButton);
    ASSERT_TRUE(rows(5));
    app().advance(4.1);
    // A second tap on the chosen row clears the choice: nothing to send, no cooldown.
    tap(app(), chat()->predefinedList->getItem(2));
    tap(app(), chat()->sendButton);
    EXPECT_FALSE(chat()->counterLabel->isVisible());
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before),
        (std::vector<std::string>{line("lobby_chat_3", 1), line(R"(hello \"all\")", 4), line("lobby_chat_3", 1)}));
}

TEST_F(LobbySocial, ALineOnAnotherTabRingsAndMarksTheChatTab) {
    auto amel = world().peer("amel", "Amel");
    amel.joinLobby();
    enter();
    ASSERT_TRUE(joined());
    // The history (empty) is in before the first line.
    ASSERT_TRUE(sync());
    EXPECT_TRUE(chat()->messageList->getItems().empty());
    openTab(OnlineMainLobbyScene::kChatTab);
    const size_t sounds = played("sounds/chat-notif.mp3");
    amel.chat("lobby_chat_2");
    ASSERT_TRUE(rows(1));
    EXPECT_EQ(played("sounds/chat-notif.mp3"), sounds);
    EXPECT_FALSE(lobby->chatTabBadge->isVisible());

    openTab(OnlineMainLobbyScene::kRoomsTab);
    // A long line from a peer is cut at what a player may type.
    amel.chat(std::string(500, 'x'), 4);
    ASSERT_TRUE(rows(2));
    EXPECT_EQ(played("sounds/chat-notif.mp3"), sounds + 1);
    EXPECT_TRUE(lobby->chatTabBadge->isVisible());
    EXPECT_EQ(chatRows().back(), "Amel: " + std::string(154, 'x'));
    // The tables tab does not clear it; the chat tab does.
    openTab(OnlineMainLobbyScene::kFriendsTab);
    EXPECT_TRUE(lobby->chatTabBadge->isVisible());
    openTab(OnlineMainLobbyScene::kChatTab);
    EXPECT_FALSE(lobby->chatTabBadge->isVisible());

    // Lines for another lobby are not shown.
    world().server().sendTo(world().server().clients().at(0),
        ScriptedGameServer::envelope(50, "lobby-2", R"({"Username":"z","DisplayName":"Z","Message":"m","Type":4})"));
    amel.chat("after", 4);
    ASSERT_TRUE(rows(3));
    EXPECT_EQ(chatRows().back(), "Amel: after");
}

TEST_F(LobbySocial, AHistoryShowsEveryReadableTextLine) {
    enter();
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    plat::LogCapture log;
    // One good line, a number, an unreadable text, an object and a second good line.
    const std::string history =
        R"(["{\"Username\":\"a\",\"DisplayName\":\"A\",\"Message\":\"one\",\"Type\":4}",5,"not json%s",{"x":1},)"
        R"("{\"Username\":\"b\",\"DisplayName\":\"B\",\"Message\":\"two\",\"Type\":4}"])";
    world().server().sendTo(world().server().clients().at(0), ScriptedGameServer::envelope(53, "lobby-1", history));
    ASSERT_TRUE(waitFor([&] { return chatRows() == std::vector<std::string>{"A: one", "B: two"}; }));
    EXPECT_TRUE(log.contains("error in EnableLobby Chat MSG Type:53"));
    // A history for another lobby, or one that is not a list, changes nothing.
    world().server().sendTo(world().server().clients().at(0), ScriptedGameServer::envelope(53, "lobby-2", "[]"));
    world().server().sendTo(
        world().server().clients().at(0), ScriptedGameServer::envelope(53, "lobby-1", R"({"a":1})"));
    ASSERT_TRUE(sync());
    auto amel = world().peer("amel", "Amel");
    amel.joinLobby();
    amel.chat("three", 4);
    ASSERT_TRUE(rows(3));
}
