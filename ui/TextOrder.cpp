/*
 * Arranges short interface strings for the language that LanguageManager reports at each call, so
 * a language change affects only strings built afterwards. The joining helpers ask rightToLeft()
 * for the order, while shown() inspects the characters of the text itself, so an Arabic name is
 * shaped in an English interface too.
 */
#include "ui/TextOrder.h"

#include "core/ArabicSupport.h"
#include "core/LanguageManager.h"
#include "platform/Utf8.h"

namespace textorder {

namespace {
std::string trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(' ');
    // Empty or all-space text ends here, because substr throws when it starts at npos.
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}
} // namespace

bool rightToLeft() { return LanguageManager::getInstance()->getLanguage() == "ar"; }

std::string withValue(const std::string& caption, const std::string& value) {
    // The left-to-right join below adds no space, so the caption must bring its own.
    if (rightToLeft()) return value + " " + caption;
    return caption + value;
}

std::string numbered(const std::string& number, const std::string& caption) {
    return rightToLeft() ? caption + " " + number : number + " " + caption;
}

std::string speaker(const std::string& name) { return rightToLeft() ? ":" + name : name + ":"; }

std::string inReadingOrder(const std::string& first, const std::string& second) {
    const std::string a = trimmed(first), b = trimmed(second);
    return rightToLeft() ? b + " " + a : a + " " + b;
}

std::string shown(const std::string& text) {
    bool arabic = false;
    // One Arabic character is enough to send the whole text, mixed or not, through normalizeText.
    for (char32_t c : plat::utf8::decode(text))
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFEFF)) {
            arabic = true;
            break;
        }
    return arabic ? ArabicSupport::getInstance()->normalizeText(text) : text;
}

std::string cut(const std::string& text, std::size_t count) { return plat::utf8::truncate(text, count); }

} // namespace textorder
