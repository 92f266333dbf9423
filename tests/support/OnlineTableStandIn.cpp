/*
 * Builds a plain scene in place of a table scene and keeps the arguments of each one it builds.
 * The installed factory checks what it is handed and passes it to createScene, which records it
 * before building anything. opened and forget read and empty that same record; it lasts for the
 * whole process, so a test that counts tables needs forget called first.
 */
#include "tests/support/OnlineTableStandIn.h"

#include <any>
#include <string>

#include "core/ApplicationContext.h"
#include "lobby/OnlineMainLobbyScene.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/widgets/Button.h"
#include "ui/SceneFactories.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {
std::vector<OnlineTableArgs>& records() {
    static std::vector<OnlineTableArgs> all;
    return all;
}
} // namespace

void OnlineTableStandIn::install() {
    SceneFactories::install(SceneNames::OnlineTable, [](const std::any& args) -> Scene* {
        // The pointer form of any_cast gives null rather than throwing when the any holds another
        // type, so a wrong argument ends in the logged refusal. createScene dereferences the state
        // and the room with no check of its own.
        const auto* table = std::any_cast<OnlineTableArgs>(&args);
        if (!table || !table->state || !table->room) {
            logError("online table stand-in: no game state and table given");
            return nullptr;
        }
        return createScene(*table);
    });
}

// A reference to the live record: forget empties it and a further table may move its entries, so
// copy what must be kept.
const std::vector<OnlineTableArgs>& OnlineTableStandIn::opened() { return records(); }

void OnlineTableStandIn::forget() { records().clear(); }

Scene* OnlineTableStandIn::createScene(const OnlineTableArgs& args) {
    records().push_back(args);
    const Size vs = Director::getInstance().getVisibleSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 60, 40, 255)));
    const ZeltoGameState& s = *args.state;
    const std::string text = "Table " + args.room->Id + "  (" + std::to_string(s.nbPlayers) + " players, score "
        + std::to_string(s.score) + ", minimum drop " + std::to_string(s.minDrop) + ")";
    auto* label = UICommonUtil::createLabel(text, "title", UICommonUtil::fontSize("title", 2));
    label->setDimensions(vs.width - 100, 200);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    label->setOverflow(LabelOverflow::Shrink);
    label->setPosition(vs.width / 2, vs.height / 2 + 60);
    scene->addChild(label);
    auto* back = ui::Button::create("controls/btn-blue.png");
    back->setTitleText("Lobby");
    back->setTitleFontName(ApplicationContext::getFont("main").font_name);
    back->setTitleFontSize(UICommonUtil::fontSize("main", 2));
    back->setPosition(Vec2(vs.width / 2, vs.height / 2 - 120));
    back->addClickEventListener([](Ref*) {
        UICommonUtil::playClick();
        Director::getInstance().replaceScene(OnlineMainLobbyScene::createScene());
    });
    scene->addChild(back);
    return scene;
}
