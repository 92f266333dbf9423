#pragma once
// What every online table gets on top of its game: the touch input, the table chat, the
// player details card, the owner's invitation panel and the friend notices. Installed once as
// an extension of the online table (OnlineZeltoGameScene::addExtension).
#include <memory>

#include "platform/Node.h"

class ChatLayer;
class InvitationLayer;
class OnlineZeltoGameScene;
class TablePlayerDetails;
class TableTouchInput;
namespace plat {
class LayerColor;
}

// The local player's touches at an online table (a node of the table, so it lives as long as
// the table): the shared touch input with the online table's moves, which are the local
// player's own only while that player is current.
class OnlineTableInput : public plat::Node {
public:
    static OnlineTableInput* create(OnlineZeltoGameScene& table);
    bool init(OnlineZeltoGameScene& table);
    using plat::Node::init;

    OnlineZeltoGameScene* table = nullptr;
    plat::LayerColor* zoomLayer = nullptr;
    std::unique_ptr<TableTouchInput> input;
};

class OnlineTableExtras {
public:
    // Adds attach to every new online table (once per process).
    static void install();
    // Builds the extras into one table.
    static void attach(OnlineZeltoGameScene& table);

    // The extras a table holds (null when it has none of that kind).
    static ChatLayer* chatOf(OnlineZeltoGameScene& table);
    static TablePlayerDetails* detailsOf(OnlineZeltoGameScene& table);
    static InvitationLayer* invitationsOf(OnlineZeltoGameScene& table);
    static OnlineTableInput* inputOf(OnlineZeltoGameScene& table);
};
