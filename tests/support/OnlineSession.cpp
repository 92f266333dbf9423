/*
 * Sets the process-wide state that the online screens read, and resets the shared game-server
 * client. Both act on globals that outlive a test, so a test calls them before it opens a
 * connection.
 */
#include "tests/support/OnlineSession.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"

namespace testsupport {

void signIn(const std::string& wsUrl, const OnlinePlayer& player) {
    ApplicationContext::CurrentLanguage = "en";
    ApplicationContext::CurrentFonts.clear();
    ApplicationContext::loadFontDefinitions("en");
    LanguageManager::getInstance()->setLanguage("en", true);
    ApplicationContext::ClientVersion = "android:1.0.0";

    OnlineContext& online = ApplicationContext::OnlineState;
    // Starts from a fresh context so that nothing of an earlier test's session remains; the fields
    // below are then set on top of it.
    online = OnlineContext();
    online.online = true;
    online.accessToken = player.accessToken;
    online.ws_url = wsUrl;
    auto me = std::make_unique<User>();
    me->loggedIn = true;
    me->Username = player.username;
    me->DisplayName = player.displayName;
    me->avatarFile = "avatars/av-default-96.png";
    ApplicationContext::CurrentUser = std::move(me);
    ApplicationContext::Wallet.amounts.clear();
    ApplicationContext::Wallet.amounts["coin"] = player.coins;
    ApplicationContext::Stats = StatsContext();
    ApplicationContext::Stats.xp = player.xp;
}

void resetGameServerClient() {
    GameServerProxy* p = GameServerProxy::getInstance();
    // These listeners go before disconnect(), so that nothing it reports through them can reach an
    // object of an earlier test.
    p->connectionStateCallback = nullptr;
    p->lobbyActionFailedCallback = nullptr;
    p->disconnect();
    p->participants.clear();
    p->invitations.clear();
}

} // namespace testsupport
