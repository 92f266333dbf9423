#pragma once
// The account calls of the REST back end that the core needs, as a hook: the back-end client
// installs its adapter at start-up (UserDataManager::setAccountBackend). Replies must arrive
// on the engine thread.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"

// What a profile load gives the core.
struct AccountProfile {
    std::map<std::string, int> Wallet; // a currency may be missing
    StatsGroups Stats;
    std::vector<User> Friends;
};

// One wallet change for the back end.
struct WalletChange {
    std::string Username;
    std::string Currency;
    int Amount = 0;
    std::string Reason;
};

class AccountBackend {
public:
    using ProfileCallback = std::function<void(bool ok, AccountProfile profile, int status)>;
    using WalletCallback = std::function<void(bool ok, std::string body, int status)>;

    virtual ~AccountBackend() = default;
    virtual void getUserProfile(const std::string& userId, ProfileCallback callback) = 0;
    virtual void incrementWallet(const WalletChange& change, WalletCallback callback) = 0;
};
