#include "online/OverlayKit.h"

#include "core/LanguageManager.h"
#include "platform/Label.h"
#include "ui/PlayerIcon.h"
#include "ui/TextOrder.h"

namespace overlaykit {

PlayerIcon* badge(const User& user, int seat, bool showName) {
    auto* icon = new PlayerIcon();
    icon->seat = seat;
    if (!icon->init()) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    icon->setPlayer(user.Username, textorder::shown(user.DisplayName), user.AvatarUrl);
    icon->nameLabel->setVisible(showName);
    return icon;
}

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

} // namespace overlaykit
