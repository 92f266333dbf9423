// Headless demo of the platform layer: a scene with timers and actions runs for a few seconds
// of simulated time and prints what happened. Ends by itself.
#include <cstdio>
#include <string>

#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/Scheduler.h"
#include "platform/headless/HeadlessApp.h"

using namespace plat;

namespace {
// Simulated seconds, not wall-clock time: the loop at the end of main advances it, and say()
// stamps each message with it. It stays 0 until the first step, so "scene running" prints at 0.00.
double now = 0;
void say(const std::string& what) { std::printf("[%5.2f s] %s\n", now, what.c_str()); }
} // namespace

int main() {
    // The same frame size is written out again in the text printed below, so the two must be
    // changed together.
    HeadlessApp app(Size(2400, 1080));
    Director& director = Director::getInstance();
    Rect vp = director.getViewport();
    std::printf("Zelto platform demo (headless)\n");
    std::printf("frame 2400 x 1080, design %.0f x %.0f, viewport %.0f x %.0f at (%.0f, %.0f)\n",
        director.getDesignResolutionSize().width, director.getDesignResolutionSize().height, vp.size.width,
        vp.size.height, vp.origin.x, vp.origin.y);

    Scene* scene = Scene::create();
    auto* table = LayerColor::create(Color4B(20, 90, 40, 255));
    scene->addChild(table, 0, "table");

    auto* card = LayerColor::create(Color4B(250, 250, 250, 255), 100, 140);
    card->setPosition(100, 380);
    table->addChild(card, 1, "card");

    auto* dialog = LayerColor::create(Color4B(0, 0, 0, 160));
    dialog->setVisible(false);
    // Order 150 against the table's 0 puts the dialog over the table and its card.
    scene->addChild(dialog, 150, "dialog");

    director.runWithScene(scene);
    say("scene running");

    scene->scheduleOnce(
        [&](float) {
            say("timer delayed_start: dealing the card");
            Audio::getInstance().playEffect("sounds/card-flip.wav", false, 1, 0, 0.3f);
            // The steps take 1.0 + 0.3 + 0.3 s from a start near 0.5 s, so the flip finishes
            // around 2.1 s, before the dialog timer at 2.5 s. The colour changes between the two
            // quarter turns, while the card is edge-on, and the turns of 90 and -90 cancel out.
            card->runAction(Sequence::create(EaseElasticOut::create(MoveTo::create(1.0f, Vec2(750, 380)), 0.3f),
                CallFunc::create([] { say("card arrived at the middle"); }), RotateAroundYBy::create(0.3f, 90),
                CallFunc::create([card] {
                    say("card edge-on, showing its face");
                    card->setColor(Color3B(255, 220, 120));
                }),
                RotateAroundYBy::create(0.3f, -90), CallFunc::create([] { say("card flipped"); })));
        },
        0.5f, "delayed_start");

    // Captured by reference and counted up across ticks, so it has to outlive the stepping loop;
    // as a local of main it does.
    int ticks = 0;
    scene->schedule([&](float) { say("turn timer tick " + std::to_string(++ticks)); }, 0.5f, 4, 0.5f, "drawtimer");

    // A second scheduling of a pending name restarts it: only the later one fires.
    scene->scheduleOnce([](float) { say("never: replaced"); }, 1.0f, "auto_hide_score");
    scene->scheduleOnce(
        [&](float) {
            say("timer auto_hide_score: showing the dialog");
            dialog->setVisible(true);
            // Zeroed first so that the fade has a range to cover: the dialog's colour already has
            // alpha 160, the fade's target.
            dialog->setOpacity(0);
            dialog->runAction(FadeTo::create(0.4f, 160));
        },
        2.5f, "auto_hide_score");

    director.getEventDispatcher().addCustomEventListener("GAME_OVER", [](EventCustom* e) {
        // The user data is read as a C string, so whoever dispatches GAME_OVER must pass a
        // non-null, null-terminated one.
        say(std::string("custom event GAME_OVER from ") + static_cast<const char*>(e->getUserData()));
    });
    scene->scheduleOnce(
        [](float) {
            Scheduler::getInstance().runOnEngineThread([] {
                // Static storage keeps the text valid however late the event is handled. The
                // const_cast only fits the parameter type, as the listener just reads it.
                static const char who[] = "the engine-thread queue";
                Director::getInstance().getEventDispatcher().dispatchCustomEvent("GAME_OVER", const_cast<char*>(who));
            });
        },
        3.0f, "finish");

    const double total = 3.5;
    // Running to 3.5 s leaves half a second after the "finish" timer for the queued function to
    // run and its event to be reported.
    while (now < total) {
        now += HeadlessApp::kFrame; // the time at the end of the frame being stepped
        app.step();
    }
    say("done: " + std::to_string(director.getTotalFrames()) + " frames, "
        + std::to_string(app.renderer().framesDrawn()) + " drawn, " + std::to_string(app.audio().effectsPlayed().size())
        + " sound effect(s)");
    return 0;
}
