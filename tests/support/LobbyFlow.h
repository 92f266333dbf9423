#pragma once
// Fixture for the lobby's screens against the lobby world on loopback: a signed-in player
// ("me"), the process's game-server client reset, the online table stand-in and a recording
// home factory installed. Network waits take real time while the headless clock stands
// still; timers run only when a test advances the clock.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "lobby/OnlineMainLobbyScene.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/LobbyWorld.h"
#include "tests/support/NodeFinder.h"
#include "tests/support/OnlineSession.h"

class GameServerProxy;
class ConfirmDialog;

// Times an effect was played.
size_t timesPlayed(const plat::RecordingAudio& audio, const std::string& effect);

class LobbyFlow : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Options of the world, read by SetUp.
    virtual testsupport::LobbyWorld::Options worldOptions() { return {}; }
    virtual testsupport::OnlinePlayer player() { return {}; }

    GameServerProxy& client();
    testsupport::LobbyWorld& world() { return *world_; }

    // A new lobby scene, run; the lobby layer.
    OnlineMainLobbyScene* enter();
    // Waits for the network (real time, the engine queue drained).
    bool waitFor(const std::function<bool()>& pred, double seconds = 10.0);
    // Until the lobby shows its tabs (a join-lobby reply, or the return from a table).
    bool joined();
    // Until the world has read everything this client sent before.
    bool sync();
    // What this client sent after its join-server requests, as "type|reference id|data".
    std::vector<std::string> sent() const;
    // The same, from the `from`-th frame on.
    std::vector<std::string> sentSince(size_t from) const;
    // The join-server requests this client sent.
    size_t joinRequests() const;

    // The confirm dialog on the running scene, or null; its OK (1) or Cancel (2) button.
    ConfirmDialog* confirmDialog();
    void answer(ConfirmDialog* dialog, bool ok);
    size_t played(const std::string& effect) { return timesPlayed(audio(), effect); }

    std::unique_ptr<testsupport::LobbyWorld> world_;
    OnlineMainLobbyScene* lobby = nullptr;
    int homes = 0;
};

// The lobby's panels on their own: a signed-in player, no server (nothing goes out), and a
// running scene to put them on.
class LobbyPanelTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds the node to the running scene and steps one frame.
    template <class T> T* show(T* node) {
        scene->addChild(node);
        app().frames(1);
        return node;
    }
    size_t played(const std::string& effect) { return timesPlayed(audio(), effect); }

    plat::Scene* scene = nullptr;
};
