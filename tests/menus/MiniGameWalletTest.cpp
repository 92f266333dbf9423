// The wallet changes the two games send to the scripted REST back end: one for each stake and
// one for each payout, never more, and none for a game that was left.
#include <algorithm>

#include "core/UserDataManager.h"
#include "menus/HiLoScene.h"
#include "menus/RSPScene.h"
#include "net/TilomaApiClient.h"
#include "rules/Card.h"
#include "tests/menus/MiniGameTestEnv.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

using namespace plat;
using namespace minitest;
using testsupport::ScriptedRestServer;

namespace {

// The tests compare request bodies as plain text, so the key order and the lack of spaces here
// matter. body("token", -1, "RSP") gives
// {"Username":"u1","Currency":"token","Amount":-1,"Reason":"RSP"}.
std::string body(const std::string& currency, int amount, const std::string& reason) {
    return R"({"Username":"u1","Currency":")" + currency + R"(","Amount":)" + std::to_string(amount) + R"(,"Reason":")"
        + reason + R"("})";
}

class MiniGameWallet : public MiniGameTest {
protected:
    // Puts the game online against this fixture's own server and installs the back end, so that
    // wallet changes go out as requests instead of waiting in the store as pending amounts.
    void SetUp() override {
        MiniGameTest::SetUp();
        ApplicationContext::OnlineState.online = true;
        ApplicationContext::OnlineState.api_url = server.baseUrl();
        ApplicationContext::OnlineState.ca_cert = server.caFile();
        TilomaApiClient::installAccountBackend();
        RSPScene::resetGenerator();
    }
    // The back end is taken out while `server` still exists: the member is destroyed with the
    // fixture object, after TearDown has returned.
    void TearDown() override {
        UserDataManager::getInstance()->setAccountBackend(nullptr);
        MiniGameTest::TearDown();
    }

    // The wallet bodies the back end received, once `count` of them are in and a moment later
    // nothing more came.
    std::vector<std::string> walletBodies(size_t count) {
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. After a timeout the comparison in the test still shows which bodies did arrive.
        EXPECT_TRUE(server.waitForRequests(count));
        testsupport::pumpFor(0.3);
        std::vector<std::string> out;
        // The server's record covers the whole test, so counts and bodies add up: a second call in
        // the same test asks for 3 and expects the first two bodies again.
        for (const auto& r : server.requestsTo("wallets/increment")) out.push_back(r.body);
        // Sorting takes the order of arrival out of the comparison, which is why tests that expect
        // several bodies pass them through sorted().
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // request record.
    ScriptedRestServer server;
};

} // namespace

TEST_F(MiniGameWallet, RockPaperScissorsSendsTheStakeAndThePayoutOnce) {
    auto* scene = RSPScene::create();
    app().show(scene);
    tapOn(scene->startButton);
    // Three winning columns: 300 coins.
    for (size_t i = 0; i < 3; ++i) {
        // The winning value is one step before the computer's in the cycle 1, 2, 3: for 1 it is (1
        // + 1) % 3 + 1 = 3, for 2 it is 1, for 3 it is 2. A tap moves a card one step on, so two
        // taps are enough.
        const int target = (int(scene->cpuHand.at(i)->cardValue) + 1) % 3 + 1;
        while (int(scene->playerHand.at(i)->cardValue) != target) tapOn(scene->playerHand.at(i)->getSprite());
    }
    tapOn(scene->playButton);
    // Seven seconds carry the reveal past its result at 6.6 seconds; before that there is no
    // reward to claim.
    app().advance(7);
    ASSERT_TRUE(claimReward());
    // More time after the claim, so that a second payout would have the chance to be sent and fail
    // the check below.
    app().advance(10);
    EXPECT_EQ(walletBodies(2), sorted({body("token", -1, "RSP"), body("coin", 300, "rsp reward")}));
    // From 100 coins and 10 tokens: 100 + 300 won, 10 - 1 staked.
    EXPECT_EQ(coins(), 400);
    EXPECT_EQ(tokens(), 9);

    // A lost game pays nothing: only its stake goes out.
    tapOn(scene->startButton);
    for (size_t i = 0; i < 3; ++i) {
        // The losing value is one step after the computer's: 1 gives 2, 2 gives 3, 3 gives 1.
        const int target = int(scene->cpuHand.at(i)->cardValue) % 3 + 1;
        while (int(scene->playerHand.at(i)->cardValue) != target) tapOn(scene->playerHand.at(i)->getSprite());
    }
    tapOn(scene->playButton);
    app().advance(12);
    EXPECT_EQ(
        walletBodies(3), sorted({body("token", -1, "RSP"), body("coin", 300, "rsp reward"), body("token", -1, "RSP")}));
}

TEST_F(MiniGameWallet, RockPaperScissorsLeftDuringTheRevealSendsOnlyTheStake) {
    auto* scene = RSPScene::create();
    app().show(scene);
    tapOn(scene->startButton);
    tapOn(scene->playButton);
    // Three seconds is well inside the reveal, so the result at 6.6 seconds is still to come when
    // the scene is left.
    app().advance(3);
    tapHome();
    app().advance(10);
    EXPECT_EQ(walletBodies(1), std::vector<std::string>{body("token", -1, "RSP")});
}

TEST_F(MiniGameWallet, HiLoSendsTheStakeAndThePotOnce) {
    auto* scene = HiLoScene::create();
    app().show(scene);
    // Twelve right guesses, then an ace after a seven.
    scene->orderStack = stack({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 1});
    // The order is replaced before the start tap, so that the game begins with these cards.
    tapOn(scene->startButton);
    app().advance(0.75);
    // Fourteen cards make thirteen guesses. An equal card counts as right for the higher button,
    // as with 1 then 1; the thirteenth guess, 7 then 1, is wrong and ends the game.
    for (int i = 0; i < 13; ++i) {
        tapOn(scene->higherButton);
        app().advance(0.75);
    }
    EXPECT_TRUE(scene->startButton->isVisible());
    ASSERT_TRUE(claimReward());
    app().advance(5);
    // The wrong last guess ends the game but doesn't cost the pot: the 210 coins from the twelve
    // right guesses are still paid.
    EXPECT_EQ(walletBodies(2), sorted({body("token", -1, "HiLo"), body("coin", 210, "HiLo reward")}));

    // A wrong first guess: the stake only.
    scene->orderStack = stack({13, 12});
    tapOn(scene->startButton);
    app().advance(0.75);
    tapOn(scene->higherButton); // a queen after a king
    app().advance(5);
    // With an empty pot there is no reward to claim, and the body list below gains one more stake
    // and no second coin entry.
    EXPECT_FALSE(claimReward());
    EXPECT_EQ(walletBodies(3),
        sorted({body("token", -1, "HiLo"), body("coin", 210, "HiLo reward"), body("token", -1, "HiLo")}));
}

TEST_F(MiniGameWallet, HiLoLeftMidGameSendsOnlyTheStake) {
    auto* scene = HiLoScene::create();
    app().show(scene);
    scene->orderStack = stack({1, 2, 3, 4, 5});
    tapOn(scene->startButton);
    app().advance(0.75);
    for (int i = 0; i < 3; ++i) {
        tapOn(scene->higherButton);
        app().advance(0.75);
    }
    // Shows that there was something to lose: without coins in the pot, the missing payout below
    // would prove nothing.
    EXPECT_EQ(scene->pot, 30);
    tapHome();
    app().advance(5);
    EXPECT_EQ(walletBodies(1), std::vector<std::string>{body("token", -1, "HiLo")});
}
