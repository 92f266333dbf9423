/*
 * Forwards achievement, leaderboard and score requests to the games services and silently drops
 * them while no player is authorised. The check is made anew on each call, so a sign-in or
 * sign-out counts from the next call on.
 */
#include "core/GPGSHelper.h"

#include "core/ApplicationContext.h"

namespace {

// The pointer is borrowed: ApplicationContext keeps ownership, so use it within the call and do
// not store it.
plat::GamesServices* authorisedServices() {
    plat::GamesServices* services = ApplicationContext::GameServices.get();
    return (services != nullptr && services->IsAuthorized()) ? services : nullptr;
}

} // namespace

bool GPGSHelper::IsAuthorized() { return authorisedServices() != nullptr; }

void GPGSHelper::ShowAchievements() {
    if (auto* s = authorisedServices()) {
        // The outcome of the screen is deliberately unused.
        s->ShowAllAchievementsUI([](plat::GamesUiStatus) {});
    }
}

void GPGSHelper::ShowAllLeaderboards() {
    if (auto* s = authorisedServices()) {
        s->ShowAllLeaderboardsUI([](plat::GamesUiStatus) {});
    }
}

void GPGSHelper::ShowLeaderboard(const std::string& id) {
    if (auto* s = authorisedServices()) {
        s->ShowLeaderboardUI(id, [](plat::GamesUiStatus) {});
    }
}

void GPGSHelper::UnlockAchievement(const std::string& id) {
    if (auto* s = authorisedServices()) { s->UnlockAchievement(id); }
}

void GPGSHelper::IncrementAchievement(const std::string& id, uint32_t steps) {
    if (auto* s = authorisedServices()) { s->IncrementAchievement(id, steps); }
}

void GPGSHelper::SubmitHighScore(const std::string& id, uint64_t score) {
    if (auto* s = authorisedServices()) { s->SubmitScore(id, score); }
}
