/*
 * Runs timed callbacks from the frame time passed to update. Timers and global callbacks sit in
 * lists, and cancelling one only marks or empties its entry; update sweeps such entries out after
 * all callbacks have run. This lets a callback schedule or cancel timers while the lists are being
 * walked. Targets are compared as pointers and not dereferenced here.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
constexpr double kEps = 1e-6; // absorbs float drift of dt sums (0.1 s after 6 frames of 1/60)
}

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    for (auto& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

// Scheduling an existing key replaces the timer and starts its count afresh. repeat counts the
// runs after the first: 0 runs once, 2 runs three times.
void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (Timer* t = find(target, key)) t->removed = true;
    timers_.push_back(Timer{target, key, std::move(fn), std::max(0.f, interval), std::max(0.f, delay), 0,
                            repeat, 0, delay > 0, paused});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->removed = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.removed = true;
}

// Affects only timers that exist now; one scheduled later follows its own paused argument. Paused
// timers gather no elapsed time, so resuming causes no burst.
void Scheduler::pauseTarget(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
}

int Scheduler::addGlobalCallback(std::function<void(float)> fn) {
    globals_.emplace_back(nextGlobal_, std::move(fn));
    return nextGlobal_++;
}

void Scheduler::removeGlobalCallback(int id) {
    for (auto& g : globals_)
        if (g.first == id) g.second = nullptr;
}

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed; }));
}

void Scheduler::update(float dt) {
    // Timers added during this pass start on the next one: remember where the list ended.
    auto end = timers_.end();
    size_t n = timers_.size();
    auto it = timers_.begin();
    for (size_t i = 0; i < n && it != end; ++i, ++it) {
        Timer& t = *it;
        if (t.removed || t.paused) continue;
        t.elapsed += dt;
        if (t.interval <= 0 && !t.useDelay) {
            t.fn(float(t.elapsed));
            t.elapsed = 0;
            // The callback may have cancelled its own timer, hence the check before counting the
            // run.
            if (!t.removed && t.repeat != kRepeatForever && t.runs++ >= t.repeat) t.removed = true;
            continue;
        }
        // Catch up when dt spans several intervals (accelerated time), never more than the repeat allows.
        for (int guard = 0; guard < 1000 && !t.removed && !t.paused; ++guard) {
            // The delay replaces the first interval: delay 0.5 with interval 0.1 fires at 0.5,
            // 0.6, 0.7.
            double need = t.useDelay ? t.delay : t.interval;
            if (t.elapsed + kEps < need) break;
            float passed = float(need > 0 ? need : t.elapsed);
            // The remainder is carried over: interval 0.1 and a step of 0.25 fire twice and leave
            // 0.05.
            t.elapsed -= need;
            t.useDelay = false;
            t.fn(passed);
            if (t.removed) break;
            if (t.repeat != kRepeatForever && t.runs++ >= t.repeat) {
                t.removed = true;
                break;
            }
            // After its delayed first run, a timer without an interval drops the remainder and
            // runs once per update from then on.
            if (t.interval <= 0) {
                t.elapsed = 0;
                break;
            }
        }
    }
    // A global callback added by another one still runs in this pass, unlike a new timer.
    for (auto& g : globals_)
        if (g.second) g.second(dt);
    globals_.remove_if([](auto& g) { return !g.second; });
    timers_.remove_if([](const Timer& t) { return t.removed; });
}

} // namespace eng
