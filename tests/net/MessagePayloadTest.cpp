// The record a lobby-action report carries, read by its kind: the kind's own record, or nothing
// and a logged line when a reader asks for another kind's.
#include <gtest/gtest.h>

#include <vector>

#include "net/MessagePayload.h"
#include "platform/Log.h"

TEST(MessagePayload, AReaderGetsTheRecordOfTheKindItAsksForAndNothingElse) {
    plat::LogCapture log;
    User cara;
    cara.Username = "cara";
    const MessagePayload joined = MessagePayload::of<MessageTypes::JoinRoomNotification>(cara);
    ASSERT_NE(joined.get<MessageTypes::JoinRoomNotification>(), nullptr);
    EXPECT_EQ(joined.get<MessageTypes::JoinRoomNotification>(), &cara);
    EXPECT_EQ(joined.kind(), MessageTypes::JoinRoomNotification);
    EXPECT_TRUE(log.text().empty());

    // The same record type under another kind is still another kind's record.
    EXPECT_EQ(joined.get<MessageTypes::LeaveRoomNotification>(), nullptr);
    EXPECT_TRUE(log.contains("the record of message 38 asked for, one of message 35 carried"));
    EXPECT_EQ(joined.get<MessageTypes::RewardNotification>(), nullptr);
    EXPECT_TRUE(log.contains("the record of message 55 asked for, one of message 35 carried"));

    // A report without a record yields nothing either.
    const MessagePayload none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.get<MessageTypes::SearchRoomsResponse>(), nullptr);
    EXPECT_TRUE(log.contains("the record of message 41 asked for, none carried"));

    // Every kind that carries a record names its type once.
    std::vector<Room> found(2);
    const auto rooms = MessagePayload::of<MessageTypes::SearchRoomsResponse>(found);
    EXPECT_EQ(rooms.get<MessageTypes::SearchRoomsResponse>()->size(), 2u);
    static_assert(std::is_same_v<PayloadType<MessageTypes::JoinLobbyNotification>, std::vector<User>>);
    static_assert(std::is_same_v<PayloadType<MessageTypes::RoomInvitation>, Room>);
    static_assert(std::is_same_v<PayloadType<MessageTypes::RewardNotification>, GenericRequestData>);
    static_assert(std::is_void_v<PayloadType<MessageTypes::JoinLobbyResponse>>);
}
