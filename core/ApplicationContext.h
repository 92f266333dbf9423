#pragma once
// Process-wide application state and the records it holds.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugins/PlayGames.h"

// One named statistic of a profile.
struct FloatValueItem {
    std::string Name;
    float Value = 0.0f;
};

// Statistics of a profile by game group; the player's overall values are under the empty name.
using StatsGroups = std::map<std::string, std::vector<FloatValueItem>>;

// One person as the application knows it; a value copied wherever it goes.
class User {
public:
    User() = default;
    User(const User&) = default;
    User& operator=(const User&) = default;
    User(User&&) = default;
    User& operator=(User&&) = default;
    virtual ~User() = default;

    bool loggedIn = false;
    int coinVideosToday = 0;
    int tokenVideosToday = 0;
    std::string Username; // the user id
    std::string DisplayName;
    std::string AvatarUrl;
    std::string avatarFile; // local path of the avatar picture
    bool IsReady = false; // readiness at an online table
};

// The online state of the current login.
class OnlineContext {
public:
    OnlineContext() = default;
    OnlineContext(const OnlineContext&) = default;
    OnlineContext& operator=(const OnlineContext&) = default;
    virtual ~OnlineContext() = default;

    bool online = false;
    std::string accessToken; // secret: never logged
    std::vector<User> friends;
    std::string lobbyId;
    std::string api_url;
    std::string ws_url; // the access token is appended to it: never log the result
    std::string ca_cert; // empty: the system trust store
    // Password of the token request; "login_password" of the server configuration when set.
    // Secret: never logged.
    std::string loginPassword = "wwkkppzz4";
};

// The current user's amounts by currency name ("coin", "token").
class WalletContext {
public:
    virtual ~WalletContext() = default;

    int getTotalCoins() const;
    int getTotalTokens() const;
    int getAmount(const std::string& currency) const; // 0 when absent; changes nothing
    // amount + delta, or 0 when that sum is below 1 (computed without overflow).
    void incrementCurrency(const std::string& currency, int delta);

    std::map<std::string, int> amounts;
};

class StatsContext {
public:
    virtual ~StatsContext() = default;

    void updateStats(const StatsGroups& groups);
    // Level counted from 0 (shown plus one); experience below 0 counts as 0.
    static int getLevel(int xp);
    // Experience at which the 0-based level starts, clamped to the int range.
    static int getXP(int level);

    int xp = 0;
    int rank = 0;
    int wins = 0;
    int games = 0;
    int quits = 0;
    int losses = 0;
};

// One font role: a font file or name and five sizes.
struct GameFontDefinition {
    std::string font_name;
    std::array<int, 5> sizes{};
};

class ApplicationContext {
public:
    ApplicationContext() = delete;

    static void Init();

    static unsigned int random_char();
    static std::string generate_hex(unsigned n);

    // The definition of a font role; an undefined role gives an empty name and zero sizes.
    static GameFontDefinition getFont(const std::string& role);

    // Reads "configs/server.json" into the online state. False (logged) when the file is
    // missing or malformed; the texts it lacks stay empty. An optional "login_password" text
    // replaces the default password of the token request.
    static bool loadServerConfig();
    // Adds the roles of "fonts/font-def-" + language + ".json" that are not defined yet.
    static bool loadFontDefinitions(const std::string& language);

    static std::unique_ptr<plat::GamesServices> GameServices;
    static int Provider; // AuthenticationProvider value
    static std::unique_ptr<User> CurrentUser; // never empty
    static OnlineContext OnlineState;
    static WalletContext Wallet;
    static StatsContext Stats;
    static std::map<std::string, GameFontDefinition> CurrentFonts;
    static int CurrentThemeId;
    static int CurrentLayoutId;
    static int CurrentMusicIndex;
    static bool BetaDisclaimer;
    static std::string CurrentLanguage;
    static std::string ClientVersion;
};
