#include "lobby/LobbyKit.h"

#include "core/LanguageManager.h"
#include "platform/Utf8.h"

namespace lobbytext {

namespace {
bool rightToLeft() { return LanguageManager::getInstance()->getLanguage() == "ar"; }
}  // namespace

std::string withValue(const std::string& caption, const std::string& value) {
    if (rightToLeft()) return value + " " + caption;
    return caption + value;
}

std::string numbered(const std::string& number, const std::string& caption) {
    return rightToLeft() ? caption + " " + number : number + " " + caption;
}

std::string speaker(const std::string& name) { return rightToLeft() ? ":" + name : name + ":"; }

std::string cut(const std::string& text, std::size_t count) { return plat::utf8::truncate(text, count); }

}  // namespace lobbytext
