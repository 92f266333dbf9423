#pragma once

#include <map>
#include <string>

class ZeltoGameState;

// The application's Play Games achievement and leaderboard ids, and the hook the rules engine
// calls at every game end. The hook unlocks nothing and submits no score.
class ZeltoAchievementHelper {
public:
    static const std::string LB_TOP_PLAYERS_ID;
    static const std::string LB_GAMES_PLAYED_ID;
    static const std::string ACH_WIN_10_ID;
    static const std::string ACH_PLAY_100_OFFLINE_ID;
    // Stays empty.
    static std::map<std::string, int> Scores;

    // Called by the game manager at every game end; does nothing.
    static void onOfflineGameFinished(ZeltoGameState* state);
    // 100 when the game's winner is the local player, otherwise 10 (0 without a state).
    // Defined next to the game state in the rules library, which owns that record.
    static int calculateGameScore(ZeltoGameState* state);
};
