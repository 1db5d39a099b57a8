#pragma once
// What the frame benchmarks share: wall-clock spans, the median of samples, and the application's
// composition of the running scene into a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "framework/ScratchLayer.h"
#include "framework/ToolLayer.h"
#include "engine/backend/Application.h"
#include "engine/render/Renderer.h"
#include "native/Global.h"

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The application's compose: letterbox bars, then the scene at the target's size.
inline void compose(eng::Texture& frame) {
    auto& d = eng::Director::getInstance();
    eng::Renderer r(frame);
    r.placeOnWholePixels(true);
    r.clear(eng::Color4B{0, 0, 0, 255});
    d.drawScene(r, d.designToTarget(frame.getPixelsWide(), frame.getPixelsHigh()));
}

// The window's compose: the frame kept from the last one and recomposed only where it changed.
inline void composeDamaged(eng::Texture& frame, eng::FrameDamage& damage) {
    auto& d = eng::Director::getInstance();
    eng::Renderer r(frame);
    r.placeOnWholePixels(true);
    r.trackDamage(&damage);
    eng::Renderer::Batch batch(r);
    r.clear(eng::Color4B{0, 0, 0, 255});
    d.drawScene(r, d.designToTarget(frame.getPixelsWide(), frame.getPixelsHigh()));
}

inline double share(const eng::FrameDamage& damage, const eng::Texture& frame) {
    return double(damage.area()) / (double(frame.getPixelsWide()) * frame.getPixelsHigh());
}

inline constexpr float kDt = 1.f / 60;

// A tablet (frame 1536 x 2048, canvas 768 x 1024) over the generated resource tree, log quiet.
inline void tabletDevice() {
    eng::setLogToStderr(false);
    eng::Director::reset();
    G::resetProfile();
    auto& d = eng::Director::getInstance();
    d.setFrameSize(eng::Size(1536, 2048));
    G::computeDeviceProfile();
    const eng::Size design = G::chooseDesignSize();
    G::setDesignResolutionSize(design.width, design.height);
    auto& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(CAFE_RES_DIR);
    fu.setSearchPaths({"assets/iPhone"});
}

inline void steps(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance().step(kDt);
}

inline eng::Vec2 centreOf(eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

inline void tap(eng::Vec2 p) {
    auto& d = eng::Director::getInstance();
    d.dispatchTouch(eng::TouchPhase::Began, p);
    d.dispatchTouch(eng::TouchPhase::Ended, p);
}

// Frames of a painting stroke on a tablet frame: the tool, picked up where it waits, is moved so
// that its tip stands at tipAt(i) for the i-th iteration (a touch move, one step, one composition
// the window's way, recomposing only where the frame changed), each against a full recomposition
// of the same frame. Counters: both medians, their ratio, the damaged share of the frame and the
// layer's transparent share under the given name.
inline void paintingFrames(benchmark::State& state, ToolLayer* tool, ScratchLayer* layer,
                           const std::function<eng::Vec2(int)>& tipAt, const std::string& shareCounter) {
    auto frame = eng::Texture::create(1536, 2048), whole = eng::Texture::create(1536, 2048);
    eng::FrameDamage damage;
    auto& d = eng::Director::getInstance();
    composeDamaged(*frame, damage);
    const eng::Vec2 grab = tool->getPosition();
    const eng::Vec2 tip = tool->convertToWorldSpace(tool->toolPointLocal);
    d.dispatchTouch(eng::TouchPhase::Began, grab);
    std::vector<double> painting, full;
    double damaged = 0;
    int i = 0;
    for (auto _ : state) {
        const eng::Vec2 at = tipAt(i++);
        auto t0 = Clock::now();
        d.dispatchTouch(eng::TouchPhase::Moved, grab + (at - tip));
        d.step(kDt);
        composeDamaged(*frame, damage);
        auto t1 = Clock::now();
        compose(*whole);
        auto t2 = Clock::now();
        painting.push_back(seconds(t0, t1));
        full.push_back(seconds(t1, t2));
        damaged += share(damage, *frame);
        state.SetIterationTime(seconds(t0, t1));
    }
    d.dispatchTouch(eng::TouchPhase::Ended, grab);
    const double p = median(painting), f = median(full);
    state.counters["painting_frame_ms"] = p * 1e3;
    state.counters["full_recompose_ms"] = f * 1e3;
    state.counters["x_full"] = f > 0 ? p / f : 0;
    state.counters["damaged_share"] = painting.empty() ? 0 : damaged / double(painting.size());
    state.counters[shareCounter] = layer->getPercentageTransparent();
}

// A scene made by makeScene, run and composed once on a tablet frame; with state.range(0) = 1 the
// texture cache is emptied before each creation (cold). Counter: the median build to first frame.
// With state.range(0) = 2 (cold too) it is made as the loading screen makes it: its pictures
// deferred, then decoded and its rasterisations prepared a budget of pixels a frame
// (Application::kPreparePixelsPerFrame, the loading screen's decoding budget too), before its
// first frame; counters: the longest of those steps and the first frame (worst_step_ms,
// first_frame_ms, medians), and the steps taken.
inline void sceneCreation(benchmark::State& state, const std::function<eng::Ref<eng::Scene>()>& makeScene) {
    const bool cold = state.range(0) != 0, spread = state.range(0) == 2;
    constexpr long long kBudget = eng::backend::Application::kPreparePixelsPerFrame;
    tabletDevice();
    auto frame = eng::Texture::create(1536, 2048);
    auto& d = eng::Director::getInstance();
    auto& cache = eng::TextureCache::getInstance();
    d.runScene(eng::Scene::create());
    steps(1);
    std::vector<double> times, worst, first, counts;
    for (auto _ : state) {
        if (cold) {
            d.replaceScene(eng::Scene::create());
            steps(1);
            eng::Renderer::clearCache();
            cache.removeAllTextures();
        }
        auto t0 = Clock::now();
        if (!spread) {
            d.replaceScene(makeScene());
            d.step(kDt);
            compose(*frame);
            auto t1 = Clock::now();
            times.push_back(seconds(t0, t1));
            state.SetIterationTime(seconds(t0, t1));
            continue;
        }
        double longest = 0;
        int n = 1;
        auto span = [&](auto t) {
            auto now = Clock::now();
            longest = std::max(longest, seconds(t, now));
            return now;
        };
        const bool was = cache.deferDecoding(true);
        eng::Ref<eng::Scene> next = makeScene();
        cache.deferDecoding(was);
        auto t = span(t0);
        for (bool done = false; !done; ++n) {
            done = cache.decodePending(kBudget);
            t = span(t);
        }
        d.prepareScene(next);
        for (; d.isPreparing(); ++n) {
            eng::Renderer r(*frame);
            r.placeOnWholePixels(true);
            r.prepareOnly(kBudget);
            d.drawPreparing(r, d.designToTarget(frame->getPixelsWide(), frame->getPixelsHigh()));
            t = span(t);
        }
        d.replaceScene(next);
        d.step(kDt);
        compose(*frame);
        auto t1 = Clock::now();
        first.push_back(seconds(t, t1));
        worst.push_back(std::max(longest, seconds(t, t1)));
        counts.push_back(n);
        times.push_back(seconds(t0, t1));
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["build_to_first_frame_ms"] = median(times) * 1e3;
    if (spread) {
        state.counters["worst_step_ms"] = median(worst) * 1e3;
        state.counters["first_frame_ms"] = median(first) * 1e3;
        state.counters["steps"] = median(counts);
    }
    eng::Renderer::clearCache();
    eng::Director::reset();
}

} // namespace benchsupport
