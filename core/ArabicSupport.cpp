/*
 * Turns UTF-8 text in reading order into a string that can be drawn plainly from left to right.
 * normalizeText is the full path: it cuts the text into characters, collects them line by line and
 * passes each line holding a table letter to visualLine, which shapes letter runs with shapeRun
 * and lets FriBidi order the glyphs. normalizeWord and emptyWordBuffer are a simpler route that
 * reverses a shaped word without FriBidi. The keys of isolatedForms decide what counts as a
 * letter, so the tables must be loaded first; while they are empty, normalizeText only trims.
 */
#include "core/ArabicSupport.h"

#include <cctype>
#include <utility>

#include <fribidi.h>
#include <rapidjson/document.h>

#include "core/JsonAsset.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

ArabicSupport* ArabicSupport::instance = nullptr;

// The file is read once, when the object is made. A failed load still leaves a usable instance
// with empty tables, and later calls do not try again.
ArabicSupport* ArabicSupport::getInstance() {
    if (instance == nullptr) {
        instance = new ArabicSupport();
        instance->loadFromFile("language/characters.json");
    }
    return instance;
}

bool ArabicSupport::loadFromFile(const std::string& path) {
    std::string text;
    if (!JsonAsset::readText(path, text)) { return false; }
    return loadTable(text);
}

namespace {

// Splits on runs of spaces.
std::vector<std::string> spaceItems(const std::string& text) {
    std::vector<std::string> items;
    std::string current;
    for (char c : text) {
        if (c == ' ') {
            if (!current.empty()) {
                items.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is emptied before it
                // collects the next item.
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) { items.push_back(std::move(current)); }
    return items;
}

} // namespace

// Adds to the tables without clearing them, so a second load merges and a repeated letter takes
// its newest forms. Both false returns come before the first table is touched; each of the three
// arrays may be absent and the result is still true.
bool ArabicSupport::loadTable(const std::string& jsonText) {
    // Cut after the last '}' and before the first '{'.
    std::string text = JsonAsset::cutAfterLastBrace(jsonText);
    std::size_t open = text.find('{');
    if (open == std::string::npos) {
        plat::logError("ArabicSupport: letter table holds no object");
        return false;
    }
    text.erase(0, open);

    rapidjson::Document doc;
    std::string error;
    if (!plat::parseJson(text, doc, &error) || !doc.IsObject()) {
        plat::logError(
            "ArabicSupport: letter table is not a JSON object%s%s", error.empty() ? "" : ": ", error.c_str());
        return false;
    }

    // A missing member gives null silently, one of the wrong type gives null with a log line.
    // FindMember needs an object, which the check above guarantees.
    auto arrayOf = [&doc](const char* name) -> const rapidjson::Value* {
        auto it = doc.FindMember(name);
        if (it == doc.MemberEnd()) { return nullptr; }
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
            // The four items are the letter, which doubles as its isolated form, then the initial,
            // medial and final forms. Further items are ignored.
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
            // Trimmed because shapeRun looks up the bare character; a padded entry would never
            // match.
            std::string b = trim(std::string(entry.GetString(), entry.GetStringLength()));
            if (!b.empty()) { connectionBreakers.insert(b); }
        }
    }
    if (const rapidjson::Value* pairs = arrayOf("ligatures")) {
        for (const auto& entry : pairs->GetArray()) {
            std::vector<std::string> items = entry.IsString()
                ? spaceItems(std::string(entry.GetString(), entry.GetStringLength()))
                : std::vector<std::string>{};
            if (items.size() < 4) {
                plat::logError("ArabicSupport: ligature entry is not four texts, skipped");
                continue;
            }
            // The key is the two letters joined without a separator, exactly as shapeRun builds it
            // for the lookup.
            ligatures[items[0] + items[1]] = Ligature{items[2], items[3]};
        }
    }
    return true;
}

// The lead byte gives the length and the first bits, and each continuation byte adds six more. For
// D8 A8 the lead leaves 0x18, and (0x18 << 6) | 0x28 is 0x628, so both bytes form one character.
// No byte is dropped or changed: joining the result gives the input back.
ArabicSupport::Characters ArabicSupport::toCharacters(const std::string& text) {
    Characters out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        char32_t cp = 0;
        // Smallest code point that needs this length. C0 80 decodes to 0, below 0x80, so it is
        // rejected as overlong and becomes two one-byte characters.
        char32_t minCp = 0;
        if (b < 0x80) {
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
            minCp = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
            minCp = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
            minCp = 0x10000;
        } else {
            len = 0; // stray continuation or invalid lead byte
        }
        // Also catches a sequence cut off by the end of the text, before the loop below reads past
        // it.
        bool valid = len > 0 && i + len <= n;
        for (std::size_t k = 1; valid && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                valid = false;
            } else {
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (valid && len > 1 && (cp < minCp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) { valid = false; }
        if (!valid) {
            len = 1; // pass the byte through on its own
        }
        out.emplace_back(text, i, len);
        i += len;
    }
    return out;
}

// Removes spaces only; tabs and newlines at the ends stay.
std::string ArabicSupport::trim(const std::string& text) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) { return std::string(); }
    std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

// Empty pieces are dropped and a newline becomes a piece of its own: "a  b\nc" split at a space
// gives "a", "b", "\n", "c". With '\n' as the separator the first branch wins and no newline
// pieces appear.
std::vector<std::string> ArabicSupport::split(const std::string& text, char separator) {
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

std::string ArabicSupport::convertUtf8CharacterVectorToString(const Characters& characters) {
    std::string out;
    for (const auto& c : characters) { out += c; }
    return out;
}

// Tests the first character only; whatever follows it has no influence.
bool ArabicSupport::isPersian(const Characters& characters) const {
    return !characters.empty() && isLetter(characters.front());
}

// Picks each form from the position in the run and from whether the previous character is a
// connection breaker. In a run A B C where B is a breaker and no pair is a ligature, A takes its
// initial form, B its medial form, and C, last and not joined, stays as it is.
ArabicSupport::Characters ArabicSupport::shapeRun(const Characters& characters, std::vector<int>* consumed) const {
    auto formOf = [](const std::unordered_map<std::string, std::string>& table, const std::string& c) {
        auto it = table.find(c);
        // A character without an entry in the table is kept unchanged.
        return it == table.end() ? c : it->second;
    };
    Characters out;
    const std::size_t n = characters.size();
    std::size_t k = 0;
    while (k < n) {
        const std::string& c = characters[k];
        // Joined to the letter before it unless that one never joins the next letter.
        const bool joined = k > 0 && connectionBreakers.count(characters[k - 1]) == 0;
        // Pairs are tried before single forms, because a ligature replaces both characters with
        // one glyph.
        if (k + 1 < n && !ligatures.empty()) {
            auto lig = ligatures.find(c + characters[k + 1]);
            if (lig != ligatures.end()) {
                out.push_back(joined ? lig->second.final : lig->second.isolated);
                if (consumed) { consumed->push_back(2); }
                // Skipping both characters makes the second of the pair the previous character of
                // the next round, so that one decides whether the following letter joins.
                k += 2;
                continue;
            }
        }
        const bool last = k == n - 1;
        if (k == 0) {
            out.push_back(formOf(initialForms, c));
        } else if (joined) {
            out.push_back(last ? formOf(finalForms, c) : formOf(medialForms, c));
        } else {
            out.push_back(last ? c : formOf(initialForms, c));
        }
        if (consumed) { consumed->push_back(1); }
        ++k;
    }
    return out;
}

// Reverses whole glyph entries, not bytes, so multi-byte characters stay intact. A word that does
// not begin with a table letter is returned in its original order.
std::string ArabicSupport::normalizeWord(const Characters& characters) const {
    if (characters.empty()) { return std::string(); }
    if (!isLetter(characters.front())) { return convertUtf8CharacterVectorToString(characters); }
    Characters forms = shapeRun(characters);
    std::string out;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) { out += *it; }
    return out;
}

// Takes words from the top of the stack, so the last one pushed comes first in the result. No
// separator is added between words, and the buffer is empty afterwards.
std::string ArabicSupport::emptyWordBuffer(WordBuffer& buffer) const {
    std::string out;
    while (!buffer.empty()) {
        out += normalizeWord(buffer.back());
        buffer.pop_back();
    }
    return out;
}

namespace {

// The code point of one character of toCharacters(); a stray byte reads as U+FFFD.
char32_t codePointOf(const std::string& c) {
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) >= 0x80) { return 0xFFFD; }
    std::vector<char32_t> cps = plat::utf8::decode(c);
    return cps.empty() ? 0xFFFD : cps.front();
}

} // namespace

// Builds one unit per glyph, lets FriBidi compute the drawing order of the units, then joins their
// texts in that order. normalizeText calls it only for lines with at least one table letter.
std::string ArabicSupport::visualLine(const Characters& line) const {
    // One unit per drawn glyph: its text (the shaped form for letters) and the code point whose
    // direction it has.
    std::vector<std::string> glyphs;
    std::vector<FriBidiChar> logical;
    // Marks the units that come from the letter table. The three vectors must grow together, since
    // the FriBidi arrays are sized from them and the final order indexes them.
    std::vector<bool> letter;
    for (std::size_t i = 0; i < line.size();) {
        if (!isLetter(line[i])) {
            glyphs.push_back(line[i]);
            logical.push_back(codePointOf(line[i]));
            letter.push_back(false);
            ++i;
            continue;
        }
        // The whole run is shaped at once because a form depends on its neighbours; any character
        // outside the table ends the run and the joining.
        std::size_t end = i;
        while (end < line.size() && isLetter(line[end])) { ++end; }
        Characters run(line.begin() + static_cast<std::ptrdiff_t>(i), line.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<int> consumed;
        Characters forms = shapeRun(run, &consumed);
        std::size_t at = i;
        for (std::size_t f = 0; f < forms.size(); ++f) {
            glyphs.push_back(std::move(forms[f]));
            logical.push_back(codePointOf(line[at]));
            letter.push_back(true);
            // Keeps the source position in step with the glyphs. With i = 5 and consumed 1, 2, 1,
            // the glyphs read their code points at 5, 6 and 8, so a ligature has the direction of
            // its first letter.
            at += static_cast<std::size_t>(consumed[f]);
        }
        i = end;
    }

    const auto len = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiCharType> types(logical.size());
    std::vector<FriBidiBracketType> brackets(logical.size());
    std::vector<FriBidiLevel> levels(logical.size());
    std::vector<FriBidiStrIndex> order(logical.size());
    fribidi_get_bidi_types(logical.data(), len, types.data());
    // Must come before the bracket types and levels are computed, as both are derived from these
    // types.
    for (std::size_t u = 0; u < letter.size(); ++u) {
        if (letter[u]) {
            types[u] = FRIBIDI_TYPE_AL; // the letter table decides what is Arabic
        }
    }
    fribidi_get_bracket_types(logical.data(), len, types.data(), brackets.data());
    // Fixed as right-to-left, so a line that opens with a Latin word or a digit is still laid out
    // as an Arabic sentence.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    // FriBidi permutes this array in place, so it has to start as 0, 1, 2 and so on. Afterwards
    // order[v] is the unit drawn at position v.
    for (std::size_t u = 0; u < order.size(); ++u) { order[u] = static_cast<FriBidiStrIndex>(u); }
    // Both calls return 0 on failure, and the reordering runs only once the levels exist. The NSM
    // flag keeps combining marks after their base character in right-to-left runs.
    bool ok = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) != 0
        && fribidi_reorder_line(
               FRIBIDI_FLAG_REORDER_NSM, types.data(), len, 0, base, levels.data(), nullptr, order.data())
            != 0;
    std::string out;
    if (!ok) {
        plat::logError("ArabicSupport: a line could not be ordered, kept in reading order");
        for (const auto& g : glyphs) { out += g; }
        return out;
    }
    for (FriBidiStrIndex v = 0; v < len; ++v) {
        const auto u = static_cast<std::size_t>(order[static_cast<std::size_t>(v)]);
        // An odd level means right-to-left, where a '(' is written as ')'. Letters are left out
        // because their glyph is already the shaped form.
        FriBidiChar mirrored = 0;
        // Brackets and the like inside a right-to-left run are drawn mirrored.
        if (!letter[u] && (levels[u] & 1) != 0 && fribidi_get_mirror_char(logical[u], &mirrored)) {
            plat::utf8::append(out, static_cast<char32_t>(mirrored));
        } else {
            out += glyphs[u];
        }
    }
    return out;
}

std::string ArabicSupport::normalizeText(const std::string& input) const {
    std::string text = trim(input);
    if (text.empty()) { return text; }
    Characters chars = toCharacters(text);
    bool arabic = false;
    for (const auto& c : chars) { arabic = arabic || isLetter(c); }
    // Text without a single table letter skips the line handling and comes back merely trimmed.
    if (!arabic) { return text; }
    // Every line is a paragraph of its own; lines keep their order and a line without Arabic
    // keeps its characters as they are.
    std::string result;
    Characters line;
    auto flush = [&]() {
        // Decided for each line separately, so a purely Latin line next to an Arabic one is not
        // reordered.
        bool lineArabic = false;
        for (const auto& c : line) { lineArabic = lineArabic || isLetter(c); }
        result += lineArabic ? visualLine(line) : convertUtf8CharacterVectorToString(line);
        line.clear();
    };
    for (auto& c : chars) {
        if (c == "\n") {
            flush();
            result += c;
        } else {
            line.push_back(std::move(c));
        }
    }
    // The last line has no newline after it to trigger this. After a trailing newline the line is
    // empty and adds nothing.
    flush();
    return result;
}
