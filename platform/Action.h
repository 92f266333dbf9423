/*
 * Declares the actions that change a node over time, the curves that bend their time, and the
 * manager that holds and drives them. The manager's update hands frame seconds to step(dt) of an
 * outermost action; interval actions keep the elapsed seconds, and update(t) applies the result to
 * the node. Sequence, Spawn, Repeat and ActionEase override update but not step, so their children
 * follow the container's clock. startWithTarget has to come before the first update, because the
 * create functions receive no node to read start values from. Run state lives in the action object
 * itself, so one object serves one run at a time.
 */
#pragma once
// Actions: timed changes of a node run by the ActionManager each frame (Node::runAction).
//
// An action is started on its target, then update(t) is called with the normalised time t
// (0 at the start, 1 at the end; eased actions may pass values outside [0, 1]). Instant actions
// (call-function, show, hide, remove-self) run once per start, whatever t they are given, so a
// call-function inside an eased sequence runs once. Actions stop when their node is cleaned up
// and pause while it is not running. All create functions return autoreleased actions.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/SpriteFrame.h"

namespace plat {

class Node;

// Holds the target and progress of a single run. To use the same effect on two nodes, or twice at
// once in a Spawn, give each use its own clone(); a shared object would have its start values and
// elapsed time overwritten by the second start.
class Action : public Ref {
public:
    // The tag of an action that was given none. Untagged actions all share it, so looking up or
    // removing by -1 does not single out one of them.
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds (the action manager's entry).
    virtual void step(float dt) = 0;
    // Applies the normalised time t.
    virtual void update(float t) { (void)t; }
    // For an action run directly by the manager this tells whether the run is over. It is a
    // separate question from stop(), which ends a run whether or not it is complete.
    virtual bool isDone() const = 0;
    // A fresh action of the same kind and parameters (not started).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    // Tags are not checked for uniqueness, so several actions on one node may carry the same one.
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    // Plain pointers, null in a newly built action. They do not keep the node alive; while the
    // manager runs the action, its own hold on the target does that.
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Writes this one field. Inside an ActionInterval the change takes effect at the next
    // isDone(): with 0.6 s elapsed, lowering the duration from 1 to 0.5 makes the action done at
    // once. Nothing is passed on to children or to a container that already holds this action.
    void setDuration(float d) { duration_ = d; }
    // Narrows the return type, so code that copies a list of finite actions gets finite actions
    // back without a cast.
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0;
};

// Keeps the default duration of 0 and takes no time of its own. Subclasses supply execute(), and
// the base class decides when it is called.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Runs execute() the first time only (per start).
    void update(float t) override;

protected:
    virtual void execute() = 0;
    // Two flags for one run: done_ is what isDone() reports, while executed_ marks that execute()
    // has been called. Both have to be cleared on a new start, or a repeated action would do
    // nothing the second time.
    bool done_ = false;
    bool executed_ = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Compares real elapsed seconds, not the normalised time, so an eased value above 1 does not
    // end an action early. With a duration of 0 the test is 0 >= 0, which holds even before the
    // first step.
    bool isDone() const override { return elapsed_ >= duration_; }
    float getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// ---------------------------------------------------------------- instant actions

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
protected:
    void execute() override;
    // Captured values live as long as this action does. Raw pointers captured here must stay valid
    // until the call has run or the action is gone.
    std::function<void()> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
protected:
    void execute() override;
};

// The outcome depends on the state found when it runs, so running it twice puts the node back as
// it was, unlike Show or Hide.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
protected:
    void execute() override;
};

// Removes the target from its parent (with clean-up).
class RemoveSelf : public ActionInstant {
public:
    // Put this last in a sequence: clean-up stops the node's actions, including the sequence that
    // is running this one, so later children would not get their turn.
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
protected:
    void execute() override;
    bool cleanup_ = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
protected:
    void execute() override;
    Vec2 position_;
};

// ---------------------------------------------------------------- interval actions

class DelayTime : public ActionInterval {
public:
    // Overrides neither step nor update, so it inherits the empty Action::update and merely lets
    // its duration pass.
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    // Only end_ is known at creation; the other two depend on where the node is at the start. From
    // x = 40 to x = 100 the delta is 60, so t = 0.5 gives 70 and an eased t of 1.1 gives 106.
    Vec2 end_, start_, delta_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    // Here the offset is fixed and the start is taken from the node, so repeating the action moves
    // it further each time, whereas a repeated MoveTo ends at the same point.
    Vec2 delta_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

// Adds its own startWithTarget but reuses ScaleTo::update, so the end scale has to be worked out
// from the factors at the start. A node at scale 2 with a factor of 1.5 ends at 3.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;
protected:
    float byX_ = 1, byY_ = 1;
};

// Turns to an angle the shortest way (at most 180 degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    // The turn is worked out at the start because it depends on the node's angle: from 350 to 10
    // degrees it is +20, not -340.
    float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float delta_ = 0, start_ = 0;
};

// Rotation about the vertical axis (Node::setRotationAroundY): card flips.
class RotateAroundYBy : public ActionInterval {
public:
    static RotateAroundYBy* create(float duration, float degrees);
    RotateAroundYBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float delta_ = 0, start_ = 0;
};

class RotateAroundYTo : public ActionInterval {
public:
    static RotateAroundYTo* create(float duration, float degrees);
    RotateAroundYTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float end_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    // The opacity is a whole number from 0 to 255, not a fraction. An argument of 0.5f is
    // converted to 0, and 256 wraps to 0.
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    uint8_t end_ = 255, start_ = 255;
};

// Overrides only clone(), which keeps the copy's type; starting and updating are those of FadeTo.
// Its create() hides the FadeTo version, so no opacity can be passed here.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    // Arguments are narrowed to 8 bits before the colour is built, so an int of 300 arrives as 44.
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B(r, g, b));
    }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    Color3B end_, start_;
};

class TintBy : public ActionInterval {
public:
    // Signed 16-bit changes, because a channel can move by anything from -255 to 255, which
    // neither signed nor unsigned 8 bits can hold.
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B start_;
};

// Runs its actions one after the other.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Accepts any mix of pointers to finite actions and needs no end marker; a trailing nullptr
    // does not compile, since no pointer type can be deduced from it. RepeatForever is refused
    // too, as it is not a FiniteTimeAction and has no end for a next child to wait for.
    template <class... A> static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    // The manager knows only the outermost action, so a running child can be told to stop only
    // through its container.
    void stop() override;
    void update(float t) override;
    size_t size() const { return actions_.size(); }
protected:
    // Owns the children and keeps their playing order. With children of 1 s and 3 s, sequence time
    // 0.5 is 2 s in, which is local time 1/3 for the second child.
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> starts_;
    std::vector<uint8_t> state_; // 0 not started, 1 running, 2 passed
    std::vector<float> lastT_; // last local time given to each child
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A> static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Each child needs its own local time, since durations differ. With children of 1 s and 2 s,
    // spawn time 0.5 is 1 s in: the first has reached its end while the second is halfway.
    void update(float t) override;
protected:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs its action `times` times.
class Repeat : public ActionInterval {
public:
    // The count is unsigned, so a negative argument turns into a huge number of runs: -1 becomes
    // 4294967295. Use RepeatForever for an endless loop.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
protected:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned total_ = 0;
};

// Derives from Action directly, so it has no duration and cannot go inside Sequence, Spawn, Repeat
// or an ease. To loop a list of steps, build the Sequence first and wrap that.
class RepeatForever : public Action {
public:
    // Takes an ActionInterval, so an instant action has to be wrapped, for example in a Sequence
    // with a delay.
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // It never reports an end, so it runs until it is removed or its node is cleaned up.
    bool isDone() const override { return false; }
protected:
    RefPtr<ActionInterval> inner_;
};

// Calls `callback` each frame with the value going from `from` to `to`.
class ActionFloat : public ActionInterval {
public:
    // Both ends of the range are given here, so nothing is read from the node and startWithTarget
    // is not overridden. Going from 10 to 20, t = 0.25 gives 12.5.
    static ActionFloat* create(float duration, float from, float to, std::function<void(float)> callback);
    ActionFloat* clone() const override;
    void update(float t) override;
protected:
    float from_ = 0, to_ = 0;
    std::function<void(float)> callback_;
};

// ---------------------------------------------------------------- frame animation

// Sprite frames shown one after another, `delayPerUnit` seconds each, `loops` times
// (kLoopForever: endless).
class Animation : public Ref {
public:
    // A marker to compare against, not a count to multiply by: getDuration() times this value is a
    // huge but finite number of seconds.
    static constexpr unsigned kLoopForever = 0xffffffffu;
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    static Animation* create();
    // Appends without checks. The same frame may be added twice to show it for longer, and a null
    // pointer would still take a slot and count towards the duration. Adding may also invalidate
    // iterators taken from getFrames().
    void addSpriteFrame(SpriteFrame* frame) { frames_.emplace_back(frame); }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    // Changes this Animation only. An Animate has its own duration field, which this setter does
    // not touch, so set the delay before creating the Animate.
    void setDelayPerUnit(float d) { delay_ = d; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Puts back the frame shown before the animation when it ends.
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    // The length of one pass, without the loops: 8 frames at 0.1 s give 0.8 s even when loops_ is
    // 3. It is 0 when there are no frames.
    float getDuration() const { return delay_ * float(frames_.size()); }

protected:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.1f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Runs an Animation on a target that is a SpriteFrameHolder (others are left alone).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Replaces the plain elapsed-time test of ActionInterval, so the duration alone does not
    // settle when an Animate ends.
    bool isDone() const override;
    Animation* getAnimation() const { return animation_.get(); }
    int getCurrentFrameIndex() const { return current_; }
protected:
    RefPtr<Animation> animation_;
    // Holds a reference so that the frame shown earlier still exists when it has to be put back.
    RefPtr<SpriteFrame> original_;
    // Index of the frame on show. -1 matches no frame, so the first frame, index 0, counts as a
    // change. With 4 frames and one loop, t = 0.6 falls in frame 2, which spans 0.5 to 0.75.
    int current_ = -1;
};

// ---------------------------------------------------------------- easing

// Easing curves over t in [0, 1] (results may leave [0, 1]).
namespace ease {
// Curves with a rate or period need that value bound before they fit the one-argument function
// ActionEase takes. A result above 1 is an overshoot: a move from 0 to 100 stands at 110 when the
// curve gives 1.1.
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float exponentialIn(float t);
float exponentialOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
} // namespace ease

// Runs `inner` with an eased time.
class ActionEase : public ActionInterval {
public:
    // The inner action belongs to this one and must not also be run on its own, or two clocks
    // would drive the same state.
    static ActionEase* create(ActionInterval* inner, std::function<float(float)> curve);
    ActionEase* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Only the time given to the inner action is bent. step() and isDone() are inherited, so the
    // action still ends when its own elapsed seconds reach the duration, whatever the curve
    // returns.
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
protected:
    bool initEase(ActionInterval* inner, std::function<float(float)> curve);
    RefPtr<ActionInterval> inner_;
    std::function<float(float)> curve_;
};

// This and the structs after it are named factories, not action types. They return a plain
// ActionEase, so a running action cannot be recognised by casting to one of them, and its clone()
// is an ActionEase as well.
struct EaseIn {
    static ActionEase* create(ActionInterval* a, float rate);
};
struct EaseOut {
    static ActionEase* create(ActionInterval* a, float rate);
};
struct EaseInOut {
    static ActionEase* create(ActionInterval* a, float rate);
};
struct EaseSineIn {
    static ActionEase* create(ActionInterval* a);
};
struct EaseSineOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseSineInOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseBackIn {
    static ActionEase* create(ActionInterval* a);
};
struct EaseBackOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseBackInOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseBounceIn {
    static ActionEase* create(ActionInterval* a);
};
struct EaseBounceOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseBounceInOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseElasticIn {
    // The default period belongs to these factories; the functions in the ease namespace require
    // it to be passed.
    static ActionEase* create(ActionInterval* a, float period = 0.3f);
};
struct EaseElasticOut {
    static ActionEase* create(ActionInterval* a, float period = 0.3f);
};
struct EaseElasticInOut {
    static ActionEase* create(ActionInterval* a, float period = 0.3f);
};
struct EaseExponentialIn {
    static ActionEase* create(ActionInterval* a);
};
struct EaseExponentialOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseQuadraticActionIn {
    static ActionEase* create(ActionInterval* a);
};
struct EaseQuadraticActionOut {
    static ActionEase* create(ActionInterval* a);
};
struct EaseQuadraticActionInOut {
    static ActionEase* create(ActionInterval* a);
};

// ---------------------------------------------------------------- manager

// Runs the actions of every target. Targets are retained while they have actions.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();
    // Caller code can run inside this call, since a CallFunc may add or remove actions, even on
    // the node being handled. Adding a map entry leaves other iterators valid, but growing or
    // shrinking an actions vector does not, so the loop must not rely on vector iterators across a
    // step.
    void update(float dt);

private:
    // The pause flag covers the whole node, so one action cannot be paused while others on the
    // same node go on.
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    // Takes an iterator into targets_; once that entry is erased the iterator is invalid, so a
    // caller in a loop has to fetch the next one first.
    void dropTarget(std::map<Node*, Entry>::iterator it);
    // The keys are plain pointers, so the hold on each node must be taken and given up by hand, in
    // step with its entry. Iteration follows the pointers' order, not the order in which actions
    // were added, so nothing should depend on which node is updated first.
    std::map<Node*, Entry> targets_;
};

} // namespace plat
