#include "rules/ZeltoGameState.h"

#include "core/ZeltoAchievementHelper.h"
#include "net/Json.h"

namespace {

// Base-10 integer: leading white space and a sign accepted, stops at the first character
// that is not a digit. False when the text does not start with a number or overflows.
bool parseLeadingInt(const std::string& text, int& out) {
    try {
        out = json::parseDecimal(text);
        return true;
    } catch (const json::JsonError&) { return false; }
}

bool parseFlag(const std::string& text) { return !(text == "false" || text == "0"); }

} // namespace

void ZeltoGameState::update(const std::map<std::string, std::string>& settings) {
    for (const auto& [key, text] : settings) {
        int value = 0;
        if (key == "Score") {
            if (parseLeadingInt(text, value)) score = value;
        } else if (key == "Level") {
            if (parseLeadingInt(text, value)) level = value;
        } else if (key == "MinDrop") {
            if (parseLeadingInt(text, value)) minDrop = value;
        } else if (key == "NbPlayers") {
            if (parseLeadingInt(text, value) && value >= 2 && value <= 4) nbPlayers = value;
        } else if (key == "RoundWinScore") {
            if (parseLeadingInt(text, value)) roundWinScore = value;
        } else if (key == "SafeTurn") {
            safeTurn = parseFlag(text);
        } else if (key == "Tafdhil") {
            tafdhil = parseFlag(text);
        } else if (key == "Extra2Jokers") {
            extra2Jokers = parseFlag(text);
        }
    }
}

int ZeltoAchievementHelper::calculateGameScore(ZeltoGameState* state) {
    if (!state) return 0;
    return state->winnerId == state->localPlayerId ? 100 : 10;
}
