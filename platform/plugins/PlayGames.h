#pragma once
// Games services (sign-in, signed-in player, achievements and leaderboards screens).
// The services object calls its handlers on a thread of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

enum class GamesAuthOperation { SignIn, SignOut };
enum class GamesAuthStatus { Valid, ErrorCanceled, ErrorNotAuthorized, ErrorTimeout, ErrorInternal };
enum class GamesResponseStatus { Valid, ErrorNotAuthorized, ErrorTimeout, ErrorInternal };
enum class GamesUiStatus { Valid, ErrorCanceled, ErrorNotAuthorized, ErrorTimeout, ErrorInternal };

struct GamesPlayer {
    std::string id;
    std::string name;
    std::string avatarUrlIconRes;
    std::string avatarUrlHiRes;
};

// Binds the services to the running application; an opaque value.
struct GamesPlatformConfiguration {
    bool valid = true;
};

using GamesAuthHandler = std::function<void(GamesAuthOperation, GamesAuthStatus)>;
using GamesFetchSelfHandler = std::function<void(GamesResponseStatus, GamesPlayer)>;
using GamesUiHandler = std::function<void(GamesUiStatus)>;

class GamesServices {
public:
    virtual ~GamesServices() = default;
    virtual bool IsAuthorized() = 0;
    // Result through the auth handler (SignOut operation).
    virtual void SignOut() = 0;
    // Opens the sign-in screen; result through the auth handler (SignIn operation).
    virtual void StartAuthorizationUI() = 0;
    virtual void FetchSelf(GamesFetchSelfHandler handler) = 0;
    virtual void ShowAllAchievementsUI(GamesUiHandler handler) = 0;
    virtual void ShowAllLeaderboardsUI(GamesUiHandler handler) = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardId, GamesUiHandler handler) = 0;
    virtual void UnlockAchievement(const std::string& achievementId) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, uint32_t steps) = 0;
    virtual void SubmitScore(const std::string& leaderboardId, uint64_t score) = 0;
};

class GamesPlugin {
public:
    virtual ~GamesPlugin() = default;
    virtual GamesPlatformConfiguration createPlatformConfiguration() = 0;
    // Builds a services object that reports sign-in and sign-out results to `onAuth`.
    virtual std::unique_ptr<GamesServices> createServices(
        const GamesPlatformConfiguration& config, GamesAuthHandler onAuth) = 0;
};

// Builder in the shape the sign-in code uses: set the handler, then Create.
class GamesServicesBuilder {
public:
    GamesServicesBuilder& SetOnAuthActionFinished(GamesAuthHandler handler);
    std::unique_ptr<GamesServices> Create(const GamesPlatformConfiguration& config);

private:
    GamesAuthHandler onAuth_;
};

GamesPlugin& gamesPlugin();
std::unique_ptr<GamesPlugin> installGamesPlugin(std::unique_ptr<GamesPlugin> plugin);

} // namespace plat
