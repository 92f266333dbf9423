// The lobby world the lobby's tests run against: what it answers from its state, whom it
// tells, and its cues. Driven by the game-server client itself on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Json.h"
#include "tests/support/LobbyWorld.h"
#include "tests/support/NetPump.h"

using testsupport::LobbyWorld;
using testsupport::pumpUntil;
using testsupport::ServerFrame;

namespace {

// Runs a real client, p, against an in-process world that plays the server, and checks both ends
// of each exchange. The fixture's callbacks file what the client reports into done, failed,
// messages and found, and the tests pump until one of these shows the expected type number.
// Virtual players made with world.peer() have an inbox of frames, which shows what the world told
// the others. State that a reply is built from has to be put into the world before the request
// that asks for it.
std::vector<int> types(const std::vector<ServerFrame>& frames) { return testsupport::frameTypes(frames); }

class World : public ::testing::Test {
protected:
    // ApplicationContext is global and outlives a test, so the fields these tests depend on are
    // set afresh here. The url comes from the world, already constructed as a member, and must be
    // in place before p connects.
    void SetUp() override {
        ApplicationContext::OnlineState.ws_url = world.url();
        ApplicationContext::OnlineState.ca_cert = "";
        ApplicationContext::OnlineState.friends.clear();
        ApplicationContext::ClientVersion = "android:1.0.0";
        auto me = std::make_unique<User>();
        me->Username = "me";
        me->DisplayName = "Me Myself";
        ApplicationContext::CurrentUser = std::move(me);
        p.lobbyActionDoneCallback = [this](MessageTypes t, const std::string&, const MessagePayload& payload) {
            done.push_back(toInt(t));
            if (t == MessageTypes::SearchRoomsResponse) found = *payload.get<MessageTypes::SearchRoomsResponse>();
        };
        p.lobbyActionFailedCallback = [this](MessageTypes t, const std::string&, const MessagePayload&) {
            failed.push_back(toInt(t));
        };
        // Stores a copy, so later checks do not depend on how long the pointer stays good.
        p.serverMessageCallback = [this](WSMessage* m) { messages.push_back(*m); };
    }
    // The state callback goes first: CuesAndADroppedConnection sets one that refers to a local
    // variable, which is gone by now. Disconnecting here, not in p's destructor, matters too:
    // members are destroyed in reverse order, so the vectors the other callbacks fill go before p
    // does.
    void TearDown() override {
        p.connectionStateCallback = nullptr;
        p.disconnect();
    }

    // A refusal leaves joined false just as silence does, so either way the wait runs out and the
    // result is false. A test that expects a refusal has to set its own callback.
    bool joinServer() {
        bool joined = false;
        p.joinServerCallback = [&](JoinServerResponseData r) { joined = r.IsSuccess; };
        p.init("token-me");
        p.connect("zelto");
        return pumpUntil([&] { return joined; });
    }
    bool joinLobby() {
        if (!joinServer()) return false;
        p.sendMessage(MessageTypes::JoinLobby, "lobby-1", "");
        return pumpUntil([&] { return has(21); });
    }
    // done grows through the whole test, so this is also true for a type that arrived long ago.
    // Clear done before waiting for a second message of the same type.
    bool has(int type) const { return std::count(done.begin(), done.end(), type) > 0; }
    // Waits until the world has read everything sent before and answered the barrier.
    bool sync() {
        // Marks where this call's messages begin, so the answer to an earlier barrier is not taken
        // for this one. An index stays good when the vector grows during the wait.
        size_t before = messages.size();
        p.sendMessage(static_cast<MessageTypes>(LobbyWorld::kBarrier), "", "");
        return pumpUntil([&] {
            for (size_t i = before; i < messages.size(); ++i)
                if (messages[i].MessageType == LobbyWorld::kBarrier) return true;
            return false;
        });
    }

    // Declared before p, so the client is destroyed while its server still exists.
    LobbyWorld world;
    GameServerProxy p;
    std::vector<int> done, failed;
    std::vector<WSMessage> messages;
    std::vector<Room> found;
};

} // namespace

TEST_F(World, TheJoinLobbyReplyIsBuiltFromTheStateAndTheMembersAreTold) {
    world.addUser("bob", "Bob");
    // Bob has an account but no peer, so he must be missing from onlineFriendIds and from the
    // participant count below.
    world.makeFriends("me", "bob"); // offline
    auto amel = world.peer("amel", "Amel");
    world.makeFriends("me", "amel");
    amel.joinLobby();
    // The first name is the sender: cara's request ends up among the received ones, the one to dan
    // among the sent ones.
    world.addFriendRequest("cara", "me");
    world.addFriendRequest("me", "dan");
    LobbyWorld::Table kept;
    kept.players = {{0, "amel"}, {2, "me"}};
    kept.code = "K1";
    const std::string keptId = world.addTable(kept);
    world.addInvitation("me", keptId);
    // Amel's own join has already put frames in her inbox; this count lets the test cut them off
    // later.
    const size_t amelBefore = amel.inbox().size();

    ASSERT_TRUE(joinLobby());
    const Lobby& lobby = *p.currentLobby;
    EXPECT_EQ(lobby.Id, "lobby-1");
    EXPECT_EQ(lobby.RoomId, keptId); // the table the player still sits at
    EXPECT_EQ(lobby.NbParticipants, 2);
    EXPECT_EQ(lobby.TotalRooms, 1);
    EXPECT_EQ(lobby.AvailableRooms, 1);
    ASSERT_EQ(p.receivedFriendRequests.size(), 1u);
    EXPECT_EQ(p.receivedFriendRequests[0].Username, "cara");
    ASSERT_EQ(p.sentFriendRequests.size(), 1u);
    EXPECT_EQ(p.sentFriendRequests[0].Username, "dan");
    EXPECT_EQ(p.onlineFriendIds, std::vector<std::string>{"amel"});
    ASSERT_EQ(p.lobbyRooms.size(), 1u);
    EXPECT_EQ(p.lobbyRooms[0].Code, "K1");
    EXPECT_EQ(p.lobbyRooms[0].Seed, world.table(keptId).seed);
    // The table was given only the username for seat 0; the display name is filled in from amel's
    // account.
    EXPECT_EQ(p.lobbyRooms[0].Players.at(0).DisplayName, "Amel");
    ASSERT_EQ(p.invitations.size(), 1u);

    // The other member hears of the newcomer (as a friend) and of the new counters.
    auto told = amel.inbox();
    told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(amelBefore));
    ASSERT_EQ(types(told), (std::vector<int>{22, 27}));
    EXPECT_EQ(told[0].data,
        R"({"Participants":[{"Username":"me","DisplayName":"Me Myself","AvatarUrl":"","IsReady":false}],"Friends":["me"]})");
    EXPECT_EQ(told[1].data,
        R"({"Id":"lobby-1","Value":0,"Items":{"AvailableRooms":"1","OnlineUsers":"2","TotalRooms":"1"}})");

    // A departure: 25 to the others, and the counters again.
    amel.leaveLobby();
    ASSERT_TRUE(pumpUntil([&] { return has(25) && has(27); }));
    // Two members less amel leaves one. As the only friend online, she also drops out of
    // onlineFriendIds.
    EXPECT_EQ(p.currentLobby->NbParticipants, 1);
    EXPECT_TRUE(p.onlineFriendIds.empty());
}

TEST_F(World, TablesAreCreatedSearchedAndJoined) {
    auto amel = world.peer("amel", "Amel");
    amel.joinLobby();
    ASSERT_TRUE(joinLobby());

    Room asked;
    asked.Cost = 500;
    asked.MaxParticipants = 2;
    asked.GameSettings = {{"MinDrop", "71"}, {"Score", "501"}, {"NbPlayers", "2"}};
    p.sendMessage(MessageTypes::CreateRoom, "lobby-1", asked.Serialize());
    ASSERT_TRUE(pumpUntil([&] { return has(31); }));
    // The server fills in what the client leaves empty.
    const Room& mine = *p.currentRoom;
    EXPECT_EQ(p.lobbyRooms.back().LobbyId, "lobby-1");
    EXPECT_EQ(mine.OwnerId, "me");
    EXPECT_FALSE(mine.Id.empty());
    EXPECT_NE(mine.Seed, 0);
    EXPECT_EQ(mine.Players.at(0).Username, "me");
    const auto told = amel.inbox();
    EXPECT_EQ(told[told.size() - 2].messageType, 32);
    EXPECT_EQ(told.back().messageType, 27);

    LobbyWorld::Table other;
    // With 71 on the first table and 51 on this one, the searches below find one table for 71,
    // none for 61 and both without a filter.
    other.settings["MinDrop"] = "51";
    world.addTable(other);
    // Filters match on the table's cost and rules; no items lists every open table.
    for (auto [data, expected] :
        std::vector<std::pair<std::string, size_t>>{{R"({"Value":0,"Items":{"Cost":"500","MinDrop":"71"}})", 1},
            {R"({"Value":0,"Items":{"MinDrop":"61"}})", 0}, {"", 2}}) {
        // Both are emptied each round: an old 41 would end the wait at once, and old results could
        // pass for the new answer.
        found.clear();
        done.clear();
        p.sendMessage(MessageTypes::SearchRooms, "", data);
        ASSERT_TRUE(pumpUntil([&] { return has(41); }));
        EXPECT_EQ(found.size(), expected) << data;
    }

    // A second player takes the free seat: the one at the table hears of it.
    done.clear();
    amel.takeSeat(mine.Id, 1);
    ASSERT_TRUE(pumpUntil([&] { return has(35); }));
    EXPECT_EQ(p.currentRoom->Players.at(1).Username, "amel");
    // The 34 answers amel's own request; one more frame follows it, hence the second place from
    // the end.
    EXPECT_EQ(amel.inbox().at(amel.inbox().size() - 2).messageType, 34);
    // The table is full now, and a taken seat is refused.
    amel.takeSeat(mine.Id, 1);
    EXPECT_NE(amel.inbox().back().data.find("ALREADY_SEATED"), std::string::npos);

    // Refusals on cue.
    world.refuseNext(40, "BUSY");
    p.sendMessage(MessageTypes::SearchRooms, "", "");
    ASSERT_TRUE(pumpUntil([&] { return !failed.empty(); }));
    // The cue names the request, 40, but the client reports the failure under the response type,
    // 41. failed is not cleared in this test, so the exact match also shows that nothing failed
    // earlier.
    EXPECT_EQ(failed, std::vector<int>{41});
}

TEST_F(World, FriendRequestsAndChatTravelBetweenUsers) {
    auto amel = world.peer("amel", "Amel");
    amel.joinLobby();
    ASSERT_TRUE(joinLobby());

    amel.sendFriendRequest("me");
    ASSERT_TRUE(pumpUntil([&] { return has(45); }));
    ASSERT_EQ(p.receivedFriendRequests.size(), 1u);
    EXPECT_EQ(p.receivedFriendRequests[0].DisplayName, "Amel");

    // Accepting tells the requester (with the responder's name) and the one who accepted (48).
    p.sendMessage(MessageTypes::FriendRequestResponse, "amel", "true");
    ASSERT_TRUE(pumpUntil([&] { return has(48); }));
    EXPECT_EQ(p.onlineFriendIds, std::vector<std::string>{"amel"});
    EXPECT_EQ(amel.inbox().back().messageType, 46);
    EXPECT_EQ(amel.inbox().back().referenceId, "me");
    EXPECT_EQ(world.account("amel").friends, std::vector<std::string>{"me"});

    // A request sent and cancelled reaches the target with the sender's name.
    auto bob = world.peer("bob", "Bob");
    p.sendMessage(MessageTypes::FriendRequest, "bob", "");
    p.sendMessage(MessageTypes::CancelFriendRequest, "bob", "");
    // The request and its cancellation go out back to back. Without the barrier, bob's inbox could
    // be read before the world has handled both.
    ASSERT_TRUE(sync());
    // Bob has not joined the lobby, so these notices reach a user by name, not by membership.
    EXPECT_EQ(types(bob.inbox()), (std::vector<int>{45, 47}));
    EXPECT_EQ(bob.inbox()[1].referenceId, "me");
    EXPECT_TRUE(world.account("bob").receivedRequests.empty());

    // Chat: echoed to the whole lobby, the sender included; a line for no lobby is dropped.
    p.sendMessage(MessageTypes::LobbyChat, "", R"({"Username":"me","DisplayName":"Me","Message":"lost","Type":4})");
    p.sendMessage(
        MessageTypes::LobbyChat, "lobby-1", R"({"Username":"me","DisplayName":"Me","Message":"hi","Type":4})");
    amel.chat("lobby_chat_2");
    ASSERT_TRUE(pumpUntil([&] {
        return std::count_if(messages.begin(), messages.end(), [](const WSMessage& m) { return m.MessageType == 50; })
            == 2;
    }));
    // Only "hi" and amel's line are kept; had the line without a lobby been accepted, there would
    // be three.
    EXPECT_EQ(world.lobby("lobby-1").history.size(), 2u);
    p.sendMessage(MessageTypes::EnableLobbyChat, "", "true");
    ASSERT_TRUE(pumpUntil([&] { return !messages.empty() && messages.back().MessageType == 53; }));
    // The request named no lobby; the answer names the one the player is in.
    EXPECT_EQ(messages.back().ReferenceId, "lobby-1");
    json::Document history;
    ASSERT_TRUE(json::parse(messages.back().Data, history));
    ASSERT_TRUE(history.IsArray());
    EXPECT_EQ(history.Size(), 2u);
}

TEST_F(World, CuesAndADroppedConnection) {
    auto amel = world.peer("amel", "Amel");
    amel.joinLobby();
    // The wallet is global, so it is emptied for the reward of 40 to be the whole total.
    ApplicationContext::Wallet.amounts.clear();
    ASSERT_TRUE(joinLobby());

    world.reward("me", {{"coin", "40"}});
    ASSERT_TRUE(pumpUntil([&] { return has(55); }));
    EXPECT_EQ(ApplicationContext::Wallet.getTotalCoins(), 40);
    world.friendMessage("me", "amel", true, true);
    ASSERT_TRUE(pumpUntil([&] { return has(48); }));
    EXPECT_EQ(world.account("me").friends, std::vector<std::string>{"amel"});

    int closed = 0;
    p.connectionStateCallback = [&](ProxyConnectionState) { ++closed; };
    const size_t before = amel.inbox().size();
    world.dropConnection("me");
    ASSERT_TRUE(pumpUntil([&] { return closed == 1; }));
    // This waits on amel's inbox, which the world fills, and not on anything the client receives.
    ASSERT_TRUE(testsupport::ScriptedGameServer::waitFor([&] { return amel.inbox().size() >= before + 2; }));
    auto told = amel.inbox();
    // A lost connection is told to the others like a departure: 25 at index before, then 27 right
    // after it.
    EXPECT_EQ(told[before].messageType, 25);
    EXPECT_EQ(told[before + 1].messageType, 27);
    EXPECT_TRUE(world.lobby("lobby-1").members == std::vector<std::string>{"amel"});

    // A refused join-server request reaches the client as the refusal.
    world.refuseNext(10, "INVALID_CLIENT_VERSION");
    std::string code;
    // joinServer() waits for success, so it cannot be used here. The wait ends once the callback
    // has stored a non-empty error code.
    p.joinServerCallback = [&](JoinServerResponseData r) { code = r.ErrorCode; };
    p.init("token-me");
    p.connect("zelto");
    ASSERT_TRUE(pumpUntil([&] { return !code.empty(); }));
    EXPECT_EQ(code, "INVALID_CLIENT_VERSION");
}
