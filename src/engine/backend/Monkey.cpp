#include "engine/backend/Monkey.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng::backend {

// Own arithmetic on the generator's raw output: std distributions differ between libraries.
unsigned Monkey::pick(unsigned lo, unsigned hi) { return lo + unsigned(rng_() % (uint64_t(hi) - lo + 1)); }

Vec2 Monkey::randomPoint() {
    auto& d = Director::getInstance();
    Size vis = d.getVisibleSize();
    Vec2 o = d.getVisibleOrigin();
    float fx = float(rng_()) / 4294967296.f, fy = float(rng_()) / 4294967296.f;
    return {o.x + fx * vis.width, o.y + fy * vis.height};
}

bool Monkey::frames(unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        if (!app_.runFrame()) return false;
    return true;
}

bool Monkey::run(unsigned events) {
    log("[monkey] %u events, seed %u", events, seed_);
    for (sent_ = 0; sent_ < events; ++sent_) {
        // Milestones place a crash within a few hundred events of the log's end.
        if (sent_ > 0 && sent_ % 500 == 0)
            log("[monkey] %u events sent, frame %lu", sent_, Director::getInstance().getFrameCount());
        unsigned kind = pick(0, 99);
        if (kind < 62) { // tap
            Vec2 p = randomPoint();
            app_.touch(TouchPhase::Began, p);
            if (!frames(pick(1, 3))) break;
            app_.touch(TouchPhase::Ended, p);
        } else if (kind < 95) { // drag
            Vec2 a = randomPoint(), b = randomPoint();
            unsigned steps = pick(2, 12);
            app_.touch(TouchPhase::Began, a);
            bool alive = frames(1);
            for (unsigned i = 1; alive && i <= steps; ++i) {
                app_.touch(TouchPhase::Moved, a + (b - a) * (float(i) / float(steps)));
                alive = frames(1);
            }
            if (!alive) break;
            app_.touch(TouchPhase::Ended, b);
        } else if (kind < 98) {
            app_.key(KeyCode::Menu);
        } else {
            app_.key(KeyCode::Back);
        }
        if (!frames(pick(1, 4))) {
            ++sent_;
            break;
        }
    }
    bool complete = sent_ >= events;
    if (complete) log("[monkey] done: %u events", sent_);
    else log("[monkey] the game stopped after %u of %u events", sent_, events);
    return complete;
}

} // namespace eng::backend
