#pragma once
// The first screen: the stored audio, theme, layout and language are applied, the maker's logo
// fades in and out, the title wall waits for the player's first touch, the login overlay signs
// the player in, and (for a signed-in player who is online) the profile is loaded and the store
// initialised before the home screen replaces the splash. Engine thread only.
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"

class LoginLayer;
namespace plat {
class Label;
}

class SplashScene : public plat::LayerColor {
public:
    static plat::Scene* createScene();
    static SplashScene* create();

    bool init() override;
    void onExit() override;

    void initWallPage();
    void enableTouchListener(float dt);
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;

    bool soundsOn = true;
    bool musicOn = true;
    plat::Label* tapLabel = nullptr;
    LoginLayer* loginLayer = nullptr;
    plat::EventListenerTouchOneByOne* touchListener = nullptr;
    bool loginStarted = false;

    SplashScene() = default;

private:
    void onLoginFinished(bool online);
    // Leaves for the home screen on the next pass of the engine loop.
    void postHomeScene();
};
