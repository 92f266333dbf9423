// The details card of a player at the table: who opens it, the profile fetched once from the
// scripted account back end, and the friend-request and kick-out buttons and what they send.
#include <gtest/gtest.h>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "tests/support/AppContextReset.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "net/TilomaApiClient.h"
#include "online/TablePlayerDetails.h"
#include "platform/Owned.h"
#include "platform/widgets/Button.h"
#include "tests/online/OverlayFixture.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"
#include "ui/UserDetailsLayer.h"

using namespace testsupport;

namespace {

// The pointer leads into a static string, so it stays good after the return but only until the
// next call rewrites that string; read or copy the text before asking for another profile.
const char* profileOf(const std::string& id) {
    static std::string body;
    body = R"({"Id":")" + id + R"(","Stats":[{"Game":"zelto","Stats":{"GAMES":9,"WIN":4,"QUITS":1}}]})";
    return body.c_str();
}

// Each test gets its own room and scripted back end. The cards read the room through a pointer, so
// a test can change seats, owner or start state under an open card and see how the card reacts.
class PlayerDetails : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        room.Id = "room-1";
        room.OwnerId = "me";
        room.IsOpen = true;
        room.Players = {{0, namedUser("me")}, {1, namedUser("bob")}, {2, namedUser("cara")}};
        // Answers whatever id is asked for: in "id=bob" the '=' is at 2, so the name starts at 3.
        // A test that needs another reply scripts the same route again.
        rest.on("GET", "userprofile", [](const ScriptedRestServer::Request& r) {
            const std::string id = r.query.substr(r.query.find('=') + 1);
            return ScriptedRestServer::Reply::with(200, profileOf(id));
        });
        // Set before a card exists, so that its profile requests go to the scripted server.
        ApplicationContext::OnlineState.api_url = rest.baseUrl();
    }
    void TearDown() override {
        // The friend list is shared state that outlives the fixture, so a friend added by one test
        // would hide the request button in the next.
        ApplicationContext::OnlineState.friends.clear();
        OverlayTest::TearDown();
    }
    TablePlayerDetails* make() {
        TablePlayerDetails* card = show(TablePlayerDetails::create());
        // Hands out the fixture's own room, not a copy: what a test changes later is what the card
        // sees at its next check.
        card->room = [this] { return &room; };
        card->outlet = recorder();
        return card;
    }
    // Taps the badge of `name` and waits for the card (or for the reply to have come).
    void open(TablePlayerDetails* card, const std::string& name, size_t requestsBefore) {
        card->onBadgeClicked(name);
        // Waits if a request has already come in or the profile is not cached yet. It gives up
        // after the limit without failing, so callers assert that the card is visible.
        if (rest.requestsTo("userprofile").size() > requestsBefore || !card->profiles.count(name))
            pumpUntil([&] { return card->isVisible(); }, 5);
    }
    plat::ui::Button* button(TablePlayerDetails* card, const std::string& name) {
        // Null when the card did not put up that button, which is how the tests check that a
        // button is absent.
        return dynamic_cast<plat::ui::Button*>(card->buttonsLayer()->getChildByName(name));
    }

    Room room;
    ScriptedRestServer rest;
};

} // namespace

TEST_F(PlayerDetails, TheCardSitsInTheMiddleHiddenWithItsPartsInPlace) {
    TablePlayerDetails* card = make();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->getContentSize(), plat::Size(600, 400));
    // Centred on the 1600 by 900 screen: (1600 - 600) / 2 = 500 and (900 - 400) / 2 = 250.
    EXPECT_EQ(card->getPosition(), plat::Vec2(500, 250));
    ASSERT_NE(card->details(), nullptr);
    // The details start at 100, right above the strip of the same height that holds the buttons.
    EXPECT_EQ(card->details()->getPosition(), plat::Vec2(0, 100));
    EXPECT_EQ(card->getChildByName("closeButton")->getPosition(), plat::Vec2(570, 370));
    EXPECT_EQ(card->buttonsLayer()->getContentSize(), plat::Size(600, 100));
    // Nothing under the card (the ready check between its buttons) shows through it.
    EXPECT_EQ(card->getDisplayedOpacity(), 255);
    EXPECT_EQ(card->getColor(), plat::Color3B(10, 10, 10));
}

TEST_F(PlayerDetails, TheLevelStarStaysAboveTheStatisticsAndInsideTheCard) {
    TablePlayerDetails* card = make();
    open(card, "bob", 0);
    ASSERT_TRUE(card->isVisible());
    UserDetailsLayer* details = card->details();
    plat::Node* star = details->levelLabel->getParent();
    const plat::Rect box = star->getBoundingBox();
    // The star's box is in the coordinates of the top panel and the statistics are in another
    // panel, so everything is turned into world positions before it is compared.
    const plat::Vec2 starLow = details->topPanel->convertToWorldSpace(box.origin);
    const plat::Vec2 starHigh =
        details->topPanel->convertToWorldSpace(box.origin + plat::Vec2(box.size.width, box.size.height));
    // The point 120 up in the statistics panel stands for its top edge; the star's lower edge may
    // touch it but not go below.
    const float statsTop = details->statsPanel->convertToWorldSpace(plat::Vec2(0, 120)).y;
    const plat::Vec2 cardLow = card->convertToWorldSpace(plat::Vec2(0, 0));
    const plat::Vec2 cardHigh = card->convertToWorldSpace(plat::Vec2(600, 400));
    EXPECT_GE(starLow.y, statsTop);
    EXPECT_GE(starLow.x, cardLow.x);
    EXPECT_LE(starHigh.x, cardHigh.x);
    EXPECT_LE(starHigh.y, cardHigh.y);
}

TEST_F(PlayerDetails, TheProfileIsFetchedOnceAndTheSecondTapOpensTheCardFromTheCache) {
    TablePlayerDetails* card = make();
    open(card, "bob", 0);
    ASSERT_TRUE(card->isVisible());
    ASSERT_EQ(rest.requestsTo("userprofile").size(), 1u);
    EXPECT_EQ(rest.requestsTo("userprofile")[0].query, "id=bob");
    EXPECT_EQ(card->profiles.count("bob"), 1u);
    // The reply holds only an id and statistics, so this name comes from the user seated in the
    // room.
    EXPECT_NE(findLabel(card->details(), "Dbob"), nullptr);

    tap(app(), card->getChildByName("closeButton"));
    app().frames(1);
    EXPECT_FALSE(card->isVisible());
    // Nothing is pumped between this call and the check, so the card can only be visible if the
    // cached profile opened it at once.
    card->onBadgeClicked("bob");
    EXPECT_TRUE(card->isVisible());
    // Leaves time for a stray second request to arrive before the count is read.
    pumpFor(0.2);
    EXPECT_EQ(rest.requestsTo("userprofile").size(), 1u);
}

TEST_F(PlayerDetails, NoCardForOneselfForAnUnseatedUserOrAfterAFailedReply) {
    TablePlayerDetails* card = make();
    // "me" is seated but is the player himself, and "dan" has no seat; neither may cause a
    // request.
    card->onBadgeClicked("me");
    card->onBadgeClicked("dan");
    pumpFor(0.2);
    EXPECT_TRUE(rest.requests().empty());
    EXPECT_FALSE(card->isVisible());

    // A refused request shows nothing and caches nothing; the next tap asks again.
    rest.on("GET", "userprofile", ScriptedRestServer::Reply::with(500, "{}"));
    card->onBadgeClicked("bob");
    ASSERT_TRUE(rest.waitForRequests(1));
    // The request has arrived, but its reply still has to be handled; without this wait the checks
    // below would pass too early.
    pumpFor(0.3);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->profiles.empty());
    card->onBadgeClicked("bob");
    EXPECT_TRUE(rest.waitForRequests(2));

    // A user who left after the profile came opens nothing: the seat is checked first.
    card->profiles["cara"];
    room.Players.erase(2);
    card->onBadgeClicked("cara");
    EXPECT_FALSE(card->isVisible());
    // Called directly, past the tap's own check, to show that this method looks for the seat as
    // well and logs the miss.
    card->showPlayerDetails("cara");
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(log().contains("showPlayerDetails: cara not found in room players"));
}

TEST_F(PlayerDetails, OfflineATapOnAnUncachedUserDoesNothing) {
    ApplicationContext::OnlineState.online = false;
    TablePlayerDetails* card = make();
    // The profile is not cached, so the card would have to ask the back end, and offline it must
    // not.
    card->onBadgeClicked("bob");
    pumpFor(0.2);
    EXPECT_TRUE(rest.requests().empty());
    EXPECT_FALSE(card->isVisible());
}

TEST_F(PlayerDetails, TheButtonsFollowFriendshipRequestsOwnershipAndTheStart) {
    struct Case {
        const char* name;
        bool isFriend, asked, owner, open;
        bool request, requestEnabled, kick;
    };
    // The first four flags set the scene, the last three are expected. A friend gets no request
    // button, an earlier request leaves it disabled, and the kick-out button needs both ownership
    // and an open room.
    for (const Case& c : {Case{"stranger, owner, open", false, false, true, true, true, true, true},
             Case{"friend", true, false, true, true, false, false, true},
             Case{"already asked", false, true, true, true, true, false, true},
             Case{"owner after the start", false, false, true, false, true, true, false},
             Case{"not the owner", false, false, false, true, true, true, false}}) {
        SCOPED_TRACE(c.name);
        // Friends and sent requests are shared by all rounds, so both lists are emptied before
        // each case fills in its own.
        ApplicationContext::OnlineState.friends.clear();
        if (c.isFriend) ApplicationContext::OnlineState.friends.push_back(namedUser("bob"));
        GameServerProxy::getInstance()->sentFriendRequests.clear();
        if (c.asked) GameServerProxy::getInstance()->sentFriendRequests.push_back(namedUser("bob"));
        room.OwnerId = c.owner ? "me" : "cara";
        room.IsOpen = c.open;
        TablePlayerDetails* card = make();
        // With a profile in the cache the card opens within the call, with no server round trip.
        card->profiles["bob"];
        card->onBadgeClicked("bob");
        ASSERT_TRUE(card->isVisible());
        plat::ui::Button* request = button(card, "friendRequestButton");
        EXPECT_EQ(request != nullptr, c.request);
        if (request) {
            EXPECT_EQ(request->isEnabled(), c.requestEnabled);
            // The two buttons are centred on the halves of the 600 wide card, at 150 and 450, and
            // keep their places when the other one is absent.
            EXPECT_EQ(request->getPosition(), plat::Vec2(450, 45));
        }
        plat::ui::Button* kick = button(card, "kickOutButton");
        EXPECT_EQ(kick != nullptr, c.kick);
        if (kick) { EXPECT_EQ(kick->getPosition(), plat::Vec2(150, 45)); }
        card->removeFromParent();
    }
    GameServerProxy::getInstance()->sentFriendRequests.clear();
}

// In every language the buttons' titles ("Ajouter en ami") stay on their pictures.
TEST_F(PlayerDetails, TheButtonTitlesStayOnTheirButtonsInEveryLanguage) {
    room.OwnerId = "me";
    room.IsOpen = true;
    for (const char* language : {"en", "fr", "ar"}) {
        SCOPED_TRACE(language);
        // The language is chosen before the card is made, so that its titles are built in it.
        useLanguage(language);
        TablePlayerDetails* card = make();
        card->profiles["bob"];
        card->onBadgeClicked("bob");
        for (const char* name : {"friendRequestButton", "kickOutButton"}) {
            plat::ui::Button* b = button(card, name);
            ASSERT_NE(b, nullptr) << name;
            // The title must leave at least 24 units of the button's width free.
            EXPECT_LE(b->getTitleLabel()->getTextSize().width, b->getContentSize().width - 24)
                << name << " " << b->getTitleText() << " " << b->getTitleLabel()->getTextSize().width;
        }
        card->removeFromParent();
    }
    // The language is shared state; later tests expect English.
    useLanguage("en");
}

TEST_F(PlayerDetails, AFriendRequestAndAKickOutAreSentOnlyWhileConnectedAndCloseTheCard) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        // The recorder's outlet reads this flag at each call, so the card made below sees the new
        // value.
        connected = online;
        sent.clear();
        GameServerProxy::getInstance()->sentFriendRequests.clear();
        TablePlayerDetails* card = make();
        card->profiles["bob"];
        card->onBadgeClicked("bob");
        tap(app(), button(card, "friendRequestButton"));
        app().frames(1);
        EXPECT_FALSE(card->isVisible());
        // The first tap closed the card, so it is opened again to reach the other button.
        card->onBadgeClicked("bob");
        // Asked already: the button is disabled now.
        EXPECT_EQ(button(card, "friendRequestButton")->isEnabled(), !online);
        tap(app(), button(card, "kickOutButton"));
        app().frames(1);
        EXPECT_FALSE(card->isVisible());
        const auto& asked = GameServerProxy::getInstance()->sentFriendRequests;
        if (online) {
            // In the order of the taps: the friend request carries the user as its reference and
            // no data, the kick-out carries the room as its reference and the user as data.
            EXPECT_EQ(sent, (std::vector<std::string>{"45|bob|", "42|room-1|bob"}));
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].Username, "bob");
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(asked.empty());
        }
        card->removeFromParent();
    }
    GameServerProxy::getInstance()->sentFriendRequests.clear();
}

TEST_F(PlayerDetails, AKickOutFromACardLeftOpenAfterTheStartSendsNothing) {
    TablePlayerDetails* card = make();
    card->profiles["bob"];
    card->onBadgeClicked("bob");
    plat::ui::Button* kick = button(card, "kickOutButton");
    ASSERT_NE(kick, nullptr);
    // The button was built while the room was open. The room closes under it, so the state has to
    // be checked again when the tap comes, not just when the card opens.
    room.IsOpen = false;
    tap(app(), kick);
    app().frames(1);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(card->isVisible());
}

TEST_F(PlayerDetails, AReplyAfterTheCardIsGoneReachesNothing) {
    rest.on("GET", "userprofile", [](const ScriptedRestServer::Request&) {
        auto reply = ScriptedRestServer::Reply::with(200, profileOf("bob"));
        // The delay gives the test time to remove the card while the reply is still on its way.
        reply.delaySeconds = 0.2;
        return reply;
    });
    TablePlayerDetails* card = make();
    // The reply as the account back end holds it.
    TablePlayerDetails::ProfileReply held;
    // The capture copies the card's own fetch before the member is replaced, so the wrapper calls
    // the real one and not itself.
    card->fetchProfile = [&held, fetch = card->fetchProfile](
                             const std::string& id, TablePlayerDetails::ProfileReply reply) {
        // Copied before the next line moves the reply away; the other order would keep an empty
        // one.
        held = reply;
        fetch(id, std::move(reply));
    };
    card->onBadgeClicked("bob");
    // Checked while the card lives, so that the same question answered with no at the end proves
    // something.
    ASSERT_TRUE(plat::holdsOwned(held, card)); // the reply knows its card
    card->removeFromParent();
    app().frames(1); // a removed node goes at the end of the frame
    ASSERT_TRUE(rest.waitForRequests(1));
    // Longer than the reply's delay of 0.2, so the reply does arrive within this time.
    pumpFor(0.5); // the card is gone when the reply comes: it reaches nothing

    // target() gives null unless the function holds exactly this type, so this also proves that
    // the reply is tied to an owner.
    const auto* reply = held.target<plat::Owned<void(bool, UserProfileData, int)>>();
    ASSERT_NE(reply, nullptr);
    EXPECT_FALSE(reply->alive());
    EXPECT_FALSE(plat::holdsOwned(held, card));
    held(true, UserProfileData(), 200); // nor does any later call
}
