#pragma once
// The details card of a player at the online table: a tap on another seated user's badge opens
// the user's badge, name and game statistics (the profile fetched once per table visit from the
// account back end and kept), with a friend-request button and, for the table's owner before
// the game starts, a kick-out button. The table adds it hidden (z-order 200) and hands it the
// badges' clicks.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/ApiRecords.h"
#include "online/TableOutlet.h"
#include "platform/Layer.h"

class Room;
class UserDetailsLayer;

class TablePlayerDetails : public plat::LayerColor {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 400;

    using ProfileReply = std::function<void(bool ok, UserProfileData profile, int status)>;
    using ProfileFetch = std::function<void(const std::string& userId, ProfileReply reply)>;

    static TablePlayerDetails* create();
    bool init() override;

    // Where the seated users, the owner and the open flag come from: by default the game-server
    // client's current table.
    std::function<const Room*()> room;
    // The account back end's profile request (by default the REST client's).
    ProfileFetch fetchProfile;
    TableOutlet outlet = TableOutlet::gameServer();
    // User name -> profile, filled by successful replies; an entry is never replaced.
    std::map<std::string, UserProfileData> profiles;

    UserDetailsLayer* details() const;
    plat::Node* buttonsLayer() const;

    void initPlayerDetails();
    // A seat badge's click: nothing for oneself or for a user who holds no seat.
    void onBadgeClicked(const std::string& userId);
    void loadUserProfile(const std::string& userId);
    void showPlayerDetails(const std::string& userId);

private:
    void sendFriendRequest(const User& user, plat::Ref* sender);
    void sendKickOut(const User& user, plat::Ref* sender);
    const User* seated(const std::string& userId) const;
};
