// The table server the online table's tests play against: the ready check and the start, the
// shadow game that accepts, refuses and relays moves in one order, the seats it plays (free
// seats, clocks that ran out), votes, state replies, table chat and kick-outs, rewards, and its
// delays and drops on real connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Json.h"
#include "net/Room.h"
#include "rules/ZeltoMessageData.h"
#include "tests/support/NetPump.h"
#include "tests/support/TableServer.h"

using testsupport::LobbyWorld;
using testsupport::ServerFrame;
using testsupport::TableServer;

namespace {

std::vector<int> types(const std::vector<ServerFrame>& frames) { return testsupport::frameTypes(frames); }

std::vector<ServerFrame> since(const std::vector<ServerFrame>& frames, size_t from) {
    return std::vector<ServerFrame>(frames.begin() + std::min(from, frames.size()), frames.end());
}

std::vector<ServerFrame> ofType(const std::vector<ServerFrame>& frames, int type) {
    std::vector<ServerFrame> out;
    for (const auto& f : frames)
        if (f.messageType == type) out.push_back(f);
    return out;
}

ZeltoMessageData action(const ServerFrame& f) { return ZeltoMessageData::parseValue(f.data); }

std::string move(const std::string& user, int type, int card = 0) {
    ZeltoMessageData m;
    m.U = user;
    ZeltoActionItem i;
    i.T = type;
    i.C = card;
    m.AS.push_back(i);
    return m.Serialize();
}

// A table of the server with virtual users at its seats, on the server's manual clock.
class Table : public ::testing::Test {
protected:
    TableServer::Options options() {
        TableServer::Options o;
        o.manualClock = true;
        o.botDelayMin = 1;
        o.botDelayMax = 1;
        return o;
    }
    void open(int seats, std::vector<std::string> users, std::map<std::string, std::string> settings = {}) {
        server = std::make_unique<TableServer>(options());
        LobbyWorld::Table t;
        t.seed = 7;
        t.speed = 2;
        t.maxParticipants = seats;
        t.ownerId = users.front();
        t.settings["NbPlayers"] = std::to_string(seats);
        for (auto& [k, v] : settings) t.settings[k] = v;
        id = server->world().addTable(t);
        for (size_t i = 0; i < users.size(); ++i) {
            auto p = server->world().peer(users[i], "The " + users[i]);
            p.takeSeat(id, int(i));
        }
    }
    LobbyWorld::Peer peer(const std::string& user) { return server->world().peer(user); }
    std::vector<ServerFrame> to(const std::string& user) { return server->world().framesTo(user); }
    void readyAll(const std::vector<std::string>& users) {
        for (const auto& u : users) peer(u).send(60, id, "true");
    }
    ServerZeltoGameState shadow() { return server->shadowState(id); }
    std::string current() { return shadow().PID; }

    std::unique_ptr<TableServer> server;
    std::string id;
};

TEST_F(Table, ReadyIsToldToEveryoneAndTheGameStartsWhenEverySeatedUserIsReady) {
    open(4, {"ann", "bob"});
    const size_t a0 = to("ann").size(), b0 = to("bob").size();
    peer("ann").send(60, id, "true");
    EXPECT_FALSE(server->started(id));
    peer("bob").send(60, id, "false");
    peer("bob").send(60, id, "true");
    ASSERT_TRUE(server->started(id));
    peer("bob").send(60, id, "true"); // once started: ignored

    const auto ann = since(to("ann"), a0);
    EXPECT_EQ(types(ann), (std::vector<int>{61, 61, 61, 62}));
    EXPECT_EQ(types(since(to("bob"), b0)), (std::vector<int>{61, 61, 61, 62}));
    EXPECT_EQ(ann[0].data,
        R"({"ReferenceId":")" + id
            + R"(","Value":"","User":{"Username":"ann","DisplayName":"The ann","AvatarUrl":"","IsReady":true}})");
    EXPECT_NE(ann[1].data.find(R"("IsReady":false)"), std::string::npos);
    EXPECT_EQ(ann[3].referenceId, id);
    EXPECT_FALSE(server->world().table(id).isOpen);

    // Free seats are the server's, under "bot_" + seat; the dealer is seat 7 mod 4.
    const ServerZeltoGameState s = shadow();
    ASSERT_EQ(s.P.size(), 4u);
    EXPECT_EQ(s.P[0].U, "ann");
    EXPECT_EQ(s.P[1].U, "bob");
    EXPECT_EQ(s.P[2].U, "bot_2");
    EXPECT_EQ(s.P[3].U, "bot_3");
    EXPECT_EQ(s.DID, "bot_3");
    EXPECT_EQ(s.P[3].H.size(), 15u);
    // The deal and the start of play are the shadow's first moves.
    const auto moves = server->shadowMoves(id);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[0].kind, ZeltoEvent::RoundStarted);
    EXPECT_EQ(moves[1].kind, ZeltoEvent::ThrowTurn);
}

TEST_F(Table, MovesAreAppliedToTheShadowFirstAndRelayedOnlyWhenAccepted) {
    open(2, {"ann", "bob"});
    readyAll({"ann", "bob"});
    // Seed 7 with two seats: bob (seat 1) deals and plays first.
    ASSERT_EQ(current(), "bob");
    const size_t a0 = to("ann").size(), b0 = to("bob").size();
    const int annCard = shadow().P[0].H[0];
    peer("ann").send(70, id, move("ann", 15, annCard)); // out of turn
    peer("bob").send(70, id, move("ann", 15, shadow().P[1].H[0])); // under another's name
    peer("bob").send(70, id, move("bob", 15, annCard)); // not bob's card
    EXPECT_EQ(server->refusals(id).size(), 3u);
    EXPECT_TRUE(since(to("ann"), a0).empty());

    const int bobCard = shadow().P[1].H[3];
    peer("bob").send(70, id, move("bob", 15, bobCard));
    const auto ann = since(to("ann"), a0);
    ASSERT_EQ(types(ann), std::vector<int>{70});
    EXPECT_EQ(ann[0].referenceId, id);
    EXPECT_EQ(ann[0].data, move("bob", 15, bobCard));
    EXPECT_TRUE(since(to("bob"), b0).empty()); // not back to the mover
    EXPECT_EQ(current(), "ann");
    EXPECT_EQ(shadow().T.back(), bobCard);
}

TEST_F(Table, ClocksThatRunOutArePlayedByTheServerUnderTheSeatsName) {
    open(2, {"ann", "bob"});
    readyAll({"ann", "bob"});
    ASSERT_EQ(current(), "bob");
    const size_t a0 = to("ann").size(), b0 = to("bob").size();
    // Speed 2: 60 s to play, 20 s to draw; the first clock of the game waits for the start and
    // the deal of two hands (2 s + 2.65 s) too.
    server->advance(60 + 2 + 2.65 - 0.1);
    EXPECT_TRUE(since(to("ann"), a0).empty());
    server->advance(0.2);
    auto bob = since(to("bob"), b0);
    ASSERT_EQ(types(bob), std::vector<int>{70});
    ZeltoMessageData thrown = action(bob[0]);
    EXPECT_EQ(thrown.U, "bob");
    ASSERT_EQ(thrown.AS.size(), 2u);
    EXPECT_EQ(thrown.AS[0].T, 9);
    EXPECT_EQ(thrown.AS[1].T, 15);
    EXPECT_EQ(since(to("ann"), a0).back().data, bob[0].data); // everyone, the seat's user too
    EXPECT_EQ(current(), "ann");

    // Ann's draw clock, then her play clock: [9,10] and then [9,15 C].
    server->advance(20.1);
    auto ann = since(to("ann"), a0 + 1);
    ASSERT_EQ(ann.size(), 1u);
    EXPECT_EQ(ann[0].data, R"({"U":"ann","AS":[{"T":9},{"T":10}]})");
    server->advance(60.1);
    ann = since(to("ann"), a0 + 1);
    ASSERT_EQ(ann.size(), 2u);
    ZeltoMessageData second = action(ann[1]);
    ASSERT_EQ(second.AS.size(), 2u);
    EXPECT_EQ(second.AS[1].T, 15);
    EXPECT_GT(second.AS[1].C, 0);
    // Bob's turn: his own draw in time stops his clock.
    EXPECT_EQ(current(), "bob");
    server->advance(19);
    const size_t annBefore = to("ann").size();
    peer("bob").send(70, id, move("bob", 10));
    server->advance(30);
    EXPECT_EQ(to("ann").size(), annBefore + 1); // only bob's draw, no server move
}

TEST_F(Table, FreeSeatsPlayWithTheEnginesComputerPlayersAfterTheirWait) {
    open(4, {"ann"});
    readyAll({"ann"});
    // Seed 7: seat 3 deals, a free seat: it plays one second after its turn begins.
    const size_t a0 = to("ann").size();
    server->advance(0.9);
    EXPECT_TRUE(since(to("ann"), a0).empty());
    server->advance(0.2);
    auto relayed = since(to("ann"), a0);
    ASSERT_FALSE(relayed.empty());
    for (const auto& f : relayed) EXPECT_EQ(action(f).U, "bot_3");
    EXPECT_EQ(action(relayed.back()).AS[0].T, 15);
    // Its moves replayed by their relays give the shadow's picture: the moves are all there.
    EXPECT_EQ(current(), "ann");
}

TEST_F(Table, VotesAreKeptForTheRoundGoToEveryoneAndARedealIsTallied) {
    open(2, {"ann", "bob"});
    readyAll({"ann", "bob"});
    const size_t a0 = to("ann").size(), b0 = to("bob").size();
    ZeltoMessageData accept;
    accept.U = "ann";
    ZeltoActionItem vote;
    vote.T = 17;
    accept.AS.push_back(vote);
    peer("ann").send(70, id, accept.Serialize());
    const std::string first = R"({"U":"ann","AS":[{"T":17,"EX":{"ann":1}}]})";
    ASSERT_EQ(types(since(to("ann"), a0)), std::vector<int>{70});
    EXPECT_EQ(since(to("ann"), a0)[0].data, first);
    EXPECT_EQ(since(to("bob"), b0)[0].data, first);
    accept.U = "bob";
    peer("bob").send(70, id, accept.Serialize());
    EXPECT_EQ(since(to("ann"), a0)[1].data, R"({"U":"bob","AS":[{"T":17,"EX":{"ann":1,"bob":1}}]})");
    const auto moves = server->shadowMoves(id);
    EXPECT_EQ(moves.back().kind, ZeltoEvent::Freesh);
    // The round is over: a vote now is refused; the next round deals after 3.5 s.
    peer("bob").send(70, id, accept.Serialize());
    EXPECT_EQ(to("ann").size(), a0 + 2);
    server->advance(3.6);
    EXPECT_EQ(server->shadowMoves(id)[moves.size()].kind, ZeltoEvent::RoundStarted);
}

TEST_F(Table, TheStateReplyIsTheShadowsPicture) {
    open(4, {"ann", "bob"});
    readyAll({"ann", "bob"});
    server->advance(1.1); // the free seat that deals has played
    const size_t a0 = to("ann").size();
    peer("ann").send(71, id, "");
    const auto reply = since(to("ann"), a0);
    ASSERT_EQ(types(reply), std::vector<int>{72});
    EXPECT_EQ(reply[0].referenceId, id);
    EXPECT_EQ(reply[0].data, testsupport::serverStateJson(shadow()));
    const ServerZeltoGameState s = ServerZeltoGameState::parse(reply[0].data);
    EXPECT_EQ(s.P.size(), 4u);
    EXPECT_EQ(s.T.size(), 1u);
    EXPECT_EQ(s.PID, "ann");
    EXPECT_FALSE(s.P[0].E); // ann's turn, before her draw: fourteen cards
    const auto replies = server->stateReplies(id);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].user, "ann");
    EXPECT_EQ(replies[0].afterMove, server->shadowMoves(id).size());
    auto stranger = server->world().peer("cara", "Cara");
    stranger.send(71, id, "");
    EXPECT_TRUE(stranger.inbox().empty());
}

TEST_F(Table, ChatGoesToEveryoneUnderTheSendersNamesAndOnlyTheOwnerKicksOutBeforeTheStart) {
    open(4, {"ann", "bob", "cara"});
    const size_t a0 = to("ann").size(), b0 = to("bob").size(), c0 = to("cara").size();
    peer("bob").send(51, id, R"({"Username":"ann","DisplayName":"Not Bob","Message":"chat_hello","Type":1})");
    const std::string line = R"({"Username":"bob","DisplayName":"The bob","Message":"chat_hello","Type":1})";
    for (const auto& [user, from] :
        std::vector<std::pair<std::string, size_t>>{{"ann", a0}, {"bob", b0}, {"cara", c0}}) {
        const auto got = since(to(user), from);
        ASSERT_EQ(types(got), std::vector<int>{51}) << user;
        EXPECT_EQ(got[0].data, line);
        EXPECT_EQ(got[0].referenceId, id);
    }
    peer("bob").send(42, id, "cara"); // not the owner
    peer("ann").send(42, id, "dan"); // not at the table
    peer("ann").send(42, id, "cara");
    EXPECT_EQ(types(since(to("cara"), c0)), (std::vector<int>{51, 42}));
    EXPECT_EQ(to("cara").back().data, "cara");
    EXPECT_EQ(types(since(to("bob"), b0)), std::vector<int>{51});
    readyAll({"ann", "bob", "cara"});
    const size_t c1 = to("cara").size();
    peer("ann").send(42, id, "cara"); // started: no kick-out any more
    EXPECT_EQ(to("cara").size(), c1);
}

TEST_F(Table, InvitationsGoAsTheTableToEachInviteeAndFriendRequestsBetweenSeatsCarryTheirUsers) {
    open(4, {"ann", "bob"});
    peer("dan");
    peer("eve");
    const size_t a0 = to("ann").size(), b0 = to("bob").size(), d0 = to("dan").size(), e0 = to("eve").size();
    peer("ann").send(43, id, R"(["eve","ghost","dan"])");
    for (const auto& [user, from] : std::vector<std::pair<std::string, size_t>>{{"dan", d0}, {"eve", e0}}) {
        const auto got = since(to(user), from);
        ASSERT_EQ(types(got), std::vector<int>{43}) << user;
        EXPECT_EQ(got[0].referenceId, id);
        const Room table = Room::parseValue(got[0].data);
        EXPECT_EQ(table.Id, id);
        EXPECT_EQ(table.OwnerId, "ann");
    }
    EXPECT_TRUE(since(to("ann"), a0).empty());
    EXPECT_TRUE(since(to("bob"), b0).empty());

    // bob asks ann from the table: ann gets bob's record; ann's answer reaches bob under her name.
    peer("bob").send(45, "ann", "");
    auto got = since(to("ann"), a0);
    ASSERT_EQ(types(got), std::vector<int>{45});
    rapidjson::Document doc;
    ASSERT_TRUE(json::parse(got[0].data, doc));
    const User requester = UserJson::parseValue(doc);
    EXPECT_EQ(requester.Username, "bob");
    EXPECT_EQ(requester.DisplayName, "The bob");
    peer("ann").send(46, "bob", "true");
    got = since(to("bob"), b0);
    ASSERT_EQ(types(got), std::vector<int>{46});
    EXPECT_EQ(got[0].referenceId, "ann");
    EXPECT_EQ(got[0].data, "true");
    EXPECT_EQ(types(since(to("ann"), a0)), (std::vector<int>{45, 48}));
    // Answered once: a second answer goes nowhere.
    peer("ann").send(46, "bob", "false");
    EXPECT_EQ(since(to("bob"), b0).size(), 1u);
}

TEST_F(Table, TheGameEndsWithARewardForEverySeatedUser) {
    open(2, {"ann"}, {{"Score", "101"}});
    readyAll({"ann"});
    // Ann never plays: her clock runs out every turn and she never lays down.
    for (int i = 0; i < 400 && !server->finished(id); ++i) server->advance(30);
    ASSERT_TRUE(server->finished(id));
    const auto rewards = ofType(to("ann"), 55);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].referenceId, "ann");
    EXPECT_EQ(rewards[0].data, R"({"Value":0,"Items":{"xp":"20"}})");
    const size_t after = to("ann").size();
    server->advance(300);
    EXPECT_EQ(to("ann").size(), after); // nothing moves after the end
}

// ---- on real connections

class Connected : public ::testing::Test {
protected:
    void SetUp() override {
        TableServer::Options o;
        o.timeScale = 0.01;
        o.botDelayMax = 0;
        o.relayDelayMin = 0.5; // 5 ms
        o.relayDelayMax = 5; // 50 ms
        server = std::make_unique<TableServer>(o);
        ApplicationContext::OnlineState.ws_url = server->url();
        ApplicationContext::OnlineState.ca_cert = "";
        ApplicationContext::ClientVersion = "android:1.0.0";
        LobbyWorld::Table t;
        t.seed = 9;
        t.speed = 3;
        t.maxParticipants = 2;
        t.settings["NbPlayers"] = "2";
        id = server->world().addTable(t);
    }
    void TearDown() override {
        for (auto& c : clients) {
            c->proxy.connectionStateCallback = nullptr;
            c->proxy.disconnect();
        }
        clients.clear();
        server.reset();
    }
    struct Client {
        std::string user;
        GameServerProxy proxy;
        std::vector<WSMessage> messages;
        bool closed = false;
    };
    Client& connect(const std::string& user) {
        auto c = std::make_unique<Client>();
        c->user = user;
        Client* raw = c.get();
        auto me = std::make_unique<User>();
        me->Username = user;
        me->DisplayName = user;
        ApplicationContext::CurrentUser = std::move(me);
        bool joined = false;
        raw->proxy.joinServerCallback = [&](JoinServerResponseData r) { joined = r.IsSuccess; };
        raw->proxy.serverMessageCallback = [raw](WSMessage* m) { raw->messages.push_back(*m); };
        raw->proxy.connectionStateCallback = [raw](ProxyConnectionState s) {
            if (s == ProxyConnectionState::Disconnected) raw->closed = true;
        };
        raw->proxy.init("token-" + user);
        raw->proxy.connect("zelto");
        EXPECT_TRUE(testsupport::pumpUntil([&] { return joined; }));
        clients.push_back(std::move(c));
        return *raw;
    }
    size_t count(const Client& c, int type) {
        return size_t(std::count_if(
            c.messages.begin(), c.messages.end(), [type](const WSMessage& m) { return m.MessageType == type; }));
    }
    std::unique_ptr<TableServer> server;
    std::string id;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(Connected, DelayedFramesKeepTheirOrderAndADropComesBetweenTheRequestAndTheReply) {
    Client& ann = connect("ann");
    ann.proxy.sendMessage(MessageTypes::JoinRoom, id, R"({"Value":0})");
    ann.proxy.sendMessage(MessageTypes::PlayerReady, id, "true");
    // One user and a free seat: the game runs on the server's clock, the free seat plays at
    // once and ann's clocks run out (45 s a play, 15 s a draw at speed 3: a third of a second).
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(ann, 70) >= 12; }, 20));
    // Every relayed move came in the order the server sent them, whatever their waits.
    std::vector<std::string> sent;
    for (const auto& f : server->world().framesTo("ann"))
        if (f.messageType == 70) sent.push_back(f.data);
    std::vector<std::string> got;
    for (const auto& m : ann.messages)
        if (m.MessageType == 70) got.push_back(m.Data);
    ASSERT_LE(got.size(), sent.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin()));

    server->dropAt("ann", TableServer::Drop::StateRequest);
    ann.proxy.sendMessage(MessageTypes::GetGameState, id, "");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ann.closed; }, 10));
    EXPECT_EQ(count(ann, 72), 0u);
    EXPECT_TRUE(server->stateReplies(id).empty());
    // The seat goes on under ann's name while she is away; back, she sits again and asks again.
    Client& back = connect("ann");
    back.proxy.sendMessage(MessageTypes::JoinRoom, id, R"({"Id":")" + id + R"(","Value":-1})");
    back.proxy.sendMessage(MessageTypes::GetGameState, id, "");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(back, 72) == 1; }, 10));
    EXPECT_EQ(server->stateReplies(id).size(), 1u);
}

} // namespace
