// The online table scene on its own against the table server: the frames it sends, its
// reactions to the server's messages, the turn lengths, the local countdown, the end-of-game
// panel and the entry fee.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "net/WSMessage.h"
#include "online/FreeshLayer.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMessageData.h"
#include "rules/ZeltoMoveReplayer.h"
#include "rules/ZeltoStateHash.h"
#include "rules/ZeltoStateRestore.h"
#include "tests/support/NodeFinder.h"
#include "tests/support/OnlineTableFlow.h"
#include "ui/PlayerIcon.h"
#include "ui/UICommonUtil.h"

using testsupport::LobbyWorld;

namespace {

LobbyWorld::Table twoSeats(int32_t seed = 10, int speed = 3) {
    LobbyWorld::Table t;
    t.seed = seed; // 10: the dealer sits at seat 0, so the local player starts
    t.speed = speed;
    t.maxParticipants = 2;
    t.cost = 100;
    t.settings["NbPlayers"] = "2";
    t.settings["Score"] = "101";
    return t;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

class OnlineTableScene : public OnlineTableFlow {
protected:
    // Both seated, both ready: the game starts and the first round is dealt; the local player
    // (seat 0, the dealer) is on its play phase.
    void startTwoSeatGame() {
        tableId = addTable(twoSeats(), {{1, "bob"}});
        ASSERT_NE(open(tableId), nullptr);
        ASSERT_TRUE(startWithBob());
    }

    void inject(int type, const std::string& data, const std::string& ref = "") {
        WSMessage m;
        m.MessageType = type;
        m.ReferenceId = ref.empty() ? tableId : ref;
        m.Data = data;
        table->onServerMessageReceived(&m);
    }
};

TEST_F(OnlineTableScene, TheReadyBoxSendsTrueThenFalseAndTheBadgesFollowTheServersNotices) {
    tableId = addTable(twoSeats(), {{1, "bob"}});
    ASSERT_NE(open(tableId), nullptr);
    ASSERT_EQ(table->playerIcons.size(), 2u);
    EXPECT_EQ(table->playerIcons[1]->userId, "bob");
    EXPECT_TRUE(table->readyPanel->isVisible());
    const size_t from = sentCount();
    app().tap({800, 270});
    ASSERT_TRUE(sync());
    app().tap({800, 270});
    ASSERT_TRUE(sync());
    const auto sent = sentSince(from);
    ASSERT_GE(sent.size(), 2u) << (sent.empty() ? "" : sent[0]);
    EXPECT_EQ(sent[0], "60|" + tableId + "|true");
    EXPECT_EQ(sent[1], "60|" + tableId + "|false");
    // Nothing locally: the mark follows 61.
    peerSends("bob", 60, "true");
    ASSERT_TRUE(waitFor([this] { return table->playerIcons[1]->checkBadge->isVisible(); }));
    EXPECT_FALSE(table->playerIcons[0]->checkBadge->isVisible());
}

TEST_F(OnlineTableScene, TheGameStartChargesTheEntryFeeOnceAndASecondStartIsIgnored) {
    startTwoSeatGame();
    EXPECT_EQ(ApplicationContext::Wallet.getAmount("coin"), 900);
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const size_t hand = mgr->getPlayer(0)->hand.size();
    inject(62, "");
    advance(3);
    EXPECT_EQ(ApplicationContext::Wallet.getAmount("coin"), 900);
    EXPECT_TRUE(log().contains("a game start ignored"));
    EXPECT_EQ(mgr->getPlayer(0)->hand.size(), hand);
    // Seats: the local user is the Human, the other seat the server's, its cards face down.
    EXPECT_EQ(mgr->getPlayer(0)->type, PlayerType::Human);
    EXPECT_EQ(mgr->getPlayer(1)->type, PlayerType::Remote);
    EXPECT_EQ(mgr->getPlayer(1)->userName, "bob");
    EXPECT_TRUE(mgr->getPlayer(1)->hideCards);
    EXPECT_FALSE(mgr->getPlayer(0)->hideCards);
    for (Card* c : mgr->getPlayer(1)->hand) EXPECT_TRUE(c->hidden);
}

TEST_F(OnlineTableScene, TheLocalThrowGoesOutWithTheTablesIdAndOnlyWhileTheLocalPlayerIsCurrent) {
    startTwoSeatGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoPlayer* me = mgr->getPlayer(0);
    Card* card = me->hand.front();
    const int id = card->id;
    const size_t from = sentCount();
    // The client's current room says nothing in the middle of a reconnection: the table's id goes.
    GameServerProxy::getInstance()->currentRoom->Id = "";
    ASSERT_TRUE(table->throwLocalCard(card));
    ASSERT_TRUE(waitFor([&] {
        advance(0.05);
        return sentSince(from).size() >= 1;
    }));
    EXPECT_EQ(sentSince(from)[0], "70|" + tableId + R"(|{"U":"me","AS":[{"T":15,"C":)" + std::to_string(id) + "}]}");
    // Bob's turn now: a further touch throw is refused and nothing more goes out.
    EXPECT_EQ(mgr->state->currentPlayerId, 1);
    EXPECT_FALSE(table->throwLocalCard(me->hand.front()));
    EXPECT_FALSE(table->drawLocalCard(2));
}

TEST_F(OnlineTableScene, TheVoteButtonsSendTheVoteItemsAndOnlyTheRelayedVoteShows) {
    startTwoSeatGame();
    const size_t from = sentCount();
    table->redealLayer->requestFreesh(true);
    table->redealLayer->requestFreesh(false);
    ASSERT_TRUE(sync());
    const auto sent = sentSince(from);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "70|" + tableId + R"(|{"U":"me","AS":[{"T":17}]})");
    EXPECT_EQ(sent[1], "70|" + tableId + R"(|{"U":"me","AS":[{"T":17,"EX":{"Accept":0}}]})");
    // A closed vote sends nothing.
    table->redealLayer->blockFreesh();
    table->redealLayer->requestFreesh(true);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(from).size(), sent.size());
}

TEST_F(OnlineTableScene, ASecondAllAcceptUpdateRedealsOnce) {
    startTwoSeatGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const std::string votes = R"({"U":"bob","AS":[{"T":17,"EX":{"bob":1,"me":1}}]})";
    inject(70, votes);
    EXPECT_TRUE(mgr->state->roundOver);
    EXPECT_TRUE(mgr->state->redeal);
    EXPECT_FALSE(table->redealLayer->stopButton->isVisible());
    const int round = mgr->state->round;
    inject(70, votes);
    EXPECT_EQ(mgr->state->round, round);
    EXPECT_TRUE(log().contains("a vote seen after its round ended") || log().contains("dropped"));
}

TEST_F(OnlineTableScene, MovesOfUsersAtNoSeatAndOutOfTurnAreDroppedWithALog) {
    startTwoSeatGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const size_t trash = mgr->trash.size();
    inject(70, R"({"U":"eve","AS":[{"T":10}]})");
    EXPECT_TRUE(log().contains("player eve not found in game players"));
    // Bob is not current: his draw is refused.
    inject(70, R"({"U":"bob","AS":[{"T":10}]})");
    EXPECT_EQ(mgr->getPlayer(1)->hand.size(), 14u);
    EXPECT_EQ(mgr->trash.size(), trash);
    EXPECT_EQ(table->replayer->held(), 0u);
    // Another table's message is not this table's.
    inject(70, R"({"U":"bob","AS":[{"T":10}]})", "table-other");
    EXPECT_EQ(mgr->getPlayer(1)->hand.size(), 14u);
}

TEST_F(OnlineTableScene, TheLocalCountdownTurnsRedWithOneSoundAndAtZeroTurnsTouchOff) {
    startTwoSeatGame();
    // Speed 3: a play turn of 45 s.
    EXPECT_EQ(table->throwSeconds, 45);
    EXPECT_EQ(table->drawSeconds, 15);
    advance(1.02);
    EXPECT_TRUE(table->countdownLabel->isVisible());
    // The subtitle role's second size, at (185, 128).
    EXPECT_FLOAT_EQ(table->countdownLabel->getFontSize(), UICommonUtil::fontSize("subtitle", 2));
    EXPECT_EQ(table->countdownLabel->getPosition(), plat::Vec2(185, 128));
    const int shown = std::stoi(table->countdownLabel->getString());
    EXPECT_GE(shown, 40);
    EXPECT_EQ(table->countdownLabel->getTextColor(), plat::Color4B(20, 255, 20, 255));
    advance(shown - 6);
    EXPECT_EQ(table->countdownLabel->getString(), "6");
    EXPECT_EQ(table->countdownLabel->getTextColor(), plat::Color4B(255, 20, 20, 255));
    EXPECT_EQ(played("sounds/timer-1.m4a"), 1u);
    advance(3);
    EXPECT_EQ(played("sounds/timer-1.m4a"), 1u);
    const size_t from = sentCount();
    advance(3.2);
    EXPECT_FALSE(table->countdownLabel->isVisible());
    EXPECT_EQ(played("sounds/check-press.mp3"), 1u);
    EXPECT_FALSE(table->touchEnabled());
    EXPECT_TRUE(table->redealLayer->blocked);
    // Nothing is sent: the server plays the turn.
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(from).size(), 0u);
}

TEST_F(OnlineTableScene, TheServersDrawAndThrowForTheLocalUserAreNotSentBack) {
    startTwoSeatGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const int id = mgr->getPlayer(0)->hand.back()->id;
    const size_t from = sentCount();
    inject(70, R"({"U":"me","AS":[{"T":9},{"T":15,"C":)" + std::to_string(id) + "}]}");
    EXPECT_EQ(mgr->state->currentPlayerId, 1);
    advance(2);
    ASSERT_TRUE(sync());
    for (const auto& line : sentSince(from)) EXPECT_EQ(line.rfind("70|", 0), std::string::npos) << line;
}

TEST_F(OnlineTableScene, TheEndOfGamePanelShowsAWinWithCoinsAndALossWithTheExperienceAlone) {
    startTwoSeatGame();
    server().world().reward("me", {{"coin", "200"}, {"xp", "20"}});
    ASSERT_TRUE(waitFor([this] { return table->rewardXp == 20; }));
    EXPECT_EQ(table->rewardCoins, 200);
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    mgr->state->winnerId = 0;
    table->showWinnerLayer();
    auto* message = dynamic_cast<plat::Label*>(table->winLayer->getChildByName("rewardMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(table->winLayer->isVisible());
    EXPECT_EQ(message->getString(), text("label_you_win"));
    EXPECT_TRUE(table->winLayer->getChildByName("rewardCoinsLayer")->isVisible());
    EXPECT_EQ(played("sounds/clapping.wav"), 1u);
    // Each row: its picture at (50, 90) at 0.9, its amount anchored middle-left at (0, 35).
    for (const char* row : {"rewardCoinsLayer", "rewardXpsLayer"}) {
        SCOPED_TRACE(row);
        plat::Node* layer = table->winLayer->getChildByName(row);
        auto sprites = testsupport::findNodes<plat::Sprite>(layer);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0]->getPosition(), plat::Vec2(50, 90));
        EXPECT_FLOAT_EQ(sprites[0]->getScale(), 0.9f);
        auto labels = testsupport::findNodes<plat::Label>(layer);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getPosition(), plat::Vec2(0, 35));
        EXPECT_EQ(labels[0]->getAnchorPoint(), plat::Vec2(0, 0.5f));
    }
    EXPECT_EQ(
        dynamic_cast<plat::Label*>(table->winLayer->getChildByName("rewardCoinsLayer")->getChildByName("rewardCoins"))
            ->getString(),
        "+200");
    mgr->state->winnerId = 1;
    table->showWinnerLayer();
    EXPECT_EQ(message->getString(), text("label_you_lose"));
    EXPECT_FALSE(table->winLayer->getChildByName("rewardCoinsLayer")->isVisible());
    EXPECT_EQ(played("sounds/you-lose.wav"), 1u);
}

// A kick-out sends LeaveRoom and the server's reply takes the table back to the lobby. The
// player leaving through the menu at the same moment (its own LeaveRoom and the leave timer)
// leaves once, whether the timer or a reply comes first; the replies that come after find no
// table.
TEST_F(OnlineTableScene, AKickOutSendsLeaveAndTheLeaveRunsOnce) {
    for (const bool timerFirst : {false, true}) {
        SCOPED_TRACE(timerFirst ? "the leave timer first" : "the reply first");
        leftForLobby = 0;
        tableId = addTable(twoSeats(), {{1, "bob"}});
        ASSERT_NE(open(tableId), nullptr);
        const size_t from = sentCount();
        // The menu's home button, confirmed: a timer due at the next frame, or after the reply.
        if (timerFirst) table->leaveAfter(0);
        inject(42, "");
        if (!timerFirst) table->leaveAfter(2);
        ASSERT_TRUE(waitFor([this] { return leftForLobby > 0; }));
        // The timer's time passes and the server answers both LeaveRooms.
        app().advance(3);
        ASSERT_TRUE(sync());
        waitFor([] { return false; }, 0.2); // frames while the replies reach the client
        const auto sent = sentSince(from);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], "36|" + tableId + "|");
        EXPECT_EQ(sent[1], "36|" + tableId + "|");
        EXPECT_EQ(leftForLobby, 1);
        EXPECT_EQ(GameServerProxy::getInstance()->serverMessageCallback ? 1 : 0, 0);
    }
}

TEST_F(OnlineTableScene, AClosedRoomAsksForTheStateAfterOneSecondAndDropsMovesUntilThen) {
    LobbyWorld::Table t = twoSeats();
    t.isOpen = false;
    tableId = addTable(t, {{1, "bob"}});
    ASSERT_NE(open(tableId), nullptr);
    EXPECT_TRUE(table->waitingForState);
    EXPECT_FALSE(table->readyPanel->isVisible());
    const size_t from = sentCount();
    advance(0.5);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(sentSince(from).empty());
    advance(0.6);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(contains(sentSince(from), "71|" + tableId + "|"));
    EXPECT_TRUE(table->waitingLabel->isVisible());
    inject(70, R"({"U":"bob","AS":[{"T":10}]})");
    EXPECT_EQ(table->replayer->held(), 0u);
    // The game start is not taken while waiting for the state.
    inject(62, "");
    advance(0.1);
    EXPECT_FALSE(table->started);
}

TEST_F(OnlineTableScene, SeatsOutsideTheTableAreSkippedAndPlayerZeroIsHumanOnlyUnderTheUsersName) {
    tableId = addTable(twoSeats(), {{1, "bob"}});
    ASSERT_NE(open(tableId), nullptr);
    User stray;
    stray.Username = "zed";
    table->room->Players[5] = stray;
    table->refreshPlayerIcons();
    EXPECT_TRUE(log().contains("seat 5 lies outside the table"));
    EXPECT_EQ(table->playerIcons[0]->userId, "me");
    EXPECT_EQ(table->playerIcons[1]->userId, "bob");
    // The local user not seated: seat 0's user is not taken for the local player.
    table->room->Players.erase(5);
    User ann;
    ann.Username = "ann";
    table->room->Players[0] = ann;
    table->prepareIconsForStart();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    EXPECT_EQ(mgr->getPlayer(0)->userName, "ann");
    EXPECT_NE(mgr->getPlayer(0)->type, PlayerType::Human);
}

TEST_F(OnlineTableScene, ALeaverBeforeTheStartEmptiesItsBadgeAndANewcomerFillsIt) {
    tableId = addTable(twoSeats(), {{1, "bob"}});
    ASSERT_NE(open(tableId), nullptr);
    peerSends("bob", 36, "");
    ASSERT_TRUE(waitFor([this] { return table->playerIcons[1]->userId.empty(); }));
    auto cara = server().world().peer("cara", "Cara");
    cara.joinLobby();
    cara.takeSeat(tableId, 1);
    ASSERT_TRUE(waitFor([this] { return table->playerIcons[1]->userId == "cara"; }));
    EXPECT_TRUE(table->readyPanel->isVisible());
}

TEST_F(OnlineTableScene, ALateEntrantIntoAFreeSeatTakesThatSeatsPlayerAndNeverPlayerZero) {
    tableId = addTable(twoSeats());
    ASSERT_NE(open(tableId), nullptr);
    table->onReadyChanged(true);
    ASSERT_TRUE(waitFor([this] { return table->started; }));
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    EXPECT_EQ(mgr->getPlayer(1)->userName, "bot_1");
    User cara;
    cara.Username = "cara";
    cara.DisplayName = "Cara";
    table->room->Players[1] = cara;
    table->onLobbyActionDone(
        MessageTypes::JoinRoomNotification, tableId, MessagePayload::of<MessageTypes::JoinRoomNotification>(cara));
    EXPECT_EQ(mgr->getPlayer(1)->userName, "cara");
    EXPECT_EQ(mgr->getPlayer(1)->type, PlayerType::Remote);
    // A notice naming the local user's own seat does not retype player 0 or touch its badge,
    // and is told with the 3-second alert as any other.
    User me;
    me.Username = "me";
    me.DisplayName = "Me Myself";
    const std::string leftText = "Me Myself " + LanguageManager::getInstance()->getStringForKey("label_left_table");
    EXPECT_EQ(testsupport::findLabel(plat::Director::getInstance().getRunningScene(), leftText), nullptr);
    table->onLobbyActionDone(
        MessageTypes::LeaveRoomNotification, tableId, MessagePayload::of<MessageTypes::LeaveRoomNotification>(me));
    app().frames(1);
    EXPECT_NE(testsupport::findLabel(plat::Director::getInstance().getRunningScene(), leftText), nullptr);
    EXPECT_EQ(table->playerIcons[0]->userId, "me");
    advance(5.5); // shown 3 s, faded, then gone
    EXPECT_EQ(testsupport::findLabel(plat::Director::getInstance().getRunningScene(), leftText), nullptr);
    table->onLobbyActionDone(
        MessageTypes::JoinRoomNotification, tableId, MessagePayload::of<MessageTypes::JoinRoomNotification>(me));
    EXPECT_EQ(mgr->getPlayer(0)->type, PlayerType::Human);
}

TEST_F(OnlineTableScene, AReloadTakesOneStateReplacesTheLayersAndSurvivesBadIds) {
    startTwoSeatGame();
    const ServerZeltoGameState picture = ZeltoStateRestore::capture(0);
    const uint64_t before = ZeltoStateHash::compute(0).carried;
    FreeshLayer* oldVote = table->redealLayer;
    table->requestGameState();
    EXPECT_TRUE(table->waitingForState);
    EXPECT_FALSE(table->touchEnabled());
    // Moves while waiting are not kept: the state holds their effect.
    inject(70, R"({"U":"bob","AS":[{"T":10}]})");
    EXPECT_EQ(table->replayer->held(), 0u);
    inject(72, testsupport::serverStateJson(picture));
    EXPECT_FALSE(table->waitingForState);
    EXPECT_TRUE(table->eventQueue.empty());
    EXPECT_NE(table->redealLayer, oldVote);
    EXPECT_EQ(testsupport::findNodes<FreeshLayer>(table).size(), 1u);
    EXPECT_EQ(ZeltoStateHash::compute(0).carried, before);
    EXPECT_FALSE(table->waitingLabel->isVisible());
    // A second reply is ignored.
    FreeshLayer* vote = table->redealLayer;
    inject(72, testsupport::serverStateJson(picture));
    EXPECT_EQ(table->redealLayer, vote);
    EXPECT_TRUE(log().contains("a state reply while not waiting"));

    // A picture naming nobody as the current player, a card twice and a seat outside the table.
    ServerZeltoGameState bad = picture;
    bad.PID = "nobody";
    bad.DID = "nobody";
    if (bad.P.size() >= 2 && !bad.P[0].H.empty()) bad.P[1].H.push_back(bad.P[0].H.front());
    ZeltoPlayerState stray = bad.P.front();
    stray.U = "zed";
    bad.P.push_back(stray);
    table->requestGameState();
    inject(72, testsupport::serverStateJson(bad));
    EXPECT_FALSE(table->waitingForState);
    advance(1);
}

TEST(OnlineTableTurnLengths, BySpeed) {
    struct Case {
        int speed, play, draw;
    } cases[] = {{1, 75, 25}, {2, 60, 20}, {3, 45, 15}, {0, 45, 15}, {4, 45, 15}};
    for (const Case& c : cases) {
        int play = 0, draw = 0;
        OnlineZeltoGameScene::turnLengths(c.speed, play, draw);
        EXPECT_EQ(play, c.play) << c.speed;
        EXPECT_EQ(draw, c.draw) << c.speed;
    }
}

} // namespace
