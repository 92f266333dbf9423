/*
 * Connects the real lobby client to a lobby world inside the test process and gives tests ways to
 * wait for it. SetUp starts the world, signs the player in at its address and installs the scene
 * factories; enter() then shows the lobby. The wait helpers pump until a condition holds, and the
 * sent() family reads the frames the world recorded, not the client's own state.
 */
#include "tests/support/LobbyFlow.h"

#include <algorithm>

#include "net/GameServerProxy.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/TabControl.h"
#include "tests/support/NetPump.h"
#include "tests/support/OnlineTableStandIn.h"
#include "ui/Dialogs.h"
#include "ui/SceneFactories.h"

using testsupport::LobbyWorld;

void LobbyFlow::SetUp() {
    HeadlessTest::SetUp();
    // The world comes before the sign-in, which needs its address.
    world_ = std::make_unique<LobbyWorld>(worldOptions());
    testsupport::signIn(world_->url(), player());
    testsupport::resetGameServerClient();
    SceneFactories::clear();
    OnlineTableStandIn::forget();
    OnlineTableStandIn::install();
    SceneFactories::install(SceneNames::Home, [this](const std::any&) {
        ++homes;
        return plat::Scene::create();
    });
}

void LobbyFlow::TearDown() {
    // The connection goes before the server, the scenes (and their exit hooks) before the rest.
    testsupport::resetGameServerClient();
    HeadlessTest::TearDown();
    world_.reset();
    OnlineTableStandIn::forget();
    SceneFactories::clear();
}

GameServerProxy& LobbyFlow::client() { return *GameServerProxy::getInstance(); }

OnlineMainLobbyScene* LobbyFlow::enter() {
    plat::Scene* scene = OnlineMainLobbyScene::createScene();
    app().show(scene);
    lobby = testsupport::findNode<OnlineMainLobbyScene>(scene);
    return lobby;
}

bool LobbyFlow::waitFor(const std::function<bool()>& pred, double seconds) {
    return testsupport::pumpUntil(pred, seconds);
}

bool LobbyFlow::joined() {
    // False as long as enter() has not set the lobby.
    return waitFor([this] { return lobby && lobby->tabControl->isVisible(); });
}

bool LobbyFlow::sync() {
    // Counts the barrier frames the world has recorded as answers to this user. The world handles
    // a barrier like any other request, so a new answer shows that the frames sent before it have
    // been handled.
    auto barriers = [this] {
        auto frames = world_->framesTo(ApplicationContext::CurrentUser->Username);
        return std::count_if(frames.begin(), frames.end(),
            [](const testsupport::ServerFrame& f) { return f.messageType == LobbyWorld::kBarrier; });
    };
    // Counted before sending, since an answer that came in first would be taken as an old one and
    // the wait would time out.
    const auto before = barriers();
    client().sendMessage(static_cast<MessageTypes>(LobbyWorld::kBarrier), "", "");
    return waitFor([&] { return barriers() > before; });
}

std::vector<std::string> LobbyFlow::sentSince(size_t from) const {
    std::vector<std::string> out;
    // Join-server requests (10) are left out before `from` is applied: with frames 10, 20 and 50
    // recorded, sentSince(1) returns only the 50.
    for (const auto& f : world_->framesFrom(ApplicationContext::CurrentUser->Username))
        if (f.messageType != 10) out.push_back(std::to_string(f.messageType) + "|" + f.referenceId + "|" + f.data);
    // Guards the iterator arithmetic below; a start at or past the end gives an empty list.
    if (from >= out.size()) return {};
    return std::vector<std::string>(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

std::vector<std::string> LobbyFlow::sent() const { return sentSince(0); }

size_t LobbyFlow::joinRequests() const { return world_->server().receivedOfType(10).size(); }

ConfirmDialog* LobbyFlow::confirmDialog() {
    return testsupport::findNode<ConfirmDialog>(plat::Director::getInstance().getRunningScene());
}

void LobbyFlow::answer(ConfirmDialog* dialog, bool ok) {
    testsupport::tap(app(), testsupport::findButtonByTag(dialog, ok ? 1 : 2));
    app().frames(1);
}

size_t timesPlayed(const plat::RecordingAudio& audio, const std::string& effect) {
    size_t n = 0;
    for (const auto& c : audio.callsOf("playEffect"))
        if (c.path == effect) ++n;
    return n;
}

void LobbyPanelTest::SetUp() {
    HeadlessTest::SetUp();
    testsupport::signIn("ws://127.0.0.1:9/game?token=");
    testsupport::resetGameServerClient();
    scene = runScene();
}

void LobbyPanelTest::TearDown() {
    testsupport::resetGameServerClient();
    HeadlessTest::TearDown();
}
