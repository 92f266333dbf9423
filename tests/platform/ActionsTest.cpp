// Actions: interval and instant actions, composition, easing, tweens and frame animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/SpriteFrame.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;

namespace {

// Runs actions on nodes in a headless app, advances its time by fixed amounts, and checks
// positions, rotations, colours, callbacks and frames part-way through and after the end. Most
// tests take one shared node from the fixture, which puts it into a running scene first, because
// an action on a node outside the scene waits. An action has to be started before time is
// advanced, and the advance is a little longer than its duration so that the last step falls
// inside it. Frame animation needs a node that holds a sprite frame, so a small recording node
// logs the name of each frame it is given.
class FrameNode : public Node, public SpriteFrameHolder {
public:
    static FrameNode* make() {
        auto* n = new FrameNode();
        n->autorelease();
        return n;
    }
    void setSpriteFrame(SpriteFrame* f) override {
        frame_ = f;
        shown.push_back(f ? f->getName() : "");
    }
    SpriteFrame* getSpriteFrame() const override { return frame_.get(); }
    RefPtr<SpriteFrame> frame_;
    std::vector<std::string> shown;
};

SpriteFrame* namedFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrame::create(nullptr, Rect(0, 0, 10, 10));
    f->setName(name);
    return f;
}

class ActionTest : public HeadlessTest {
protected:
    // Creates the scene and node on the first call and returns the same node afterwards, so
    // position, scale and opacity carry over between the phases of a test. The pointer is a plain
    // one: the scene's child list keeps the node alive.
    Node* node() {
        if (!node_) {
            Scene* scene = runScene();
            node_ = Node::create();
            scene->addChild(node_);
        }
        return node_;
    }
    Node* node_ = nullptr;
};

} // namespace

TEST_F(ActionTest, MoveScaleRotateFadeTint) {
    Node* n = node();
    n->setPosition(0, 0);
    n->runAction(MoveTo::create(1, Vec2(100, 50)));
    app().advance(0.5);
    EXPECT_NEAR(n->getPositionX(), 50, 1);
    app().advance(0.6);
    EXPECT_EQ(n->getPosition(), Vec2(100, 50));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // Five actions run side by side because each changes a different property. The move is
    // relative to where the first one ended: (100,50) plus (-10,10) gives (90,60). The rotation is
    // relative too and stays at 450 rather than being wrapped to 90.
    n->runAction(MoveBy::create(0.5f, Vec2(-10, 10)));
    n->runAction(ScaleTo::create(0.5f, 2));
    n->runAction(RotateBy::create(0.5f, 450));
    n->runAction(FadeTo::create(0.5f, 55));
    n->runAction(TintTo::create(0.5f, Color3B(255, 0, 0)));
    app().advance(0.6);
    EXPECT_EQ(n->getPosition(), Vec2(90, 60));
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    EXPECT_FLOAT_EQ(n->getRotation(), 450);
    EXPECT_EQ(n->getOpacity(), 55);
    EXPECT_EQ(n->getColor(), Color3B(255, 0, 0));

    // ScaleBy multiplies the current scale, so 2 times 0.5 ends at 1.
    n->runAction(ScaleBy::create(0.2f, 0.5f));
    n->runAction(FadeOut::create(0.2f));
    app().advance(0.3);
    EXPECT_FLOAT_EQ(n->getScale(), 1);
    EXPECT_EQ(n->getOpacity(), 0);
    n->runAction(FadeIn::create(0.2f));
    app().advance(0.3);
    EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(ActionTest, RotateToTakesTheShortestWay) {
    struct Case {
        float from, to, midway;
    };
    std::vector<Case> cases = {{10, 350, -5}, {350, 10, 360}, {0, 90, 45}, {0, -90, -45}, {720, 180, 810}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Node* n = node();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1, c.to));
        app().advance(0.5);
        float mid = n->getRotation();
        app().advance(0.6);
        // Midway is half the short turn from the (wrapped) start.
        float start = std::fmod(c.from, 360.0f);
        // Works out the expected turn independently of the action. From 10 to 350 the raw
        // difference is 340, which becomes -20, so midway is 0; from 350 to 10 it is -340, which
        // becomes 20, so midway is 360. From 720 the start wraps to 0 and the turn to 180 stays
        // 180, with midway at 90.
        float turn = std::fmod(c.to - start, 360.0f);
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360;
        EXPECT_NEAR(mid, start + turn / 2, 1.5);
        EXPECT_LE(std::fabs(turn), 180);
        // Compares modulo a full circle, since the short way may end on another turn: 10 to 350
        // ends at -10, and -10 - 350 + 720 = 360, which leaves 0. The added 720 keeps the left
        // side of fmod from going negative.
        EXPECT_NEAR(std::fmod(n->getRotation() - c.to + 720, 360.0f), 0, 1e-3);
    }
}

TEST_F(ActionTest, CardFlipAboutTheVerticalAxis) {
    Node* n = node();
    n->setContentSize(Size(100, 140));
    n->runAction(Sequence::create(RotateAroundYBy::create(0.3f, 90), CallFunc::create([n] { n->setRotationSkewY(90); }),
        RotateAroundYBy::create(0.3f, -90)));
    app().advance(0.3);
    EXPECT_NEAR(n->getRotationAroundY(), 90, 1e-3);
    // Turned edge-on, the 100 wide node projects to almost no width.
    EXPECT_NEAR(n->getBoundingBox().size.width, 0, 1e-2);
    app().advance(0.35);
    EXPECT_NEAR(n->getRotationAroundY(), 0, 1e-3);
    EXPECT_FLOAT_EQ(n->getRotationSkewY(), 90);
}

TEST_F(ActionTest, SequenceSpawnRepeatDelayAndInstants) {
    Node* n = node();
    n->setVisible(true);
    std::vector<std::string> log;
    // The sequence lasts one second: 0.5 of delay, then a spawn as long as its longer child, 0.5.
    // The callback and Show wait for the whole spawn, not for the fade that ends first.
    n->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f),
        Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeOut::create(0.25f)),
        CallFunc::create([&] { log.push_back("done"); }), Show::create()));
    app().advance(0.1);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPositionX(), 0);
    app().advance(0.7);
    // At 0.8 s the move is 0.3 s into its 0.5 s, so x is about 6 of 10.
    EXPECT_NEAR(n->getPositionX(), 6, 1);
    EXPECT_EQ(n->getOpacity(), 0); // the shorter spawn child has finished
    app().advance(0.3);
    EXPECT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_TRUE(n->isVisible());

    int calls = 0;
    n->setPosition(0, 0);
    n->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([&] { ++calls; })), 5));
    app().advance(1);
    EXPECT_EQ(calls, 5);
    EXPECT_NEAR(n->getPositionX(), 5, 1e-3);

    calls = 0;
    auto* forever =
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    forever->setTag(7);
    n->runAction(forever);
    app().advance(1.02);
    // About ten passes of 0.1 s fit into 1.02 s; the range leaves room for passes that end on
    // frame boundaries.
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 11);
    EXPECT_EQ(n->getActionByTag(7), forever);
    n->stopActionByTag(7);
    int after = calls;
    app().advance(1);
    EXPECT_EQ(calls, after);
}

TEST_F(ActionTest, RemoveSelfEndsTheNode) {
    Node* n = node();
    WeakPtr<Node> weak(n);
    n->runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create()));
    app().advance(0.3);
    EXPECT_FALSE(weak.isAlive());
    // The scene held the last reference, so the fixture's plain pointer now dangles and must be
    // cleared before node() could hand it out again.
    node_ = nullptr;
}

TEST_F(ActionTest, EasingCurves) {
    // Every curve starts at 0 and ends at 1.
    std::vector<std::pair<const char*, std::function<float(float)>>> curves = {
        {"in", [](float t) { return ease::in(t, 2); }},
        {"out", [](float t) { return ease::out(t, 2); }},
        {"inOut", [](float t) { return ease::inOut(t, 2); }},
        {"sineIn", ease::sineIn},
        {"sineOut", ease::sineOut},
        {"sineInOut", ease::sineInOut},
        {"backIn", ease::backIn},
        {"backOut", ease::backOut},
        {"backInOut", ease::backInOut},
        {"bounceIn", ease::bounceIn},
        {"bounceOut", ease::bounceOut},
        {"bounceInOut", ease::bounceInOut},
        {"elasticIn", [](float t) { return ease::elasticIn(t, 0.3f); }},
        {"elasticOut", [](float t) { return ease::elasticOut(t, 0.3f); }},
        {"elasticInOut", [](float t) { return ease::elasticInOut(t, 0.45f); }},
    };
    for (auto& [name, f] : curves) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(f(0), 0, 1e-3);
        EXPECT_NEAR(f(1), 1, 1e-3);
    }
    EXPECT_LT(ease::backIn(0.2f), 0); // dips below the start
    EXPECT_GT(ease::elasticOut(0.1f, 0.3f), 1); // overshoots the end
    EXPECT_NEAR(ease::in(0.5f, 2), 0.25f, 1e-6);
}

TEST_F(ActionTest, ElasticMoveOvershootsAndSettles) {
    Node* n = node();
    n->setPosition(0, 0);
    n->runAction(EaseElasticOut::create(MoveTo::create(1, Vec2(100, 0)), 0.3f));
    float maxX = 0;
    // Steps frame by frame because the overshoot lies between start and end; a single long advance
    // would show just the settled position.
    for (int i = 0; i < 70; ++i) {
        app().step();
        maxX = std::max(maxX, n->getPositionX());
    }
    EXPECT_GT(maxX, 100);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

// A call-function inside an eased sequence runs once, even when the eased time swings back and
// forth across it.
TEST_F(ActionTest, CallFuncInsideAnEasedSequenceRunsOnce) {
    Node* n = node();
    // The unary plus turns each lambda into a plain function pointer, giving the braced list a
    // single element type to loop over.
    for (auto make : {+[](ActionInterval* a) { return EaseElasticOut::create(a, 0.3f); },
             +[](ActionInterval* a) { return EaseElasticIn::create(a, 0.3f); },
             +[](ActionInterval* a) { return EaseBackInOut::create(a); },
             +[](ActionInterval* a) { return EaseBounceOut::create(a); }}) {
        int middle = 0, end = 0;
        n->setPosition(0, 0);
        n->runAction(make(Sequence::create(MoveBy::create(0.5f, Vec2(50, 0)), CallFunc::create([&] { ++middle; }),
            MoveBy::create(0.5f, Vec2(50, 0)), CallFunc::create([&] { ++end; }))));
        // Outlasts the one-second sequence, so no callback still refers to this pass's counters
        // when they go out of scope.
        app().advance(1.2);
        EXPECT_EQ(middle, 1);
        EXPECT_EQ(end, 1);
        EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    }
}

TEST_F(ActionTest, FloatTweenCallsBackEveryFrame) {
    std::vector<float> values;
    node()->runAction(ActionFloat::create(0.5f, 10, 20, [&](float v) { values.push_back(v); }));
    app().advance(0.6);
    ASSERT_GE(values.size(), 29u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FLOAT_EQ(values.back(), 20);
    // The first callback comes after some time has passed, so the starting value 10 itself is not
    // reported.
    EXPECT_GT(values.front(), 10);
}

TEST_F(ActionTest, FrameAnimationLoopsAndRestores) {
    Scene* scene = runScene();
    FrameNode* n = FrameNode::make();
    scene->addChild(n);
    n->setSpriteFrame(namedFrame("idle"));
    n->shown.clear();
    // Three frames of 0.1 s played twice take 0.6 s. The exact log below also shows that a frame
    // is set once when its turn comes, not again on every step.
    Animation* anim = Animation::create({namedFrame("f1"), namedFrame("f2"), namedFrame("f3")}, 0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    n->runAction(Animate::create(anim));
    app().advance(0.7);
    EXPECT_EQ(n->shown, (std::vector<std::string>{"f1", "f2", "f3", "f1", "f2", "f3", "idle"}));
    EXPECT_EQ(n->getSpriteFrame()->getName(), "idle");

    // Without restore the last frame stays.
    n->shown.clear();
    Animation* once = Animation::create({namedFrame("a"), namedFrame("b")}, 0.05f);
    n->runAction(Animate::create(once));
    app().advance(0.2);
    EXPECT_EQ(n->shown, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ActionTest, ActionsPauseWithTheNodeAndStopOnCleanup) {
    Scene* scene = runScene();
    // The reference keeps the node alive while it has no parent, both before it is added and after
    // it is removed.
    RefPtr<Node> held = Node::create();
    Node* n = held.get();
    n->runAction(MoveBy::create(1, Vec2(100, 0))); // not running yet: waits
    app().advance(0.5);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    app().advance(0.5);
    // Just the 0.5 s spent in the scene counts; had the earlier wait counted too, the move would
    // already be at 100.
    EXPECT_NEAR(n->getPositionX(), 50, 2);
    n->pause();
    app().advance(0.3);
    EXPECT_NEAR(n->getPositionX(), 50, 2);
    n->resume();
    app().advance(0.6);
    EXPECT_EQ(n->getPositionX(), 100);

    int called = 0;
    n->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++called; })));
    n->removeFromParent(); // clean-up stops it
    app().advance(0.5);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(Director::getInstance().getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CloneMakesAnIndependentAction) {
    Node* a = node();
    Node* b = Node::create();
    a->getParent()->addChild(b);
    auto* move = MoveBy::create(0.2f, Vec2(10, 0));
    a->runAction(move);
    // The clone gets its own target and elapsed time, so both nodes move the full 10 even though
    // the original is already running on the first.
    b->runAction(move->clone());
    app().advance(0.3);
    EXPECT_EQ(a->getPositionX(), 10);
    EXPECT_EQ(b->getPositionX(), 10);
}
