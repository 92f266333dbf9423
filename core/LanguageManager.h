#pragma once
// The interface texts of the current language, by key.
#include <map>
#include <string>

class LanguageManager {
public:
    static LanguageManager* getInstance();
    // "ar" for an Arabic device, "fr" for a French one, "en" for any other.
    static std::string getFallBackLanguage();

    void setLanguage(const std::string& code, bool reload);
    void reload();
    // The text for `key`, or the empty text (logged) when the table lacks it.
    std::string getStringForKey(const std::string& key);
    // Whether the table has a text for `key` (a numbered series asks where it ends).
    bool hasKey(const std::string& key);

    const std::string& getLanguage() const { return language; }

    LanguageManager(); // a fresh manager (the application uses getInstance)

    bool dirty = true;
    std::string language;
    std::map<std::string, std::string> texts;
};
