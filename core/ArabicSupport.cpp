#include "core/ArabicSupport.h"

#include <cctype>
#include <utility>

#include <rapidjson/document.h>

#include "core/JsonAsset.h"
#include "platform/Log.h"

ArabicSupport* ArabicSupport::instance = nullptr;

ArabicSupport* ArabicSupport::getInstance()
{
    if (instance == nullptr) {
        instance = new ArabicSupport();
        instance->loadFromFile("language/characters.json");
    }
    return instance;
}

bool ArabicSupport::loadFromFile(const std::string& path)
{
    std::string text;
    if (!JsonAsset::readText(path, text)) {
        return false;
    }
    return loadTable(text);
}

namespace {

// Splits on runs of spaces.
std::vector<std::string> spaceItems(const std::string& text)
{
    std::vector<std::string> items;
    std::string current;
    for (char c : text) {
        if (c == ' ') {
            if (!current.empty()) {
                items.push_back(std::move(current));
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        items.push_back(std::move(current));
    }
    return items;
}

bool isSeparatorByte(const std::string& c)
{
    if (c.size() != 1) {
        return false;
    }
    unsigned char b = static_cast<unsigned char>(c[0]);
    return b == '\n' || (b < 0x80 && std::ispunct(b));
}

bool isPunctOrSpace(const std::string& c)
{
    if (c.size() != 1) {
        return false;
    }
    unsigned char b = static_cast<unsigned char>(c[0]);
    return b < 0x80 && (std::ispunct(b) || std::isspace(b));
}

} // namespace

bool ArabicSupport::loadTable(const std::string& jsonText)
{
    // Cut after the last '}' and before the first '{'.
    std::string text = JsonAsset::cutAfterLastBrace(jsonText);
    std::size_t open = text.find('{');
    if (open == std::string::npos) {
        plat::logError("ArabicSupport: letter table holds no object");
        return false;
    }
    text.erase(0, open);

    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        plat::logError("ArabicSupport: letter table is not a JSON object");
        return false;
    }

    auto arrayOf = [&doc](const char* name) -> const rapidjson::Value* {
        auto it = doc.FindMember(name);
        if (it == doc.MemberEnd()) {
            return nullptr;
        }
        if (!it->value.IsArray()) {
            plat::logError("ArabicSupport: member %s is not an array, ignored", name);
            return nullptr;
        }
        return &it->value;
    };

    if (const rapidjson::Value* letters = arrayOf("unicode")) {
        for (const auto& entry : letters->GetArray()) {
            if (!entry.IsString()) {
                plat::logError("ArabicSupport: letter entry is not a text, skipped");
                continue;
            }
            std::vector<std::string> items = spaceItems(std::string(entry.GetString(), entry.GetStringLength()));
            if (items.size() < 4) {
                plat::logError("ArabicSupport: letter entry with %d items skipped", static_cast<int>(items.size()));
                continue;
            }
            const std::string& letter = items[0];
            isolatedForms[letter] = items[0];
            initialForms[letter] = items[1];
            medialForms[letter] = items[2];
            finalForms[letter] = items[3];
        }
    }
    if (const rapidjson::Value* breakers = arrayOf("connectionBreakers")) {
        for (const auto& entry : breakers->GetArray()) {
            if (!entry.IsString()) {
                plat::logError("ArabicSupport: connection breaker is not a text, skipped");
                continue;
            }
            std::string b = trim(std::string(entry.GetString(), entry.GetStringLength()));
            if (!b.empty()) {
                connectionBreakers.insert(b);
            }
        }
    }
    return true;
}

ArabicSupport::Characters ArabicSupport::toCharacters(const std::string& text)
{
    Characters out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        char32_t cp = 0;
        char32_t minCp = 0;
        if (b < 0x80) {
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2; cp = b & 0x1F; minCp = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3; cp = b & 0x0F; minCp = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4; cp = b & 0x07; minCp = 0x10000;
        } else {
            len = 0;   // stray continuation or invalid lead byte
        }
        bool valid = len > 0 && i + len <= n;
        for (std::size_t k = 1; valid && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
            } else {
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (valid && len > 1 && (cp < minCp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            len = 1;   // pass the byte through on its own
        }
        out.emplace_back(text, i, len);
        i += len;
    }
    return out;
}

std::string ArabicSupport::trim(const std::string& text)
{
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) {
        return std::string();
    }
    std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

std::vector<std::string> ArabicSupport::split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string current;
    auto flush = [&]() {
        if (!current.empty()) {
            pieces.push_back(std::move(current));
            current.clear();
        }
    };
    for (char c : text) {
        if (c == separator) {
            flush();
        } else if (c == '\n') {
            flush();
            pieces.emplace_back("\n");
        } else {
            current.push_back(c);
        }
    }
    flush();
    return pieces;
}

std::string ArabicSupport::convertUtf8CharacterVectorToString(const Characters& characters)
{
    std::string out;
    for (const auto& c : characters) {
        out += c;
    }
    return out;
}

bool ArabicSupport::isPersian(const Characters& characters) const
{
    return !characters.empty() && isLetter(characters.front());
}

std::string ArabicSupport::normalizeWord(const Characters& characters) const
{
    if (characters.empty()) {
        return std::string();
    }
    if (!isLetter(characters.front())) {
        return convertUtf8CharacterVectorToString(characters);
    }
    auto formOf = [](const std::unordered_map<std::string, std::string>& table, const std::string& c) {
        auto it = table.find(c);
        return it == table.end() ? c : it->second;
    };
    const std::size_t n = characters.size();
    std::string out;
    for (std::size_t k = n; k-- > 0;) {
        const std::string& c = characters[k];
        if (k == 0) {
            out += formOf(initialForms, c);
        } else if (connectionBreakers.count(characters[k - 1]) == 0) {
            out += (k == n - 1) ? formOf(finalForms, c) : formOf(medialForms, c);
        } else {
            out += (k == n - 1) ? c : formOf(initialForms, c);
        }
    }
    return out;
}

std::string ArabicSupport::emptyWordBuffer(WordBuffer& buffer) const
{
    std::string out;
    while (!buffer.empty()) {
        out += normalizeWord(buffer.back());
        buffer.pop_back();
    }
    return out;
}

std::string ArabicSupport::normalizeText(const std::string& input) const
{
    std::string text = trim(input);
    if (text.empty()) {
        return text;
    }
    Characters chars = toCharacters(text);

    // Grouping into Arabic runs, other runs and single separators.
    std::vector<Characters> groups;
    Characters run;
    bool runArabic = false;
    auto closeRun = [&]() {
        if (!run.empty()) {
            groups.push_back(std::move(run));
            run.clear();
        }
    };
    for (const auto& c : chars) {
        if (isSeparatorByte(c)) {
            closeRun();
            groups.push_back(Characters{c});
            continue;
        }
        bool arabic = isLetter(c);
        if (run.empty() || arabic != runArabic) {
            closeRun();
            runArabic = arabic;
        }
        run.push_back(c);
    }
    closeRun();

    std::string result;
    WordBuffer buffer;
    for (auto& group : groups) {
        if (group.size() == 1 && group[0] == "\n") {
            result += emptyWordBuffer(buffer);
            result += "\n";
        } else if (group.size() == 1 && isPunctOrSpace(group[0])) {
            if (buffer.empty()) {
                result += group[0];
            } else {
                buffer.push_back(std::move(group));
            }
        } else if (isLetter(group.front())) {
            buffer.push_back(std::move(group));
        } else {
            result += emptyWordBuffer(buffer);
            result += convertUtf8CharacterVectorToString(group);
        }
    }
    result += emptyWordBuffer(buffer);
    return result;
}
