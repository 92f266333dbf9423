// Director: scenes, screen mapping and the frame step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;

namespace {

// Checks how the director fits the design area into frames of other shapes, defers a scene change
// to the next step, and orders the work inside one step. The scenes write their entry, exit and
// destruction to a journal owned by the fixture, so one vector comparison proves both the order
// and the number of events. Time moves when a test steps or advances the app, which keeps timer
// results repeatable. The journal has to outlive the scenes, because their destructor writes to it
// too.
class JournalScene : public Scene {
public:
    static JournalScene* make(std::vector<std::string>* journal, const std::string& id) {
        auto* s = new JournalScene();
        s->init();
        s->journal_ = journal;
        s->id_ = id;
        s->autorelease();
        return s;
    }
    ~JournalScene() override { journal_->push_back("~" + id_); }
    void onEnter() override {
        // The base class runs first here and last in onExit, so both entries fall between its own
        // enter and exit work.
        Scene::onEnter();
        journal_->push_back("enter " + id_);
    }
    void onExit() override {
        journal_->push_back("exit " + id_);
        Scene::onExit();
    }
    std::vector<std::string>* journal_ = nullptr;
    std::string id_;
};

class DirectorTest : public HeadlessTest {
protected:
    std::vector<std::string> journal; // outlives the scenes (the fixture's TearDown ends them)
};

} // namespace

TEST_F(DirectorTest, ShowAllLetterboxFigures) {
    struct Case {
        Size frame;
        Rect viewport;
    };
    // The scale is the smaller of width / 1600 and height / 900, and the spare space is split
    // evenly. For 2400 x 1080 that is min(1.5, 1.2) = 1.2, so the viewport is 1920 x 1080 with
    // (2400 - 1920) / 2 = 240 on each side.
    std::vector<Case> cases = {
        {Size(2400, 1080), Rect(240, 0, 1920, 1080)}, // bars left and right
        {Size(1600, 1200), Rect(0, 150, 1600, 900)}, // bars above and below
        {Size(1600, 900), Rect(0, 0, 1600, 900)},
        {Size(800, 450), Rect(0, 0, 800, 450)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width);
        restartApp(c.frame);
        // Fetched after the restart on each pass rather than held across it.
        Director& d = Director::getInstance();
        EXPECT_EQ(d.getDesignResolutionSize(), Size(1600, 900));
        EXPECT_EQ(d.getViewport(), c.viewport);
        EXPECT_EQ(d.getVisibleSize(), Size(1600, 900));
        EXPECT_EQ(d.getVisibleOrigin(), Vec2(0, 0));
        // The frame's top-left pixel of the viewport is the design area's top-left corner.
        Vec2 topLeft = d.frameToDesign(Vec2(c.viewport.origin.x, c.frame.height - c.viewport.getMaxY()));
        // Frame y counts down from the top, while viewport and design y count up. With 1600 x 1200
        // the point is 1200 - (150 + 900) = 150 pixels from the top, which maps to design y 900.
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 900, 1e-3);
        // Even bars keep the two centres together at any scale: 800 * 1.2 + 240 = 1200, half of
        // 2400.
        Vec2 back = d.designToFrame(Vec2(800, 450));
        EXPECT_NEAR(back.x, c.frame.width / 2, 1e-3);
        EXPECT_NEAR(back.y, c.frame.height / 2, 1e-3);
    }
}

TEST_F(DirectorTest, ReplaceSceneEntersTheNewSceneBeforeTheOldExits) {
    Director& d = Director::getInstance();
    JournalScene* first = JournalScene::make(&journal, "splash");
    d.runWithScene(first);
    EXPECT_EQ(d.getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());
    JournalScene* second = JournalScene::make(&journal, "home");
    d.replaceScene(second);
    EXPECT_EQ(d.getRunningScene(), first); // at the next step
    app().step();
    EXPECT_EQ(d.getRunningScene(), second);
    // There is no "~home" entry, since that scene is still running when the journal is read.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter splash", "enter home", "exit splash", "~splash"}));
}

TEST_F(DirectorTest, ReplacingFromInsideTheOldScenesTimer) {
    Director& d = Director::getInstance();
    JournalScene* first = JournalScene::make(&journal, "a");
    d.runWithScene(first);
    int fired = 0;
    first->scheduleOnce(
        [&](float) {
            ++fired;
            d.replaceScene(JournalScene::make(&journal, "b"));
        },
        0.1f, "go");
    // Both timers raise the same counter, so a count that stands still later proves that neither
    // of them survived the switch.
    first->schedule([&](float) { ++fired; }, 0.05f, "tick");
    // Long enough for the 0.1 s timer to fire and for a later step to carry out the switch it
    // asked for.
    app().advance(0.2);
    EXPECT_EQ(d.getRunningScene()->getName(), "");
    int afterSwitch = fired;
    app().advance(0.5);
    EXPECT_EQ(fired, afterSwitch); // the old scene's timers are gone
    EXPECT_EQ(journal, (std::vector<std::string>{"enter a", "enter b", "exit a", "~a"}));
}

TEST_F(DirectorTest, StepRunsPostedFunctionsTimersActionsThenDraws) {
    std::vector<std::string> order;
    Scene* scene = runScene();

    class DrawProbe : public Node {
    public:
        std::vector<std::string>* order = nullptr;
        void draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) override { order->push_back("draw"); }
    };
    auto* probe = new DrawProbe();
    probe->order = &order;
    probe->autorelease();
    scene->addChild(probe);
    // The action, the timer and the posted function are set up in the reverse of the order
    // expected below, so the result cannot come from the order of registration. The 0.01 s delays
    // are shorter than a 1/60 s step, so one step makes both due.
    probe->runAction(Sequence::create(DelayTime::create(0.01f), CallFunc::create([&] { order.push_back("action"); })));
    probe->scheduleOnce([&](float) { order.push_back("timer"); }, 0.01f, "t");
    Director::getInstance().getScheduler().runOnEngineThread([&] { order.push_back("posted"); });
    app().step();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "timer", "action", "draw"}));
}

TEST_F(DirectorTest, StoppedAnimationHoldsTheFrameLoop) {
    Director& d = Director::getInstance();
    Scene* scene = runScene();
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 0.5f, "t");
    d.setAnimationInterval(1.0 / 60);
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
    d.stopAnimation();
    EXPECT_FALSE(d.isAnimating());
    uint64_t frames = d.getTotalFrames();
    app().advance(2);
    EXPECT_EQ(d.getTotalFrames(), frames);
    EXPECT_EQ(fired, 0);
    d.startAnimation();
    // Longer than the whole 0.5 s delay, so the timer comes due even if none of the stopped time
    // counts.
    app().advance(0.6);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, AdvanceStepsInSixtiethsOfASecond) {
    Director& d = Director::getInstance();
    runScene();
    uint64_t before = d.getTotalFrames();
    app().advance(1.0);
    EXPECT_EQ(d.getTotalFrames() - before, 60u);
    app().advance(0.025); // one whole frame and a shorter remainder
    // 0.025 s is 1.5 frames; the half frame is stepped as a frame of its own, so the count is 60 +
    // 1 + 1.
    EXPECT_EQ(d.getTotalFrames() - before, 62u);
    // The two advances make 1.025 s. The further 1/60 s was already on the clock before them, and
    // the half frame adds its true length, not a full frame.
    EXPECT_NEAR(app().elapsed(), 1.025 + 1.0 / 60, 1e-6);
}
