/*
 * Passes touches down a tree of layers, and builds such trees from layout entries. A layer with a
 * platform listener receives each event in onTouch, which offers it to the responders in priority
 * order and, unless one swallows it, handles it itself. A responder hit by the "began" becomes a
 * holder: its priority is raised to MAX_TOUCH_PRIORITY, so later events reach it without a hit
 * test, and the end of the touch gives the old priority back. Responder lists hold plain pointers,
 * so the destructor and the set of live layers keep dead ones from being followed.
 */
#include "framework/Layer.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Director.h"
#include "native/Global.h"
#include "native/Utils.h"

using namespace eng;

void registerFrameworkClasses(); // FrameworkClasses.cpp

namespace {

// Shared by all layers. While set, a "began" reaching a layer still in a touch closes that touch;
// the next event that passes onTouch's first checks clears it.
bool g_touchIntercepted = false;
// Among equal priorities the most recently registered responder comes first; a running
// sequence number keeps that order through every re-sort.
unsigned long g_responderSeq = 0;

std::map<std::string, Layer::Factory>& registry() {
    static std::map<std::string, Layer::Factory> r;
    return r;
}

void ensureFrameworkClasses() {
    // Single-threaded; the flag is set first because registration re-enters here.
    static bool done = false;
    if (done) return;
    done = true;
    registerFrameworkClasses();
}

// Every layer alive. A layer taken off a list by removeAllTouchResponders keeps its dispatcher
// field, which may outlive the dispatcher: it is only followed while the dispatcher lives.
// Both are never destroyed: layers held by globals are released after static destruction.
std::unordered_set<const Layer*>& liveLayers() {
    static auto* s = new std::unordered_set<const Layer*>;
    return *s;
}

} // namespace

void logAttributeMismatch(const std::string& name) {
    eng::log("=======invalid attribute value:------>\t%s", name.c_str());
}

Layer::Layer() {
    liveLayers().insert(this);
    // A new layer covers the window from its lower-left corner, so until it gets another size its
    // hit box is the whole window.
    setAnchorPoint({0, 0});
    if (auto* d = Director::peekInstance()) setContentSize(d->getWinSize());
    else setContentSize(Director::getInstance().getWinSize());
}

Layer::~Layer() {
    liveLayers().erase(this);
    // Both directions are cut: the dispatcher must not walk a dead responder, and this layer's own
    // responders must not point back to it.
    if (Layer* d = getTouchDispatcher()) {
        auto& list = d->touchResponders_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (Layer* r : touchResponders_) r->touchDispatcher_ = nullptr;
}

Ref<Layer> Layer::create() { return Ref<Layer>(new Layer); }

void Layer::registerClass(const std::string& name, Factory f) {
    // The framework's classes go in first, so a class registered under one of their names replaces
    // theirs instead of being overwritten later.
    ensureFrameworkClasses();
    registry()[name] = std::move(f);
}

Ref<Layer> Layer::createByClassName(const std::string& name) {
    ensureFrameworkClasses();
    auto it = registry().find(name);
    if (it == registry().end() || !it->second) return nullptr;
    return it->second();
}

Layer* Layer::getTouchDispatcher() const {
    // The pointer is looked up as a bare address and not followed, since the layer behind it may
    // be gone.
    return touchDispatcher_ && liveLayers().count(touchDispatcher_) ? touchDispatcher_ : nullptr;
}

// --- hit test and dispatch ------------------------------------------------------------

bool Layer::hitBoxContains(float x, float y) const {
    Size s = getContentSize();
    // The scaled box grows evenly on both sides: a width of 100 with touchHitScaleX 1.5 gives 150,
    // from -25 to 125 before moveTouchOffset shifts it.
    float w = s.width * touchHitScaleX, h = s.height * touchHitScaleY;
    Rect box(-(w - s.width) / 2 + moveTouchOffset.x, -(h - s.height) / 2 + moveTouchOffset.y, w, h);
    return box.containsPoint(convertToNodeSpace(Vec2(x, y)));
}

bool Layer::touchHit(float x, float y) {
    if (!isTouchEnabled || !isVisible()) return false;
    if (!hitBoxContains(x, y)) return false;
    Vec2 p = convertToNodeSpace(Vec2(x, y));
    if (touchThroughTransparentStrict) {
        eng::log("+++++ touchThroughTransparentStrict +++++");
        return !Utils::transparentHitTest(this, p);
    }
    if (touchThroughTransparent) {
        // The layer counts as hit only where one of its responders is, so a touch on its empty
        // area goes on to whatever lies behind. With no responders it is never hit.
        for (Layer* r : touchResponders_)
            if (r->touchHit(x, y)) return true;
        return false;
    }
    return true;
}

bool Layer::onTouch(TouchPhase phase, float x, float y) {
    if (G::isAndroid && G::isBackground) {
        eng::log("++++++ discard touch events when application is in background ++++++");
        return false;
    }
    Ref<Layer> keep(this);
    // Suspended, the layer takes no new touch; a touch already in progress is finished as usual
    // so that its holders get their priorities back.
    if (phase == TouchPhase::Began && dispatchSuspended_ > 0) return false;
    if (phase == TouchPhase::Began) {
        if (touchHasBegan) {
            // Ends the touch left open so that the next "began" can be taken; this one is refused
            // either way.
            if (g_touchIntercepted) onTouch(TouchPhase::Ended, x, y);
            return false;
        }
        touchHasBegan = true;
    } else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // An end without a "began" is ignored, so a touch that was already closed or refused does
        // not run the end handlers again.
        if (!touchHasBegan) return true;
        touchHasBegan = false;
    }
    g_touchIntercepted = false;

    const bool began = phase == TouchPhase::Began;
    const bool finishing = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // A refused "began" gets no later events from above. Nothing of it may stay in progress,
    // or the responders it made holders would take every event of the following touches and
    // this layer would refuse them: the holders that took it are cancelled, all get their
    // priority back.
    std::vector<Ref<Layer>> madeHolders;
    auto refuse = [&] {
        touchHasBegan = false;
        for (auto& h : madeHolders) {
            // A holder taken off its list by a handler has its old priority back already and is
            // left alone.
            if (h->touchPriority_ != MAX_TOUCH_PRIORITY) continue;
            // A holder whose own refuse ran has touchHasBegan cleared, so this stops at the check
            // above and its end handlers do not run.
            h->onTouch(TouchPhase::Cancelled, x, y);
            h->setTouchPriority(h->oldTouchPriority);
        }
        return false;
    };
    // A copy, because handlers may add or remove responders and each setTouchPriority re-sorts the
    // list. The references keep the layers alive until the walk ends.
    std::vector<Ref<Layer>> walk(touchResponders_.begin(), touchResponders_.end());
    for (auto& r : walk) {
        // Only a "began" is hit-tested. A finger that slides off a holder still sends it the moves
        // and the end.
        bool candidate = r->touchPriority_ == MAX_TOUCH_PRIORITY || (began && r->touchHit(x, y));
        if (!candidate) continue;
        if (began) {
            // Saved before the raise, because the re-sort inside setTouchPriority orders holders
            // by this value.
            r->oldTouchPriority = r->touchPriority_;
            r->setTouchPriority(MAX_TOUCH_PRIORITY);
            madeHolders.push_back(r);
        }
        bool answer = r->onTouch(phase, x, y);
        if (finishing) r->setTouchPriority(r->oldTouchPriority);
        // A swallowing responder settles the event: later responders and this layer's own handlers
        // do not see it. Without swallowTouch the answer is dropped and the walk goes on.
        if (r->swallowTouch) return began && !answer ? refuse() : answer;
    }
    switch (phase) {
    case TouchPhase::Began: return onTouchBegan(x, y) ? true : refuse();
    case TouchPhase::Moved: onTouchMoved(x, y); return true;
    default:
        // An end and a cancel share onTouchEnded; this flag, valid only during the call, lets an
        // override tell them apart, as ButtonLayer does to withhold its click.
        touchCancelled_ = phase == TouchPhase::Cancelled;
        onTouchEnded(x, y);
        touchCancelled_ = false;
        return true;
    }
}

bool Layer::onTouchBegan(float x, float y) {
    if (touchBeganHandler) return touchBeganHandler(this, x, y);
    return true;
}

void Layer::onTouchMoved(float x, float y) {
    if (touchMovedHandler) touchMovedHandler(this, x, y);
}

void Layer::onTouchEnded(float x, float y) {
    // The ended handler may release the layer, and tapHandler is read after it.
    Ref<Layer> keep(this);
    if (touchEndedHandler) touchEndedHandler(this, x, y);
    if (tapHandler) tapHandler(this);
}

// --- responder list ---------------------------------------------------------------------

void Layer::addToTouchResponders(Layer* layer) {
    if (!layer || layer == this) return;
    // A layer has one dispatcher at a time. Removal from the old one turns touch off and clears
    // the field, so both are set again below.
    if (Layer* d = layer->getTouchDispatcher(); d && d != this) d->removeFromTouchResponders(layer);
    touchResponders_.erase(std::remove(touchResponders_.begin(), touchResponders_.end(), layer),
                           touchResponders_.end());
    layer->isTouchEnabled = true;
    layer->touchDispatcher_ = this;
    layer->responderSeq_ = ++g_responderSeq;
    // Goes in before the first responder of equal or lower priority: a 3 added to 5, 3, 3, 1 lands
    // right after the 5, where a re-sort by sequence number would also put it.
    auto at = std::find_if(touchResponders_.begin(), touchResponders_.end(),
                           [&](Layer* r) { return r->touchPriority_ <= layer->touchPriority_; });
    touchResponders_.insert(at, layer);
}

void Layer::removeFromTouchResponders(Layer* layer) {
    if (!layer) return;
    auto it = std::find(touchResponders_.begin(), touchResponders_.end(), layer);
    if (it == touchResponders_.end()) return;
    touchResponders_.erase(it);
    layer->isTouchEnabled = false;
    layer->touchDispatcher_ = nullptr;
    layer->dropHolderPriority();
}

// Unlike removeFromTouchResponders, this leaves isTouchEnabled and the dispatcher field of the
// removed layers as they were.
void Layer::removeAllTouchResponders() {
    auto removed = std::move(touchResponders_);
    touchResponders_.clear();
    for (Layer* r : removed) r->dropHolderPriority();
}

// Writes the field without a re-sort; the callers have already taken the layer off the list.
void Layer::dropHolderPriority() {
    // Added again later, a holder's priority would make it take every touch without a hit test.
    if (touchPriority_ == MAX_TOUCH_PRIORITY) touchPriority_ = oldTouchPriority;
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    if (Layer* d = getTouchDispatcher()) d->reorderTouchResponders();
}

void Layer::reorderTouchResponders() {
    std::stable_sort(touchResponders_.begin(), touchResponders_.end(), [](Layer* a, Layer* b) {
        if (a->touchPriority_ != b->touchPriority_) return a->touchPriority_ > b->touchPriority_;
        // Holders keep the order in which the touch found them, so every later event of the
        // touch walks them as its "began" did and a swallowing one cannot starve an earlier one.
        if (a->touchPriority_ == MAX_TOUCH_PRIORITY && a->oldTouchPriority != b->oldTouchPriority)
            return a->oldTouchPriority > b->oldTouchPriority;
        return a->responderSeq_ > b->responderSeq_;
    });
}

// --- platform input ---------------------------------------------------------------------

void Layer::enableTouchDispatching(bool on) {
    auto& d = Director::getInstance();
    if (on) {
        // A non-zero id means a listener is registered, so a repeated call does not deliver each
        // event twice.
        if (touchListenerId_) return;
        TouchListener l;
        l.began = [this](const Touch& t) { return onTouch(TouchPhase::Began, t.location.x, t.location.y); };
        l.moved = [this](const Touch& t) { onTouch(TouchPhase::Moved, t.location.x, t.location.y); };
        l.ended = [this](const Touch& t) { onTouch(TouchPhase::Ended, t.location.x, t.location.y); };
        l.cancelled = [this](const Touch& t) { onTouch(TouchPhase::Cancelled, t.location.x, t.location.y); };
        touchListenerId_ = d.addTouchListener(this, std::move(l));
    } else if (touchListenerId_) {
        d.removeListener(touchListenerId_);
        touchListenerId_ = 0;
    }
}

// Suspensions are counted: two need two resumes, and a surplus resume is ignored.
void Layer::suspendTouchDispatch() { ++dispatchSuspended_; }
void Layer::resumeTouchDispatch() {
    if (dispatchSuspended_ > 0) --dispatchSuspended_;
}

void Layer::setGlobalTouchIntercepted(bool flag) { g_touchIntercepted = flag; }
bool Layer::isGlobalTouchIntercepted() { return g_touchIntercepted; }

void Layer::enableKeypadHandling(bool on) {
    if (!G::isAndroid) return;
    auto& d = Director::getInstance();
    if (on) {
        if (keyListenerId_) return;
        keyListenerId_ = d.addKeyListener(this, [](KeyCode k) {
            if (k != KeyCode::Back) return;
            Utils::sharedUtils().startAlertView(
                "", i18n::tr(kQuitQuestion), i18n::tr("Yes"), i18n::tr("Cancel"),
                [](const std::string& answer) {
                    // The answer is compared with a fixed name, not the button's text, which is
                    // translated.
                    if (answer == "alertViewYes") Director::getInstance().end();
                });
        });
    } else if (keyListenerId_) {
        d.removeListener(keyListenerId_);
        keyListenerId_ = 0;
    }
}

Action* Layer::runActionSafe(const Ref<FiniteTimeAction>& action) {
    if (!action) return nullptr;
    // The stopped action never reaches its restore step, so the saved flag is put back here.
    // Otherwise the "off" set for that action would be saved as the layer's normal value, and
    // touch would stay off for good.
    if (safeAction_) {
        stopAction(safeAction_.get());
        if (safeSavedTouch_) isTouchEnabled = *safeSavedTouch_;
        safeSavedTouch_.reset();
    }
    // Off at once, not at the sequence's first step: the input of this frame is dispatched
    // before the next action update, and a touch in between would grab the layer again.
    safeSavedTouch_ = isTouchEnabled;
    isTouchEnabled = false;
    auto restore = CallFunc::create([this] {
        if (safeSavedTouch_) isTouchEnabled = *safeSavedTouch_;
        safeSavedTouch_.reset();
    });
    safeAction_ = Sequence::make(action, restore);
    return runAction(safeAction_);
}

void Layer::setTouchEnabledPastSafeAction(bool on) {
    // During a safe action the wish is only stored, and restore applies it. If a button's interval
    // ends in mid-move, true is saved while touch stays off until the move ends; if the move ends
    // first, the saved false keeps touch off until the timer.
    if (safeSavedTouch_) safeSavedTouch_ = on;
    isTouchEnabled = on && !safeSavedTouch_;
}

// --- layout -----------------------------------------------------------------------------

void Layer::layout(const std::vector<LayoutEntry>& entries) {
    for (const LayoutEntry& e : entries) {
        Ref<Layer> child = createByClassName(e.className);
        if (!child) {
            eng::log("=======invalid class:------>\t%s", e.className.c_str());
            // The entry's nested layout is skipped with it.
            continue;
        }
        Ref<Sprite> sprite;
        if (e.image) sprite = Sprite::create(*e.image);
        else if (e.spriteFrameName) sprite = Sprite::createWithSpriteFrameName(*e.spriteFrameName);
        const bool unreadable = e.image && !sprite;
        if (unreadable) sprite = child->pictureStandIn(*e.image);
        if (sprite) child->applyLayoutSprite(sprite);
        if (e.width && e.height) child->setContentSize(Size(*e.width, *e.height));
        // A picture that could not be made leaves an empty box, not an invisible one as large
        // as the window that would take every touch of its parent.
        else if (e.image && !sprite) child->setContentSize(Size());
        Size cs = child->getContentSize();
        // Half the unscaled size is added to the entry's position: 100 by 40 at (10, 20) goes to
        // (60, 40).
        child->setPosition(e.x + cs.width / 2, e.y + cs.height / 2);
        if (e.color) child->setColor(*e.color);
        if (e.visible) child->setVisible(*e.visible);
        if (e.scale) child->setScale(*e.scale);
        if (unreadable) eng::log("=======invalid image path:------>\t%s", e.image->c_str());
        if (!e.tag) eng::log("=======invalid tag:------>\t%s", "nil");
        addChild(child, e.z, e.tag.value_or(-1));
        if (e.touch >= 0) {
            // Set before the layer is listed, since its place in the list depends on it. A
            // negative touch value leaves the child off the list.
            child->setTouchPriority(e.touch);
            addToTouchResponders(child.get());
        }
        // Applied after addToTouchResponders, which turns touch on, so an isTouchEnabled attribute
        // has the last word.
        for (const Attribute& a : e.attributes) child->setAttribute(a.name, a.value);
        if (!e.layout.empty()) child->layout(e.layout);
    }
}

bool Layer::setAttribute(const std::string& name, const AttributeValue& v) {
    if (name == "isTouchEnabled") return assignAttribute(name, v, isTouchEnabled);
    if (name == "swallowTouch") return assignAttribute(name, v, swallowTouch);
    if (name == "touchThroughTransparent") return assignAttribute(name, v, touchThroughTransparent);
    if (name == "touchThroughTransparentStrict") return assignAttribute(name, v, touchThroughTransparentStrict);
    if (name == "touchHitScaleX") return assignAttribute(name, v, touchHitScaleX);
    if (name == "touchHitScaleY") return assignAttribute(name, v, touchHitScaleY);
    if (name == "moveTouchOffset") return assignAttribute(name, v, moveTouchOffset);
    if (name == "touchPriority") {
        // Goes through the setter so that the dispatcher re-sorts its list. The result tells that
        // the name is known, even if the value did not fit.
        if (auto p = attributeAs<int>(name, v)) setTouchPriority(*p);
        return true;
    }
    if (name == "touchBeganHandler") return assignAttribute(name, v, touchBeganHandler);
    if (name == "touchMovedHandler") return assignAttribute(name, v, touchMovedHandler);
    if (name == "touchEndedHandler") return assignAttribute(name, v, touchEndedHandler);
    if (name == "tapHandler") return assignAttribute(name, v, tapHandler);
    eng::log("=======unknown attribute:------>\t%s", name.c_str());
    return false;
}

// --- node events ------------------------------------------------------------------------

void Layer::onEnter() { Node::onEnter(); }
void Layer::onExit() { Node::onExit(); }
void Layer::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    onEnterTransitionFinish();
}
void Layer::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    onExitTransitionStart();
}
void Layer::cleanup() {
    Node::cleanup();
    onCleanup();
}
