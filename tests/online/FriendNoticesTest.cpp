// The friend notices at the table: a seated user's request (8 s, answered with "true" or
// "false" while it is still pending) and a request accepted (3 s, only for a friend).
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "online/FriendNotices.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "tests/online/OverlayFixture.h"
#include "tests/support/AppContextReset.h"
#include "ui/Dialogs.h"

using namespace testsupport;

namespace {

// Drives FriendNotices against a small hand-made room and checks what reaches the scene, the
// sounds and the outlet. The fixture seats "me" and "bob"; the tests fill the shared lists of
// friends and pending requests, raise a request or an answer, then run a frame before looking for
// ModalDialog nodes in the scene. Replies go to the recorder handed in with each request and end
// up in sent, where they are compared as plain strings.
class FriendNoticeTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        room.Id = "room-1";
        room.Players = {{0, namedUser("me")}, {1, namedUser("bob")}};
    }
    void TearDown() override {
        // Both lists are process-wide and outlive the fixture; left filled, they would make bob a
        // friend or a pending requester in a later test.
        ApplicationContext::OnlineState.friends.clear();
        GameServerProxy::getInstance()->receivedFriendRequests.clear();
        OverlayTest::TearDown();
    }
    std::vector<ModalDialog*> notices() { return findNodes<ModalDialog>(scene); }
    plat::ui::Button* button(const std::string& name) {
        // Searches the whole scene by name, so the result is unambiguous only while a single
        // notice is up.
        return findNode<plat::ui::Button>(scene, [&](plat::ui::Button* b) { return b->getName() == name; });
    }
    Room room;
};

} // namespace

TEST_F(FriendNoticeTest, ARequestFromASeatedUserShowsForEightSeconds) {
    GameServerProxy::getInstance()->receivedFriendRequests = {namedUser("bob")};
    FriendNotices::onFriendRequest(room, "dan", recorder()); // holds no seat
    app().frames(1);
    EXPECT_TRUE(notices().empty());
    FriendNotices::onFriendRequest(room, "bob", recorder());
    app().frames(1);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(played("sounds/notif-1.wav"), 1u);
    // The content node is what slides; the strip with the text and buttons is its first child.
    plat::Node* strip = notices().front()->contentNode->getChildren().front();
    EXPECT_EQ(strip->getContentSize(), plat::Size(650, 150));
    // namedUser gives "bob" the display name "Dbob", so this proves the notice shows the display
    // name and not the username.
    EXPECT_NE(findLabel(strip, "Add friend Dbob"), nullptr);
    // Both buttons sit at half the strip's height (150 / 2 = 75), 75 apart.
    EXPECT_EQ(button("declineButton")->getPosition(), plat::Vec2(500, 75));
    EXPECT_EQ(button("acceptButton")->getPosition(), plat::Vec2(575, 75));
    // In from the top edge, 8 s on screen, then out.
    app().advance(0.4);
    // At rest the 150 high strip ends flush with the top of the 900 high scene, so y = 750.
    EXPECT_FLOAT_EQ(notices().front()->contentNode->getPosition().y, 900 - 150);
    app().advance(8);
    // 8.4 s in, the notice is on its way out but not yet removed; its exact height depends on the
    // slide, hence only "above 750".
    EXPECT_GT(notices().front()->contentNode->getPosition().y, 900 - 150);
    app().advance(2);
    EXPECT_TRUE(notices().empty());
    // A notice that times out sends no answer; the request is left as it was.
    EXPECT_TRUE(sent.empty());
}

TEST_F(FriendNoticeTest, AcceptAndDeclineAnswerAPendingRequestOnceAndCloseTheNotice) {
    struct Case {
        const char* button;
        bool pending;
        std::vector<std::string> sent;
    };
    // The last case taps accept on a request that is no longer pending: the notice still closes,
    // but nothing is sent.
    for (const Case& c : {Case{"acceptButton", true, {"46|bob|true"}}, Case{"declineButton", true, {"46|bob|false"}},
             Case{"acceptButton", false, {}}}) {
        SCOPED_TRACE(c.button);
        sent.clear();
        GameServerProxy::getInstance()->receivedFriendRequests.clear();
        // cara stands before bob, so an answer that removed the first entry instead of the named
        // one would fail below.
        if (c.pending) GameServerProxy::getInstance()->receivedFriendRequests = {namedUser("cara"), namedUser("bob")};
        FriendNotices::onFriendRequest(room, "bob", recorder());
        app().frames(1);
        app().advance(0.4);
        tap(app(), button(c.button));
        app().frames(1);
        EXPECT_EQ(sent, c.sent);
        const auto& left = GameServerProxy::getInstance()->receivedFriendRequests;
        EXPECT_EQ(left.size(), c.pending ? 1u : 0u);
        if (!left.empty()) { EXPECT_EQ(left[0].Username, "cara"); }
        // Far less than the 8 s display time, so the notice is gone because of the tap and not
        // because it ran out.
        app().advance(0.5);
        EXPECT_TRUE(notices().empty());
    }
}

// The text stands at its place (left edge 180, middle 45) while it fits; a long one is shrunk
// to end before the buttons (or the notice's edge), never under them or past the edge.
TEST_F(FriendNoticeTest, TheTextStaysInsideTheNoticeAndClearOfItsButtons) {
    struct Case {
        const char* language;
        const char* name;
    };
    for (const Case& c : {Case{"en", "Bo"}, Case{"fr", "Bo"}, Case{"en", "Maximilian Alexander von Hohenberg-Schwarz"},
             Case{"fr", "Maximilian Alexander von Hohenberg-Schwarz"}, Case{"ar", "عبد الرحمن بن محمد الحسيني"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.name);
        useLanguage(c.language);
        User u = namedUser("bob");
        u.DisplayName = c.name;
        for (const bool request : {true, false}) {
            plat::Node* content =
                request ? FriendNotices::requestContent(u, recorder()) : FriendNotices::friendContent(u);
            auto* text = dynamic_cast<plat::Label*>(content->getChildByName("noticeText"));
            ASSERT_NE(text, nullptr);
            const plat::Rect box = text->getBoundingBox();
            // A box wider than its text counts only as far as the text goes, and a text reported
            // wider than its box only as far as the box.
            const float drawn = std::min(text->getTextSize().width, box.size.width);
            EXPECT_FLOAT_EQ(box.getMinX(), 180);
            EXPECT_FLOAT_EQ(box.getMidY(), 45);
            // A request must end before the decline button, the left one of the two; the friend
            // notice has no buttons and may use the full width.
            const float right =
                request ? content->getChildByName("declineButton")->getBoundingBox().getMinX() : FriendNotices::kWidth;
            EXPECT_LE(box.getMinX() + drawn, right) << (request ? "under the buttons" : "past the edge");
            // Zero dimensions mean no fixed box was set: a short name keeps its natural size in
            // both languages.
            if (std::string(c.name) == "Bo") { EXPECT_EQ(text->getDimensions(), plat::Size(0, 0)); }
        }
    }
    // The language is shared state, so it is put back for the tests that follow.
    useLanguage("en");
}

TEST_F(FriendNoticeTest, AnAcceptedRequestShowsThreeSecondsForAFriendOnly) {
    FriendNotices::onFriendAnswer("bob"); // declined: not a friend
    app().frames(1);
    EXPECT_TRUE(notices().empty());
    // onFriendAnswer receives only a name; membership in this list is what tells an acceptance
    // from a refusal.
    ApplicationContext::OnlineState.friends = {namedUser("bob")};
    FriendNotices::onFriendAnswer("bob");
    app().frames(1);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(played("sounds/sucess-1.wav"), 1u);
    EXPECT_NE(findLabel(scene, "Dbob is now your friend"), nullptr);
    app().advance(0.4);
    EXPECT_FLOAT_EQ(notices().front()->contentNode->getPosition().y, 900 - 150);
    // 3.4 s in all: a notice with the 8 s of a request would still rest at 750 here.
    app().advance(3);
    EXPECT_GT(notices().front()->contentNode->getPosition().y, 900 - 150);
    app().advance(2);
    EXPECT_TRUE(notices().empty());
}

TEST_F(FriendNoticeTest, InArabicTheNameStandsAfterTheCaptionInReadingOrderAndIsShaped) {
    LanguageManager::getInstance()->setLanguage("ar", true);
    User amal = namedUser("amal");
    amal.DisplayName = "أمل";
    // Takes over bob's seat, since a request from a user without a seat shows nothing.
    room.Players[1] = amal;
    GameServerProxy::getInstance()->receivedFriendRequests = {amal};
    FriendNotices::onFriendRequest(room, "amal", recorder());
    app().frames(1);
    const std::string caption = LanguageManager::getInstance()->getStringForKey("btn_friend_req");
    // The label holds the shaped letters, so the expected name goes through the same
    // normalizeText; the raw string would not match.
    const std::string name = ArabicSupport::getInstance()->normalizeText("أمل");
    // Labels draw left to right: the first text read (the caption) stands on the right.
    EXPECT_NE(findLabel(scene, name + " " + caption), nullptr);
    LanguageManager::getInstance()->setLanguage("en", true);
}
