/*
 * Keeps one table of interface texts and fills it on demand: `dirty` starts true, so the first
 * lookup reads the JSON file of the current language. Arabic texts are normalised once, while
 * loading, so lookups return them ready for use.
 */
#include "core/LanguageManager.h"

#include "core/ArabicSupport.h"
#include "core/JsonAsset.h"
#include "platform/Device.h"
#include "platform/Log.h"

LanguageManager* LanguageManager::getInstance() {
    static LanguageManager* manager = new LanguageManager();
    return manager;
}

LanguageManager::LanguageManager() : language(getFallBackLanguage()) {}

std::string LanguageManager::getFallBackLanguage() {
    const std::string device = plat::Device::getLanguageCode();
    if (device == "ar") { return "ar"; }
    if (device == "fr") { return "fr"; }
    return "en";
}

void LanguageManager::setLanguage(const std::string& code, bool doReload) {
    if (code == language) {
        if (doReload && dirty) { reload(); }
        return;
    }
    // An unsupported code such as "de" becomes "en", so the file name built in reload() comes from
    // the three known codes.
    language = (code == "en" || code == "fr" || code == "ar") ? code : std::string("en");
    if (doReload) { reload(); }
}

void LanguageManager::reload() {
    // Cleared before the read: when the file is missing or broken, later lookups do not read it
    // again, and another attempt takes a new reload() call.
    dirty = false;
    rapidjson::Document doc;
    if (!JsonAsset::readObject("language/" + language + ".json", doc)) { return; }
    const bool arabic = language == "ar";
    for (const auto& member : doc.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsString()) {
            plat::logError("language/%s.json: value of %s is not a text, skipped", language.c_str(), key.c_str());
            continue;
        }
        if (texts.count(key) != 0) { continue; }
        std::string text(member.value.GetString(), member.value.GetStringLength());
        if (arabic) { text = ArabicSupport::getInstance()->normalizeText(text); }
        texts.emplace(std::move(key), std::move(text));
    }
}

bool LanguageManager::hasKey(const std::string& key) {
    if (dirty) { reload(); }
    return texts.count(key) != 0;
}

std::string LanguageManager::getStringForKey(const std::string& key) {
    if (dirty) { reload(); }
    auto it = texts.find(key);
    if (it != texts.end()) { return it->second; }
    plat::logWarning("key %s not found in Language document", key.c_str());
    return std::string();
}
