// The application delegate: the launch, the window, the screen mapping and going to the
// background and back.
#include <gtest/gtest.h>

#include "core/AdsManager.h"
#include "core/ApplicationContext.h"
#include "menus/AppDelegate.h"
#include "menus/SplashScene.h"
#include "platform/Director.h"
#include "tests/menus/MenusFixture.h"

using namespace plat;

// Launches an AppDelegate by hand and reads the outcome from the Director, the ApplicationContext
// and the plug-in objects of the fixture, which count their initialisations. The tests put lambdas
// into the delegate's window hooks, so that they decide whether a window exists and whether making
// one succeeds. The Director is one instance for the process, so its settings and frame count are
// the shared state through which a launch shows its effect. A screen size has to be set with
// restartApp before the delegate launches, since the launch maps the design area onto it.
class Delegate : public MenusTest {};

TEST_F(Delegate, LaunchStartsTheServicesAndRunsTheSplashInTheExistingWindow) {
    restartApp(Size(1280, 720));
    // As in a new process: the ads manager has no listener yet.
    (*ads)->setListener(nullptr);
    AdsManager::getInstance()->listener.reset();
    // Baselines: the checks below ask for exactly one more initialisation, whatever the fixture
    // has started already.
    const int fbInits = (*facebook)->initCount();
    const int adInits = (*ads)->initCount();
    AppDelegate delegate;
    int windows = 0;
    delegate.window.hasWindow = [] { return true; };
    // Reports success even if it is called, so an unwanted call would show only in the count
    // checked below.
    delegate.window.createWindow = [&](const std::string&) { return ++windows > 0; };
    // A value the launch must overwrite; otherwise the check for 1/60 could pass on a setting left
    // from before.
    Director::getInstance().setAnimationInterval(0.5);
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    app().step();
    EXPECT_EQ(windows, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(Director::getInstance().getAnimationInterval()), 1.0f / 60);
    EXPECT_EQ(Director::getInstance().getDesignResolutionSize(), Size(1600, 900));
    EXPECT_NE(find<SplashScene>(), nullptr);
    // The state of a new login, the sign-in and ad services, the other plug-ins.
    EXPECT_EQ(ApplicationContext::CurrentUser->DisplayName, "Guest");
    EXPECT_EQ(ApplicationContext::CurrentUser->avatarFile, "avatars/av-default-96.png");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(ApplicationContext::ClientVersion.rfind("android:", 0), 0u);
    EXPECT_EQ((*facebook)->initCount(), fbInits + 1);
    EXPECT_EQ((*ads)->initCount(), adInits + 1);
    EXPECT_EQ((*ads)->autoCacheDelay(), 60);
    EXPECT_GE((*review)->initCount(), 1);
    EXPECT_GE((*analytics)->initCount(), 1);
    EXPECT_GE((*push)->initCount(), 1);

    // Once per process.
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ((*facebook)->initCount(), fbInits + 1);
}

TEST_F(Delegate, WithoutAWindowOneNamedZeltoTNIsMade) {
    std::vector<std::string> made;
    bool open = false;
    AppDelegate delegate;
    delegate.window.hasWindow = [&] { return open; };
    delegate.window.createWindow = [&](const std::string& title) {
        made.push_back(title);
        // Assigns and returns true, so from here on hasWindow reports the window just made.
        return open = true;
    };
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(made, std::vector<std::string>{"ZeltoTN"});

    AppDelegate failing;
    failing.window.createWindow = [](const std::string&) { return false; };
    EXPECT_FALSE(failing.applicationDidFinishLaunching());

    failing.initGLContextAttrs();
    const GLContextAttrs attrs = Director::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);

    // The start hook keeps one delegate for the process; a second call replaces it.
    AppDelegate* first = AppDelegate::startHook();
    AppDelegate* second = AppDelegate::startHook();
    EXPECT_EQ(AppDelegate::instance(), second);
    (void)first;
    EXPECT_TRUE(log().contains("AppDelegate::startHook"));
}

TEST_F(Delegate, TheWholeDesignAreaStaysVisibleOnOtherScreens) {
    struct Case {
        Size frame;
        Rect viewport;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 2400x1080:
    // min(2400/1600, 1080/900) = 1.2 gives 1920x1080, with (2400 - 1920) / 2 = 240 at each side.
    // For 1600x1200 the scale is 1, leaving (1200 - 900) / 2 = 150 above and below.
    for (const Case& c :
        {Case{Size(2400, 1080), Rect(240, 0, 1920, 1080)}, Case{Size(1600, 1200), Rect(0, 150, 1600, 900)}}) {
        restartApp(c.frame);
        AppDelegate delegate;
        delegate.window.hasWindow = [] { return true; };
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
        const Rect vp = Director::getInstance().getViewport();
        EXPECT_EQ(vp.origin, c.viewport.origin);
        EXPECT_EQ(vp.size, c.viewport.size);
    }
}

TEST_F(Delegate, TheBackgroundStopsTheFrameLoopWithoutResettingAnything) {
    AppDelegate delegate;
    delegate.window.hasWindow = [] { return true; };
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    app().advance(0.5);
    SplashScene* splash = find<SplashScene>();
    ASSERT_NE(splash, nullptr);
    const User* user = ApplicationContext::CurrentUser.get();
    const uint64_t frames = Director::getInstance().getTotalFrames();

    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance().isAnimating());
    app().advance(20); // the logo and the title wall would have come and gone
    EXPECT_EQ(Director::getInstance().getTotalFrames(), frames);
    EXPECT_EQ(splash->tapLabel, nullptr);

    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance().isAnimating());
    // Only running time counts for the splash: 0.5 s before the pause and these 11 s bring the tap
    // label, while the 20 s in between did not.
    app().advance(11);
    EXPECT_GT(Director::getInstance().getTotalFrames(), frames);
    EXPECT_EQ(find<SplashScene>(), splash);
    EXPECT_NE(splash->tapLabel, nullptr);
    EXPECT_EQ(ApplicationContext::CurrentUser.get(), user);
}
