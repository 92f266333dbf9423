#include "online/OverlayKit.h"

#include "core/LanguageManager.h"
#include "lobby/LobbyKit.h"
#include "platform/Label.h"
#include "ui/PlayerIcon.h"

namespace overlaykit {

PlayerIcon* badge(const User& user, int seat, bool showName) {
    auto* icon = PlayerIcon::create(seat);
    if (!icon) return nullptr;
    icon->setPlayer(user.Username, lobbytext::shown(user.DisplayName), user.AvatarUrl);
    icon->nameLabel->setVisible(showName);
    return icon;
}

namespace {
std::string trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}
} // namespace

std::string inReadingOrder(const std::string& first, const std::string& second) {
    const std::string a = trimmed(first), b = trimmed(second);
    return lobbytext::rightToLeft() ? b + " " + a : a + " " + b;
}

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

} // namespace overlaykit
