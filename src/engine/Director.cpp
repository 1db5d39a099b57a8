/*
 * Keeps a stack of scenes and advances the one showing. Scene calls alter the stack at once but,
 * apart from the first runScene, just record the next scene; setNextScene performs the exit and
 * enter near the end of a step, after actions and timers have run. A touch belongs to the listener
 * that accepted its start, while keys go to each active listener. Listeners, live nodes and modal
 * nodes are held as plain pointers, so a dying node must be passed to forgetNode.
 */
#include "engine/Director.h"

#include <algorithm>
#include <utility>

#include "engine/BackgroundWork.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
std::unique_ptr<Director>& slot() {
    static std::unique_ptr<Director> d;
    return d;
}
} // namespace

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

Director::Director() = default;

Director& Director::getInstance() {
    auto& d = slot();
    if (!d) d.reset(new Director);
    return *d;
}

Director* Director::peekInstance() { return slot().get(); }

void Director::reset() {
    // Jobs off the frame thread end their files; their finishes would reach a world that is gone.
    background::drain();
    auto& d = slot();
    if (!d) return;
    // This extra reference keeps the running scene alive through its exit calls. The scenes are
    // released while the Director still exists, so a node destroyed with them can still find it
    // through peekInstance.
    Ref<Scene> running = d->running_;
    if (running) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    for (auto& s : d->stack_)
        if (s != running) s->cleanup();
    d->stack_.clear();
    d->running_.reset();
    d->next_.reset();
    running.reset();
    d.reset();
}

void Director::runScene(const Ref<Scene>& s) {
    if (!s) return;
    if (!running_ && stack_.empty()) {
        stack_.push_back(s);
        next_ = s;
        nextCleansOld_ = false;
        setNextScene();
    } else {
        replaceScene(s);
    }
}

void Director::replaceScene(const Ref<Scene>& s) {
    if (!s) return;
    if (stack_.empty()) {
        runScene(s);
        return;
    }
    // The stack top changes now, the running scene later: of two replacements in one step, the
    // first is never entered.
    stack_.back() = s;
    next_ = s;
    nextCleansOld_ = true;
}

void Director::pushScene(const Ref<Scene>& s) {
    if (!s) return;
    stack_.push_back(s);
    next_ = s;
    nextCleansOld_ = false;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    next_ = stack_.back();
    nextCleansOld_ = true;
}

void Director::fadeOutScreen(float seconds, std::function<void()> done) {
    fading_ = true;
    fadeTime_ = std::max(0.f, seconds);
    fadeElapsed_ = 0;
    fadeDone_ = std::move(done);
}

float Director::screenLevel() const {
    // A fade of zero length is fully dark from the start, which also avoids dividing by zero.
    // Otherwise 0.5 s into a 2 s fade gives 1 - 0.25 = 0.75.
    if (!fading_ || fadeTime_ <= 0) return fading_ ? 0.f : 1.f;
    return std::clamp(1 - fadeElapsed_ / fadeTime_, 0.f, 1.f);
}

void Director::setNextScene() {
    Ref<Scene> old = running_;
    // Emptied before any scene callback runs, so a change requested from onExit or onEnter stays
    // pending for a later call instead of being lost.
    Ref<Scene> next = std::move(next_);
    next_.reset();
    // Pushing a scene and popping it within one step leads back to the running scene, which then
    // neither exits nor enters.
    if (old == next) return;
    fading_ = false;
    fadeDone_ = nullptr;
    // A touch in progress belongs to the old scene.
    touchOwner_ = 0;
    touchDown_ = false;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (nextCleansOld_) old->cleanup();
    }
    running_ = next;
    if (next) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    ++sceneChanges_;
    dirty_ = true;
}

void Director::setFrameSize(Size px) {
    frame_ = px;
    dirty_ = true;
}

void Director::setDesignResolutionSize(Size d) {
    design_ = d;
    dirty_ = true;
}

Size Director::getVisibleSize() const {
    if (frame_.width <= 0) return design_;
    // Width is fixed and height follows the frame's shape: a 1920x1440 frame with a 960x640 design
    // gives 960x720 at scale 2, where frameToDesign turns pixel (200, 100) into (100, 670).
    return {design_.width, frame_.height * design_.width / frame_.width};
}

float Director::getContentScale() const { return design_.width > 0 ? frame_.width / design_.width : 1; }

Vec2 Director::frameToDesign(Vec2 px) const {
    float s = getContentScale();
    Size vis = getVisibleSize();
    return {px.x / s, vis.height - px.y / s};
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

// Ended background jobs are delivered and a pending scene change takes effect even while paused; a
// negative dt counts as zero.
void Director::step(float dt) {
    if (dt < 0) dt = 0;
    background::deliver();
    if (!paused_) {
        totalTime_ += dt;
        // Advanced with the actions, so a fade started during this step's timers first moves
        // in the next one, as an action would.
        const bool fading = fading_;
        actions_.update(dt);
        if (fading && fading_) {
            fadeElapsed_ += dt;
            if (fadeElapsed_ >= fadeTime_) {
                fading_ = false;
                // The callback is taken out first, so done can start another fade without its new
                // callback being cleared.
                if (auto done = std::exchange(fadeDone_, nullptr)) done();
            }
        }
        scheduler_.update(dt);
    }
    if (next_) setNextScene();
    ++frames_;
    Renderer::advanceFrame();
}

bool Director::listenerActive(const Listener& l) const {
    if (!(l.node && l.node->isRunning() && running_ && l.node->getScene() == running_.get())) return false;
    // The topmost modal node that is running decides alone; those not running are passed over and
    // block nothing.
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
        if (!(*it)->isRunning()) continue;
        for (const Node* n = l.node; n; n = n->getParent())
            if (n == *it) return true;
        return false;
    }
    return true;
}

void Director::pushModal(Node* n) {
    if (n && std::find(modal_.begin(), modal_.end(), n) == modal_.end()) modal_.push_back(n);
}

void Director::popModal(Node* n) { modal_.erase(std::remove(modal_.begin(), modal_.end(), n), modal_.end()); }

int Director::addTouchListener(Node* node, TouchListener l) {
    listeners_.push_back({nextListener_, node, std::move(l), nullptr});
    return nextListener_++;
}

int Director::addKeyListener(Node* node, KeyListener l) {
    listeners_.push_back({nextListener_, node, {}, std::move(l)});
    return nextListener_++;
}

void Director::removeListener(int id) {
    // The entry is only marked by a null node, which keeps the list steady while a dispatch walks
    // it; the next dispatchTouch erases it.
    for (auto& l : listeners_)
        if (l.id == id) l.node = nullptr;
    if (touchOwner_ == id) touchOwner_ = 0;
}

void Director::removeListenersForNode(Node* node) {
    for (auto& l : listeners_)
        if (l.node == node) {
            if (touchOwner_ == l.id) touchOwner_ = 0;
            l.node = nullptr;
        }
}

void Director::forgetNode(Node* n) {
    popModal(n);
    removeListenersForNode(n);
    removeLiveNode(n);
}

void Director::dispatchTouch(TouchPhase phase, Vec2 p) {
    dirty_ = true;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.node; }),
                     listeners_.end());
    if (phase == TouchPhase::Began) {
        if (touchDown_) return; // a second finger is ignored
        touch_ = Touch{touch_.id + 1, p, p, p};
        touchDown_ = true;
        touchOwner_ = 0;
        // A handler may add listeners and so reallocate the list, hence the copy. Listeners are
        // asked in the order they were added, and the first to return true owns the touch.
        auto snapshot = listeners_;
        for (auto& l : snapshot) {
            if (!l.touch.began || !listenerActive(l)) continue;
            if (l.touch.began(touch_)) {
                touchOwner_ = l.id;
                break;
            }
        }
        return;
    }
    if (!touchDown_) return;
    touch_.previous = touch_.location;
    touch_.location = p;
    if (phase != TouchPhase::Moved) touchDown_ = false;
    // Saved before being cleared, so an ended or cancelled handler runs with the touch already
    // released and isTouchDown false.
    int owner = touchOwner_;
    if (phase != TouchPhase::Moved) touchOwner_ = 0;
    if (!owner) return;
    for (auto& l : listeners_) {
        if (l.id != owner || !l.node) continue;
        Touch t = touch_;
        // Copied because the handler may add a listener; growing the vector would destroy the
        // function while it runs.
        TouchListener handler = l.touch;
        if (phase == TouchPhase::Moved && handler.moved) handler.moved(t);
        else if (phase == TouchPhase::Ended && handler.ended) handler.ended(t);
        else if (phase == TouchPhase::Cancelled && handler.cancelled) handler.cancelled(t);
        break;
    }
}

void Director::dispatchKey(KeyCode key) {
    dirty_ = true;
    auto snapshot = listeners_;
    for (auto& l : snapshot)
        if (l.key && listenerActive(l)) l.key(key);
}

// While paused no action moves anything, so they do not keep the frame live.
bool Director::needsRedraw() const {
    return dirty_ || next_ || (!paused_ && (actions_.hasRunningActions() || fading_)) || !liveNodes_.empty();
}

void Director::addLiveNode(Node* n) {
    if (std::find(liveNodes_.begin(), liveNodes_.end(), n) == liveNodes_.end()) liveNodes_.push_back(n);
}

void Director::removeLiveNode(Node* n) { liveNodes_.erase(std::remove(liveNodes_.begin(), liveNodes_.end(), n), liveNodes_.end()); }

AffineTransform Director::designToTarget(int width, int height) const {
    Size vis = getVisibleSize();
    if (vis.width <= 0 || vis.height <= 0) return {};
    // The smaller ratio fits the whole area and the rest is split into equal margins: 960x640 on
    // 1920x1440 gives s = min(2, 2.25) = 2, ox = 0, oy = 80, so design y 0 lands on pixel row 1360
    // and y 640 on row 80.
    float s = std::min(width / vis.width, height / vis.height);
    float ox = (width - vis.width * s) / 2, oy = (height - vis.height * s) / 2;
    // y up in design units, y down in pixels
    return AffineTransform{s, 0, 0, -s, ox, oy + vis.height * s};
}

void Director::drawScene(Renderer& r, const AffineTransform& designToPixels) {
    // Cleared before the walk, so a redraw requested while nodes draw survives for the next frame.
    dirty_ = false;
    if (!running_) return;
    DrawState root;
    root.toTarget = designToPixels;
    // A whole frame: composed in bands on several threads once the scene has been walked.
    Renderer::Batch batch(r);
    running_->visit(r, root);
}

} // namespace eng
