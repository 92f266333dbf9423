/*
 * Checks how queued game events travel from the manager through the dispatcher to the table: their
 * order, the pauses between them, and what a stop or restart does to events on the way. A test
 * queues its events under the manager's lock, releases it, and then waits on the driver for what
 * was posted and seen. The dispatcher and the manager are single shared instances, so one driver
 * at a time may use them, and a game's state must outlive its driver. Later tests play whole games
 * to compare the threaded and threadless modes and to look at what an online game sends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "tests/rules/RulesTestUtil.h"
#include "tests/support/GameDriver.h"

namespace {

using rt::cid;

// Joins a four-seat round to a driver that serves the dispatcher in the mode chosen by mode().
class DispatcherThread : public rt::GameFixture {
protected:
    ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();
    std::unique_ptr<GameDriver> driver;

    // Read from SetUp and not from a constructor, so a derived class's override takes effect.
    virtual GameDriver::Mode mode() const { return GameDriver::Mode::Threaded; }
    void SetUp() override {
        GameFixture::SetUp();
        driver = std::make_unique<GameDriver>(mode());
        driver->setAutoContinue(false);
        startRound(4, 1);
    }
    // The driver goes first, while the round it serves still exists; the base fixture is taken
    // down after it.
    void TearDown() override {
        driver.reset();
        GameFixture::TearDown();
    }
    // Waits until `count` custom events have reached the table.
    bool waitSeen(size_t count) {
        // Returns once at least this many have arrived, so tests that need an exact number compare
        // the size or the names afterwards.
        return driver->runUntil([&] { return driver->seen().size() >= count; });
    }
    // Pairs each posted event's name with its time in milliseconds; empty when nothing was posted
    // from that index on.
    std::vector<std::pair<std::string, int64_t>> postedSince(size_t from) {
        std::vector<std::pair<std::string, int64_t>> out;
        auto all = driver->posted();
        for (size_t i = from; i < all.size(); ++i) out.push_back({all[i].name, all[i].atMs});
        return out;
    }
};

// The pace of the events is the same from the thread and in the threadless mode, where the
// driver runs the passes itself.
class DispatcherPace : public DispatcherThread, public ::testing::WithParamInterface<GameDriver::Mode> {
protected:
    // Lets the base SetUp build the driver for the parameter under test.
    GameDriver::Mode mode() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Modes, DispatcherPace,
    ::testing::Values(GameDriver::Mode::Threaded, GameDriver::Mode::Threadless),
    [](const auto& info) { return info.param == GameDriver::Mode::Threaded ? "Thread" : "Threadless"; });

TEST_P(DispatcherPace, EventsArePostedTwoHundredMillisecondsApartInOrder) {
    CardSuit* run = tableMeld(2, {cid(6, 'h'), cid(7, 'h'), cid(8, 'h')});
    {
        // Held until the whole turn is queued, so the check of the event types sees all four
        // before any is taken.
        auto lock = mgr->lock();
        dispatcher->start();
        // Eight cards and one bought make nine; six go into new melds, the 9 of hearts onto the
        // run and the 2 of spades to the discard pile. One card remains, so the throw does not end
        // the round.
        setHand(1,
            {cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(12, 'h'), cid(12, 'c'), cid(12, 'd'), cid(9, 'h'),
                cid(2, 's')});
        turnOf(1, false);
        mgr->buyCard(1, CardSource::MainDeck, false);
        DropModel d;
        d.playerId = 1;
        for (auto group : {std::vector<int>{cid(13, 'h'), cid(13, 'c'), cid(13, 'd')},
                 std::vector<int>{cid(12, 'h'), cid(12, 'c'), cid(12, 'd')}}) {
            // The model's ids are just positions, 0 and 1; on the table the melds become 2 and 3,
            // as the last check shows.
            auto* m = new CardSuitModel(int(d.newMelds.size()));
            for (int id : group) m->cards.push_back(rt::model(card(id)));
            d.newMelds.push_back(m);
        }
        d.placements[run->id].push_back(rt::model(card(cid(9, 'h'))));
        state.currentMinimum = 50;
        ASSERT_TRUE(mgr->dropCardSuits(&d));
        mgr->throwCard(1, cid(2, 's'), false);
        // In order: the bought card, the new melds, the card placed on the run, the throw.
        ASSERT_EQ(eventTypes(), (std::vector<int>{10, 12, 13, 15}));
    }
    ASSERT_TRUE(waitSeen(4));
    auto posted = postedSince(0);
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(driver->seenNames(),
        (std::vector<std::string>{"ANIMATE_CARD", "EVENT_CARDS_DROPPED", "ANIMATE_CARD", "ANIMATE_CARD"}));
    for (size_t i = 1; i < posted.size(); ++i) EXPECT_EQ(posted[i].second - posted[i - 1].second, 200) << i;
    // Only the discard's continuation starts the next player's draw phase.
    EXPECT_TRUE(driver->seen()[0].hadContinuation);
    EXPECT_FALSE(driver->seen()[1].hadContinuation);
    EXPECT_FALSE(driver->seen()[2].hadContinuation);
    EXPECT_TRUE(driver->seen()[3].hadContinuation);
    EXPECT_EQ(driver->seen()[1].newMeldIds, (std::vector<int>{2, 3}));
}

TEST_P(DispatcherPace, RefillIsFollowedByALongerPause) {
    {
        auto lock = mgr->lock();
        dispatcher->start();
        mgr->startPlaying(1);
        // Ten cards are copied out before the deck is cleared and become the discard pile. The
        // throw then finds an empty main deck and something to refill it from.
        std::vector<Card*> pile(mgr->mainDeck.begin(), mgr->mainDeck.begin() + 10);
        mgr->mainDeck.clear();
        mgr->trash = pile;
        mgr->throwCard(1, player(1)->hand.back()->id, false);
    }
    ASSERT_TRUE(waitSeen(2));
    auto posted = postedSince(0);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, "REFILL_MAIN_DECK");
    EXPECT_EQ(posted[1].first, "ANIMATE_CARD");
    // 3000 more than the usual gap of 200.
    EXPECT_EQ(posted[1].second - posted[0].second, 3200);
}

TEST_P(DispatcherPace, GameOverComesAfterAPause) {
    {
        auto lock = mgr->lock();
        dispatcher->start();
        state.score = 50; // everybody who has not laid down goes out
        // Throwing the only card ends the round, and the score limit then ends the game.
        setHand(1, {cid(4, 's')});
        turnOf(1, true);
        mgr->throwCard(1, cid(4, 's'), false);
        // The three players going out are queued ahead of the throw that caused it, and the game
        // over comes last.
        ASSERT_EQ(eventTypes(), (std::vector<int>{8, 8, 8, 15, 2}));
    }
    ASSERT_TRUE(waitSeen(5));
    auto posted = postedSince(0);
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(posted[3].first, "ANIMATE_CARD");
    EXPECT_EQ(posted[4].first, "GAME_OVER");
    EXPECT_EQ(posted[4].second - posted[3].second, 200 + 1500);
}

// A pacing whose game-over pause really waits, so the test can stop the game meanwhile.
class HeldGameOver : public ZeltoPacing {
public:
    std::promise<void> entered;
    // Runs on the dispatcher's thread. Only the first pause of 1500 is held, for a minute; every
    // other one is skipped.
    std::chrono::milliseconds pause(std::chrono::milliseconds nominal) override {
        // The size is tested first, so other pauses leave the flag alone. The exchange lets
        // set_value run once; a second call on the same promise would throw.
        if (nominal.count() == 1500 && !signalled_.exchange(true)) {
            entered.set_value();
            return std::chrono::milliseconds(60000);
        }
        return std::chrono::milliseconds(0);
    }
    int64_t nowMs() const override { return 0; }
    bool isRealTime() const override { return false; }

private:
    std::atomic<bool> signalled_{false};
};

TEST_F(DispatcherThread, StopDuringTheGameOverPauseDropsTheGameOver) {
    auto pacing = std::make_shared<HeldGameOver>();
    std::future<void> inPause = pacing->entered.get_future();
    dispatcher->setPacing(pacing);
    {
        auto lock = mgr->lock();
        dispatcher->start();
        state.score = 50;
        setHand(1, {cid(4, 's')});
        turnOf(1, true);
        mgr->throwCard(1, cid(4, 's'), false);
    }
    // Ready means the game over has been taken from the queue but not yet posted.
    ASSERT_EQ(inPause.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto started = std::chrono::steady_clock::now();
    dispatcher->stopCurrentGame();
    dispatcher->stopAndWait();
    // The held pause lasts 60 seconds, so finishing within 10 proves that it was cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)); // the stop woke it
    // Delivers whatever still waits for the table, so a game over that had slipped through would
    // show up.
    driver->pump();
    for (const GameDriver::Seen& s : driver->seen()) EXPECT_NE(s.name, "GAME_OVER");
    EXPECT_FALSE(dispatcher->isRunning());
}

TEST_F(DispatcherThread, ThreadlessStopAfterTheGameOverWasTakenDropsIt) {
    // The fixture's threaded driver must be gone before another one takes over the shared
    // dispatcher.
    driver.reset();
    GameDriver threadless(GameDriver::Mode::Threadless);
    threadless.setAutoContinue(false);
    startRound(4, 1);
    {
        auto lock = mgr->lock();
        dispatcher->start();
        EXPECT_TRUE(dispatcher->isThreadless());
        state.score = 50;
        setHand(1, {cid(4, 's')});
        turnOf(1, true);
        mgr->throwCard(1, cid(4, 's'), false);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dispatcher->runPass(), ZeltoEventsDispatcher::kPassPause) << i; // three players out, the throw
    // The fifth pass only takes the event and asks for the longer pause; posting it is left to the
    // next pass.
    EXPECT_EQ(dispatcher->runPass(), ZeltoEventsDispatcher::kGameOverPause); // takes the game over
    threadless.runTasks();
    EXPECT_EQ(
        threadless.seenNames(), (std::vector<std::string>{"PLAYER_OUT", "PLAYER_OUT", "PLAYER_OUT", "ANIMATE_CARD"}));
    dispatcher->stopCurrentGame();
    EXPECT_FALSE(dispatcher->isRunning());
    // This is the pass that would have posted the game over had the game not been stopped.
    EXPECT_EQ(dispatcher->runPass(), ZeltoEventsDispatcher::kPassPause); // stopped: nothing
    threadless.runTasks();
    EXPECT_EQ(threadless.seen().size(), 4u);
}

TEST_F(DispatcherThread, LeavingAndStartingAtOnceKeepsOneThreadServingTheNewGame) {
    dispatcher->start();
    ASSERT_TRUE(dispatcher->isRunning());
    dispatcher->stopCurrentGame();
    dispatcher->start(); // the old thread withdraws its stop and goes on
    EXPECT_TRUE(dispatcher->isRunning());
    startRound(4, 5); // a new game; its start event must come through once
    // Drops what was seen so far, so the single GAME_STARTED below can only come from the new
    // game.
    driver->clearSeen();
    mgr->startGame();
    ASSERT_TRUE(waitSeen(1));
    EXPECT_EQ(driver->seenNames(), (std::vector<std::string>{"GAME_STARTED"}));
    // The reverse case: after a stop that was withdrawn, a final stop must still end the thread.
    dispatcher->stop();
    dispatcher->start();
    dispatcher->stopAndWait();
    EXPECT_FALSE(dispatcher->isRunning());
}

TEST(ThreadedGames, WholeGamesWithTheRealDispatcherThread) {
    for (uint32_t seed : {11u, 12u}) {
        ZeltoGameState state; // outlives the driver, which stops the game
        GameDriver driver(GameDriver::Mode::Threaded);
        state.seed = seed;
        // Seed 11 gives four players, seed 12 gives two.
        state.nbPlayers = seed % 2 ? 4 : 2;
        state.level = 3;
        driver.startGame(state);
        ASSERT_TRUE(driver.runToGameOver()) << seed;
        EXPECT_TRUE(state.gameOver);
        EXPECT_EQ(driver.seen().back().name, "GAME_OVER");
    }
}

// What a table sees of one whole game, event by event.
std::vector<std::string> wholeGame(GameDriver::Mode mode, uint32_t seed, int players) {
    ZeltoGameState state; // outlives the driver, which stops the game
    GameDriver driver(mode);
    state.seed = seed;
    state.nbPlayers = players;
    state.level = 3;
    driver.startGame(state);
    // An EXPECT because the ASSERT macros return without a value, which a function returning a
    // vector cannot do.
    EXPECT_TRUE(driver.runToGameOver()) << seed;
    std::vector<std::string> seen;
    // Times are left out: the modes are compared by content and order only.
    for (const GameDriver::Seen& s : driver.seen())
        seen.push_back(s.name + " " + std::to_string(int(s.type)) + " " + std::to_string(s.playerId) + " "
            + std::to_string(s.cardId) + " " + std::to_string(s.secondCardId) + " " + std::to_string(s.meldId));
    return seen;
}

TEST(ThreadedGames, TheThreadlessModeRaisesTheSameEventsInTheSameOrder) {
    for (auto [seed, players] : {std::pair{31u, 4}, std::pair{32u, 2}}) {
        std::vector<std::string> threaded = wholeGame(GameDriver::Mode::Threaded, seed, players);
        std::vector<std::string> threadless = wholeGame(GameDriver::Mode::Threadless, seed, players);
        // Keeps two empty or broken-off games from passing as equal.
        ASSERT_GT(threaded.size(), 50u);
        EXPECT_EQ(threadless, threaded) << seed;
        // The threadless game ran last, so its driver must have switched the shared dispatcher
        // back.
        EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isThreadless());
    }
}

TEST(ThreadedGames, OnlineGameSendsFromTheDispatcherThread) {
    ZeltoGameState state; // outlives the driver, which stops the game
    GameDriver driver(GameDriver::Mode::Threaded);
    state.seed = 21;
    state.offline = false;
    state.nbPlayers = 2;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    mgr->initDeck();
    ZeltoGameManager::seedGenerator(state.seed);
    state.starterId = 0;
    ZeltoEventsDispatcher::getInstance()->start();
    mgr->initNewGame(&state);
    // The local seat plays on (smart) auto-play, so the computer logic plays it and its
    // moves are sent.
    mgr->players[0]->autoPlay = true;
    mgr->players[0]->userName = "me";
    ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(ZeltoEvent::GameStarted, 0));
    ASSERT_TRUE(driver.runToGameOver());
    std::vector<std::string> sent = driver.sent();
    ASSERT_FALSE(sent.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix: each message names the local seat and opens with its list of actions.
    for (const std::string& s : sent) EXPECT_EQ(s.rfind(R"({"U":"me","AS":[{"T":)", 0), 0u) << s;
}

} // namespace
