/*
 * Drives the online game scene against a table server in the same process, with the player "me" as
 * the real client and the other seats played by the server's world. A test adds a table, opens it,
 * and then plays through the scene or sends messages as a peer. Waiting goes through waitFor or
 * pumpUntil, because replies arrive only while the scheduler's queue is drained. open() sets
 * tableId and table, which the later helpers use.
 */
#include "tests/support/OnlineTableFlow.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/GenericRequestData.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Scheduler.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "tests/support/LobbyFlow.h"
#include "tests/support/NetPump.h"
#include "tests/support/NodeFinder.h"
#include "tests/support/OnlineSession.h"
#include "ui/SceneFactories.h"

using testsupport::LobbyWorld;
using testsupport::TableServer;

void OnlineTableFlow::SetUp() {
    HeadlessTest::SetUp();
    TableServer::Options o;
    o.manualClock = true;
    server_ = std::make_unique<TableServer>(o);
    // Needs the server to exist already, as its address goes into the sign-in state.
    testsupport::signIn(server_->url());
    testsupport::resetGameServerClient();
    SceneFactories::clear();
    // An empty scene stands in for the lobby, so leaving the table only raises a counter that
    // tests can check.
    SceneFactories::install(SceneNames::Lobby, [this](const std::any&) {
        ++leftForLobby;
        return plat::Scene::create();
    });
    pacer = std::make_unique<FramePacer>(app());
}

// The client disconnects and the game stops while the server still exists; the server is destroyed
// only after the base class has torn down.
void OnlineTableFlow::TearDown() {
    testsupport::resetGameServerClient();
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    HeadlessTest::TearDown();
    pacer.reset();
    server_.reset();
    SceneFactories::clear();
    ZeltoEventsDispatcher::getInstance()->setMessageSender(nullptr);
}

std::string OnlineTableFlow::addTable(LobbyWorld::Table t, const std::map<int32_t, std::string>& peers) {
    LobbyWorld& world = server_->world();
    world.addUser("me", "Me Myself");
    const std::string id = world.addTable(std::move(t));
    for (const auto& [seat, name] : peers) {
        auto peer = world.peer(name, name + " Shown");
        // A peer joins the lobby before it takes its seat at the table.
        peer.joinLobby();
        peer.takeSeat(id, seat);
    }
    return id;
}

// Each round drains the queue, runs one frame and then checks pred, so pred sees the scene after
// it has handled the new messages.
bool OnlineTableFlow::waitFor(const std::function<bool()>& pred, double seconds) {
    return testsupport::pumpUntil(
        [&] {
            app().frames(1);
            return pred();
        },
        seconds);
}

OnlineZeltoGameScene* OnlineTableFlow::open(const std::string& id, int seat) {
    tableId = id;
    GameServerProxy* proxy = GameServerProxy::getInstance();
    bool joined = false;
    // The join is a chain of replies: the server join leads to JoinLobby for the first lobby, its
    // response to JoinRoom with the seat, and the response for this table ends the wait. The
    // callbacks are set before connect() so that no reply is missed.
    proxy->joinServerCallback = [](JoinServerResponseData r) {
        GameServerProxy* p = GameServerProxy::getInstance();
        if (r.IsSuccess && !p->lobbies.empty()) p->sendMessage(MessageTypes::JoinLobby, p->lobbies.front().Id, "");
    };
    proxy->lobbyActionDoneCallback = [&joined, id, seat](
                                         MessageTypes t, const std::string& ref, const MessagePayload&) {
        GameServerProxy* p = GameServerProxy::getInstance();
        if (t == MessageTypes::JoinLobbyResponse) {
            GenericRequestData join;
            join.Id = id;
            join.Value = seat;
            p->sendMessage(MessageTypes::JoinRoom, id, join.Serialize());
        } else if (t == MessageTypes::JoinRoomResponse && ref == id) {
            joined = true;
        }
    };
    proxy->init(ApplicationContext::OnlineState.accessToken);
    proxy->connect("zelto");
    if (!testsupport::pumpUntil([&] { return joined; }, 10)) return nullptr;
    proxy->joinServerCallback = nullptr;
    proxy->lobbyActionDoneCallback = nullptr;
    auto state = std::make_shared<ZeltoGameState>();
    // The scene is built from the room the server sent, so this must come after the join.
    state->update(proxy->currentRoom->GameSettings);
    plat::Scene* scene = OnlineZeltoGameScene::createScene(state, proxy->currentRoom);
    app().show(scene);
    table = testsupport::findNode<OnlineZeltoGameScene>(scene);
    return table;
}

bool OnlineTableFlow::sync() {
    auto barriers = [this] {
        size_t n = 0;
        for (const auto& f : server_->world().framesTo("me")) n += f.messageType == LobbyWorld::kBarrier;
        return n;
    };
    // Counted before sending, so barriers from earlier calls cannot end the wait; it ends when the
    // server's record of frames to "me" holds one more.
    const size_t before = barriers();
    GameServerProxy::getInstance()->sendMessage(static_cast<MessageTypes>(LobbyWorld::kBarrier), "", "");
    return testsupport::pumpUntil([&] { return barriers() > before; }, 10);
}

// Pass an earlier sentCount() as from: with 3 then and 5 frames now, the frames at 3 and 4 come
// back as type|reference|data. A from at or past the end gives an empty list.
std::vector<std::string> OnlineTableFlow::sentSince(size_t from) const {
    std::vector<std::string> out;
    const auto frames = server_->world().framesFrom("me");
    for (size_t i = from; i < frames.size(); ++i)
        out.push_back(std::to_string(frames[i].messageType) + "|" + frames[i].referenceId + "|" + frames[i].data);
    return out;
}

size_t OnlineTableFlow::sentCount() const { return server_->world().framesFrom("me").size(); }

void OnlineTableFlow::peerSends(const std::string& peer, int type, const std::string& data) {
    server_->world().peer(peer).send(type, tableId, data);
}

size_t OnlineTableFlow::played(const std::string& effect) { return timesPlayed(audio(), effect); }

// Needs a table opened with open() and a peer named bob. It returns true once the game has
// started, player 0 is to move and has drawn, and no animation is running; with touch set, the
// table must also accept touches.
bool OnlineTableFlow::startWithBob(bool touch) {
    peerSends("bob", 60, "true");
    table->onReadyChanged(true);
    if (!waitFor([this] { return table->started; })) return false;
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    return waitFor(
        [&] {
            // Every round advances by 0.1 before looking, so the game moves on while the 20
            // seconds limit the wait.
            advance(0.1);
            return mgr->playing && mgr->state && mgr->state->currentPlayerId == 0 && mgr->getPlayer(0)->hasDrawn
                && !table->animating && (!touch || table->touchEnabled());
        },
        20);
}
