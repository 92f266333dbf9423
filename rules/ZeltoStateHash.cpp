/*
 * Reduces the running game to two hash values or to one line of text. Both come from a single
 * walker that reads the manager's state and hands each named field to a callback, so the digest
 * and its readable form cover the same fields in the same order. Player ids are turned into room
 * seats on the way, which makes the result independent of who is local. The public entry points
 * hold the manager's lock for the whole walk.
 */
#include "rules/ZeltoStateHash.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "rules/ZeltoGameManager.h"

namespace {

// C++ % keeps the sign of the dividend, so n is added before the second %: wrap(-1, 4) gives 3.
int wrap(int v, int n) { return ((v % n) + n) % n; }

// Walks the fields in a fixed order: put(name, carried, values).
template <class Put> void walk(ZeltoGameManager& mgr, int seatOffset, Put&& put) {
    ZeltoGameState* st = mgr.state;
    const int n = int(mgr.players.size());
    // Without a game a single empty field is put, so callers still get a fixed, comparable result.
    if (!st || n == 0) {
        put("game", true, std::vector<int64_t>{});
        return;
    }
    const int R = wrap(seatOffset, n);
    auto seatOf = [&](int id) -> int64_t { return mgr.getPlayer(id) ? wrap(id + R, n) : -1; };
    auto ids = [](const std::vector<Card*>& cards) {
        std::vector<int64_t> v;
        for (const Card* c : cards) v.push_back(c->id);
        return v;
    };
    put("round", true, {st->round, st->roundOver, st->gameOver});
    put("starter", true, {seatOf(st->starterId)});
    put("current", true, {seatOf(st->currentPlayerId)});
    put("minimum", true, {st->currentMinimum});
    put("turns", true, {st->tableTurns});
    put("generator", true, {int64_t(ZeltoGameManager::_lcg)});
    put("discard", true, ids(mgr.trash));
    put("main", true, ids(mgr.mainDeck));
    for (int seat = 0; seat < n; ++seat) {
        // The inverse of seatOf: seats are visited in room order. With an offset of 1 and four
        // players, seat 0 is player 3.
        ZeltoPlayer* p = mgr.getPlayer(wrap(seat - R, n));
        if (!p) continue;
        std::vector<int64_t> hand = ids(p->hand);
        // Hand order may differ between tables and must not count; the piles stay unsorted because
        // their order decides later draws.
        std::sort(hand.begin(), hand.end());
        put("hand", true, hand);
        put("score", true, {p->score});
        put("flags", true, {p->isOut, p->hasOpened, p->hasDrawn, p->canDraw, p->penaltyTurns});
        put("minimumLaid", false, {p->openedWithMinimum});
        put("mustLay", false, {p->mustOpen});
        put("mayLay", false, {p->canDrop});
        put("laid", false, {p->cardsOnTable});
    }
    for (const CardSuit* m : mgr.tableMelds) {
        std::vector<int64_t> v{m->id, seatOf(m->ownerId)};
        for (const Card* c : m->cards) v.push_back(c->id);
        // Each joker adds its negated id and then its value, so equal melds whose jokers stand for
        // different cards differ.
        for (const Card* c : m->cards)
            if (c->cardValue == CardValue::Joker) {
                v.push_back(-c->id);
                v.push_back(c->gameValue);
            }
        put("meld", true, v);
    }
}

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void byte(uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    }
    void value(int64_t v) {
        // Shifting takes the low byte first whatever the machine's byte order, so different hosts
        // hash alike.
        for (int i = 0; i < 8; ++i) byte(uint8_t(uint64_t(v) >> (8 * i)));
    }
    void text(const char* s) {
        for (; *s; ++s) byte(uint8_t(*s));
        byte(0);
    }
};

} // namespace

ZeltoStateDigest ZeltoStateHash::compute(int seatOffset) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    Fnv full, carried;
    walk(*mgr, seatOffset, [&](const char* name, bool isCarried, const std::vector<int64_t>& values) {
        for (Fnv* f : {&full, &carried}) {
            if (f == &carried && !isCarried) continue;
            f->text(name);
            // The count keeps neighbouring lists apart: without it a value could move from the end
            // of one field towards the next with less trace.
            f->value(int64_t(values.size()));
            for (int64_t v : values) f->value(v);
        }
    });
    return {full.h, carried.h};
}

std::string ZeltoStateHash::describe(int seatOffset) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    std::string out;
    walk(*mgr, seatOffset, [&](const char* name, bool isCarried, const std::vector<int64_t>& values) {
        if (!out.empty()) out += ' ';
        out += name;
        if (!isCarried) out += '*';
        out += '=';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out += ',';
            out += std::to_string(values[i]);
        }
    });
    return out;
}

std::string ZeltoStateHash::hex(uint64_t value) {
    char buf[17];
    // Sixteen digits and the terminating zero fill the 17 bytes exactly; leading zeros are kept.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}
