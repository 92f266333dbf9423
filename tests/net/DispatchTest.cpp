// Game-server message handling: what each received kind changes and whom it tells.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/GenericRequestData.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

namespace {

// Feeds envelope texts straight into GameServerProxy::processMessage, with no socket, and checks
// both the proxy's lists and the reports its listeners received. The helpers build the wire text:
// a record becomes JSON, and that JSON becomes the Data string of a serialized WSMessage. The
// Dispatch fixture installs listeners that append to one call log and copy the carried record, so
// a test can look at them after processMessage returns. Application state and the two display
// hooks are static and outlive a test, so SetUp resets them and TearDown drops the hooks. Tests
// that need a current lobby call enterLobby first, which also empties the call log.
std::string env(int type, const std::string& ref, const std::string& data) {
    WSMessage m;
    m.MessageType = type;
    m.ReferenceId = ref;
    m.Data = data;
    return m.Serialize();
}

// The name is pasted in unescaped, so it must hold no quote or backslash. The display name gets
// the same "D" prefix as in named(), so both helpers describe the same user.
std::string userJson(const std::string& name, bool ready = false) {
    return R"({"Username":")" + name + R"(","DisplayName":"D)" + name + R"(","AvatarUrl":"","IsReady":)"
        + (ready ? "true" : "false") + "}";
}

// Players is raw JSON text, an object from seat number to user, and not a list of names. Cost 250
// and Seed 11 differ from the values of a fresh Room (100 and 0), so a test can tell a record that
// was applied from one that was left at its defaults.
std::string roomJson(const std::string& id, const std::string& lobby, const std::string& players = "{}") {
    return R"({"Id":")" + id + R"(","Seed":11,"Game":"zelto","LobbyId":")" + lobby
        + R"(","OwnerId":"o","MaxParticipants":4,"MaxWatchers":0,"Speed":2,"IsPrivate":false,"IsOpen":true,)"
          R"("AllowChat":true,"IsSolo":false,"Cost":250,"Players":)"
        + players + "}";
}

User named(const std::string& n) {
    User u;
    u.Username = n;
    u.DisplayName = "D" + n;
    return u;
}

// One flat shape for the reports of several listeners, so a test can check their number and order
// in a single list.
struct Call {
    char kind; // 'd' done, 'f' failed, 'j' join server, 's' server message, 'c' connection state
    int type;
    std::string id;
    bool payload; // a record came with the report
};

// Each test gets its own proxy and empty logs, while ApplicationContext and the static hooks are
// shared by the whole process and have to be put back by hand.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The reward test depends on this name: a reward message is applied when its reference is
        // "me" and ignored when it names someone else.
        ApplicationContext::CurrentUser = std::make_unique<User>(named("me"));
        ApplicationContext::Wallet.amounts.clear();
        ApplicationContext::Stats.xp = 0;
        ApplicationContext::OnlineState.friends.clear();
        // The hook is static but captures this fixture, so it must not outlive it; TearDown sets
        // it to null. Text and number are joined with a slash, so "Level up to 2" with 3 is logged
        // as "Level up to 2/3".
        GameServerProxy::showAlert = [this](const std::string& t, int s) {
            alerts.push_back(t + "/" + std::to_string(s));
        };
        GameServerProxy::showMascotNotice = [this](const std::string& t) { notices.push_back(t); };
        // The payload points at the dispatcher's record instead of owning a copy, so the record
        // has to be copied here, while the callback is still running.
        p.lobbyActionDoneCallback = [this](MessageTypes t, const std::string& id, const MessagePayload& payload) {
            calls.push_back({'d', toInt(t), id, !payload.empty()});
            lastPayloadCopy(t, payload);
        };
        p.lobbyActionFailedCallback = [this](MessageTypes t, const std::string& id, const MessagePayload& payload) {
            calls.push_back({'f', toInt(t), id, !payload.empty()});
        };
        // Copied by value because the listener gets a bare pointer and the tests read the message
        // after processMessage has returned.
        p.serverMessageCallback = [this](WSMessage* m) {
            calls.push_back({'s', m->MessageType, m->ReferenceId, false});
            lastMessage = *m;
        };
        // This listener receives no message kind and no id, so the kind is written as the fixed 11
        // and the error code takes the id's place.
        p.joinServerCallback = [this](JoinServerResponseData r) { calls.push_back({'j', 11, r.ErrorCode, false}); };
    }
    void TearDown() override {
        GameServerProxy::showAlert = nullptr;
        GameServerProxy::showMascotNotice = nullptr;
    }

    // The kind is a template argument of get, so it must be known at compile time; that is why a
    // switch with one case per kind is needed. Kinds that are not listed leave users and rooms as
    // the previous report set them, so a test should check the call log before it trusts either
    // list.
    void lastPayloadCopy(MessageTypes t, const MessagePayload& payload) {
        // For a report without a record get returns null, and the cases below dereference its
        // result without a check.
        if (payload.empty()) return;
        switch (t) {
            case MessageTypes::JoinLobbyNotification:
                users = *payload.get<MessageTypes::JoinLobbyNotification>();
                break;
            case MessageTypes::LeaveLobbyNotification:
                users = *payload.get<MessageTypes::LeaveLobbyNotification>();
                break;
            case MessageTypes::JoinRoomNotification:
                // A single user is wrapped in a one-element list, so tests read users the same way
                // for lobby and table notices.
                users = {*payload.get<MessageTypes::JoinRoomNotification>()};
                break;
            case MessageTypes::LeaveRoomNotification:
                users = {*payload.get<MessageTypes::LeaveRoomNotification>()};
                break;
            case MessageTypes::PlayerReadyNotification:
                users = {*payload.get<MessageTypes::PlayerReadyNotification>()};
                break;
            case MessageTypes::SearchRoomsResponse: rooms = *payload.get<MessageTypes::SearchRoomsResponse>(); break;
            case MessageTypes::RoomInvitation: rooms = {*payload.get<MessageTypes::RoomInvitation>()}; break;
            default: break;
        }
    }

    // Joins "lobby-1" (known from the join-server reply).
    void enterLobby() {
        // This must come first: the reply to a lobby join makes a lobby current by looking up its
        // id among the lobbies that this message delivered. Without it currentLobby would keep its
        // old id.
        p.processMessage(env(11, "",
            R"({"IsSuccess":true,"RefMessage":"","Lobbies":[{"Id":"lobby-1","Name":"Main","MaxParticipants":200}]})"));
        // These numbers are the starting point of later checks: OnlineUsers 5 becomes
        // NbParticipants, and AvailableRooms 1 is what a rejected statistics notice must leave in
        // place. The reply lists no participants, so it also empties that list.
        p.processMessage(env(
            21, "lobby-1", R"({"IsSuccess":true,"OnlineUsers":5,"TotalRooms":3,"AvailableRooms":1,"RoomId":"t0"})"));
        // Drops the two reports made by the messages above, so that a test counts just its own.
        calls.clear();
    }

    GameServerProxy p;
    std::vector<Call> calls;
    std::vector<User> users;
    std::vector<Room> rooms;
    std::vector<std::string> alerts, notices;
    WSMessage lastMessage;
};

} // namespace

TEST_F(Dispatch, JoinServerReplyKeepsLobbiesAndConnects) {
    // Friends known from before the join must not survive it, since the new reply starts the
    // session afresh.
    p.onlineFriendIds = {"stale"};
    p.processMessage(
        env(11, "", R"({"IsSuccess":true,"RefMessage":"","Lobbies":[{"Id":"a","Name":"A"},{"Id":"b","Name":"B"}]})"));
    // The reply alone moves the state to Connected; no transport is involved here.
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Connected);
    EXPECT_EQ(p.lobbies.size(), 2u);
    EXPECT_TRUE(p.onlineFriendIds.empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'j');
}

TEST_F(Dispatch, RefusedJoinResetsWithoutReportingALostConnection) {
    int states = 0;
    // This slot is set by the test because the fixture leaves it empty. A listener that reconnects
    // on Disconnected would otherwise be set off by a refusal that the join listener has already
    // been told about.
    p.connectionStateCallback = [&](ProxyConnectionState) { ++states; };
    p.processMessage(env(11, "", R"({"IsSuccess":false,"RefMessage":"","ErrorCode":"INVALID_CLIENT_VERSION"})"));
    ASSERT_EQ(calls.size(), 1u);
    // The join listener still hears the refusal and its code, although its slot is found empty
    // once the message has been handled.
    EXPECT_EQ(calls[0].id, "INVALID_CLIENT_VERSION");
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Disconnected);
    EXPECT_EQ(states, 0); // no reconnection loop from the connection-state listener
    EXPECT_FALSE(p.joinServerCallback);
    EXPECT_FALSE(p.serverMessageCallback);
    EXPECT_FALSE(p.lobbyActionDoneCallback);
    // The failure slot is the one of the fixture's proxy listeners that survives a refusal;
    // ResetAndDisconnect expects the same of disconnect.
    EXPECT_TRUE(p.lobbyActionFailedCallback);
}

TEST_F(Dispatch, JoinLobbyReply) {
    // currentLobby can be used before any lobby was joined, so it can be marked here to show
    // whether the reply replaces it.
    p.currentLobby->Id = "before";
    p.onlineFriendIds = {"f1"};
    // The lobby id is unknown, yet the reply's lists are still taken over. "f1" is known already
    // and "f2" comes twice, and the result holds each once: f1, f2.
    p.processMessage(env(21, "unknown",
        std::string(R"({"IsSuccess":true,"Participants":[)") + userJson("a")
            + R"(],"OnlineFriends":["f1","f2","f2"],"Invitations":[)" + roomJson("inv", "x") + "]}"));
    EXPECT_EQ(p.participants.size(), 1u);
    EXPECT_EQ(p.onlineFriendIds, (std::vector<std::string>{"f1", "f2"}));
    EXPECT_EQ(p.invitations.size(), 1u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'd');
    EXPECT_EQ(calls[0].id, "before"); // no lobby of that id: currentLobby unchanged

    enterLobby();
    EXPECT_EQ(p.currentLobby->Id, "lobby-1");
    EXPECT_EQ(p.currentLobby->Name, "Main");
    EXPECT_EQ(p.currentLobby->MaxParticipants, 200);
    EXPECT_EQ(p.currentLobby->NbParticipants, 5);
    EXPECT_EQ(p.currentLobby->RoomId, "t0");
    EXPECT_TRUE(p.participants.empty()); // replaced

    // A failed reply is reported with an empty id even though the envelope names lobby-1, so a
    // failure listener can't use the id to find the lobby.
    p.processMessage(env(21, "lobby-1", R"({"IsSuccess":false,"ErrorCode":"X"})"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'f');
    EXPECT_EQ(calls[0].id, "");
}

TEST_F(Dispatch, LobbyMembersComeAndGo) {
    enterLobby();
    // A notice whose reference is not the current lobby is dropped whole: no list changes and
    // nobody is told.
    p.processMessage(env(22, "other", std::string(R"({"Participants":[)") + userJson("a") + "]}"));
    EXPECT_TRUE(calls.empty());
    p.processMessage(env(22, "lobby-1",
        std::string(R"({"Participants":[)") + userJson("a") + "," + userJson("b") + R"(],"Friends":["a","a"]})"));
    EXPECT_EQ(p.participants.size(), 2u);
    // The 5 users counted on entry plus the 2 that joined. The count is kept apart from the
    // participants list, which holds 2 entries here.
    EXPECT_EQ(p.currentLobby->NbParticipants, 7);
    // The notice names friend "a" twice, but an id is held once among the online friends.
    EXPECT_EQ(p.onlineFriendIds, (std::vector<std::string>{"a"}));
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].Username, "b");

    p.processMessage(
        env(25, "lobby-1", std::string(R"({"Participants":[)") + userJson("zz") + R"(],"Friends":["a"]})"));
    EXPECT_EQ(p.participants.size(), 2u); // nobody removed
    // The count follows the number of names in the notice and not the entries removed: "zz" was
    // never listed, yet 7 becomes 6.
    EXPECT_EQ(p.currentLobby->NbParticipants, 6); // still one fewer
    EXPECT_TRUE(p.onlineFriendIds.empty());
    p.processMessage(env(25, "lobby-1", std::string(R"({"Participants":[)") + userJson("a") + "]}"));
    ASSERT_EQ(p.participants.size(), 1u);
    EXPECT_EQ(p.participants[0].Username, "b");
    // One report for the join and one for each of the two leaves; the notice for the other lobby
    // added none.
    EXPECT_EQ(calls.size(), 3u);
}

// Builds the body shared by join and leave notices. The comma goes in front of every name but the
// first, so an empty list of names still gives valid JSON.
std::string participantsJson(const std::vector<std::string>& names) {
    std::string text = R"({"Participants":[)";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + userJson(names[i]);
    return text + "]}";
}

// A leave removes, for each name it lists, the first entry with that name still listed, and
// keeps the order of the rest; the same name twice removes two entries.
TEST_F(Dispatch, LeavesRemoveFirstEntriesInOnePass) {
    // In the third case "c" and three of the "a" names each remove an entry, while "zz" and the
    // fourth "a" find nothing, which leaves "b". The last case shows that a leave without names
    // changes nothing.
    struct Case {
        std::vector<std::string> joined, leaving, kept;
    } cases[] = {
        {{"a", "b", "a", "c", "a"}, {"a"}, {"b", "a", "c", "a"}},
        {{"a", "b", "a", "c", "a"}, {"a", "a"}, {"b", "c", "a"}},
        {{"a", "b", "a", "c", "a"}, {"c", "a", "zz", "a", "a", "a"}, {"b"}},
        {{"a", "b"}, {}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        // Entering again puts the list back to empty and the count back to 5, so the cases don't
        // build on one another.
        enterLobby();
        p.processMessage(env(22, "lobby-1", participantsJson(c.joined)));
        const int before = p.currentLobby->NbParticipants;
        p.processMessage(env(25, "lobby-1", participantsJson(c.leaving)));
        std::vector<std::string> names;
        for (const auto& u : p.participants) names.push_back(u.Username);
        EXPECT_EQ(names, c.kept);
        // All leaving names are subtracted, matched or not, with zero as the floor. In the third
        // case 5 + 5 = 10 before the leave, and 10 - 6 = 4 after it, although one participant is
        // still listed.
        EXPECT_EQ(p.currentLobby->NbParticipants, std::max(0, before - int(c.leaving.size())));
    }
}

// The list never grows past its bound, whatever the server repeats; the count follows anyway.
TEST_F(Dispatch, ParticipantListIsBounded) {
    plat::LogCapture logs;
    enterLobby();
    const int before = p.currentLobby->NbParticipants;
    // Half the bound plus 7, sent twice, goes 14 over it: with the 5000 named in the log line
    // below, that is 2507 + 2507 = 5014. The first notice fits whole and the second is cut
    // partway. Equal names count as separate entries.
    std::vector<std::string> many(GameServerProxy::kMaxParticipants / 2 + 7, "same");
    for (int i = 0; i < 2; ++i) p.processMessage(env(22, "lobby-1", participantsJson(many)));
    EXPECT_EQ(p.participants.size(), GameServerProxy::kMaxParticipants);
    // The count takes in the users that were left out of the list as well, so it may be larger
    // than the list.
    EXPECT_EQ(p.currentLobby->NbParticipants, before + int(2 * many.size()));
    EXPECT_TRUE(logs.contains("joined users left out of a list already at 5000"));
    // One leave naming every entry empties it in one pass.
    p.processMessage(
        env(25, "lobby-1", participantsJson(std::vector<std::string>(GameServerProxy::kMaxParticipants, "same"))));
    EXPECT_TRUE(p.participants.empty());
}

TEST_F(Dispatch, LobbyStatistics) {
    enterLobby();
    // A notice without any items changes nothing and is not reported.
    p.processMessage(env(27, "lobby-1", R"({"Id":"lobby-1","Items":{}})"));
    // The reference names the current lobby but the record's own Id doesn't, and that is enough
    // for the notice to be ignored.
    p.processMessage(env(27, "lobby-1", R"({"Id":"other","Items":{"TotalRooms":"9"}})"));
    EXPECT_TRUE(calls.empty());
    p.processMessage(
        env(27, "lobby-1", R"({"Id":"lobby-1","Items":{"TotalRooms":"9","OnlineUsers":" 12","Extra":"x"}})"));
    // The values are decimal texts, and a leading space as in " 12" is accepted. OnlineUsers lands
    // in NbParticipants. "Extra" is skipped without being read as a number, so its "x" does not
    // reject the notice.
    EXPECT_EQ(p.currentLobby->TotalRooms, 9);
    EXPECT_EQ(p.currentLobby->NbParticipants, 12);
    EXPECT_EQ(calls.size(), 1u);

    // A bad number rejects the whole notice: "AvailableRooms" (visited first) is not applied.
    plat::LogCapture log;
    p.processMessage(env(27, "lobby-1", R"({"Id":"lobby-1","Items":{"AvailableRooms":"4","TotalRooms":"many"}})"));
    // Still the 1 from enterLobby. All numbers have to be read before the first one is stored;
    // storing them while reading would leave 4 here.
    EXPECT_EQ(p.currentLobby->AvailableRooms, 1);
    EXPECT_EQ(p.currentLobby->TotalRooms, 9);
    EXPECT_EQ(calls.size(), 1u);
    // The reading error is caught inside processMessage and logged, so it does not reach whoever
    // delivered the frame.
    EXPECT_TRUE(log.contains("error GameServerProxy::ReceivedMessage exception: "));
}

TEST_F(Dispatch, TablesCreatedAndJoined) {
    enterLobby();
    // The reply reports success, but the table belongs to another lobby, so it is neither listed
    // nor made current nor reported.
    p.processMessage(env(31, "", std::string(R"({"IsSuccess":true,"Room":)") + roomJson("t9", "elsewhere") + "}"));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(p.lobbyRooms.empty());
    // For the current lobby the same reply has three effects: the table is listed, becomes the
    // current one and is reported under its id.
    p.processMessage(env(31, "", std::string(R"({"IsSuccess":true,"Room":)") + roomJson("t1", "lobby-1") + "}"));
    ASSERT_EQ(p.lobbyRooms.size(), 1u);
    EXPECT_EQ(p.getCurrentRoomId(), "t1");
    EXPECT_EQ(p.currentRoom->Cost, 250);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, "t1");
    p.processMessage(env(31, "", R"({"IsSuccess":false,"ErrorCode":"NO_COINS"})"));
    EXPECT_EQ(calls.back().kind, 'f');

    // A notice about a new table lists it without making it current. t2 belongs to the current
    // lobby and is added, t3 does not and is left out.
    p.processMessage(env(32, "", roomJson("t2", "lobby-1")));
    p.processMessage(env(32, "", roomJson("t3", "other")));
    EXPECT_EQ(p.lobbyRooms.size(), 2u);

    p.processMessage(env(34, "",
        std::string(R"({"IsSuccess":true,"RoomId":"t2","Position":1,"Room":)")
            + roomJson("t2", "lobby-1", std::string(R"({"0":)") + userJson("x") + R"(,"1":)" + userJson("me") + "}")
            + "}"));
    EXPECT_EQ(p.getCurrentRoomId(), "t2");
    EXPECT_EQ(p.currentRoom->Players.size(), 2u);
    // t2 was listed already, so its entry at index 1 is updated where it stands and now shows both
    // players; no second entry is added.
    EXPECT_EQ(p.lobbyRooms[1].Players.size(), 2u);
    p.processMessage(
        env(34, "", std::string(R"({"IsSuccess":true,"RoomId":"t7","Room":)") + roomJson("t7", "lobby-1") + "}"));
    // t7 was not listed before the join, so the reply adds it as the third entry.
    EXPECT_EQ(p.lobbyRooms.size(), 3u);
    EXPECT_EQ(calls.back().id, "t7");
}

TEST_F(Dispatch, SeatNotices) {
    // No table yet: the notice seats the user at seat 2 of the current table.
    p.processMessage(env(35, "", std::string(R"({"ReferenceId":"t1","Value":"2","User":)") + userJson("a") + "}"));
    EXPECT_EQ(p.currentRoom->Players.at(2).Username, "a");
    EXPECT_EQ(users.at(0).Username, "a");

    p.processMessage(
        env(34, "", std::string(R"({"IsSuccess":true,"RoomId":"t1","Room":)") + roomJson("t1", "l") + "}"));
    // Pushed last so that back() finds t5, whatever the join reply has put in the list before it.
    p.lobbyRooms.push_back(Room::parseValue(roomJson("t5", "l")));
    calls.clear();
    // A notice for another table changes only that table.
    p.processMessage(env(35, "", std::string(R"({"ReferenceId":"t5","Value":"1","User":)") + userJson("b") + "}"));
    EXPECT_TRUE(p.currentRoom->Players.empty());
    EXPECT_EQ(p.lobbyRooms.back().Players.at(1).Username, "b");

    plat::LogCapture log;
    // "-1" is a number but no seat, "x" is no number, and the last one does not fit in 32 bits.
    // Each must be refused before a table is touched.
    for (const char* bad : {"-1", "x", "99999999999"})
        p.processMessage(
            env(35, "", std::string(R"({"ReferenceId":"t1","Value":")") + bad + R"(","User":)" + userJson("c") + "}"));
    EXPECT_TRUE(p.currentRoom->Players.empty());
    // The one report is the notice for t5 above; the three refused ones add none.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(log.count("exception"), 3u);

    p.processMessage(env(35, "", std::string(R"({"ReferenceId":"t1","Value":"0","User":)") + userJson("c") + "}"));
    p.processMessage(env(35, "", std::string(R"({"ReferenceId":"t5","Value":"0","User":)") + userJson("c") + "}"));
    // The ready notice carries no seat, so the player has to be found at the table by user.
    p.processMessage(env(61, "", std::string(R"({"ReferenceId":"t1","User":)") + userJson("c", true) + "}"));
    EXPECT_TRUE(p.currentRoom->Players.at(0).IsReady);
    // The player leaves: both tables lose the seat.
    p.processMessage(env(38, "", std::string(R"({"ReferenceId":"t1","User":)") + userJson("c") + "}"));
    EXPECT_TRUE(p.currentRoom->Players.empty());
    // Leaving t1 does not free the seat at t5, although the same user sits there; t5 needs its own
    // notice.
    EXPECT_EQ(p.lobbyRooms.back().Players.count(0), 1u);
    p.processMessage(env(38, "", std::string(R"({"ReferenceId":"t5","User":)") + userJson("c") + "}"));
    EXPECT_EQ(p.lobbyRooms.back().Players.count(0), 0u);
    EXPECT_EQ(calls.back().type, 38);
}

TEST_F(Dispatch, LeavingTheTable) {
    // The reply is reported under the table id it names, even when no such table is known.
    p.processMessage(env(37, "", R"({"IsSuccess":true,"RefMessage":"nowhere"})"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, "nowhere");

    p.processMessage(env(34, "",
        std::string(R"({"IsSuccess":true,"RoomId":"t1","Room":)")
            + roomJson("t1", "lobby-1", std::string(R"({"3":)") + userJson("me") + "}") + "}"));
    // Set by hand to see what leaving keeps: the settings and the lobby stay with the table
    // object.
    p.currentRoom->GameSettings["Score"] = "501";
    p.currentRoom->LobbyId = "lobby-1";
    // A second owner of the same object, used below to tell a reset in place from a replacement by
    // a new Room.
    std::shared_ptr<Room> held = p.currentRoom;
    p.processMessage(env(37, "", R"({"IsSuccess":true,"RefMessage":"t1"})"));
    EXPECT_EQ(p.getCurrentRoomId(), "");
    EXPECT_TRUE(p.currentRoom->Players.empty());
    // Leaving is a partial reset: the id, the players and the cost (250 back to 100) return to
    // their defaults, while the seed, the lobby and the settings keep their values.
    EXPECT_EQ(p.currentRoom->Cost, 100);
    EXPECT_EQ(p.currentRoom->Seed, 11);
    EXPECT_EQ(p.currentRoom->LobbyId, "lobby-1");
    EXPECT_EQ(p.currentRoom->GameSettings.at("Score"), "501");
    EXPECT_EQ(held.get(), p.currentRoom.get()); // reset in place
    // The user's seat is removed from the table's entry in the lobby list too, so the list doesn't
    // go on showing someone who left.
    EXPECT_TRUE(p.lobbyRooms[0].Players.empty());

    p.processMessage(env(37, "", R"({"IsSuccess":false,"RefMessage":"t1","ErrorCode":"E"})"));
    EXPECT_EQ(calls.back().kind, 'f');
    // Unlike a failed lobby join or search, a failed leave does name its table in the report.
    EXPECT_EQ(calls.back().id, "t1");
}

TEST_F(Dispatch, SearchAndInvitations) {
    enterLobby();
    p.processMessage(env(41, "", R"({"IsSuccess":false,"ErrorCode":"E"})"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'f');
    EXPECT_EQ(calls[0].type, 41);
    EXPECT_EQ(calls[0].id, "");
    // The tables found travel in the report alone, so a listener that wants to keep them must copy
    // them.
    p.processMessage(
        env(41, "", std::string(R"({"IsSuccess":true,"ActiveRooms":[)") + roomJson("s1", "lobby-1") + "]}"));
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].Id, "s1");
    EXPECT_TRUE(p.lobbyRooms.empty()); // a search does not change the lists

    p.processMessage(env(43, "i1", roomJson("i1", "lobby-1")));
    p.processMessage(env(43, "i1", roomJson("i1", "lobby-1")));
    EXPECT_EQ(p.invitations.size(), 1u);
    // Failed search, successful search and first invitation. The repeated invitation is neither
    // stored nor reported again.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(rooms[0].Id, "i1");
}

TEST_F(Dispatch, FriendRequestsAndAnswers) {
    p.processMessage(env(45, "", userJson("asker")));
    p.processMessage(env(45, "", userJson("asker")));
    EXPECT_EQ(p.receivedFriendRequests.size(), 1u);
    // A second request from the same user is dropped without a report, so the user is not asked
    // twice.
    EXPECT_EQ(calls.size(), 1u);
    // A withdrawal from someone with no open request changes nothing and is not reported; the one
    // for "asker" below is.
    p.processMessage(env(47, "nobody", ""));
    EXPECT_EQ(calls.size(), 1u);
    p.processMessage(env(47, "asker", ""));
    EXPECT_TRUE(p.receivedFriendRequests.empty());

    p.sentFriendRequests = {named("x"), named("y"), named("z")};
    p.processMessage(env(46, "x", "false"));
    p.processMessage(env(46, "y", "TRUE"));
    // Just the exact text "true" accepts: "TRUE" counts as a refusal, like "false". Either way the
    // request leaves the sent list.
    EXPECT_TRUE(ApplicationContext::OnlineState.friends.empty());
    p.processMessage(env(46, "z", "true"));
    ASSERT_EQ(ApplicationContext::OnlineState.friends.size(), 1u);
    EXPECT_EQ(ApplicationContext::OnlineState.friends[0].Username, "z");
    EXPECT_EQ(p.onlineFriendIds, (std::vector<std::string>{"z"}));
    EXPECT_TRUE(p.sentFriendRequests.empty());
    p.processMessage(env(46, "z", "true")); // not pending any more
    // Two reports came before the answers (request and withdrawal), and x, y and z add one each.
    // The repeated answer for z finds no request and adds none.
    EXPECT_EQ(calls.size(), 5u);

    // A refusal sent as this kind is ignored without a report.
    p.processMessage(env(48, "", std::string(R"({"Id":"w","Descision":false,"User":)") + userJson("w") + "}"));
    EXPECT_EQ(calls.size(), 5u);
    p.processMessage(
        env(48, "", std::string(R"({"Id":"w","Descision":true,"IsOnline":true,"User":)") + userJson("w") + "}"));
    p.processMessage(
        env(48, "", std::string(R"({"Id":"w","Descision":true,"IsOnline":true,"User":)") + userJson("w") + "}"));
    EXPECT_EQ(ApplicationContext::OnlineState.friends.size(), 2u);
    EXPECT_EQ(p.onlineFriendIds, (std::vector<std::string>{"z", "w"}));
    // The repeated acceptance adds neither a second friend nor a second online id, but it is
    // reported again: 5 + 2 = 7.
    EXPECT_EQ(calls.size(), 7u);
}

TEST_F(Dispatch, Rewards) {
    p.processMessage(env(55, "someone-else", R"({"Items":{"coin":"100"}})"));
    EXPECT_TRUE(ApplicationContext::Wallet.amounts.empty());
    EXPECT_TRUE(calls.empty());

    p.processMessage(env(55, "me", R"({"Items":{"xp":"100"}})"));
    EXPECT_TRUE(alerts.empty());
    // 100 + 200 = 300 experience brings the first level change; the 100 before it raised no alert.
    // The unknown key "other" is skipped, so its "x" is not read as a number.
    p.processMessage(env(55, "me", R"({"Items":{"xp":"200","coin":"50","token":"2","other":"x"}})"));
    EXPECT_EQ(alerts, (std::vector<std::string>{"Level up to 2/3"}));
    EXPECT_EQ(ApplicationContext::Stats.xp, 300);
    EXPECT_EQ(ApplicationContext::Wallet.getAmount("coin"), 50);
    EXPECT_EQ(ApplicationContext::Wallet.getAmount("token"), 2);
    // One report for each reward of the current user; the one for "someone-else" made none.
    EXPECT_EQ(calls.size(), 2u);

    // A bad amount rejects the whole reward ("coin" comes first in key order).
    p.processMessage(env(55, "me", R"({"Items":{"coin":"10","xp":"lots"}})"));
    EXPECT_EQ(ApplicationContext::Wallet.getAmount("coin"), 50);
    EXPECT_EQ(calls.size(), 2u);

    // Experience is summed in 64 bits and clamped.
    ApplicationContext::Stats.xp = INT_MAX - 5;
    p.processMessage(env(55, "me", R"({"Items":{"xp":"2147483647"}})"));
    // (INT_MAX - 5) + 2147483647 is 4294967289, which does not fit in an int. A 32-bit sum would
    // overflow before any clamp could act.
    EXPECT_EQ(ApplicationContext::Stats.xp, INT_MAX);
}

TEST_F(Dispatch, ServerNoticeShowsTheKeyWhenUntranslated) {
    // An empty key must not produce a notice; the final list, which holds one text, proves it once
    // the queue has run.
    p.processMessage(env(12, "", ""));
    p.processMessage(env(12, "", "SERVER_MAINTENANCE_KEY_NOT_IN_TABLES"));
    EXPECT_TRUE(notices.empty()); // posted to the engine thread
    // The notice was queued and not shown at once, so the hook is called from here. The scheduler
    // is shared by the process, so running the queue also leaves no call behind for a later test.
    plat::Scheduler::getInstance().runQueuedFunctions();
    EXPECT_EQ(notices, (std::vector<std::string>{"SERVER_MAINTENANCE_KEY_NOT_IN_TABLES"}));
}

TEST_F(Dispatch, OtherKindsGoToTheServerMessageListener) {
    // Known kinds without a handler of their own, an unknown 999 and a negative number all take
    // the same path: the whole message goes to the listener with its payload unread.
    for (int type : {10, 20, 42, 50, 51, 53, 62, 70, 72, 999, -3}) {
        calls.clear();
        p.processMessage(env(type, "r" + std::to_string(type), "payload"));
        ASSERT_EQ(calls.size(), 1u) << type;
        EXPECT_EQ(calls[0].kind, 's');
        EXPECT_EQ(calls[0].type, type);
        EXPECT_EQ(lastMessage.Data, "payload");
        EXPECT_EQ(lastMessage.Token, "");
    }
}

TEST_F(Dispatch, BadFramesAreDroppedAndLogged) {
    plat::LogCapture log;
    p.processMessage("hello");
    EXPECT_TRUE(log.contains("Error PArsing String"));
    p.processMessage(R"({"NoType":1})");
    // A kind sent as text is refused, not converted. None of these three frames reaches a
    // listener, not even the general one.
    p.processMessage(R"({"MessageType":"70"})");
    EXPECT_TRUE(calls.empty());
    // A secret in a bad frame never reaches the log.
    p.processMessage(R"({"MessageType":34,"Token":"very-secret-token","Data":"{\"IsSuccess\":true}"})");
    // The envelope itself is well formed; its payload fails, because a join reply that claims
    // success must name a RoomId.
    EXPECT_TRUE(log.contains("exception"));
    EXPECT_FALSE(log.contains("very-secret-token"));
}

TEST_F(Dispatch, ListenerMayReplaceItsOwnSlot) {
    int second = 0;
    p.lobbyActionDoneCallback = [&](MessageTypes, const std::string& id, const MessagePayload&) {
        // Replaces (and so destroys) the running function: the client called a copy.
        p.lobbyActionDoneCallback = [&](MessageTypes, const std::string&, const MessagePayload&) { ++second; };
        EXPECT_EQ(id, "asker");
    };
    p.processMessage(env(45, "", userJson("asker")));
    p.processMessage(env(47, "asker", ""));
    // The first message runs the outer function, which installs the counting one; the second
    // message runs that one, hence exactly one count.
    EXPECT_EQ(second, 1);
}

TEST_F(Dispatch, ResetAndDisconnect) {
    enterLobby();
    p.processMessage(
        env(34, "", std::string(R"({"IsSuccess":true,"RoomId":"t1","Room":)") + roomJson("t1", "lobby-1") + "}"));
    p.participants = {named("a")};
    p.invitations = {Room()};
    // Keeps the old table alive past the reset. A reset puts a new Room in currentRoom, whereas
    // leaving a table empties the existing one in place.
    std::shared_ptr<Room> held = p.currentRoom;
    int states = 0;
    p.connectionStateCallback = [&](ProxyConnectionState s) {
        EXPECT_EQ(s, ProxyConnectionState::Disconnected);
        ++states;
    };
    p.reset();
    EXPECT_EQ(states, 1); // it was connected
    EXPECT_EQ(p.getConnectionState(), ProxyConnectionState::Disconnected);
    EXPECT_EQ(p.getGameId(), "zelto");
    EXPECT_EQ(p.getCurrentRoomId(), "");
    EXPECT_EQ(held->Id, "t1"); // the old table is still readable
    EXPECT_TRUE(p.lobbies.empty() && p.lobbyRooms.empty());
    EXPECT_EQ(p.currentLobby->Id, "");
    // Participants and invitations are outside what reset clears; the next lobby reply replaces
    // the participants.
    EXPECT_EQ(p.participants.size(), 1u);
    EXPECT_EQ(p.invitations.size(), 1u);
    p.reset();
    // The proxy was already disconnected, so a second reset reports no change of state.
    EXPECT_EQ(states, 1);

    p.disconnect();
    // disconnect empties three slots and leaves the connection-state and failure listeners, so a
    // screen can still hear about those.
    EXPECT_TRUE(p.connectionStateCallback);
    EXPECT_TRUE(p.lobbyActionFailedCallback);
    EXPECT_FALSE(p.serverMessageCallback);
    EXPECT_FALSE(p.joinServerCallback);
    EXPECT_FALSE(p.lobbyActionDoneCallback);
}
