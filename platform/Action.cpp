/*
 * Changes nodes over time. ActionManager keeps a list of actions per node and steps those of nodes
 * that are not paused, removing the ones that are done. For a timed action, step turns elapsed
 * time into a fraction, and update applies that fraction to the node. Sequence, Spawn, Repeat and
 * the easing wrapper hold inner actions and work out the fraction each one gets. startWithTarget
 * has to come before update because start values are read from the node there, and stop clears the
 * target, which is how composites notice that a callback has ended them.
 */
#include "platform/Action.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"

namespace plat {

namespace {
// The creators hand out objects the caller does not own. Whoever needs an action for longer must
// retain it, as the RefPtr members and lists here do.
template <class T> T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
constexpr float kPi = 3.14159265358979323846f;
// Blends from a to b and rounds to the nearest byte: 0 to 255 at t 0.5 gives 127.5, stored as 128.
// `b` is a float because TintBy may aim outside the byte range, and eased t may leave 0 to 1; the
// clamp catches both.
uint8_t lerpByte(uint8_t a, float b, float t) {
    float v = std::clamp(float(a) + (b - float(a)) * t, 0.0f, 255.0f);
    return static_cast<uint8_t>(std::min(255.0f, v + 0.5f));
}
} // namespace

// ---------------------------------------------------------------- base classes

void Action::startWithTarget(Node* target) {
    // stop clears target_ only; originalTarget_ keeps the node's address afterwards.
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Resetting both flags lets the same object run again, as Repeat needs when it restarts its
    // inner action.
    done_ = false;
    executed_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    // Time plays no part: the first step jumps straight to the end.
    update(1);
}

void ActionInstant::update(float t) {
    (void)t;
    done_ = true;
    if (executed_) return;
    // Set before execute, so an update that comes back in from inside the callback does not run it
    // a second time.
    executed_ = true;
    execute();
}

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would divide by zero; it finishes on the first step instead.
    duration_ = d > 0 ? d : 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Starting again from 0 is what lets Repeat and RepeatForever replay one object.
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    // Time counts from the frame the action starts in, so an action of d seconds is done once d
    // seconds of frames have passed.
    firstTick_ = false;
    elapsed_ += dt;
    // With a duration of 0.5, an elapsed 0.2 gives 0.4. A frame that runs past the end is held at
    // 1, so the final value is hit exactly; a zero duration gives 1 at once.
    float t = duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
    update(t);
}

// ---------------------------------------------------------------- instant actions

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
CallFunc* CallFunc::clone() const { return create(fn_); }
void CallFunc::execute() {
    if (fn_) {
        auto fn = fn_; // the function may stop this action
        fn();
    }
}

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::execute() {
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::execute() {
    // The removal may stop the very sequence this runs in, which Sequence::update checks for
    // before it goes on to the next child.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}
Place* Place::clone() const { return create(position_); }
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

// ---------------------------------------------------------------- interval actions

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read now, not in create, so a MoveTo later in a sequence sets off from where
    // the one before it ended.
    start_ = target->getPosition();
    delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // The position is computed from the start each time, not added to the current one. Rounding
    // does not pile up, but a position set by other code during the move is overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }
// ScaleTo reads the current scale first, since the end is a product of it: from 1.5 by 2 ends at
// 3. Each restart multiplies again, so a repeat by 2 goes 1, 2, 4.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    // Takes the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so
    // the node turns on through 360 and not back through 180.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    delta_ = diff;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is neither reduced nor shortened here: 720 degrees makes two full turns.
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateAroundYBy* RotateAroundYBy::create(float duration, float degrees) {
    auto* a = new RotateAroundYBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return autoreleased(a);
}
RotateAroundYBy* RotateAroundYBy::clone() const { return create(duration_, delta_); }
void RotateAroundYBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotationAroundY();
}
void RotateAroundYBy::update(float t) {
    if (target_) target_->setRotationAroundY(start_ + delta_ * t);
}

RotateAroundYTo* RotateAroundYTo::create(float duration, float degrees) {
    auto* a = new RotateAroundYTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
RotateAroundYTo* RotateAroundYTo::clone() const { return create(duration_, end_); }
void RotateAroundYTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike RotateTo, this goes straight from start to end: 350 to 10 turns back by 340 degrees.
    start_ = target->getRotationAroundY();
}
void RotateAroundYTo::update(float t) {
    if (target_) target_->setRotationAroundY(start_ + (end_ - start_) * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->end_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const { return create(duration_, end_); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->end_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->end_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }


TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->end_ = color;
    return autoreleased(a);
}
TintTo* TintTo::clone() const { return create(duration_, end_); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_)
        target_->setColor(
            Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)));
}

// The changes are signed, so a channel can be darkened as well as brightened.
TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->initWithDuration(duration);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return autoreleased(a);
}
TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintBy::update(float t) {
    // The end may lie outside the byte range; lerpByte cuts the blended value, not the end. Red
    // 200 with +100 reaches 255 at t 0.55 and stays there.
    if (target_)
        target_->setColor(Color3B(lerpByte(start_.r, float(start_.r) + dr_, t),
            lerpByte(start_.g, float(start_.g) + dg_, t), lerpByte(start_.b, float(start_.b) + db_, t)));
}

// ---------------------------------------------------------------- sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    // starts_ holds the time at which each child begins. Durations 0.2, 0 and 0.5 give starts 0,
    // 0.2 and 0.2 and a total of 0.7. Null entries are skipped, so an empty list makes a sequence
    // of zero length.
    auto* a = new Sequence();
    float total = 0;
    for (FiniteTimeAction* f : actions) {
        if (!f) continue;
        a->starts_.push_back(total);
        a->actions_.emplace_back(f);
        total += f->getDuration();
    }
    a->initWithDuration(total);
    return autoreleased(a);
}

// The children are cloned too, because they carry their own target and progress and cannot serve
// two sequences at once.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& f : actions_) copies.push_back(f->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The states are 0 for not started, 1 for running and 2 for passed. Children are not started
    // here but when update reaches them, so each reads the values its predecessor left.
    state_.assign(actions_.size(), 0);
    // A time no child is given in practice, so the first update is not taken for a repeat.
    lastT_.assign(actions_.size(), -1e9f);
}

void Sequence::stop() {
    // Children keep their target until the sequence stops, so an eased time that swings back
    // into an earlier child can still move it.
    for (size_t i = 0; i < actions_.size() && i < state_.size(); ++i)
        if (state_[i] != 0) actions_[i]->stop();
    // Back to 0, so a second stop does not stop the children again.
    state_.assign(actions_.size(), 0);
    ActionInterval::stop();
}

// Walks the children from the front on each call, so a long frame that passes several of them
// finishes each in order. With durations 0.2, 0 and 0.5 at time 0.3, the first ends at 1, the
// instant one runs, and the third gets 0.1 / 0.5 = 0.2.
void Sequence::update(float t) {
    if (actions_.empty() || !target_) return;
    RefPtr<Sequence> keep(this); // a child may stop and release the sequence
    Node* target = target_;
    float now = t * duration_;
    // Stays at the size, which matches no index, when there is no timed child to carry overshoot.
    size_t lastInterval = actions_.size();
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i]->getDuration() > 0) lastInterval = i;
    if (lastT_.size() != actions_.size()) lastT_.assign(actions_.size(), -1e9f);
    // Updates child i to local time `local` unless it is there already.
    auto apply = [&](size_t i, float local) {
        // Without this check a finished MoveTo would put the node back at its own end on each
        // frame, before the later child moved it on.
        if (lastT_[i] == local) return;
        lastT_[i] = local;
        actions_[i]->update(local);
    };
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A callback in the child before may have stopped the sequence, which clears target_, or
        // started it on another node.
        if (target_ != target) return; // stopped by a child
        FiniteTimeAction* a = actions_[i].get();
        float start = starts_[i], d = a->getDuration();
        // Leaves the loop without returning, because time before 0 still has to reach the block
        // below.
        if (now < start) break; // not reached yet
        if (state_[i] == 0) {
            a->startWithTarget(target);
            state_[i] = 1;
        }
        if (now < start + d) {
            // `d` cannot be 0 here: the time is at or after the start and before start + d.
            apply(i, (now - start) / d);
            return;
        }
        // Passed: the child ends at 1 (an instant child runs here, once); eased time past the end
        // of the sequence carries on in the last timed child.
        state_[i] = 2;
        // With two children of 1 s and an eased t of 1.1, the time is 2.2 and the second child
        // gets 1.2, so it shoots past its end and comes back.
        bool overshoot = i == lastInterval && now > duration_;
        apply(i, overshoot ? (now - start) / d : 1.0f);
    }
    // Eased time before the start goes to a timed first child.
    if (now < 0 && target_ == target && actions_[0]->getDuration() > 0) {
        if (state_[0] == 0) {
            actions_[0]->startWithTarget(target);
            state_[0] = 1;
        }
        // A time of -0.1 with a first child of 1 s gives -0.1, so a MoveTo draws back behind its
        // start before it sets off.
        apply(0, now / actions_[0]->getDuration());
    }
}

// ---------------------------------------------------------------- spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    // The spawn lasts as long as its longest child; null entries are skipped.
    auto* a = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* f : actions) {
        if (!f) continue;
        a->actions_.emplace_back(f);
        longest = std::max(longest, f->getDuration());
    }
    a->initWithDuration(longest);
    return autoreleased(a);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& f : actions_) copies.push_back(f->clone());
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All children start together, unlike in a sequence, so they read their start values from the
    // same state of the node.
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (auto& a : actions_) a->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    // Holds the spawn for the length of the loop, since a child's callback may drop the last other
    // reference to it.
    RefPtr<Spawn> keep(this);
    Node* target = target_;
    float now = t * duration_;
    for (auto& child : actions_) {
        if (target_ != target) return;
        float d = child->getDuration();
        if (d <= 0) {
            child->update(1); // instant: runs once
        } else if (d >= duration_) {
            child->update(t); // the longest child follows the spawn's own (possibly eased) time
        } else {
            // A shorter child runs on its own scale and then rests at 1. Beside a child of 0.5 s,
            // one of 0.2 s stands at 0.5 after 0.1 s and has finished after 0.2 s.
            child->update(std::min(now / d, 1.0f));
        }
    }
}

// ---------------------------------------------------------------- repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* a = new Repeat();
    a->inner_ = action;
    // A count of 0 is raised to 1, so the action runs at least once.
    a->times_ = std::max(1u, times);
    a->initWithDuration(action ? action->getDuration() * float(a->times_) : 0);
    return autoreleased(a);
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // total_ counts the rounds finished so far; update compares it with the number due.
    total_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!inner_ || !target_) return;
    RefPtr<Repeat> keep(this);
    Node* target = target_;
    // Whole rounds completed by time t.
    float rounds = std::max(0.0f, t) * float(times_);
    // With 3 rounds at t 0.5, `rounds` is 1.5: one is complete and the inner action stands at 0.5
    // of the second. At t 1 the count is taken from times_ directly, so rounding cannot lose the
    // last round.
    unsigned complete = t >= 1 ? times_ : std::min(times_, static_cast<unsigned>(rounds));
    // Catches up when one frame covers several rounds: each is brought to its end, so an instant
    // action inside runs once per round and is not skipped.
    while (total_ < complete) {
        inner_->update(1.0f);
        ++total_;
        if (target_ != target) return;
        inner_->stop();
        // The restart makes the inner action read the node anew, so a MoveBy goes further each
        // round while a MoveTo starts from its own end. After the last round there is no restart.
        if (total_ < times_) inner_->startWithTarget(target);
    }
    if (total_ < times_) inner_->update(rounds - float(total_));
}

bool Repeat::isDone() const { return ActionInterval::isDone(); }

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* a = new RepeatForever();
    a->inner_ = action;
    return autoreleased(a);
}

RepeatForever* RepeatForever::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    RefPtr<RepeatForever> keep(this);
    Node* target = target_;
    inner_->step(dt);
    // The inner action's callback may have stopped this one, and then it must not be started
    // again.
    if (target_ != target) return;
    if (inner_->isDone()) {
        // The time past the end is carried into the next round to keep the rhythm. An inner action
        // of 0.5 s at 0.6 s begins the next round at 0.1; after a frame that leaves 1.2 s over,
        // fmod drops the whole rounds and 0.2 remains.
        float over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target);
        inner_->step(0); // first tick
        if (over > 0 && inner_->getDuration() > 0) inner_->step(std::fmod(over, inner_->getDuration()));
    }
}

// ---------------------------------------------------------------- float tween

ActionFloat* ActionFloat::create(float duration, float from, float to, std::function<void(float)> callback) {
    auto* a = new ActionFloat();
    a->initWithDuration(duration);
    a->from_ = from;
    a->to_ = to;
    a->callback_ = std::move(callback);
    return autoreleased(a);
}
ActionFloat* ActionFloat::clone() const { return create(duration_, from_, to_, callback_); }
void ActionFloat::update(float t) {
    // Depends on the callback alone and does not look at the target. From 10 to 20 at t 0.25 it
    // passes 12.5. The copy keeps the function alive if calling it releases this action.
    if (callback_) {
        auto fn = callback_;
        fn(from_ + (to_ - from_) * t);
    }
}

// ---------------------------------------------------------------- frame animation

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    // Null frames are dropped, so Animate can use the stored ones without a check; a loop count of
    // 0 becomes 1.
    auto* a = new Animation();
    for (SpriteFrame* f : frames)
        if (f) a->frames_.emplace_back(f);
    a->delay_ = delayPerUnit;
    a->loops_ = std::max(1u, loops);
    return autoreleased(a);
}

Animation* Animation::create() { return autoreleased(new Animation()); }

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    a->animation_ = animation;
    // An endless animation gets the length of one pass. That does not end it, because isDone
    // answers false for it whatever time has passed.
    float d = 0;
    if (animation && animation->getLoops() != Animation::kLoopForever)
        d = animation->getDuration() * float(animation->getLoops());
    else if (animation)
        d = animation->getDuration();
    a->initWithDuration(d);
    return autoreleased(a);
}

Animate* Animate::clone() const { return create(animation_.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // -1 matches no frame, so the first update sets one even when it is frame 0.
    current_ = -1;
    original_ = nullptr;
    // A target that shows no sprite frames leaves original_ null, and then there is nothing to
    // restore.
    if (auto* holder = dynamic_cast<SpriteFrameHolder*>(target)) original_ = holder->getSpriteFrame();
}

void Animate::stop() {
    // The frame is put back before ActionInterval::stop, which clears the target_ needed here.
    if (animation_ && animation_->getRestoreOriginalFrame() && original_)
        if (auto* holder = dynamic_cast<SpriteFrameHolder*>(target_)) holder->setSpriteFrame(original_.get());
    original_ = nullptr;
    ActionInterval::stop();
}

bool Animate::isDone() const {
    if (animation_ && animation_->getLoops() == Animation::kLoopForever) return false;
    return ActionInterval::isDone();
}

void Animate::update(float t) {
    if (!animation_ || animation_->getFrames().empty() || !target_) return;
    const auto& frames = animation_->getFrames();
    size_t n = frames.size();
    unsigned loops = animation_->getLoops();
    int index;
    if (loops == Animation::kLoopForever) {
        // Endless: follow the elapsed time.
        float per = animation_->getDelayPerUnit();
        // The fraction t stays at 1 after the first pass, so elapsed time is used instead. With 4
        // frames of 0.1 s, 0.55 s gives 5, and 5 % 4 is frame 1. A delay of 0 shows frame 0.
        long long k = per > 0 ? static_cast<long long>(elapsed_ / per) : 0;
        index = static_cast<int>(k % static_cast<long long>(n));
    } else {
        // With 4 frames and 2 loops, t 0.6 gives 4.8 and so frame 0 of the second pass. At t 1 the
        // position is 8, which would wrap to frame 0; the check below holds the last frame
        // instead.
        float pos = std::clamp(t, 0.0f, 1.0f) * float(loops) * float(n);
        long long k = static_cast<long long>(pos);
        if (k >= static_cast<long long>(loops) * static_cast<long long>(n)) k = static_cast<long long>(n) - 1;
        index = static_cast<int>(k % static_cast<long long>(n));
    }
    // The sprite is touched only when the frame changes, not on each update.
    if (index != current_) {
        current_ = index;
        if (auto* holder = dynamic_cast<SpriteFrameHolder*>(target_)) holder->setSpriteFrame(frames[index].get());
    }
}

// ---------------------------------------------------------------- easing

namespace ease {
// With rate 2 at t 0.5, `in` gives 0.25 and `out` about 0.71: one starts slowly, the other ends
// slowly.
float in(float t, float rate) { return std::pow(t, rate); }
float out(float t, float rate) { return std::pow(t, 1.0f / rate); }
float inOut(float t, float rate) {
    // Doubling t splits the curve into two mirrored halves that meet at 0.5. With rate 2, t 0.25
    // gives 0.125 and t 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}
float sineIn(float t) { return -std::cos(t * kPi / 2) + 1; }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }
float backIn(float t) {
    // Dips below 0 before it rises: at t 0.2 the result is about -0.046. This is the kind of time
    // for which Sequence has its branch for values before the start.
    const float s = 1.70158f;
    return t * t * ((s + 1) * t - s);
}
float backOut(float t) {
    const float s = 1.70158f;
    // Shifting t to -1..0 mirrors backIn, so the curve overshoots near the end: at t 0.8 it is
    // about 1.046.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float backInOut(float t) {
    const float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
float bounceOut(float t) {
    // Four parabolas that meet at 1, where the bounces hit. Between hits the value falls back to
    // 0.75, then 0.9375, then 0.984375, each dip smaller than the last.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
// The same curve turned round in time and value, so the small bounces come first.
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}
float elasticIn(float t, float period) {
    // The ends are returned exactly, since the damped wave only comes close to them. In between
    // the value swings outside 0 to 1.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}
float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    t *= 2;
    float s = period / 4;
    t -= 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}
float exponentialIn(float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; }
// At t 1 the power term would still leave about 0.001 missing, so the end is given exactly.
float exponentialOut(float t) { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }
float quadIn(float t) { return t * t; }
float quadOut(float t) { return -t * (t - 2); }
float quadInOut(float t) {
    // Two mirrored halves again: t 0.25 gives 0.125 and t 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return t * t / 2;
    t -= 1;
    return -0.5f * (t * (t - 2) - 1);
}
} // namespace ease

// The wrapper takes over the inner action's duration, so easing bends the pace but not the length.
bool ActionEase::initEase(ActionInterval* inner, std::function<float(float)> curve) {
    inner_ = inner;
    curve_ = std::move(curve);
    return initWithDuration(inner ? inner->getDuration() : 0);
}

ActionEase* ActionEase::create(ActionInterval* inner, std::function<float(float)> curve) {
    auto* a = new ActionEase();
    a->initEase(inner, std::move(curve));
    return autoreleased(a);
}

ActionEase* ActionEase::clone() const { return create(static_cast<ActionInterval*>(inner_->clone()), curve_); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The inner action is updated directly and not stepped, with the curve's value unclamped, so
    // back and elastic curves can carry it past its ends. An empty curve leaves the pace even.
    if (inner_) inner_->update(curve_ ? curve_(t) : t);
}

// The two macros define the create functions of the easing names, without and with an extra
// parameter that the lambda captures. What they return is a plain ActionEase holding the curve, so
// clone works alike for them.
#define PLAT_EASE0(Name, fn) \
    ActionEase* Name::create(ActionInterval* a) { \
        return ActionEase::create(a, [](float t) { return fn(t); }); \
    }
#define PLAT_EASE1(Name, fn, Param) \
    ActionEase* Name::create(ActionInterval* a, float Param) { \
        return ActionEase::create(a, [Param](float t) { return fn(t, Param); }); \
    }

PLAT_EASE1(EaseIn, ease::in, rate)
PLAT_EASE1(EaseOut, ease::out, rate)
PLAT_EASE1(EaseInOut, ease::inOut, rate)
PLAT_EASE0(EaseSineIn, ease::sineIn)
PLAT_EASE0(EaseSineOut, ease::sineOut)
PLAT_EASE0(EaseSineInOut, ease::sineInOut)
PLAT_EASE0(EaseBackIn, ease::backIn)
PLAT_EASE0(EaseBackOut, ease::backOut)
PLAT_EASE0(EaseBackInOut, ease::backInOut)
PLAT_EASE0(EaseBounceIn, ease::bounceIn)
PLAT_EASE0(EaseBounceOut, ease::bounceOut)
PLAT_EASE0(EaseBounceInOut, ease::bounceInOut)
PLAT_EASE1(EaseElasticIn, ease::elasticIn, period)
PLAT_EASE1(EaseElasticOut, ease::elasticOut, period)
PLAT_EASE1(EaseElasticInOut, ease::elasticInOut, period)
PLAT_EASE0(EaseExponentialIn, ease::exponentialIn)
PLAT_EASE0(EaseExponentialOut, ease::exponentialOut)
PLAT_EASE0(EaseQuadraticActionIn, ease::quadIn)
PLAT_EASE0(EaseQuadraticActionOut, ease::quadOut)
PLAT_EASE0(EaseQuadraticActionInOut, ease::quadInOut)

// ---------------------------------------------------------------- manager

ActionManager::~ActionManager() { removeAllActions(); }

// The node is retained once per entry, not per action, and released when its entry goes. `paused`
// counts only when the entry is new; later actions take the state the node already has.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        target->retain();
        it = targets_.emplace(target, Entry{}).first;
        it->second.paused = paused;
    }
    it->second.actions.emplace_back(action);
    // Start values are read right away, even if the node is paused.
    action->startWithTarget(target);
}

// The entry is moved out and erased before the actions are stopped, so their stop code finds the
// map already without this node. The release comes last because it may destroy the node.
void ActionManager::dropTarget(std::map<Node*, Entry>::iterator it) {
    Node* target = it->first;
    Entry entry = std::move(it->second);
    targets_.erase(it);
    for (auto& a : entry.actions) a->stop();
    target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto it = targets_.begin(); it != targets_.end(); ++it) {
        auto& list = it->second.actions;
        auto pos = std::find(list.begin(), list.end(), action);
        if (pos == list.end()) continue;
        // The list may hold the last reference, and stop still has to be called on the action
        // after it is erased.
        RefPtr<Action> keep = *pos;
        list.erase(pos);
        keep->stop();
        if (list.empty()) {
            Node* target = it->first;
            // Erased before the release, so a node destroyed by it is no longer in the map.
            targets_.erase(it);
            target->release();
        }
        return;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) dropTarget(it);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions)
        if (a->getTag() == tag) {
            // Only the first match goes. The loop must end here, since the removal changes the
            // list being walked and may erase the whole entry.
            removeAction(a.get());
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (;;) {
        // Looked up afresh on each round, because removing the last action also erases the node's
        // entry.
        auto it = targets_.find(target);
        if (it == targets_.end()) return;
        Action* found = nullptr;
        for (auto& a : it->second.actions)
            if (a->getTag() == tag) found = a.get();
        if (!found) return;
        removeAction(found);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(const_cast<Node*>(target));
    if (it == targets_.end()) return nullptr;
    for (auto& a : it->second.actions)
        if (a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(const_cast<Node*>(target));
    return it == targets_.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& [t, e] : targets_) n += e.actions.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::removeAllActions() {
    while (!targets_.empty()) dropTarget(targets_.begin());
}

void ActionManager::update(float dt) {
    // Snapshot of targets and their actions: callbacks may add, stop and remove freely.
    std::vector<std::pair<RefPtr<Node>, std::vector<RefPtr<Action>>>> work;
    work.reserve(targets_.size());
    // The copies hold references, so a node or action dropped by a callback lives until the pass
    // ends. An action added during the pass is not in the copy and gets its first step on the next
    // frame.
    for (auto& [target, entry] : targets_)
        if (!entry.paused) work.emplace_back(RefPtr<Node>(target), entry.actions);
    for (auto& [target, actions] : work) {
        for (auto& action : actions) {
            auto it = targets_.find(target.get());
            // An earlier callback may have removed or paused the node; its remaining actions are
            // then left out of this frame.
            if (it == targets_.end() || it->second.paused) break;
            auto& list = it->second.actions;
            if (std::find(list.begin(), list.end(), action) == list.end()) continue; // removed meanwhile
            action->step(dt);
            // The removal also stops the action, and lets go of the node if this was its last one.
            if (action->isDone()) removeAction(action.get());
        }
    }
}

} // namespace plat
