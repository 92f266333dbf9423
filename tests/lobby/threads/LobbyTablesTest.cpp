// The tables tab and the header against the lobby world: counters and the coin counter,
// creating a table, searching with filters and paging, taking a seat, the rejoin question,
// and the online table opened with the game state and the room.
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "lobby/OnlineGameSelector.h"
#include "lobby/RoomItemLayout.h"
#include "net/GameServerProxy.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/TabControl.h"
#include "tests/support/LobbyFlow.h"
#include "tests/support/OnlineTableStandIn.h"
#include "ui/Dialogs.h"
#include "ui/SmallWidgets.h"

using namespace testsupport;
using plat::WeakPtr;

namespace {

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

std::vector<std::string> keysOf(const MultiChoiceSelector* s) { return s->keys; }

class LobbyTables : public LobbyFlow {
protected:
    OnlineGameSelector* selector() { return lobby->gameSelector; }
    ItemBox* tile(int index) { return findNodes<ItemBox>(selector()->menuLayer).at(static_cast<size_t>(index)); }
    void openCreate() { tap(app(), tile(0)->button); }
    void openFind() { tap(app(), tile(1)->button); }
    RoomItemLayout* shownItem() { return findNode<RoomItemLayout>(selector()->roomHolder); }
    std::string page() { return selector()->pageLabel->getString(); }
    // Until the browser shows `n` tables (or the no-tables panel for 0).
    bool found(size_t n) {
        return waitFor([&] {
            return selector()->foundRooms.size() == n
                && (n ? shownItem() != nullptr : selector()->noTablesPanel->isVisible());
        });
    }
    // Until the lobby has handed a table to the online table.
    bool tableOpened(size_t count = 1) {
        return waitFor([&] { return OnlineTableStandIn::opened().size() == count; });
    }
};

class PoorPlayer : public LobbyTables {
protected:
    OnlinePlayer player() override {
        OnlinePlayer p;
        p.coins = 500;
        p.xp = 350;
        return p;
    }
};

} // namespace

TEST_F(PoorPlayer, TheHeaderShowsTheLevelAndTheCountersFollowTheLobby) {
    auto amel = world().peer("amel", "Amel");
    amel.joinLobby();
    world().addTable({});
    enter();
    // Level 2 (350 xp, counted from 0 and shown plus one), on the way to 800.
    EXPECT_EQ(lobby->levelLabel->getString(), "2");
    EXPECT_EQ(lobby->xpLabel->getString(), "350/800");
    EXPECT_EQ(lobby->displayNameLabel->getString(), "Me Myself");
    EXPECT_EQ(lobby->coinsViewer->total, 500);
    ASSERT_TRUE(joined());
    EXPECT_EQ(lobby->onlinePlayersLabel->getString(), text("online_players") + "2");
    EXPECT_EQ(lobby->onlineRoomsLabel->getString(), text("online_rooms") + "1/1");

    amel.leaveLobby();
    ASSERT_TRUE(waitFor([&] { return lobby->onlinePlayersLabel->getString() == text("online_players") + "1"; }));
    LobbyWorld::Table full;
    full.maxParticipants = 2;
    full.players = {{0, "x"}, {1, "y"}};
    world().addTable(full);
    ASSERT_TRUE(waitFor([&] { return lobby->onlineRoomsLabel->getString() == text("online_rooms") + "1/2"; }));

    // The coin counter moves with the wallet: a reward, one without coins, and one that would
    // take the wallet below zero (the wallet stops at 0, and so does the counter).
    struct Case {
        std::map<std::string, std::string> items;
        int wallet, xp;
    };
    for (const Case& c :
        {Case{{{"coin", "250"}}, 750, 350}, Case{{{"xp", "10"}}, 750, 360}, Case{{{"coin", "-2000"}}, 0, 360}}) {
        world().reward("me", c.items);
        ASSERT_TRUE(waitFor([&] {
            return ApplicationContext::Wallet.getTotalCoins() == c.wallet && ApplicationContext::Stats.xp == c.xp;
        }));
        EXPECT_EQ(lobby->coinsViewer->total, c.wallet);
    }
    app().advance(2);
    EXPECT_EQ(lobby->coinsViewer->totalLabel->getString(), "0");
}

TEST_F(LobbyTables, CreatingATableSendsTheChosenSettingsAndOpensTheTable) {
    enter();
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    const size_t before = sent().size();
    openCreate();
    EXPECT_TRUE(shown(selector()->createView));
    EXPECT_FALSE(selector()->menuLayer->isVisible());

    auto& s = selector()->createSelectors;
    s.at("settings_room_speed")->next(); // 3
    s.at("settings_room_cost")->next(); // "100" -> "1000" (text order)
    s.at("settings_players_label")->previous(); // 2
    s.at("settings_game_score_label")->next(); // 301 -> 401
    s.at("settings_min_drop_label")->next(); // 61 -> 71
    s.at("settings_safe_turn_label")->next(); // on
    s.at("settings_round_win_label")->next(); // "0" wraps to "-10"
    tap(app(), selector()->createButton);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before),
        std::vector<std::string>{
            R"(30|lobby-1|{"Id":"","LobbyId":"","OwnerId":"","Game":"zelto","MaxParticipants":2,"MaxWatchers":0,)"
            R"("Speed":3,"IsPrivate":false,"IsOpen":true,"IsSolo":false,"AllowChat":true,"Cost":1000,)"
            R"("GameSettings":{"Level":"2","MinDrop":"71","NbPlayers":"2","RoundWinScore":"-10","SafeTurn":"1","Score":"401"}})"});

    ASSERT_TRUE(tableOpened());
    const OnlineTableArgs& args = OnlineTableStandIn::opened().at(0);
    const LobbyWorld::Table created = world().tables().at(0);
    EXPECT_EQ(args.room.get(), client().currentRoom.get());
    EXPECT_EQ(args.room->Id, created.id);
    EXPECT_EQ(args.room->Seed, created.seed);
    EXPECT_EQ(args.room->OwnerId, "me");
    const ZeltoGameState& g = *args.state;
    EXPECT_EQ(g.nbPlayers, 2);
    EXPECT_EQ(g.score, 401);
    EXPECT_EQ(g.minDrop, 71);
    EXPECT_EQ(g.level, 2);
    EXPECT_TRUE(g.safeTurn);
    EXPECT_EQ(g.roundWinScore, -10);
    EXPECT_EQ(g.cost, 100);
    EXPECT_FALSE(g.offline);
    EXPECT_FALSE(g.started);
    EXPECT_EQ(g.round, -1);
    EXPECT_EQ(g.tableTurns, -1);
    EXPECT_EQ(g.seed, 0u);

    // The table replaces the lobby, whose exit empties the slots it still held.
    WeakPtr<OnlineMainLobbyScene> old(lobby);
    app().frames(1);
    EXPECT_FALSE(old);
    EXPECT_FALSE(client().lobbyActionDoneCallback);
    EXPECT_FALSE(client().serverMessageCallback);
    EXPECT_FALSE(client().connectionStateCallback);
}

TEST_F(PoorPlayer, TheEntryFeeIsCheckedAgainstTheCoinsOfTheMoment) {
    enter();
    ASSERT_TRUE(joined());
    // Exactly 500 coins: 500 is offered (and the filters offer the same amounts).
    EXPECT_EQ(keysOf(selector()->createSelectors.at("settings_room_cost")), (std::vector<std::string>{"100", "500"}));
    EXPECT_EQ(
        keysOf(selector()->searchSelectors.at("settings_room_cost")), (std::vector<std::string>{"0", "100", "500"}));
    ASSERT_TRUE(sync());
    const size_t before = sent().size();
    openCreate();
    selector()->createSelectors.at("settings_room_cost")->next();
    ASSERT_EQ(selector()->roomTemplate->Cost, 500);

    ApplicationContext::Wallet.amounts["coin"] = 499;
    tap(app(), selector()->createButton);
    app().frames(1);
    EXPECT_NE(findLabel(plat::Director::getInstance().getRunningScene(), text("online_create_no_funds")), nullptr);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(sentSince(before).empty());

    ApplicationContext::Wallet.amounts["coin"] = 500;
    tap(app(), selector()->createButton);
    ASSERT_TRUE(sync());
    ASSERT_EQ(sentSince(before).size(), 1u);
    EXPECT_NE(sentSince(before)[0].find(R"("Cost":500)"), std::string::npos);
}

TEST_F(LobbyTables, SearchingPagingAndTakingASeat) {
    LobbyWorld::Table a;
    a.id = "t-a";
    a.players = {{0, "amel"}, {2, "bob"}};
    LobbyWorld::Table b;
    b.id = "t-b";
    b.code = "K2";
    b.maxParticipants = 2;
    b.cost = 500;
    b.settings = {{"Level", "1"}, {"MinDrop", "51"}, {"NbPlayers", "2"}, {"Score", "101"}};
    b.players = {{0, "amel"}};
    LobbyWorld::Table c;
    c.id = "t-c";
    for (const auto& t : {a, b, c}) world().addTable(t);
    enter();
    ASSERT_TRUE(joined());
    ASSERT_TRUE(sync());
    size_t before = sent().size();

    openFind();
    EXPECT_TRUE(shown(selector()->searchView));
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before), std::vector<std::string>{"40||"}); // the tile searches without filters
    ASSERT_TRUE(found(3));
    EXPECT_EQ(page(), "1 / 3");
    EXPECT_EQ(shownItem()->roomId, "t-a");
    EXPECT_FALSE(selector()->prevButton->isVisible());
    EXPECT_TRUE(selector()->nextButton->isVisible());
    tap(app(), selector()->nextButton);
    tap(app(), selector()->nextButton);
    EXPECT_EQ(page(), "3 / 3");
    EXPECT_EQ(shownItem()->roomId, "t-c");
    EXPECT_TRUE(selector()->prevButton->isVisible());
    EXPECT_FALSE(selector()->nextButton->isVisible());
    tap(app(), selector()->prevButton);
    EXPECT_EQ(page(), "2 / 3");
    EXPECT_TRUE(selector()->prevButton->isVisible() && selector()->nextButton->isVisible());

    // Filters: only what is set goes out, in the map's order.
    auto& f = selector()->searchSelectors;
    f.at("settings_min_drop_label")->next(); // 51
    f.at("settings_room_cost")->previous(); // "0" -> "500" (any, 100, 1000, 500)
    ASSERT_EQ(selector()->searchFilters.at("Cost"), "500");
    before = sent().size();
    tap(app(), selector()->searchButton);
    EXPECT_FALSE(selector()->pageLabel->isVisible());
    EXPECT_EQ(shownItem(), nullptr);
    ASSERT_TRUE(found(1));
    EXPECT_EQ(page(), "1 / 1");
    EXPECT_FALSE(selector()->prevButton->isVisible());
    EXPECT_FALSE(selector()->nextButton->isVisible());
    RoomItemLayout* item = shownItem();
    EXPECT_EQ(item->roomId, "t-b");

    // Nothing matches: the notice over the last table, and nothing left to page through.
    f.at("settings_game_score_label")->next(); // 1001
    tap(app(), selector()->searchButton);
    ASSERT_TRUE(found(0));
    EXPECT_FALSE(selector()->pageLabel->isVisible());
    EXPECT_FALSE(selector()->nextButton->isVisible());
    EXPECT_FALSE(selector()->prevButton->isVisible());
    tap(app(), selector()->nextButton);
    tap(app(), selector()->prevButton);

    // Every filter back on "any": the same request as the tile.
    f.at("settings_min_drop_label")->previous();
    f.at("settings_game_score_label")->previous();
    f.at("settings_room_cost")->next();
    tap(app(), selector()->searchButton);
    ASSERT_TRUE(found(3));
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before),
        (std::vector<std::string>{R"(40||{"Value":0,"Items":{"Cost":"500","MinDrop":"51"}})",
            R"(40||{"Value":0,"Items":{"Cost":"500","MinDrop":"51","Score":"1001"}})", "40||"}));

    // A seat at the table with a code: the code names it in the request.
    tap(app(), selector()->nextButton);
    item = shownItem();
    ASSERT_EQ(item->roomId, "t-b");
    before = sent().size();
    tap(app(), item->joinButtons.at(1));
    ASSERT_TRUE(tableOpened());
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before), std::vector<std::string>{R"(33|t-b|{"Id":"K2","Value":1})"});
    const OnlineTableArgs& args = OnlineTableStandIn::opened().at(0);
    EXPECT_EQ(args.room->Id, "t-b");
    EXPECT_EQ(args.room->Players.at(1).Username, "me");
    EXPECT_EQ(args.state->nbPlayers, 2);
    EXPECT_EQ(args.state->score, 101);
    EXPECT_EQ(args.state->level, 1);
}

TEST_F(LobbyTables, ASeatWithoutACodeIsAskedForByItsNumber) {
    LobbyWorld::Table a;
    a.id = "t-a";
    a.players = {{0, "amel"}};
    world().addTable(a);
    enter();
    ASSERT_TRUE(joined());
    // Back from a table the lobby searches at once: the reply fills the browser while its view
    // is hidden, and the find tile asks again.
    enter();
    ASSERT_TRUE(found(1));
    EXPECT_FALSE(selector()->searchView->isVisible());
    openFind();
    ASSERT_TRUE(found(1));
    ASSERT_TRUE(sync());
    const size_t before = sent().size();
    RoomItemLayout* item = shownItem();
    EXPECT_FALSE(item->joinButtons.at(0)->isVisible()); // taken by amel
    tap(app(), item->joinButtons.at(2));
    ASSERT_TRUE(tableOpened());
    ASSERT_TRUE(sync());
    EXPECT_EQ(sentSince(before), std::vector<std::string>{R"(33|t-a|{"Value":2})"});
}

TEST_F(LobbyTables, ThePlayerStillSeatedIsAskedToRejoin) {
    LobbyWorld::Table kept;
    kept.id = "t-9";
    kept.players = {{1, "me"}, {0, "amel"}};
    world().addTable(kept);
    enter();
    ASSERT_TRUE(joined());
    ConfirmDialog* question = confirmDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->messageLabel->getString(), text("online_rejoin_room_message"));
    EXPECT_EQ(question->titleLabel->getString(), text("online_game_server"));

    // Cancel: nothing is sent, the player stays in the lobby.
    answer(question, false);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sent(), (std::vector<std::string>{"20|lobby-1|", "53||true"}));
    EXPECT_TRUE(OnlineTableStandIn::opened().empty());

    // The next join-lobby reply (after a lost connection) asks again; OK takes the seat back.
    world().dropConnection("me");
    ASSERT_TRUE(waitFor([&] { return !lobby->tabControl->isVisible(); }));
    ASSERT_TRUE(joined());
    ASSERT_TRUE(waitFor([&] { return confirmDialog() != nullptr; }));
    answer(confirmDialog(), true);
    ASSERT_TRUE(tableOpened());
    ASSERT_TRUE(sync());
    EXPECT_EQ(sent().back(), R"(33|t-9|{"Id":"t-9","Value":-1})");
    EXPECT_EQ(OnlineTableStandIn::opened().at(0).room->Id, "t-9");
}

TEST_F(LobbyTables, InvitationsOnlyMarkTheTablesTabAsTheLobbyOpens) {
    LobbyWorld::Table t;
    t.id = "t-inv";
    t.players = {{0, "amel"}};
    world().addTable(t);
    world().addInvitation("me", "t-inv");
    enter();
    ASSERT_TRUE(joined());
    // Known only from the join-lobby reply: this lobby shows no mark for them.
    EXPECT_EQ(client().invitations.size(), 1u);
    EXPECT_FALSE(lobby->roomsTabBadge->isVisible());

    // A lobby opened with invitations pending marks the tables tab, and the tab never clears it.
    enter();
    EXPECT_TRUE(lobby->roomsTabBadge->isVisible());
    tap(app(), lobby->tabControl->getTabHeader(OnlineMainLobbyScene::kFriendsTab));
    tap(app(), lobby->tabControl->getTabHeader(OnlineMainLobbyScene::kRoomsTab));
    EXPECT_TRUE(lobby->roomsTabBadge->isVisible());

    // A new invitation rings and shows nothing more.
    LobbyWorld::Table other;
    other.id = "t-new";
    world().addTable(other);
    const size_t sounds = played("sounds/chat-notif.mp3");
    world().peer("amel").send(43, "t-new", R"(["me"])");
    ASSERT_TRUE(waitFor([&] { return client().invitations.size() == 2; }));
    EXPECT_EQ(played("sounds/chat-notif.mp3"), sounds + 1);
    EXPECT_EQ(confirmDialog(), nullptr);
}
