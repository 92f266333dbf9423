#pragma once
// The friend notices of the online table: a seated user asks the local player to be friends
// (a notice with decline and accept for 8 s, answered to the server), and a user accepted the
// local player's request (a notice for 3 s).
#include <string>

#include "online/TableOutlet.h"
#include "platform/Geometry.h"

class Room;
class User;
namespace plat {
class Node;
}

class FriendNotices {
public:
    static constexpr float kWidth = 650;
    static constexpr float kHeight = 150;
    static constexpr float kRequestSeconds = 8;
    static constexpr float kAnswerSeconds = 3;

    // FriendRequest from `requester`: a notice for each seat of the room that user holds.
    static void onFriendRequest(const Room& room, const std::string& requester, const TableOutlet& outlet);
    // FriendRequestResponse from `answeredBy`: a notice when that user is now a friend.
    static void onFriendAnswer(const std::string& answeredBy);

    // The notices' content (650 x 150).
    static plat::Node* requestContent(const User& requester, const TableOutlet& outlet);
    static plat::Node* friendContent(const User& user);
    // Decline or accept: answered when the request is still among the received ones (and taken
    // off that list).
    static void answer(const std::string& requester, bool accept, const TableOutlet& outlet);
};
