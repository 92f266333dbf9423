/*
 * Keeps one delegate for the process and takes it from the start hook to a running first scene.
 * The managers and plug-ins are initialised before the window and the scene, so the first scene
 * can already use them. A launch without a window stops before the director is touched and leaves
 * the delegate unlaunched.
 */
#include "menus/AppDelegate.h"

#include "core/AdsManager.h"
#include "core/ApplicationContext.h"
#include "menus/SplashScene.h"
#include "net/AuthenticationManager.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "platform/plugins/Analytics.h"
#include "platform/plugins/PushNotifications.h"
#include "platform/plugins/StoreReview.h"

using namespace plat;

namespace {

std::unique_ptr<AppDelegate>& delegateSlot() {
    // The slot is allocated once and never freed, so the delegate is not destroyed along with the
    // static objects at process exit.
    static auto* slot = new std::unique_ptr<AppDelegate>();
    return *slot;
}

} // namespace

GLContextAttrs AppDelegate::contextAttributes() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    return attrs;
}

AppDelegate* AppDelegate::startHook() {
    logTagged(LogLevel::Debug, "main", "AppDelegate::startHook");
    delegateSlot() = std::make_unique<AppDelegate>();
    return delegateSlot().get();
}

// Null until startHook has run.
AppDelegate* AppDelegate::instance() { return delegateSlot().get(); }

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() { Director::setGLContextAttrs(contextAttributes()); }

void AppDelegate::setAnimationInterval(float interval) { Director::getInstance().setAnimationInterval(interval); }

bool AppDelegate::applicationDidFinishLaunching() {
    // The flag is set only at the very end, so a launch that failed for lack of a window can be
    // tried again, and then runs the initialisations below once more.
    if (launched) {
        logWarning("AppDelegate: already launched");
        return true;
    }
    ApplicationContext::Init();
    AuthenticationManager::getInstance()->init();
    AdsManager::getInstance()->init(); // starts the ad plug-in with the manager's listener
    storeReviewPlugin().init();
    analyticsPlugin().init();
    pushPlugin().init();

    // A window that already exists is kept. An empty hasWindow hook counts as no window, and an
    // empty createWindow hook as a failed attempt.
    if (!window.hasWindow || !window.hasWindow()) {
        if (!window.createWindow || !window.createWindow(kWindowTitle)) {
            logError("AppDelegate: no window");
            return false;
        }
    }
    Director& director = Director::getInstance();
    setAnimationInterval(1.0f / 60);
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight);
    Scene* scene = firstScene ? firstScene() : SplashScene::createScene();
    director.runWithScene(scene);
    launched = true;
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director& director = Director::getInstance();
    director.stopAnimation();
    logInfo("AppDelegate: background, animation stopped at frame %llu",
        static_cast<unsigned long long>(director.getTotalFrames()));
}

void AppDelegate::applicationWillEnterForeground() {
    Director& director = Director::getInstance();
    logInfo("AppDelegate: foreground, animation started at frame %llu",
        static_cast<unsigned long long>(director.getTotalFrames()));
    director.startAnimation();
}
