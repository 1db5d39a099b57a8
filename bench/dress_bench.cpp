// The dress scene on a tablet (frame 1536 x 2048, canvas 768 x 1024) over the generated art:
//  - a frame while the hair-colour brush is dragged over the hair and paints (one touch move, one
//    step, one composition where the frame changed), against a full recomposition of the same frame;
//  - a frame of the 2 s sparkle that follows a choice of clothes, composed only where it changed,
//    against a full recomposition and an idle frame;
//  - the scene's creation: made, run and its first frame composed, with the textures already in
//    the cache and with an emptied cache.
// Times are per-iteration medians (manual time); the counters give them and their ratios.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cmath>
#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "scenes/dress/SceneDress.h"

using namespace eng;
using namespace benchsupport;

namespace {

// The scene entered, past the bench's scan-through.
dress::LayerMain* enteredScene() {
    Ref<DressScene> s = DressScene::create();
    Director::getInstance().runScene(s);
    steps(40);
    return s->layerMain();
}

void BM_DressHairPaintingFrameVsFullRecompose(benchmark::State& state) {
    tabletDevice();
    dress::LayerMain* r = enteredScene();
    tap(centreOf(r->bench()->getTool(1, 2)));
    steps(70);
    tap(centreOf(r->sidebar()->container->getChildByTag(3)));
    steps(10);
    ToolLayer* brush = r->bench()->getSubTool(1, 2);
    ScratchLayer* hair = r->model()->hairLayer();
    const Size hs = hair->getContentSize();
    // Back and forth over the crown of the hair, 2 units a move.
    paintingFrames(
        state, brush, hair,
        [&](int i) { return hair->convertToWorldSpace({12 + float(std::abs((i % 100) - 50)) * 2, hs.height * 0.85f}); },
        "hair_transparent");
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_DressHairPaintingFrameVsFullRecompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Frames while the sparkles run (a shoe chosen every 2 s, so they always run), composed the
// window's way (only where they changed), against full recompositions of the same frames and idle
// frames of the same scene with nothing changing.
void BM_DressSparkleFrameVsFullRecompose(benchmark::State& state) {
    tabletDevice();
    dress::LayerMain* r = enteredScene();
    auto frame = Texture::create(1536, 2048), whole = Texture::create(1536, 2048);
    FrameDamage damage;
    auto& d = Director::getInstance();
    composeDamaged(*frame, damage);
    std::vector<double> sparkling, full, idle;
    double damaged = 0;
    int i = 0;
    for (auto _ : state) {
        if (i++ % 120 == 0) r->chooseImage(dress::Shoes, 1 + (i / 120) % 15);
        auto t0 = Clock::now();
        d.step(kDt);
        composeDamaged(*frame, damage);
        auto t1 = Clock::now();
        compose(*whole);
        auto t2 = Clock::now();
        sparkling.push_back(seconds(t0, t1));
        full.push_back(seconds(t1, t2));
        damaged += share(damage, *frame);
        state.SetIterationTime(seconds(t0, t1));
    }
    const double fullMedian = median(full);
    state.counters["full_recompose_ms"] = fullMedian * 1e3;
    state.counters["x_full"] = fullMedian > 0 ? median(sparkling) / fullMedian : 0;
    state.counters["damaged_share"] = damaged / double(sparkling.size());
    r->m_emitter->stopSystem();
    steps(120); // the last sparkles fade
    for (int k = 0; k < 60; ++k) {
        auto t0 = Clock::now();
        d.step(kDt);
        if (d.needsRedraw()) compose(*frame);
        idle.push_back(seconds(t0, Clock::now()));
    }
    const double s = median(sparkling), f = median(idle);
    state.counters["sparkle_frame_ms"] = s * 1e3;
    state.counters["idle_frame_ms"] = f * 1e3;
    state.counters["particles"] = r->m_emitter->getTotalParticles();
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_DressSparkleFrameVsFullRecompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

// Made, run and composed once; cold: the texture cache emptied before each creation; spread: cold,
// made as the loading screen makes it, over frames.
void BM_DressSceneCreation(benchmark::State& state) {
    sceneCreation(state, [] { return Ref<Scene>(DressScene::create()); });
}
BENCHMARK(BM_DressSceneCreation)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
