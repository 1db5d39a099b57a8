// The home scene on a tablet over the generated art: frames of its pulsing Play button and
// twinkling stars composed the window's way (only where they changed), against full recompositions
// of as many frames of the scene, at the tablet's frame (1536 x 2048) and at the 738 x 984 of its window on a
// 1280 x 1024 screen. Times are per-frame medians (manual time). Counters: the recomposed share of
// the frame, and the share of its pixels that really changed colour.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <vector>

#include "scenes/home/SceneHome.h"

using namespace eng;
using namespace benchsupport;

namespace {

void BM_HomeFrameVsFullRecompose(benchmark::State& state) {
    tabletDevice();
    Renderer::setBandCount(unsigned(state.range(0)));
    const int w = int(state.range(1)), h = w * 4 / 3;
    Director::getInstance().runScene(HomeScene::create());
    steps(120); // past the title's entrance, the stars under way
    auto frame = Texture::create(w, h), whole = Texture::create(w, h);
    FrameDamage damage;
    composeDamaged(*frame, damage);
    std::vector<double> damaged, full;
    double shares = 0, changed = 0;
    std::vector<uint32_t> before(frame->data(), frame->data() + size_t(w) * size_t(h));
    for (auto _ : state) {
        Director::getInstance().step(kDt);
        auto t0 = Clock::now();
        composeDamaged(*frame, damage);
        auto t1 = Clock::now();
        damaged.push_back(seconds(t0, t1));
        shares += share(damage, *frame);
        size_t differ = 0;
        for (size_t i = 0; i < before.size(); ++i) differ += before[i] != frame->data()[i];
        changed += double(differ) / double(before.size());
        std::copy(frame->data(), frame->data() + before.size(), before.begin());
        state.SetIterationTime(seconds(t0, t1));
    }
    // The reference afterwards, as many frames again: a full recomposition between two of the
    // window's frames would draw every node twice a frame, and a node that changes every frame
    // would no longer look so to the compositor.
    for (size_t i = 0; i < damaged.size(); ++i) {
        Director::getInstance().step(kDt);
        auto t0 = Clock::now();
        compose(*whole);
        full.push_back(seconds(t0, Clock::now()));
    }
    const double p = median(damaged), f = median(full);
    state.counters["damage_ms"] = p * 1e3;
    state.counters["full_recompose_ms"] = f * 1e3;
    state.counters["x_full"] = f > 0 ? p / f : 0;
    state.counters["damaged_share"] = shares / double(damaged.size());
    state.counters["changed_px_share"] = changed / double(damaged.size());
    Renderer::setBandCount(0);
    Renderer::clearCache();
    Director::reset();
}
// Arguments: threads, frame width (the height is 4/3 of it).
BENCHMARK(BM_HomeFrameVsFullRecompose)
    ->Args({1, 1536})
    ->Args({4, 1536})
    ->Args({1, 738})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

} // namespace

BENCHMARK_MAIN();
