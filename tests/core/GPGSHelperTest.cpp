/*
 * Drives the static GPGSHelper calls through three states of the shared
 * ApplicationContext::GameServices: no object, an object that is not authorised, and an authorised
 * one. A scripted services object records what reaches it.
 */
#include <gtest/gtest.h>

#include "core/ApplicationContext.h"
#include "core/GPGSHelper.h"
#include "tests/support/ScriptedServices.h"

namespace {

using testsupport::ScriptedGamesServices;

TEST(GPGSHelper, ActsOnlyWithAnAuthorisedServicesObject) {
    ApplicationContext::GameServices.reset();
    GPGSHelper::ShowAchievements(); // no services: nothing, no crash
    GPGSHelper::ShowAllLeaderboards();
    EXPECT_FALSE(GPGSHelper::IsAuthorized());

    // Ownership moves into the context, so the raw pointer kept for inspection is valid only until
    // the final reset.
    auto owned = std::make_unique<ScriptedGamesServices>(nullptr);
    ScriptedGamesServices* services = owned.get();
    ApplicationContext::GameServices = std::move(owned);
    GPGSHelper::ShowAchievements();
    GPGSHelper::ShowAllLeaderboards();
    GPGSHelper::UnlockAchievement("a1");
    EXPECT_TRUE(services->calls().empty());

    services->setAuthorized(true);
    GPGSHelper::ShowAchievements();
    GPGSHelper::ShowAllLeaderboards();
    GPGSHelper::ShowLeaderboard("lb");
    GPGSHelper::UnlockAchievement("a1");
    GPGSHelper::IncrementAchievement("a2", 3);
    GPGSHelper::SubmitHighScore("lb", 100);
    // The exact list also proves that the earlier unauthorised calls were dropped, not held back
    // and replayed after authorisation.
    EXPECT_EQ(services->calls(),
        (std::vector<std::string>{"ShowAllAchievementsUI", "ShowAllLeaderboardsUI", "ShowLeaderboardUI:lb", "Unlock:a1",
            "Increment:a2:3", "Submit:lb:100"}));
    ApplicationContext::GameServices.reset();
}

} // namespace
