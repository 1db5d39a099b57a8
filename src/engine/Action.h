/*
 * Defines the instant and timed changes that can run on a Node, the containers that combine them,
 * and the manager that holds them. startWithTarget binds an action to its target, step advances it
 * and stop unbinds it; interval actions turn the time from step into a t for update. Containers
 * and easings hold other actions by Ref, and apart from RepeatForever they call update directly,
 * so an action used inside them must do its work in update, not in step. An object carries its own
 * target and progress, so it can run on one node at a time.
 */
#pragma once
// Actions change a node over time. One ActionManager entry per node; stepped by the Director.
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Node;

class Action : public RefCounted {
  public:
    static constexpr int kInvalidTag = -1;
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Clears target_, which running containers test to see whether a callback stopped them.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    virtual void step(float dt) = 0;
    // t in [0, 1]; finite-time actions only.
    virtual void update(float t) { (void)t; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

  protected:
    // Not owned. Null before the start and after stop.
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }

  protected:
    // In the unit of dt. Instant actions keep 0, so containers give them t = 1 as soon as they are
    // reached.
    float duration_ = 0;
};

class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* t) override { FiniteTimeAction::startWithTarget(t); done_ = false; }
    // Used when the action is added to a node directly. Sequence, Spawn and Repeat call update(1)
    // themselves, so done_ stays false there.
    void step(float) override { update(1); done_ = true; }

  private:
    bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
  public:
    bool isDone() const override;
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float d) { duration_ = d; }
    // A double, so that adding many small frame times loses little. It can run past the duration.
    double elapsed_ = 0;
};

// --- instant ---------------------------------------------------------------
class CallFunc : public ActionInstant {
  public:
    static Ref<CallFunc> create(std::function<void()> fn);
    void update(float) override;

  private:
    std::function<void()> fn_;
};
class Show : public ActionInstant {
  public:
    static Ref<Show> create();
    void update(float) override;
};
class Hide : public ActionInstant {
  public:
    static Ref<Hide> create();
    void update(float) override;
};
class Place : public ActionInstant {
  public:
    static Ref<Place> create(Vec2 p);
    void update(float) override;

  private:
    Vec2 p_;
};
class RemoveSelf : public ActionInstant {
  public:
    static Ref<RemoveSelf> create(bool cleanup = true);
    void update(float) override;

  private:
    bool cleanup_ = true;
};

// --- interval --------------------------------------------------------------
class DelayTime : public ActionInterval {
  public:
    // Keeps the empty update of Action: it just takes up time, as a gap in a Sequence.
    static Ref<DelayTime> create(float d);

  private:
    using ActionInterval::ActionInterval;
};

class MoveTo : public ActionInterval {
  public:
    static Ref<MoveTo> create(float d, Vec2 to);
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    MoveTo(float d, Vec2 to) : ActionInterval(d), to_(to) {}
    Vec2 to_, from_, delta_;
    // When true, to_ holds an offset from the start instead of an end position. MoveBy sets it in
    // create and otherwise shares this code; the other To and By pairs work the same way, with
    // ScaleBy taking factors.
    bool relative_ = false;
};
class MoveBy : public MoveTo {
  public:
    static Ref<MoveBy> create(float d, Vec2 by);

  private:
    using MoveTo::MoveTo;
};

class ScaleTo : public ActionInterval {
  public:
    static Ref<ScaleTo> create(float d, float s) { return create(d, s, s); }
    static Ref<ScaleTo> create(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float endX_, endY_, startX_ = 1, startY_ = 1, dX_ = 0, dY_ = 0;
    bool relative_ = false;
};
class ScaleBy : public ScaleTo {
  public:
    static Ref<ScaleBy> create(float d, float s) { return create(d, s, s); }
    static Ref<ScaleBy> create(float d, float sx, float sy);

  private:
    using ScaleTo::ScaleTo;
};

class RotateTo : public ActionInterval {
  public:
    static Ref<RotateTo> create(float d, float angle);
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    RotateTo(float d, float a) : ActionInterval(d), to_(a) {}
    float to_, from_ = 0, delta_ = 0;
    bool relative_ = false;
};
class RotateBy : public RotateTo {
  public:
    static Ref<RotateBy> create(float d, float angle);

  private:
    using RotateTo::RotateTo;
};

class JumpTo : public ActionInterval {
  public:
    static Ref<JumpTo> create(float d, Vec2 to, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    JumpTo(float d, Vec2 to, float h, int j) : ActionInterval(d), to_(to), height_(h), jumps_(j) {}
    Vec2 to_, from_, delta_;
    // Peak of each hop above the straight line from start to end.
    float height_;
    int jumps_;
    bool relative_ = false;
};
class JumpBy : public JumpTo {
  public:
    static Ref<JumpBy> create(float d, Vec2 by, float height, int jumps);

  private:
    using JumpTo::JumpTo;
};

class FadeTo : public ActionInterval {
  public:
    static Ref<FadeTo> create(float d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), to_(o) {}
    uint8_t to_, from_ = 255;
};
class FadeIn : public FadeTo {
  public:
    static Ref<FadeIn> create(float d);

  private:
    using FadeTo::FadeTo;
};
class FadeOut : public FadeTo {
  public:
    static Ref<FadeOut> create(float d);

  private:
    using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
  public:
    static Ref<TintTo> create(float d, Color3B to);
    void startWithTarget(Node* t) override;
    void update(float t) override;

  private:
    TintTo(float d, Color3B c) : ActionInterval(d), to_(c) {}
    Color3B to_, from_;
};

// Implemented by nodes whose percentage (0..100) progress actions drive (ProgressTimer).
class PercentageTarget {
  public:
    virtual ~PercentageTarget() = default;
    virtual void setPercentage(float p) = 0;
    virtual float getPercentage() const = 0;
};

// Drives a PercentageTarget's percentage.
class ProgressFromTo : public ActionInterval {
  public:
    static Ref<ProgressFromTo> create(float d, float from, float to);
    void startWithTarget(Node* t) override;
    void update(float t) override;

  protected:
    ProgressFromTo(float d, float f, float t) : ActionInterval(d), from_(f), to_(t) {}
    float from_, to_;
    // Makes from_ be read from the target at start; set by ProgressTo.
    bool fromCurrent_ = false;
};
class ProgressTo : public ProgressFromTo {
  public:
    static Ref<ProgressTo> create(float d, float to);

  private:
    using ProgressFromTo::ProgressFromTo;
};

class Sequence : public ActionInterval {
  public:
    static Ref<Sequence> create(std::vector<Ref<FiniteTimeAction>> actions);
    // Takes Refs of different action types. A RepeatForever is not a FiniteTimeAction and doesn't
    // convert, so an endless child is refused at compile time.
    template <class... A> static Ref<Sequence> make(A&&... a) {
        return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(a)...});
    }
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;

  private:
    explicit Sequence(std::vector<Ref<FiniteTimeAction>> a);
    std::vector<Ref<FiniteTimeAction>> actions_;
    std::vector<float> ends_; // cumulative end times
    // Index of the child last started, -1 when none is; the children below it have had their final
    // update.
    int current_ = -1;
};

class Spawn : public ActionInterval {
  public:
    static Ref<Spawn> create(std::vector<Ref<FiniteTimeAction>> actions);
    template <class... A> static Ref<Spawn> make(A&&... a) {
        return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(a)...});
    }
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;

  private:
    explicit Spawn(std::vector<Ref<FiniteTimeAction>> a);
    std::vector<Ref<FiniteTimeAction>> actions_;
    // One flag for each child, set after its final update so it isn't updated again.
    std::vector<bool> done_;
};

class Repeat : public ActionInterval {
  public:
    static Ref<Repeat> create(const Ref<FiniteTimeAction>& a, unsigned times);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;

  private:
    Repeat(const Ref<FiniteTimeAction>& a, unsigned times);
    Ref<FiniteTimeAction> inner_;
    // total_ counts the cycles finished since the start; it never exceeds times_.
    unsigned times_, total_ = 0;
};

// Derives from Action directly because it has no duration. It steps its child with real time
// instead of passing a t, and needs an ActionInterval to read how far the child overran.
class RepeatForever : public Action {
  public:
    static Ref<RepeatForever> create(const Ref<ActionInterval>& a);
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    // The manager therefore doesn't drop it on its own; it runs until it is removed.
    bool isDone() const override { return false; }

  private:
    Ref<ActionInterval> inner_;
};

// Bends time for one child: it takes the child's duration, keeps its own clock and hands the child
// an altered t, which may fall outside 0 to 1 in the Back variants.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* t) override;
    void stop() override;

  protected:
    explicit ActionEase(const Ref<ActionInterval>& a);
    Ref<ActionInterval> inner_;
};
class EaseBackIn : public ActionEase {
  public:
    static Ref<EaseBackIn> create(const Ref<ActionInterval>& a);
    void update(float t) override;

  private:
    using ActionEase::ActionEase;
};
class EaseBackOut : public ActionEase {
  public:
    static Ref<EaseBackOut> create(const Ref<ActionInterval>& a);
    void update(float t) override;

  private:
    using ActionEase::ActionEase;
};
// Slow at both ends: t = 0.25 becomes about 0.146, while 0.5 stays 0.5.
class EaseSineInOut : public ActionEase {
  public:
    static Ref<EaseSineInOut> create(const Ref<ActionInterval>& a);
    void update(float t) override;

  private:
    using ActionEase::ActionEase;
};

class ActionManager {
  public:
    void addAction(const Ref<Action>& action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    // The result is borrowed, and null when there is no match; hold a Ref to keep it.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    // Any running, unpaused action (the compositor recomposes while one runs).
    bool hasRunningActions() const;

  private:
    struct Element {
        // Not owned, and used as a key without being followed.
        Node* target;
        std::vector<Ref<Action>> actions;
        bool paused;
    };
    // A list, as its iterators and element addresses stay valid while callbacks add entries during
    // an update; index_ relies on that. Entries left empty are swept at the end of update.
    std::list<Element> elements_;
    std::unordered_map<const Node*, std::list<Element>::iterator> index_;
    Element* find(const Node* t);
    const Element* find(const Node* t) const;
};

} // namespace eng
