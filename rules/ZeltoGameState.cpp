#include "rules/ZeltoGameState.h"

#include <cctype>
#include <climits>

#include "core/ZeltoAchievementHelper.h"

namespace {

// Base-10 integer: leading white space and a sign accepted, stops at the first character
// that is not a digit. False when the text does not start with a number or overflows.
bool parseLeadingInt(const std::string& text, int& out)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return false;
    out = int(value);
    return true;
}

bool parseFlag(const std::string& text) { return !(text == "false" || text == "0"); }

}  // namespace

void ZeltoGameState::update(const std::map<std::string, std::string>& settings)
{
    for (const auto& [key, text] : settings) {
        int value = 0;
        if (key == "Score") {
            if (parseLeadingInt(text, value))
                score = value;
        } else if (key == "Level") {
            if (parseLeadingInt(text, value))
                level = value;
        } else if (key == "MinDrop") {
            if (parseLeadingInt(text, value))
                minDrop = value;
        } else if (key == "NbPlayers") {
            if (parseLeadingInt(text, value) && value >= 2 && value <= 4)
                nbPlayers = value;
        } else if (key == "RoundWinScore") {
            if (parseLeadingInt(text, value))
                roundWinScore = value;
        } else if (key == "SafeTurn") {
            safeTurn = parseFlag(text);
        } else if (key == "Tafdhil") {
            tafdhil = parseFlag(text);
        } else if (key == "Extra2Jokers") {
            extra2Jokers = parseFlag(text);
        }
    }
}

int ZeltoAchievementHelper::calculateGameScore(ZeltoGameState* state)
{
    if (!state)
        return 0;
    return state->winnerId == state->localPlayerId ? 100 : 10;
}
