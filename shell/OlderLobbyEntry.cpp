/*
 * Opens the older lobby scene behind a connection dialog and steers it to the view asked for. A
 * temporary scene with a backdrop carries the dialog; once connected, it is replaced by the lobby
 * scene, on which applyView has already scheduled its check. That check first enters a lobby
 * through the selector's own handlers, then waits for the tabs and picks one. The settings view
 * goes a step further and lays the room form over the rooms tab.
 */
#include "shell/OlderLobbyEntry.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "lobby/LobbyKit.h"
#include "lobby/LobbySelectorLayer.h"
#include "lobby/OnlineHomeScene.h"
#include "lobby/RoomSettingsLayer.h"
#include "net/GameServerProxy.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/TabControl.h"
#include "shell/LobbyEntry.h"
#include "shell/ShellOptions.h"
#include "ui/ConnectToServerLayer.h"

using namespace plat;

namespace {

// The form over the rooms tab: Next asks for a table with the settings chosen, both buttons
// close it.
void showRoomSettings(OnlineHomeScene* scene) {
    // The form gets a raw pointer to the room. The Next callback captures the shared pointer, so
    // the room lives at least as long as that callback.
    auto room = std::make_shared<Room>();
    // The form is looked up by name at the moment of closing, so a second call finds nothing and
    // does no harm.
    auto close = plat::owned<>(scene, [](OnlineHomeScene& s) {
        if (Node* form = s.getChildByName("room_settings")) form->removeFromParent();
    });
    RoomSettingsLayer* form = RoomSettingsLayer::create(
        room.get(),
        [room, close](Room* edited) {
            GameServerProxy* p = GameServerProxy::getInstance();
            // The lobby must have been entered by now, as the new table takes its id from it.
            // applyView guarantees this by showing the form after the tabs have appeared.
            edited->LobbyId = p->currentLobby->Id;
            edited->OwnerId = ApplicationContext::CurrentUser->Username;
            p->sendMessage(MessageTypes::CreateRoom, edited->LobbyId, edited->Serialize());
            close();
        },
        close);
    if (form) scene->addChild(form, 40, "room_settings");
}

// Enters the selector's first lobby, then shows the view once the tabs are there.
void applyView(OnlineHomeScene* scene, const std::string& view) {
    // The scene already opens on the selector, so entering a lobby would leave the view that was
    // asked for.
    if (view == "selector") return;
    scene->schedule(
        [scene, view](float) {
            LobbySelectorLayer* selector = scene->lobbySelector;
            if (!scene->tabControl->isVisible()) {
                // The rows arrive from the server some time after the scene opens, so an empty
                // list just means another tick. The test on selectedLobbyId keeps later ticks from
                // entering the lobby again while the join is under way.
                if (!selector->rows.empty() && selector->selectedLobbyId.empty()) {
                    Node* menu = selector->rows.front()->getChildren().front();
                    // The first row's inner item is passed on as if it had been tapped, and the
                    // enter button's handler follows, since it works on the selection.
                    selector->onListViewItemSelected(menu->getChildren().front());
                    selector->onBtnEnterLobbyClicked(nullptr);
                }
                return;
            }
            scene->unschedule("developer_view");
            // The players view matches none of these tests and stays on the tab the scene shows
            // after joining.
            if (view == "chat") scene->tabControl->setSelectTab(OnlineHomeScene::kChatTab);
            if (view == "rooms" || view == "settings") scene->tabControl->setSelectTab(OnlineHomeScene::kRoomsTab);
            if (view == "settings") showRoomSettings(scene);
        },
        0, "developer_view");
}

} // namespace

// Meant to be asked before the scene is built: applyView does not reject an unknown name, it would
// enter the first lobby and select no tab.
bool isOlderLobbyView(const std::string& view) {
    return view == "selector" || view == "players" || view == "chat" || view == "rooms" || view == "settings";
}

Scene* createOlderLobbyEntryScene(const ShellOptions& o) {
    signInDeveloperPlayer(o);
    // The older lobby expects an open connection: the connection dialog opens it first.
    Scene* scene = Scene::create();
    auto* backdrop = Layer::create();
    lobbykit::addBackground(backdrop);
    scene->addChild(backdrop);
    auto* connect = ConnectToServerLayer::create();
    scene->addChild(connect, 500);
    // A copy, because the callback runs after this function has returned and the options may be
    // gone by then.
    const std::string view = o.olderLobby;
    connect->connectedCallback = [view] {
        Scene* next = OnlineHomeScene::createScene();
        for (Node* child : next->getChildren())
            if (auto* older = dynamic_cast<OnlineHomeScene*>(child)) applyView(older, view);
        // The temporary scene goes away here together with its backdrop and the dialog.
        Director::getInstance().replaceScene(next);
    };
    connect->connect();
    logInfo("shell: the older lobby, view %s", view.c_str());
    return scene;
}
