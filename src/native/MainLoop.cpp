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
    std::map<std::string, std::shared_ptr<bool>> hooks; // alive while the hook's scheduler lives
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
    static State* s = new State; // outlives the Director, whose scheduler holds the hooks
    return *s;
}

void drain(float dt) {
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
    auto posted = std::move(s.posted);
    s.posted.clear();
    for (auto& fn : posted) fn();
    auto pollers = std::move(s.pollers);
    s.pollers.clear();
    for (auto& p : pollers)
        if (!p()) s.pollers.push_back(std::move(p));
}
} // namespace

void ensureFrameCallback(const char* name, std::function<void(float)> fn) {
    auto& alive = state().hooks[name];
    if (alive && *alive) return;
    alive = std::make_shared<bool>(true);
    struct Guard {
        std::shared_ptr<bool> alive;
        ~Guard() { *alive = false; }
    };
    auto guard = std::make_shared<Guard>(Guard{alive});
    eng::Director::getInstance().getScheduler().addGlobalCallback([guard, fn = std::move(fn)](float dt) { fn(dt); });
}

void post(std::function<void()> fn) {
    ensureFrameCallback("mainloop", drain);
    state().posted.push_back(std::move(fn));
}

void addPoller(std::function<bool()> poll) {
    ensureFrameCallback("mainloop", drain);
    state().pollers.push_back(std::move(poll));
}

int addTimer(float delay, std::function<void()> fn) {
    ensureFrameCallback("mainloop", drain);
    auto& s = state();
    s.timers.push_back({s.nextTimer, double(delay), eng::Director::getInstance().getTotalTime(), false, std::move(fn)});
    return s.nextTimer++;
}

void cancelTimer(int id) {
    auto& t = state().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [id](auto& x) { return x.id == id; }), t.end());
}

size_t pendingCount() { return state().posted.size() + state().pollers.size() + state().timers.size(); }

} // namespace mainloop
