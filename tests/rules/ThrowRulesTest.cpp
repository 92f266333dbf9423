// What the rules say of a hand card before a throw or a placement: the reason a move is refused,
// for the local player's touches, the shell's probe and the scripted players alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/ZeltoThrowRules.h"
#include "tests/rules/RulesTestUtil.h"

namespace {

using rt::cid;

// Each test begins with a two-seat round, and player 0 is the one whose moves are judged.
class ThrowRules : public rt::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startRound(2, 1);
    }
};

// Walks throwRefusal through its reasons and the order in which they win. A missing draw comes
// before the fit: the 8 of hearts would extend the run, yet the answer is kNotDrawnYet. A joker
// the run takes is reported as kFitsTableMeld, not as kJokerKept.
TEST_F(ThrowRules, EachRefusedThrowHasItsReasonAndTheRestMayGo) {
    const int fits = cid(8, 'h'), plain = cid(12, 's'), joker = cid(15, 'c'), taken = cid(4, 'd');
    struct Case {
        const char* what;
        std::function<void(ZeltoPlayer*)> prepare;
        bool runOnTable; // the run 5-6-7 of hearts, which takes the 8 and any joker
        int cardId;
        HandMoveRefusal expected;
    };
    auto drawn = [this](ZeltoPlayer*) { turnOf(0, true); };
    // The count is captured by value because the returned function runs in the loop below, after
    // this call has ended.
    auto laid = [this](int cards) {
        return [this, cards](ZeltoPlayer* me) {
            turnOf(0, true);
            me->cardsOnTable = cards;
        };
    };
    // The 4 of diamonds does not fit a run of hearts, so the rows using this state test the taken
    // card alone and not the table melds.
    auto tookTheDiscard = [this, taken](ZeltoPlayer* me) {
        turnOf(0, true);
        me->mustOpen = true;
        me->lastDrawnCard = card(taken);
    };
    // The rows around 14 laid cards pin an uneven rule. A card that fits a meld is refused at 13
    // and again at 15, and goes only at 14. A joker no meld takes is kept at 13 but goes at both
    // 14 and 15.
    const Case cases[] = {
        {"before drawing", [this](ZeltoPlayer*) { turnOf(0, false); }, true, plain, HandMoveRefusal::kNotDrawnYet},
        {"before drawing, even a card that fits", [this](ZeltoPlayer*) { turnOf(0, false); }, true, fits,
            HandMoveRefusal::kNotDrawnYet},
        {"another card than the one taken from the discard pile", tookTheDiscard, true, plain,
            HandMoveRefusal::kKeepTakenCard},
        {"the card taken from the discard pile, thrown back", tookTheDiscard, true, taken, HandMoveRefusal::kNone},
        {"a card a table meld takes", drawn, true, fits, HandMoveRefusal::kFitsTableMeld},
        {"a card a table meld takes, 13 cards laid", laid(13), true, fits, HandMoveRefusal::kFitsTableMeld},
        {"a card a table meld takes, 15 cards laid", laid(15), true, fits, HandMoveRefusal::kFitsTableMeld},
        {"a card a table meld takes, the whole hand laid", laid(14), true, fits, HandMoveRefusal::kNone},
        {"a joker a table run takes", laid(13), true, joker, HandMoveRefusal::kFitsTableMeld},
        {"a joker with nothing on the table", drawn, false, joker, HandMoveRefusal::kJokerKept},
        {"a joker no meld takes, 13 cards laid", laid(13), false, joker, HandMoveRefusal::kJokerKept},
        {"a joker no meld takes, the whole hand laid", laid(14), false, joker, HandMoveRefusal::kNone},
        {"a joker no meld takes, 15 cards laid", laid(15), false, joker, HandMoveRefusal::kNone},
        {"a card no meld takes", drawn, true, plain, HandMoveRefusal::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new round for each row, so that mustOpen, lastDrawnCard and cardsOnTable from the row
        // before do not decide this one.
        startRound(2, 1);
        auto lock = mgr->lock();
        if (c.runOnTable) tableMeld(1, {cid(5, 'h'), cid(6, 'h'), cid(7, 'h')});
        setHand(0, {cid(2, 'c'), fits, cid(9, 'd'), plain, joker, taken});
        ZeltoPlayer* me = player(0);
        c.prepare(me);
        const HandMoveRefusal got = ZeltoThrowRules::throwRefusal(*mgr, *me, *card(c.cardId));
        EXPECT_EQ(got, c.expected) << ZeltoThrowRules::name(got);
    }
}

TEST_F(ThrowRules, AtAnOnlineTableTheLastCardOfADrawnTurnIsThrownNeverPlaced) {
    struct Case {
        const char* what;
        bool offline;
        bool drawn;
        int handSize;
        HandMoveRefusal expected;
    };
    // The first row is the only refusal; each row after it changes one condition, namely hand
    // size, draw or table kind, and that alone lifts it.
    const Case cases[] = {
        {"online, drawn, one card left", false, true, 1, HandMoveRefusal::kLastCardPlaced},
        {"online, drawn, two cards left", false, true, 2, HandMoveRefusal::kNone},
        {"online, not drawn, one card left", false, false, 1, HandMoveRefusal::kNone},
        {"offline, drawn, one card left", true, true, 1, HandMoveRefusal::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lock = mgr->lock();
        // No round is started between these rows, so the table kind, the turn and the hand are all
        // set again each time.
        state.offline = c.offline;
        turnOf(0, c.drawn);
        setHand(0, c.handSize == 1 ? std::vector<int>{cid(8, 'h')} : std::vector<int>{cid(8, 'h'), cid(9, 'h')});
        EXPECT_EQ(ZeltoThrowRules::placementRefusal(state, *player(0)), c.expected);
    }
}

} // namespace
