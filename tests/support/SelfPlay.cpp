/*
 * Runs one game at a time on a GameDriver and watches it through the driver's event listener.
 * playGame resets the per-game counters, starts the game and waits until its end is shown or a
 * limit is passed; meanwhile onEvent counts rounds and moves, writes the trace and runs the
 * checks. Both share the abort and stop flags, which let playGame tell a game past its limits from
 * a stalled one. Failed checks are collected as texts in the stats and do not end the game.
 */
#include "tests/support/SelfPlay.h"

#include <algorithm>
#include <chrono>
#include <set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "rules/CardSuit.h"
#include "rules/ZeltoCustomEventData.h"
#include "rules/ZeltoGameManager.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeIds(JsonWriter& w, const std::vector<Card*>& cards) {
    w.StartArray();
    for (const Card* c : cards) w.Int(c->id);
    w.EndArray();
}

void writeIds(JsonWriter& w, const CardModelList& cards) {
    w.StartArray();
    for (const CardModel* c : cards) w.Int(c->id);
    w.EndArray();
}

// Compares positions in the enum, so the move events have to stay together between these two
// values.
bool isMove(ZeltoEvent type) { return type >= ZeltoEvent::TakeFromMainDeck && type <= ZeltoEvent::CardThrown; }

} // namespace

SelfPlay::SelfPlay(GameDriver::Mode mode) : driver_(mode) {
    driver_.setListener(
        [this](const std::string& name, const ZeltoCustomEventData* payload) { onEvent(name, payload); });
    // The dispatcher is reached through a global accessor and the lambda holds this, so the
    // destructor has to take the observer off again. Nanoseconds become fractional microseconds:
    // 2500 ns is stored as 2.5.
    ZeltoEventsDispatcher::getInstance()->setDecisionObserver([this](int, ZeltoEvent, std::chrono::nanoseconds spent) {
        if (timeDecisions_) stats_.decisionMicros.push_back(double(spent.count()) / 1000.0);
    });
}

SelfPlay::~SelfPlay() { ZeltoEventsDispatcher::getInstance()->setDecisionObserver(nullptr); }

uint32_t SelfPlay::gameSeed(uint32_t seed, int index) {
    // Unsigned addition wraps: seed 0xFFFFFFFF with index 1 gives 0, which the next line replaces
    // by a fixed non-zero seed.
    uint32_t s = seed + uint32_t(index);
    return s == 0 ? 0x9E3779B9u : s;
}

bool SelfPlay::playGame(int gameIndex, uint32_t seed, const SelfPlaySettings& settings) {
    // The old state is moved aside and not freed, so it stays valid while the new game takes over;
    // it goes at the following call.
    previousState_ = std::move(state_);
    state_ = std::make_unique<ZeltoGameState>();
    ZeltoGameState& s = *state_;
    s.seed = seed == 0 ? 1 : seed;
    s.nbPlayers = settings.players;
    s.level = int(settings.level);
    s.minDrop = settings.minDrop;
    s.currentMinimum = settings.minDrop;
    s.score = settings.score;
    s.safeTurn = settings.safeTurn;
    s.roundWinScore = settings.roundWinScore;
    s.offline = true;

    game_ = gameIndex;
    // Minus one means no deal yet: the first RoundStarted makes it 0, and until then checkCards is
    // not run.
    round_ = -1;
    abort_ = false;
    stopped_ = false;
    gameMoves_ = 0;
    ++stats_.games;
    driver_.clearSeen();

    driver_.startGame(s, true);
    {
        ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
        auto lock = mgr->lock();
        for (auto& [id, p] : mgr->players) p->level = settings.level;
    }
    bool ended = driver_.runUntil([this] { return driver_.gameOverShown() || abort_; });
    // The wait also ends on abort_, so the game-over flag is asked again before the game counts as
    // finished.
    if (ended && driver_.gameOverShown()) {
        ++stats_.finished;
        return true;
    }
    violation(abort_ ? "game still running after " + std::to_string(round_ + 1) + " rounds and "
                + std::to_string(gameMoves_) + " moves"
                     : "game stalled");
    if (!stopped_) ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    driver_.pump();
    return false;
}

void SelfPlay::onEvent(const std::string& name, const ZeltoCustomEventData* payload) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    // Held for the whole call, because the trace and the checks below read the manager's hands,
    // piles and scores without locking themselves.
    auto lock = mgr->lock();
    if (payload && payload->type == ZeltoEvent::RoundStarted) {
        ++round_;
        ++stats_.rounds;
        // Rounds count from 0, so with a limit of 2 the abort comes when the third deal starts.
        if (round_ >= maxRounds_) abort_ = true;
        if (trace_) traceDeal();
        // The snapshot is indexed by player id: with four players the ids 0 to 3 have a slot, and
        // other ids are left out here and in checkScores.
        roundStartScores_.assign(mgr->players.size(), 0);
        roundStartOut_.assign(mgr->players.size(), false);
        for (auto& [id, p] : mgr->players) {
            if (id < 0 || size_t(id) >= roundStartScores_.size()) continue;
            roundStartScores_[size_t(id)] = p->score;
            roundStartOut_[size_t(id)] = p->isOut;
        }
    }
    if (payload && isMove(payload->type)) {
        ++stats_.moves;
        if (++gameMoves_ > maxMoves_) abort_ = true;
    }
    // Comes after traceDeal, so in the trace a round's deal line stands before the line of the
    // event that announced it.
    if (trace_) traceEvent(name, payload);
    if (check_) {
        if (round_ >= 0) checkCards(name);
        if (payload) checkScores(payload);
    }
    // A game past its limits is stopped here: its continuations then do nothing.
    if (abort_ && !stopped_) {
        // Set before the stop, so that an event raised by the stop itself does not stop the game a
        // second time.
        stopped_ = true;
        ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    }
}

void SelfPlay::traceDeal() {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.StartObject();
    w.Key("ev");
    w.String("deal");
    w.Key("game");
    w.Int(game_);
    w.Key("round");
    w.Int(round_);
    w.Key("starter");
    w.Int(mgr->state ? mgr->state->starterId : -1);
    w.Key("hands");
    w.StartObject();
    for (auto& [id, p] : mgr->players) {
        std::string key = std::to_string(id);
        w.Key(key.c_str());
        writeIds(w, p->hand);
    }
    w.EndObject();
    w.Key("main");
    writeIds(w, mgr->mainDeck);
    w.EndObject();
    *trace_ << buf.GetString() << '\n';
}

void SelfPlay::traceEvent(const std::string& name, const ZeltoCustomEventData* payload) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.StartObject();
    w.Key("ev");
    w.String(name.c_str());
    if (payload) {
        w.Key("type");
        w.Int(int(payload->type));
        w.Key("player");
        w.Int(payload->player ? payload->player->id : -1);
        if (payload->card) {
            w.Key("card");
            w.Int(payload->card->id);
        }
        if (payload->secondCard) {
            w.Key("second");
            w.Int(payload->secondCard->id);
        }
        if (payload->meld) {
            w.Key("meld");
            w.Int(payload->meld->id);
        }
        if (const DropModel* drop = payload->dropModel) {
            w.Key("melds");
            w.StartObject();
            for (const CardSuitModel* m : drop->newMelds) {
                std::string key = std::to_string(m->id);
                w.Key(key.c_str());
                writeIds(w, m->cards);
            }
            w.EndObject();
            w.Key("placements");
            w.StartObject();
            for (const auto& [meldId, cards] : drop->placements) {
                std::string key = std::to_string(meldId);
                w.Key(key.c_str());
                writeIds(w, cards);
            }
            w.EndObject();
        }
    }
    w.EndObject();
    *trace_ << buf.GetString() << '\n';
}

void SelfPlay::checkCards(const std::string& name) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    if (mgr->deck.size() != 108) {
        violation("deck holds " + std::to_string(mgr->deck.size()) + " cards at " + name);
        return;
    }
    // Ids go into a multiset first, so a card held twice shows: id 17 in a hand and in the trash
    // makes two entries in seen but one in unique, and the sizes differ.
    std::multiset<int> seen;
    for (auto& [id, p] : mgr->players)
        for (const Card* c : p->hand) seen.insert(c->id);
    for (const Card* c : mgr->mainDeck) seen.insert(c->id);
    for (const Card* c : mgr->trash) seen.insert(c->id);
    for (const CardSuit* m : mgr->tableMelds)
        for (const Card* c : m->cards) seen.insert(c->id);
    std::set<int> unique(seen.begin(), seen.end());
    if (unique.size() != seen.size()) violation("a card is in two places at " + name);
    for (const Card* c : mgr->deck) {
        if (unique.count(c->id)) continue;
        // Only a joker taken off a meld by a player who had not opened with the minimum is
        // out of play.
        if (!c->isJoker()) violation("card " + std::to_string(c->id) + " is nowhere at " + name);
    }
    for (int id : unique)
        if (id < 1 || id > 108) violation("unknown card id " + std::to_string(id) + " at " + name);
}

void SelfPlay::checkScores(const ZeltoCustomEventData* payload) {
    const ZeltoEvent type = payload->type;
    if (type != ZeltoEvent::RoundOver && type != ZeltoEvent::GameOver && type != ZeltoEvent::Freesh) return;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const int roundWin = mgr->state ? mgr->state->roundWinScore : 0;
    // Expected scores start from the score at the deal. With 40 points then, a player whose hand
    // is empty gets the round-win score on top, one who has opened gets the points of the cards
    // left, and one who has not opened gets 100, which makes 140. A redealt round (Freesh) and a
    // player already out at the deal leave the 40 as it is.
    for (auto& [id, p] : mgr->players) {
        if (id < 0 || size_t(id) >= roundStartScores_.size()) continue;
        const int before = roundStartScores_[size_t(id)];
        int expected = before;
        if (type != ZeltoEvent::Freesh && !roundStartOut_[size_t(id)]) {
            if (p->hand.empty()) {
                expected += roundWin;
            } else if (p->hasOpened) {
                for (const Card* c : p->hand) expected += ZeltoGameManager::handCardPoints(c);
            } else {
                expected += 100;
            }
        }
        if (p->score != expected)
            violation("player " + std::to_string(id) + " scored " + std::to_string(p->score - before) + " instead of "
                + std::to_string(expected - before) + " in round " + std::to_string(round_));
        // Round over already re-snapshots at the next deal; keep the baseline for a game over.
        roundStartScores_[size_t(id)] = p->score;
        roundStartOut_[size_t(id)] = p->isOut;
    }
}

void SelfPlay::violation(const std::string& what) {
    // Keeps the first 50 messages and drops later ones, so a list of 50 can stand for more
    // failures than that.
    if (stats_.violations.size() < 50) stats_.violations.push_back("game " + std::to_string(game_) + ": " + what);
}
