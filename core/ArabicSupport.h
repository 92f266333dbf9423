#pragma once
// Arabic shaping for left-to-right labels: contextual letter forms and the lam-alef ligatures
// from "language/characters.json", then every line that holds Arabic put into its visual order
// as a right-to-left paragraph (the bidirectional algorithm: runs of digits, Latin letters and
// their punctuation keep their own left-to-right order inside the sentence).
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ArabicSupport {
public:
    using Characters = std::vector<std::string>; // one UTF-8 character (or stray byte) each
    using WordBuffer = std::vector<Characters>; // a stack: back() is the top

    static ArabicSupport* instance;
    static ArabicSupport* getInstance(); // made and loaded on first call

    ArabicSupport() = default;
    // Reads a letter table (the JSON text of "language/characters.json"); false when it is
    // malformed. Malformed entries are logged and skipped.
    bool loadTable(const std::string& jsonText);
    bool loadFromFile(const std::string& path);

    std::string normalizeText(const std::string& text) const;
    std::string normalizeWord(const Characters& characters) const;
    // The forms of one run of Arabic letters in logical order, one entry per drawn glyph: a lam
    // followed by an alef of the ligature table becomes one ligature entry, and `consumed`
    // (when given) tells how many characters each entry stands for.
    Characters shapeRun(const Characters& characters, std::vector<int>* consumed = nullptr) const;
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
    // Lam-alef ligatures: first letter + second letter -> isolated and final forms.
    struct Ligature {
        std::string isolated;
        std::string final;
    };
    std::unordered_map<std::string, Ligature> ligatures;

private:
    // One line holding Arabic, shaped and in visual (left-to-right drawing) order.
    std::string visualLine(const Characters& line) const;
    bool isLetter(const std::string& c) const { return isolatedForms.count(c) != 0; }
};
