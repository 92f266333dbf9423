// The lobby selector: its rows, the highlight that follows the tapped row, and the join-lobby
// request that Enter sends through the game-server client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/LobbySelectorLayer.h"
#include "platform/Director.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/Menu.h"
#include "tests/lobby/OlderScreensFixture.h"

using namespace plat;
using Background = ui::Layout::BackGroundColorType;

namespace {

// Combines the three button flags, so a true result means all of them are on, while a false result
// only says that at least one is off.
bool enterEnabled(const LobbySelectorLayer* s) {
    return s->enterButton->isEnabled() && s->enterButton->isTouchEnabled() && s->enterButton->isBright();
}

// Searches exactly two levels down, the children of the row's children, and gives back the first
// menu item there. A row without one yields nullptr.
MenuItem* rowItem(ui::Layout* row) {
    for (Node* menu : row->getChildren())
        for (Node* item : menu->getChildren())
            if (auto* i = dynamic_cast<MenuItem*>(item)) return i;
    return nullptr;
}

// Gives one flag per row, in row order. Comparing the whole vector therefore checks the number of
// rows and that the other rows are plain, not just that the tapped one is solid.
std::vector<bool> highlighted(const LobbySelectorLayer* s) {
    std::vector<bool> out;
    for (ui::Layout* row : s->rows) out.push_back(row->getBackGroundColorType() == Background::Solid);
    return out;
}

Lobby makeLobby(const std::string& id, const std::string& name, int in, int max) {
    Lobby l;
    l.Id = id;
    l.Name = name;
    l.NbParticipants = in;
    l.MaxParticipants = max;
    return l;
}

} // namespace

class LobbySelector : public OlderLobbyTest {
protected:
    // The order matters: the join test expects row 0 to be "lobby-1" and row 1 to be "lobby-2".
    testsupport::LobbyWorld::Options worldOptions() override {
        testsupport::LobbyWorld::Options o;
        o.lobbies = {testsupport::LobbyWorld::Lobby{"lobby-1", "Main", 200, {}, {}},
            testsupport::LobbyWorld::Lobby{"lobby-2", "Beginners", 50, {}, {}}};
        return o;
    }
};

// Runs without connecting: the rows come from addLobby calls with hand-made lobbies.
TEST_F(LobbySelector, TheDialogShowsItsPanelWithEnterDisabledAndARowPerLobby) {
    LobbySelectorLayer* selector = show(LobbySelectorLayer::create());
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(log().contains("init Lobby selector layer done"));
    const Size vs = Director::getInstance().getVisibleSize();
    EXPECT_EQ(selector->getContentSize(), vs);
    EXPECT_EQ(selector->getColor(), Color3B(10, 10, 10));
    EXPECT_EQ(selector->getOpacity(), 150);
    EXPECT_TRUE(testsupport::shown(testsupport::findLabel(selector, "Select Lobby")));
    EXPECT_EQ(selector->listView->getContentSize(), Size(746, 430));
    EXPECT_EQ(selector->listView->getPosition(), Vec2(2, 72));
    EXPECT_FALSE(enterEnabled(selector));
    EXPECT_EQ(selector->enterButton->getTitleText(), "Enter");
    EXPECT_EQ(selector->enterButton->getPosition(), Vec2(650, 35));
    EXPECT_EQ(selector->cancelButton->getTitleText(), "Cancel");
    EXPECT_EQ(selector->cancelButton->getPosition(), Vec2(100, 35));

    selector->addLobby(makeLobby("l-a", "Main", 12, 50));
    selector->addLobby(makeLobby("l-b", "Beginners", 0, 100));
    EXPECT_TRUE(log().contains("Add Lobby to list"));
    ASSERT_EQ(selector->rows.size(), 2u);
    ASSERT_EQ(selector->lobbies.size(), 2u);
    EXPECT_EQ(selector->lobbies[1].Id, "l-b");
    const char* counts[] = {"(12 / 50)", "(0 / 100)"};
    for (size_t i = 0; i < 2; ++i) {
        ui::Layout* row = selector->rows[i];
        EXPECT_EQ(row->getContentSize(), Size(746, 60));
        EXPECT_EQ(row->getBackGroundColorType(), Background::None);
        MenuItem* item = rowItem(row);
        ASSERT_NE(item, nullptr);
        // The tag is the row's index, which ties a tapped item to its entry in rows and lobbies.
        EXPECT_EQ(item->getTag(), int(i));
        Label* name = testsupport::findLabel(row, selector->lobbies[i].Name);
        Label* count = testsupport::findLabel(row, counts[i]);
        ASSERT_TRUE(name && count) << i;
        // With labels anchored at their centre this leaves a gap of 10 at either edge: a name 80
        // wide sits at x = 50, a count 80 wide at 746 - 40 - 10 = 696.
        EXPECT_FLOAT_EQ(name->getPosition().x, name->getContentSize().width / 2 + 10);
        EXPECT_FLOAT_EQ(count->getPosition().x, 746 - count->getContentSize().width / 2 - 10);
        EXPECT_FLOAT_EQ(count->getPosition().y, 25);
    }
    // Adding rows is not enough to enable Enter; a row has to be chosen first.
    EXPECT_FALSE(enterEnabled(selector));
}

TEST_F(LobbySelector, EnterSendsTheJoinRequestForTheRowLastTappedAndTheDialogStays) {
    ASSERT_TRUE(connect());
    ASSERT_EQ(client().lobbies.size(), 2u);
    LobbySelectorLayer* selector = show(LobbySelectorLayer::create());
    // The dialog is filled here by hand from the client's list, keeping its order.
    for (const Lobby& l : client().lobbies) selector->addLobby(l);

    // Enter before any row: disabled, nothing goes out; Cancel does nothing either.
    tap(selector->enterButton);
    tap(selector->cancelButton);
    // Sync before reading sent(), since an empty list read too early would prove nothing.
    ASSERT_TRUE(sync());
    EXPECT_TRUE(sent().empty());

    // The highlight follows the tapped row; only one row is highlighted.
    tap(rowItem(selector->rows[1]));
    EXPECT_EQ(highlighted(selector), (std::vector<bool>{false, true}));
    EXPECT_EQ(selector->rows[1]->getBackGroundColor(), Color3B(40, 140, 195));
    EXPECT_EQ(selector->selectedLobbyId, "lobby-2");
    EXPECT_TRUE(log().contains("Lobby Id lobby-2"));
    EXPECT_TRUE(enterEnabled(selector));
    // Moving back from row 1 to row 0 shows that the old highlight is removed and the stored id
    // replaced.
    tap(rowItem(selector->rows[0]));
    EXPECT_EQ(highlighted(selector), (std::vector<bool>{true, false}));
    EXPECT_EQ(selector->selectedLobbyId, "lobby-1");

    tap(selector->enterButton);
    ASSERT_TRUE(waitFor([&] { return client().currentLobby->Id == "lobby-1"; }));
    // An entry reads type, reference, payload; the payload is empty here. The single entry also
    // confirms that the earlier taps sent nothing.
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|"}));
    // The client wrote the signed-in token into the frame.
    const auto frames = world().framesFrom("me");
    // The server holds one more frame from this player than sent() lists, so the join is at index
    // 1. The size is asserted first because that index is read next.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].token, "token-me");
    EXPECT_EQ(world().account("me").lobby, "lobby-1");
    EXPECT_TRUE(testsupport::shown(selector));

    // Entering again joins again: the dialog does not block a second press.
    tap(selector->enterButton);
    // Waiting on currentLobby would not help here: it is already "lobby-1" from the first join.
    ASSERT_TRUE(sync());
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|", "20|lobby-1|"}));
}

TEST_F(LobbySelector, ASelectionWithoutARowOnlyEnablesEnter) {
    LobbySelectorLayer* selector = show(LobbySelectorLayer::create());
    selector->addLobby(makeLobby("l-a", "Main", 1, 10));
    tap(rowItem(selector->rows[0]));
    // Called directly, as a tap on a row's item cannot stand for a selection without a row.
    selector->onListViewItemSelected(nullptr);
    // The highlight and the stored id are separate state: the null selection clears the first and
    // leaves the second.
    EXPECT_EQ(highlighted(selector), std::vector<bool>{false});
    EXPECT_EQ(selector->selectedLobbyId, "l-a"); // the last choice stays
    EXPECT_TRUE(enterEnabled(selector));
}
