#pragma once
// The older lobby scene and the lobby selector against the lobby world (the lobby's fixture),
// with a running scene for the dialog on its own and the connection opened as the connection
// dialog opens it.
#include <functional>
#include <string>

#include "net/GameServerProxy.h"
#include "tests/support/LobbyFlow.h"
#include "tests/support/NetPump.h"

class OlderLobbyTest : public LobbyFlow {
protected:
    void SetUp() override {
        LobbyFlow::SetUp();
        scene = runScene();
    }

    // Adds the node to the running scene and steps one frame.
    template <class T> T* show(T* node, int z = 0) {
        scene->addChild(node, z);
        app().frames(1);
        return node;
    }
    // A tap at the node's centre, then one frame.
    void tap(const plat::Node* node) {
        testsupport::tap(app(), node);
        app().frames(1);
    }

    // Opens the connection with the player's token and waits for the join-server reply.
    bool connect() {
        bool joined = false;
        client().joinServerCallback = [&](JoinServerResponseData r) { joined = r.IsSuccess; };
        client().init(ApplicationContext::OnlineState.accessToken);
        client().connect("zelto");
        const bool ok = waitFor([&] { return joined; });
        client().joinServerCallback = nullptr;
        return ok;
    }

    plat::Scene* scene = nullptr;
};
