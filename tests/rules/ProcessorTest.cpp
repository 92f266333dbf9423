/*
 * Drives the game dispatcher with hand-built actions and checks the engine state, the queued
 * events, the names shown to the table and the messages sent. The fixture deals a round for four
 * and holds back continuations, so each test decides what happens next. Most tests set up hands
 * and turn flags, pass in an action, then either read the manager's queue directly or pump the
 * driver and read what it saw. The queue and the driver's record both accumulate, which is why
 * tests clear them before the step they measure. The last test uses no fixture and plays whole
 * computer games, checking the cards at every shown event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/rules/RulesTestUtil.h"
#include "tests/support/GameDriver.h"

namespace {

using rt::cid;

class Processor : public rt::GameFixture {
protected:
    std::unique_ptr<GameDriver> driver;
    ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();

    void SetUp() override {
        GameFixture::SetUp();
        driver = std::make_unique<GameDriver>(GameDriver::Mode::Inline);
        // With automatic continuation off, an event's callback is not run after the event is
        // shown. The round therefore stands still between a test's own calls instead of being
        // played on by the computer seats.
        driver->setAutoContinue(false);
        startRound(4, 1);
    }
    void TearDown() override {
        // The driver stops the game when it is destroyed, so it has to go while the fixture's game
        // state still exists.
        driver.reset();
        GameFixture::TearDown();
    }
    void act(ZeltoEvent type, int playerId) { dispatcher->processActions(new ZeltoActionData(type, playerId)); }
    // Ends player 1's first play phase with a discard so that player 2 may draw.
    void toPlayerTwo() {
        mgr->startPlaying(1);
        mgr->throwCard(1, player(1)->hand.back()->id, false);
    }
    // Pumps first, so events still in the queue are included. The result covers everything seen
    // since the last clearSeen(), not just the latest action.
    std::vector<std::string> names() {
        driver->pump();
        return driver->seenNames();
    }
};

TEST_F(Processor, HumanDrawPhaseWaitsForTheTouch) {
    player(2)->type = PlayerType::Human;
    toPlayerTwo();
    driver->pump();
    driver->clearSeen();
    act(ZeltoEvent::TakeTurn, 2);
    EXPECT_TRUE(names().empty()); // offline: nothing

    state.offline = false;
    act(ZeltoEvent::TakeTurn, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"START_TIMER_GET"}));
    driver->clearSeen();
    // With drawing closed to player 2, the same action starts no timer even online.
    player(2)->canDraw = false;
    act(ZeltoEvent::TakeTurn, 2);
    EXPECT_TRUE(names().empty());
    // A seat driven by the server gets its timer too.
    player(2)->type = PlayerType::Remote;
    player(2)->canDraw = true;
    act(ZeltoEvent::TakeTurn, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"START_TIMER_GET"}));
    driver->clearSeen();
    act(ZeltoEvent::ThrowTurn, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"START_TIMER_THROW"}));
}

// The penalty drops from 2 to 1 and the turn passes from player 2 to player 3. The single
// START_TIMER_GET belongs to player 3 and comes before SKIP_TURN. Player 3 is made human so that
// the turn waits there instead of being played.
TEST_F(Processor, PenalisedTurnIsSkippedAfterTheNextPlayersTurnBegins) {
    state.offline = false;
    player(2)->type = PlayerType::Human;
    player(3)->type = PlayerType::Human;
    toPlayerTwo();
    player(2)->penaltyTurns = 2;
    driver->pump();
    driver->clearSeen();
    act(ZeltoEvent::TakeTurn, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"START_TIMER_GET", "SKIP_TURN"}));
    EXPECT_EQ(player(2)->penaltyTurns, 1);
    EXPECT_EQ(state.currentPlayerId, 3);
    EXPECT_TRUE(player(3)->canDraw);
    EXPECT_FALSE(player(2)->canDraw);
}

// Each row of the table supplies one reason to ignore the discard pile: a hand of two cards, an
// empty pile, or a round state in which dropAllowed is false. A fresh round per row keeps one
// row's changes out of the next.
TEST_F(Processor, ComputerDrawsFromTheMainDeckWhenTheDiscardCannotHelp) {
    struct Case {
        const char* name;
        size_t handSize;
        bool emptyTrash;
        bool safe;
    };
    const Case cases[] = {
        {"two cards", 2, false, false}, {"empty discard pile", 14, true, false}, {"safe turn", 14, false, true}};
    for (const Case& c : cases) {
        startRound(4, 1);
        toPlayerTwo();
        ZeltoPlayer* p = player(2);
        p->hand.resize(c.handSize);
        if (c.emptyTrash) mgr->trash.clear();
        state.dropAllowed = !c.safe;
        // Read before the action, because the draw takes this card off the back of the deck.
        Card* top = mgr->mainDeck.back();
        // Removes the events left by player 1's turn, so that the draw (10) is the only one
        // compared.
        mgr->events.clear();
        act(ZeltoEvent::TakeTurn, 2);
        ASSERT_EQ(eventTypes(), (std::vector<int>{10})) << c.name;
        EXPECT_EQ(p->lastDrawnCard, top) << c.name;
    }
}

TEST_F(Processor, LayDownActionsOfComputersAreIgnored) {
    setHand(1, {cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(2, 's')});
    turnOf(1, true);
    auto* drop = new DropModel();
    drop->playerId = 1;
    auto* meld = new CardSuitModel(0);
    for (int id : {cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}) meld->cards.push_back(rt::model(card(id)));
    drop->newMelds.push_back(meld);
    auto* action = new ZeltoActionData(ZeltoEvent::CardsDropped, 1);
    action->drop = drop;
    // This drop lives on the heap and is handed over with the action. The tests that pass the
    // address of a local DropModel leave this flag alone, since a local must not be freed.
    action->ownsRecords = true;
    dispatcher->processActions(action);
    EXPECT_TRUE(mgr->tableMelds.empty());
    EXPECT_EQ(player(1)->hand.size(), 4u);
}

// The same lay-down that is ignored for a computer is accepted here once the seat is human. Three
// of the four cards go to the table, and the 2 of spades left over is discarded without a
// CardThrown action of its own. The queue shows this as 12 for the lay-down followed by 15 for the
// discard.
TEST_F(Processor, HumanLastCardIsThrownAtOnce) {
    player(1)->type = PlayerType::Human;
    setHand(1, {cid(13, 'h'), cid(13, 'c'), cid(13, 'd'), cid(2, 's')});
    turnOf(1, true);
    DropModel drop;
    drop.playerId = 1;
    auto* meld = new CardSuitModel(0);
    for (int id : {cid(13, 'h'), cid(13, 'c'), cid(13, 'd')}) meld->cards.push_back(rt::model(card(id)));
    drop.newMelds.push_back(meld);
    auto* action = new ZeltoActionData(ZeltoEvent::CardsDropped, 1);
    action->drop = &drop;
    dispatcher->processActions(action);
    EXPECT_TRUE(player(1)->hand.empty());
    EXPECT_EQ(mgr->trash.back()->id, cid(2, 's'));
    // The hand is empty: the round is over.
    EXPECT_TRUE(state.roundOver);
    EXPECT_EQ(eventTypes(), (std::vector<int>{12, 15, 5}));
}

TEST_F(Processor, SimpleAutoPlayEndsAfterItsLastTurn) {
    state.offline = false;
    player(2)->type = PlayerType::Human;
    player(2)->autoPlay = true;
    player(2)->dumbAutoPlay = true;
    // One turn left means the draw uses it up: the count reaches 0 and both auto-play flags go
    // off. The ThrowTurn that follows then only starts the player's timer and discards nothing.
    player(2)->dumbTurnsLeft = 1;
    toPlayerTwo();
    Card* top = mgr->mainDeck.back();
    driver->pump();
    driver->clearSeen();
    mgr->events.clear();
    act(ZeltoEvent::TakeTurn, 2);
    EXPECT_EQ(player(2)->lastDrawnCard, top);
    EXPECT_FALSE(player(2)->autoPlay);
    EXPECT_FALSE(player(2)->dumbAutoPlay);
    EXPECT_EQ(player(2)->dumbTurnsLeft, 0);
    act(ZeltoEvent::ThrowTurn, 2);
    EXPECT_EQ(eventTypes(), (std::vector<int>{10})); // the play phase is the player's own
    std::vector<std::string> seen = names();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "AUTO_PLAY_OFF"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "START_TIMER_THROW"), 1);
}

TEST_F(Processor, SimpleAutoPlayThrowsACardNoMeldTakes) {
    player(2)->type = PlayerType::Human;
    player(2)->autoPlay = true;
    player(2)->dumbAutoPlay = true;
    player(2)->dumbTurnsLeft = 5;
    toPlayerTwo();
    act(ZeltoEvent::TakeTurn, 2);
    Card* drawn = player(2)->lastDrawnCard;
    mgr->events.clear();
    act(ZeltoEvent::ThrowTurn, 2);
    // The draw and the discard each use one from the counter: 5, then 4, then 3.
    EXPECT_EQ(player(2)->dumbTurnsLeft, 3);
    ASSERT_EQ(eventTypes(), (std::vector<int>{15}));
    // The drawn card depends on the deal, so both outcomes are allowed for. An ordinary card is
    // thrown straight back, while a joker is kept and some other card goes.
    if (!drawn->isJoker())
        EXPECT_EQ(mgr->events[0].card, drawn);
    else
        EXPECT_FALSE(mgr->events[0].card->isJoker());
}

TEST_F(Processor, MultipleActionsRunInOrderForOnePlayer) {
    player(3)->type = PlayerType::Human;
    player(3)->hasOpened = true;
    CardSuit* run = tableMeld(2, {cid(6, 'h'), cid(7, 'h'), cid(8, 'h')});
    setHand(3, {cid(9, 'h'), cid(10, 'h'), cid(2, 'c')});
    turnOf(3, false);
    CardModel nine(cid(9, 'h'), 9, int(CardType::Hearts), 9, false);
    CardModel ten(cid(10, 'h'), 10, int(CardType::Hearts), 10, false);
    // The target carries only the meld's id, which is enough for the dispatcher to find the real
    // meld on the table.
    CardSuitModel target(run->id);
    auto* a = new ZeltoActionData(ZeltoEvent::CardPlaced, 0);
    a->card = &ten; // fits only after the nine
    a->meld = &target;
    auto* b = new ZeltoActionData(ZeltoEvent::CardPlaced, 0);
    b->card = &nine;
    b->meld = &target;
    // Both actions were built with player id 0, so the 3 passed here decides whose cards are used.
    // The nine must go first: 6-7-8 grows to 6-7-8-9 and only then takes the ten, giving five
    // cards. In the other order the ten would be refused.
    dispatcher->processMultipleActions(3, {b, a});
    EXPECT_EQ(run->cards.size(), 5u);
    EXPECT_EQ(rt::ids(player(3)->hand), (std::vector<int>{cid(2, 'c')}));
}

TEST_F(Processor, OnlineMovesOfTheLocalPlayerAreSent) {
    state.offline = false;
    ZeltoPlayer* me = player(2);
    me->type = PlayerType::Human;
    me->userName = "me";
    toPlayerTwo();
    driver->pump();
    EXPECT_TRUE(driver->sent().empty()); // player 1 is a computer

    act(ZeltoEvent::TakeFromMainDeck, 2);
    driver->pump();
    ASSERT_EQ(driver->sent().size(), 1u);
    // A draw is sent as its type alone; the card's id is not in the message.
    EXPECT_EQ(driver->sent()[0], R"({"U":"me","AS":[{"T":10}]})");

    // A lay-down with a joker, then a placement of a joker, then the discard.
    CardSuit* run = tableMeld(1, {cid(6, 'h'), cid(7, 'h'), cid(8, 'h')});
    setHand(2, {cid(13, 'h'), cid(13, 'c'), cid(15, 'c'), cid(15, 'h'), cid(2, 's'), cid(3, 's')});
    me->hasDrawn = true;
    DropModel drop;
    drop.playerId = 2;
    auto* m = new CardSuitModel(0);
    for (int id : {cid(13, 'h'), cid(13, 'c'), cid(15, 'c')}) m->cards.push_back(rt::model(card(id)));
    drop.newMelds.push_back(m);
    state.currentMinimum = 20;
    auto* lay = new ZeltoActionData(ZeltoEvent::CardsDropped, 2);
    lay->drop = &drop;
    dispatcher->processActions(lay);
    ASSERT_EQ(mgr->tableMelds.size(), 2u);
    // The fourth argument is the value the joker stands for, here 5, which extends 6-7-8
    // downwards. For the ordinary cards it repeats their own rank.
    CardModel joker(cid(15, 'h'), 15, int(CardType::Hearts), 5, true);
    CardSuitModel target(run->id);
    auto* place = new ZeltoActionData(ZeltoEvent::CardPlaced, 2);
    place->card = &joker;
    place->meld = &target;
    dispatcher->processActions(place);
    CardModel thrown(cid(2, 's'), 2, int(CardType::Spades), 2, false);
    auto* discard = new ZeltoActionData(ZeltoEvent::CardThrown, 2);
    discard->card = &thrown;
    dispatcher->processActions(discard);
    driver->pump();
    std::vector<std::string> sent = driver->sent();
    ASSERT_EQ(sent.size(), 4u);
    // SS maps the new meld's id, 2, to its card ids, and JV maps a joker's id to the value it
    // takes. Card 54 is the joker played as a third 13.
    EXPECT_EQ(sent[1], R"({"U":"me","AS":[{"T":12,"SS":{"2":[49,50,54]},"JV":{"54":13}}]})");
    EXPECT_EQ(sent[2], R"({"U":"me","AS":[{"T":13,"C":53,"S":1,"JV":{"53":5}}]})");
    EXPECT_EQ(sent[3], R"({"U":"me","AS":[{"T":15,"C":8}]})");
    // The discard of a human online stops its timer before it is shown.
    std::vector<std::string> seen = driver->seenNames();
    auto stop = std::find(seen.begin(), seen.end(), "STOP_TIMER");
    ASSERT_NE(stop, seen.end());
    EXPECT_EQ(*(stop + 1), "ANIMATE_CARD");

    // A draw replayed from the server is not sent back.
    mgr->throwCard(3, player(3)->hand.front()->id, false);
    me->canDraw = true;
    // The last argument marks the draw as replayed. The count below stays at four, so neither this
    // draw nor player 3's discard was sent.
    mgr->buyCard(2, CardSource::MainDeck, true);
    driver->pump();
    EXPECT_EQ(driver->sent().size(), 4u);
}

TEST_F(Processor, ContinuationsOfAStoppedGameDoNothing) {
    std::function<void()> next;
    driver->setListener([&](const std::string&, const ZeltoCustomEventData* ev) {
        // Keeps a copy of the discard's continuation so that it can be called by hand after the
        // game has been stopped.
        if (ev && ev->type == ZeltoEvent::CardThrown) next = ev->callback;
    });
    toPlayerTwo();
    driver->pump();
    ASSERT_TRUE(bool(next));
    dispatcher->stopCurrentGame();
    next();
    EXPECT_TRUE(mgr->events.empty());
    EXPECT_TRUE(mgr->players.empty());

    // Events queued before the stop never reach the table.
    startRound(4, 1);
    driver->clearSeen();
    // Queues the start event but does not pump, so the stop arrives while the event is still
    // waiting.
    mgr->startGame();
    dispatcher->stopCurrentGame();
    driver->pump();
    EXPECT_TRUE(driver->seen().empty());
}

// Whole games, single-threaded: every game ends and every card stays accounted for.
TEST(WholeGames, ComputersPlayToTheEnd) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        for (int players : {2, 4}) {
            ZeltoGameState state; // outlives the driver, which stops the game
            GameDriver driver(GameDriver::Mode::Inline);
            state.seed = seed;
            state.nbPlayers = players;
            // Seeds 1, 2 and 3 give levels 2, 3 and 1, so all three levels are played with both
            // two and four players.
            state.level = int(seed % 3) + 1;
            ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
            int checks = 0;
            bool lost = false;
            driver.setListener([&](const std::string&, const ZeltoCustomEventData* ev) {
                if (!ev || lost) return;
                std::set<int> seen;
                // placed counts positions while seen holds distinct ids. A card lying both in a
                // hand and in the discard pile adds two to placed but one to seen, so the sizes
                // differ.
                size_t placed = mgr->trash.size() + mgr->mainDeck.size();
                for (Card* c : mgr->trash) seen.insert(c->id);
                for (Card* c : mgr->mainDeck) seen.insert(c->id);
                for (auto& [id, p] : mgr->players) {
                    placed += p->hand.size();
                    for (Card* c : p->hand) seen.insert(c->id);
                }
                for (CardSuit* m : mgr->tableMelds) {
                    placed += m->cards.size();
                    for (Card* c : m->cards) seen.insert(c->id);
                }
                if (placed == 0) return; // the finished game's table was cleared
                if (seen.size() != placed) {
                    lost = true; // a card in two places
                    return;
                }
                // The size comparison cannot notice a card that is in no pile at all, so the full
                // deck is also checked against the ids found.
                for (Card* c : mgr->deck)
                    if (!seen.count(c->id) && !c->isJoker()) lost = true; // only jokers may leave the play
                ++checks;
            });
            driver.startGame(state);
            ASSERT_TRUE(driver.runToGameOver()) << "seed " << seed << " players " << players;
            EXPECT_FALSE(lost) << "seed " << seed << " players " << players;
            // The listener can return early, so this makes sure the card check really ran and did
            // not pass by doing nothing.
            EXPECT_GT(checks, 10);
            EXPECT_TRUE(state.gameOver);
            EXPECT_EQ(driver.seen().front().name, "GAME_STARTED");
            EXPECT_EQ(driver.seen().back().name, "GAME_OVER");
        }
    }
}

} // namespace
