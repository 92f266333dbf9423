// The invitation panel: the friends' items, the ticked names in tick order, what a send does
// to the list and the button.
#include <gtest/gtest.h>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/Room.h"
#include "online/InvitationLayer.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ListView.h"
#include "tests/online/OverlayFixture.h"

using namespace testsupport;

namespace {

// Exercises InvitationLayer on its own, from opening the panel to the message a send puts out. The
// tests build the layer through make(), which hands it a room, attaches the recorder as outlet and
// loads the friends from shared state. Ticks collect names in selectedUsers, which also decides
// whether the send button is enabled; send() turns them into one message, hides the boxes of those
// invited and empties the selection. The friends and online ids are process-wide, so TearDown
// clears them.
class Invitations : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        ApplicationContext::OnlineState.friends = {namedUser("ann"), namedUser("bob"), namedUser("cara")};
        // Only bob is online, which gives the list both kinds of item to tell apart.
        GameServerProxy::getInstance()->onlineFriendIds = {"bob"};
    }
    void TearDown() override {
        ApplicationContext::OnlineState.friends.clear();
        GameServerProxy::getInstance()->onlineFriendIds.clear();
        OverlayTest::TearDown();
    }
    // The friends are read while the layer is made, so a test that needs others must replace the
    // list before calling this.
    InvitationLayer* make() {
        Room room;
        room.Id = "room-7";
        room.Code = "4711";
        // The tests tap the invite button, and a room that is not private gets none.
        room.IsPrivate = true;
        room.OwnerId = "me";
        InvitationLayer* layer = show(InvitationLayer::create(room));
        layer->outlet = recorder();
        layer->load();
        app().frames(1);
        return layer;
    }
    // Items are named after the username. Gives null when no item has that name or its "chk" child
    // is not a check box.
    plat::ui::CheckBox* box(InvitationLayer* layer, const std::string& name) {
        for (auto* item : layer->friendsList->getItems())
            if (item->getName() == name) return dynamic_cast<plat::ui::CheckBox*>(item->getChildByName("chk"));
        return nullptr;
    }
    // Ticks or unticks as a tap does.
    void toggle(InvitationLayer* layer, const std::string& name) {
        plat::ui::CheckBox* b = box(layer, name);
        // A fatal assertion leaves only this helper; the calling test goes on after it.
        ASSERT_NE(b, nullptr);
        tap(app(), b);
        app().frames(1);
    }
};

} // namespace

TEST_F(Invitations, TheInviteButtonOpensThePanelWithTheCodeAndTheFriends) {
    InvitationLayer* layer = make();
    EXPECT_TRUE(shown(layer->inviteButton));
    EXPECT_FALSE(layer->panel->isVisible());
    EXPECT_EQ(centreOf(layer->inviteButton), plat::Vec2(800, 450));
    tap(app(), layer->inviteButton);
    app().frames(1);
    EXPECT_TRUE(layer->panel->isVisible());
    // Button and panel take turns: opening hides the button, closing brings it back.
    EXPECT_FALSE(layer->inviteButton->isVisible());
    EXPECT_EQ(layer->panel->getContentSize(), plat::Size(800, 600));
    EXPECT_NE(findLabel(layer->panel, "4711"), nullptr);

    std::vector<std::string> names;
    for (auto* item : layer->friendsList->getItems()) names.push_back(item->getName());
    // The order is that of the friends list; bob being online does not move him to the front.
    EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "cara"}));
    // The online friend's item is green with a white border; the others dark grey.
    // The fill's green and alpha.
    auto fill = [&](const std::string& name) {
        for (auto* item : layer->friendsList->getItems())
            if (item->getName() == name) {
                auto c = dynamic_cast<plat::DrawNode*>(item->getChildByName("frame"))
                             ->getGeometry()
                             .triangles()
                             .front()
                             .color;
                return std::make_pair(c.g, c.a);
            }
        // No real colour has negative parts, so a missing item fails the comparison.
        return std::make_pair(-1.0f, -1.0f);
    };
    // The online fill is opaque, the other partly see-through (alpha 180 of 255).
    EXPECT_EQ(fill("bob"), std::make_pair(84 / 255.0f, 1.0f));
    EXPECT_EQ(fill("ann"), std::make_pair(30 / 255.0f, 180 / 255.0f));

    tap(app(), layer->panel->getChildByName("closeButton"));
    app().frames(1);
    EXPECT_FALSE(layer->panel->isVisible());
    EXPECT_TRUE(layer->inviteButton->isVisible());
}

TEST_F(Invitations, TheTickedNamesGoInTickOrderOnceEachAndTheirBoxesGo) {
    InvitationLayer* layer = make();
    tap(app(), layer->inviteButton);
    app().frames(1);
    // Ticked against the list's order (ann, bob, cara), so the expected result cannot come from
    // walking the items.
    toggle(layer, "cara");
    toggle(layer, "ann");
    toggle(layer, "bob");
    toggle(layer, "bob"); // unticked
    toggle(layer, "bob"); // ticked again: listed once, last
    EXPECT_EQ(layer->selectedUsers, (std::vector<std::string>{"cara", "ann", "bob"}));
    // Unticking the first name takes it out and leaves the order of the rest alone.
    toggle(layer, "cara");
    EXPECT_EQ(layer->selectedUsers, (std::vector<std::string>{"ann", "bob"}));
    EXPECT_TRUE(layer->sendButton->isEnabled());
    tap(app(), layer->sendButton);
    app().frames(1);
    // Message type, room id, then the names as a JSON array.
    EXPECT_EQ(sent, std::vector<std::string>{R"(43|room-7|["ann","bob"])"});
    // An invited friend loses the box and cannot be ticked again; cara, unticked before the send,
    // keeps hers.
    EXPECT_FALSE(box(layer, "ann")->isVisible());
    EXPECT_FALSE(box(layer, "bob")->isVisible());
    EXPECT_TRUE(box(layer, "cara")->isVisible());
    EXPECT_TRUE(layer->selectedUsers.empty());
    EXPECT_FALSE(layer->sendButton->isEnabled());
    EXPECT_TRUE(layer->panel->isVisible());

    // Disabled until another box is ticked; with nothing ticked a send does nothing.
    layer->send();
    // The direct call bypasses the disabled button, so send() itself must refuse an empty
    // selection; the count stays at the one message sent before.
    EXPECT_EQ(sent.size(), 1u);
    toggle(layer, "cara");
    EXPECT_TRUE(layer->sendButton->isEnabled());
    toggle(layer, "cara");
    EXPECT_FALSE(layer->sendButton->isEnabled());
}

TEST_F(Invitations, NamesAreWrittenAsAJsonArrayWhateverTheyHold) {
    // In memory the names are a"b and c\d, three characters each; both special characters need
    // escaping in JSON.
    ApplicationContext::OnlineState.friends = {namedUser("a\"b"), namedUser("c\\d")};
    InvitationLayer* layer = make();
    // Calls the handler directly with the name and the new state, with no tap on a box.
    layer->onChecked("a\"b", true);
    layer->onChecked("c\\d", true);
    layer->send();
    // In a raw string the backslashes stand as written: the quote goes out as \" and the single
    // backslash as two.
    EXPECT_EQ(sent, std::vector<std::string>{R"(43|room-7|["a\"b","c\\d"])"});
}

TEST_F(Invitations, AUserWithoutFriendsGetsAnEmptyList) {
    // Undoes the three friends from SetUp before the layer reads them.
    ApplicationContext::OnlineState.friends.clear();
    InvitationLayer* layer = make();
    EXPECT_TRUE(layer->friendsList->getItems().empty());
    layer->send();
    EXPECT_TRUE(sent.empty());
}
