#include "native/MainLoop.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"

namespace mainloop {
namespace {
struct State {
    std::vector<std::function<void()>> posted;
    std::vector<std::function<bool()>> pollers;
    std::map<std::string, std::function<void()>> work;
    std::shared_ptr<bool> hooked; // true while the current scheduler holds the frame hook
    bool pumpedThisFrame = false; // by the platform loop, before the game's step
    struct Timer {
        int id;
        double left;
        double addedAt; // the Director's time when it was added
        bool started = false;
        std::function<void()> fn;
    };
    std::vector<Timer> timers;
    int nextTimer = 1;
};
State& state() {
    static State* s = new State; // outlives the Director, whose scheduler holds the hook
    return *s;
}

void runNative() {
    auto& s = state();
    // Frame work may add more; a copy of the functions keeps the loop valid.
    std::vector<std::function<void()>> work;
    for (auto& [name, fn] : s.work) work.push_back(fn);
    for (auto& fn : work) fn();
    auto posted = std::move(s.posted);
    s.posted.clear();
    for (auto& fn : posted) fn();
    auto pollers = std::move(s.pollers);
    s.pollers.clear();
    for (auto& p : pollers)
        if (!p()) s.pollers.push_back(std::move(p));
}

void advanceTimers(float dt) {
    auto& s = state();
    auto timers = std::move(s.timers);
    s.timers.clear();
    std::vector<std::function<void()>> due;
    const double now = eng::Director::getInstance().getTotalTime();
    for (auto& t : timers) {
        // A timer added earlier in this frame has seen none of its dt yet; one added between
        // frames has seen all of it. A rebuilt Director restarts its clock: count one frame.
        double passed = dt;
        if (!t.started) {
            passed = now - t.addedAt;
            if (passed < 0 || passed > dt) passed = dt;
            t.started = true;
        }
        t.left -= passed;
        if (t.left <= 1e-6) due.push_back(std::move(t.fn));
        else s.timers.push_back(std::move(t));
    }
    for (auto& fn : due) fn();
}

void gameFrame(float dt) {
    advanceTimers(dt);
    auto& s = state();
    if (s.pumpedThisFrame) s.pumpedThisFrame = false;
    else runNative();
}

// Hooks the frame into the current Director's scheduler once; again after it is rebuilt.
void ensureHook() {
    auto& s = state();
    if (s.hooked && *s.hooked) return;
    s.hooked = std::make_shared<bool>(true);
    s.pumpedThisFrame = false;
    // Built in place: a copied guard would mark the hook dead as its temporary went.
    struct Guard {
        explicit Guard(std::shared_ptr<bool> a) : alive(std::move(a)) {}
        Guard(const Guard&) = delete;
        ~Guard() { *alive = false; }
        std::shared_ptr<bool> alive;
    };
    auto guard = std::make_shared<Guard>(s.hooked);
    eng::Director::getInstance().getScheduler().addGlobalCallback([guard](float dt) { gameFrame(dt); });
}
} // namespace

void addFrameWork(const char* name, std::function<void()> fn) {
    ensureHook();
    state().work.try_emplace(name, std::move(fn));
}

void removeFrameWork(const char* name) { state().work.erase(name); }

void post(std::function<void()> fn) {
    ensureHook();
    state().posted.push_back(std::move(fn));
}

void addPoller(std::function<bool()> poll) {
    ensureHook();
    state().pollers.push_back(std::move(poll));
}

int addTimer(float delay, std::function<void()> fn) {
    ensureHook();
    auto& s = state();
    s.timers.push_back({s.nextTimer, double(delay), eng::Director::getInstance().getTotalTime(), false, std::move(fn)});
    return s.nextTimer++;
}

void cancelTimer(int id) {
    auto& t = state().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [id](auto& x) { return x.id == id; }), t.end());
}

size_t pendingCount() { return state().posted.size() + state().pollers.size() + state().timers.size(); }

void pumpNative() {
    ensureHook();
    runNative();
    state().pumpedThisFrame = true;
}

} // namespace mainloop
