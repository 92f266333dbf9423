// From the splash through the login overlay to the home screen, against the scripted REST back
// end and the scripted sign-in services.
#include <gtest/gtest.h>

#include "core/ApplicationContext.h"
#include "core/UserPreference.h"
#include "menus/HomeScene.h"
#include "menus/LoginLayer.h"
#include "menus/SplashScene.h"
#include "net/AuthenticationManager.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/widgets/Button.h"
#include "tests/menus/MenusFixture.h"

using namespace plat;
using testsupport::ScriptedRestServer;

namespace {

const char* const kFacebookButton = "controls/btn-fb-login.png";
const char* const kGamesButton = "controls/btn-gpg-login.png";
const char* const kGuestButton = "controls/btn-guest-login.png";

// Searches the tree depth first, starting with `root`, which must not be null. The path is matched
// as a substring, so a file name without its folder is enough; "tiloma-title.png" doesn't match
// "tiloma-title-ar.png".
bool showsPicture(Node* root, const std::string& picture) {
    if (auto* sprite = dynamic_cast<Sprite*>(root); sprite != nullptr && sprite->isVisibleInTree()
        && sprite->getTexture() != nullptr && sprite->getTexture()->getPath().find(picture) != std::string::npos) {
        return true;
    }
    // The children of a sprite that didn't match are searched as well, whatever the reason it
    // failed.
    for (Node* child : root->getChildren()) {
        if (showsPicture(child, picture)) { return true; }
    }
    return false;
}

// The id and the name reappear in the token and register requests, where the tests look for "fb-1"
// and "Amal".
FacebookUser facebookUser() {
    FacebookUser user;
    user.id = "fb-1";
    user.name = "Amal";
    return user;
}

} // namespace

class SplashLogin : public MenusTest {
protected:
    // The first touch on the title wall.
    void touchTitleWall() {
        // The middle of the 1600 x 900 screen. The extra step runs one frame, so that what the
        // touch started can be seen by the checks that follow.
        app().tap(Vec2(800, 450));
        app().step();
    }

    // Signs in with the stored Facebook provider up to the token request.
    void signInWithFacebook() {
        // Provider 3 is Facebook. It must be stored before the touch, which then starts that
        // sign-in without showing the buttons.
        setStoredProvider(3);
        // Both counters are read before the sign-in and compared by their increase, because some
        // tests call this helper several times in a loop. answerStoreInit() relies on the value
        // kept here.
        storeInits = (*iap)->initCount();
        const int logins = (*facebook)->loginCount();
        runSplashToTouch();
        touchTitleWall();
        // A failed ASSERT leaves this helper but not the test that called it; it keeps the
        // listener from being answered when no login was asked for.
        ASSERT_EQ((*facebook)->loginCount(), logins + 1);
        (*facebook)->listener()->onGetUserInfo(facebookUser());
    }

    // Answers the store's initialisation once it was asked for.
    void answerStoreInit(bool ok = true) {
        // Needs a signInWithFacebook() before it, which notes the count to compare with. The
        // answer is given only after the request has been seen.
        ASSERT_TRUE(stepUntil([&] { return (*iap)->initCount() == storeInits + 1; }));
        (*iap)->listener()->onInitialized(ok);
    }

    int storeInits = 0;

    bool homeShown() { return home() != nullptr; }
};

TEST_F(SplashLogin, TouchesBeforeTheCaptionDoNothingAndOnlyTheFirstStartsTheLogin) {
    app().show(SplashScene::createScene());
    SplashScene* splash = find<SplashScene>();
    ASSERT_NE(splash, nullptr);
    // Together with the 0.3 seconds below this encloses the moment at which the caption appears.
    app().advance(10.8);
    touchTitleWall();
    // The early touch is dropped and not remembered: the login doesn't start when the caption
    // appears, but with the next touch.
    EXPECT_FALSE(splash->loginStarted);
    EXPECT_FALSE(splash->tapLabel->isVisible());
    EXPECT_FALSE(splash->loginLayer->isVisible());

    app().advance(0.3);
    EXPECT_TRUE(splash->tapLabel->isVisible());
    touchTitleWall();
    EXPECT_TRUE(splash->loginStarted);
    EXPECT_TRUE(splash->loginLayer->isVisible());
    // Nothing stored: all three providers are offered.
    EXPECT_EQ(buttonsWithPicture(splash->loginLayer, kFacebookButton).size(), 1u);
    EXPECT_EQ(buttonsWithPicture(splash->loginLayer, kGamesButton).size(), 1u);
    EXPECT_EQ(buttonsWithPicture(splash->loginLayer, kGuestButton).size(), 1u);

    // With the overlay open, a touch on the wall is no choice of provider: the buttons stay,
    // without a second set, and no sign-in begins.
    app().tap(Vec2(100, 100)); // beside the buttons
    app().step();
    EXPECT_EQ(buttonsWithPicture(splash->loginLayer, kGuestButton).size(), 1u);
    EXPECT_EQ((*facebook)->loginCount(), 0);
    EXPECT_EQ((*analytics)->screens().front(), (std::pair<std::string, std::string>("SplashScene", "zelto")));
}

TEST_F(SplashLogin, AmbienceFollowsTheEffectsVolumeAndTheTitleTheLanguage) {
    struct Case {
        int soundTenths;
        bool music;
        const char* language;
        bool ambience;
        const char* title;
    };
    // The ambience depends on the effects volume alone. The second case has music on but volume 0
    // and stays silent; the third has music off but volume 3 and plays.
    for (const Case& c : {Case{5, true, "en", true, "tiloma-title.png"}, Case{0, true, "fr", false, "tiloma-title.png"},
             Case{3, false, "ar", true, "tiloma-title-ar.png"}}) {
        SCOPED_TRACE(c.language);
        // Stored before startProcess(), so that the new run finds these settings when it starts.
        KeyValueStore::getInstance().setInt(UserPreference::KEY_SOUNDS_VOLUME, c.soundTenths);
        KeyValueStore::getInstance().setBool(UserPreference::KEY_MUSIC_ENABLED, c.music);
        startProcess(c.language);
        audio().clear();
        app().show(SplashScene::createScene());
        app().advance(7.2);
        EXPECT_EQ(audio().currentMusic() == "sounds/atmos.wav", c.ambience);
        // The preference is kept in whole tenths: a stored 5 becomes a volume of 0.5.
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), static_cast<float>(c.soundTenths) / 10.0f);
        EXPECT_TRUE(showsPicture(find<SplashScene>(), c.title));
        EXPECT_EQ(ApplicationContext::CurrentLanguage, c.language);
    }
}

TEST_F(SplashLogin, GuestFirstStartThenSecondStartWithoutAsking) {
    runSplashToTouch();
    touchTitleWall();
    auto guest = buttonsWithPicture(find<LoginLayer>(), kGuestButton);
    ASSERT_EQ(guest.size(), 1u);
    tapNode(guest[0]);
    ASSERT_TRUE(stepUntil([&] { return homeShown(); }));
    EXPECT_FALSE(ApplicationContext::OnlineState.online);
    EXPECT_EQ(ApplicationContext::Provider, 1);
    EXPECT_EQ(storedProvider(), 1);
    // The id made for the guest is stored and also serves as the user name, which lets the second
    // start below recognise the same player.
    const std::string id = KeyValueStore::getInstance().getString("guest_user_id");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(ApplicationContext::CurrentUser->Username, id);
    // Offline: the ambience stops before the home screen.
    EXPECT_FALSE(audio().callsOf("stopBackgroundMusic").empty());
    // A guest start doesn't contact the back end.
    EXPECT_TRUE(rest.requests().empty());

    // A new run over the same stored values: provider 1 and the guest's id survive, so the touch
    // leads home without showing the buttons.
    startProcess("en");
    runSplashToTouch();
    touchTitleWall();
    EXPECT_TRUE(buttonsWithPicture(find<LoginLayer>(), kGuestButton).empty());
    ASSERT_TRUE(stepUntil([&] { return homeShown(); }));
    EXPECT_EQ(ApplicationContext::CurrentUser->Username, id);
    EXPECT_EQ((*facebook)->loginCount(), 0);
}

TEST_F(SplashLogin, AStoredProviderWhoseSignInFailsEndsAsGuest) {
    setStoredProvider(3);
    runSplashToTouch();
    touchTitleWall();
    auto* login = find<LoginLayer>();
    EXPECT_NE(login->messageLabel->getString().find("Facebook"), std::string::npos);
    // The stored provider is cleared while the sign-in runs and written again when one completes.
    // Here that is the guest's, so it ends as 1 and not as 3.
    EXPECT_EQ(storedProvider(), 0); // until a sign-in completes
    (*facebook)->listener()->onLogin(false, "cancelled");
    ASSERT_TRUE(stepUntil([&] { return homeShown(); }));
    EXPECT_TRUE(log().contains("failed login"));
    EXPECT_FALSE(ApplicationContext::OnlineState.online);
    EXPECT_EQ(ApplicationContext::Provider, 1);
    EXPECT_EQ(storedProvider(), 1);
}

// Chosen from the buttons, a failed social sign-in falls back to the guest too, and says so.
TEST_F(SplashLogin, AChosenSocialSignInThatFailsEndsAsGuestWithALogLine) {
    runSplashToTouch();
    touchTitleWall();
    auto facebookButton = buttonsWithPicture(find<LoginLayer>(), kFacebookButton);
    ASSERT_EQ(facebookButton.size(), 1u);
    tapNode(facebookButton[0]);
    (*facebook)->listener()->onLogin(false, "cancelled");
    ASSERT_TRUE(stepUntil([&] { return homeShown(); }));
    EXPECT_TRUE(log().contains("Facebook sign-in failed: signing in as guest")) << log().text();
    EXPECT_EQ(ApplicationContext::Provider, 1);
}

TEST_F(SplashLogin, AnUnknownStoredProviderShowsTheButtons) {
    // One value just above Facebook's 3, one far outside and one negative. None may be taken for a
    // provider, so the player has to choose again.
    for (int stored : {4, 99, -3}) {
        SCOPED_TRACE(stored);
        startProcess("en");
        setStoredProvider(stored);
        runSplashToTouch();
        touchTitleWall();
        auto* login = find<LoginLayer>();
        EXPECT_TRUE(login->buttonsPanel->isVisible());
        EXPECT_FALSE(login->messagePanel->isVisible());
        EXPECT_EQ(buttonsWithPicture(login, kGuestButton).size(), 1u);
        // Unknown numbers are turned into None, which the login treats like an empty store.
        EXPECT_EQ(login->knownProvider(stored), AuthenticationProvider::None);
    }
    EXPECT_EQ((*facebook)->loginCount(), 0);
}

// Being online takes an access token, from the token request or, after a 401, from the register
// request. Without one the player stays signed in with Facebook, reaches the home screen offline
// and isn't turned into a guest.
TEST_F(SplashLogin, TokenRepliesDecideTheOnlineState) {
    struct Case {
        const char* name;
        int tokenStatus;
        const char* tokenBody;
        int registerStatus;
        const char* registerBody;
        bool online;
        const char* accessToken;
    };
    const char* registered = R"({"access_token":"registered-token","token_type":"Bearer"})";
    const char* noToken = R"({"token_type":"Bearer","expires_in":"3600"})";
    for (const Case& c :
        {Case{"token 200", 200, ScriptedRestServer::defaultTokenReply(), 0, "", true, "test-access-token"},
            Case{"401 then register", 401, "", 200, registered, true, "registered-token"},
            Case{"500", 500, "", 0, "", false, ""},
            Case{"token 200 without access_token", 200, noToken, 0, "", false, ""},
            Case{"register 200 without access_token", 401, "", 200, noToken, false, ""},
            Case{"register refused", 401, "", 500, "", false, ""}}) {
        SCOPED_TRACE(c.name);
        startProcess("en");
        // Both replies are set again for each case. A register status of 0 belongs to the cases in
        // which that request must not be sent.
        rest.on("POST", "token", ScriptedRestServer::Reply::with(c.tokenStatus, c.tokenBody));
        rest.on("POST", "register", ScriptedRestServer::Reply::with(c.registerStatus, c.registerBody));
        // The server keeps the requests of earlier cases too; this count lets the ones before this
        // sign-in be cut off below.
        const std::size_t before = rest.requests().size();
        signInWithFacebook();
        // Only an online sign-in asks for the store. The offline cases must reach the home screen
        // without this answer, and waiting for the request there would fail.
        if (c.online) { answerStoreInit(); }
        ASSERT_TRUE(stepUntil([&] { return homeShown(); }));
        EXPECT_EQ(ApplicationContext::OnlineState.online, c.online);
        EXPECT_EQ(ApplicationContext::OnlineState.accessToken, c.accessToken);
        // Signed in with the provider either way.
        EXPECT_EQ(ApplicationContext::Provider, 3);
        EXPECT_TRUE(ApplicationContext::CurrentUser->loggedIn);
        EXPECT_EQ(storedProvider(), 3);

        auto requests = rest.requests();
        requests.erase(requests.begin(), requests.begin() + static_cast<long>(before));
        // Guards the accesses to requests[0] and requests.back() below, which have no meaning on
        // an empty list.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0].path, "token");
        EXPECT_NE(requests[0].body.find("\"Username\":\"fb-1\""), std::string::npos);
        EXPECT_NE(requests[0].body.find("\"Password\":\"wwkkppzz4\""), std::string::npos);
        EXPECT_NE(requests[0].body.find("\"ClientMAC\":\"android:"), std::string::npos);
        EXPECT_NE(requests[0].body.find("\"Provider\":\"Facebook\""), std::string::npos);
        // Only a 401 leads to registration, as the account is unknown then; a 500 or a reply
        // without a token ends the attempt.
        const bool registers = c.tokenStatus == 401;
        // The size is tested first, so requests[1] isn't read when there was a single request.
        // Once this holds for a registering case, the lines below may use it.
        ASSERT_EQ(requests.size() > 1 && requests[1].path == "register", registers);
        if (registers) {
            EXPECT_NE(requests[1].body.find("\"Id\":\"fb-1\""), std::string::npos);
            EXPECT_NE(requests[1].body.find("\"DisplayName\":\"Amal\""), std::string::npos);
        }
        // The case's name is used as data here: renaming one of these two cases would drop the log
        // check without a failure.
        if (std::string(c.name).find("without access_token") != std::string::npos) {
            EXPECT_TRUE(log().contains("has no access_token"));
        }
        // A signed-in player's profile is loaded only when online.
        EXPECT_EQ(requests.back().path == "userprofile", c.online);
        rest.on("POST", "token", ScriptedRestServer::Reply::with(200, ScriptedRestServer::defaultTokenReply()));
    }
}

TEST_F(SplashLogin, ASignedInPlayerWaitsForTheProfileThenTheStoreWhateverTheirAnswers) {
    // A failed profile request must not block the way home, so the same steps are expected for 200
    // and 500.
    for (int profileStatus : {200, 500}) {
        SCOPED_TRACE(profileStatus);
        startProcess("en");
        rest.on("GET", "userprofile",
            ScriptedRestServer::Reply::with(profileStatus, R"({"Id":"fb-1","Wallet":{"coin":1234,"token":7}})"));
        const std::size_t profiles = rest.requestsTo("userprofile").size();
        signInWithFacebook();
        // Waits for the store request first; that the profile was already requested by then shows
        // the order of the two.
        ASSERT_TRUE(stepUntil([&] { return (*iap)->initCount() == storeInits + 1; }));
        // The store is asked only once the profile answered.
        EXPECT_EQ(rest.requestsTo("userprofile").size(), profiles + 1);
        // Both replies carry the same body. With 200 its 1234 coins reach the wallet; with 500 the
        // body is ignored and the total stays 0.
        EXPECT_EQ(ApplicationContext::Wallet.getTotalCoins(), profileStatus == 200 ? 1234 : 0);
        app().advance(2);
        // The store hasn't answered yet, and two seconds of waiting don't replace its answer. A
        // refusal, given next, is enough to go on.
        EXPECT_FALSE(homeShown()); // no home before the store answered
        (*iap)->listener()->onInitialized(false);
        ASSERT_TRUE(stepUntil([&] { return homeShown(); }));
        EXPECT_EQ(audio().currentMusic().find("sounds/atmos.wav"), std::string::npos);
    }
}

TEST_F(SplashLogin, ASignInAnsweredAfterTheOverlayLeftReachesNothing) {
    setStoredProvider(3);
    runSplashToTouch();
    touchTitleWall();
    AuthenticationManager* auth = AuthenticationManager::getInstance();
    ASSERT_TRUE(auth->loginSuccessCallback);

    // The incoming scene's overlay installs its callbacks before the splash exits.
    Scene* next = Scene::create();
    auto* incoming = new LoginLayer();
    ASSERT_TRUE(incoming->init());
    incoming->autorelease();
    next->addChild(incoming);
    Director::getInstance().replaceScene(next);
    // Runs after replaceScene() but before the step that carries it out, so the new overlay takes
    // over the callbacks while the splash is still there. The splash must then leave them alone as
    // it exits.
    incoming->initButtons();
    app().step();
    EXPECT_EQ(find<SplashScene>(), nullptr);
    // An overlay empties a slot only if the callback in it is its own, and by now both belong to
    // the incoming one.
    EXPECT_TRUE(plat::holdsOwned(auth->loginSuccessCallback, incoming));
    EXPECT_TRUE(plat::holdsOwned(auth->loginFailureCallback, incoming));

    // Without a newer overlay the leaving one empties the slots it still holds.
    Director::getInstance().replaceScene(Scene::create());
    app().step();
    // The second replacement brings no overlay, so the callbacks still belong to the one that
    // leaves, and both slots end up empty.
    EXPECT_FALSE(auth->loginSuccessCallback);
    EXPECT_FALSE(auth->loginFailureCallback);

    (*facebook)->listener()->onGetUserInfo(facebookUser());
    app().advance(1);
    EXPECT_EQ(home(), nullptr);
    EXPECT_TRUE(rest.requestsTo("token").empty());
}

TEST_F(SplashLogin, ATokenAnsweredAfterTheOverlayLeftReachesNothing) {
    // A function instead of a fixed reply, so that the answer can be held back for 0.3 seconds,
    // long enough to leave the overlay in between.
    rest.on("POST", "token", [](const ScriptedRestServer::Request&) {
        auto reply = ScriptedRestServer::Reply::with(200, ScriptedRestServer::defaultTokenReply());
        reply.delaySeconds = 0.3;
        return reply;
    });
    signInWithFacebook();
    // Leaves only once the request has reached the server; otherwise the test might cover a
    // request that was never sent and not an answer that comes late.
    ASSERT_TRUE(stepUntil([&] { return !rest.requestsTo("token").empty(); }));
    app().show(Scene::create());
    // The condition never becomes true, so this simply runs frames for 0.6 seconds, twice the
    // reply's delay. The result isn't needed.
    stepUntil([] { return false; }, 0.6); // the answer arrives meanwhile
    EXPECT_FALSE(ApplicationContext::OnlineState.online);
    EXPECT_TRUE(ApplicationContext::OnlineState.accessToken.empty());
    EXPECT_EQ(home(), nullptr);
    EXPECT_TRUE(rest.requestsTo("userprofile").empty());
}

TEST_F(SplashLogin, LeavingWithdrawsOnlyTheSplashsOwnTasks) {
    app().show(SplashScene::createScene());
    SplashScene* splash = find<SplashScene>();
    int others = 0, own = 0;
    // Lives until the test ends, so work tied to it still has a living owner when the splash is
    // gone.
    plat::Lifetime otherOwner;
    // Work posted by others in the frame the splash leaves (a purchase result, a sign-in
    // result) runs after it; the splash's own does not.
    splash->scheduleOnce(
        [&](float) {
            // Posting from a scheduled callback puts the three tasks and the scene change into the
            // same frame. The tasks are queued before the splash leaves but come up after it has
            // gone.
            Scheduler& scheduler = Scheduler::getInstance();
            scheduler.runOnEngineThread(plat::owned<>(&otherOwner, [&] { ++others; }));
            scheduler.runOnEngineThread([&] { ++others; });
            scheduler.runOnEngineThread(plat::owned<>(splash, [&](SplashScene&) { ++own; }));
            Director::getInstance().replaceScene(Scene::create());
        },
        0.1f, "leave");
    app().advance(0.5);
    EXPECT_EQ(find<SplashScene>(), nullptr);
    // One of the two belongs to another owner and one has no owner; both survive the exit. The
    // third is tied to the splash and is dropped with it.
    EXPECT_EQ(others, 2);
    EXPECT_EQ(own, 0);
    EXPECT_TRUE(log().contains("SplashScene::onExit"));
}

TEST_F(SplashLogin, StartLoginWhileSignedInAsksForNoProvider) {
    // Signed in and online: reported at once, nothing shown.
    Scene* scene = runScene();
    auto* overlay = new LoginLayer();
    ASSERT_TRUE(overlay->init());
    overlay->autorelease();
    scene->addChild(overlay);
    // Hidden beforehand, so that the visibility checks below would notice if startLogin() showed
    // the overlay.
    overlay->setVisible(false);
    std::vector<bool> reports;
    overlay->completionCallback = [&](bool online) { reports.push_back(online); };
    ApplicationContext::CurrentUser->loggedIn = true;
    ApplicationContext::CurrentUser->Username = "fb-9";
    ApplicationContext::Provider = 3;
    ApplicationContext::OnlineState.online = true;
    overlay->startLogin();
    // Checked without running a frame: the report comes from within startLogin() itself.
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_FALSE(overlay->isVisible());

    // Signed in but offline: a new token request, still nothing shown.
    ApplicationContext::OnlineState.online = false;
    // The player is still signed in, so a new token is requested for the known user and no
    // provider is asked. The answer arrives over the network, hence the wait for a second report.
    overlay->startLogin();
    EXPECT_FALSE(overlay->isVisible());
    ASSERT_TRUE(stepUntil([&] { return reports.size() == 2; }));
    EXPECT_TRUE(reports[1]);
    EXPECT_EQ(rest.requestsTo("token").size(), 1u);
    EXPECT_EQ((*facebook)->loginCount(), 0);

    // A second provider pressed during a sign-in does nothing.
    ApplicationContext::CurrentUser->loggedIn = false;
    // The first provider is left unanswered, so its sign-in is still running when the second is
    // requested; that one must not even create its sign-in service.
    overlay->login(AuthenticationProvider::Facebook);
    overlay->login(AuthenticationProvider::GooglePlay);
    EXPECT_EQ((*facebook)->loginCount(), 1);
    EXPECT_TRUE((*games)->services().empty());
}
