// Entering and leaving the lobby against the lobby world: the connection dialog, the three
// ways in, the time-out with Retry and Cancel, refusals, a dropped connection and the way home.
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "tests/support/OnlineSession.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/TabControl.h"
#include "tests/support/LobbyFlow.h"
#include "ui/ConnectToServerLayer.h"
#include "ui/Dialogs.h"

using namespace testsupport;
using plat::WeakPtr;

namespace {

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

class LobbyEntry : public LobbyFlow {
protected:
    // Connects the client without the lobby (as a table that kept the connection would).
    bool connectWithoutLobby() {
        bool up = false;
        client().joinServerCallback = [&](JoinServerResponseData r) { up = r.IsSuccess; };
        client().init(ApplicationContext::OnlineState.accessToken);
        client().connect("zelto");
        const bool ok = waitFor([&] { return up; });
        client().joinServerCallback = nullptr;
        return ok;
    }
    // Leaves the running lobby for a new one, as the online table does when the player leaves.
    OnlineMainLobbyScene* comeBackFromATable() { return enter(); }
};

} // namespace

TEST_F(LobbyEntry, AFreshEntryWaitsForTheServerThenJoinsTheFirstLobbyAlone) {
    enter();
    ConnectToServerLayer* dialog = lobby->connectLayer;
    EXPECT_TRUE(shown(dialog));
    EXPECT_TRUE(shown(dialog->spinner));
    EXPECT_FALSE(dialog->retryButton->isVisible());
    EXPECT_EQ(dialog->messageLabel->getString(), text("home_dialog_connecting_message"));
    EXPECT_FALSE(lobby->tabControl->isVisible());
    EXPECT_FALSE(lobby->onlinePlayersLabel->isVisible());
    EXPECT_TRUE(sent().empty()); // nothing before the join-server reply: no search either

    ASSERT_TRUE(joined());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isScheduled("connection_timeout"));
    EXPECT_TRUE(lobby->lobbyJoinAttempted);
    EXPECT_TRUE(lobby->onlinePlayersLabel->isVisible());
    EXPECT_EQ(lobby->onlinePlayersLabel->getString(), text("online_players") + "1");
    EXPECT_EQ(lobby->onlineRoomsLabel->getString(), text("online_rooms") + "0/0");
    ASSERT_TRUE(sync());
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|", "53||true"}));
    EXPECT_EQ(joinRequests(), 1u);
    EXPECT_EQ(confirmDialog(), nullptr); // no table to rejoin: no question
}

TEST_F(LobbyEntry, AnOpenConnectionWithoutALobbyJoinsThenSearches) {
    ASSERT_TRUE(connectWithoutLobby());
    enter();
    EXPECT_FALSE(lobby->connectLayer->isVisible());
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|", "40||", "53||true"}));
    EXPECT_EQ(joinRequests(), 1u);
}

TEST_F(LobbyEntry, BackFromATableTheLobbyReturnsWithoutJoiningAgain) {
    enter();
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    const size_t before = sent().size();
    OnlineMainLobbyScene* first = lobby;
    WeakPtr<OnlineMainLobbyScene> old(first);

    comeBackFromATable();
    // The tabs show at once; the new lobby has taken the slots before the old one left.
    EXPECT_TRUE(lobby->tabControl->isVisible());
    EXPECT_TRUE(lobby->onlinePlayersLabel->isVisible());
    EXPECT_TRUE(lobby->lobbyJoinAttempted);
    EXPECT_FALSE(old);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before), (std::vector<std::string>{"28||", "53||true", "40||"}));

    // The new lobby hears the server: a new table changes its counters.
    world().addTable({});
    ASSERT_TRUE(waitFor([&] { return lobby->onlineRoomsLabel->getString() == text("online_rooms") + "1/1"; }));

    // A connection lost now hides the tabs and is reopened through the dialog, as for a lobby
    // joined here: the lobby is joined again and its tabs come back.
    world().dropConnection("me");
    ASSERT_TRUE(waitFor([&] { return !lobby->tabControl->isVisible(); }));
    EXPECT_FALSE(lobby->onlinePlayersLabel->isVisible());
    EXPECT_FALSE(lobby->onlineRoomsLabel->isVisible());
    ASSERT_TRUE(joined());
    EXPECT_EQ(world().server().connectionCount(), 2);
    EXPECT_EQ(joinRequests(), 2u);
}

// The lobby world stops while a dialog of the lobby is open (the "leave the lobby" question
// over a lobby back from a table, or over one joined here). Cancel shows the connection
// dialog under it, and once the world is back the dialog's Retry joins the lobby again: the
// lobby is never left dead.
TEST_F(LobbyEntry, TheWorldStoppingWhileADialogIsOpenLeavesTheConnectionDialogNotADeadLobby) {
    for (const bool backFromATable : {true, false}) {
        SCOPED_TRACE(backFromATable ? "back from a table" : "joined here");
        enter();
        ASSERT_TRUE(joined());
        if (backFromATable) comeBackFromATable();
        ASSERT_TRUE(lobby->tabControl->isVisible());
        tap(app(), lobby->homeButton);
        ASSERT_NE(confirmDialog(), nullptr);

        const uint16_t port = world().server().port();
        world().stop();
        ASSERT_TRUE(waitFor([&] { return client().getConnectionState() == ProxyConnectionState::Disconnected; }));
        app().frames(2);
        answer(confirmDialog(), false);
        app().frames(1);
        EXPECT_EQ(homes, 0);
        EXPECT_FALSE(lobby->tabControl->isVisible());
        ConnectToServerLayer* dialog = lobby->connectLayer;
        EXPECT_TRUE(shown(dialog)) << "no connection dialog: a dead lobby";
        EXPECT_EQ(dialog->messageLabel->getString(), text("home_dialog_connecting_message"));

        // The world is back on its address; the attempt made while it was away has failed, so
        // the dialog times out and its Retry connects.
        testsupport::LobbyWorld::Options options;
        options.server.port = port;
        world_ = std::make_unique<testsupport::LobbyWorld>(options);
        app().advance(15.1);
        ASSERT_TRUE(dialog->retryButton->isVisible());
        tap(app(), dialog->retryButton);
        ASSERT_TRUE(joined());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(lobby->onlinePlayersLabel->isVisible());
        EXPECT_EQ(joinRequests(), 1u); // the new world's count
        testsupport::resetGameServerClient();
    }
}

TEST_F(LobbyEntry, NoAnswerForFifteenSecondsThenRetryConnects) {
    world().ignoreNext(10);
    enter();
    ConnectToServerLayer* dialog = lobby->connectLayer;
    ASSERT_TRUE(waitFor([&] { return joinRequests() == 1; }));
    app().advance(14.9);
    EXPECT_EQ(dialog->messageLabel->getString(), text("home_dialog_connecting_message"));
    EXPECT_FALSE(dialog->retryButton->isVisible());
    app().advance(0.2);
    EXPECT_EQ(dialog->messageLabel->getString(), ConnectToServerLayer::kTimeoutText);
    EXPECT_EQ(dialog->messageLabel->getTextColor(), plat::Color4B(150, 20, 20, 255));
    EXPECT_TRUE(shown(dialog->retryButton));
    EXPECT_TRUE(shown(dialog->cancelButton));
    EXPECT_FALSE(dialog->spinner->isVisible());
    EXPECT_EQ(dialog->spinner->getNumberOfRunningActions(), 0u);

    tap(app(), dialog->retryButton);
    EXPECT_TRUE(shown(dialog->spinner));
    EXPECT_FALSE(dialog->retryButton->isVisible());
    ASSERT_TRUE(joined());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(world().server().connectionCount(), 2);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|", "53||true"}));
    // The timer was cancelled by the reply: nothing changes when its time would have come.
    app().advance(16);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LobbyEntry, CancelHidesTheDialogAndALateReplyIsStillHandled) {
    world().ignoreNext(10);
    enter();
    ConnectToServerLayer* dialog = lobby->connectLayer;
    ASSERT_TRUE(waitFor([&] { return joinRequests() == 1; }));
    // Connecting again restarts the one timer.
    app().advance(10);
    world().ignoreNext(10);
    dialog->connect();
    ASSERT_TRUE(waitFor([&] { return joinRequests() == 2; }));
    app().advance(10);
    EXPECT_FALSE(dialog->retryButton->isVisible());
    app().advance(5.1);
    ASSERT_TRUE(dialog->cancelButton->isVisible());

    tap(app(), dialog->cancelButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(client().hasSocket()); // the attempt goes on
    EXPECT_EQ(client().getConnectionState(), ProxyConnectionState::Disconnected);

    // The server answers at last: the reply is handled like any other.
    const auto clients = world().server().clients();
    ASSERT_FALSE(clients.empty());
    world().server().sendTo(clients.back(),
        ScriptedGameServer::envelope(11, "",
            R"({"IsSuccess":true,"RefMessage":"","Lobbies":[{"Id":"lobby-1","Name":"Main","MaxParticipants":200}]})"));
    ASSERT_TRUE(waitFor([&] { return lobby->lobbyJoinAttempted; }));
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(waitFor([&] { return world().server().receivedOfType(20).size() == 1; }));
}

TEST_F(LobbyEntry, RefusalsCloseTheDialogAndOnlyAnOutdatedClientIsAskedToUpdate) {
    struct Case {
        const char* code;
        bool mascot;
    };
    for (const Case c : {Case{"INVALID_CLIENT_VERSION", true}, Case{"BANNED", false}}) {
        SCOPED_TRACE(c.code);
        resetGameServerClient();
        world().refuseNext(10, c.code);
        enter();
        ASSERT_TRUE(waitFor([&] { return !lobby->connectLayer->isVisible(); }));
        app().frames(2);
        plat::Scene* scene = plat::Director::getInstance().getRunningScene();
        plat::Node* mascot = scene->getChildByName("bodrikLayer");
        EXPECT_EQ(mascot != nullptr, c.mascot);
        if (mascot) {
            EXPECT_TRUE(mascot->isVisible());
            EXPECT_NE(findLabel(mascot, text("label_update_required")), nullptr);
        }
        EXPECT_FALSE(lobby->tabControl->isVisible());
        EXPECT_EQ(client().getConnectionState(), ProxyConnectionState::Disconnected);
        EXPECT_FALSE(client().hasSocket());
    }
    // Neither refusal led to a new attempt.
    EXPECT_EQ(world().server().connectionCount(), 2);
}

TEST_F(LobbyEntry, AConnectionLostAfterJoiningHereIsReopenedThroughTheDialog) {
    enter();
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    world().dropConnection("me");
    ASSERT_TRUE(waitFor([&] { return !lobby->tabControl->isVisible(); }));
    EXPECT_FALSE(lobby->onlinePlayersLabel->isVisible());
    ASSERT_TRUE(joined());
    EXPECT_EQ(joinRequests(), 2u);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|", "53||true", "20|lobby-1|", "53||true"}));
}

TEST_F(LobbyEntry, TheHomeButtonAsksThenLeavesOnlinePlayForTheHomeScreen) {
    enter();
    ASSERT_TRUE(joined());
    tap(app(), lobby->homeButton);
    ConfirmDialog* dialog = confirmDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->messageLabel->getString(), text("online_exit_lobby_message"));
    EXPECT_EQ(dialog->titleLabel->getString(), text("online_exit_lobby"));
    answer(dialog, false);
    EXPECT_EQ(homes, 0);
    EXPECT_EQ(client().getConnectionState(), ProxyConnectionState::Connected);

    WeakPtr<OnlineMainLobbyScene> old(lobby);
    tap(app(), lobby->homeButton);
    answer(confirmDialog(), true);
    app().frames(1);
    EXPECT_EQ(homes, 1);
    EXPECT_FALSE(old);
    EXPECT_EQ(client().getConnectionState(), ProxyConnectionState::Disconnected);
    EXPECT_FALSE(client().hasSocket());
    EXPECT_FALSE(client().lobbyActionDoneCallback);
    EXPECT_FALSE(client().connectionStateCallback);
    EXPECT_FALSE(client().serverMessageCallback);
    EXPECT_FALSE(client().joinServerCallback);
    // The world sees the player go, and nothing reconnects.
    ASSERT_TRUE(ScriptedGameServer::waitFor([&] { return world().lobby("lobby-1").members.empty(); }));
    app().frames(2);
    EXPECT_EQ(world().server().connectionCount(), 1);
}

TEST_F(LobbyEntry, LeavingWhileNotConnectedGoesHomeWithoutDisconnecting) {
    world().ignoreNext(10);
    enter();
    ASSERT_TRUE(waitFor([&] { return joinRequests() == 1; }));
    app().advance(15.1);
    tap(app(), lobby->connectLayer->cancelButton);
    tap(app(), lobby->homeButton);
    answer(confirmDialog(), true);
    app().frames(1);
    EXPECT_EQ(homes, 1);
    EXPECT_TRUE(client().hasSocket()); // disconnect was not called: the attempt stays
    EXPECT_FALSE(client().connectionStateCallback);
}
