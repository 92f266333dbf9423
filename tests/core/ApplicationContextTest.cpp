/*
 * Checks the application's shared state: the level curve, the wallet, the statistics, random text,
 * start-up, and the loading of fonts and server settings. The first groups work on local objects
 * or static functions and need no set-up. The start-up tests use the `CoreTest` fixture, because
 * they change static members of `ApplicationContext`, store preferences or write asset files. They
 * spoil or prepare that state first and then call `Init` or a loader, so that an expected value
 * cannot be a mere leftover default.
 */
#include <cfloat>
#include <climits>
#include <cmath>

#include "core/UserDataManager.h"
#include "platform/Log.h"
#include "tests/core/CoreTestEnv.h"

namespace {

// The thresholds fit 100 * level * (level + 2): level 3 needs 100 * 3 * 5 = 1500. Each is tested
// with the value just below it where that matters, as 799 is still level 1 and 800 is level 2.
// Negative experience counts as level 0.
TEST(StatsContextLevels, LevelCurveFigures) {
    struct Case {
        int xp;
        int level;
    } levels[] = {
        {0, 0},
        {299, 0},
        {300, 1},
        {799, 1},
        {800, 2},
        {1500, 3},
        {2400, 4},
        {-1, 0},
        {INT_MIN, 0},
    };
    for (const auto& c : levels) { EXPECT_EQ(StatsContext::getLevel(c.xp), c.level) << c.xp; }
    EXPECT_GT(StatsContext::getLevel(INT_MAX), 4000);
    struct XpCase {
        int level;
        int xp;
    } xps[] = {{0, 0}, {1, 300}, {2, 800}, {3, 1500}, {-3, 0}};
    for (const auto& c : xps) { EXPECT_EQ(StatsContext::getXP(c.level), c.xp) << c.level; }
    // The curve gives about 10^12 for level 100000, far beyond an int, so the result stops at
    // `INT_MAX`.
    EXPECT_EQ(StatsContext::getXP(100000), INT_MAX);
    EXPECT_EQ(StatsContext::getXP(INT_MAX), INT_MAX);
    // Level boundaries agree with the curve for the first hundred levels.
    for (int l = 0; l < 100; ++l) {
        // `getLevel` must undo `getXP` exactly at a threshold, and one point below the next
        // threshold must still give the same level. For level 1 these are 300 and 799.
        EXPECT_EQ(StatsContext::getLevel(StatsContext::getXP(l)), l);
        EXPECT_EQ(StatsContext::getLevel(StatsContext::getXP(l + 1) - 1), l);
    }
}

TEST(WalletContextRules, IncrementNeverGoesBelowZero) {
    WalletContext w;
    EXPECT_EQ(w.getTotalTokens(), 0);
    // A currency that is missing reads as 0 without being added to the map.
    EXPECT_TRUE(w.amounts.empty()) << "reading creates no entry";
    w.amounts["coin"] = 30;
    // 30 - 50 would be -20; the balance stops at 0.
    w.incrementCurrency("coin", -50);
    EXPECT_EQ(w.getTotalCoins(), 0);
    w.incrementCurrency("token", 5);
    EXPECT_EQ(w.amounts.at("token"), 5);
    // Unlike reading, an increment creates the entry, even when the amount is 0.
    w.incrementCurrency("gem", 0);
    ASSERT_EQ(w.amounts.count("gem"), 1u);
    EXPECT_EQ(w.amounts.at("gem"), 0);
    // The sum of two extreme values must stop at the limit and not wrap round: `INT_MAX` at the
    // top, 0 at the bottom.
    w.amounts["coin"] = INT_MAX;
    w.incrementCurrency("coin", INT_MAX);
    EXPECT_EQ(w.getTotalCoins(), INT_MAX);
    w.amounts["coin"] = INT_MIN;
    w.incrementCurrency("coin", INT_MIN);
    EXPECT_EQ(w.getTotalCoins(), 0);
}

// Experience and rank come from the group with the empty name, whose 50 wins are not counted. The
// other groups are added up: wins 3 + 1.9 give 4 once fractions are dropped, and games 10 + 2 give
// 12. Losses are 12 - 4 = 8, so the one quit is not taken off as well. The unknown name "OTHER"
// has no effect.
TEST(StatsContextUpdate, SumsTheGameGroupsAndReadsTheOverallGroup) {
    StatsContext s;
    s.updateStats({
        {"", {{"XP", 812.9f}, {"RANK", 7.2f}, {"WIN", 50.0f}}},
        {"zelto", {{"WIN", 3.0f}, {"GAMES", 10.0f}}},
        {"zelto4", {{"WIN", 1.9f}, {"GAMES", 2.0f}, {"QUITS", 1.0f}, {"OTHER", 9.0f}}},
    });
    EXPECT_EQ(s.xp, 812);
    EXPECT_EQ(s.rank, 7);
    EXPECT_EQ(s.wins, 4);
    EXPECT_EQ(s.games, 12);
    EXPECT_EQ(s.quits, 1);
    EXPECT_EQ(s.losses, 8);

    // An update without groups sets the figures back to 0 instead of keeping the old ones.
    s.updateStats({});
    EXPECT_EQ(s.xp + s.rank + s.wins + s.games + s.quits + s.losses, 0);
}

// Two groups of 2e9 games make 4e9, above the int limit of 2147483647, so the sum is held there.
// NaN becomes 0, while a negative experience is kept as it is and only its level is raised to 0.
TEST(StatsContextUpdate, HugeAndInvalidValuesAreClamped) {
    StatsContext s;
    s.updateStats({
        {"", {{"XP", -5.0f}, {"RANK", std::nanf("")}}},
        {"a", {{"WIN", FLT_MAX}, {"GAMES", 2e9f}}},
        {"b", {{"WIN", 2e9f}, {"GAMES", 2e9f}}},
    });
    EXPECT_EQ(s.xp, -5);
    EXPECT_EQ(StatsContext::getLevel(s.xp), 0);
    EXPECT_EQ(s.rank, 0);
    EXPECT_EQ(s.wins, INT_MAX);
    EXPECT_EQ(s.games, INT_MAX);
    // With wins and games both at the limit, no positive number of losses may appear.
    EXPECT_LE(s.losses, 0);
}

TEST(ApplicationContextRandom, HexDigitsAndBytes) {
    EXPECT_EQ(ApplicationContext::generate_hex(0), "");
    std::string hex = ApplicationContext::generate_hex(16);
    // The argument counts bytes, and each byte takes two digits, so 16 gives 32.
    ASSERT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(hex, ApplicationContext::generate_hex(16));
    for (int i = 0; i < 200; ++i) { EXPECT_LE(ApplicationContext::random_char(), 255u); }
}

// Adds nothing to `CoreTest`; it only gives these tests a suite name of their own.
class ApplicationContextInit : public CoreTest {};

TEST_F(ApplicationContextInit, ResetsTheLoginStateAndKeepsStatistics) {
    plat::Device::setAppVersion("2.3.4");
    // Every value set here differs from what is expected after `Init`, except the experience,
    // which must survive. The wallet is emptied although the statistics are kept.
    ApplicationContext::Provider = 3;
    ApplicationContext::CurrentUser->DisplayName = "Someone";
    ApplicationContext::CurrentUser->loggedIn = true;
    ApplicationContext::OnlineState.online = true;
    ApplicationContext::OnlineState.accessToken = "secret";
    ApplicationContext::Wallet.amounts["coin"] = 500;
    ApplicationContext::Stats.xp = 900;

    ApplicationContext::Init();

    const User& u = *ApplicationContext::CurrentUser;
    EXPECT_EQ(u.DisplayName, "Guest");
    EXPECT_EQ(u.avatarFile, "avatars/av-default-96.png");
    EXPECT_FALSE(u.loggedIn);
    EXPECT_TRUE(u.Username.empty());
    EXPECT_EQ(ApplicationContext::Provider, 0);
    EXPECT_FALSE(ApplicationContext::OnlineState.online);
    EXPECT_TRUE(ApplicationContext::OnlineState.accessToken.empty());
    EXPECT_TRUE(ApplicationContext::Wallet.amounts.empty());
    EXPECT_EQ(ApplicationContext::Stats.xp, 900);
    EXPECT_EQ(ApplicationContext::ClientVersion, "android:2.3.4");
    EXPECT_EQ(ApplicationContext::OnlineState.api_url, "http://127.0.0.1:5080/api/");
    EXPECT_EQ(ApplicationContext::OnlineState.ws_url, "ws://127.0.0.1:5090/game?token=");
    EXPECT_EQ(ApplicationContext::OnlineState.ca_cert, "");
    EXPECT_EQ(ApplicationContext::OnlineState.loginPassword, "wwkkppzz4");
    // Only the range of the music index is checked, with both ends allowed.
    EXPECT_GE(ApplicationContext::CurrentMusicIndex, 0);
    EXPECT_LE(ApplicationContext::CurrentMusicIndex, 20);
}

TEST_F(ApplicationContextInit, AppliesStoredPreferencesAndKeepsTheFirstFonts) {
    plat::Device::setLanguageCode("en");
    auto* prefs = UserDataManager::getInstance();
    // Stored before `Init`, which is what reads them into the current theme and layout.
    prefs->saveUserPreference(UserPreference::KEY_THEME_ID, 1);
    prefs->saveUserPreference(UserPreference::KEY_LAYOUT_ID, 2);
    ApplicationContext::Init();
    EXPECT_EQ(ApplicationContext::CurrentThemeId, 1);
    EXPECT_EQ(ApplicationContext::CurrentLayoutId, 2);
    EXPECT_EQ(ApplicationContext::CurrentLanguage, "en");
    for (const char* role : {"main", "title", "subtitle", "system", "hand", "currency", "chat", "special"}) {
        GameFontDefinition f = ApplicationContext::getFont(role);
        EXPECT_FALSE(f.font_name.empty()) << role;
        // Index 4 is the last of the five sizes, so a role with a shorter or unfilled list would
        // fail here.
        EXPECT_GT(f.sizes[4], 0) << role;
    }
    // A copy by value, so the second `Init` cannot change the figures it is compared with.
    const GameFontDefinition englishMain = ApplicationContext::getFont("main");

    // The stored language must win over the device's "en", while the fonts loaded by the first
    // `Init` stay in use.
    prefs->saveUserPreference(UserPreference::KEY_LANGUAGE_ID, "ar");
    ApplicationContext::Init();
    EXPECT_EQ(ApplicationContext::CurrentLanguage, "ar");
    EXPECT_EQ(ApplicationContext::getFont("main").sizes, englishMain.sizes);

    // An unknown role gives an empty name and five zeros, and asking for it must not add it to the
    // table.
    GameFontDefinition missing = ApplicationContext::getFont("no-such-role");
    EXPECT_TRUE(missing.font_name.empty());
    EXPECT_EQ(missing.sizes, (std::array<int, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(ApplicationContext::CurrentFonts.count("no-such-role"), 0u);
}

TEST_F(ApplicationContextInit, MalformedFontRolesAreSkipped) {
    // Only "main" is usable: its sixth size is dropped and the first five are kept. The others
    // fail through too few sizes, a name that is a number, a size that is text, or a value that is
    // not an object. Text after the closing brace does not spoil the file.
    writeAsset("fonts/font-def-xx.json", R"({
        "main": {"font_name": "fonts/DejaVuSans.ttf", "sizes": [1, 2, 3, 4, 5, 6]},
        "title": {"font_name": "fonts/DejaVuSans.ttf", "sizes": [1, 2, 3, 4]},
        "subtitle": {"font_name": 12, "sizes": [1, 2, 3, 4, 5]},
        "system": null,
        "hand": "not an object",
        "chat": {"font_name": "x.ttf", "sizes": [1, 2, "3", 4, 5]}
    } trailing text)");
    plat::LogCapture logs;
    EXPECT_TRUE(ApplicationContext::loadFontDefinitions("xx"));
    EXPECT_EQ(ApplicationContext::CurrentFonts.size(), 1u);
    EXPECT_EQ(ApplicationContext::getFont("main").sizes, (std::array<int, 5>{1, 2, 3, 4, 5}));
    // Five roles are rejected but four messages are expected, so one of the five is dropped
    // without this message.
    EXPECT_EQ(logs.count("five integer sizes, skipped"), 4u);
    EXPECT_FALSE(ApplicationContext::loadFontDefinitions("missing-language"));
}

TEST_F(ApplicationContextInit, MissingOrMalformedServerConfigurationIsReported) {
    plat::LogCapture logs;
    writeAsset(
        "configs/server.json", R"({"api_url": "https://api.example/", "ws_url": 5, "login_password": "s3cret"})");
    // A wrong or absent field makes the result false, yet the valid fields of the same file are
    // still taken over.
    EXPECT_FALSE(ApplicationContext::loadServerConfig());
    EXPECT_EQ(ApplicationContext::OnlineState.loginPassword, "s3cret");
    // The password must not appear in the log, even when other fields are reported.
    EXPECT_FALSE(logs.contains("s3cret"));
    EXPECT_EQ(ApplicationContext::OnlineState.api_url, "https://api.example/");
    EXPECT_TRUE(ApplicationContext::OnlineState.ws_url.empty());
    EXPECT_TRUE(logs.contains("ws_url missing or not a text"));
    EXPECT_TRUE(logs.contains("ca_cert missing or not a text"));

    // Here the whole file is unreadable, which is reported as such and not field by field.
    writeAsset("configs/server.json", "no braces at all");
    EXPECT_FALSE(ApplicationContext::loadServerConfig());
    EXPECT_TRUE(logs.contains("configs/server.json is not a JSON object"));
}

TEST(UserRecord, CopiesEveryField) {
    User a;
    EXPECT_FALSE(a.loggedIn);
    EXPECT_FALSE(a.IsReady);
    EXPECT_EQ(a.coinVideosToday + a.tokenVideosToday, 0);
    // Each field gets a value other than its default, so a field left out of the copy would show.
    a.loggedIn = true;
    a.coinVideosToday = 3;
    a.tokenVideosToday = 4;
    a.Username = "u1";
    a.DisplayName = "User";
    a.AvatarUrl = "https://x/a.png";
    a.avatarFile = "/tmp/a.png";
    a.IsReady = true;
    User b = a;
    EXPECT_TRUE(b.loggedIn && b.IsReady);
    EXPECT_EQ(b.coinVideosToday, 3);
    EXPECT_EQ(b.tokenVideosToday, 4);
    // Joining the four texts checks them in one comparison; a missing or swapped one changes the
    // result.
    EXPECT_EQ(b.Username + b.DisplayName + b.AvatarUrl + b.avatarFile, "u1Userhttps://x/a.png/tmp/a.png");
}

} // namespace
