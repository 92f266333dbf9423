/*
 * Holds the id constants and an empty score map; the game-end hook has an empty body, so calling
 * it changes no state.
 */
#include "core/ZeltoAchievementHelper.h"

const std::string ZeltoAchievementHelper::LB_TOP_PLAYERS_ID = "CgkIzeltoEAIQAQ";
const std::string ZeltoAchievementHelper::LB_GAMES_PLAYED_ID = "CgkIzeltoEAIQAg";
const std::string ZeltoAchievementHelper::ACH_WIN_10_ID = "CgkIzeltoEAIQAw";
const std::string ZeltoAchievementHelper::ACH_PLAY_100_OFFLINE_ID = "CgkIzeltoEAIQBA";
std::map<std::string, int> ZeltoAchievementHelper::Scores;

void ZeltoAchievementHelper::onOfflineGameFinished(ZeltoGameState*) {}
