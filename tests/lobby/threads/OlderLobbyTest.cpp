// The older lobby scene against the lobby world: the selector it opens with, the lobby it then
// follows (players, tables, chat), what it sends, a lost connection, and leaving it with its
// listeners emptied unless the next screen already holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LanguageManager.h"
#include "lobby/LobbySelectorLayer.h"
#include "lobby/OnlineHomeScene.h"
#include "lobby/RoomItemLayout.h"
#include "net/Room.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "tests/lobby/OlderScreensFixture.h"
#include "ui/PlayerIcon.h"

using namespace plat;
using testsupport::findLabel;
using testsupport::findNode;
using testsupport::findNodes;
using testsupport::LobbyWorld;

namespace {

std::vector<std::string> names(const ui::ListView* list) {
    std::vector<std::string> out;
    for (ui::Widget* item : list->getItems()) out.push_back(item->getName());
    return out;
}

// The two texts of a chat row: the sender and the line.
std::vector<std::string> chatRows(const ui::ListView* list) {
    std::vector<std::string> out;
    for (ui::Widget* row : list->getItems()) {
        std::string line;
        for (Label* l : findNodes<Label>(row)) line += (line.empty() ? "" : " ") + l->getString();
        out.push_back(line);
    }
    return out;
}

RoomItemLayout* itemOf(const ui::ListView* list, const std::string& roomId) {
    for (ui::Widget* item : list->getItems())
        if (item->getName() == roomId) return dynamic_cast<RoomItemLayout*>(item);
    return nullptr;
}

} // namespace

class OlderLobby : public OlderLobbyTest {
protected:
    // Opens the connection, then the scene on it.
    OnlineHomeScene* open() {
        if (!connect()) return nullptr;
        Scene* s = OnlineHomeScene::createScene();
        app().show(s);
        return findNode<OnlineHomeScene>(s);
    }
    // Picks the lobby at that row of the selector and presses Enter; waits for the tabs.
    bool join(OnlineHomeScene* scene, size_t row = 0) {
        LobbySelectorLayer* selector = scene->lobbySelector;
        for (Node* menu : selector->rows.at(row)->getChildren())
            if (!menu->getChildren().empty()) tap(menu->getChildren().front());
        tap(selector->enterButton);
        return waitFor([&] { return scene->tabControl->isVisible(); });
    }
    // A virtual player in the lobby, then the scene with that lobby entered.
    OnlineHomeScene* joinedWith(const std::string& username, const std::string& displayName) {
        world().peer(username, displayName).joinLobby();
        OnlineHomeScene* scene = open();
        return scene && join(scene) ? scene : nullptr;
    }
    // Waits for a row count of a list.
    bool rowsOf(const ui::ListView* list, size_t n) {
        return waitFor([&] { return list->getItems().size() == n; });
    }
};

TEST_F(OlderLobby, OnAnOpenConnectionTheSelectorListsTheLobbiesAndNothingIsSent) {
    OnlineHomeScene* scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(testsupport::shown(scene->lobbySelector));
    EXPECT_EQ(scene->lobbySelector->getLocalZOrder(), 30);
    ASSERT_EQ(scene->lobbySelector->lobbies.size(), 1u);
    EXPECT_EQ(scene->lobbySelector->lobbies[0].Id, "lobby-1");
    EXPECT_FALSE(scene->tabControl->isVisible());
    ASSERT_TRUE(sync());
    EXPECT_TRUE(sent().empty());

    // The header: the player's name and avatar button.
    EXPECT_NE(findLabel(scene, "Me Myself"), nullptr);
    const size_t before = played("sounds/button-click.wav");
    auto* avatar = findNode<MenuItem>(scene, [](MenuItem* i) { return i->getContentSize() == Size(100, 100); });
    ASSERT_NE(avatar, nullptr);
    avatar->activate();
    EXPECT_EQ(played("sounds/button-click.wav"), before + 1);

    // Three tabs, 140 points square, each moved 200 points left of its place; only the
    // selected one shows its "on" picture.
    ASSERT_EQ(scene->tabControl->getTabCount(), 3u);
    const Size vs = Director::getInstance().getVisibleSize();
    const char* titles[] = {"Players", "Chat", "Rooms"};
    for (int i = 0; i < 3; ++i) {
        ui::TabHeader* header = scene->tabControl->getTabHeader(i);
        EXPECT_EQ(header->getContentSize(), Size(140, 140));
        EXPECT_FLOAT_EQ(header->getBoundingBox().getMaxX(), vs.width - 140 * float(i) - 200) << i;
        EXPECT_NE(findLabel(scene->tabControl->getTabContainer(i), titles[i]), nullptr) << i;
    }
    auto pictures = [&] {
        std::vector<bool> on;
        for (int i = 0; i < 3; ++i)
            on.push_back(scene->tabControl->getTabHeader(i)->getChildByName("on")->isVisible()
                && !scene->tabControl->getTabHeader(i)->getChildByName("off")->isVisible());
        return on;
    };
    EXPECT_EQ(pictures(), (std::vector<bool>{true, false, false}));
    scene->tabControl->setSelectTab(OnlineHomeScene::kRoomsTab);
    EXPECT_EQ(pictures(), (std::vector<bool>{false, false, true}));
}

TEST_F(OlderLobby, EnteringALobbyShowsItsPlayersAndTablesAndPointsTheChatAtIt) {
    auto amel = world().peer("amel", "Amel");
    amel.joinLobby();
    LobbyWorld::Table t;
    t.players = {{0, "amel"}};
    const std::string tableId = world().addTable(t);
    ApplicationContext::OnlineState.lobbyId = "stale";

    OnlineHomeScene* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(join(scene));
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|"}));
    EXPECT_FALSE(scene->lobbySelector->isVisible());
    EXPECT_EQ(ApplicationContext::OnlineState.lobbyId, "lobby-1");
    EXPECT_EQ(names(scene->playersList), (std::vector<std::string>{"amel", "me"}));
    EXPECT_NE(findLabel(scene->playersList->getItem(0), "Amel"), nullptr);
    EXPECT_TRUE(log().contains("Add user Amel to list"));
    ASSERT_EQ(names(scene->roomsList), std::vector<std::string>{tableId});
    RoomItemLayout* item = itemOf(scene->roomsList, tableId);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->joinButtons.at(0)->isVisible()); // Amel's seat
    EXPECT_TRUE(item->joinButtons.at(1)->isVisible());

    // Players come and go.
    auto bob = world().peer("bob", "Bob");
    bob.joinLobby();
    ASSERT_TRUE(rowsOf(scene->playersList, 3));
    EXPECT_EQ(names(scene->playersList).back(), "bob");
    amel.leaveLobby();
    ASSERT_TRUE(rowsOf(scene->playersList, 2));
    EXPECT_EQ(names(scene->playersList), (std::vector<std::string>{"me", "bob"}));
}

TEST_F(OlderLobby, TablesCreatedAndSeatsTakenShowOnTheirItems) {
    OnlineHomeScene* scene = joinedWith("amel", "Amel");
    ASSERT_NE(scene, nullptr);
    auto amel = world().peer("amel");
    ASSERT_TRUE(scene->roomsList->getItems().empty());
    scene->tabControl->setSelectTab(OnlineHomeScene::kRoomsTab);

    // New Table: a default table of this lobby owned by the player.
    const size_t before = played("sounds/button-click.wav");
    tap(scene->newRoomButton);
    EXPECT_EQ(played("sounds/button-click.wav"), before + 1);
    ASSERT_TRUE(rowsOf(scene->roomsList, 1));
    Room expected;
    expected.LobbyId = "lobby-1";
    expected.OwnerId = "me";
    EXPECT_EQ(sent().back(), "30|lobby-1|" + expected.Serialize());
    const std::string mine = scene->roomsList->getItem(0)->getName();
    EXPECT_EQ(world().table(mine).ownerId, "me");
    EXPECT_FALSE(itemOf(scene->roomsList, mine)->joinButtons.at(0)->isVisible());

    // Another player's table appears when it is created (32)...
    amel.send(30, "lobby-1", R"({"Game":"zelto","MaxParticipants":2,"Cost":100})");
    ASSERT_TRUE(rowsOf(scene->roomsList, 2));
    const std::string theirs = scene->roomsList->getItem(1)->getName();
    EXPECT_EQ(world().table(theirs).ownerId, "amel");

    // ...a seat taken from its item is shown when the server answers (34)...
    RoomItemLayout* item = itemOf(scene->roomsList, theirs);
    tap(item->joinButtons.at(1));
    ASSERT_TRUE(waitFor([&] { return !item->joinButtons.at(1)->isVisible(); }));
    EXPECT_EQ(sent().back(), "33|" + theirs + "|{\"Value\":1}");
    EXPECT_TRUE(item->seatIcons.at(1)->isVisible());
    // ...and so is someone who sits down at the player's own table (35).
    amel.takeSeat(mine, 2);
    RoomItemLayout* own = itemOf(scene->roomsList, mine);
    ASSERT_TRUE(waitFor([&] { return !own->joinButtons.at(2)->isVisible(); }));
    EXPECT_TRUE(own->joinButtons.at(1)->isVisible());
}

TEST_F(OlderLobby, ChatLinesGoToTheLobbyEnteredAndEveryLineShows) {
    OnlineHomeScene* scene = joinedWith("amel", "Amel");
    ASSERT_NE(scene, nullptr);
    auto amel = world().peer("amel");
    const size_t joinedFrames = sent().size();
    scene->tabControl->setSelectTab(OnlineHomeScene::kChatTab);

    // An empty field sends nothing.
    tap(scene->sendButton);
    scene->chatTextField->setString("hello \"all\"");
    tap(scene->sendButton);
    EXPECT_EQ(scene->chatTextField->getString(), "");
    ASSERT_TRUE(rowsOf(scene->chatList, 1));
    const std::vector<std::string> out = sent();
    ASSERT_EQ(out.size(), joinedFrames + 1);
    EXPECT_EQ(
        out.back(), R"(50|lobby-1|{"Username":"me","DisplayName":"Me Myself","Message":"hello \"all\"","Type":1})");
    EXPECT_EQ(world().framesFrom("me").back().token, "token-me");

    // Lines of others carry their names; the line is shown as it came, without checking
    // which lobby it names.
    amel.chat("salut");
    ASSERT_TRUE(rowsOf(scene->chatList, 2));
    world().withState([](LobbyWorld::Context& ctx) {
        ctx.deliver(
            "me", 50, "another-lobby", R"({"Username":"zed","DisplayName":"Zed","Message":"elsewhere","Type":4})");
    });
    ASSERT_TRUE(rowsOf(scene->chatList, 3));
    EXPECT_EQ(
        chatRows(scene->chatList), (std::vector<std::string>{"me: hello \"all\"", "Amel: salut", "Zed: elsewhere"}));
    ui::Widget* row = scene->chatList->getItem(1);
    Label* name = findLabel(row, "Amel:");
    Label* body = findLabel(row, "salut");
    ASSERT_TRUE(name && body);
    EXPECT_EQ(name->getTextColor(), Color4B(40, 140, 195, 255));
    EXPECT_FLOAT_EQ(body->getPosition().x, 10 + name->getContentSize().width + 10);

    // A line that cannot be read is logged and dropped; the next one shows.
    world().withState([](LobbyWorld::Context& ctx) {
        ctx.deliver("me", 50, "lobby-1", R"({"Username":"zed"})");
        ctx.deliver("me", 50, "lobby-1", R"({"Username":"zed","DisplayName":"Zed","Message":"again","Type":4})");
    });
    ASSERT_TRUE(rowsOf(scene->chatList, 4));
    EXPECT_TRUE(log().contains("error onServerMessageReceived MSG Type:50"));
    EXPECT_EQ(chatRows(scene->chatList).back(), "Zed: again");

    // In Arabic a line reads from the right edge: the sender, then the line to its left.
    LanguageManager::getInstance()->setLanguage("ar", true);
    amel.chat("مرحبا");
    ASSERT_TRUE(rowsOf(scene->chatList, 5));
    ui::Widget* last = scene->chatList->getItem(4);
    Label* sender = findLabel(last, ":Amel");
    ASSERT_NE(sender, nullptr);
    const float w = scene->chatList->getContentSize().width;
    EXPECT_FLOAT_EQ(sender->getBoundingBox().getMaxX(), w - 10);
    Label* arabic = findNode<Label>(last, [&](Label* l) { return l != sender; });
    ASSERT_NE(arabic, nullptr);
    EXPECT_NE(arabic->getString(), "مرحبا"); // shaped for drawing
    EXPECT_FLOAT_EQ(arabic->getBoundingBox().getMaxX(), w - 10 - sender->getContentSize().width - 10);
    LanguageManager::getInstance()->setLanguage("en", true);
}

TEST_F(OlderLobby, ALostConnectionHidesTheTabsAndSaysSo) {
    OnlineHomeScene* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(join(scene));
    world().dropConnection("me");
    ASSERT_TRUE(waitFor([&] { return !scene->tabControl->isVisible(); }));
    app().frames(2);
    EXPECT_NE(findLabel(Director::getInstance().getRunningScene(), "Connection lost"), nullptr);
    // Nothing reconnects.
    testsupport::pumpFor(0.2);
    EXPECT_EQ(joinRequests(), 1u);
}

TEST_F(OlderLobby, LeavingEmptiesOnlyTheListenersStillItsOwn) {
    OnlineHomeScene* first = open();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(join(first));

    // A second older lobby is built (and fills the slots) before the first one exits.
    Scene* next = OnlineHomeScene::createScene();
    OnlineHomeScene* second = findNode<OnlineHomeScene>(next);
    app().show(next);
    app().frames(2);
    ASSERT_TRUE(client().serverMessageCallback && client().lobbyActionDoneCallback && client().connectionStateCallback);
    auto amel = world().peer("amel", "Amel");
    amel.joinLobby();
    amel.chat("still here");
    ASSERT_TRUE(rowsOf(second->chatList, 1));

    // A plain scene next: the older lobby empties its three slots as it exits, and later
    // messages reach nobody.
    app().show(Scene::create());
    app().frames(2);
    EXPECT_FALSE(client().serverMessageCallback);
    EXPECT_FALSE(client().lobbyActionDoneCallback);
    EXPECT_FALSE(client().connectionStateCallback);
    amel.chat("anyone?");
    auto bob = world().peer("bob", "Bob");
    bob.joinLobby();
    ASSERT_TRUE(sync());
}
