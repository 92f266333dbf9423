/*
 * Plays the opening sequence and hands over to the home screen. init applies the saved sound,
 * theme and language settings and fades the logo in and out; initWallPage then shows the title
 * page, and enableTouchListener finally accepts a tap, which starts the login. The overlay made in
 * init answers through onLoginFinished, which chooses between going home at once and loading the
 * player first. Each stage is started by the end of the one before, so the order lives in the
 * action sequence and the timer.
 */
#include "menus/SplashScene.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "menus/AfterLogin.h"
#include "menus/LoginLayer.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/plugins/Analytics.h"
#include "ui/UICommonUtil.h"

using namespace plat;

// When the layer cannot be built the caller still gets a scene, only an empty one.
Scene* SplashScene::createScene() {
    Scene* scene = Scene::create();
    if (SplashScene* layer = create()) { scene->addChild(layer); }
    return scene;
}

SplashScene* SplashScene::create() {
    auto* layer = new SplashScene();
    // Starting values only: init replaces both sound flags with the saved preferences, so they
    // have to be set before it runs.
    layer->soundsOn = true;
    layer->musicOn = true;
    layer->loginStarted = false;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SplashScene::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 255), Director::getInstance().getVisibleSize().width,
            Director::getInstance().getVisibleSize().height)) {
        return false;
    }
    logInfo("apk version %s", Device::getAppVersion().c_str());
    analyticsPlugin().logScreen("SplashScene", "zelto");
    Audio& audio = Audio::getInstance();
    audio.preloadEffect("sounds/button-click.wav");
    audio.preloadEffect("sounds/timer-1.m4a");

    auto preference = UserDataManager::getInstance()->loadUserPreference();
    musicOn = preference->musicEnabled;
    // There is no separate switch for sounds: a saved volume of 0 means off, and it also keeps the
    // ambience of the wall page from starting.
    soundsOn = preference->soundsVolume > 0;
    if (musicOn) { audio.setBackgroundMusicVolume(preference->musicVolume); }
    audio.setEffectsVolume(preference->soundsVolume);
    ApplicationContext::CurrentThemeId = preference->themeId;
    ApplicationContext::CurrentLayoutId = preference->layoutId;
    // Comes before the login overlay and the wall page are built, since the wall page takes its
    // prompt and its title picture by language.
    LanguageManager::getInstance()->setLanguage(preference->language, true);

    const Size vs = Director::getInstance().getVisibleSize();
    const Vec2 origin = Director::getInstance().getVisibleOrigin();
    auto* logo = Sprite::create("icons/company-logo.png");
    logo->setAnchorPoint(Vec2(0.5f, 0.5f));
    logo->setPosition(origin.x + vs.width / 2, origin.y + vs.height / 2);
    logo->setOpacity(0);
    addChild(logo);

    loginLayer = new LoginLayer();
    // Without a login overlay the splash could not lead anywhere, so its failure fails the whole
    // init. The overlay is not yet autoreleased at this point and is deleted by hand.
    if (!loginLayer->init()) {
        delete loginLayer;
        loginLayer = nullptr;
        return false;
    }
    loginLayer->autorelease();
    loginLayer->setVisible(false);
    loginLayer->completionCallback = [this](bool online) { onLoginFinished(online); };
    addChild(loginLayer, 100);

    // The logo takes 1 + 1.5 + 3 + 1.5 = 7 seconds before the wall page appears.
    logo->runAction(Sequence::create(DelayTime::create(1), FadeIn::create(1.5f), DelayTime::create(3),
        FadeOut::create(1.5f), CallFunc::create([this] { initWallPage(); })));
    return true;
}

void SplashScene::initWallPage() {
    if (soundsOn) { Audio::getInstance().playBackgroundMusic("sounds/atmos.wav", true); }
    const Size vs = Director::getInstance().getVisibleSize();
    const Vec2 origin = Director::getInstance().getVisibleOrigin();
    const Vec2 centre(origin.x + vs.width / 2, origin.y + vs.height / 2);

    auto* wall = Sprite::create("backgrounds/9ahwa-1.jpg");
    const Size ws = wall->getContentSize();
    // Each axis is scaled on its own, so the picture fills the screen without keeping its
    // proportions: 1024 x 512 on a 1280 x 720 screen gives 1.25 and about 1.41. The test avoids
    // dividing by zero for a picture without a size.
    if (ws.width > 0 && ws.height > 0) { wall->setScale(vs.width / ws.width, vs.height / ws.height); }
    wall->setPosition(centre);
    addChild(wall);

    auto* title =
        Sprite::create(ApplicationContext::CurrentLanguage == "ar" ? "tiloma-title-ar.png" : "tiloma-title.png");
    title->setPosition(centre);
    addChild(title, 1);

    tapLabel = UICommonUtil::createLabel(LanguageManager::getInstance()->getStringForKey("tap_to_start"), "subtitle",
        UICommonUtil::fontSize("subtitle", 2));
    tapLabel->setTextColor(Color4B(0, 141, 190, 255));
    tapLabel->setPosition(centre.x, origin.y + 100);
    tapLabel->setVisible(false);
    addChild(tapLabel, 5);

    // Together with the logo this makes about 11 seconds before a tap counts, as no listener
    // exists until then.
    scheduleOnce([this](float dt) { enableTouchListener(dt); }, 4, "show_zoom");
}

void SplashScene::enableTouchListener(float) {
    tapLabel->setVisible(true);
    // One fade out and back in takes 4 seconds and repeats for as long as the label lives.
    tapLabel->runAction(RepeatForever::create(Sequence::create(FadeOut::create(2), FadeIn::create(2))));
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);
}

// Claiming every touch is what makes onTouchEnded arrive for it.
bool SplashScene::onTouchBegan(Touch*, Event*) { return true; }

void SplashScene::onTouchEnded(Touch*, Event*) {
    // Only the first tap starts a login; the flag is not set back afterwards, so further taps are
    // ignored while the login runs.
    if (loginStarted || loginLayer == nullptr) { return; }
    loginStarted = true;
    loginLayer->startLogin();
}

// Offline, the music stops here and the home screen follows without loading a player. A signed-in
// player is loaded first, and stopping the music is handed to that step as a callback.
void SplashScene::onLoginFinished(bool online) {
    if (!online) {
        Audio::getInstance().stopBackgroundMusic(true);
        postHomeScene();
        return;
    }
    if (ApplicationContext::Provider == static_cast<int>(AuthenticationProvider::Guest)) {
        // The ambience plays on until the home screen starts its own music.
        postHomeScene();
        return;
    }
    afterlogin::loadPlayerThenHome(this, [] { Audio::getInstance().stopBackgroundMusic(true); });
}

void SplashScene::postHomeScene() { afterlogin::postHomeScene(this); }

void SplashScene::onExit() {
    logInfo("SplashScene::onExit");
    // Only what the splash posted itself: ad, purchase and sign-in results of others stay.
    Scheduler::getInstance().withdraw(this);
    LayerColor::onExit();
}
