/*
 * Drives one player from sign-in to the end of a game, writing a digest line for each move the
 * engine reports. TestClient handles the lobby, then gives up its proxy callbacks and hands the
 * joined room to a table, which takes over the connection and calls back through TestTableHost.
 * Server messages go into the move replayer, engine events into a queue shown one at a time, and
 * both advance on the client's scaled timers, which run only when tick is called. The engine,
 * dispatcher and proxy are process-wide singletons, so setup and teardown order matters. Loading a
 * state picture makes the table's earlier game timers void.
 */
#include "tests/support/TestClient.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/GenericRequestData.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Scheduler.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoMessageData.h"
#include "rules/ZeltoMoveReplayer.h"
#include "rules/ZeltoStateHash.h"
#include "rules/ZeltoStateRestore.h"
#include "rules/ZeltoTableSeats.h"
#include "tests/support/TableServer.h"

namespace testsupport {

namespace {

// Seconds on the steady clock, the time base of the timer keys; changes to the system time do not
// move it.
double realNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The dispatcher's pauses, scaled like the client's clock.
class ScaledPacing : public ZeltoPacing {
public:
    explicit ScaledPacing(double scale) : scale_(scale), start_(std::chrono::steady_clock::now()) {}
    // Cut to whole milliseconds: 500 ms at scale 0.1 gives 50 ms, and 5 ms gives 0.
    std::chrono::milliseconds pause(std::chrono::milliseconds nominal) override {
        return std::chrono::milliseconds(static_cast<long long>(double(nominal.count()) * scale_));
    }
    // Real milliseconds since construction; the scale is not applied here.
    int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    double scale_;
    std::chrono::steady_clock::time_point start_;
};


// ---------------------------------------------------------------------------------------------
// The stand-in table: what the online table scene does with the engine and the server, without
// a screen. Every shown move takes the client's animation time, one after another, before its
// continuation runs; relayed moves go through the replayer, checked after every continuation
// and every message.
class ReplayTable : public TestTable {
public:
    // Listeners go first, so that no server message reaches a table being torn down. The
    // dispatcher is stopped before its hooks are removed, because they hold a plain pointer to
    // this table.
    ~ReplayTable() override {
        GameServerProxy* proxy = GameServerProxy::getInstance();
        proxy->clearListenersOf(&life_);
        ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
        d->stopAndWait();
        ZeltoGameManager::getInstance()->stopCurrentGame();
        d->setEngineHooks(nullptr);
        d->setMessageSender(nullptr);
        d->setPacing(nullptr);
    }

    // Prepares the table's state, then the dispatcher, then the game, and only then listens to the
    // proxy, so a message finds the replayer and the engine ready.
    void enter(std::shared_ptr<Room> room, const TestClientOptions& options, TestTableHost host) override {
        room_ = std::move(room);
        roomId_ = room_->Id;
        options_ = options;
        host_ = std::move(host);
        me_ = options.username;
        replayer_ = std::make_unique<ZeltoMoveReplayer>(me_);
        ZeltoMoveReplayer::Listener l;
        // Settled once there are as many votes as players; playLocalPhase holds the local seat
        // back until then.
        l.votes = [this](const std::map<std::string, bool>& votes) {
            if (int(votes.size()) >= state_.nbPlayers) voteSettled_ = true;
        };
        // The engine's copy can no longer be trusted to match, so a whole state picture is fetched
        // instead of mending single moves.
        l.serverMoveRefused = [this] {
            plat::log("test client %s: the server's move for this seat crossed its own: reloading", me_.c_str());
            requestState();
        };
        replayer_->setListener(l);
        // The offset between room seats and engine ids; the local user is engine player 0, which
        // the turn checks rely on.
        R_ = ZeltoTableSeats::seatOffset(room_->Players, me_);
        tableTurnLengths(room_->Speed, throw_, draw_);
        state_ = ZeltoGameState();
        // The room's settings go in first, so the fields assigned below win over them.
        state_.update(room_->GameSettings);
        state_.seed = static_cast<uint32_t>(room_->Seed);
        state_.offline = false;
        state_.round = -1;
        state_.cost = room_->Cost;

        ZeltoEventsDispatcher* d = ZeltoEventsDispatcher::getInstance();
        hooks_ = std::make_shared<Hooks>(this);
        d->setEngineHooks(hooks_);
        d->setPacing(std::make_shared<ScaledPacing>(options_.scale));
        // The sender captures only a copy of the id, so it does not depend on this table's
        // lifetime.
        const std::string roomId = roomId_;
        d->setMessageSender([roomId](const std::string& data) {
            GameServerProxy::getInstance()->sendMessage(MessageTypes::GameActionMessage, roomId, data);
        });
        d->start();
        ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
        mgr->initDeck();
        mgr->initNewGame(&state_);
        ZeltoGameManager::seedGenerator(state_.seed);

        GameServerProxy* proxy = GameServerProxy::getInstance();
        // Each slot is filled under life_, the key by which the destructor clears them together.
        proxy->serverMessageCallback.set(&life_, [this](WSMessage* m) { onMessage(*m); });
        proxy->lobbyActionDoneCallback.set(&life_,
            [this](MessageTypes t, const std::string& id, const MessagePayload& p) { onLobbyAction(toInt(t), id, p); });
        proxy->lobbyActionFailedCallback.set(&life_, [this](MessageTypes t, const std::string&, const MessagePayload&) {
            plat::log("test client %s: request %d refused", me_.c_str(), toInt(t));
        });
        proxy->connectionStateCallback.set(&life_, [this](ProxyConnectionState s) {
            if (s == ProxyConnectionState::Disconnected) reconnect();
        });
        if (!room_->IsOpen) {
            // A game under way: its state first.
            ZeltoTableSeats::applySeats(room_->Players, R_, me_);
            // Set before the request goes out, so a game start or relayed moves arriving meanwhile
            // are ignored; the picture will contain their effect.
            waiting_ = true;
            // Asks after one game second, unless a load has raised the epoch by then.
            host_.after(1.0, [this, e = epoch_] {
                if (e == epoch_) send(MessageTypes::GetGameState, "");
            });
        }
    }

    // Called when the client's delay has run out. The turn may have moved on since, so everything
    // is checked again before playing.
    void playLocalPhase(bool drawPhase) override {
        const bool blocked = waiting_ || replayer_->serverPlaysLocal();
        if (!localSeatMayPlay(drawPhase, blocked)) return;
        // Looks again every half game second. Each retry starts from the top, so it ends by itself
        // once the phase has passed.
        if (!options_.vote.empty() && !voteSettled_) {
            // A user who votes plays once every vote is in.
            host_.after(0.5, [this, drawPhase] { playLocalPhase(drawPhase); });
            return;
        }
        // A play made here can change what the replayer was waiting for, so it is pumped
        // afterwards.
        if (playLocalSeat(drawPhase, blocked)) replayer_->pump();
    }

    void ready(bool on) override { send(MessageTypes::PlayerReady, on ? "true" : "false"); }

    // Votes travel as an ordinary game action. Accepting is the plain item; only a refusal carries
    // an Accept entry, set to 0.
    void vote(bool accept) override {
        ZeltoMessageData m;
        m.U = me_;
        ZeltoActionItem item;
        item.T = ZeltoEvent::Freesh;
        if (!accept) item.EX["Accept"] = 0;
        m.AS.push_back(item);
        send(MessageTypes::GameActionMessage, m.Serialize());
    }

    void kick(const std::string& username) override { send(MessageTypes::KickOut, username); }

    void requestState() override {
        // One request at a time: repeated calls while a picture is awaited send nothing.
        if (waiting_) return;
        waiting_ = true;
        replayer_->clear("waiting for the state");
        send(MessageTypes::GetGameState, "");
    }

    void leave() override {
        // Set before anything is sent, so that a connection lost from now on does not start a
        // reconnect.
        leaving_ = true;
        // When connected, the host hears of it through LeaveRoomResponse; without a connection no
        // answer can come, so it is told at once.
        if (GameServerProxy::getInstance()->getConnectionState() == ProxyConnectionState::Connected)
            send(MessageTypes::LeaveRoom, "");
        else
            host_.left();
    }

    int seatOffset() const override { return R_; }
    double throwSeconds() const override { return throw_; }
    double drawSeconds() const override { return draw_; }

private:
    // Carries the dispatcher's calls to the table. It does not own the table, which must take the
    // hooks back before it dies.
    class Hooks : public ZeltoEngineHooks {
    public:
        explicit Hooks(ReplayTable* table) : table_(table) {}
        // Engine tasks go to the scheduler's queue, which the caller drains besides calling tick.
        void runOnEngineThread(std::function<void()> task) override {
            plat::Scheduler::getInstance().runOnEngineThread(std::move(task));
        }
        void dispatchCustomEvent(const std::string& name, ZeltoCustomEventData* payload) override {
            table_->onEvent(name, payload);
        }

    private:
        ReplayTable* table_;
    };

    void send(MessageTypes type, const std::string& data) {
        GameServerProxy::getInstance()->sendMessage(type, roomId_, data);
    }

    // Takes messages for this room only. The waiting_ flag decides which kind counts: moves while
    // it is clear, a state picture while it is set.
    void onMessage(const WSMessage& m) {
        if (m.ReferenceId != roomId_) return;
        switch (toMessageType(m.MessageType)) {
            case MessageTypes::GameStarted:
                if (started_ || waiting_) {
                    plat::log("test client %s: a game start ignored (the game runs already)", me_.c_str());
                    return;
                }
                started_ = true;
                // Delayed by zero seconds, so the start runs from the client's timers and not
                // inside the proxy's callback.
                host_.after(0, [this] { startGame(); });
                return;
            case MessageTypes::GameActionMessage:
                if (waiting_) return;
                // A move that cannot be parsed or taken is logged and dropped, and the table keeps
                // running.
                try {
                    replayer_->receive(ZeltoMessageData::parseValue(m.Data));
                } catch (const std::exception& e) {
                    plat::log("error MessageTypes::GameActionMessage exception: %s", e.what());
                }
                return;
            case MessageTypes::GetGameStateResponse:
                // Only a picture that was asked for is loaded; another would throw away moves
                // already applied.
                if (!waiting_) return;
                try {
                    load(ServerZeltoGameState::parse(m.Data));
                } catch (const std::exception& e) {
                    plat::log("test client %s: a state that cannot be read: %s", me_.c_str(), e.what());
                }
                return;
            // Being kicked out follows the same path as leaving by command.
            case MessageTypes::KickOut: leave(); return;
            default: return;
        }
    }

    // Seats the players, picks the starter and, two game seconds later, queues the action that
    // starts the game.
    void startGame() {
        ZeltoTableSeats::applySeats(room_->Players, R_, me_);
        const int starter = ZeltoTableSeats::starterFor(state_.seed, state_.nbPlayers, R_);
        // A negative result means no starter could be derived from the seed, and starterId keeps
        // its value.
        if (starter >= 0)
            state_.starterId = starter;
        else
            plat::log("test client %s: the table's seed is 0: the clock deals", me_.c_str());
        // Marks the game as under way locally, so the ready check in enterTable and the rejoin
        // check in onLobbyAction see a closed room.
        room_->IsOpen = false;
        host_.after(2.0, [this, e = epoch_] {
            if (e == epoch_)
                ZeltoEventsDispatcher::getInstance()->processActions(new ZeltoActionData(ZeltoEvent::GameStarted, 0));
        });
    }

    // Replaces the running game with the server's picture. Everything tied to the old game is
    // dropped first, then the engine is restored, and only then are the host and the replayer
    // told.
    void load(const ServerZeltoGameState& picture) {
        // Pending timers that carry the old value now do nothing. That is why animating_ must be
        // cleared here: the animation that would have cleared it returns early.
        ++epoch_;
        shows_.clear();
        animating_ = false;
        replayer_->clear("state loaded");
        const ZeltoRestoreResult r = ZeltoStateRestore::restore(picture, R_);
        ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
        {
            auto lock = mgr->lock(); // the dispatcher thread reads the players' kinds
            // Kinds are set anew after a restore: only player 0 under this user's name is Human,
            // everyone else is Remote.
            for (auto& [id, p] : mgr->players)
                p->type = id == 0 && p->userName == me_ ? PlayerType::Human : PlayerType::Remote;
        }
        started_ = true;
        waiting_ = false;
        // Comes before localTurn, so the new segment is open before the next move can write a
        // line.
        host_.reloaded();
        // The turn's timer event is not awaited after a restore, so the phase is announced here.
        // With hasDrawn true this calls localTurn(false), the play phase.
        if (r.turn == ZeltoRestoreResult::Turn::Resumed && r.currentPlayerId == 0) host_.localTurn(!r.hasDrawn);
        replayer_->pump();
    }

    // Receives the dispatcher's events. The two timer events only announce the local seat's phase
    // and take no display time; the others are queued to be shown.
    void onEvent(const std::string& name, ZeltoCustomEventData* payload) {
        ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
        if (name == ZeltoEventNames::StartTimerGet || name == ZeltoEventNames::StartTimerThrow) {
            ZeltoPlayer* local = mgr->getPlayer(0);
            // Other seats' timers, and a local seat that is no longer Human, leave the client's
            // play alone.
            if (mgr->state && mgr->state->currentPlayerId == 0 && local && local->type == PlayerType::Human)
                host_.localTurn(name == ZeltoEventNames::StartTimerGet);
            return;
        }
        if (!payload) return;
        // Copied, because the event is shown and its continuation run after this call has
        // returned.
        shows_.push_back(std::make_shared<ZeltoCustomEventData>(*payload));
        showNext();
    }

    // Shows the held events one at a time, each for its time, then runs its continuation.
    void showNext() {
        // The timer set below calls back here, so a waiting event is picked up once the current
        // one ends.
        if (animating_ || shows_.empty()) return;
        std::shared_ptr<ZeltoCustomEventData> ev = shows_.front();
        shows_.pop_front();
        ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
        // Events without a case keep 0 but still pass through the timer, which preserves their
        // order.
        double seconds = 0;
        switch (ev->type) {
            case ZeltoEvent::RoundStarted: {
                int active = 0;
                // Players who are out get no cards, so they do not lengthen the deal.
                for (auto& [id, p] : mgr->players) active += p->isOut ? 0 : 1;
                seconds = tableDealSeconds(active);
                break;
            }
            case ZeltoEvent::RoundOver: seconds = 1.5; break;
            case ZeltoEvent::Freesh: seconds = 3.5; break;
            case ZeltoEvent::TakeFromMainDeck:
            case ZeltoEvent::TakeFromTrash:
            case ZeltoEvent::CardsDropped:
            case ZeltoEvent::CardPlaced:
            case ZeltoEvent::JokerReplaced:
            // In game seconds: 0.3 at scale 0.1 takes 0.03 real seconds.
            case ZeltoEvent::CardThrown: seconds = options_.animation; break;
            default: break;
        }
        animating_ = true;
        // The end of the animation. The timer shares ownership of the event, which has already
        // left the queue.
        host_.after(seconds, [this, ev, e = epoch_] {
            // A picture was loaded meanwhile; running this continuation would apply an old move to
            // the new game.
            if (e != epoch_) return;
            // Cleared before the continuation, because that may raise events which should be shown
            // at once. If one starts, the showNext at the end finds animating_ set and returns.
            animating_ = false;
            // The last event: its continuation and anything still queued are left alone, and over_
            // keeps a later disconnect from reconnecting.
            if (ev->type == ZeltoEvent::GameOver) {
                replayer_->clear("the game is over");
                over_ = true;
                host_.gameOver();
                return;
            }
            // The single vote is sent when the first round shown has been dealt, before the game
            // goes on; voted_ blocks it in later rounds.
            if (ev->type == ZeltoEvent::RoundStarted && !voted_ && !options_.vote.empty()) {
                voted_ = true;
                vote(options_.vote == "accept");
            }
            // The continuation advances the engine first; the replayer then checks its held moves
            // against the new state, and the next event follows.
            if (ev->callback) ev->callback();
            replayer_->pump();
            showNext();
        });
    }

    // Answers and notifications from the lobby side. The first two cases are the steps back to the
    // table after a reconnect; the rest follow who sits there.
    void onLobbyAction(int type, const std::string& id, const MessagePayload& payload) {
        GameServerProxy* proxy = GameServerProxy::getInstance();
        switch (toMessageType(type)) {
            case MessageTypes::JoinLobbyResponse:
                // The lobby names the table the user still sits at. If it is not this one, the
                // seat is gone and the client ends.
                if (proxy->currentLobby && proxy->currentLobby->RoomId == roomId_) {
                    GenericRequestData rejoin;
                    rejoin.Id = roomId_;
                    // Asks for the seat already held, not for a particular one.
                    rejoin.Value = -1;
                    send(MessageTypes::JoinRoom, rejoin.Serialize());
                } else {
                    plat::log("JoinLobbyResponse without previous room");
                    host_.left();
                }
                return;
            case MessageTypes::JoinRoomResponse:
                if (id != roomId_) return;
                // The rejoin answer may bring a new room object, so the old pointer is replaced.
                room_ = proxy->currentRoom;
                // Does not go through requestState, which would send nothing here: reconnect has
                // already set waiting_ for a started game.
                if (!room_->IsOpen && (started_ || waiting_)) {
                    // Back at a game under way: its state again.
                    waiting_ = true;
                    replayer_->clear("waiting for the state");
                    send(MessageTypes::GetGameState, "");
                }
                return;
            case MessageTypes::JoinRoomNotification:
            case MessageTypes::PlayerReadyNotification:
                if (id == roomId_) host_.roomChanged();
                return;
            case MessageTypes::LeaveRoomNotification: {
                if (id != roomId_) return;
                const User* leaver = payload.get<MessageTypes::LeaveRoomNotification>();
                ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
                auto lock = mgr->lock(); // the dispatcher thread reads the players' kinds
                if (started_ && leaver && mgr->state)
                    for (auto& [pid, p] : mgr->players)
                        if (p->userName == leaver->Username) {
                            // The leaver's moves no longer come from a player on this side, so the
                            // kind is set before the turn is queued again.
                            p->type = PlayerType::Remote;
                            // If it was the leaver's turn, it is issued again for the phase it
                            // stopped in: canDraw gives TakeTurn, otherwise hasDrawn gives
                            // ThrowTurn.
                            if (pid == mgr->state->currentPlayerId) {
                                if (p->canDraw)
                                    ZeltoEventsDispatcher::getInstance()->processActions(
                                        new ZeltoActionData(ZeltoEvent::TakeTurn, pid));
                                else if (p->hasDrawn)
                                    ZeltoEventsDispatcher::getInstance()->processActions(
                                        new ZeltoActionData(ZeltoEvent::ThrowTurn, pid));
                            }
                        }
                host_.roomChanged();
                return;
            }
            case MessageTypes::LeaveRoomResponse:
                if (id == roomId_) host_.left();
                return;
            default: return;
        }
    }

    // The connection was lost: a new one, the lobby, then the table again (21, 33, 34, 71).
    void reconnect() {
        // A disconnect is expected after leaving, and there is nothing to return to after the
        // game.
        if (leaving_ || over_) return;
        // Moves made while offline are missed, so a started game waits for a fresh picture. A game
        // not yet started keeps waiting_ clear, or its GameStarted message would be ignored.
        waiting_ = waiting_ || started_;
        replayer_->clear("connection lost");
        GameServerProxy* proxy = GameServerProxy::getInstance();
        proxy->reset();
        // Connects from the client's timers, outside the callback that reported the loss.
        host_.after(0, [this] {
            GameServerProxy* p = GameServerProxy::getInstance();
            // Starts the chain again: joining the server leads to JoinLobby, whose answer reaches
            // onLobbyAction and asks for the old seat.
            p->joinServerCallback.set(&life_, [](JoinServerResponseData r) {
                GameServerProxy* q = GameServerProxy::getInstance();
                if (r.IsSuccess && !q->lobbies.empty())
                    q->sendMessage(MessageTypes::JoinLobby, q->lobbies.front().Id, "");
            });
            p->init(options_.token);
            p->connect("zelto");
        });
    }

    plat::Lifetime life_; // owns the listener slots this table fills
    std::shared_ptr<Room> room_;
    std::string roomId_;
    std::string me_;
    TestClientOptions options_;
    TestTableHost host_;
    ZeltoGameState state_;
    std::unique_ptr<ZeltoMoveReplayer> replayer_;
    std::shared_ptr<Hooks> hooks_;
    std::deque<std::shared_ptr<ZeltoCustomEventData>> shows_;
    int R_ = 0;
    // Turn lengths in game seconds; enter overwrites both from the room's speed.
    double throw_ = 45, draw_ = 15;
    // Raised by each load. Timers that belong to one game keep the value they were set with and
    // compare it when they fire.
    uint64_t epoch_ = 0;
    bool animating_ = false;
    bool started_ = false;
    // True from the need for a state picture until it is loaded; moves, game starts and local play
    // are held off meanwhile.
    bool waiting_ = false;
    bool leaving_ = false;
    bool over_ = false;
    bool voted_ = false;
    bool voteSettled_ = false;
};

// The whole text must be a number: 0.5 passes, while 0.5s and an empty text fail. On failure out
// may still have been overwritten, so callers that keep going must pass a scratch variable.
bool number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == 0 && !text.empty();
}

} // namespace

std::unique_ptr<TestTable> makeReplayTable() { return std::make_unique<ReplayTable>(); }

bool localSeatMayPlay(bool drawPhase, bool blocked) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoPlayer* p = mgr->getPlayer(0);
    if (!p || blocked || !mgr->state || mgr->state->roundOver || mgr->state->gameOver || !mgr->playing
        || mgr->state->currentPlayerId != 0 || p->type != PlayerType::Human)
        return false;
    // Ties the answer to the phase asked about: a draw timer firing after the draw finds canDraw
    // false and does nothing.
    return drawPhase ? p->canDraw : p->hasDrawn;
}

// Queues the turn action for player 0 under autoPlay. True means that the action was handed over.
bool playLocalSeat(bool drawPhase, bool blocked) {
    if (!localSeatMayPlay(drawPhase, blocked)) return false;
    ZeltoPlayer* p = ZeltoGameManager::getInstance()->getPlayer(0);
    // Raised only around this call, so the seat does not stay in automatic play for later turns.
    p->autoPlay = true;
    ZeltoEventsDispatcher::getInstance()->processActions(
        new ZeltoActionData(drawPhase ? ZeltoEvent::TakeTurn : ZeltoEvent::ThrowTurn, 0));
    p->autoPlay = false;
    return true;
}

std::shared_ptr<ZeltoPacing> makeScaledPacing(double scale) { return std::make_shared<ScaledPacing>(scale); }

// Walks the arguments once; a repeated option overwrites the earlier one. On failure, options read
// so far stay set.
bool parseTestClientOptions(int argc, char** argv, TestClientOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        double d = 0;
        if (arg == "--stay") {
            o.exitAtEnd = false;
            continue;
        }
        if (arg == "--scene") {
            o.scene = true;
            continue;
        }
        if (arg == "--describe") {
            o.describe = true;
            continue;
        }
        // From here on each option takes a value, read before its name is looked at; a new flag
        // without one belongs above this line.
        if (!value(v)) return false;
        if (arg == "--url")
            o.url = v;
        else if (arg == "--user")
            o.username = v;
        else if (arg == "--name")
            o.displayName = v;
        else if (arg == "--token")
            o.token = v;
        else if (arg == "--table")
            o.tableId = v;
        else if (arg == "--hash")
            o.hashFile = v;
        else if (arg == "--vote")
            o.vote = v;
        else if (arg == "--delay") {
            // Set or cleared by each --delay, so a later --delay 2 undoes an earlier --delay
            // deadline.
            o.atDeadline = v == "deadline";
            // Stored as -1, which localTurn reads as leaving the seat's turns to the server.
            if (v == "never")
                o.delay = -1;
            else if (!o.atDeadline && !number(v, o.delay))
                return error = "--delay: " + v, false;
        } else if (arg == "--seat" || arg == "--ready-at") {
            // Fractions are cut, so 2.9 becomes 2. Negative values pass, because seat -1 has a
            // meaning.
            if (!number(v, d)) return error = arg + ": " + v, false;
            (arg == "--seat" ? o.seat : o.readyAt) = int(d);
        } else if (arg == "--scale" || arg == "--animation") {
            // Zero is allowed: at scale 0 each timer is due at the next tick.
            if (!number(v, d) || d < 0) return error = arg + ": " + v, false;
            (arg == "--scale" ? o.scale : o.animation) = d;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (o.url.empty()) return error = "--url is needed", false;
    // Done after the loop, so the order of --user and --name does not matter.
    if (o.displayName.empty()) o.displayName = o.username;
    return true;
}

// ---------------------------------------------------------------------------------------------

TestClient::TestClient(TestClientOptions options, TestTableFactory factory)
    : options_(std::move(options)), factory_(std::move(factory)) {
    // Standard output is borrowed, while a file is owned by file_; out_ points at whichever is in
    // use.
    if (options_.hashFile == "-") {
        out_ = &std::cout;
    } else {
        file_ = std::make_unique<std::ofstream>(options_.hashFile, std::ios::trunc);
        out_ = file_.get();
    }
}

// The observer captures this client, so it goes first. The table is destroyed while the proxy is
// still there for it, and the connection callback is cleared so that the disconnect below does not
// call back into this object.
TestClient::~TestClient() {
    ZeltoGameManager::getInstance()->setMoveObserver(nullptr);
    table_.reset();
    GameServerProxy* proxy = GameServerProxy::getInstance();
    proxy->connectionStateCallback = nullptr;
    proxy->disconnect();
}

void TestClient::write(const std::string& line) {
    *out_ << line << '\n';
    // Flushed after every line, so a process reading the output sees each move as it happens.
    out_->flush();
}

// Keys are absolute real times: 2 game seconds at scale 0.1 fall due 0.2 seconds from now.
// Negative delays count as 0, and timers with equal keys run in the order they were added.
void TestClient::after(double gameSeconds, std::function<void()> fn) {
    timers_.emplace(realNow() + std::max(0.0, gameSeconds) * options_.scale, std::move(fn));
}

void TestClient::tick() {
    // Read once, so timers set by the callbacks for a later moment wait for another tick and the
    // loop ends.
    const double now = realNow();
    while (!timers_.empty() && timers_.begin()->first <= now) {
        // Taken out of the map before it runs, so the callback may add timers and cannot be run
        // twice.
        auto fn = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        fn();
    }
}

// Fills in the address and user, then sets the callbacks before connecting, so that no answer
// arrives without a listener.
void TestClient::start() {
    ApplicationContext::OnlineState.ws_url = options_.url;
    ApplicationContext::OnlineState.ca_cert = "";
    ApplicationContext::ClientVersion = "android:1.0.0";
    auto me = std::make_unique<User>();
    me->Username = options_.username;
    me->DisplayName = options_.displayName;
    ApplicationContext::CurrentUser = std::move(me);

    GameServerProxy* proxy = GameServerProxy::getInstance();
    proxy->joinServerCallback = [this](JoinServerResponseData r) {
        GameServerProxy* p = GameServerProxy::getInstance();
        // Without a lobby there is nowhere to go, so this ends the client just as a refused
        // sign-in does.
        if (!r.IsSuccess || p->lobbies.empty()) {
            plat::log("test client %s: the server did not take us", options_.username.c_str());
            done_ = true;
            return;
        }
        p->sendMessage(MessageTypes::JoinLobby, p->lobbies.front().Id, "");
    };
    proxy->lobbyActionDoneCallback = [this](MessageTypes t, const std::string&, const MessagePayload&) {
        onLobbyAction(toInt(t));
    };
    proxy->lobbyActionFailedCallback = [this](MessageTypes t, const std::string&, const MessagePayload&) {
        plat::log("test client %s: request %d refused", options_.username.c_str(), toInt(t));
        done_ = true;
    };
    // Before a table exists a lost connection ends the client; afterwards the table has its own
    // listener and reconnects.
    proxy->connectionStateCallback = [this](ProxyConnectionState s) {
        if (s == ProxyConnectionState::Disconnected && !table_) done_ = true;
    };
    proxy->init(options_.token);
    proxy->connect("zelto");
}

// The way to the table: the lobby's answer leads to a join request, and the room's answer to
// enterTable.
void TestClient::onLobbyAction(int type) {
    GameServerProxy* proxy = GameServerProxy::getInstance();
    if (type == toInt(MessageTypes::JoinLobbyResponse)) {
        std::string tableId = options_.tableId;
        int seat = options_.seat;
        // A table the user still holds a seat at wins over the options: with --table a --seat 2
        // and the lobby naming b, the request is for b with seat -1.
        if (proxy->currentLobby && !proxy->currentLobby->RoomId.empty()) {
            tableId = proxy->currentLobby->RoomId; // a table this user still sits at
            seat = -1;
        }
        if (tableId.empty()) {
            plat::log("test client %s: no table to sit at", options_.username.c_str());
            done_ = true;
            return;
        }
        GenericRequestData join;
        join.Id = tableId;
        join.Value = seat;
        proxy->sendMessage(MessageTypes::JoinRoom, tableId, join.Serialize());
    } else if (type == toInt(MessageTypes::JoinRoomResponse)) {
        enterTable();
    }
}

void TestClient::enterTable() {
    GameServerProxy* proxy = GameServerProxy::getInstance();
    // The slots are emptied before the table fills them with its own listeners in enter.
    proxy->joinServerCallback = nullptr;
    proxy->lobbyActionDoneCallback = nullptr;
    proxy->lobbyActionFailedCallback = nullptr;
    proxy->connectionStateCallback = nullptr;
    std::shared_ptr<Room> room = proxy->currentRoom;
    write("# table " + room->Id);
    // Installed before the table exists, so that even its first move is recorded; digestLine copes
    // with a null table_ by using offset 0.
    ZeltoGameManager::getInstance()->setMoveObserver(
        [this](ZeltoEvent kind, int playerId) { digestLine(kind, playerId); });
    table_ = factory_();
    TestTableHost host;
    host.localTurn = [this](bool drawPhase) { localTurn(drawPhase); };
    host.reloaded = [this] {
        ++segment_;
        // digestLine raises the index before writing, so -1 makes the picture's line number 0. The
        // first reload gives segment 1, index 0, and the next move 1 1.
        index_ = -1;
        write("# reload " + std::to_string(segment_));
        digestLine(0, -1);
        write("# picture " + ZeltoStateHash::describe(table_ ? table_->seatOffset() : 0));
    };
    host.roomChanged = [this] {
        GameServerProxy* p = GameServerProxy::getInstance();
        // Ready is sent at most once, while the room is still open. With readyAt 3, two users at
        // the table send nothing and the third triggers it.
        if (!readySent_ && options_.readyAt > 0 && p->currentRoom
            && int(p->currentRoom->Players.size()) >= options_.readyAt && p->currentRoom->IsOpen) {
            readySent_ = true;
            table_->ready(true);
        }
    };
    host.gameOver = [this] {
        write("# over");
        // Only asks to leave; done_ is set later, when the table reports that it has left.
        if (options_.exitAtEnd) table_->leave();
    };
    host.left = [this] {
        write("# left");
        done_ = true;
    };
    host.after = [this](double seconds, std::function<void()> fn) { after(seconds, std::move(fn)); };
    // The host is passed by value, so the table keeps its own copy of the callbacks.
    table_->enter(room, options_, host);
    // The room as joined may already hold enough users, so the check runs once without waiting for
    // a notification.
    host.roomChanged();
}

// Starts the wait before the seat plays a phase. Drawing and playing each count as a turn of their
// own here.
void TestClient::localTurn(bool drawPhase) {
    const uint64_t turn = ++turn_;
    // Checked after the counter has moved, so that even with never a timer left from an earlier
    // phase is made void.
    if (options_.delay < 0 && !options_.atDeadline) return;
    const double delay =
        options_.atDeadline ? (drawPhase ? table_->drawSeconds() : table_->throwSeconds()) : options_.delay;
    // If the draw phase took number 4 and the play phase has since taken 5, the timer holding 4
    // does nothing.
    after(delay, [this, turn, drawPhase] {
        if (turn == turn_ && table_) table_->playLocalPhase(drawPhase);
    });
}

// Called by the move observer after a move, and by reloaded with kind 0 and player -1. The first
// move of the game is index 1, as the counter starts at 0.
void TestClient::digestLine(int kind, int playerId) {
    ++index_;
    const int R = table_ ? table_->seatOffset() : 0;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    const int n = int(mgr->players.size());
    const ZeltoStateDigest d = ZeltoStateHash::compute(R);
    // The mover's engine id is turned back into a room seat, so that lines from clients sitting at
    // different seats can be compared.
    std::ostringstream line;
    line << segment_ << ' ' << index_ << ' ' << kind << ' ' << ZeltoTableSeats::roomSeat(playerId, R, n) << ' '
         << ZeltoStateHash::hex(d.full) << ' ' << ZeltoStateHash::hex(d.carried);
    write(line.str());
    if (options_.describe) write("# state " + ZeltoStateHash::describe(R));
}

// Splits off a word and one argument; missing ones stay empty, and unknown words are ignored. For
// vote, anything but refuse accepts, including no argument.
void TestClient::command(const std::string& line) {
    std::istringstream in(line);
    std::string word, arg;
    in >> word >> arg;
    if (word == "quit") {
        done_ = true;
        return;
    }
    // Apart from quit, commands need a table and are dropped until one is entered.
    if (!table_) return;
    if (word == "ready")
        table_->ready(true);
    else if (word == "vote")
        table_->vote(arg != "refuse");
    else if (word == "reload")
        table_->requestState();
    else if (word == "kick")
        table_->kick(arg);
    else if (word == "leave")
        table_->leave();
    else if (word == "delay") {
        // Applies from the next phase on; a timer already running keeps its time.
        options_.atDeadline = arg == "deadline";
        double d = 0;
        // An unreadable number keeps the earlier delay. For deadline the number also fails, but
        // atDeadline then makes localTurn ignore the delay.
        options_.delay = arg == "never" ? -1 : (number(arg, d) ? d : options_.delay);
    }
}

} // namespace testsupport
