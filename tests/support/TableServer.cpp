/*
 * Plays the server's side of online tables on top of a LobbyWorld. Once the seated users are
 * ready, a table gets a Shadow, a full game engine of its own: incoming moves are replayed on it,
 * and what it accepts is relayed to the other seats. The engine's events come back through Hooks
 * to onEvent, which starts seat clocks, plays free seats and runs the pauses between rounds.
 * Shadows are touched with the world locked and their engine bound to the thread by a Scope;
 * timers get back in through onShadow, by table id.
 */
#include "tests/support/TableServer.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "platform/Log.h"
#include "rules/ZeltoEngine.h"
#include "rules/ZeltoMoveReplayer.h"
#include "rules/ZeltoStateRestore.h"
#include "rules/ZeltoTableSeats.h"

namespace testsupport {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using Context = LobbyWorld::Context;
using Sender = LobbyWorld::Sender;

void ints(Writer& w, const char* key, const std::vector<int>& values) {
    w.Key(key);
    w.StartArray();
    for (int v : values) w.Int(v);
    w.EndArray();
}

void text(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The game server's clock: timers in game seconds, fired in due order (first in, first out
// for the same moment) on its own thread from scaled real time, or by advance().
class TableClock {
public:
    // The scale is real seconds per game second: with 0.1, a 45 second turn lasts 4.5 real
    // seconds. A scale of zero or less counts as 1. A manual clock has no thread and moves through
    // advance() alone.
    TableClock(double scale, bool manual)
        : scale_(scale > 0 ? scale : 1.0), manual_(manual), start_(std::chrono::steady_clock::now()) {
        if (!manual_) thread_ = std::thread([this] { loop(); });
    }
    ~TableClock() { stop(); }

    // Drops the waiting timers and joins the thread, so no callback of a real-time clock is
    // running once this returns. It must not be called from such a callback, which would wait for
    // itself. A second call finds nothing to join, which lets the destructor repeat it.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            timers_.clear();
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    double now() const {
        if (manual_) {
            std::lock_guard<std::mutex> lock(mutex_);
            return manualNow_;
        }
        return realNow();
    }
    void at(double due, std::function<void()> fn) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // After stop() new timers are dropped silently, so a callback that is still finishing
            // cannot set another one going.
            if (stopping_) return;
            // The sequence number breaks ties: two timers due at 5.0 are stored as (5.0, 1) and
            // (5.0, 2) and fire in that order. The wake-up below is needed because the new timer
            // may be due before the one the thread is waiting for.
            timers_.emplace(std::make_pair(due, ++sequence_), std::move(fn));
        }
        cv_.notify_all();
    }
    void after(double delay, std::function<void()> fn) { at(now() + std::max(0.0, delay), std::move(fn)); }
    // Fires the timers due up to the target one at a time, setting the clock to each one's moment
    // first, so now() is right inside the callback. From 10, advance(5) aims at 15: a timer due at
    // 12 that asks for another 2 seconds later gets it at 14 in the same call, while one due at 16
    // stays.
    void advance(double seconds) {
        if (!manual_) return;
        double target;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            target = manualNow_ + std::max(0.0, seconds);
        }
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_ || timers_.empty() || timers_.begin()->first.first > target) break;
                auto it = timers_.begin();
                manualNow_ = std::max(manualNow_, it->first.first);
                fn = std::move(it->second);
                timers_.erase(it);
            }
            // Run without the mutex, because the callback may call now() or at(), which lock it
            // again.
            fn();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // The last due timer may lie before the target, so the rest of the time is added here.
        manualNow_ = std::max(manualNow_, target);
    }

private:
    double realNow() const {
        // Dividing by the scale turns real time into game time: 2 real seconds at scale 0.1 are 20
        // game seconds.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() / scale_;
    }
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            if (timers_.empty()) {
                cv_.wait(lock);
                continue;
            }
            // The earliest timer is looked up again after each wait, since a wake-up may mean a
            // new earlier timer, a stop or nothing at all.
            auto it = timers_.begin();
            const double wait = it->first.first - realNow();
            if (wait > 0) {
                // The wait is in game seconds, so it is multiplied by the scale to get real time.
                cv_.wait_for(lock, std::chrono::duration<double>(wait * scale_));
                continue;
            }
            std::function<void()> fn = std::move(it->second);
            timers_.erase(it);
            // Callbacks lock the world, and code that holds the world locks this mutex to add
            // timers. Keeping the mutex during the callback would let the two threads block each
            // other.
            lock.unlock();
            fn();
            lock.lock();
        }
    }

    const double scale_;
    const bool manual_;
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::pair<double, uint64_t>, std::function<void()>> timers_;
    uint64_t sequence_ = 0;
    double manualNow_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace

// Speeds 1, 2 and 3 give 75, 60 and 45 seconds to throw and 25, 20 and 15 to draw; another speed
// gets 45 and 15.
void tableTurnLengths(int speed, double& throwSeconds, double& drawSeconds) {
    throwSeconds = 45;
    drawSeconds = 15;
    if (speed >= 1 && speed <= 3) {
        throwSeconds = 75 - 15 * (speed - 1);
        drawSeconds = 25 - 5 * (speed - 1);
    }
}

double tableDealSeconds(int active) { return 0.2 + 0.05 * (14 * active + 1) + 0.2 * active + 0.6; }

std::string serverStateJson(const ServerZeltoGameState& s) {
    rapidjson::StringBuffer sb;
    Writer w(sb);
    w.StartObject();
    w.Key("CS");
    w.Int(s.CS);
    w.Key("CMD");
    w.Int(s.CMD);
    w.Key("CLN");
    w.Int(s.CLN);
    w.Key("CRN");
    w.Int(s.CRN);
    text(w, "DID", s.DID);
    text(w, "PID", s.PID);
    w.Key("RIO");
    w.Bool(s.RIO);
    w.Key("GIO");
    w.Bool(s.GIO);
    ints(w, "T", s.T);
    ints(w, "M", s.M);
    w.Key("P");
    w.StartArray();
    for (const ZeltoPlayerState& p : s.P) {
        w.StartObject();
        text(w, "U", p.U);
        w.Key("TDC");
        w.Int(p.TDC);
        w.Key("GO");
        w.Bool(p.GO);
        w.Key("E");
        w.Bool(p.E);
        w.Key("PT");
        w.Int(p.PT);
        w.Key("SC");
        w.Int(p.SC);
        ints(w, "H", p.H);
        w.EndObject();
    }
    w.EndArray();
    w.Key("SS");
    w.StartArray();
    for (const CardSuitState& m : s.SS) {
        w.StartObject();
        w.Key("ID");
        w.Int(m.ID);
        text(w, "PID", m.PID);
        ints(w, "CS", m.CS);
        w.Key("JV");
        w.StartObject();
        // JSON object keys have to be strings, so the card id is written as text: id 107 standing
        // for 9 becomes "107":9.
        for (const auto& [id, value] : m.JV) {
            const std::string key = std::to_string(id);
            w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            w.Int(value);
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return sb.GetString();
}

// ---------------------------------------------------------------------------------------------

struct TableServer::Impl {
    // The table's own copy of the game.
    struct Shadow;
    // Ties one engine to its table. It keeps raw pointers, which hold because the Impl owns the
    // shadow and the shadow sits in its own allocation, so its address does not change when the
    // map grows.
    class Hooks : public ZeltoEngineHooks {
    public:
        Hooks(Impl* impl, Shadow* shadow) : impl_(impl), shadow_(shadow) {}
        void runOnEngineThread(std::function<void()> task) override;
        void dispatchCustomEvent(const std::string& name, ZeltoCustomEventData* payload) override;

    private:
        Impl* impl_;
        Shadow* shadow_;
    };
    // The state is declared before the engine, whose manager is given its address, so on
    // destruction the engine goes first. The members are read and changed with the world locked.
    struct Shadow {
        std::string tableId;
        ZeltoGameState state;
        ZeltoEngine engine;
        std::shared_ptr<Hooks> hooks;
        ZeltoMoveReplayer replayer{""};
        std::deque<std::function<void()>> tasks;
        std::set<int> botSeats;
        std::vector<ShadowMove> moves;
        std::vector<StateReply> replies;
        std::vector<Refusal> refusals;
        std::map<std::string, int> votes; // this round's, user name -> 1 accept, 0 refuse
        std::map<std::string, std::set<int>> placedWithLayDown; // by user: cards of its last lay-down's placements
        std::set<int> botPlacedWithLayDown;
        double throwSeconds = 45, drawSeconds = 15;
        double grace = 0; // added to the next seat clock
        uint64_t serial = 0; // of the clocks and the bots' waits
        uint64_t activeClock = 0; // the one that counts, 0: none
        bool over = false;
    };

    explicit Impl(Options o) : options(std::move(o)), random(options.randomSeed) {}

    Options options;
    std::unique_ptr<LobbyWorld> world;
    std::unique_ptr<TableClock> clock;
    std::mt19937 random;
    // Atomic because timer callbacks read it before they hold the world's lock, while the
    // destructor sets it from another thread.
    std::atomic<bool> stopping{false};
    // What is on its way to one user: the number of frames waiting on timers, the due time of the
    // latest one, and the moment until which a lag burst holds frames back.
    struct Outbox {
        size_t pending = 0;
        double lastDue = 0;
        double lagUntil = 0;
    };
    std::map<std::string, Outbox> outboxes;
    // A user can have several drops planned, even for the same moment; takeDrop uses up one entry
    // at a time.
    std::multimap<std::string, Drop> drops;
    std::map<std::string, std::unique_ptr<Shadow>> shadows;

    double between(double lo, double hi) {
        // An empty range gives its lower end without drawing a number, so fixed delays leave the
        // random sequence as it was.
        if (hi <= lo) return std::max(0.0, lo);
        return std::uniform_real_distribution<double>(lo, hi)(random);
    }

    // Runs fn with the world locked, unless the server is stopping.
    void locked(const std::function<void(Context&)>& fn) {
        // Asked twice: here to stay out of a world that is being shut down, and again under the
        // lock, since the stop may have come while this thread waited for it.
        if (stopping) return;
        world->withState([&](Context& ctx) {
            if (!stopping) fn(ctx);
        });
    }

    // ---- the way out: per-recipient delays, first in, first out per connection
    void send(const std::string& to, ScriptedGameServer::ClientId client, const std::string& raw) {
        Outbox& o = outboxes[to];
        const double now = clock->now();
        // The latest of three moments wins, so a frame does not overtake an earlier one. At 10
        // with a delay of 0.5 and a last due time of 11, it goes at 11; equal due times fire in
        // the order they were added.
        const double due =
            std::max({now + between(options.relayDelayMin, options.relayDelayMax), o.lastDue, o.lagUntil});
        // Sending at once is allowed when nothing is waiting; otherwise this frame would pass the
        // ones still on timers.
        if (due <= now && o.pending == 0) {
            world->server().sendTo(client, raw);
            return;
        }
        o.lastDue = due;
        ++o.pending;
        // The client id is captured with the frame, so a delayed frame goes to the connection it
        // was meant for, even when the user has a new one by then.
        clock->at(due, [this, to, client, raw] {
            locked([&](Context&) {
                --outboxes[to].pending;
                world->server().sendTo(client, raw);
            });
        });
    }

    bool takeDrop(const std::string& user, Drop moment) {
        auto range = drops.equal_range(user);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == moment) {
                drops.erase(it);
                return true;
            }
        return false;
    }
    void dropNow(Context& ctx, const std::string& user) {
        LobbyWorld::Account* a = ctx.find(user);
        if (a && a->client) world->server().drop(a->client);
    }

    Shadow* shadowOf(const std::string& tableId) {
        auto it = shadows.find(tableId);
        return it == shadows.end() ? nullptr : it->second.get();
    }
    static int seatOf(const LobbyWorld::Table& t, const std::string& user) {
        for (const auto& [seat, u] : t.players)
            if (u == user) return seat;
        return -1;
    }
    // To everyone seated at the table (but `except`).
    void toTable(Context& ctx, const LobbyWorld::Table& t, int type, const std::string& data,
        const std::string& except = std::string()) {
        // Loops over a copy of the seats, so the loop holds even if a delivery changes the table's
        // players.
        for (const auto& [seat, u] : std::map<int32_t, std::string>(t.players))
            if (u != except) ctx.deliver(u, type, t.id, data);
    }
    void relay(Context& ctx, Shadow& s, const ZeltoMessageData& m, const std::string& except = std::string()) {
        if (LobbyWorld::Table* t = ctx.findTable(s.tableId)) toTable(ctx, *t, 70, m.Serialize(), except);
    }

    // ---- the shadow
    void pump(Shadow& s) {
        // Lets the engine run its passes when no task is queued, and ends when they have queued
        // nothing more. A task is taken off the queue before it runs, because it may add others.
        for (;;) {
            if (s.tasks.empty()) s.engine.dispatcher().runPassesNow();
            if (s.tasks.empty()) return;
            std::function<void()> task = std::move(s.tasks.front());
            s.tasks.pop_front();
            task();
        }
    }
    // Runs fn on the table's shadow (bound to this thread), then whatever it set going.
    void onShadow(const std::string& tableId, const std::function<void(Context&, Shadow&)>& fn) {
        locked([&](Context& ctx) {
            // Looked up by id at the time of running, since a timer may fire long after it was
            // set; without a game for that table nothing happens.
            Shadow* s = shadowOf(tableId);
            if (!s) return;
            ZeltoEngine::Scope scope(s->engine);
            fn(ctx, *s);
            pump(*s);
        });
    }
    bool isBot(const Shadow& s, int seat) const { return s.botSeats.count(seat) > 0; }

    void startGame(Context& ctx, LobbyWorld::Table& t);
    void onEvent(Shadow& s, const std::string& name, ZeltoCustomEventData* payload);
    void startClock(Shadow& s, bool drawPhase);
    void clockRanOut(Context& ctx, Shadow& s, uint64_t serial);
    void botPlays(Shadow& s, uint64_t serial, bool drawPhase);
    void gameOver(Context& ctx, Shadow& s);

    // handlers
    void ready(Context& ctx, const Sender& sender, const ServerFrame& f);
    void gameAction(Context& ctx, const Sender& sender, const ServerFrame& f);
    void stateRequest(Context& ctx, const Sender& sender, const ServerFrame& f);
    void roomChat(Context& ctx, const Sender& sender, const ServerFrame& f);
    void kickOut(Context& ctx, const Sender& sender, const ServerFrame& f);
};

void TableServer::Impl::Hooks::runOnEngineThread(std::function<void()> task) {
    // Queued and not run here, so the task runs from pump, after the engine call that asked for it
    // has returned and with the world still locked.
    shadow_->tasks.push_back(std::move(task));
}

void TableServer::Impl::Hooks::dispatchCustomEvent(const std::string& name, ZeltoCustomEventData* payload) {
    impl_->onEvent(*shadow_, name, payload);
}

// Closes the table to the lobby, builds its shadow and starts the game on it. The hooks, the move
// observer and the free seats must be in place before GameStarted is processed, because from then
// on events arrive in onEvent.
void TableServer::Impl::startGame(Context& ctx, LobbyWorld::Table& t) {
    // Taken before the table closes, so that the counters go out just when closing it changed
    // them.
    const auto before = ctx.counters(t.lobbyId);
    t.isOpen = false;
    toTable(ctx, t, 62, "");
    ctx.sendCountersIfChanged(t.lobbyId, before);

    auto owned = std::make_unique<Shadow>();
    Shadow& s = *owned;
    s.tableId = t.id;
    s.hooks = std::make_shared<Hooks>(this, &s);
    // The table's own settings come first and the fields set below override them. When they name
    // no player count, the table's size is used, held between 2 and 4.
    s.state.update(t.settings);
    if (!t.settings.count("NbPlayers")) s.state.nbPlayers = std::clamp(t.maxParticipants, 2, 4);
    s.state.seed = static_cast<uint32_t>(t.seed);
    s.state.offline = false;
    s.state.cost = t.cost;
    tableTurnLengths(t.speed, s.throwSeconds, s.drawSeconds);
    // The map takes over the pointer, not the object, so the reference s and the pointer in the
    // hooks stay good.
    shadows[t.id] = std::move(owned);

    ZeltoEngine::Scope scope(s.engine);
    ZeltoGameManager& mgr = s.engine.manager();
    s.engine.dispatcher().setEngineHooks(s.hooks);
    // The engine's own outgoing messages are discarded; the moves reach the users through relay().
    s.engine.dispatcher().setMessageSender([](const std::string&) {});
    mgr.setMoveObserver([this, &s](ZeltoEvent kind, int playerId) {
        ShadowMove m;
        // Counted from 1, so the index of the latest move equals the size of the list, the number
        // that stateRequest notes with its reply.
        m.index = s.moves.size() + 1;
        m.kind = kind;
        m.seat = playerId;
        m.digest = ZeltoStateHash::compute(0);
        if (options.describeMoves) m.described = ZeltoStateHash::describe(0);
        m.at = clock->now();
        s.moves.push_back(m);
    });
    mgr.initDeck();
    const uint32_t seed = ZeltoGameManager::seedGenerator(s.state.seed);
    if (s.state.seed == 0)
        plat::log("table %s plays on the clock's seed %u: the tables cannot agree", t.id.c_str(), seed);
    const int n = s.state.nbPlayers;
    // A negative answer from starterFor becomes seat 0.
    s.state.starterId = std::max(0, ZeltoTableSeats::starterFor(seed, n, 0));
    mgr.initNewGame(&s.state);
    std::map<int32_t, User> seats;
    for (const auto& [seat, name] : t.players) {
        User u;
        u.Username = name;
        if (LobbyWorld::Account* a = ctx.find(name)) u.DisplayName = a->displayName;
        seats[seat] = u;
    }
    // Seats without a user are played by the server. With users at seats 0 and 2 of a table for
    // four, this gives 1 and 3.
    for (int seat = 0; seat < n; ++seat)
        if (!seats.count(seat)) s.botSeats.insert(seat);
    ZeltoTableSeats::applySeats(seats, 0, "");
    s.grace = options.startGrace;
    s.engine.dispatcher().processActions(new ZeltoActionData(ZeltoEvent::GameStarted, 0));
    pump(s);
}

// Timer events are dealt with by name first, as they are about clocks and not moves. For the
// others, a free seat's move is relayed, then the event's callback, which carries the game on, is
// queued, delayed or, at game over, left alone.
void TableServer::Impl::onEvent(Shadow& s, const std::string& name, ZeltoCustomEventData* payload) {
    ZeltoGameManager& mgr = s.engine.manager();
    if (name == "START_TIMER_GET" || name == "START_TIMER_THROW") {
        startClock(s, name == "START_TIMER_GET");
        return;
    }
    if (name == "STOP_TIMER") {
        s.activeClock = 0;
        return;
    }
    if (!payload) return;
    // Events come up inside a handler or onShadow, where the world is already locked, so the
    // context is made directly and not through locked().
    Context ctx(*world);
    const ZeltoEvent type = payload->type;
    // A free seat's moves go out as it makes them.
    if (payload->player && isBot(s, payload->player->id) && type >= ZeltoEvent::TakeFromMainDeck
        && type <= ZeltoEvent::CardThrown) {
        ZeltoActionItem item;
        // A lay-down item already lists its placements in PC, so the CardPlaced events that follow
        // for those cards are held back. After a lay-down that places card 41, the event for 41 is
        // erased from the set and not sent, while a later placement of another card goes out.
        if (ZeltoEventsDispatcher::buildActionItem(*payload, item)
            && !(item.T == ZeltoEvent::CardPlaced && s.botPlacedWithLayDown.erase(item.C))) {
            if (item.T == ZeltoEvent::CardsDropped) {
                // Cards left over from an earlier lay-down must not hold back a later placement.
                s.botPlacedWithLayDown.clear();
                for (const auto& [meld, ids] : item.PC) s.botPlacedWithLayDown.insert(ids.begin(), ids.end());
            }
            ZeltoMessageData m;
            m.U = payload->player->userName;
            m.AS.push_back(item);
            relay(ctx, s, m);
        }
    }
    std::function<void()> next = payload->callback;
    switch (type) {
        case ZeltoEvent::RoundStarted: {
            s.votes.clear();
            int active = 0;
            for (auto& [id, p] : mgr.players) active += p->isOut ? 0 : 1;
            // Added to what is there, so in the first round the start grace and the dealing time
            // both count.
            if (options.dealGrace) s.grace += tableDealSeconds(active);
            break;
        }
        case ZeltoEvent::RoundOver:
        case ZeltoEvent::Freesh: {
            s.activeClock = 0;
            if (LobbyWorld::Table* t = ctx.findTable(s.tableId))
                for (const auto& [seat, u] : std::map<int32_t, std::string>(t->players))
                    if (takeDrop(u, Drop::RoundEndPause)) dropNow(ctx, u);
            const double pause = type == ZeltoEvent::Freesh ? options.redealPause : options.roundEndPause;
            const std::string id = s.tableId;
            // The generation is noted when the pause begins and compared when it ends, so the
            // continuation is dropped if the manager has moved to another one in between. The
            // table is captured by id for the same reason: the timer holds no reference to the
            // shadow.
            const uint64_t gen = mgr.getGeneration();
            if (next)
                clock->after(pause, [this, id, gen, next] {
                    onShadow(id, [&](Context&, Shadow& sh) {
                        if (sh.engine.manager().getGeneration() == gen) next();
                    });
                });
            // The timer now owns the continuation; falling through would run it at once as well.
            return;
        }
        case ZeltoEvent::GameOver: gameOver(ctx, s); return; // the picture stays as the game ended
        default: break;
    }
    // Queued for pump, so it does not run in the middle of the engine call that raised the event.
    if (next) s.tasks.push_back(next);
}

// Timers are not cancelled: each clock gets a new serial and the callback compares it with
// activeClock. If clock 7 is followed by clock 8, the timer of 7 still fires but finds 8 and does
// nothing. Zero marks that no clock counts, which works because serials start at 1.
void TableServer::Impl::startClock(Shadow& s, bool drawPhase) {
    ZeltoGameManager& mgr = s.engine.manager();
    ZeltoPlayer* p = mgr.getPlayer(s.state.currentPlayerId);
    if (!p || s.over) return;
    const uint64_t serial = ++s.serial;
    s.activeClock = serial;
    const std::string id = s.tableId;
    if (isBot(s, p->id)) {
        // A free seat gets a short random wait in place of a turn length, and the same serial
        // check applies when it ends.
        clock->after(between(options.botDelayMin, options.botDelayMax), [this, id, serial, drawPhase] {
            onShadow(id, [&](Context&, Shadow& sh) { botPlays(sh, serial, drawPhase); });
        });
        return;
    }
    // With a 15 second draw and 4.45 seconds of grace the clock runs 19.45 seconds. The grace is
    // then used up, so the next seat gets the plain length.
    const double seconds = (drawPhase ? s.drawSeconds : s.throwSeconds) + s.grace;
    s.grace = 0;
    clock->after(
        seconds, [this, id, serial] { onShadow(id, [&](Context& ctx, Shadow& sh) { clockRanOut(ctx, sh, serial); }); });
}

void TableServer::Impl::botPlays(Shadow& s, uint64_t serial, bool drawPhase) {
    if (s.activeClock != serial || s.over) return;
    // Cleared before the move, so that a clock the move itself starts is not wiped out afterwards.
    s.activeClock = 0;
    ZeltoPlayer* p = s.engine.manager().getPlayer(s.state.currentPlayerId);
    if (!p || !isBot(s, p->id)) return;
    // Switched on just for this call, so the engine chooses the moves; afterwards the seat waits
    // for its next clock like the others.
    p->autoPlay = true;
    s.engine.dispatcher().processActions(
        new ZeltoActionData(drawPhase ? ZeltoEvent::TakeTurn : ZeltoEvent::ThrowTurn, p->id));
    p->autoPlay = false;
}

// The seat's time is up: the server plays its draw, or its throw, under the seat's own name.
void TableServer::Impl::clockRanOut(Context& ctx, Shadow& s, uint64_t serial) {
    if (s.activeClock != serial || s.over) return;
    s.activeClock = 0;
    ZeltoGameManager& mgr = s.engine.manager();
    ZeltoPlayer* p = mgr.getPlayer(s.state.currentPlayerId);
    // The timer may end after the seat or round has changed, so the current player is looked up
    // anew; free seats have their own path in botPlays.
    if (!p || isBot(s, p->id) || s.state.roundOver) return;
    ZeltoActionItem server;
    server.T = ZeltoEvent::PlayedByServer;
    ZeltoActionItem move;
    if (p->canDraw && !p->hasDrawn) {
        const size_t before = p->hand.size();
        mgr.buyCard(p->id, CardSource::MainDeck, true);
        // An unchanged hand means that no card was drawn, and then no move is announced.
        if (p->hand.size() == before) return;
        move.T = ZeltoEvent::TakeFromMainDeck;
    } else if (p->hasDrawn && !p->hand.empty()) {
        // The card last drawn when it is not a joker, else the first card that is not one.
        Card* card = p->lastDrawnCard;
        // The last drawn card may have been laid down since, hence the search in the hand. After a
        // drawn joker the first other card is taken; a hand of jokers alone keeps its front card.
        if (!card || p->findInHand(card->id) < 0 || card->isJoker()) {
            card = p->hand.front();
            for (Card* c : p->hand)
                if (!c->isJoker()) {
                    card = c;
                    break;
                }
        }
        move.T = ZeltoEvent::CardThrown;
        move.C = card->id;
        mgr.throwCard(p->id, card->id, true);
    } else {
        return;
    }
    ZeltoMessageData m;
    m.U = p->userName;
    // The marker goes before the move, so a receiver knows who played when it reads it. Nobody is
    // left out of the relay, because the seat's own user did not make this move and has to hear of
    // it.
    m.AS = {server, move};
    relay(ctx, s, m);
}

// Stops the clocks, then sends each user still known to the world a reward. The winner's coins are
// the cost times the number of players, free seats included: a cost of 50 at a table of four pays
// 200.
void TableServer::Impl::gameOver(Context& ctx, Shadow& s) {
    s.over = true;
    s.activeClock = 0;
    ZeltoGameManager& mgr = s.engine.manager();
    int players = int(mgr.players.size());
    for (auto& [id, p] : mgr.players) {
        if (isBot(s, id) || !ctx.find(p->userName)) continue;
        const bool won = id == s.state.winnerId;
        std::string items = won ? R"({"coin":")" + std::to_string(s.state.cost * players) + R"(","xp":"100"})"
                                : std::string(R"({"xp":"20"})");
        ctx.deliver(p->userName, 55, p->userName, R"({"Value":0,"Items":)" + items + "}");
    }
}

// ---- handlers

void TableServer::Impl::ready(Context& ctx, const Sender& sender, const ServerFrame& f) {
    LobbyWorld::Table* t = ctx.findTable(f.referenceId);
    if (!t || seatOf(*t, sender.username) < 0 || shadowOf(t->id)) return; // once started: ignored
    const bool isReady = f.data == "true";
    auto& ready = t->ready;
    // Removed before it is added again, so a user who says ready twice is listed once, and one who
    // says anything but "true" is taken off.
    ready.erase(std::remove(ready.begin(), ready.end(), sender.username), ready.end());
    if (isReady) ready.push_back(sender.username);
    const std::string notice =
        R"({"ReferenceId":")" + t->id + R"(","Value":"","User":)" + ctx.userJson(sender.username, isReady) + "}";
    toTable(ctx, *t, 61, notice);
    // Free seats do not hold up the start: the users seated are enough, and startGame gives the
    // other seats to the server. The notice above goes out first, so it comes before the start
    // message.
    bool all = !t->players.empty();
    for (const auto& [seat, u] : t->players) all = all && contains(ready, u);
    if (all) startGame(ctx, *t);
}

void TableServer::Impl::gameAction(Context& ctx, const Sender& sender, const ServerFrame& f) {
    LobbyWorld::Table* t = ctx.findTable(f.referenceId);
    Shadow* s = shadowOf(f.referenceId);
    // A refusal is logged and, when the table has a game, kept for tests to read; the sender gets
    // no answer.
    auto refuse = [&](const char* why) {
        plat::log("table server: move of %s refused (%s)", sender.username.c_str(), why);
        if (s) s->refusals.push_back({sender.username, f.data, clock->now()});
    };
    if (!t || !s || seatOf(*t, sender.username) < 0) return refuse("no game of that table at the sender's seat");
    if (s->over) return refuse("the game is over");
    ZeltoMessageData m;
    try {
        m = ZeltoMessageData::parseValue(f.data);
    } catch (const std::exception&) { return refuse("unreadable"); }
    if (m.U != sender.username) return refuse("made under another name");
    ZeltoEngine::Scope scope(s->engine);
    ZeltoGameManager& mgr = s->engine.manager();
    ZeltoMessageData moves;
    moves.U = m.U;
    bool voted = false;
    // Splits the message: votes are handled by themselves below, moves are collected in order, and
    // other kinds of items are skipped.
    for (const ZeltoActionItem& item : m.AS) {
        if (item.T == ZeltoEvent::Freesh) {
            voted = true;
            continue;
        }
        if (item.T < ZeltoEvent::TakeFromMainDeck || item.T > ZeltoEvent::CardThrown) continue;
        // A card the sender already laid with its lay-down's placements: its own copy of the
        // placement is no news.
        auto& laid = s->placedWithLayDown[m.U];
        // erase returns 1 just once per card, so a repeated placement of the same card is passed
        // on to the replayer.
        if (item.T == ZeltoEvent::CardPlaced && laid.erase(item.C)) continue;
        moves.AS.push_back(item);
    }
    if (voted) {
        ZeltoPlayer* voter = nullptr;
        for (auto& [id, p] : mgr.players)
            if (p->userName == m.U) voter = p;
        // A vote counts from a player still in, while a round is being played and fewer than two
        // table turns have passed.
        if (!voter || voter->isOut || s->state.roundOver || s->state.tableTurns >= 2 || !mgr.playing) {
            refuse("a vote out of its time");
        } else {
            bool accept = true;
            for (const ZeltoActionItem& item : m.AS)
                if (item.T == ZeltoEvent::Freesh) {
                    auto it = item.EX.find("Accept");
                    // A vote without "Accept" is a yes. With several votes in one message the last
                    // one decides.
                    accept = it == item.EX.end() || it->second != 0;
                }
            s->votes[m.U] = accept ? 1 : 0;
            ZeltoActionItem tally;
            tally.T = ZeltoEvent::Freesh;
            // The whole tally of the round is sent, not just this vote, and to the voter too. It
            // is relayed before the replay, so what the replay sets going goes out after it.
            tally.EX = s->votes;
            ZeltoMessageData v;
            v.U = m.U;
            v.AS.push_back(tally);
            relay(ctx, *s, v);
            s->replayer.replayNow(v);
        }
    }
    if (!moves.AS.empty()) {
        // The replayer returns the items it took. If two of three are taken, a refusal is noted
        // and those two are still relayed. The sender is left out, since these are its own moves.
        std::vector<ZeltoActionItem> accepted = s->replayer.replayNow(moves);
        if (accepted.size() < moves.AS.size()) refuse("the shadow could not take it");
        if (!accepted.empty()) {
            for (const ZeltoActionItem& item : accepted)
                if (item.T == ZeltoEvent::CardsDropped) {
                    auto& laid = s->placedWithLayDown[m.U];
                    // Replaces the cards of the previous lay-down, so the filter above knows just
                    // the latest one's placements.
                    laid.clear();
                    for (const auto& [meld, ids] : item.PC) laid.insert(ids.begin(), ids.end());
                }
            ZeltoMessageData out;
            out.U = m.U;
            out.AS = accepted;
            relay(ctx, *s, out, sender.username);
            if (takeDrop(sender.username, Drop::AfterMove)) dropNow(ctx, sender.username);
        }
    }
    // Last, so that events and continuations the replay has queued are handled after the accepted
    // moves have been relayed.
    pump(*s);
}

void TableServer::Impl::stateRequest(Context& ctx, const Sender& sender, const ServerFrame& f) {
    LobbyWorld::Table* t = ctx.findTable(f.referenceId);
    Shadow* s = shadowOf(f.referenceId);
    if (!t || !s || seatOf(*t, sender.username) < 0) {
        plat::log("table server: no game for the state request of %s", sender.username.c_str());
        return;
    }
    // A planned drop comes in place of the answer, so neither a reply nor a record of one is made.
    if (takeDrop(sender.username, Drop::StateRequest)) return dropNow(ctx, sender.username);
    ZeltoEngine::Scope scope(s->engine);
    // The description and the state sent below are taken under the same lock and scope, so a test
    // can compare what the user received with the move it belongs to.
    s->replies.push_back({sender.username, s->moves.size(), ZeltoStateHash::describe(0)});
    ctx.deliver(sender.username, 72, t->id, serverStateJson(ZeltoStateRestore::capture(0)));
}

void TableServer::Impl::roomChat(Context& ctx, const Sender& sender, const ServerFrame& f) {
    LobbyWorld::Table* t = ctx.findTable(f.referenceId);
    if (!t || seatOf(*t, sender.username) < 0) return;
    rapidjson::Document doc;
    doc.Parse(f.data.c_str(), f.data.size());
    // Lines that are not a JSON object, or have no text in "Message", are dropped without a word
    // to the sender.
    if (doc.HasParseError() || !doc.IsObject()) return;
    auto member = doc.FindMember("Message");
    auto type = doc.FindMember("Type");
    if (member == doc.MemberEnd() || !member->value.IsString()) return;
    LobbyWorld::Account& me = ctx.accountOf(sender.username);
    // The line goes out under the sender's own names, whatever it claimed.
    rapidjson::StringBuffer sb;
    Writer w(sb);
    w.StartObject();
    text(w, "Username", me.username);
    text(w, "DisplayName", me.displayName);
    text(w, "Message", std::string(member->value.GetString(), member->value.GetStringLength()));
    w.Key("Type");
    // A missing or non-integer type is sent as 1.
    w.Int(type != doc.MemberEnd() && type->value.IsInt() ? type->value.GetInt() : 1);
    w.EndObject();
    toTable(ctx, *t, 51, sb.GetString());
}

void TableServer::Impl::kickOut(Context& ctx, const Sender& sender, const ServerFrame& f) {
    LobbyWorld::Table* t = ctx.findTable(f.referenceId);
    // Just the owner may do this, and not after the table has closed or its game has started. The
    // target must be seated and cannot be the owner. What follows is a notice to that user; the
    // seat is not freed here.
    if (!t || t->ownerId != sender.username || !t->isOpen || shadowOf(t->id)) return;
    if (f.data == sender.username || seatOf(*t, f.data) < 0) return;
    ctx.deliver(f.data, 42, t->id, f.data);
}

// ---------------------------------------------------------------------------------------------

TableServer::TableServer() : TableServer(Options{}) {}

TableServer::TableServer(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    // The handlers hold a raw pointer because the Impl owns the world that owns them; a shared one
    // would form a ring that is never freed. The clock is made before the world, as outgoing
    // frames ask it for the time.
    Impl* impl = impl_.get();
    impl->clock = std::make_unique<TableClock>(impl->options.timeScale, impl->options.manualClock);
    impl->world = std::make_unique<LobbyWorld>(impl->options.world);
    LobbyWorld& w = *impl->world;
    w.setOutlet([impl](const std::string& to, ScriptedGameServer::ClientId client, const ServerFrame& f) {
        impl->send(to, client, f.raw);
    });
    w.on(60, [impl](Context& c, const Sender& s, const ServerFrame& f) { impl->ready(c, s, f); });
    w.on(70, [impl](Context& c, const Sender& s, const ServerFrame& f) { impl->gameAction(c, s, f); });
    w.on(71, [impl](Context& c, const Sender& s, const ServerFrame& f) { impl->stateRequest(c, s, f); });
    w.on(51, [impl](Context& c, const Sender& s, const ServerFrame& f) { impl->roomChat(c, s, f); });
    w.on(42, [impl](Context& c, const Sender& s, const ServerFrame& f) { impl->kickOut(c, s, f); });
    // A late entrant into a free seat of a running game takes that seat's player.
    LobbyWorld::Handler join = w.handler(33);
    w.on(33, [impl, join](Context& c, const Sender& s, const ServerFrame& f) {
        // The lobby's own handler runs first, since it is what seats the user; the lookup below
        // then finds the new seat.
        join(c, s, f);
        LobbyWorld::Table* t = c.findTable(f.referenceId);
        Impl::Shadow* sh = t ? impl->shadowOf(t->id) : nullptr;
        const int seat = t ? Impl::seatOf(*t, s.username) : -1;
        if (!sh || seat < 0 || !impl->isBot(*sh, seat)) return;
        ZeltoEngine::Scope scope(sh->engine);
        ZeltoPlayer* p = sh->engine.manager().getPlayer(seat);
        if (!p) return;
        // Must come before startClock, which would otherwise set another server wait for this
        // seat. If it is this seat's turn, the new clock's serial makes the pending wait void, and
        // the phase follows from whether the seat has drawn.
        sh->botSeats.erase(seat);
        p->userName = s.username;
        if (p->id == sh->state.currentPlayerId && !sh->over) impl->startClock(*sh, !p->hasDrawn);
    });
    // A table that every user left ends its game (what the game was stays to be looked at).
    LobbyWorld::Handler leave = w.handler(36);
    w.on(36, [impl, leave](Context& c, const Sender& s, const ServerFrame& f) {
        leave(c, s, f);
        Impl::Shadow* sh = impl->shadowOf(f.referenceId);
        // The table is gone from the world once the last user has left. The shadow is marked over
        // and kept, so its moves and replies can still be read.
        if (sh && !c.findTable(f.referenceId)) {
            sh->over = true;
            sh->activeClock = 0;
        }
    });
}

TableServer::~TableServer() {
    // Set first, so timer callbacks that are still under way do nothing. The clock is joined while
    // the world exists, because such a callback may be waiting for the world's lock.
    impl_->stopping = true;
    impl_->clock->stop();
    // The server's thread may still be handling a frame or a disconnection whose frames go out
    // through the outlet, which reads the world: it ends while the world is still there.
    impl_->world->stop();
    // The shadows go after the world, whose handlers use them.
    impl_->world.reset();
    impl_->shadows.clear();
}

LobbyWorld& TableServer::world() { return *impl_->world; }
std::string TableServer::url() const { return impl_->world->url(); }
const TableServer::Options& TableServer::options() const { return impl_->options; }
double TableServer::now() const { return impl_->clock->now(); }
void TableServer::advance(double seconds) { impl_->clock->advance(seconds); }

void TableServer::dropAt(const std::string& username, Drop moment) {
    impl_->locked([&](Context&) { impl_->drops.insert({username, moment}); });
}

void TableServer::lagBurst(const std::string& username, double seconds) {
    impl_->locked([&](Context&) {
        auto& o = impl_->outboxes[username];
        // A burst can lengthen an earlier one but not shorten it: at 20, a burst of 5 holds frames
        // until 25, and another of 2 leaves it there. The held frames then go out in their order.
        o.lagUntil = std::max(o.lagUntil, impl_->clock->now() + seconds);
    });
}

// A copy of what fn reads from the table's shadow (bound to this thread); the default when the
// table has no game.
template <class T, class Fn> T fromShadow(TableServer::Impl& impl, const std::string& tableId, Fn fn) {
    // The result is copied while the world is locked, so the caller holds nothing that the running
    // game can change. It also stays at its default when the server is stopping.
    T out{};
    impl.locked([&](LobbyWorld::Context&) {
        if (auto* s = impl.shadowOf(tableId)) {
            ZeltoEngine::Scope scope(s->engine);
            out = fn(*s);
        }
    });
    return out;
}

bool TableServer::started(const std::string& tableId) const {
    // Stays true after the game has ended, because shadows are kept until the server is destroyed.
    return fromShadow<bool>(*impl_, tableId, [](Impl::Shadow&) { return true; });
}

bool TableServer::finished(const std::string& tableId) const {
    // True after a game over and also when the users have all left; false for a table without a
    // game.
    return fromShadow<bool>(*impl_, tableId, [](Impl::Shadow& s) { return s.over; });
}

std::vector<TableServer::ShadowMove> TableServer::shadowMoves(const std::string& tableId) const {
    return fromShadow<std::vector<ShadowMove>>(*impl_, tableId, [](Impl::Shadow& s) { return s.moves; });
}

std::vector<TableServer::StateReply> TableServer::stateReplies(const std::string& tableId) const {
    return fromShadow<std::vector<StateReply>>(*impl_, tableId, [](Impl::Shadow& s) { return s.replies; });
}

std::vector<TableServer::Refusal> TableServer::refusals(const std::string& tableId) const {
    return fromShadow<std::vector<Refusal>>(*impl_, tableId, [](Impl::Shadow& s) { return s.refusals; });
}

ServerZeltoGameState TableServer::shadowState(const std::string& tableId) const {
    return fromShadow<ServerZeltoGameState>(
        *impl_, tableId, [](Impl::Shadow&) { return ZeltoStateRestore::capture(0); });
}

std::string TableServer::describeShadow(const std::string& tableId) const {
    return fromShadow<std::string>(*impl_, tableId, [](Impl::Shadow&) { return ZeltoStateHash::describe(0); });
}

} // namespace testsupport
