#pragma once
// A running scene for the lobby's forms and dialogs (the table overlays' fixture: a language's
// fonts and texts, the card sheet), with helpers to find and tap their parts.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/GameServerProxy.h"
#include "platform/Label.h"
#include "tests/support/LobbyWorld.h"
#include "tests/support/NetPump.h"
#include "tests/table/OverlayFixture.h"

class OlderScreensTest : public OverlayTest {
protected:
    // Adds the node to the running scene and steps one frame.
    template <class T>
    T* show(T* node, int z = 0)
    {
        scene->addChild(node, z);
        app().frames(1);
        return node;
    }

    // A tap at a point given in the node's own coordinates, then one frame.
    void tapAt(const plat::Node* node, plat::Vec2 local)
    {
        app().tap(node->convertToWorldSpace(local));
        app().frames(1);
    }
    void tap(const plat::Node* node)
    {
        app().tap(worldCentre(node));
        app().frames(1);
    }

    static plat::Label* findLabel(plat::Node* root, const std::string& text)
    {
        for (plat::Label* l : findAll<plat::Label>(root))
            if (l->getString() == text)
                return l;
        return nullptr;
    }
    // Whether the node is on the running scene with every ancestor visible.
    static bool shown(const plat::Node* node)
    {
        if (!node || !node->isRunning())
            return false;
        for (const plat::Node* n = node; n; n = n->getParent())
            if (!n->isVisible())
                return false;
        return true;
    }

    size_t clicks() { return played("sounds/button-click.wav"); }
    size_t played(const std::string& effect)
    {
        size_t n = 0;
        for (const auto& call : audio().callsOf("playEffect"))
            if (call.path == effect)
                ++n;
        return n;
    }
};

// The same against the lobby world on loopback: a signed-in player ("me", token "token-me")
// and the process's game-server client, emptied before and after each test.
class OlderLobbyTest : public OlderScreensTest {
protected:
    void SetUp() override
    {
        OlderScreensTest::SetUp();
        world_ = std::make_unique<testsupport::LobbyWorld>(worldOptions());
        OnlineContext& online = ApplicationContext::OnlineState;
        online = OnlineContext();
        online.online = true;
        online.accessToken = "token-me";
        online.ws_url = world_->url();
        ApplicationContext::ClientVersion = "android:1.0.0";
        auto me = std::make_unique<User>();
        me->loggedIn = true;
        me->Username = "me";
        me->DisplayName = "Me Myself";
        ApplicationContext::CurrentUser = std::move(me);
        resetClient();
    }
    void TearDown() override
    {
        resetClient();
        OlderScreensTest::TearDown();
        world_.reset();
    }
    virtual testsupport::LobbyWorld::Options worldOptions() { return {}; }

    static GameServerProxy& client() { return *GameServerProxy::getInstance(); }
    testsupport::LobbyWorld& world() { return *world_; }

    // Opens the connection as the connection dialog does and waits for the join-server reply.
    bool connect()
    {
        bool joined = false;
        client().joinServerCallback = [&](JoinServerResponseData r) { joined = r.IsSuccess; };
        client().init(ApplicationContext::OnlineState.accessToken);
        client().connect("zelto");
        const bool ok = testsupport::pumpUntil([&] { return joined; });
        client().joinServerCallback = nullptr;
        return ok;
    }
    bool waitFor(const std::function<bool()>& pred) { return testsupport::pumpUntil(pred); }
    // Until the world has read everything this client sent before.
    bool sync()
    {
        auto barriers = [this] {
            auto to = world_->framesTo("me");
            return std::count_if(to.begin(), to.end(), [](const testsupport::ServerFrame& f) {
                return f.messageType == testsupport::LobbyWorld::kBarrier;
            });
        };
        const auto before = barriers();
        client().sendMessage(static_cast<MessageTypes>(testsupport::LobbyWorld::kBarrier), "", "");
        return waitFor([&] { return barriers() > before; });
    }
    // What this client sent after joining the server, as "type|reference id|data".
    std::vector<std::string> sent() const
    {
        std::vector<std::string> out;
        for (const auto& f : world_->framesFrom("me"))
            if (f.messageType != 10)
                out.push_back(std::to_string(f.messageType) + "|" + f.referenceId + "|" + f.data);
        return out;
    }

private:
    static void resetClient()
    {
        GameServerProxy& p = client();
        p.connectionStateCallback = nullptr;
        p.lobbyActionFailedCallback = nullptr;
        p.disconnect();
        p.participants.clear();
        p.invitations.clear();
    }

    std::unique_ptr<testsupport::LobbyWorld> world_;
};
