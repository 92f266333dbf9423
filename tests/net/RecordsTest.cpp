// Game-server records: exact JSON out, strict and lenient reading in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/ChatMessageData.h"
#include "net/GenericRequestData.h"
#include "net/Json.h"
#include "net/Room.h"
#include "net/ServerRecords.h"
#include "net/WSMessage.h"

namespace {

// Pins down the JSON texts exchanged with the game server: what the records write, byte for byte,
// and how their readers treat absent, null, repeated and wrongly typed members. Most tests build a
// text, read it through a record's parse method and check either the fields or that
// json::JsonError is raised. Strictness differs between records, and even between the two Room
// readers, so each test fixes its own record's rules. The last tests cover the shared JSON
// helpers: decimal texts, the redacted copy for logs, and the parser's limits on nesting and
// encoding.
User user(const std::string& name, bool ready = false) {
    User u;
    u.Username = name;
    u.DisplayName = "D" + name;
    u.AvatarUrl = "http://a/" + name;
    u.IsReady = ready;
    return u;
}

// The same user as user("a"), with its four members in the order the writer uses. All four are
// needed, since the user reader raises when one is missing.
const char* kUserA = R"({"Username":"a","DisplayName":"Da","AvatarUrl":"http://a/a","IsReady":false})";

} // namespace

TEST(Envelope, WritesAllFourMembersInOrderCompact) {
    WSMessage m;
    m.MessageType = 28;
    // Empty members are written too, never left out, so the envelope has the same shape for every
    // kind.
    EXPECT_EQ(m.Serialize(), R"({"MessageType":28,"Token":"","ReferenceId":"","Data":""})");
    EXPECT_EQ(WSMessage().MessageType, 50);
}

TEST(Envelope, PayloadWithQuotesIsEscapedAndReadBack) {
    WSMessage m;
    m.MessageType = 51;
    m.Token = "tok";
    m.ReferenceId = "room-1";
    // The payload is JSON text carried inside a JSON string, so each of its quotes and backslashes
    // is escaped once more on the way out: \" becomes \\\" in the frame.
    m.Data = R"({"Message":"say \"hi\"","x":"a\\b"})";
    std::string text = m.Serialize();
    EXPECT_EQ(text,
        R"({"MessageType":51,"Token":"tok","ReferenceId":"room-1","Data":"{\"Message\":\"say \\\"hi\\\"\",\"x\":\"a\\\\b\"}"})");
    WSMessage back;
    ASSERT_EQ(WSMessage::read(text, back), WSMessage::ReadResult::Ok);
    EXPECT_EQ(back.MessageType, 51);
    EXPECT_EQ(back.ReferenceId, "room-1");
    // Reading undoes exactly one level of escaping; the inner JSON comes back as text, still to be
    // parsed by its own record.
    EXPECT_EQ(back.Data, m.Data);
    EXPECT_EQ(back.Token, ""); // the server's Token is never read
}

TEST(Envelope, ReadingRules) {
    struct Case {
        std::string frame;
        WSMessage::ReadResult result;
        int type;
        std::string ref, data;
    };
    // Null counts as absent, and a Token of the wrong type is ignored. The fourth frame is 29
    // characters of JSON, a zero byte and 7 more, so its length 37 is given by hand; reading ends
    // at the zero byte, yet text after a space is refused. NotJson also covers a trailing comma
    // and invalid UTF-8. Valid JSON without a MessageType member is NoType, and a wrong type or a
    // number beyond 32 bits, such as 4294967296, is Malformed.
    const Case cases[] = {
        {R"({"MessageType":21})", WSMessage::ReadResult::Ok, 21, "", ""},
        {R"({"MessageType":22,"ReferenceId":null,"Data":null})", WSMessage::ReadResult::Ok, 22, "", ""},
        {R"( {"MessageType":99,"ReferenceId":"r","Data":"d","Token":5} )", WSMessage::ReadResult::Ok, 99, "r", "d"},
        {std::string("{\"MessageType\":12,\"Data\":\"x\"}\0garbage", 37), WSMessage::ReadResult::Ok, 12, "", "x"},
        {"hello", WSMessage::ReadResult::NotJson, 0, "", ""},
        {R"({"MessageType":21,})", WSMessage::ReadResult::NotJson, 0, "", ""},
        {R"({"MessageType":21} x)", WSMessage::ReadResult::NotJson, 0, "", ""},
        {"{\"MessageType\":21,\"Data\":\"\xff\"}", WSMessage::ReadResult::NotJson, 0, "", ""},
        {R"({"Type":21})", WSMessage::ReadResult::NoType, 0, "", ""},
        {R"([21])", WSMessage::ReadResult::NoType, 0, "", ""},
        {R"({"MessageType":"21"})", WSMessage::ReadResult::Malformed, 0, "", ""},
        {R"({"MessageType":2.5})", WSMessage::ReadResult::Malformed, 0, "", ""},
        {R"({"MessageType":4294967296})", WSMessage::ReadResult::Malformed, 0, "", ""},
        {R"({"MessageType":50,"Data":{"a":1}})", WSMessage::ReadResult::Malformed, 0, "", ""},
    };
    for (const auto& c : cases) {
        WSMessage m;
        EXPECT_EQ(WSMessage::read(c.frame, m), c.result) << c.frame;
        // The record's contents are checked after Ok alone; after any other result a caller should
        // not rely on them.
        if (c.result == WSMessage::ReadResult::Ok) {
            EXPECT_EQ(m.MessageType, c.type) << c.frame;
            EXPECT_EQ(m.ReferenceId, c.ref) << c.frame;
            EXPECT_EQ(m.Data, c.data) << c.frame;
        }
    }
}

TEST(Envelope, DeepNestingIsRejectedNotCrashedOn) {
    // 200000 nested arrays with matching brackets, so depth is the one reason to refuse the text.
    // A reader that recursed without a limit would run out of stack here.
    std::string deep = "{\"MessageType\":1,\"Data\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    WSMessage m;
    // Well formed but nested far deeper than any message: refused by the reader.
    EXPECT_EQ(WSMessage::read(deep, m), WSMessage::ReadResult::NotJson);
    // The same with brackets that are never closed: the limit has to act while reading goes down,
    // not once the text turns out to be incomplete.
    EXPECT_EQ(WSMessage::read(std::string(100000, '['), m), WSMessage::ReadResult::NotJson);
}

TEST(JoinServerRequest, WritesFourMembersInOrder) {
    JoinServerRequestData r;
    EXPECT_EQ(r.Serialize(), R"({"Username":"","DisplayName":"","AvatarUrl":"","Game":""})");
    // The fields are set in another order than they are written in, to show that the writer's
    // order is fixed.
    r.Game = "zelto";
    r.Username = "u1";
    r.DisplayName = "Ali";
    r.AvatarUrl = "http://x/a.png";
    EXPECT_EQ(r.Serialize(), R"({"Username":"u1","DisplayName":"Ali","AvatarUrl":"http://x/a.png","Game":"zelto"})");
}

TEST(RoomRecord, DefaultTableWritesTheTwelveKeys) {
    // An empty Code and empty settings and players are left out, which leaves the twelve plain
    // members. The text also fixes the defaults of a fresh Room.
    EXPECT_EQ(Room().Serialize(),
        R"({"Id":"","LobbyId":"","OwnerId":"","Game":"zelto","MaxParticipants":4,"MaxWatchers":0,"Speed":1,)"
        R"("IsPrivate":false,"IsOpen":true,"IsSolo":false,"AllowChat":true,"Cost":100})");
}

TEST(RoomRecord, MapsWrittenInAscendingOrder) {
    Room r;
    r.Id = "r1";
    // The seed is set but does not appear in the expected text: the writer never sends it.
    r.Seed = 77;
    r.Code = "C9";
    r.GameSettings["Score"] = "501";
    r.GameSettings["Level"] = "2";
    r.Players[3] = user("c");
    r.Players[1] = user("a", true);
    // Seats are sorted as numbers, so -1 comes before 1 and 3 although it was added last. The
    // writer accepts a negative seat; the reader below refuses one.
    r.Players[-1] = user("n");
    EXPECT_EQ(r.Serialize(),
        R"({"Id":"r1","LobbyId":"","OwnerId":"","Game":"zelto","MaxParticipants":4,"MaxWatchers":0,"Speed":1,)"
        R"("IsPrivate":false,"IsOpen":true,"IsSolo":false,"AllowChat":true,"Cost":100,"Code":"C9",)"
        R"("GameSettings":{"Level":"2","Score":"501"},"Players":{"-1":{"Username":"n","DisplayName":"Dn","AvatarUrl":"http://a/n","IsReady":false},)"
        R"("1":{"Username":"a","DisplayName":"Da","AvatarUrl":"http://a/a","IsReady":true},)"
        R"("3":{"Username":"c","DisplayName":"Dc","AvatarUrl":"http://a/c","IsReady":false}}})");
}

TEST(RoomRecord, TextReaderAbsenceRules) {
    // With just the four required texts and two extras, the absent members don't all fall back to
    // the defaults of a fresh Room: Cost becomes 100, but Speed and MaxParticipants become 0 and
    // not 1 and 4.
    Room r =
        Room::parseValue(std::string(R"({"Id":"r","Game":"zelto","LobbyId":"l","OwnerId":"o","IsOpen":1,"Seed":42})"));
    EXPECT_EQ(r.Cost, 100);
    EXPECT_EQ(r.Speed, 0);
    EXPECT_EQ(r.MaxParticipants, 0);
    // IsOpen was sent as the number 1, and just a literal true counts. AllowChat is absent and
    // reads as false, although a fresh Room allows chat.
    EXPECT_FALSE(r.IsOpen);
    EXPECT_FALSE(r.AllowChat);
    EXPECT_EQ(r.Seed, 42);
    EXPECT_EQ(r.Code, "");
    EXPECT_EQ(r.Serialize().find("Seed"), std::string::npos);

    // Round trip through the writer: accepted by the text reader, Seed 0.
    Room w;
    w.Id = "x";
    w.Code = "K";
    w.Cost = 250;
    w.GameSettings["NbPlayers"] = "4";
    w.Players[2] = user("b", true);
    Room back = Room::parseValue(w.Serialize());
    // Comparing the two written texts covers all written members at once; the seed has to be
    // checked apart, because it is not among them.
    EXPECT_EQ(back.Serialize(), w.Serialize());
    EXPECT_EQ(back.Seed, 0);

    // ...but lacks "Seed" for the object reader.
    json::Document doc;
    ASSERT_TRUE(json::parse(w.Serialize(), doc));
    // The cast selects the reader that takes a parsed value. It requires Seed, so it refuses a
    // text this program wrote itself, while the text reader accepts it.
    EXPECT_THROW(Room::parseValue(static_cast<const json::Value&>(doc)), json::JsonError);
}

TEST(RoomRecord, PlayersAndSettingsReading) {
    // Left open after "Players": so that each case adds the value to test and the closing brace.
    const std::string head = R"({"Id":"r","Game":"g","LobbyId":"l","OwnerId":"o","Players":)";
    EXPECT_TRUE(Room::parseValue(head + "null}").Players.empty());
    EXPECT_TRUE(Room::parseValue(head + "[1,2]}").Players.empty());
    // Seat keys go through the decimal reader: "2" and "02" are the same seat, and " 3x" is seat 3
    // because leading space and trailing text are ignored. Three members therefore give two seats.
    Room two = Room::parseValue(head + R"({"2":)" + kUserA + R"(,"02":)" + kUserA + R"(," 3x":)" + kUserA + "}}");
    ASSERT_EQ(two.Players.size(), 2u);
    EXPECT_EQ(two.Players.at(2).Username, "a");
    EXPECT_EQ(two.Players.at(3).DisplayName, "Da");
    // A seat named twice keeps the later user.
    Room twice = Room::parseValue(
        head + R"({"1":)" + kUserA + R"(,"1":{"Username":"z","DisplayName":"","AvatarUrl":"","IsReady":true}}})");
    EXPECT_EQ(twice.Players.at(1).Username, "z");

    // In order: a key that is no number, one too large for 32 bits, a negative seat, a user
    // without its other members, and a user that is no object. One bad entry rejects the whole
    // room.
    for (const std::string& bad : std::vector<std::string>{R"({"x":)" + std::string(kUserA) + "}",
             R"({"99999999999":)" + std::string(kUserA) + "}", R"({"-1":)" + std::string(kUserA) + "}",
             R"({"1":{"Username":"a"}})", R"({"1":5})"})
        EXPECT_THROW(Room::parseValue(head + bad + "}"), json::JsonError) << bad;

    // Of the two values for "B" the later one, "3", is kept, the same rule as for seats.
    Room gs = Room::parseValue(
        std::string(R"({"Id":"r","Game":"g","LobbyId":"l","OwnerId":"o","GameSettings":{"B":"1","A":"2","B":"3"}})"));
    EXPECT_EQ(gs.GameSettings.size(), 2u);
    EXPECT_EQ(gs.GameSettings.at("B"), "3");
    // Setting values must be texts; the number 2 is refused and not turned into "2".
    EXPECT_THROW(
        Room::parseValue(std::string(R"({"Id":"r","Game":"g","LobbyId":"l","OwnerId":"o","GameSettings":{"A":2}})")),
        json::JsonError);
}

TEST(RoomRecord, MalformedTextsRaise) {
    // The text reader forgives absent members but not wrong types: a number for Id, a text for
    // Cost or a fraction for Speed raises. So does a text that is no object, including null, or
    // one that lacks Id.
    for (const char* bad : {"", "nonsense", "[]", "\"room\"", "null", R"({"Game":"g","LobbyId":"l","OwnerId":"o"})",
             R"({"Id":5,"Game":"g","LobbyId":"l","OwnerId":"o"})",
             R"({"Id":"r","Game":"g","LobbyId":"l","OwnerId":"o","Cost":"5"})",
             R"({"Id":"r","Game":"g","LobbyId":"l","OwnerId":"o","Speed":1.5})"})
        EXPECT_THROW(Room::parseValue(std::string(bad)), json::JsonError) << bad;
}

TEST(RoomRecord, ObjectReaderNeedsEveryKeyUpToCost) {
    // Holds everything the object reader asks for, with values that differ from a fresh Room
    // wherever they are checked. GameSettings is null, which counts as having none.
    const std::string full =
        R"({"Id":"r","Seed":5,"Game":"zelto","LobbyId":"l","OwnerId":"o","MaxParticipants":2,"MaxWatchers":0,)"
        R"("Speed":3,"IsPrivate":true,"IsOpen":true,"AllowChat":false,"IsSolo":false,"Cost":500,"Players":{},"GameSettings":null})";
    json::Document doc;
    ASSERT_TRUE(json::parse(full, doc));
    Room r = Room::parseValue(static_cast<const json::Value&>(doc));
    EXPECT_EQ(r.Seed, 5);
    EXPECT_EQ(r.Speed, 3);
    EXPECT_EQ(r.Cost, 500);
    EXPECT_TRUE(r.IsPrivate);
    EXPECT_FALSE(r.AllowChat);
    EXPECT_TRUE(r.Players.empty());

    // Each search text includes the comma that follows the member, so the shortened text is still
    // valid JSON and the error can come just from the missing key.
    for (const char* key : {"\"Seed\":5,", "\"Cost\":500,", "\"IsSolo\":false,"}) {
        std::string cut = full;
        cut.erase(cut.find(key), std::strlen(key));
        ASSERT_TRUE(json::parse(cut, doc));
        EXPECT_THROW(Room::parseValue(static_cast<const json::Value&>(doc)), json::JsonError) << key;
    }
    std::string arr = full;
    // The 12 characters are the length of "Players":{} with its quotes. An array here raises,
    // while the text reader takes it as no players.
    arr.replace(arr.find("\"Players\":{}"), 12, "\"Players\":[]");
    ASSERT_TRUE(json::parse(arr, doc));
    EXPECT_THROW(Room::parseValue(static_cast<const json::Value&>(doc)), json::JsonError);
}

TEST(RoomRecord, UpdateMergesAsTheServerExpects) {
    Room mine;
    mine.Id = "old";
    mine.LobbyId = "lobby-1";
    mine.AllowChat = false;
    mine.GameSettings["Score"] = "301";
    mine.Players[0] = user("me");
    Room other;
    other.Id = "new";
    other.LobbyId = "other-lobby";
    other.Seed = 9;
    other.Cost = 700;
    other.Code = "Q";
    // other has neither settings nor players at this point. That matters, because update treats
    // the two differently when they are empty.
    mine.update(other);
    EXPECT_EQ(mine.Id, "new");
    EXPECT_EQ(mine.Seed, 9);
    EXPECT_EQ(mine.Cost, 700);
    EXPECT_EQ(mine.Code, "Q");
    // The lobby and the chat flag stay mine, while the id, the seed, the cost and the code are
    // taken from the other record.
    EXPECT_EQ(mine.LobbyId, "lobby-1");
    EXPECT_FALSE(mine.AllowChat);
    EXPECT_EQ(mine.GameSettings.at("Score"), "301");
    // Empty players replace the old ones, so everyone leaves the table, whereas empty settings
    // leave "Score" in place. Code that updates from a partial record must fill in the players
    // first.
    EXPECT_TRUE(mine.Players.empty());

    other.GameSettings["Level"] = "1";
    other.Players[1] = user("x");
    mine.update(other);
    // Settings that are not empty replace the whole map and are not merged key by key: "Score" is
    // gone and "Level" alone remains.
    EXPECT_EQ(mine.GameSettings.size(), 1u);
    EXPECT_EQ(mine.Players.at(1).Username, "x");
}

TEST(UserRecord, ReaderSetsFourFieldsOnly) {
    json::Document doc;
    ASSERT_TRUE(
        json::parse(R"({"Username":"u","DisplayName":"N","AvatarUrl":"","IsReady":true,"loggedIn":true})", doc));
    User u = UserJson::parseValue(doc);
    EXPECT_EQ(u.Username, "u");
    EXPECT_EQ(u.DisplayName, "N");
    EXPECT_EQ(u.AvatarUrl, "");
    EXPECT_TRUE(u.IsReady);
    // The text says true, but loggedIn is local state that the server cannot set through this
    // record.
    EXPECT_FALSE(u.loggedIn);
    EXPECT_EQ(u.coinVideosToday, 0);
    EXPECT_EQ(u.tokenVideosToday, 0);
    EXPECT_EQ(u.avatarFile, "");
    ASSERT_TRUE(json::parse(R"({"Username":"u","DisplayName":"N","AvatarUrl":""})", doc));
    // IsReady is missing. All four members are required, even the flag.
    EXPECT_THROW(UserJson::parseValue(doc), json::JsonError);
}

TEST(LobbyRecord, Reading) {
    json::Document doc;
    // NbParticipants is absent and reads as 0, and the unknown member is skipped.
    ASSERT_TRUE(json::parse(R"({"Id":"l","Name":"Main","MaxParticipants":200,"Other":1})", doc));
    Lobby l = Lobby::parseValue(doc);
    EXPECT_EQ(l.Id, "l");
    EXPECT_EQ(l.Name, "Main");
    EXPECT_EQ(l.MaxParticipants, 200);
    EXPECT_EQ(l.NbParticipants, 0);
    ASSERT_TRUE(json::parse(R"({"Id":"l"})", doc));
    // Id alone is not enough, since Name is required as well.
    EXPECT_THROW(Lobby::parseValue(doc), json::JsonError);
}

TEST(ReplyRecords, JoinLobbyReply) {
    // On success the error code is not read at all, so a number in its place does no harm and the
    // field stays empty. The success flag is the one member this reply needs.
    JoinLobbyResponseData bare = JoinLobbyResponseData::parse(R"({"IsSuccess":true,"ErrorCode":5})");
    EXPECT_TRUE(bare.IsSuccess);
    EXPECT_TRUE(bare.Participants.empty() && bare.ActiveRooms.empty() && bare.OnlineFriends.empty());
    EXPECT_EQ(bare.RoomId, "");
    EXPECT_EQ(bare.OnlineUsers, 0);
    EXPECT_EQ(bare.RefMessage, "");
    EXPECT_EQ(bare.ErrorCode, "");

    JoinLobbyResponseData r = JoinLobbyResponseData::parse(
        std::string(
            R"({"IsSuccess":true,"RefMessage":"m","RoomId":"t1","OnlineUsers":null,"TotalRooms":4,"AvailableRooms":2,)")
        + R"("Participants":[)" + kUserA + "," + kUserA + R"(],"SentFR":{"x":1},"OnlineFriends":["f1","f2"],)"
        + R"("ActiveRooms":[{"Id":"r","Seed":0,"Game":"zelto","LobbyId":"l","OwnerId":"o","MaxParticipants":4,"MaxWatchers":0,"Speed":1,)"
        + R"("IsPrivate":false,"IsOpen":true,"AllowChat":true,"IsSolo":false,"Cost":100}]})");
    EXPECT_EQ(r.RefMessage, "m");
    EXPECT_EQ(r.RoomId, "t1");
    // A null count reads as 0, just like an absent one.
    EXPECT_EQ(r.OnlineUsers, 0);
    EXPECT_EQ(r.TotalRooms, 4);
    EXPECT_EQ(r.Participants.size(), 2u); // duplicates kept
    // SentFR was sent as an object where a list is expected; that reads as an empty list and
    // raises nothing.
    EXPECT_TRUE(r.SentFR.empty());
    EXPECT_EQ(r.OnlineFriends, (std::vector<std::string>{"f1", "f2"}));
    ASSERT_EQ(r.ActiveRooms.size(), 1u);
    EXPECT_EQ(r.ActiveRooms[0].LobbyId, "l");

    JoinLobbyResponseData f =
        JoinLobbyResponseData::parse(R"({"IsSuccess":false,"ErrorCode":"FULL","Participants":[1]})");
    // A failed reply yields its error code even though its participants hold an entry that is no
    // user.
    EXPECT_EQ(f.ErrorCode, "FULL");
    // A failure has to say why: without ErrorCode the reply is refused.
    EXPECT_THROW(JoinLobbyResponseData::parse(R"({"IsSuccess":false})"), json::JsonError);
    // A list of the wrong type is tolerated, but a wrong entry inside a proper list raises. The
    // next two lines show the same for an incomplete table and for a count sent as text.
    EXPECT_THROW(JoinLobbyResponseData::parse(R"({"IsSuccess":true,"OnlineFriends":[1]})"), json::JsonError);
    EXPECT_THROW(JoinLobbyResponseData::parse(R"({"IsSuccess":true,"ActiveRooms":[{"Id":"r"}]})"), json::JsonError);
    EXPECT_THROW(JoinLobbyResponseData::parse(R"({"IsSuccess":true,"TotalRooms":"4"})"), json::JsonError);
}

TEST(ReplyRecords, SuccessFlagIsOnlyTheLiteralTrue) {
    // The text "true", the number 1 and an absent flag all count as failure, so the reader goes on
    // to take the error code.
    for (const char* s :
        {R"({"IsSuccess":"true","ErrorCode":"E"})", R"({"IsSuccess":1,"ErrorCode":"E"})", R"({"ErrorCode":"E"})"}) {
        EXPECT_FALSE(AcknowledgmentData::parse(s)->IsSuccess) << s;
        EXPECT_EQ(AcknowledgmentData::parse(s)->ErrorCode, "E");
    }
    auto ack = AcknowledgmentData::parse(R"({"IsSuccess":true,"RefMessage":"room-9"})");
    EXPECT_TRUE(ack->IsSuccess);
    EXPECT_EQ(ack->RefMessage, "room-9");
}

TEST(ReplyRecords, JoinServerCreateAndJoinRoom) {
    JoinServerResponseData js = JoinServerResponseData::parse(
        R"({"IsSuccess":false,"RefMessage":"r","ErrorCode":"INVALID_CLIENT_VERSION","Lobbies":[{"Id":"l","Name":"n"}]})");
    EXPECT_EQ(js.RefMessage, "r");
    EXPECT_EQ(js.ErrorCode, "INVALID_CLIENT_VERSION");
    // A refused reply drops the lobbies it carries, so a caller never sees lobbies next to a
    // failure.
    EXPECT_TRUE(js.Lobbies.empty());
    JoinServerResponseData ok = JoinServerResponseData::parse(
        R"({"IsSuccess":true,"RefMessage":"","Lobbies":[{"Id":"l","Name":"n","NbParticipants":3}]})");
    ASSERT_EQ(ok.Lobbies.size(), 1u);
    EXPECT_EQ(ok.Lobbies[0].NbParticipants, 3);
    // Here the success flag does not suffice, in contrast to the lobby reply.
    EXPECT_THROW(JoinServerResponseData::parse(R"({"IsSuccess":true})"), json::JsonError);

    CreateRoomResponseData cr = CreateRoomResponseData::parse(R"({"IsSuccess":true,"RefMessage":"x"})");
    // The reader does not take over RefMessage for this reply. The Room is absent too, and the
    // result then holds a table with the usual defaults.
    EXPECT_EQ(cr.RefMessage, "");
    EXPECT_EQ(cr.Room.Game, "zelto");
    EXPECT_EQ(cr.Room.MaxParticipants, 4);
    EXPECT_EQ(cr.Room.Cost, 100);

    JoinRoomResponseData jr = JoinRoomResponseData::parse(R"({"IsSuccess":true,"RoomId":"r1"})");
    // Position may be missing and then reads as 0, so 0 does not prove that the server named a
    // seat. RoomId is required.
    EXPECT_EQ(jr.Position, 0);
    EXPECT_EQ(jr.RoomId, "r1");
    EXPECT_THROW(JoinRoomResponseData::parse(R"({"IsSuccess":true})"), json::JsonError);

    LoginResponseData lr = LoginResponseData::parse(R"({"IsSuccess":true,"Token":"t"})");
    // A login reply needs exactly the member that fits its outcome: Token on success, Error on
    // failure. The lines below try both without it.
    EXPECT_EQ(lr.Token, "t");
    EXPECT_THROW(LoginResponseData::parse(R"({"IsSuccess":true})"), json::JsonError);
    EXPECT_THROW(LoginResponseData::parse(R"({"IsSuccess":false})"), json::JsonError);
    EXPECT_EQ(LoginResponseData::parse(R"({"IsSuccess":false,"Error":"no"})").Error, "no");
}

TEST(ReplyRecords, NotificationsWithAllOptionalKeys) {
    // Not JSON, truncated, or null: defaults.
    for (const char* t : {"", "{\"ReferenceId\":\"r", "null"}) {
        EXPECT_EQ(UserActionNotificationData::parse(t).ReferenceId, "") << t;
        EXPECT_FALSE(FriendMessageData::parse(t).Descision) << t;
        EXPECT_TRUE(JoinLobbyNotificationData::parse(t).Participants.empty()) << t;
    }
    // These are valid JSON but no objects, and they raise, whereas null and broken text above give
    // a default record. A caller therefore can't tell a truncated notice from an empty one.
    for (const char* t : {"[]", "\"x\"", "5"}) EXPECT_THROW(UserActionNotificationData::parse(t), json::JsonError) << t;

    UserActionNotificationData ua =
        UserActionNotificationData::parse(std::string(R"({"ReferenceId":"r","Value":"2","User":)") + kUserA + "}");
    EXPECT_EQ(ua.Value, "2");
    EXPECT_EQ(ua.User.Username, "a");
    // The value travels as text even when it holds a seat number; a bare number is refused.
    EXPECT_THROW(UserActionNotificationData::parse(R"({"Value":2})"), json::JsonError);

    FriendMessageData fm =
        FriendMessageData::parse(std::string(R"({"Id":"a","Descision":true,"IsOnline":null,"User":)") + kUserA + "}");
    EXPECT_TRUE(fm.Descision);
    // Null for a flag reads as false, as an absent flag does on the Descision line below.
    EXPECT_FALSE(fm.IsOnline);
    EXPECT_EQ(fm.User.DisplayName, "Da");
    EXPECT_FALSE(FriendMessageData::parse(R"({"Id":"a"})").Descision);

    JoinLobbyNotificationData jn =
        JoinLobbyNotificationData::parse(std::string(R"({"Participants":[)") + kUserA + R"(],"Friends":["a"]})");
    EXPECT_EQ(jn.Participants.size(), 1u);
    EXPECT_EQ(jn.Friends, (std::vector<std::string>{"a"}));
}

TEST(GenericRequest, Writing) {
    // Value is written even when it is 0, while an empty Id and empty Items are left out.
    EXPECT_EQ(GenericRequestData().Serialize(), R"({"Value":0})");
    GenericRequestData rejoin;
    rejoin.Id = "room-3";
    rejoin.Value = -1;
    EXPECT_EQ(rejoin.Serialize(), R"({"Id":"room-3","Value":-1})");
    GenericRequestData search;
    search.Items["Score"] = "501";
    search.Items["Cost"] = "100";
    search.Items["MinDrop"] = "51";
    // Items come out in key order and not in the order they were added, which keeps the text
    // predictable.
    EXPECT_EQ(search.Serialize(), R"({"Value":0,"Items":{"Cost":"100","MinDrop":"51","Score":"501"}})");
    EXPECT_EQ(GenericRequestData::parse(search.Serialize()).Serialize(), search.Serialize());
}

TEST(GenericRequest, Reading) {
    GenericRequestData s = GenericRequestData::parse(R"({"Id":"l","Value":null,"Items":null})");
    EXPECT_EQ(s.Id, "l");
    EXPECT_EQ(s.Value, 0);
    EXPECT_TRUE(s.Items.empty());
    // Items of the wrong type read as none, but a wrong value inside proper Items raises, as the
    // "coin" line below shows.
    EXPECT_TRUE(GenericRequestData::parse(R"({"Items":[1]})").Items.empty());
    // Text that is not JSON gives a default record here and no error, so a caller gets no sign
    // that reading failed.
    EXPECT_EQ(GenericRequestData::parse("not json").Serialize(), R"({"Value":0})");
    EXPECT_THROW(GenericRequestData::parse(R"({"Items":{"coin":5}})"), json::JsonError);
    EXPECT_THROW(GenericRequestData::parse(R"({"Value":"5"})"), json::JsonError);
    GenericRequestData two = GenericRequestData::parse(R"({"Items":{"k":"1","k":"2"}})");
    // Of two equal keys the later value is kept.
    EXPECT_EQ(two.Items.at("k"), "2");
}

TEST(ChatLine, WritingAndReading) {
    EXPECT_EQ(ChatMessageData().Serialize(), R"({"Username":"","DisplayName":"","Message":"","Type":1})");
    ChatMessageData c;
    c.Username = "u";
    c.DisplayName = "\xd8\xb9\xd9\x84\xd9\x8a"; // Arabic passes through as UTF-8
    c.Message = "line \"quoted\"\n";
    c.Type = 4;
    ChatMessageData back = ChatMessageData::parse(c.Serialize());
    // The text includes non-ASCII letters, quotes and a line break, so equal output shows that
    // none of them is lost or escaped twice.
    EXPECT_EQ(back.Serialize(), c.Serialize());
    EXPECT_EQ(back.type(), ChatMessageType::CustomText);
    // An absent Type reads as 0, which differs from the 1 that a fresh record has.
    EXPECT_EQ(ChatMessageData::parse(R"({"Username":"u","DisplayName":"d","Message":"m"})").Type, 0);
    EXPECT_THROW(ChatMessageData::parse(R"({"Username":"u","DisplayName":"d","Message":5,"Type":1})"), json::JsonError);
    EXPECT_THROW(ChatMessageData::parse(R"({"Username":"u","DisplayName":"d"})"), json::JsonError);
    // Null raises here, unlike in the notices, because a chat line has required members.
    EXPECT_THROW(ChatMessageData::parse("null"), json::JsonError);
}

TEST(JsonHelper, DecimalTexts) {
    EXPECT_EQ(json::parseDecimal(" 2"), 2);
    // Reading stops at the first character that is no digit, so trailing text is accepted once at
    // least one digit was seen.
    EXPECT_EQ(json::parseDecimal("+7abc"), 7);
    EXPECT_EQ(json::parseDecimal("-2147483648"), INT32_MIN);
    // Leading zeros don't count towards the limit: thirteen digits are fine as long as the value
    // fits in 32 bits.
    EXPECT_EQ(json::parseDecimal("0002147483647"), INT32_MAX);
    // Texts without a digit where the number should start, the first value beyond each end of the
    // range, and one too long even for 64 bits. Overflow raises and never wraps around.
    for (const char* bad : {"", " ", "x1", "-", "2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_THROW(json::parseDecimal(bad), json::JsonError) << bad;
}

TEST(JsonHelper, RedactedCopyHidesTokensAndTruncates) {
    // Covers both levels: the envelope's own Token and an access token inside the payload, where
    // the quotes are escaped.
    std::string r = json::redacted(R"({"MessageType":2,"Token":"secret-abc","Data":"{\"access_token\":\"xyz\"}"})");
    EXPECT_EQ(r.find("secret"), std::string::npos);
    EXPECT_NE(r.find("MessageType"), std::string::npos);
    std::string longText(1000, 'a');
    longText += "\x01\xff";
    std::string t = json::redacted(longText, 50);
    // The copy is cut to 50 characters and the dots come on top of that, so the result is three
    // longer than the limit.
    EXPECT_EQ(t, std::string(50, 'a') + "...");
    // A control byte and a byte that is not valid text each become a question mark, so a received
    // frame can't break up the log.
    EXPECT_EQ(json::redacted("a\x01\xff"), "a??");

    // The scan knows JSON white space and escapes: no spelling of a token member gets through.
    const char* frames[] = {
        "{\"Token\":\t\"secret-abc\"}",
        "{\"Token\" \r\n:\n \"secret-abc\"}",
        R"({"\u0054oken":"secret-abc"})",
        R"({"\u0074\u006f\u006b\u0065\u006e":"secret-abc"})",
        R"({"To\u006Ben":"secret\"-abc"})",
        R"({"refresh_token":12345678})",
        R"({"Data":"{\"access_token\":\t\"secret-abc\"}"})",
        R"({"Data":"{\"\\u0054oken\":\"secret-abc\"}"})",
        R"({"MessageType":2,"Token":"secret-ab)",
        R"({"Token":"sec\"secret-abc\"ret"})",
    };
    for (const char* frame : frames) {
        std::string r = json::redacted(frame);
        EXPECT_EQ(r.find("secret"), std::string::npos) << frame << " -> " << r;
        EXPECT_EQ(r.find("12345678"), std::string::npos) << frame << " -> " << r;
        // The mark must be present as well, because dropping the frame altogether would also pass
        // the two checks above.
        EXPECT_NE(r.find("***"), std::string::npos) << frame << " -> " << r;
    }
    // The exact result: the tab becomes a question mark, the value becomes three stars, and the
    // members after it remain readable.
    EXPECT_EQ(json::redacted("{\"Token\":\t\"s\",\"MessageType\":3}"), "{\"Token\":?\"***\",\"MessageType\":3}");
    // The word inside an ordinary value is left alone; it is the member's name that decides.
    EXPECT_EQ(json::redacted(R"({"Name":"Tokens are fine here","N":1})"), R"({"Name":"Tokens are fine here","N":1})");
}

TEST(JsonReading, EscapedLoneSurrogatesAreRefused) {
    json::Document doc;
    // Escapes that decode to something that is not UTF-8 are refused like raw invalid bytes.
    for (const char* text : {R"({"Data":"\udcee"})", R"({"Data":"\ud800x"})", R"({"\udcee":1})", R"([["\udfff"]])"}) {
        // A lone half of a surrogate pair has no UTF-8 form. It is refused in a value, in a member
        // name and inside nested arrays alike.
        EXPECT_FALSE(json::parse(text, doc)) << text;
    }
    // A proper pair and ordinary escapes still read.
    ASSERT_TRUE(json::parse(R"({"Data":"\ud83d\ude00 \u00e9"})", doc));
    EXPECT_STREQ(doc["Data"].GetString(), "\xF0\x9F\x98\x80 \xC3\xA9");
    WSMessage m;
    // The same rule seen through the envelope: one bad escape inside Data refuses the whole frame,
    // and the test does not fix which failure result it gets.
    EXPECT_NE(
        WSMessage::read(R"({"MessageType":51,"Token":"t","Data":"{\udcee\"Message\""})", m), WSMessage::ReadResult::Ok);
    // A frame nested far too deep is not JSON to the envelope reader.
    EXPECT_EQ(
        WSMessage::read(R"({"MessageType":51,"X":)" + std::string(300000, '['), m), WSMessage::ReadResult::NotJson);
}
