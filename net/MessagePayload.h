#pragma once
// What the game-server client hands its lobby-action listener with each report: the record a
// message kind carries, written here once for every kind, and a checked way to read it.
//
//   if (const User* newcomer = payload.get<MessageTypes::JoinRoomNotification>()) { ... }
//
// A record lives only during the listener's call: copy what you keep.
#include <type_traits>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/GenericRequestData.h"
#include "net/MessageTypes.h"
#include "net/Room.h"

// The record that the report of a kind carries; void for the kinds that carry none.
template <MessageTypes Kind> struct PayloadOf { using type = void; };
template <> struct PayloadOf<MessageTypes::JoinLobbyNotification> {
    using type = std::vector<User>; // the users who joined
};
template <> struct PayloadOf<MessageTypes::LeaveLobbyNotification> {
    using type = std::vector<User>; // the users who left
};
template <> struct PayloadOf<MessageTypes::JoinRoomNotification> { using type = User; };
template <> struct PayloadOf<MessageTypes::LeaveRoomNotification> { using type = User; };
template <> struct PayloadOf<MessageTypes::PlayerReadyNotification> { using type = User; };
template <> struct PayloadOf<MessageTypes::SearchRoomsResponse> {
    using type = std::vector<Room>; // the tables found
};
template <> struct PayloadOf<MessageTypes::RoomInvitation> {
    using type = Room; // the table one is invited to
};
template <> struct PayloadOf<MessageTypes::RewardNotification> {
    using type = GenericRequestData; // the reward's items
};
template <MessageTypes Kind> using PayloadType = typename PayloadOf<Kind>::type;

class MessagePayload {
public:
    // No record.
    MessagePayload() = default;
    // The record of a report of `Kind`: only the kind's own record type is accepted.
    template <MessageTypes Kind> static MessagePayload of(const PayloadType<Kind>& record) {
        static_assert(!std::is_void_v<PayloadType<Kind>>, "this kind carries no record");
        return MessagePayload(Kind, &record);
    }

    // The record when the payload is one of `Kind`; otherwise null, and the mismatch (another
    // kind's record, or none) is logged.
    template <MessageTypes Kind> const PayloadType<Kind>* get() const {
        static_assert(!std::is_void_v<PayloadType<Kind>>, "this kind carries no record");
        if (record_ != nullptr && kind_ == Kind) return static_cast<const PayloadType<Kind>*>(record_);
        logMismatch(Kind);
        return nullptr;
    }

    bool empty() const { return record_ == nullptr; }
    // The kind whose record this is (meaningless when empty).
    MessageTypes kind() const { return kind_; }

private:
    MessagePayload(MessageTypes kind, const void* record) : kind_(kind), record_(record) {}
    void logMismatch(MessageTypes asked) const;

    MessageTypes kind_{};
    const void* record_ = nullptr;
};
