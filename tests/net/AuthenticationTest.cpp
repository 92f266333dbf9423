// Sign-in with each provider through scripted plug-ins.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/ApplicationContext.h"
#include "core/FileHelper.h"
#include "net/AuthenticationManager.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/KeyValueStore.h"
#include "platform/headless/HeadlessApp.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"
#include "tests/support/ScriptedServices.h"

using testsupport::pumpUntil;
using testsupport::ScopedPlugin;

namespace {

testsupport::ScriptedRestServer::Reply reply(int status, std::string body) {
    return testsupport::ScriptedRestServer::Reply::with(status, std::move(body));
}

// Gives each test its own folder, preferences, user and manager. The manager's callbacks only
// count, so a test can tell one completion from two.
class SignIn : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's files.
        dir = std::filesystem::temp_directory_path()
            / ("zelto-auth-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        plat::Files::getInstance().setWritablePath(dir.string() + "/");
        // The preferences file lies in the folder, so the folder has to exist by now.
        plat::KeyValueStore::getInstance().open((dir / "prefs.json").string());
        // The context is static and outlives a test; user, provider and services are put back by
        // hand.
        ApplicationContext::CurrentUser = std::make_unique<User>();
        ApplicationContext::Provider = 0;
        ApplicationContext::GameServices.reset();
        manager = std::make_unique<AuthenticationManager>();
        manager->loginSuccessCallback = [this] { ++successes; };
        manager->loginFailureCallback = [this] { ++failures; };
        manager->logoutCallback = [this] { ++logouts; };
    }

    // The manager goes first, while the services and the store it works with are still there. The
    // folder goes last, once the store has closed its file.
    void TearDown() override {
        manager.reset();
        ApplicationContext::GameServices.reset();
        plat::KeyValueStore::getInstance().close();
        plat::Files::getInstance().reset();
        std::filesystem::remove_all(dir);
    }

    plat::KeyValueStore& store() { return plat::KeyValueStore::getInstance(); }
    // Looks the user up on each call because tests replace the object; a reference kept across
    // such a replacement would dangle.
    const User& user() { return *ApplicationContext::CurrentUser; }

    // Declared before the other members, so it is built first and destroyed last.
    plat::HeadlessApp app;
    std::filesystem::path dir;
    std::unique_ptr<AuthenticationManager> manager;
    int successes = 0, failures = 0, logouts = 0;
};

} // namespace

// The first guest sign-in makes an id and stores it; later ones reuse it, so the guest stays the
// same account.
TEST_F(SignIn, GuestKeepsOneIdPerDevice) {
    manager->login(AuthenticationProvider::Guest);
    EXPECT_EQ(successes, 1); // before login returns
    std::string id = store().getString("guest_user_id");
    // 32 lower-case hex digits, checked by length here and by alphabet below.
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(user().loggedIn);
    EXPECT_EQ(user().Username, id);
    EXPECT_EQ(user().DisplayName, "Guest");
    EXPECT_EQ(user().AvatarUrl, "avatars/av-default-96.png");
    EXPECT_EQ(user().avatarFile, "avatars/av-default-96.png");
    EXPECT_EQ(ApplicationContext::Provider, 1);
    EXPECT_EQ(manager->getDefaultAuthProvider(), AuthenticationProvider::Guest);

    // With a fresh user object, the same id can only come from something that outlives the user.
    ApplicationContext::CurrentUser = std::make_unique<User>();
    manager->login(AuthenticationProvider::Guest);
    EXPECT_EQ(user().Username, id);
    EXPECT_EQ(successes, 2);
}

TEST_F(SignIn, NoneAndGameCenterDoNothing) {
    manager->setDefaultAuthProvider(AuthenticationProvider::None);
    manager->login(AuthenticationProvider::None);
    manager->login(AuthenticationProvider::GameCenter);
    // Gives a delayed callback the time to show itself before the counts are read.
    app.advance(1.0);
    EXPECT_EQ(successes + failures, 0);
    EXPECT_FALSE(user().loggedIn);
    // Trying GameCenter does not make it the default provider either.
    EXPECT_EQ(manager->getDefaultAuthProvider(), AuthenticationProvider::None);
}

TEST_F(SignIn, ProviderNames) {
    EXPECT_EQ(AuthenticationManager::getProviderName(AuthenticationProvider::None), "Unknown");
    EXPECT_EQ(AuthenticationManager::getProviderName(AuthenticationProvider::Guest), "Guest");
    EXPECT_EQ(AuthenticationManager::getProviderName(AuthenticationProvider::GooglePlay), "GooglePlay");
    EXPECT_EQ(AuthenticationManager::getProviderName(AuthenticationProvider::Facebook), "Facebook");
    EXPECT_EQ(AuthenticationManager::getProviderName(AuthenticationProvider::GameCenter), "GameCenter");
    // The name is looked up from a plain number, and values outside the known ones on both sides
    // are accepted.
    EXPECT_EQ(AuthenticationManager::getProviderName(17), "Unknown");
    EXPECT_EQ(AuthenticationManager::getProviderName(-1), "Unknown");
}

TEST_F(SignIn, FacebookWithCachedAvatarAndFailures) {
    ScopedPlugin<plat::FacebookPlugin, testsupport::ScriptedFacebookPlugin> fb(
        plat::installFacebookPlugin, std::make_unique<testsupport::ScriptedFacebookPlugin>());
    ScopedPlugin<plat::GamesPlugin, testsupport::ScriptedGamesPlugin> games(
        plat::installGamesPlugin, std::make_unique<testsupport::ScriptedGamesPlugin>());
    // The plug-ins are installed before this call because init sets both up: one Facebook start
    // and one games configuration.
    manager->init();
    EXPECT_EQ(fb->initCount(), 1);
    ASSERT_NE(fb->listener(), nullptr);
    EXPECT_EQ(games->configurationCount(), 1);

    // A logged-in plug-in is logged out first.
    fb->setLoggedIn(true);
    manager->login(AuthenticationProvider::Facebook);
    // Logging out does not replace the login: the one call to login causes both.
    EXPECT_EQ(fb->logoutCount(), 1);
    EXPECT_EQ(fb->loginCount(), 1);
    // A successful login notification alone completes nothing; a failure ends the sign-in.
    fb->listener()->onLogin(true, "");
    app.advance(0.1);
    EXPECT_EQ(successes + failures, 0);
    // The answer comes from another thread, and the join makes sure it has been given. The counts
    // are read only after the app has run, on the test's own thread.
    std::thread([&] { fb->listener()->onLogin(false, "cancelled"); }).join();
    app.advance(0.1);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(user().loggedIn);

    // Other events are ignored.
    plat::EventCustom other("onSomethingElse");
    manager->processFacebookEvents(&other);
    // Still the one failure from before: an event of another name is not read as a sign-in result.
    EXPECT_EQ(successes + failures, 1);

    // The user's information completes the sign-in; the avatar is already cached.
    const std::string cached = FileHelper::avatarCachePath("fb-42");
    // The cache folder may not exist yet in a new test folder, and the picture is saved straight
    // into it.
    std::filesystem::create_directories(std::filesystem::path(cached).parent_path());
    {
        plat::Image picture;
        // 2 x 2 pixels of 4 bytes make the 16 bytes. It has to be a real picture, because a cached
        // file that does not decode is not used.
        ASSERT_TRUE(picture.initWithPixels(2, 2, std::vector<uint8_t>(16, 200)));
        ASSERT_TRUE(picture.saveToFile(cached));
    }
    plat::FacebookUser fbUser;
    fbUser.id = "fb-42";
    fbUser.name = "Nour";
    // The .invalid domain is reserved and resolves nowhere, so an avatar ready within a tenth of a
    // second must come from the cache.
    fbUser.pictureUrl = "https://example.invalid/pic.jpg";
    manager->login(AuthenticationProvider::Facebook);
    fb->listener()->onGetUserInfo(fbUser);
    app.advance(0.1);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(user().loggedIn);
    EXPECT_EQ(user().Username, "fb-42");
    EXPECT_EQ(user().DisplayName, "Nour");
    EXPECT_EQ(user().AvatarUrl, "https://example.invalid/pic.jpg");
    // AvatarUrl keeps the remote address, while avatarFile is the local file to draw.
    EXPECT_EQ(user().avatarFile, cached);
    EXPECT_EQ(ApplicationContext::Provider, 3);
    EXPECT_EQ(manager->getDefaultAuthProvider(), AuthenticationProvider::Facebook);

    // Guest sign-out clears the user.
    manager->login(AuthenticationProvider::Guest);
    // For a guest this takes effect at once; the user is read without running the app in between.
    manager->logout();
    EXPECT_FALSE(user().loggedIn);
    EXPECT_EQ(user().Username, "");
    EXPECT_EQ(ApplicationContext::Provider, 0);
}

// A missing picture must not cost the player the sign-in: the download's completion runs after a
// failure as well, and here it goes on to report success.
TEST_F(SignIn, FailedAvatarDownloadStillCompletesWithTheDefaultAvatar) {
    testsupport::ScriptedRestServer images;
    images.on("GET", "missing.png", reply(404, "no"));
    bool done = false;
    manager->loginSuccessCallback = [&] { done = true; };
    ApplicationContext::CurrentUser->Username = "fb-7";
    manager->downloadAvatar(AuthenticationProvider::Facebook, "fb-7", images.baseUrl() + "missing.png",
        [&] { manager->onLoginDone(true, AuthenticationProvider::Facebook); });
    // The reply comes from a local server in its own time, so the app is run until the callback
    // fires, not for a fixed span.
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(user().avatarFile, "avatars/av-default-96.png");
    // The body of the 404 reply must not be kept as if it were the picture.
    EXPECT_FALSE(plat::Files::getInstance().isFileExist(FileHelper::avatarCachePath("fb-7")));

    // An empty address is a user without a picture: the default avatar, no error logged.
    plat::LogCapture logs;
    // The flag is used again and must be lowered first, or the wait below would end at once.
    done = false;
    manager->downloadAvatar(AuthenticationProvider::GooglePlay, "g-1", "", [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(user().avatarFile, "avatars/av-default-96.png");
    // The capture starts after the 404 download, so what that one logged is not among these
    // records.
    for (const auto& r : logs.records()) EXPECT_NE(r.level, plat::LogLevel::Error) << r.message;
    EXPECT_FALSE(logs.contains("error while downloading image")) << logs.text();
    EXPECT_FALSE(logs.contains("avatar download failed")) << logs.text();
}

// A cached avatar that no longer decodes is removed and fetched again at the sign-in.
TEST_F(SignIn, ACachedAvatarThatNoLongerDecodesIsFetchedAgain) {
    const std::string cached = FileHelper::avatarCachePath("fb-9");
    std::filesystem::create_directories(std::filesystem::path(cached).parent_path());
    {
        std::FILE* f = std::fopen(cached.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The file exists and begins like a PNG but is no picture, so a test for existence alone
        // would take it as a cache hit.
        std::fputs("\x89PNG cut", f);
        std::fclose(f);
    }
    // The good picture is written beside the cache entry, not over it, so the broken file is still
    // there when the download starts.
    const std::string fresh = cached + ".fresh";
    plat::Image picture;
    ASSERT_TRUE(picture.initWithPixels(2, 2, std::vector<uint8_t>(16, 90)));
    ASSERT_TRUE(picture.saveToFile(fresh));
    const auto bytes = plat::Files::getInstance().readBytes(fresh);
    ASSERT_TRUE(bytes);
    testsupport::ScriptedRestServer images;
    // Built from a range because picture bytes may contain zeros, where a C string would end.
    images.on("GET", "fb-9.png", reply(200, std::string(bytes->begin(), bytes->end())));
    bool done = false;
    manager->downloadAvatar(
        AuthenticationProvider::Facebook, "fb-9", images.baseUrl() + "fb-9.png", [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(user().avatarFile, cached);
    plat::Image reread;
    // The path is the same for the broken and the new file; decoding it is what proves the
    // replacement.
    EXPECT_TRUE(reread.initWithFile(cached));
}

// Takes one services object through four sign-ins: a refusal, a success, a change of account and a
// failed fetch of the player.
TEST_F(SignIn, PlayGames) {
    ScopedPlugin<plat::GamesPlugin, testsupport::ScriptedGamesPlugin> games(
        plat::installGamesPlugin, std::make_unique<testsupport::ScriptedGamesPlugin>());
    testsupport::ScriptedRestServer images;
    images.on("GET", "g1.png", reply(200, "\x89PNG-bytes"));

    manager->login(AuthenticationProvider::GooglePlay);
    ASSERT_NE(ApplicationContext::GameServices, nullptr);
    // The context owns the services; this pointer is good only while they stay there. at(0) throws
    // if the login built none.
    auto* services = games->services().at(0);
    EXPECT_EQ(services->calls(), (std::vector<std::string>{"StartAuthorizationUI"}));

    // The SDK reports on its own thread: a refusal ends in the failure callback.
    std::thread([&] {
        services->deliverAuth(plat::GamesAuthOperation::SignIn, plat::GamesAuthStatus::ErrorCanceled);
    }).join();
    // Nothing is handled on the SDK's thread; the failure is counted only once the app has run.
    app.advance(0.1);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(user().loggedIn);

    manager->login(AuthenticationProvider::GooglePlay);
    EXPECT_EQ(games->services().size(), 1u); // built once
    std::thread([&] { services->deliverAuth(plat::GamesAuthOperation::SignIn, plat::GamesAuthStatus::Valid); }).join();
    // A valid authorisation does not complete the sign-in, it leads to a fetch of the player. The
    // app runs here so that the fetch has been asked for before the answer is delivered.
    app.advance(0.1);
    plat::GamesPlayer player;
    player.id = "g1";
    player.name = "Sami";
    player.avatarUrlIconRes = images.baseUrl() + "g1.png";
    std::thread([&] { services->deliverSelf(plat::GamesResponseStatus::Valid, player); }).join();
    // Success waits for the avatar too, which comes over the network, hence the open-ended wait.
    ASSERT_TRUE(pumpUntil([&] { return successes == 1; }));
    EXPECT_EQ(user().Username, "g1");
    EXPECT_EQ(user().DisplayName, "Sami");
    EXPECT_EQ(ApplicationContext::Provider, 2);
    EXPECT_EQ(manager->getDefaultAuthProvider(), AuthenticationProvider::GooglePlay);
    EXPECT_EQ(user().avatarFile, FileHelper::avatarCachePath("g1"));
    // Only existence is checked; the served bytes merely begin like a PNG.
    EXPECT_TRUE(plat::Files::getInstance().isFileExist(user().avatarFile));

    // Signing in again while the account is still signed in: sign-out first, the result
    // empties the user, then the new account fills it.
    services->setAuthorized(true);
    // Since the services report a signed-in account, the login asks for a sign-out instead of
    // opening the authorisation screen.
    manager->login(AuthenticationProvider::GooglePlay);
    EXPECT_EQ(services->calls().back(), "SignOut");
    // Polls come half a second apart, so 0.6 covers one, which still finds the account signed in.
    app.advance(0.6);
    EXPECT_EQ(services->calls().back(), "SignOut"); // still waiting
    services->setAuthorized(false);
    // The services are no longer authorised and the sign-out is reported; the next poll can then
    // go on to the authorisation screen.
    std::thread([&] { services->deliverAuth(plat::GamesAuthOperation::SignOut, plat::GamesAuthStatus::Valid); }).join();
    app.advance(0.6);
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(user().Username, "");
    // Between the two accounts there is no default provider; it was GooglePlay after the first
    // success.
    EXPECT_EQ(manager->getDefaultAuthProvider(), AuthenticationProvider::None);
    EXPECT_EQ(services->calls().back(), "StartAuthorizationUI");
    services->deliverAuth(plat::GamesAuthOperation::SignIn, plat::GamesAuthStatus::Valid);
    app.advance(0.1);
    // Only the id changes, so the name checked below must come from the second fetch.
    player.id = "g2";
    services->deliverSelf(plat::GamesResponseStatus::Valid, player);
    ASSERT_TRUE(pumpUntil([&] { return successes == 2; }));
    EXPECT_EQ(user().Username, "g2");

    // A failed fetch of the player.
    manager->login(AuthenticationProvider::GooglePlay);
    services->deliverAuth(plat::GamesAuthOperation::SignIn, plat::GamesAuthStatus::Valid);
    app.advance(0.1);
    // The authorisation was valid and only the fetch timed out, yet the whole sign-in counts as
    // failed.
    services->deliverSelf(plat::GamesResponseStatus::ErrorTimeout, player);
    app.advance(0.1);
    // The refusal at the start and this one.
    EXPECT_EQ(failures, 2);
}

// Waiting for a sign-out has a limit: if the account never leaves, the login ends in one failure
// instead of polling for ever.
TEST_F(SignIn, PlayGamesStillSignedInAtTheBoundFails) {
    ScopedPlugin<plat::GamesPlugin, testsupport::ScriptedGamesPlugin> games(
        plat::installGamesPlugin, std::make_unique<testsupport::ScriptedGamesPlugin>());
    // Set before the login, so the services are already authorised when they are built, and
    // nothing in this test signs them out.
    games->setInitiallyAuthorized(true);
    manager->login(AuthenticationProvider::GooglePlay);
    // Half a second for each allowed poll, and one second more for the failure to arrive.
    app.advance(0.5 * AuthenticationManager::kSignOutPolls + 1.0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
}
