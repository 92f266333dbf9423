#pragma once
// Arabic shaping for left-to-right labels: contextual letter forms from "language/characters.json"
// and right-to-left order for runs of Arabic words.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ArabicSupport {
public:
    using Characters = std::vector<std::string>;   // one UTF-8 character (or stray byte) each
    using WordBuffer = std::vector<Characters>;    // a stack: back() is the top

    static ArabicSupport* instance;
    static ArabicSupport* getInstance();   // made and loaded on first call

    ArabicSupport() = default;
    // Reads a letter table (the JSON text of "language/characters.json"); false when it is
    // malformed. Malformed entries are logged and skipped.
    bool loadTable(const std::string& jsonText);
    bool loadFromFile(const std::string& path);

    std::string normalizeText(const std::string& text) const;
    std::string normalizeWord(const Characters& characters) const;
    std::string emptyWordBuffer(WordBuffer& buffer) const;
    static std::string convertUtf8CharacterVectorToString(const Characters& characters);
    static std::vector<std::string> split(const std::string& text, char separator);
    static std::string trim(const std::string& text);
    bool isPersian(const Characters& characters) const;

    // Splits UTF-8 text into characters; a byte that does not start a valid sequence is a
    // character of its own.
    static Characters toCharacters(const std::string& text);

    std::unordered_map<std::string, std::string> isolatedForms;
    std::unordered_map<std::string, std::string> initialForms;
    std::unordered_map<std::string, std::string> medialForms;
    std::unordered_map<std::string, std::string> finalForms;
    std::unordered_set<std::string> connectionBreakers;

private:
    bool isLetter(const std::string& c) const { return isolatedForms.count(c) != 0; }
};
