// The connection dialog on its own: its layout, nothing while offline, the replies it is
// given, and the join-server slot it empties only while it still holds it.
#include <gtest/gtest.h>

#include <tuple>

#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "tests/support/LobbyFlow.h"
#include "ui/ConnectToServerLayer.h"

using namespace testsupport;

namespace {

// The code can be left out for a success, which carries none.
JoinServerResponseData reply(bool success, const std::string& code = "") {
    JoinServerResponseData r;
    r.IsSuccess = success;
    r.ErrorCode = code;
    return r;
}

class ConnectDialog : public LobbyPanelTest {
protected:
    // The dialog is hidden before it is shown in the scene, so if a test later finds it visible, a
    // call made by that test did it.
    ConnectToServerLayer* make() {
        auto* dialog = ConnectToServerLayer::create();
        dialog->setVisible(false);
        return show(dialog);
    }
};

} // namespace

TEST_F(ConnectDialog, BuiltHiddenWithItsPanelAndControls) {
    ConnectToServerLayer* dialog = make();
    EXPECT_EQ(dialog->getContentSize(), plat::Size(1600, 900));
    EXPECT_EQ(dialog->getColor(), plat::Color3B(10, 10, 10));
    EXPECT_EQ(dialog->getOpacity(), 150);
    EXPECT_EQ(dialog->retryButton->getTitleText(), "Retry");
    EXPECT_EQ(dialog->cancelButton->getTitleText(), "Cancel");
    // Naming the tuple type in the first entry fixes the element type of the list, so controls of
    // different classes can be checked as plain Node pointers.
    for (auto [node, x, y] : {std::tuple<plat::Node*, float, float>{dialog->retryButton, 730, 100},
             {dialog->cancelButton, 230, 100}, {dialog->messageLabel, 480, 200}, {dialog->spinner, 480, 100}}) {
        EXPECT_NEAR(node->getPositionX(), x, 0.01);
        EXPECT_NEAR(node->getPositionY(), y, 0.01);
    }
    EXPECT_FALSE(dialog->retryButton->isVisible());
    EXPECT_FALSE(dialog->spinner->isVisible());
    // Building the dialog is enough to fill the proxy's join slot; connect() has not been called
    // yet.
    EXPECT_TRUE(GameServerProxy::getInstance()->joinServerCallback);
}

TEST_F(ConnectDialog, OfflineItDoesNothing) {
    ApplicationContext::OnlineState.online = false;
    ConnectToServerLayer* dialog = make();
    dialog->connect();
    // Being offline must stop connect() before any of its effects: no dialog, no running timeout
    // and no socket.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isScheduled("connection_timeout"));
    EXPECT_FALSE(GameServerProxy::getInstance()->hasSocket());
}

TEST_F(ConnectDialog, ASecondAttemptStartsTheFifteenSecondsOver) {
    // Nothing answers here: each attempt only waits.
    ConnectToServerLayer* dialog = make();
    const std::string connecting = LanguageManager::getInstance()->getStringForKey("home_dialog_connecting_message");
    dialog->connect();
    app().advance(10);
    dialog->connect();
    // Had the first timer survived, it would have fired at 15 s and the timeout text would show by
    // now.
    app().advance(10); // 20 s after the first attempt, 10 s after the second
    EXPECT_EQ(dialog->messageLabel->getString(), connecting);
    EXPECT_FALSE(dialog->retryButton->isVisible());
    // 10 + 5.1 puts this 15.1 s after the second attempt, just past its limit.
    app().advance(5.1);
    EXPECT_EQ(dialog->messageLabel->getString(), ConnectToServerLayer::kTimeoutText);
    EXPECT_TRUE(dialog->retryButton->isVisible());
}

TEST_F(ConnectDialog, EveryReplyHidesItAndOnlySuccessCallsTheOwner) {
    struct Case {
        JoinServerResponseData reply;
        int connected;
        bool mascot;
    };
    // The code is compared with its exact case: the upper-case one brings up the mascot, while the
    // same word in lower case is treated like any other failure.
    for (const Case& c : {Case{reply(true), 1, false}, Case{reply(false, "INVALID_CLIENT_VERSION"), 0, true},
             Case{reply(false, "invalid_client_version"), 0, false}, Case{reply(false, "OTHER"), 0, false}}) {
        ConnectToServerLayer* dialog = make();
        int connected = 0;
        dialog->connectedCallback = [&] { ++connected; };
        dialog->setVisible(true);
        // An empty timer under the key that connect() uses lets the test see the reply cancel it
        // without a real attempt.
        dialog->scheduleOnce([](float) {}, 15, "connection_timeout");
        dialog->onJoinServerSuccess(c.reply);
        app().frames(2);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->isScheduled("connection_timeout"));
        EXPECT_EQ(connected, c.connected);
        // The mascot is added to the scene and not to the dialog, so it has to be removed
        // separately below, or the next case would find this one's.
        plat::Node* mascot = scene->getChildByName("bodrikLayer");
        EXPECT_EQ(mascot != nullptr, c.mascot) << c.reply.ErrorCode;
        if (mascot) mascot->removeFromParent();
        dialog->removeFromParent();
    }
    // Without an owner's callback success still hides it.
    ConnectToServerLayer* dialog = make();
    dialog->setVisible(true);
    dialog->onJoinServerSuccess(reply(true));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ConnectDialog, LeavingEmptiesTheJoinSlotOnlyWhileItIsTheDialogs) {
    GameServerProxy& p = *GameServerProxy::getInstance();
    ConnectToServerLayer* first = make();
    first->removeFromParent();
    // Only the proxy is looked at from here on, as the dialog may be freed once it has left the
    // scene.
    EXPECT_FALSE(p.joinServerCallback); // gone with its dialog: a late reply reaches nobody

    ConnectToServerLayer* mine = make();
    // Both dialogs are alive at this point and the slot belongs to the newer one. If the older one
    // cleared it unconditionally on leaving, the new screen would never hear its reply.
    ConnectToServerLayer* next = make(); // the next screen's dialog takes the slot over
    int nextHeard = 0;
    next->connectedCallback = [&] { ++nextHeard; };
    mine->removeFromParent();
    ASSERT_TRUE(p.joinServerCallback);
    // A filled slot could still be the wrong one, so it is called as a reply would call it, and
    // the count shows that `next` is the one that hears it.
    p.joinServerCallback(reply(true));
    EXPECT_EQ(nextHeard, 1);
}
