// The game events at the table: each move's animation and the moment its continuation runs,
// the animation queue, the melds on the table, the marks of players who are out and the turn
// pointers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Device.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoStateHash.h"
#include "table/ScoreLayer.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/TableHarness.h"
#include "tests/table/RecordingTheme.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameLayout.h"

using rt::cid;

namespace {

constexpr double kFrame = 1.0 / 60;

class TableEvents : public TableFixture {
protected:
    // A game event as the dispatcher raises it, with a continuation that notes when it ran.
    ZeltoCustomEventData event(ZeltoEvent type, ZeltoPlayer* p, Card* c, double* continuedAt = nullptr) {
        ZeltoCustomEventData ev;
        ev.type = type;
        ev.player = p;
        ev.card = c;
        if (continuedAt) {
            *continuedAt = -1;
            ev.callback = [this, continuedAt] { *continuedAt = app().elapsed(); };
        }
        return ev;
    }
    std::vector<int> ids(const std::vector<Card*>& cards) { return rt::ids(cards); }
};

TEST_F(TableEvents, EachDrawAndThrowContinuesAndEndsAtItsMoment) {
    ASSERT_TRUE(openIdle(4));
    enum Where { MainDeck, DiscardPile, AwayFromPiles, ItsSeat };
    struct Case {
        const char* what;
        ZeltoEvent type;
        int playerId;
        Where where;
        double continues, ends;
    };
    const Case cases[] = {
        {"computer draw from the main deck", ZeltoEvent::TakeFromMainDeck, 1, MainDeck, 1.5, 1.6},
        {"computer draw from the discard pile", ZeltoEvent::TakeFromTrash, 2, DiscardPile, 1.5, 1.6},
        {"local tap on the main deck", ZeltoEvent::TakeFromMainDeck, 0, MainDeck, 0.5, 0.6},
        {"local drag from the main deck into the hand", ZeltoEvent::TakeFromMainDeck, 0, AwayFromPiles, 0.0, 0.1},
        {"computer throw", ZeltoEvent::CardThrown, 3, ItsSeat, 0.4, 0.5},
        {"local throw laid on the pile by the touch", ZeltoEvent::CardThrown, 0, DiscardPile, 0.0, 0.1},
        {"local throw from the hand", ZeltoEvent::CardThrown, 0, ItsSeat, 0.4, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZeltoPlayer* p = player(c.playerId);
        Card* moved = c.type == ZeltoEvent::CardThrown ? p->hand.front() : mgr->mainDeck.back();
        const plat::Vec2 at = c.where == MainDeck ? table->mainDeckPosition
            : c.where == DiscardPile              ? table->discardPilePosition
            : c.where == ItsSeat                  ? table->seatPoint(p)
                                                  : plat::Vec2(800, 200);
        moved->updatePosition(at.x, at.y, true);
        if (c.type == ZeltoEvent::CardThrown) {
            // The game has already moved the card from the hand to the pile.
            auto lock = mgr->lock();
            p->hand.erase(p->hand.begin());
            mgr->trash.push_back(moved);
        }
        double continued = -1;
        const double start = app().elapsed();
        dispatch("ANIMATE_CARD", event(c.type, p, moved, &continued));
        EXPECT_TRUE(table->animating || c.ends <= 0.1);
        const double ended =
            secondsUntil([&] { return !table->animating && !table->isScheduled("delayed_animation"); });
        ASSERT_GE(continued, 0) << "the continuation never ran";
        EXPECT_NEAR(continued - start, c.continues, 2.5 * kFrame);
        EXPECT_NEAR(ended, c.ends, 2.5 * kFrame);
        if (c.type != ZeltoEvent::CardThrown) {
            // The card is in its hand's place (refreshed at the end of the step when it is in the hand).
            EXPECT_NEAR(
                moved->getSprite()->getPositionY(), c.where == AwayFromPiles ? 200 : table->seatPoint(p).y, 1.0);
        } else {
            EXPECT_EQ(moved->getSprite()->getPosition(), table->discardPilePosition);
            EXPECT_FALSE(moved->hidden);
        }
    }
    EXPECT_TRUE(table->eventQueue.empty());
}

TEST_F(TableEvents, LaidMeldsPlacementsAndJokerSwapsShowWhatTheTableHolds) {
    ASSERT_TRUE(openIdle(4));
    const int joker1 = cid(15, 'h'), joker2 = cid(15, 'c');
    {
        auto lock = mgr->lock();
        rt::setHand(mgr, 0,
            {cid(5, 'h'), joker1, cid(7, 'h'), cid(9, 's'), joker2, cid(11, 's'), cid(6, 'h'), cid(10, 's'),
                cid(2, 'd'), cid(3, 'c'), cid(4, 'c')});
    }
    table->refreshHand(player(0));
    // Two melds: the layout gives the local player's row; the last one has three cards more.
    layMelds(0, {{cid(5, 'h'), joker1, cid(7, 'h')}, {cid(9, 's'), joker2, cid(11, 's')}}, {6, 10});
    ASSERT_GT(secondsUntil([&] { return table->animating; }, 1), 0);
    // The cards of a meld 0.1 s apart, half a second more after each meld.
    EXPECT_NEAR(secondsUntil([&] { return !table->animating; }), 1.6, 3 * kFrame);
    ASSERT_EQ(table->meldHolders.size(), 2u);
    std::vector<CardSuit*> onTable;
    {
        auto lock = mgr->lock();
        onTable = mgr->tableMelds;
    }
    ASSERT_EQ(onTable.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        CardSuitHolder* h = table->meldHolders[i];
        EXPECT_EQ(ids(h->cardSuit->cards), ids(onTable[i]->cards)) << i;
        EXPECT_FLOAT_EQ(h->scale, 0.6f);
        for (Card* c : h->cardSuit->cards) {
            EXPECT_FALSE(c->hidden);
            EXPECT_FLOAT_EQ(c->getSprite()->getScale(), 0.6f);
        }
    }
    EXPECT_FLOAT_EQ(table->meldHolders[0]->position.y, table->meldHolders[1]->position.y);
    EXPECT_LT(table->meldHolders[0]->position.x, table->meldHolders[1]->position.x);

    // A player who did not open with the minimum puts a natural card in a joker's place: the
    // joker leaves play, and the meld on screen loses it too.
    auto place = [&](int cardId, CardSuit* meld) {
        auto* a = new ZeltoActionData(ZeltoEvent::CardPlaced, 0);
        a->card = CardModel::fromCard(card(cardId));
        a->meld = new CardSuitModel(meld->id);
        a->ownsRecords = true;
        ZeltoEventsDispatcher::getInstance()->processActions(a);
    };
    player(0)->openedWithMinimum = false;
    place(cid(6, 'h'), onTable[0]);
    ASSERT_GT(secondsUntil([&] { return table->animating; }, 1), 0);
    EXPECT_NEAR(secondsUntil([&] { return !table->animating; }), 0.7, 3 * kFrame);
    EXPECT_EQ(ids(table->meldHolders[0]->cardSuit->cards), ids(onTable[0]->cards));
    EXPECT_EQ(std::count(onTable[0]->cards.begin(), onTable[0]->cards.end(), card(joker1)), 0);
    EXPECT_FALSE(card(joker1)->getSprite()->isVisible());

    // A player who opened with the minimum takes the joker into the hand.
    player(0)->openedWithMinimum = true;
    place(cid(10, 's'), onTable[1]);
    ASSERT_GT(secondsUntil([&] { return table->animating; }, 1), 0);
    EXPECT_NEAR(secondsUntil([&] { return !table->animating; }), 1.2, 3 * kFrame);
    EXPECT_EQ(ids(table->meldHolders[1]->cardSuit->cards), ids(onTable[1]->cards));
    EXPECT_GE(player(0)->findInHand(joker2), 0);
    EXPECT_TRUE(card(joker2)->getSprite()->isVisible());
    EXPECT_NEAR(card(joker2)->getSprite()->getScale(), player(0)->seatScale, 1e-4);

    // The next deal shows the joker that left play again.
    table->distributeCards({});
    EXPECT_TRUE(card(joker1)->getSprite()->isVisible());
}

TEST_F(TableEvents, ShowingAMoveLateLeavesTheGamesCardsAsTheGameHasThem) {
    // The table shows the moves after the game has made them: at an online table the relayed
    // moves of a turn come faster than their animations. A joker that left a meld of queens and
    // now stands for a six in a meld of sixes must still stand for a six while the meld on
    // screen catches up with the queens (the online soak saw a client's digest differ at the
    // throw that came in between).
    ASSERT_TRUE(openIdle(4));
    const int joker = cid(15, 'h');
    const int qh = cid(12, 'h'), qc = cid(12, 'c'), qs = cid(12, 's'), qd = cid(12, 'd');
    {
        auto lock = mgr->lock();
        rt::setHand(mgr, 0, {qh, qc, joker, cid(6, 'h'), cid(6, 'c'), cid(6, 'd'), qs, qd, cid(2, 's'), cid(4, 'c')});
    }
    table->refreshHand(player(0));
    layMelds(0, {{qh, qc, joker}, {cid(6, 'h'), cid(6, 'c'), cid(6, 'd')}}, {12});
    ASSERT_GT(secondsUntil([&] { return table->animating; }, 1), 0);
    ASSERT_GT(secondsUntil([&] { return !table->animating; }), 0);
    ASSERT_EQ(table->meldHolders.size(), 2u);
    CardSuit* queens = nullptr;
    CardSuit* sixes = nullptr;
    {
        auto lock = mgr->lock();
        ASSERT_EQ(mgr->tableMelds.size(), 2u);
        queens = mgr->tableMelds[0];
        sixes = mgr->tableMelds[1];
    }
    const std::vector<int> shownQueens = ids(table->meldHolders[0]->cardSuit->cards);

    // The game: the fourth queen, the last queen in the joker's place (the joker back to the
    // hand), the joker to the sixes. None of it is shown yet.
    player(0)->openedWithMinimum = true;
    ASSERT_TRUE(mgr->placeCardInSuit(0, qs, queens->id, -1));
    ASSERT_TRUE(mgr->placeCardInSuit(0, qd, queens->id, -1));
    ASSERT_GE(player(0)->findInHand(joker), 0);
    ASSERT_TRUE(mgr->placeCardInSuit(0, joker, sixes->id, 6));
    {
        auto lock = mgr->lock();
        mgr->events.clear();
    }
    ASSERT_EQ(card(joker)->gameValue, 6);
    ASSERT_TRUE(card(joker)->valueFixed);
    ASSERT_EQ(ids(table->meldHolders[0]->cardSuit->cards), shownQueens);
    const ZeltoStateDigest before = ZeltoStateHash::compute(0);
    std::vector<std::pair<int, bool>> values;
    for (Card* c : mgr->deck) values.push_back({c->gameValue, c->valueFixed});

    // Now the first of those moves is shown: the meld of queens on screen, joker and all, gets
    // the fourth queen.
    ZeltoCustomEventData ev = event(ZeltoEvent::CardPlaced, player(0), card(qs));
    ev.meld = queens;
    dispatch("ANIMATE_CARD", ev);
    ASSERT_GT(secondsUntil([&] { return !table->animating; }), 0);
    EXPECT_EQ(table->meldHolders[0]->cardSuit->cards.size(), 4u);
    EXPECT_EQ(card(joker)->gameValue, 6);
    EXPECT_TRUE(card(joker)->valueFixed);
    EXPECT_EQ(ZeltoStateHash::compute(0).full, before.full);
    for (size_t i = 0; i < mgr->deck.size(); ++i) {
        EXPECT_EQ(mgr->deck[i]->gameValue, values[i].first) << mgr->deck[i]->id;
        EXPECT_EQ(mgr->deck[i]->valueFixed, values[i].second) << mgr->deck[i]->id;
    }
}

TEST_F(TableEvents, APlacementByAComputerFliesFromItsSeatToTheMeld) {
    ASSERT_TRUE(openIdle(4));
    {
        auto lock = mgr->lock();
        rt::setHand(mgr, 0, {cid(8, 'd'), cid(9, 'd'), cid(10, 'd'), cid(2, 's'), cid(3, 's')});
    }
    layMelds(0, {{cid(8, 'd'), cid(9, 'd'), cid(10, 'd')}});
    ASSERT_GT(secondsUntil([&] { return table->animating; }, 1), 0);
    ASSERT_GT(secondsUntil([&] { return !table->animating; }), 0);
    CardSuit* meld = table->meldHolders.at(0)->cardSuit;
    Card* jack = card(cid(11, 'd'));
    ZeltoCustomEventData ev = event(ZeltoEvent::CardPlaced, player(2), jack);
    CardSuit tableMeld;
    tableMeld.id = meld->id;
    ev.meld = &tableMeld;
    dispatch("ANIMATE_CARD", ev);
    EXPECT_EQ(jack->getSprite()->getPosition(), table->seatPoint(player(2)));
    EXPECT_NEAR(secondsUntil([&] { return !table->animating; }), 0.7, 3 * kFrame);
    EXPECT_EQ(meld->cards.size(), 4u);
    EXPECT_EQ(meld->cards.front(), jack); // runs show the highest card first
    EXPECT_FALSE(jack->hidden);
    EXPECT_NEAR(jack->getSprite()->getPositionY(), table->meldHolders[0]->position.y, 0.5);

    // A placement on a meld the table does not show is not animated; the step still ends.
    tableMeld.id = 99;
    ev.card = card(cid(12, 'd'));
    dispatch("ANIMATE_CARD", ev);
    EXPECT_TRUE(table->animating);
    EXPECT_NEAR(secondsUntil([&] { return !table->animating; }), 0.1, 2 * kFrame);
}

TEST_F(TableEvents, ARedealArrivingWhileAThrowAnimatesIsDealtAgain) {
    ASSERT_TRUE(openIdle(2));
    Card* thrown = player(0)->hand.back();
    {
        // Nothing left to refill the main deck with: the throw ends the round as a redeal.
        auto lock = mgr->lock();
        mgr->mainDeck.clear();
        mgr->trash.clear();
    }
    auto* a = new ZeltoActionData(ZeltoEvent::CardThrown, 0);
    a->card = CardModel::fromCard(thrown);
    a->ownsRecords = true;
    ZeltoEventsDispatcher::getInstance()->processActions(a);
    ASSERT_TRUE(state->redeal);
    // The throw animates for half a second; the redeal comes 200 ms after it and waits.
    ASSERT_GT(secondsUntil([&] { return !table->eventQueue.empty(); }, 1), 0);
    EXPECT_EQ(table->eventQueue.front().type, ZeltoEvent::Freesh);
    EXPECT_TRUE(table->animating);
    // When the throw's step ends, the round ends and the next one is dealt.
    EXPECT_GT(secondsUntil([&] { return state->round == 1 && table->skipButton->isVisible(); }, 3), 0);
    EXPECT_TRUE(table->eventQueue.empty());
    EXPECT_TRUE(table->scoreBoard->sliding || table->scoreBoard->getPositionY() == 0);
}

TEST_F(TableEvents, ARefillStacksTheMainDeckAgainAndTheThrowFollowsAfterItsPause) {
    ASSERT_TRUE(openIdle(2));
    std::vector<Card*> pile;
    Card* thrown = player(0)->hand.back();
    {
        // An empty main deck and ten cards on the discard pile: the throw refills the main deck.
        auto lock = mgr->lock();
        pile.assign(mgr->mainDeck.begin(), mgr->mainDeck.begin() + 10);
        mgr->mainDeck.clear();
        mgr->trash = pile;
    }
    table->discardTopZ = 140;
    pacer->clearPosted();
    audio().clear();
    auto* a = new ZeltoActionData(ZeltoEvent::CardThrown, 0);
    a->card = CardModel::fromCard(thrown);
    a->ownsRecords = true;
    ZeltoEventsDispatcher::getInstance()->processActions(a);
    ASSERT_GT(secondsUntil([&] { return !postedAt("ANIMATE_CARD").empty(); }, 5), 0);
    const auto refills = postedAt("REFILL_MAIN_DECK");
    ASSERT_EQ(refills.size(), 1u);
    EXPECT_EQ(postedAt("ANIMATE_CARD").front() - refills.front(), 3200);
    EXPECT_EQ(table->discardTopZ, 100); // counted again from its base
    EXPECT_EQ(audio().effectsPlayed().front(), "sounds/refill.wav");
    app().frames(1); // the throw arrives and goes on top
    EXPECT_EQ(table->discardTopZ, 101);
    std::vector<Card*> refilled;
    {
        auto lock = mgr->lock();
        refilled = mgr->mainDeck;
    }
    ASSERT_EQ(refilled.size(), 10u); // the discard pile but the card just thrown
    const plat::Vec2 base = table->mainDeckHolder->getPosition();
    for (size_t k = 0; k < refilled.size(); ++k) {
        plat::Sprite* s = refilled[k]->getSprite();
        const int q = 5 * ((static_cast<int>(k) - 54) / 6);
        EXPECT_EQ(s->getPosition(),
            plat::Vec2(
                static_cast<float>(static_cast<int>(base.x) + q), static_cast<float>(static_cast<int>(base.y) - q)))
            << k;
        EXPECT_TRUE(refilled[k]->hidden);
        EXPECT_FLOAT_EQ(s->getRotation(), 45);
        EXPECT_EQ(s->getLocalZOrder(), static_cast<int>(k));
    }
}

TEST_F(TableEvents, RoundAndGameEndsWaitForTheAnimationsBeforeThem) {
    ASSERT_TRUE(openIdle(4));
    // A round over behind a computer's draw: handled when the draw's step ends.
    double drawn = -1, roundContinued = -1;
    dispatch("ANIMATE_CARD", event(ZeltoEvent::TakeFromMainDeck, player(1), mgr->mainDeck.back(), &drawn));
    const double start = app().elapsed();
    dispatch("ROUND_OVER", event(ZeltoEvent::RoundOver, player(1), nullptr, &roundContinued));
    EXPECT_EQ(table->eventQueue.size(), 1u);
    ASSERT_GT(secondsUntil([&] { return roundContinued >= 0; }, 3), 0);
    EXPECT_NEAR(roundContinued - start, 1.6, 2.5 * kFrame);
    EXPECT_TRUE(table->scoreBoard->sliding);

    // A game over behind two queued events: shown after them, without its continuation.
    double gameContinued = -1;
    dispatch("ANIMATE_CARD", event(ZeltoEvent::TakeFromMainDeck, player(2), mgr->mainDeck.back()));
    dispatch("ANIMATE_CARD", event(ZeltoEvent::CardThrown, player(2), player(2)->hand.front()));
    dispatch("GAME_OVER", event(ZeltoEvent::GameOver, player(2), nullptr, &gameContinued));
    EXPECT_EQ(table->eventQueue.size(), 2u);
    state->winnerId = 2;
    const double over = secondsUntil([&] { return table->winLayer->isVisible(); }, 5);
    EXPECT_NEAR(over, 1.6 + 0.5, 3 * kFrame);
    EXPECT_LT(gameContinued, 0);
    EXPECT_TRUE(table->eventQueue.empty());
    EXPECT_FALSE(ZeltoEventsDispatcher::getInstance()->isRunning());
}

TEST_F(TableEvents, LayDownTimersAreNamedByTheHoldersPlaceAndADealCancelsThem) {
    ASSERT_TRUE(openIdle(4));
    {
        auto lock = mgr->lock();
        rt::setHand(mgr, 0,
            {cid(2, 'h'), cid(2, 'c'), cid(2, 'd'), cid(4, 'h'), cid(4, 'c'), cid(4, 'd'), cid(6, 'h'), cid(6, 'c'),
                cid(6, 'd'), cid(8, 'h'), cid(8, 'c'), cid(8, 'd'), cid(12, 's'), cid(13, 's')});
    }
    layMelds(0, {{cid(2, 'h'), cid(2, 'c'), cid(2, 'd')}, {cid(4, 'h'), cid(4, 'c'), cid(4, 'd')}});
    ASSERT_GT(secondsUntil([&] { return !table->animating && table->meldHolders.size() == 2; }, 3), 0);
    layMelds(0, {{cid(6, 'h'), cid(6, 'c'), cid(6, 'd')}, {cid(8, 'h'), cid(8, 'c'), cid(8, 'd')}});
    ASSERT_GT(secondsUntil([&] { return table->meldHolders.size() == 4; }, 1), 0);
    EXPECT_TRUE(table->isScheduled("refresh_holder_2"));
    EXPECT_TRUE(table->isScheduled("refresh_holder_3"));
    EXPECT_FALSE(table->isScheduled("refresh_holder_0"));
    // A new round while they are pending: the holders go, and so do their timers.
    dispatch("ROUND_STARTED", event(ZeltoEvent::RoundStarted, player(0), nullptr));
    EXPECT_TRUE(table->meldHolders.empty());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(table->isScheduled("refresh_holder_" + std::to_string(i))) << i;
    app().advance(3);
}

TEST_F(TableEvents, EventsWithoutAListenerChangeNothing) {
    ASSERT_TRUE(openIdle(2));
    const size_t actions = plat::Director::getInstance().getActionManager().getNumberOfRunningActions();
    for (const char* name : {"START_TIMER_GET", "START_TIMER_THROW", "STOP_TIMER", "AUTO_PLAY_OFF"}) {
        EXPECT_EQ(plat::Director::getInstance().getEventDispatcher().customListenerCount(name), 0u) << name;
        plat::Director::getInstance().getEventDispatcher().dispatchCustomEvent(name, nullptr);
    }
    EXPECT_FALSE(table->animating);
    EXPECT_TRUE(table->eventQueue.empty());
    EXPECT_EQ(plat::Director::getInstance().getActionManager().getNumberOfRunningActions(), actions);
}

TEST_F(TableEvents, APlayerOutGetsASkullAtItsSeat) {
    ASSERT_TRUE(openIdle(4));
    struct Case {
        int playerId;
        plat::Vec2 at;
        float scale;
    };
    const Case cases[] = {{0, {800, 92}, 2}, {1, {1568, 450}, 1}, {2, {800, 868}, 1}, {3, {32, 450}, 1}};
    for (const Case& c : cases) dispatch("PLAYER_OUT", event(ZeltoEvent::PlayerOut, player(c.playerId), nullptr));
    const auto& skulls = table->marksLayer->getChildren();
    ASSERT_EQ(skulls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skulls[i]->getPosition(), cases[i].at);
        EXPECT_FLOAT_EQ(skulls[i]->getScale(), cases[i].scale);
        EXPECT_EQ(skulls[i]->getAnchorPoint(), plat::Vec2(0.5f, 0.5f));
    }
    // A new game clears the marks.
    dispatch("GAME_STARTED", event(ZeltoEvent::GameStarted, player(0), nullptr));
    EXPECT_TRUE(table->marksLayer->getChildren().empty());
}

TEST_F(TableEvents, TurnPointersFollowThePlayersStatus) {
    ASSERT_TRUE(openIdle(4));
    auto* theme = new RecordingTheme(table->visibleSize);
    table->theme.reset(theme);
    auto statusShown = [&](int id) { return theme->lastShown(table->turnPointers.at(id)); };
    ZeltoPlayer* p1 = player(1);
    p1->canDraw = true;
    player(0)->canDraw = player(0)->hasDrawn = false;
    player(0)->penaltyTurns = 2;
    table->refreshTurnPointer(p1); // and its previous player, the local one
    EXPECT_EQ(statusShown(1), PlayerStatus::Active);
    EXPECT_EQ(statusShown(0), PlayerStatus::Penalized);
    player(0)->penaltyTurns = 0;
    player(2)->isOut = true;
    table->refreshTurnPointer(player(3));
    EXPECT_EQ(statusShown(2), PlayerStatus::Out);
    EXPECT_EQ(statusShown(3), PlayerStatus::Idle);
    // A new round shows the starter active whatever its flags.
    state->starterId = 3;
    table->resetTurnPointers();
    EXPECT_EQ(statusShown(3), PlayerStatus::Active);
    // The local player's turn vibrates when the menu's switch is on.
    plat::Device::clearVibrations();
    player(0)->canDraw = true;
    table->refreshTurnPointer(player(0));
    EXPECT_TRUE(plat::Device::vibrations().empty());
    table->vibrationOn = true;
    table->refreshTurnPointer(player(0));
    EXPECT_EQ(plat::Device::vibrations(), std::vector<float>{0.4f});
    table->refreshTurnPointer(nullptr); // changes nothing
    // A skipped turn refreshes the current player's pointer.
    theme->toggles.clear();
    state->currentPlayerId = 1;
    dispatch("SKIP_TURN", ZeltoCustomEventData());
    ASSERT_FALSE(theme->toggles.empty());
    EXPECT_EQ(theme->toggles.front().first, table->turnPointers.at(1));
}

TEST_F(TableEvents, TheMinimumCountsUpToTheNewMinimum) {
    ASSERT_TRUE(openIdle(2));
    table->refreshMinDrop(61, false);
    EXPECT_EQ(table->minimumLabel->getString(), "61");
    state->currentMinimum = 65;
    table->refreshMinDrop(0, true);
    EXPECT_FLOAT_EQ(table->minimumLabel->getScale(), 1.5f);
    EXPECT_EQ(table->minimumLabel->getTextColor(), plat::Color4B(200, 20, 20, 255));
    std::vector<std::string> shown;
    secondsUntil([&] {
        if (shown.empty() || shown.back() != table->minimumLabel->getString())
            shown.push_back(table->minimumLabel->getString());
        return table->minimumLabel->getNumberOfRunningActions() == 0;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"61", "62", "63", "64", "65"}));
    EXPECT_FLOAT_EQ(table->minimumLabel->getScale(), 1.0f);
    EXPECT_EQ(table->minimumLabel->getTextColor(), plat::Color4B(255, 255, 255, 255));
    // Nothing to count when the label already shows the minimum or more.
    table->refreshMinDrop(0, true);
    EXPECT_EQ(table->minimumLabel->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(table->minimumLabel->getString(), "65");
}

} // namespace
