/*
 * Stores preferences under fixed keys and account data under keys that start with provider and
 * user name, so accounts on one device stay apart. A wallet change takes one of three paths: a
 * local change writes the new total at once, a change sent to the back end has its total stored on
 * success, and an offline or refused one is added to a pending amount. Replies may come after a
 * change of account, so they work with the account and prefix captured at the call. The
 * per-account methods read ApplicationContext::CurrentUser, which has to be set before they run.
 */
#include "core/UserDataManager.h"

#include <climits>
#include <cstdint>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Device.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

// These keys are built during static initialisation, so static initialisers in other source files
// cannot rely on them being ready.
const std::string UserPreference::KEY_MUSIC_ENABLED = "preference_music_enabled";
const std::string UserPreference::KEY_MUSIC_VOLUME = "preference_music_volume";
const std::string UserPreference::KEY_SOUNDS_VOLUME = "preference_sounds_volume";
const std::string UserPreference::KEY_LAYOUT_ID = "preference_layout_id";
const std::string UserPreference::KEY_THEME_ID = "preference_theme_id";
const std::string UserPreference::KEY_LANGUAGE_ID = "preference_language_id";

namespace {

plat::KeyValueStore& store() { return plat::KeyValueStore::getInstance(); }

bool isWalletCurrency(const std::string& currency) { return currency == "coin" || currency == "token"; }

// Takes 64 bits so that callers can add first and clamp afterwards: INT_MAX + 1 arrives intact and
// leaves as INT_MAX, while -5 leaves as 0.
int clampAmount(int64_t v) {
    if (v < 0) { return 0; }
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// Unlike clampAmount this keeps negative results, because a pending amount can be a net spend: 20
// and -50 give -30.
int addClamped(int a, int b) {
    int64_t s = static_cast<int64_t>(a) + b;
    if (s > INT_MAX) { return INT_MAX; }
    return s < INT_MIN ? INT_MIN : static_cast<int>(s);
}

// The account a request was made for, to check that it is still the current one on reply.
struct AccountRef {
    // Provider and name are compared together, as the same user name under two providers means two
    // accounts with separate store keys.
    int provider = 0;
    std::string username;

    static AccountRef current() {
        return AccountRef{ApplicationContext::Provider, ApplicationContext::CurrentUser->Username};
    }
    bool isCurrent() const {
        return provider == ApplicationContext::Provider && username == ApplicationContext::CurrentUser->Username;
    }
};

} // namespace

UserDataManager* UserDataManager::getInstance() {
    static UserDataManager* manager = new UserDataManager();
    return manager;
}

// Replacing a back end destroys the previous one, so a pointer obtained earlier from
// accountBackend() must not be used afterwards.
void UserDataManager::setAccountBackend(std::unique_ptr<AccountBackend> backend) { backend_ = std::move(backend); }

// ---------------------------------------------------------------- preferences

std::unique_ptr<UserPreference> UserDataManager::loadUserPreference() {
    auto pref = std::make_unique<UserPreference>();
    auto& kv = store();
    pref->musicEnabled = kv.getBool(UserPreference::KEY_MUSIC_ENABLED, true);
    // Volumes are stored as whole tenths: 7 in the store becomes 0.7 here.
    pref->musicVolume = static_cast<float>(kv.getInt(UserPreference::KEY_MUSIC_VOLUME, 5)) / 10.0f;
    pref->soundsVolume = static_cast<float>(kv.getInt(UserPreference::KEY_SOUNDS_VOLUME, 5)) / 10.0f;
    pref->themeId = kv.getInt(UserPreference::KEY_THEME_ID, 0);
    pref->layoutId = kv.getInt(UserPreference::KEY_LAYOUT_ID, 0);
    pref->language = kv.getString(UserPreference::KEY_LANGUAGE_ID, "zz");
    // "zz" stands for no saved choice. The device language is filled in but not written back, so
    // it keeps following the device until a language is saved.
    if (pref->language == "zz") { pref->language = LanguageManager::getFallBackLanguage(); }
    plat::logInfo("loaded laguage:%s", pref->language.c_str());
    return pref;
}

bool UserDataManager::saveUserPreference(const std::string& key, bool value) {
    if (key != UserPreference::KEY_MUSIC_ENABLED) {
        plat::logWarning("preference %s is not a flag, not stored", key.c_str());
        return false;
    }
    store().setBool(key, value);
    return true;
}

// The number is stored as given, without a range check; for volumes the caller passes tenths, not
// the fraction held in UserPreference.
bool UserDataManager::saveUserPreference(const std::string& key, int value) {
    if (key != UserPreference::KEY_SOUNDS_VOLUME && key != UserPreference::KEY_MUSIC_VOLUME
        && key != UserPreference::KEY_THEME_ID && key != UserPreference::KEY_LAYOUT_ID) {
        plat::logWarning("preference %s is not an integer, not stored", key.c_str());
        return false;
    }
    store().setInt(key, value);
    return true;
}

bool UserDataManager::saveUserPreference(const std::string& key, const std::string& value) {
    if (key != UserPreference::KEY_LANGUAGE_ID) {
        plat::logWarning("preference %s is not a text, not stored", key.c_str());
        return false;
    }
    store().setString(key, value);
    plat::logInfo("saved language:%s", value.c_str());
    return true;
}

// Needed for string literals: without this overload a const char* would convert to bool before
// std::string, and the call would land in the flag version, which refuses the language key. A null
// pointer is treated as an empty text.
bool UserDataManager::saveUserPreference(const std::string& key, const char* value) {
    return saveUserPreference(key, std::string(value != nullptr ? value : ""));
}

// ---------------------------------------------------------------- per-account data

std::string UserDataManager::prefixFor(int provider, const std::string& username) const {
    // Provider 2 and user "ann" give "p2_ann_", so the coin total is kept under
    // "p2_ann_total_coin". With another format, amounts already stored would no longer be found.
    return "p" + std::to_string(provider) + "_" + username + "_";
}

std::string UserDataManager::getPrefix() const {
    return prefixFor(ApplicationContext::Provider, ApplicationContext::CurrentUser->Username);
}

// Integer division gives the whole days since the epoch: 90000000000 microseconds are day 1, hence
// 86400. Division truncates towards zero, so -1 microsecond would land on day 0; the correction
// makes it day -1, hence -86400.
double UserDataManager::getDayStart() {
    int64_t micros = plat::Device::nowMicros();
    int64_t days = micros / 86400000000LL;
    if (micros < 0 && micros % 86400000000LL != 0) {
        --days; // before the epoch: floor, not truncation
    }
    return static_cast<double>(days * 86400);
}

void UserDataManager::loadCurrentUserData(std::function<void(bool ok)> callback) {
    if (!ApplicationContext::OnlineState.online) { return; }
    if (!backend_) {
        plat::logError("UserDataManager: no account back end installed, profile not loaded");
        // The failure is reported through the scheduler, so the callback runs on the engine
        // thread.
        plat::Scheduler::getInstance().runOnEngineThread([callback]() {
            if (callback) { callback(false); }
        });
        return;
    }
    AccountRef account = AccountRef::current();
    const std::string prefix = getPrefix();
    backend_->getUserProfile(
        account.username, [account, prefix, callback](bool ok, AccountProfile profile, int status) {
            // A reply for an earlier account must not overwrite the wallet of the present one. It
            // is turned into a failure, so the callback still hears false.
            if (ok && !account.isCurrent()) {
                plat::logWarning("UserDataManager: profile reply for an account no longer signed in, dropped");
                ok = false;
            }
            if (ok) {
                auto& wallet = ApplicationContext::Wallet;
                for (const char* currency : {"coin", "token"}) {
                    // A currency absent from the reply keeps its amount in memory and in the
                    // store.
                    auto it = profile.Wallet.find(currency);
                    if (it != profile.Wallet.end()) {
                        // The wallet never goes below 0, whatever the reply says.
                        wallet.amounts[currency] = clampAmount(it->second);
                        store().setInt(prefix + "total_" + currency, clampAmount(wallet.getAmount(currency)));
                    }
                }
                // An empty list or empty stats in the reply leave the present ones untouched, so
                // an empty reply does not clear the friends.
                if (!profile.Friends.empty()) { ApplicationContext::OnlineState.friends = profile.Friends; }
                if (!profile.Stats.empty()) { ApplicationContext::Stats.updateStats(profile.Stats); }
                UserDataManager::getInstance()->syncTodayVideoCounts();
            } else {
                plat::logWarning("UserDataManager: profile load failed (status %d)", status);
            }
            if (callback) { callback(ok); }
        });
}

// With `add` false the change is local and needs a logged-in user; with `add` true it goes to the
// back end or to the pending amount. In both cases `amount` is a signed difference. True means the
// change was accepted here, not that the back end has confirmed it.
bool UserDataManager::updateAmountBy(const std::string& currency, int amount, bool add, const std::string& reason) {
    if (currency.empty()) {
        plat::logWarning("UserDataManager: wallet change without a currency ignored");
        return false;
    }
    auto& wallet = ApplicationContext::Wallet;
    const std::string prefix = getPrefix();

    if (!add) {
        if (!ApplicationContext::CurrentUser->loggedIn) { return false; }
        int64_t current = isWalletCurrency(currency) ? wallet.getAmount(currency) : 0;
        // The sum is made in 64 bits and stops at 0: 30 coins and an amount of -50 leave 0.
        int value = clampAmount(current + amount);
        store().setInt(prefix + "total_" + currency, value);
        if (isWalletCurrency(currency)) { wallet.amounts[currency] = value; }
        return true;
    }

    if (amount == 0) { return false; }

    // Captures the currency by value because the reply handler keeps a copy that can run after
    // this method has returned. The prefix is a parameter so that the amount is booked to the
    // account that made the change.
    auto addPending = [currency](const std::string& accountPrefix, int delta) {
        const std::string key = accountPrefix + "pending_" + currency;
        store().setInt(key, addClamped(store().getInt(key, 0), delta));
    };

    if (ApplicationContext::OnlineState.online && backend_) {
        WalletChange change;
        change.Username = ApplicationContext::CurrentUser->Username;
        change.Currency = currency;
        change.Amount = amount;
        change.Reason = reason;
        AccountRef account = AccountRef::current();
        backend_->incrementWallet(
            change, [account, prefix, currency, amount, addPending](bool ok, std::string, int status) {
                if (!ok) {
                    plat::logWarning("UserDataManager: wallet change refused (status %d), kept as pending", status);
                    // This uses the prefix from the time of the call, so a refused change stays
                    // with its own account even when another has signed in since.
                    addPending(prefix, amount);
                    return;
                }
                if (!account.isCurrent()) {
                    // The wallet in memory belongs to another account now: its total is unknown here.
                    return;
                }
                // The total is read when the reply comes, so it includes other changes made to the
                // wallet in the meantime.
                store().setInt(
                    prefix + "total_" + currency, clampAmount(ApplicationContext::Wallet.getAmount(currency)));
            });
    } else {
        if (ApplicationContext::OnlineState.online) {
            plat::logError("UserDataManager: no account back end installed, wallet change kept as pending");
        }
        addPending(prefix, amount);
    }
    // The wallet in memory moves at once for sent and pending changes alike. A later refusal does
    // not take it back; the amount is then held as pending.
    if (isWalletCurrency(currency)) { wallet.incrementCurrency(currency, amount); }
    return true;
}

int UserDataManager::getTodayVideosWatched(const std::string& currency) const {
    const std::string prefix = getPrefix();
    double stamp = store().getDouble(prefix + "last_day_" + currency, -1.0);
    // -1.0 means that no day was stored. A stamp from before today's start makes the stored count
    // stale, so it reads as 0 without being erased.
    if (stamp == -1.0 || stamp < getDayStart()) { return 0; }
    return store().getInt(prefix + "today_videos_" + currency, 0);
}

void UserDataManager::syncTodayVideoCounts() {
    ApplicationContext::CurrentUser->coinVideosToday = getTodayVideosWatched("coin");
    ApplicationContext::CurrentUser->tokenVideosToday = getTodayVideosWatched("token");
}

void UserDataManager::updateTodayVideosWatched(const std::string& currency, int n) {
    const std::string prefix = getPrefix();
    const double dayStart = getDayStart();
    const std::string dayKey = prefix + "last_day_" + currency;
    const std::string countKey = prefix + "today_videos_" + currency;
    double stamp = store().getDouble(dayKey, -1.0);
    int count = 0;
    // The first video of a day stamps the day and counts from 0, ignoring yesterday's number:
    // after 7 videos yesterday, n = 1 stores 1.
    if (stamp == -1.0 || stamp < dayStart) {
        store().setDouble(dayKey, dayStart);
    } else {
        count = store().getInt(countKey, 0);
    }
    int total = addClamped(count, n);
    store().setInt(countKey, total);
    if (currency == "coin") {
        ApplicationContext::CurrentUser->coinVideosToday = total;
    } else if (currency == "token") {
        ApplicationContext::CurrentUser->tokenVideosToday = total;
    }
}

namespace {

// True when nothing was claimed yet or the last claim was before 00:00 UTC today; a claim at 23:59
// UTC thus allows another a minute later.
bool unclaimedToday(const std::string& key) {
    double stamp = store().getDouble(key, -1.0);
    return stamp == -1.0 || stamp < UserDataManager::getDayStart();
}

} // namespace

bool UserDataManager::claimDailyCoins() {
    const std::string key = getPrefix() + "last_day_claimed_coin";
    if (!unclaimedToday(key)) { return false; }
    // The day's stamp reaches the store before the credit is made (a pending amount, or a
    // request to the back end): a process that ends between the two has paid today's coins
    // at most once, never twice.
    store().setDouble(key, getDayStart());
    // The same 200 is what getTodayCoinsToClaim() announces, so the two numbers have to change
    // together.
    updateAmountBy("coin", 200, true, "daily coins");
    return true;
}

int UserDataManager::getTodayCoinsToClaim() const {
    return unclaimedToday(getPrefix() + "last_day_claimed_coin") ? 200 : 0;
}

int UserDataManager::getTodayTokensToClaim() const {
    return unclaimedToday(getPrefix() + "last_day_claimed_token") ? 10 : 0;
}
