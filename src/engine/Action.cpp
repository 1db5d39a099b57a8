/*
 * Runs changes on nodes over time. ActionManager::update steps the actions of unpaused nodes, a
 * step turns elapsed time into a progress t, and update(t) writes the matching value to the
 * target. Actions that need a start value read it from the node in startWithTarget, so that call
 * must come first. Sequence, Spawn, Repeat and the easings drive their children by calling update
 * with a t of their own, while RepeatForever steps its child. Callbacks can stop actions while
 * these loops run: a null target_ then means quit, and a local Ref keeps the running object alive.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace eng {

namespace {
constexpr double kEps = 1e-6;
template <class T> Ref<T> mk(T* p) { return Ref<T>(p); }
} // namespace

// --- interval base -----------------------------------------------------------
bool ActionInterval::isDone() const { return elapsed_ + kEps >= duration_; }

void ActionInterval::startWithTarget(Node* t) {
    FiniteTimeAction::startWithTarget(t);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    // Not clamped: RepeatForever reads how far this ran past the duration and carries it into the
    // next cycle.
    elapsed_ += dt;
    float t = duration_ <= 0 ? 1.f : float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    // Matches isDone, so the step that ends the action also passes exactly 1, which the end-value
    // branches test for. With duration 1 and elapsed 0.9999995 the division stays below 1, yet the
    // action is done.
    if (elapsed_ + kEps >= duration_) t = 1;
    update(t);
}

// --- instant -----------------------------------------------------------------
Ref<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc;
    a->fn_ = std::move(fn);
    return mk(a);
}
void CallFunc::update(float) {
    if (fn_) {
        // The callback may stop this action (and drop its last reference): keep both alive.
        Ref<Action> keep(this);
        auto fn = fn_;
        fn();
    }
}

Ref<Show> Show::create() { return mk(new Show); }
void Show::update(float) { if (target_) target_->setVisible(true); }
Ref<Hide> Hide::create() { return mk(new Hide); }
void Hide::update(float) { if (target_) target_->setVisible(false); }
Ref<Place> Place::create(Vec2 p) {
    auto* a = new Place;
    a->p_ = p;
    return mk(a);
}
void Place::update(float) { if (target_) target_->setPosition(p_); }
Ref<RemoveSelf> RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf;
    a->cleanup_ = cleanup;
    return mk(a);
}
void RemoveSelf::update(float) {
    if (target_) {
        Ref<Action> keep(this);
        target_->removeFromParentAndCleanup(cleanup_);
    }
}

// --- simple interval actions -------------------------------------------------
Ref<DelayTime> DelayTime::create(float d) { return mk(new DelayTime(d)); }

Ref<MoveTo> MoveTo::create(float d, Vec2 to) { return mk(new MoveTo(d, to)); }
Ref<MoveBy> MoveBy::create(float d, Vec2 by) {
    auto* a = new MoveBy(d, by);
    a->relative_ = true;
    return mk(a);
}
void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read at start, not at creation, so a move inside a Sequence begins where the child before it
    // left the node. Each update sets from_ plus a share of delta_, overwriting other position
    // changes made meanwhile.
    from_ = t->getPosition();
    delta_ = relative_ ? to_ : to_ - from_;
}
// The last frame (t exactly 1) lands exactly on the end value: from + (to - from) can miss it by
// a float ulp. An easing's overshoot (t > 1 mid-way) is interpolated like any other t.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(t == 1 ? (relative_ ? from_ + delta_ : to_) : from_ + delta_ * t);
}

Ref<ScaleTo> ScaleTo::create(float d, float sx, float sy) { return mk(new ScaleTo(d, sx, sy)); }
Ref<ScaleBy> ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy(d, sx, sy);
    a->relative_ = true;
    return mk(a);
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
    // ScaleBy multiplies: a node at scale 2 with a ScaleBy of 1.5 ends at 3, so dX_ is 1.
    float ex = relative_ ? startX_ * endX_ : endX_, ey = relative_ ? startY_ * endY_ : endY_;
    dX_ = ex - startX_;
    dY_ = ey - startY_;
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1 && !relative_) target_->setScale(endX_, endY_);
    else target_->setScale(startX_ + dX_ * t, startY_ + dY_ * t);
}

Ref<RotateTo> RotateTo::create(float d, float a) { return mk(new RotateTo(d, a)); }
Ref<RotateBy> RotateBy::create(float d, float a) {
    auto* r = new RotateBy(d, a);
    r->relative_ = true;
    return mk(r);
}
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getRotation();
    if (relative_) {
        // The full angle is kept, so a RotateBy of 720 spins twice instead of folding to nothing.
        delta_ = to_;
    } else {
        // Shortest way round, as players expect from a "rotate to".
        from_ = std::fmod(from_, 360.f);
        // From 350 to 10 the raw difference is -340; adding 360 makes it 20, so the node turns
        // forward through 360 rather than back through 180.
        delta_ = to_ - from_;
        if (delta_ > 180) delta_ -= 360;
        if (delta_ < -180) delta_ += 360;
    }
}
void RotateTo::update(float t) {
    if (!target_) return;
    // A rotate-to ends on the angle asked for, not on an equivalent one a turn away (350 -> 10 is 10, not 370).
    if (t == 1 && !relative_) target_->setRotation(to_);
    else target_->setRotation(from_ + delta_ * t);
}

Ref<JumpTo> JumpTo::create(float d, Vec2 to, float h, int j) { return mk(new JumpTo(d, to, h, j)); }
Ref<JumpBy> JumpBy::create(float d, Vec2 by, float h, int j) {
    auto* a = new JumpBy(d, by, h, j);
    a->relative_ = true;
    return mk(a);
}
void JumpTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
    delta_ = relative_ ? to_ : to_ - from_;
}
void JumpTo::update(float t) {
    if (!target_) return;
    // Position within the current hop. With 2 jumps of height 50, t = 0.25 gives frac 0.5 and y =
    // 50, and t = 0.5 gives frac 0, back on the straight path. A jump count below 1 is treated as
    // 1.
    float frac = std::fmod(t * float(std::max(1, jumps_)), 1.0f);
    // An easing may pass a t above 1; without this a new hop would begin there.
    if (t >= 1) frac = 0;
    float y = height_ * 4 * frac * (1 - frac);
    if (t == 1) target_->setPosition(relative_ ? from_ + delta_ : to_);
    else target_->setPosition(from_ + delta_ * t + Vec2(0, y));
}

Ref<FadeTo> FadeTo::create(float d, uint8_t o) { return mk(new FadeTo(d, o)); }
// Fixes just the end: the fade begins at the opacity the node has at start, so a node already at
// 255 shows no change.
Ref<FadeIn> FadeIn::create(float d) { return mk(new FadeIn(d, 255)); }
Ref<FadeOut> FadeOut::create(float d) { return mk(new FadeOut(d, 0)); }
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(uint8_t(std::lround(from_ + (float(to_) - from_) * t)));
}

Ref<TintTo> TintTo::create(float d, Color3B c) { return mk(new TintTo(d, c)); }
void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (float(b) - a) * t)); };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

Ref<ProgressFromTo> ProgressFromTo::create(float d, float f, float t) { return mk(new ProgressFromTo(d, f, t)); }
Ref<ProgressTo> ProgressTo::create(float d, float to) {
    auto* a = new ProgressTo(d, 0, to);
    a->fromCurrent_ = true;
    return mk(a);
}
void ProgressFromTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (fromCurrent_)
        if (auto* p = dynamic_cast<PercentageTarget*>(t)) from_ = p->getPercentage();
}
void ProgressFromTo::update(float t) {
    // The cast goes sideways from Node to a separate interface. It gives null for a node without a
    // percentage and after stop, and then time passes with no effect.
    if (auto* p = dynamic_cast<PercentageTarget*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

// --- composition -------------------------------------------------------------
Sequence::Sequence(std::vector<Ref<FiniteTimeAction>> a) : ActionInterval(0), actions_(std::move(a)) {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    float sum = 0;
    for (auto& x : actions_) {
        sum += x->getDuration();
        // Durations 1, 0 and 0.5 give ends_ 1, 1, 1.5. A child starts at the end before it, so
        // indexes must match actions_.
        ends_.push_back(sum);
    }
    duration_ = sum;
}
Ref<Sequence> Sequence::create(std::vector<Ref<FiniteTimeAction>> a) { return mk(new Sequence(std::move(a))); }
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = -1;
}
void Sequence::stop() {
    if (current_ >= 0 && current_ < int(actions_.size())) actions_[size_t(current_)]->stop();
    current_ = -1;
    ActionInterval::stop();
}
// Walks the children in order and may finish several in one call. With ends 1, 1, 1.5 and now =
// 1.2, the first gets update(1), the zero-length second is started and gets update(1), and the
// third is started with local 0.4.
void Sequence::update(float t) {
    Ref<Action> keep(this); // a child may remove the target's actions, this one included
    double now = double(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!target_) return; // stopped by a child
        double start = i == 0 ? 0 : ends_[i - 1];
        double end = ends_[i];
        bool reached = now + kEps >= start || t >= 1;
        if (!reached) break;
        if (int(i) > current_) {
            // Finish the previous child and start this one.
            current_ = int(i);
            actions_[i]->startWithTarget(target_);
        }
        // Children already passed are not run again, which would fire their callbacks twice.
        if (int(i) < current_) continue;
        auto& a = actions_[i];
        bool finished = now + kEps >= end || t >= 1;
        float local = finished ? 1.f : float((now - start) / std::max(1e-9, end - start));
        a->update(local);
        if (!target_) return;
        if (!finished) break;
        if (i + 1 < actions_.size()) {
            // Zero-length children after this one run in the same step when their start has come.
            continue;
        }
    }
}

Spawn::Spawn(std::vector<Ref<FiniteTimeAction>> a) : ActionInterval(0), actions_(std::move(a)) {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    for (auto& x : actions_) duration_ = std::max(duration_, x->getDuration());
}
Ref<Spawn> Spawn::create(std::vector<Ref<FiniteTimeAction>> a) { return mk(new Spawn(std::move(a))); }
void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    done_.assign(actions_.size(), false);
    // All children read their start values here, before any of them is updated: a MoveTo beside a
    // Place begins from the position before the Place.
    for (auto& a : actions_) a->startWithTarget(t);
}
void Spawn::stop() {
    for (auto& a : actions_) a->stop();
    ActionInterval::stop();
}
void Spawn::update(float t) {
    Ref<Action> keep(this);
    double now = double(t) * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (done_[i]) continue;
        float d = actions_[i]->getDuration();
        // With children of length 1 and 2 and now = 1.5, the first gets 1 and the second 0.75. A
        // zero-length child gets 1 at once.
        float local = d <= 0 ? 1.f : float(std::min(1.0, now / d));
        if (t >= 1) local = 1;
        actions_[i]->update(local);
        // A finished child is left out from now on; otherwise a CallFunc would fire on each frame
        // until the longest child ends.
        if (local >= 1) done_[i] = true;
    }
}

Repeat::Repeat(const Ref<FiniteTimeAction>& a, unsigned times)
    : ActionInterval(a->getDuration() * float(times)), inner_(a), times_(times) {}
Ref<Repeat> Repeat::create(const Ref<FiniteTimeAction>& a, unsigned times) { return mk(new Repeat(a, times)); }
void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    total_ = 0;
    inner_->startWithTarget(t);
}
void Repeat::stop() {
    inner_->stop();
    ActionInterval::stop();
}
// Turns t into a count of cycles. With 3 times and t = 0.5, pos is 1.5: one cycle is completed
// with update(1), then the child is started again and gets update(0.5). A zero-length child runs
// all its times in one step.
void Repeat::update(float t) {
    Ref<Action> keep(this);
    if (times_ == 0) return;
    double pos = double(t) * times_;
    while (total_ + 1 <= pos + kEps && total_ < times_ && target_) {
        inner_->update(1);
        ++total_;
        // A fresh start makes relative actions add up: a MoveBy of 10 repeated 3 times moves 30.
        // After the last cycle there is no restart, so the end state stays.
        if (total_ < times_ && target_) inner_->startWithTarget(target_);
    }
    if (total_ < times_ && target_) inner_->update(float(pos - total_));
}

Ref<RepeatForever> RepeatForever::create(const Ref<ActionInterval>& a) {
    auto* r = new RepeatForever;
    r->inner_ = a;
    return mk(r);
}
void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
}
void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}
void RepeatForever::step(float dt) {
    Ref<Action> keep(this);
    inner_->step(dt);
    if (!target_) return;
    // A long step may span several whole cycles: run each of them (their callbacks included).
    for (int guard = 0; guard < 10000 && target_ && inner_->isDone(); ++guard) {
        // A step of 2.5 over a cycle of 1 leaves 1.5, then 0.5, which the last restart plays as a
        // partial step. The guard bounds the cycles run in one call.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // A zero-length child would never use up the remainder, so it runs once per step.
        if (over <= kEps || inner_->getDuration() <= 0) break;
        inner_->step(float(over));
    }
}

ActionEase::ActionEase(const Ref<ActionInterval>& a) : ActionInterval(a->getDuration()), inner_(a) {}
void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}
void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}
Ref<EaseBackIn> EaseBackIn::create(const Ref<ActionInterval>& a) { return mk(new EaseBackIn(a)); }
void EaseBackIn::update(float t) {
    const float s = 1.70158f;
    inner_->update(t >= 1 ? 1 : t * t * ((s + 1) * t - s));
}
Ref<EaseBackOut> EaseBackOut::create(const Ref<ActionInterval>& a) { return mk(new EaseBackOut(a)); }
// Runs past the end and settles back: at t = 0.5 the child gets about 1.088.
void EaseBackOut::update(float t) {
    const float s = 1.70158f;
    float u = t - 1;
    inner_->update(t >= 1 ? 1 : u * u * ((s + 1) * u + s) + 1);
}
Ref<EaseSineInOut> EaseSineInOut::create(const Ref<ActionInterval>& a) { return mk(new EaseSineInOut(a)); }
void EaseSineInOut::update(float t) { inner_->update(t >= 1 ? 1 : -0.5f * (std::cos(float(M_PI) * t) - 1)); }

// --- manager -----------------------------------------------------------------
ActionManager::Element* ActionManager::find(const Node* t) {
    auto it = index_.find(t);
    return it == index_.end() ? nullptr : &*it->second;
}
const ActionManager::Element* ActionManager::find(const Node* t) const {
    auto it = index_.find(t);
    return it == index_.end() ? nullptr : &*it->second;
}

// A node that already has actions keeps its own paused state, and the argument is ignored. The
// action must not be running elsewhere, as it holds one target and one progress.
void ActionManager::addAction(const Ref<Action>& action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        elements_.push_back(Element{target, {}, paused});
        index_[target] = std::prev(elements_.end());
        e = &elements_.back();
    }
    // An element whose actions all ended may outlive its node: take the new owner's state.
    if (e->actions.empty()) e->paused = paused;
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target)) {
        // The list is emptied before the actions are stopped, so it is consistent if stopping or
        // releasing one leads back here. The empty element stays until the sweep in update, so a
        // callback never invalidates a running pass.
        auto acts = std::move(e->actions);
        e->actions.clear();
        for (auto& a : acts) a->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Looks up by the action's own target: a stopped action has none, and a child of a Sequence
    // isn't in the node's list, so both are left alone.
    if (Element* e = find(action->getTarget())) {
        auto it = std::find(e->actions.begin(), e->actions.end(), action);
        if (it != e->actions.end()) {
            // Erasing may drop the last reference, and stop still has to run on the object.
            Ref<Action> keep = *it;
            e->actions.erase(it);
            keep->stop();
        }
    }
}

// Removes the first match only. Untagged actions share kInvalidTag, so that tag matches the oldest
// of them.
void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* e = find(target)) {
        for (auto it = e->actions.begin(); it != e->actions.end(); ++it)
            if ((*it)->getTag() == tag) {
                Ref<Action> keep = *it;
                e->actions.erase(it);
                keep->stop();
                return;
            }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = find(target))
        for (auto& a : e->actions)
            if (a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    return e ? e->actions.size() : 0;
}

// Nothing is remembered for a node without an entry; the paused argument of a later addAction
// decides.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}
void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::hasRunningActions() const {
    for (auto& e : elements_)
        if (!e.paused && !e.actions.empty()) return true;
    return false;
}

void ActionManager::update(float dt) {
    // Actions added during the pass (on any node) wait for the next frame, so a callback's
    // timing never depends on which node happens to be stepped first.
    std::vector<std::pair<const Node*, Ref<Action>>> pass;
    // The copies hold references, so an action removed by a callback stays alive until the pass
    // ends. A node paused now and resumed during the pass waits for the next frame.
    for (auto& e : elements_)
        if (!e.paused)
            for (auto& a : e.actions) pass.emplace_back(e.target, a);
    for (auto& [target, a] : pass) {
        Element* e = find(target);
        // Skip actions removed (or whose node was paused) by an earlier one in this pass.
        if (!e || e->paused) continue;
        if (std::find(e->actions.begin(), e->actions.end(), a) == e->actions.end()) continue;
        a->step(dt);
        if (a->isDone()) {
            // The step may have removed the action, so it is looked up again; one already removed
            // has been stopped and must not be stopped twice.
            e = find(target);
            if (!e) continue;
            auto pos = std::find(e->actions.begin(), e->actions.end(), a);
            if (pos != e->actions.end()) {
                e->actions.erase(pos);
                a->stop();
            }
        }
    }
    // Forget elements whose node has no actions left.
    for (auto i = elements_.begin(); i != elements_.end();) {
        if (i->actions.empty()) {
            // Index first: the key is read from the element that the next line destroys.
            index_.erase(i->target);
            i = elements_.erase(i);
        } else {
            ++i;
        }
    }
}

} // namespace eng
