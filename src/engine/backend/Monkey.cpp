#include "engine/backend/Monkey.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng::backend {

namespace {
// Share of events that follow the guide when it offers moves; the rest stay blind, which is
// where the unexpected input comes from.
constexpr unsigned kGuidedPercent = 60;
// How far a dragged tool's path may end from the point the guide gave.
constexpr float kDragScatter = 90;
} // namespace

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

bool Monkey::tap(Vec2 p) {
    app_.touch(TouchPhase::Began, p);
    if (!frames(pick(1, 3))) return false;
    app_.touch(TouchPhase::Ended, p);
    return true;
}

bool Monkey::drag(Vec2 a, Vec2 b, unsigned steps) {
    app_.touch(TouchPhase::Began, a);
    bool alive = frames(1);
    for (unsigned i = 1; alive && i <= steps; ++i) {
        app_.touch(TouchPhase::Moved, a + (b - a) * (float(i) / float(steps)));
        alive = frames(1);
    }
    if (!alive) return false;
    app_.touch(TouchPhase::Ended, b);
    return true;
}

bool Monkey::guided(const MonkeyView& view) {
    const MonkeyMove& m = view.moves[pick(0, unsigned(view.moves.size() - 1))];
    switch (m.kind) {
    case MonkeyMove::Kind::Tap: return tap(m.from);
    case MonkeyMove::Kind::Key: app_.key(m.key); return true;
    case MonkeyMove::Kind::Drag: break;
    }
    // Over the target with some scatter, kept on the screen.
    auto& d = Director::getInstance();
    Size vis = d.getVisibleSize();
    Vec2 o = d.getVisibleOrigin();
    auto scatter = [&] { return (float(rng_()) / 4294967296.f * 2 - 1) * kDragScatter; };
    Vec2 end(std::clamp(m.to.x + scatter(), o.x, o.x + vis.width), std::clamp(m.to.y + scatter(), o.y, o.y + vis.height));
    return drag(m.from, end, pick(6, 20));
}

void Monkey::noteScene(const std::string& name) {
    if (name.empty() || name == scene_) return;
    scene_ = name;
    log("[monkey] scene %s after %u events", name.c_str(), sent_);
    if (seen_.insert(name).second) scenes_.push_back(name);
}

bool Monkey::run(unsigned events) {
    log("[monkey] %u events, seed %u", events, seed_);
    for (sent_ = 0; sent_ < events; ++sent_) {
        // Milestones place a crash within a few hundred events of the log's end.
        if (sent_ > 0 && sent_ % 500 == 0)
            log("[monkey] %u events sent, frame %lu", sent_, Director::getInstance().getFrameCount());
        MonkeyView view;
        if (guide_) {
            view = guide_();
            noteScene(view.scene);
        }
        bool alive = true;
        if (!view.moves.empty() && (view.onlyMoves || pick(0, 99) < kGuidedPercent)) {
            alive = guided(view);
        } else if (view.onlyMoves) {
            alive = frames(1); // nothing safe to do: let the question's frames pass
        } else if (unsigned kind = pick(0, 99); kind < 62) {
            alive = tap(randomPoint());
        } else if (kind < 95) {
            Vec2 a = randomPoint(), b = randomPoint();
            alive = drag(a, b, pick(2, 12));
        } else if (kind < 98) {
            app_.key(KeyCode::Menu);
        } else {
            app_.key(KeyCode::Back);
        }
        if (!alive) break;
        if (!frames(pick(1, 4))) {
            ++sent_;
            break;
        }
    }
    bool complete = sent_ >= events;
    if (complete) log("[monkey] done: %u events", sent_);
    else log("[monkey] the game stopped after %u of %u events", sent_, events);
    if (guide_) {
        std::string names;
        for (auto& s : scenes_) names += (names.empty() ? "" : " ") + s;
        log("[monkey] summary: %u events sent, %zu scenes reached: %s", sent_, scenes_.size(), names.c_str());
    }
    return complete;
}

} // namespace eng::backend
