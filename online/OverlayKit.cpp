#include "online/OverlayKit.h"

#include "core/LanguageManager.h"
#include "lobby/LobbyKit.h"
#include "platform/Label.h"
#include "ui/PlayerIcon.h"

namespace overlaykit {

PlayerIcon* badge(const User& user, int seat, bool showName) {
    auto* icon = new PlayerIcon();
    icon->seat = seat;
    if (!icon->init()) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    icon->setPlayer(user.Username, lobbytext::shown(user.DisplayName), user.AvatarUrl);
    icon->nameLabel->setVisible(showName);
    return icon;
}

std::string inReadingOrder(const std::string& first, const std::string& second) {
    return lobbytext::rightToLeft() ? second + first : first + second;
}

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

}  // namespace overlaykit
