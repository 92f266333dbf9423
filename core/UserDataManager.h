#pragma once
// Interface preferences and per-account persistence in the key-value store, and the two
// wallet flows that reach the back end (profile load, wallet change).
#include <functional>
#include <memory>
#include <string>

#include "core/AccountBackend.h"
#include "core/UserPreference.h"

class UserDataManager {
public:
    static UserDataManager* getInstance();

    // --- Interface preferences
    std::unique_ptr<UserPreference> loadUserPreference();
    // The key decides the value's kind: a value of another kind, or another key, stores
    // nothing (logged) and returns false.
    bool saveUserPreference(const std::string& key, bool value);
    bool saveUserPreference(const std::string& key, int value);
    bool saveUserPreference(const std::string& key, const std::string& value);
    bool saveUserPreference(const std::string& key, const char* value);

    // --- Per-account data
    // "p" + provider + "_" + user id + "_", from the current provider and user.
    std::string getPrefix() const;
    // Loads the signed-in player's profile; never calls back while offline.
    void loadCurrentUserData(std::function<void(bool ok)> callback);
    // Changes an amount of a currency. Returns false when nothing was applied (no logged-in
    // user for a local change, an empty currency).
    bool updateAmountBy(const std::string& currency, int amount, bool add, const std::string& reason);
    void updateTodayVideosWatched(const std::string& currency, int n);
    // Today's stored rewarded-video count of a currency (0 on a new UTC day).
    int getTodayVideosWatched(const std::string& currency) const;
    // Sets the current user's today's video counts from the store (after a sign-in or a
    // restart the daily limit holds).
    void syncTodayVideoCounts();
    bool claimDailyCoins();
    int getTodayCoinsToClaim() const;
    int getTodayTokensToClaim() const;

    // Seconds at 00:00 UTC of the current day, from the platform clock.
    static double getDayStart();

    // The back-end hook (none: profile loads fail, wallet changes are kept as pending).
    void setAccountBackend(std::unique_ptr<AccountBackend> backend);
    AccountBackend* accountBackend() const { return backend_.get(); }

    UserDataManager() = default;

private:
    std::string prefixFor(int provider, const std::string& username) const;
    std::unique_ptr<AccountBackend> backend_;
};
