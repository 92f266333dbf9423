/*
 * Copies a state picture into the running engine and takes one back out of it. Loading goes from
 * the round's fields to the cards, seats, ring, melds and finally the turn, and each step uses
 * what the earlier ones settled: names must be in place before owners are looked up, and the ring
 * before the turn resumes. All cards are claimed through one lookup that gives out each id once.
 * Capturing writes the same fields in room seat order, so that its result can be loaded again.
 */
#include "rules/ZeltoStateRestore.h"

#include <algorithm>
#include <map>
#include <set>

#include "rules/ZeltoGameManager.h"

namespace {

bool isJoker(const Card* c) { return c->cardValue == CardValue::Joker; }

int wrap(int v, int n) { return ((v % n) + n) % n; }

// The players still in, linked in id order; a player who is out points into that ring too, so
// that a walk from it ends.
void relinkRing(ZeltoGameManager& mgr) {
    // With players 0 to 3 and 2 out, the ring is 0, 1, 3 and back to 0; player 2 gets 1 as
    // previous and 3 as next, but nobody in the ring points to 2.
    std::vector<ZeltoPlayer*> in;
    for (auto& [id, p] : mgr.players)
        if (!p->isOut) in.push_back(p);
    if (in.empty()) return;
    const size_t m = in.size();
    for (size_t k = 0; k < m; ++k) {
        in[k]->next = in[(k + 1) % m];
        in[k]->previous = in[(k + m - 1) % m];
    }
    for (auto& [id, p] : mgr.players) {
        if (!p->isOut) continue;
        ZeltoPlayer* after = nullptr;
        ZeltoPlayer* before = nullptr;
        // Relies on `in` being in ascending id order: the first larger id is the nearest after,
        // the last smaller one the nearest before. When there is none, the ends of the list wrap
        // round.
        for (ZeltoPlayer* q : in) {
            if (q->id > id && !after) after = q;
            if (q->id < id) before = q;
        }
        p->next = after ? after : in.front();
        p->previous = before ? before : in.back();
    }
}

} // namespace

ZeltoRestoreResult ZeltoStateRestore::restore(const ServerZeltoGameState& in, int seatOffset) {
    ZeltoRestoreResult out;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    // Lives until the function returns, so it also spans the turn calls at the end.
    ZeltoGameManager::QuietMoves quiet(*mgr);
    ZeltoGameState* st = mgr->state;
    if (!st || mgr->players.empty()) {
        zeltoLog("ZeltoStateRestore: no game to load the state into");
        return out;
    }
    out.loaded = true;
    const int n = int(mgr->players.size());
    const int R = wrap(seatOffset, n);

    // Nothing of the game so far may still run: its queued events and continuations.
    mgr->invalidatePending();
    // The deck must exist before the id lookup is built, or every card of the picture would be
    // skipped.
    if (mgr->deck.empty()) mgr->initDeck();

    // The round's fields.
    st->syncValue = in.CS;
    st->round = in.CRN;
    st->currentMinimum = in.CMD;
    st->tableTurns = in.CLN;
    st->started = true;
    st->roundOver = in.RIO;
    st->gameOver = in.GIO;
    st->redeal = false;
    // Uses the table turns just loaded, so it must follow them: with safeTurn set, 1 turn gives
    // false and 2 gives true.
    st->dropAllowed = !st->safeTurn || st->tableTurns > 1;
    ZeltoGameManager::seedGenerator(uint32_t(in.CS));

    // Cards: each id at most once, in the first place the picture names it.
    std::map<int, Card*> byId;
    // Values and fixed marks left from earlier play are wiped, since the same Card objects are
    // used again.
    for (Card* c : mgr->deck) {
        byId[c->id] = c;
        c->gameValue = int(c->cardValue);
        c->valueFixed = false;
    }
    for (Card* j : mgr->jokerCards) j->gameValue = 15;
    std::set<int> placed;
    // The order of calls decides who keeps a card named twice: discard pile, main deck, hands by
    // seat, then melds. An id in both the discard pile and a hand stays in the pile. Unknown ids
    // are never entered in `placed`.
    auto take = [&](int id, const char* where) -> Card* {
        auto it = byId.find(id);
        if (it == byId.end() || !placed.insert(id).second) {
            zeltoLog("ZeltoStateRestore: card %d of the %s skipped (%s)", id, where,
                it == byId.end() ? "not in the deck" : "given twice");
            ++out.skippedCards;
            return nullptr;
        }
        return it->second;
    };

    // Every player's round state starts afresh; names before the load answer for a picture
    // whose own names do not.
    std::map<int, std::string> namesBefore;
    for (auto& [id, p] : mgr->players) {
        namesBefore[id] = p->userName;
        p->hand.clear();
        p->lastDrawnCard = nullptr;
        p->cardsOnTable = 0;
        p->hasOpened = false;
        p->openedWithMinimum = false;
        p->hasDrawn = false;
        p->canDraw = false;
        p->mustOpen = false;
        p->canDrop = false;
        p->penaltyTurns = 0;
    }

    mgr->trash.clear();
    for (int id : in.T)
        if (Card* c = take(id, "discard pile")) mgr->trash.push_back(c);
    mgr->mainDeck.clear();
    for (int id : in.M)
        if (Card* c = take(id, "main deck")) mgr->mainDeck.push_back(c);

    // Seats.
    std::map<int, bool> outFlag;
    // Hand sizes as the picture lists them, skipped cards included, so that a bad id does not
    // change whether the current player counts as having drawn.
    std::map<int, size_t> handInRecord;
    for (size_t i = 0; i < in.P.size(); ++i) {
        if (int(i) >= n) {
            zeltoLog("ZeltoStateRestore: seat %d is outside the table of %d", int(i), n);
            ++out.skippedSeats;
            continue;
        }
        // With an offset of 1 and four players, room seat 0 is local player 3 and seat 1 is local
        // player 0.
        const int o = wrap(int(i) - R, n);
        ZeltoPlayer* p = mgr->getPlayer(o);
        if (!p) {
            ++out.skippedSeats;
            continue;
        }
        const ZeltoPlayerState& ps = in.P[i];
        zeltoLog("player %s local %d , server %d", ps.U.c_str(), o, int(i));
        p->userName = ps.U;
        p->score = ps.SC;
        for (int id : ps.H)
            if (Card* c = take(id, "hand")) p->hand.push_back(c);
        handInRecord[o] = ps.H.size();
        // A player who is out holds nothing and has laid nothing this round.
        p->cardsOnTable = ps.GO ? 0 : std::max(0, (ps.E ? 15 : 14) - int(ps.H.size()));
        p->penaltyTurns = std::max(0, ps.PT);
        outFlag[o] = ps.GO;
    }

    // Loaded names are tried for all players before any older name, so a current name wins over a
    // former one. An empty name matches nobody, which keeps unnamed players from being picked.
    auto findByName = [&](const std::string& name) -> int {
        if (name.empty()) return -1;
        for (auto& [id, p] : mgr->players)
            if (p->userName == name) return id;
        for (auto& [id, before] : namesBefore)
            if (before == name) return id;
        return -1;
    };

    // Who is out: the score limit puts a player out as the engine does (with its event); the
    // picture's word stands also where the score does not say so. Then the ring of the rest.
    for (auto& [id, p] : mgr->players) {
        // A player for whom the picture has no usable seat counts as still in.
        const bool goneOut = outFlag.count(id) && outFlag[id];
        p->isOut = false;
        if (goneOut) {
            mgr->setPlayerOut(id);
            p->isOut = true;
        }
    }
    // Needs the final isOut of every player, and must come before the turn is resumed, which reads
    // cur->previous.
    relinkRing(*mgr);

    // Table melds.
    mgr->tableMelds.clear();
    auto arena = mgr->getArena();
    for (const CardSuitState& ms : in.SS) {
        auto meld = std::make_unique<CardSuit>();
        meld->id = ms.ID;
        meld->cardLimit = 5;
        // An unknown owner gives -1; the meld is still laid on the table, but marks no player as
        // having laid down.
        meld->ownerId = findByName(ms.PID);
        if (meld->ownerId < 0)
            zeltoLog("ZeltoStateRestore: the owner %s of meld %d plays at no seat", ms.PID.c_str(), ms.ID);
        for (int id : ms.CS) {
            Card* c = take(id, "table");
            if (!c) continue;
            if (isJoker(c)) {
                // Only 1 to 14 are accepted. A missing entry, 0 or 20 all leave the joker at 15,
                // the value for standing for nothing.
                auto v = ms.JV.find(id);
                c->gameValue = (v != ms.JV.end() && v->second >= 1 && v->second <= 14) ? v->second : 15;
            }
            meld->cards.push_back(c);
        }
        if (meld->cards.empty()) {
            zeltoLog("ZeltoStateRestore: meld %d has no card left", ms.ID);
            continue;
        }
        meld->lock(false);
        if (ZeltoPlayer* owner = mgr->getPlayer(meld->ownerId)) owner->hasOpened = true;
        // The arena takes ownership when there is one; otherwise the raw pointer in tableMelds is
        // the only one left. A meld skipped above is freed by its unique_ptr.
        mgr->tableMelds.push_back(arena ? arena->adopt(meld.release()) : meld.release());
    }
    // Also catches players who have cards on the table but own none of the loaded melds.
    for (auto& [id, p] : mgr->players) {
        if (p->cardsOnTable > 0) p->hasOpened = true;
        p->openedWithMinimum = p->hasOpened;
    }

    const int starter = findByName(in.DID);
    // An unknown starter keeps the engine's previous starterId, while the result reports -1.
    if (starter >= 0) st->starterId = starter;
    out.starterId = starter;
    const int current = findByName(in.PID);
    mgr->playing = true;

    // Checked before the current player, because an ended round needs none: `current` may be -1
    // here. Game over wins when both flags are set.
    if (in.GIO || in.RIO) {
        out.turn = in.GIO ? ZeltoRestoreResult::Turn::GameOver : ZeltoRestoreResult::Turn::RoundOver;
        if (current >= 0) st->currentPlayerId = current;
        out.currentPlayerId = current;
        mgr->queueRoundEnd(in.GIO ? ZeltoEvent::GameOver : ZeltoEvent::RoundOver, current);
        return out;
    }
    ZeltoPlayer* cur = mgr->getPlayer(current);
    // The picture stays loaded, but the result's turn remains None, so a caller must look at more
    // than `loaded`.
    if (!cur || cur->isOut) {
        zeltoLog("ZeltoStateRestore: no current player %s to resume", in.PID.c_str());
        return out;
    }
    // As if the player before had just thrown.
    ZeltoPlayer* before = cur->previous ? cur->previous : cur;
    mgr->onPlayerActionDone(before->id, ZeltoEvent::CardThrown);
    // Set after the call above, so the picture's player has the turn wherever that call left it.
    st->currentPlayerId = cur->id;
    // Ten cards in hand with E set give 5 laid, and 10 + 5 = 15 means the draw has been made;
    // without E it is 10 + 4 = 14, still to draw.
    if (handInRecord[cur->id] + size_t(cur->cardsOnTable) > 14) {
        if (cur->id == st->starterId) st->tableTurns -= 1;
        mgr->onPlayerActionDone(cur->id, ZeltoEvent::TakeFromMainDeck);
        out.hasDrawn = true;
    } else {
        // Bounded by the player count, so the loop ends even if every player has penalties left.
        // `cur` is read anew because each skip may pass the turn on.
        for (int guard = 0; guard < n && cur && cur->penaltyTurns > 0; ++guard) {
            zeltoLog("%s turn but penalized", cur->userName.c_str());
            mgr->skipPenalisedTurn(cur->id);
            ++out.penalisedSkipped;
            cur = mgr->getPlayer(st->currentPlayerId);
        }
    }
    out.turn = ZeltoRestoreResult::Turn::Resumed;
    out.currentPlayerId = st->currentPlayerId;
    // Read last, because resuming the turn can change tableTurns.
    out.redealClosed = st->tableTurns > 1;
    return out;
}

ServerZeltoGameState ZeltoStateRestore::capture(int seatOffset) {
    ServerZeltoGameState s;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    ZeltoGameState* st = mgr->state;
    if (!st || mgr->players.empty()) return s;
    const int n = int(mgr->players.size());
    const int R = wrap(seatOffset, n);
    auto nameOf = [&](int id) {
        ZeltoPlayer* p = mgr->getPlayer(id);
        return p ? p->userName : std::string();
    };
    // A state above the int range turns negative here; restore casts it to uint32_t and gets the
    // same 32 bits back.
    s.CS = int(ZeltoGameManager::_lcg);
    s.CMD = st->currentMinimum;
    s.CLN = st->tableTurns;
    s.CRN = st->round;
    s.DID = nameOf(st->starterId);
    s.PID = nameOf(st->currentPlayerId);
    s.RIO = st->roundOver;
    s.GIO = st->gameOver;
    for (const Card* c : mgr->trash) s.T.push_back(c->id);
    for (const Card* c : mgr->mainDeck) s.M.push_back(c->id);
    // A seat is pushed even when no player is found, because restore takes the position in P as
    // the room seat.
    for (int seat = 0; seat < n; ++seat) {
        ZeltoPlayerState ps;
        if (ZeltoPlayer* p = mgr->getPlayer(wrap(seat - R, n))) {
            ps.U = p->userName;
            ps.GO = p->isOut;
            // The counterpart of the laid-card count in restore: 10 in hand and 5 laid set E, and
            // 15 - 10 gives the 5 back.
            ps.E = int(p->hand.size()) + p->cardsOnTable == 15;
            ps.PT = p->penaltyTurns;
            ps.SC = p->score;
            for (const Card* c : p->hand) ps.H.push_back(c->id);
        }
        s.P.push_back(std::move(ps));
    }
    for (const CardSuit* m : mgr->tableMelds) {
        CardSuitState ms;
        ms.ID = m->id;
        ms.PID = nameOf(m->ownerId);
        for (const Card* c : m->cards) {
            ms.CS.push_back(c->id);
            // A joker without a value is written as 15, which restore rejects as out of range and
            // sets to 15 again.
            if (isJoker(c)) ms.JV[c->id] = c->gameValue;
        }
        s.SS.push_back(std::move(ms));
    }
    return s;
}
