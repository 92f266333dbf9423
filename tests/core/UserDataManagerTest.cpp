/*
 * Drives UserDataManager against a real key-value store, a clock the test sets, and an account
 * back end that answers only when told to. A change goes either to the wallet and a pending
 * amount, to the back end, or to a stored total, and the tests compare the three. Wallet, user and
 * online state are globals in ApplicationContext, so switching the account or going online takes
 * effect for the next call. Stored keys carry the account prefix, which lets the tests tell whose
 * data was written. A replaced rename function lets one test end the process in the middle of a
 * store write.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <iterator>

#include "core/UserDataManager.h"
#include "platform/Log.h"
#include "tests/core/CoreTestEnv.h"

namespace {

// A back end whose replies the test releases one by one.
class ScriptedAccountBackend : public AccountBackend {
public:
    // Keeps the request and its callback and answers nothing, so a test can change the account or
    // the clock while the reply is outstanding.
    void getUserProfile(const std::string& userId, ProfileCallback callback) override {
        profileRequests.push_back(userId);
        profileReplies.push_back(std::move(callback));
    }
    void incrementWallet(const WalletChange& change, WalletCallback callback) override {
        walletRequests.push_back(change);
        walletReplies.push_back(std::move(callback));
    }
    // Answers the oldest open request, so replies go out in the order of the changes. One must be
    // open, since front() on an empty deque is undefined. The callback is moved out and popped
    // before it runs, so a callback that sends a further request finds the queue in order.
    void replyWallet(bool ok, int status = 200) {
        auto cb = std::move(walletReplies.front());
        walletReplies.pop_front();
        cb(ok, ok ? "{}" : "", status);
    }
    // Works like replyWallet, but a failed reply carries status 500 whatever status was passed.
    void replyProfile(bool ok, AccountProfile profile = {}, int status = 200) {
        auto cb = std::move(profileReplies.front());
        profileReplies.pop_front();
        cb(ok, std::move(profile), ok ? status : 500);
    }

    std::vector<std::string> profileRequests;
    std::deque<ProfileCallback> profileReplies;
    std::vector<WalletChange> walletRequests;
    std::deque<WalletCallback> walletReplies;
};

// A kill point for the store: the rename that would put in place a version of the file
// holding `killAtRenameOf` ends the process instead, as a kill right then would, with the
// status 10 + the wallet requests sent so far.
std::string killAtRenameOf;
// Set only in the child process of the death test, which needs the request count at the moment of
// the kill.
const ScriptedAccountBackend* requestsSoFar = nullptr;

} // namespace

// Defined in the test program, this takes the place of the C library's rename for the store's
// writes. It looks at the content of the new file, not its name, because the store puts all its
// keys in one file. With no marker set it is a plain rename.
extern "C" int rename(const char* from, const char* to) noexcept {
    if (!killAtRenameOf.empty()) {
        std::ifstream in(from, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // _exit runs no exit handlers and flushes no streams, so the old file stays in place as
        // after a real kill. With one request sent the status is 11.
        if (text.find(killAtRenameOf) != std::string::npos)
            _exit(10 + static_cast<int>(requestsSoFar ? requestsSoFar->walletRequests.size() : 0));
    }
    // With AT_FDCWD for both paths renameat does the same as rename; calling rename here would
    // recurse without end.
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

class UserDataManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto b = std::make_unique<ScriptedAccountBackend>();
        // The raw pointer is taken before ownership moves to data, and stays usable as long as
        // data keeps the back end.
        backend = b.get();
        data.setAccountBackend(std::move(b));
        signIn(2, "alice");
        useClock((kDay + 3600) * kMicros); // 01:00 UTC
    }

    // Puts a fresh user record in place, so its video counts start at zero, but leaves the wallet
    // and the store alone, just as a later login would find them.
    static void signIn(int provider, const std::string& id) {
        ApplicationContext::Provider = provider;
        ApplicationContext::CurrentUser = std::make_unique<User>();
        ApplicationContext::CurrentUser->Username = id;
        ApplicationContext::CurrentUser->loggedIn = true;
    }
    // The fallback -999 tells a key that was never written from one stored as 0.
    static int stored(const std::string& key, int fallback = -999) {
        return plat::KeyValueStore::getInstance().getInt(key, fallback);
    }
    static int coins() { return ApplicationContext::Wallet.getTotalCoins(); }
    static int tokens() { return ApplicationContext::Wallet.getTotalTokens(); }

    UserDataManager data;
    ScriptedAccountBackend* backend = nullptr;
};

TEST_F(UserDataManagerTest, PrefixAndDayStart) {
    EXPECT_EQ(data.getPrefix(), "p2_alice_");
    EXPECT_EQ(UserDataManager::getDayStart(), static_cast<double>(kDay));
    // One microsecond before midnight belongs to the day before.
    useClock(kDay * kMicros - 1);
    EXPECT_EQ(UserDataManager::getDayStart(), static_cast<double>(kDay - 86400));
    // Plain integer division rounds -1 towards zero and would give day start 0; the day has to be
    // rounded down, to -86400.
    useClock(-1); // before the epoch the day still starts at a midnight
    EXPECT_EQ(UserDataManager::getDayStart(), -86400.0);
}

TEST_F(UserDataManagerTest, DailyCoinsOncePerUtcDay) {
    EXPECT_EQ(data.getTodayCoinsToClaim(), 200);
    EXPECT_EQ(data.getTodayTokensToClaim(), 10);
    EXPECT_TRUE(data.claimDailyCoins());
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(data.getTodayCoinsToClaim(), 0);

    // 86399 is the last second of the day. A rule of 24 hours since the last claim would also
    // refuse here, but would refuse again at the next step, only two seconds later.
    useClock((kDay + 86399) * kMicros); // 23:59:59 the same day
    EXPECT_FALSE(data.claimDailyCoins());
    EXPECT_EQ(coins(), 200);

    useClock((kDay + 86401) * kMicros); // one second after midnight
    EXPECT_EQ(data.getTodayCoinsToClaim(), 200);
    EXPECT_TRUE(data.claimDailyCoins());
    EXPECT_EQ(coins(), 400);
    // Coins and tokens are claimed separately, so two coin claims leave the tokens open.
    EXPECT_EQ(data.getTodayTokensToClaim(), 10);
    // Offline: the claims are kept as pending amounts.
    EXPECT_EQ(stored("p2_alice_pending_coin"), 400);

    // Another account has its own day.
    signIn(3, "bob");
    EXPECT_EQ(data.getTodayCoinsToClaim(), 200);
}

// The process is killed while the claim is being stored, at the rename of each store write;
// the next start reads what it left and claims again. Wherever the kill falls, today's coins
// are paid at most once over both runs (offline a pending amount, online a request to the
// back end), and the day ends claimed.
TEST_F(UserDataManagerTest, AClaimKilledWhileItIsStoredPaysAtMostOnce) {
    for (const bool online : {false, true}) {
        for (const char* killAt : {"last_day_claimed_coin", "pending_coin"}) {
            SCOPED_TRACE(std::string(killAt) + (online ? " online" : " offline"));
            plat::KeyValueStore& kv = plat::KeyValueStore::getInstance();
            // Removes the claim and the pending amount of the round before, which would otherwise
            // make the day look claimed.
            kv.clear();
            ApplicationContext::OnlineState.online = online;
            // Stays -1 when the child ends with status 0, that is when no write held the marker.
            int requestsBeforeTheKill = -1;
            // The statement runs in a child process, so the memory of this process does not see
            // the claim; only the store file carries it over. The predicate runs here and reads
            // the request count out of the exit status.
            EXPECT_EXIT(
                {
                    killAtRenameOf = killAt;
                    requestsSoFar = backend;
                    data.claimDailyCoins();
                    _exit(0); // the write never came: nothing to kill
                },
                [&](int status) {
                    if (!WIFEXITED(status)) return false;
                    if (WEXITSTATUS(status) >= 10) requestsBeforeTheKill = WEXITSTATUS(status) - 10;
                    return WEXITSTATUS(status) == 0 || WEXITSTATUS(status) >= 10;
                },
                "");
            if (requestsBeforeTheKill < 0) continue; // this write does not happen in this mode
            // Reads the file again, since this process still holds the values from before the
            // child ran.
            kv.open(kv.getFilePath());
            data.claimDailyCoins();
            EXPECT_FALSE(data.claimDailyCoins());
            EXPECT_EQ(data.getTodayCoinsToClaim(), 0);
            // Counts a request as paid even without a reply, because the back end may have booked
            // it. No request and 200 pending make 200; a request before the kill and another after
            // it would make 400 and fail.
            const int paid = 200 * (requestsBeforeTheKill + static_cast<int>(backend->walletRequests.size()))
                + std::max(0, stored("p2_alice_pending_coin", 0));
            EXPECT_LE(paid, 200);
            // The back end is shared by all rounds, so its requests must not count towards the
            // next one.
            backend->walletRequests.clear();
            backend->walletReplies.clear();
        }
    }
}

TEST_F(UserDataManagerTest, VideoCountsFollowTheUtcDayAndSurviveARestart) {
    data.updateTodayVideosWatched("token", 1);
    data.updateTodayVideosWatched("token", 1);
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 2);
    EXPECT_EQ(ApplicationContext::CurrentUser->coinVideosToday, 0);
    data.updateTodayVideosWatched("coin", 1);
    EXPECT_EQ(ApplicationContext::CurrentUser->coinVideosToday, 1);

    // A new run: a new user record, counts read back from the store.
    signIn(2, "alice");
    // The new record knows nothing until syncTodayVideoCounts copies the stored counts into it.
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 0);
    data.syncTodayVideoCounts();
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 2);
    EXPECT_EQ(ApplicationContext::CurrentUser->coinVideosToday, 1);

    // The first video of a new UTC day starts over.
    useClock((kDay + 86400) * kMicros);
    // Reading alone already sees the new day: yesterday's 2 is not reported. The update then
    // stores 1, not 3.
    EXPECT_EQ(data.getTodayVideosWatched("token"), 0);
    data.updateTodayVideosWatched("token", 1);
    EXPECT_EQ(ApplicationContext::CurrentUser->tokenVideosToday, 1);
    EXPECT_EQ(stored("p2_alice_today_videos_token"), 1);
}

TEST_F(UserDataManagerTest, OfflineChangesAreAppliedAndPending) {
    EXPECT_TRUE(data.updateAmountBy("coin", 50, true, "video"));
    EXPECT_TRUE(data.updateAmountBy("coin", 50, true, "video"));
    EXPECT_EQ(coins(), 100);
    // Pending amounts add up, 50 + 50, so the second change must not overwrite the first.
    EXPECT_EQ(stored("p2_alice_pending_coin"), 100);
    EXPECT_TRUE(backend->walletRequests.empty());
    // Nothing to apply.
    EXPECT_FALSE(data.updateAmountBy("coin", 0, true, "video"));
    EXPECT_FALSE(data.updateAmountBy("", 5, true, "video"));
    // Other currencies only count as pending.
    EXPECT_TRUE(data.updateAmountBy("gem", 3, true, "video"));
    EXPECT_EQ(ApplicationContext::Wallet.amounts.count("gem"), 0u);
    EXPECT_EQ(stored("p2_alice_pending_gem"), 3);
}

TEST_F(UserDataManagerTest, OnlineChangeIsSentAndAppliedAtOnce) {
    ApplicationContext::OnlineState.online = true;
    EXPECT_TRUE(data.updateAmountBy("token", -1, true, "HiLo"));
    // The wallet stops at 0, yet the back end is sent the full -1, as the checks below show.
    EXPECT_EQ(tokens(), 0) << "never negative";
    ASSERT_EQ(backend->walletRequests.size(), 1u);
    const WalletChange& sent = backend->walletRequests[0];
    EXPECT_EQ(sent.Username, "alice");
    EXPECT_EQ(sent.Currency, "token");
    EXPECT_EQ(sent.Amount, -1);
    EXPECT_EQ(sent.Reason, "HiLo");
    backend->replyWallet(true);
    // While online the stored total is written when the back end accepts the change, not when the
    // change is made.
    EXPECT_EQ(stored("p2_alice_total_token"), 0);

    EXPECT_TRUE(data.updateAmountBy("coin", 25, true, "video"));
    EXPECT_EQ(coins(), 25);
    backend->replyWallet(false, 503);
    EXPECT_EQ(coins(), 25) << "no roll-back after a refusal";
    // A refused change becomes a pending amount, while the wallet keeps the 25 it already showed.
    EXPECT_EQ(stored("p2_alice_pending_coin"), 25);
}

TEST_F(UserDataManagerTest, ReplyIsBookedToTheAccountThatMadeTheChange) {
    ApplicationContext::OnlineState.online = true;
    data.updateAmountBy("coin", 40, true, "video");
    data.updateAmountBy("coin", 60, true, "video");
    signIn(3, "bob"); // another login before the replies arrive
    // Stands for bob's wallet. A total written on alice's successful reply would store this 7
    // under one of the two accounts.
    ApplicationContext::Wallet.amounts["coin"] = 7;
    // The oldest request is answered first: the 40 is refused and becomes pending for alice, the
    // 60 is accepted and leaves no pending amount.
    backend->replyWallet(false, 500);
    backend->replyWallet(true);
    EXPECT_EQ(stored("p2_alice_pending_coin"), 40);
    EXPECT_EQ(stored("p3_bob_pending_coin"), -999);
    EXPECT_EQ(stored("p3_bob_total_coin"), -999) << "bob's total is not written from alice's change";
    EXPECT_EQ(stored("p2_alice_total_coin"), -999) << "alice's wallet is no longer in memory";
}

TEST_F(UserDataManagerTest, LocalChangeNeedsALoggedInUser) {
    ApplicationContext::Wallet.amounts["coin"] = 300;
    // With the third argument false nothing is sent or kept as pending; the new total is stored
    // directly.
    EXPECT_TRUE(data.updateAmountBy("coin", -100, false, ""));
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(stored("p2_alice_total_coin"), 200);
    // 200 - 500 would be -300, so the wallet is held at 0 and the call still counts as applied.
    EXPECT_TRUE(data.updateAmountBy("coin", -500, false, ""));
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(data.updateAmountBy("gem", 4, false, ""));
    EXPECT_EQ(stored("p2_alice_total_gem"), 4);
    EXPECT_TRUE(backend->walletRequests.empty());

    // The user record is still there; the flag alone decides, and the refused call leaves the
    // wallet untouched.
    ApplicationContext::CurrentUser->loggedIn = false;
    ApplicationContext::Wallet.amounts["coin"] = 300;
    EXPECT_FALSE(data.updateAmountBy("coin", -100, false, ""));
    EXPECT_EQ(coins(), 300);
}

TEST_F(UserDataManagerTest, ProfileLoad) {
    int calls = 0;
    bool result = false;
    auto done = [&](bool ok) {
        ++calls;
        result = ok;
    };

    data.loadCurrentUserData(done); // offline: never answers
    EXPECT_TRUE(backend->profileRequests.empty());
    // Gives a queued answer the chance to run, so that calls staying at 0 means something.
    pump();
    EXPECT_EQ(calls, 0);

    ApplicationContext::OnlineState.online = true;
    User friendUser;
    friendUser.Username = "carol";
    ApplicationContext::OnlineState.friends = {friendUser};
    ApplicationContext::Wallet.amounts["token"] = 9;
    data.loadCurrentUserData(done);
    ASSERT_EQ(backend->profileRequests, std::vector<std::string>{"alice"});
    AccountProfile profile;
    profile.Wallet["coin"] = 1200;
    profile.Stats[""] = {{"XP", 850.0f}};
    profile.Stats["zelto"] = {{"WIN", 2.0f}, {"GAMES", 5.0f}};
    backend->replyProfile(true, profile);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result);
    EXPECT_EQ(coins(), 1200);
    EXPECT_EQ(tokens(), 9) << "a currency the profile lacks is kept";
    EXPECT_EQ(stored("p2_alice_total_coin"), 1200);
    // Only currencies named in the profile are stored; the 9 tokens stay in memory alone.
    EXPECT_EQ(stored("p2_alice_total_token"), -999);
    ASSERT_EQ(ApplicationContext::OnlineState.friends.size(), 1u) << "an empty friend list keeps the friends";
    EXPECT_EQ(ApplicationContext::Stats.xp, 850);
    // Losses are derived from the game's counters: 5 games less 2 wins.
    EXPECT_EQ(ApplicationContext::Stats.losses, 3);

    data.loadCurrentUserData(done);
    // A failed load still answers its caller, but wallet and stats keep the values of the last
    // good one.
    backend->replyProfile(false);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(result);
    EXPECT_EQ(coins(), 1200);
    EXPECT_EQ(ApplicationContext::Stats.xp, 850);

    // Negative amounts in a reply leave an empty wallet, never a negative one.
    data.loadCurrentUserData(done);
    AccountProfile negative;
    negative.Wallet["coin"] = -50;
    // INT_MIN is the extreme case, as it cannot be negated in an int.
    negative.Wallet["token"] = INT_MIN;
    backend->replyProfile(true, negative);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(tokens(), 0);
    EXPECT_EQ(stored("p2_alice_total_coin"), 0);
    EXPECT_EQ(stored("p2_alice_total_token"), 0);
    profile.Wallet["token"] = 9;
    data.loadCurrentUserData(done);
    backend->replyProfile(true, profile);
    EXPECT_EQ(coins(), 1200);

    // A reply for an account that is no longer signed in is not applied.
    data.loadCurrentUserData(done);
    signIn(3, "bob");
    profile.Wallet["coin"] = 5;
    backend->replyProfile(true, profile);
    // The caller is told of failure although the back end answered well, and the 5 coins do not
    // reach the wallet that is now bob's.
    EXPECT_FALSE(result);
    EXPECT_EQ(coins(), 1200);
}

TEST_F(UserDataManagerTest, WithoutABackEndProfileLoadFailsAndChangesStayPending) {
    UserDataManager bare;
    ApplicationContext::OnlineState.online = true;
    plat::LogCapture logs;
    int answers = 0;
    // A failure adds 1 and a success 100, so a total of 1 means exactly one answer and that a
    // failure.
    bare.loadCurrentUserData([&](bool ok) { answers += ok ? 100 : 1; });
    pump();
    EXPECT_EQ(answers, 1);
    // Even online, a change that cannot be sent is applied to the wallet and kept as pending.
    EXPECT_TRUE(bare.updateAmountBy("coin", 10, true, "video"));
    EXPECT_EQ(stored("p2_alice_pending_coin"), 10);
    EXPECT_EQ(coins(), 10);
    EXPECT_TRUE(logs.contains("no account back end installed"));
}

class PreferenceTest : public CoreTest {};

TEST_F(PreferenceTest, DefaultsOnFirstRun) {
    plat::Device::setLanguageCode("fr");
    auto pref = UserDataManager::getInstance()->loadUserPreference();
    EXPECT_TRUE(pref->musicEnabled);
    EXPECT_FLOAT_EQ(pref->musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(pref->soundsVolume, 0.5f);
    EXPECT_EQ(pref->themeId, 0);
    EXPECT_EQ(pref->layoutId, 0);
    EXPECT_EQ(pref->language, "fr");

    // An unknown stored language is passed over for the device's, without being overwritten. If
    // the device's language is not offered either, as with "de", English is used.
    plat::KeyValueStore::getInstance().setString("preference_language_id", "zz");
    plat::Device::setLanguageCode("ar");
    EXPECT_EQ(UserDataManager::getInstance()->loadUserPreference()->language, "ar");
    EXPECT_EQ(plat::KeyValueStore::getInstance().getString("preference_language_id"), "zz");
    plat::Device::setLanguageCode("de");
    EXPECT_EQ(UserDataManager::getInstance()->loadUserPreference()->language, "en");
}

TEST_F(PreferenceTest, SavedValuesByKind) {
    auto* m = UserDataManager::getInstance();
    plat::LogCapture logs;
    // Volumes are saved as whole tenths: 9 is loaded as 0.9 and 3 as 0.3.
    EXPECT_TRUE(m->saveUserPreference(UserPreference::KEY_SOUNDS_VOLUME, 9));
    EXPECT_TRUE(m->saveUserPreference(UserPreference::KEY_MUSIC_VOLUME, 3));
    EXPECT_TRUE(m->saveUserPreference(UserPreference::KEY_MUSIC_ENABLED, false));
    EXPECT_TRUE(m->saveUserPreference(UserPreference::KEY_THEME_ID, 1));
    EXPECT_TRUE(m->saveUserPreference(UserPreference::KEY_LAYOUT_ID, 2));
    EXPECT_TRUE(m->saveUserPreference(UserPreference::KEY_LANGUAGE_ID, "ar"));
    EXPECT_TRUE(logs.contains("saved language:ar"));
    // A value of the wrong kind, or an unknown key, stores nothing.
    EXPECT_FALSE(m->saveUserPreference(UserPreference::KEY_LANGUAGE_ID, 5));
    // The refused values must leave the theme saved above alone: it is loaded as 1 below, and the
    // text "3" is not converted to a number.
    EXPECT_FALSE(m->saveUserPreference(UserPreference::KEY_THEME_ID, true));
    EXPECT_FALSE(m->saveUserPreference(UserPreference::KEY_THEME_ID, "3"));
    EXPECT_FALSE(m->saveUserPreference("preference_other", 1));

    auto pref = m->loadUserPreference();
    EXPECT_FLOAT_EQ(pref->soundsVolume, 0.9f);
    EXPECT_FLOAT_EQ(pref->musicVolume, 0.3f);
    EXPECT_FALSE(pref->musicEnabled);
    EXPECT_EQ(pref->themeId, 1);
    EXPECT_EQ(pref->layoutId, 2);
    EXPECT_EQ(pref->language, "ar");
    EXPECT_TRUE(logs.contains("loaded laguage:ar"));
    EXPECT_FALSE(plat::KeyValueStore::getInstance().hasKey("preference_other"));
}

} // namespace
