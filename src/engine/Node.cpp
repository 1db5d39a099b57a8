/*
 * Keeps a tree of nodes in drawing order and carries transforms, lifecycle events, actions and
 * timers through it. A parent holds its children by Ref while the link back up is a raw pointer,
 * so detaching and destruction must clear it. Joining a running parent sends the enter events and
 * leaving it sends the exit events; running_ also decides whether new actions and timers start
 * paused. Drawing descends through visit, which combines each node's transform, tint and opacity
 * with what its parent hands down.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace eng {

namespace {
// One counter shared by the whole program: a later insertion or reorder gets a higher number,
// which settles ties between equal z values.
unsigned g_arrival = 0;
// Compares z first, then arrival. Children with (z, arrival) of (0, 7), (-1, 9) and (0, 3) end up
// as (-1, 9), (0, 3), (0, 7).
bool childOrder(const Ref<Node>& a, const Ref<Node>& b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}
} // namespace

// A rotated rectangle is no longer axis-aligned, so all four corners are transformed and the
// smallest upright box around them is returned. A 2 by 2 square turned by 45 degrees gives a box
// about 2.83 on each side.
Rect rectApplyTransform(const Rect& r, const AffineTransform& t) {
    Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                 t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Node::Node() = default;

// Actions and timers are keyed by this address, so they must go before it becomes invalid. The
// null check lets a node be destroyed when there is no Director.
Node::~Node() {
    auto* d = Director::peekInstance();
    if (d) {
        d->getActionManager().removeAllActionsFromTarget(this);
        d->getScheduler().unscheduleAllForTarget(this);
        d->forgetNode(this);
    }
    // Children may outlive this node through other references; their raw parent pointer must not
    // dangle. They get no exit events or cleanup here.
    for (auto& c : children_) c->setParent(nullptr);
}

Ref<Node> Node::create() { return Ref<Node>(new Node); }

void Node::markDirty() {
    if (auto* d = Director::peekInstance()) d->setNeedsRedraw();
}

void Node::addChild(const Ref<Node>& child, int zOrder, int tag) {
    if (!child || child.get() == this) return;
    // A node cannot hold one of its own ancestors: the tree would become a loop.
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == child.get()) {
            log("[engine] addChild: a node cannot be added below itself; ignored");
            return;
        }
    if (child->parent_) {
        log("[engine] addChild: node already has a parent; detached first");
        // Without cleanup the child keeps its actions and timers across the move, though it still
        // gets exit events if the old parent was running.
        child->removeFromParentAndCleanup(false);
    }
    // The sort fields are set before the insertion below, because the search compares the child by
    // them.
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    // Kept sorted at all times so that anyone walking the children sees the drawing order.
    children_.insert(std::upper_bound(children_.begin(), children_.end(), child, childOrder), child);
    markDirty();
    // Under a parent that is not running nothing is sent now; the parent's own onEnter reaches the
    // child later.
    if (running_) {
        child->onEnter();
        // While this subtree is still entering, the pending pass below us delivers it.
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

// Exit events and cleanup run while the child is still linked, so its handlers can still reach the
// parent. The index must be valid on entry.
void Node::detachChild(size_t index, bool cleanup) {
    Ref<Node> child = children_[index]; // keep alive through the exit events
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Indices may have moved if an exit handler changed the children.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    markDirty();
}

// Matches direct children by address and ignores anything else. It returns right after detaching,
// since the vector has changed under the loop.
void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
}

// Removes just the first match in drawing order; other children with the same tag stay.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

// Each child is tested before its subtree, and that whole subtree before the next sibling. A
// grandchild under the first child therefore wins over a matching second child.
Node* Node::findDescendantByTag(int tag) const {
    for (auto& c : children_) {
        if (c->tag_ == tag) return c.get();
        if (Node* n = c->findDescendantByTag(tag)) return n;
    }
    return nullptr;
}

// The child gets a new arrival number even when z is unchanged, so it moves behind its equals in
// the list and is drawn over them.
void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    childrenDirty_ = true;
    sortChildrenIfNeeded();
    markDirty();
}

void Node::setLocalZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else zOrder_ = z;
}

// The root of the tree decides: a detached subtree whose root is not a Scene gives null, and a
// Scene gives itself.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), childOrder);
    childrenDirty_ = false;
}

// An unchanged value returns early, so setting the same position every frame does not force a
// redraw.
void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markDirty();
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markDirty();
}
void Node::setContentSize(Size s) {
    size_ = s;
    markDirty();
}
void Node::setScaleX(float s) {
    if (s == scaleX_) return;
    scaleX_ = s;
    markDirty();
}
void Node::setScaleY(float s) {
    if (s == scaleY_) return;
    scaleY_ = s;
    markDirty();
}
void Node::setRotation(float d) {
    if (d == rotation_) return;
    rotation_ = d;
    markDirty();
}
void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    markDirty();
}
void Node::setColor(Color3B c) {
    color_ = c;
    markDirty();
}
void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    markDirty();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    // local = T(position) * R(rotation, clockwise) * S(scale) * T(-anchor)
    Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Position then names the lower-left corner, while scale and rotation still pivot on the
    // anchor. With size 100 by 50, anchor (0.5, 0.5) and position (0, 0), pos becomes (50, 25) and
    // an unscaled node gets a translation of zero.
    if (ignoreAnchor_) pos += ap;
    // rotation_ is clockwise, but this matrix turns counter-clockwise for positive angles, hence
    // the minus.
    float rad = -rotation_ * float(M_PI) / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    if (rotation_ == 0) cs = 1, sn = 0;
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // The translation is chosen so that the anchor point lands exactly on pos. At scale 2 with an
    // anchor 50 units in, tx is pos.x - 100.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Ancestors multiply on the left, so the local transform applies first and the root's last.
    // Nothing is cached; the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return rectApplyTransform(Rect(0, 0, size_.width, size_.height), getNodeToParentTransform());
}

Rect Node::getWorldBoundingBox() const {
    return rectApplyTransform(Rect(0, 0, size_.width, size_.height), getNodeToWorldTransform());
}

// Event passes walk a copy of the children, skipping any that a handler removed meanwhile
// (they already had their exit events, or never joined).
void Node::onEnter() {
    // Set before the children are walked, so a child added by a handler enters at once through
    // addChild; the running_ test below prevents a second onEnter.
    running_ = true;
    transitionFinished_ = false;
    resume();
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}
void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
}
void Node::onExitTransitionDidStart() {
    transitionFinished_ = false;
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}
void Node::onExit() {
    pause();
    running_ = false;
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}
// Removes actions and timers throughout the subtree, where pause only suspends this node's own.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->cleanup();
}

Action* Node::runAction(const Ref<Action>& action) {
    if (!action) return nullptr;
    // A node outside the running scene registers its action as paused; resume in onEnter starts
    // it.
    Director::getInstance().getActionManager().addAction(action, this, !running_);
    markDirty();
    return action.get();
}
void Node::stopAllActions() {
    if (auto* d = Director::peekInstance()) d->getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* a) { Director::getInstance().getActionManager().removeAction(a); }
void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    Director::getInstance().getScheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}
// An interval of 0 with 0 repeats means one run after the delay.
void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    schedule(std::move(fn), key, 0, 0, delay);
}
void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(this, key);
}
void Node::unscheduleAllCallbacks() {
    if (auto* d = Director::peekInstance()) d->getScheduler().unscheduleAllForTarget(this);
}
void Node::scheduleUpdate() {
    // The fixed key means a second call replaces the timer instead of updating twice per frame.
    // Any other timer under "update" on this node would be replaced too.
    schedule([this](float dt) { update(dt); }, "update", 0);
}
void Node::unscheduleUpdate() { unschedule("update"); }
void Node::update(float) {}

void Node::pause() {
    auto& d = Director::getInstance();
    d.getActionManager().pauseTarget(this);
    d.getScheduler().pauseTarget(this);
}
void Node::resume() {
    auto& d = Director::getInstance();
    d.getActionManager().resumeTarget(this);
    d.getScheduler().resumeTarget(this);
}

DrawState Node::childState(const DrawState& parent) const {
    DrawState s;
    s.toTarget = parent.toTarget * getNodeToParentTransform();
    // A node that does not cascade starts its children's chain afresh.
    s.opacity = cascadeOpacity_ ? parent.opacity * (opacity_ / 255.f) : 1.f;
    if (cascadeColor_)
        s.color = {uint8_t(parent.color.r * color_.r / 255), uint8_t(parent.color.g * color_.g / 255),
                   uint8_t(parent.color.b * color_.b / 255)};
    else
        s.color = Color3B::WHITE;
    return s;
}

void Node::visit(Renderer& r, const DrawState& parent) {
    if (!visible_) return;
    sortChildrenIfNeeded();
    // The node's own drawing uses its tint and opacity even when cascading is off; the cascade
    // flags affect only what childState passes down.
    DrawState own;
    own.toTarget = parent.toTarget * getNodeToParentTransform();
    own.opacity = parent.opacity * (opacity_ / 255.f);
    own.color = {uint8_t(parent.color.r * color_.r / 255), uint8_t(parent.color.g * color_.g / 255),
                 uint8_t(parent.color.b * color_.b / 255)};
    DrawState kids = childState(parent);
    // One index serves both loops and relies on the sorted order. With z values -1, 0 and 2 the
    // first loop stops at 1, this node draws, and the rest follow on top.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(r, kids);
    draw(r, own);
    for (; i < children_.size(); ++i) children_[i]->visit(r, kids);
}

void Node::draw(Renderer&, const DrawState&) {}

Scene::Scene() {
    // The scene is placed by its corner but scales and rotates about its centre. Its size keeps
    // the default when no Director exists yet.
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    if (auto* d = Director::peekInstance()) size_ = d->getWinSize();
}
Ref<Scene> Scene::create() { return Ref<Scene>(new Scene); }

} // namespace eng
