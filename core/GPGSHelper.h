#pragma once
// Games-services screens for a player signed in with Play Games. Every operation acts only
// when ApplicationContext::GameServices holds an authorised services object.
#include <cstdint>
#include <string>

class GPGSHelper {
public:
    GPGSHelper() = delete;
    static bool IsAuthorized();
    static void ShowAchievements();
    static void ShowAllLeaderboards();
    static void ShowLeaderboard(const std::string& id);
    static void UnlockAchievement(const std::string& id);
    static void IncrementAchievement(const std::string& id, uint32_t steps);
    static void SubmitHighScore(const std::string& id, uint64_t score);
};
