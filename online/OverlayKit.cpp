/*
 * Makes the seat badge that the overlays show for a user, with the display name passed through
 * textorder::shown, and looks up translated texts by their language key.
 */
#include "online/OverlayKit.h"

#include "core/LanguageManager.h"
#include "platform/Label.h"
#include "ui/PlayerIcon.h"
#include "ui/TextOrder.h"

namespace overlaykit {

PlayerIcon* badge(const User& user, int seat, bool showName) {
    auto* icon = PlayerIcon::create(seat);
    if (!icon) return nullptr;
    icon->setPlayer(user.Username, textorder::shown(user.DisplayName), user.AvatarUrl);
    icon->nameLabel->setVisible(showName);
    return icon;
}

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

} // namespace overlaykit
