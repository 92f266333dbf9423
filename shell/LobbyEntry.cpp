/*
 * Sets up a signed-in developer player in the shared application state and opens the online lobby
 * on a chosen view. signInDeveloperPlayer fills in the language, the online state, the user and
 * the wallet, which the lobby scene then finds as if a sign-in had taken place. The view cannot be
 * applied at once because the lobby joins later, so a scheduled check waits for its tabs. Other
 * developer entries call the same sign-in before they build their own scenes.
 */
#include "shell/LobbyEntry.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "lobby/OnlineGameSelector.h"
#include "lobby/OnlineMainLobbyScene.h"
#include "platform/Layer.h"
#include "online/OnlineZeltoGameScene.h"
#include "platform/Log.h"
#include "platform/widgets/TabControl.h"
#include "shell/ShellOptions.h"
#include "ui/SceneFactories.h"
#include "ui/UICommonUtil.h"

void installShellSceneFactories() {
    SceneFactories::install(SceneNames::Lobby, [](const std::any&) { return OnlineMainLobbyScene::createScene(); });
    OnlineZeltoGameScene::install();
}

namespace {

// Applies the view once the lobby has joined (its tabs show), then stops looking.
void applyView(OnlineMainLobbyScene* lobby, const std::string& view) {
    // The tables view needs no step of its own, so no check is scheduled for it.
    if (view.empty() || view == "tables") return;
    lobby->schedule(
        [lobby, view](float) {
            // Hidden tabs mean the lobby has not joined yet; the check simply runs again on the
            // next tick.
            if (!lobby->tabControl->isVisible()) return;
            // Stopping the check first makes the view apply once; otherwise it would pull the
            // player back to it on every tick.
            lobby->unschedule("developer_view");
            if (view == "create")
                lobby->gameSelector->openCreateView();
            else if (view == "find")
                lobby->gameSelector->openSearchView();
            else if (view == "friends")
                lobby->selectTab(OnlineMainLobbyScene::kFriendsTab);
            else if (view == "chat")
                lobby->selectTab(OnlineMainLobbyScene::kChatTab);
        },
        0, "developer_view");
}

} // namespace

void signInDeveloperPlayer(const ShellOptions& o) {
    UICommonUtil::installServerNotices();
    ApplicationContext::Init();
    // The language asked for wins, then the current one, then the fallback, so the code is settled
    // before any text or font is loaded.
    std::string language = o.language.empty() ? ApplicationContext::CurrentLanguage : o.language;
    if (language.empty()) language = LanguageManager::getFallBackLanguage();
    // Fonts belong to a language. Going from \"en\" to \"ar\", for example, empties the font table
    // before the Arabic definitions are loaded, so no entry of the old language lingers.
    if (language != ApplicationContext::CurrentLanguage) {
        ApplicationContext::CurrentLanguage = language;
        ApplicationContext::CurrentFonts.clear();
        ApplicationContext::loadFontDefinitions(language);
    }
    // Also needed when the language did not change, as the block above loads fonts but no texts.
    LanguageManager::getInstance()->setLanguage(language, true);

    // A developer session: what a sign-in would have set.
    OnlineContext& online = ApplicationContext::OnlineState;
    online.online = true;
    online.accessToken = "dev-" + o.user;
    auto me = std::make_unique<User>();
    me->loggedIn = true;
    me->Username = o.user;
    me->DisplayName = o.user;
    me->avatarFile = "avatars/av-default-96.png";
    ApplicationContext::CurrentUser = std::move(me);
    ApplicationContext::Wallet.amounts["coin"] = 1500;
    ApplicationContext::Stats.xp = 350;
    plat::logInfo("shell: the lobby as developer player %s", o.user.c_str());
}

plat::Scene* createLobbyEntryScene(const ShellOptions& o) {
    signInDeveloperPlayer(o);
    plat::Scene* scene = OnlineMainLobbyScene::createScene();
    // createScene returns a plain scene with the lobby among its children, so the lobby is found
    // by its type.
    for (plat::Node* child : scene->getChildren())
        if (auto* lobby = dynamic_cast<OnlineMainLobbyScene*>(child)) applyView(lobby, o.lobbyView);
    return scene;
}
