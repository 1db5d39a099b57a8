// The makeup scene on a tablet (frame 1536 x 2048, canvas 768 x 1024) over the generated art:
//  - a frame while the lipstick is dragged across the lips and paints (one touch move, one step,
//    one composition), against a full recomposition of the same frame with nothing changed;
//  - the scene's creation: made, run and its first frame composed, with the textures already in
//    the cache and with an emptied cache.
// Times are per-iteration medians (manual time); the counters give both and their ratio.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/Global.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"
#include "scenes/makeup/SceneMakeup.h"

using namespace eng;
using namespace benchsupport;

namespace {

constexpr float kDt = 1.f / 60;
void tabletDevice() {
    setLogToStderr(false);
    Director::reset();
    G::resetProfile();
    auto& d = Director::getInstance();
    d.setFrameSize(Size(1536, 2048));
    G::computeDeviceProfile();
    const Size design = G::chooseDesignSize();
    G::setDesignResolutionSize(design.width, design.height);
    auto& fu = FileUtils::getInstance();
    fu.setResourceRoot(CAFE_RES_DIR);
    fu.setSearchPaths({"assets/iPhone"});
}

void steps(int n) {
    for (int i = 0; i < n; ++i)
        Director::getInstance().step(kDt);
}

Vec2 centreOf(Node* n) {
    const Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

void tap(Vec2 p) {
    auto& d = Director::getInstance();
    d.dispatchTouch(TouchPhase::Began, p);
    d.dispatchTouch(TouchPhase::Ended, p);
}

// The scene entered, on bench page 2, with lipstick 7 chosen and the lipstick out.
makeup::LayerMain* sceneWithLipstick() {
    Ref<MakeupScene> s = MakeupScene::create();
    Director::getInstance().runScene(s);
    steps(40);
    makeup::LayerMain* r = s->layerMain();
    r->benchNextPage();
    steps(20);
    tap(centreOf(r->bench()->getTool(2, 2)));
    steps(70);
    tap(centreOf(r->sidebar()->container->getChildByTag(7)));
    steps(10);
    return r;
}

void BM_MakeupPaintingFrame(benchmark::State& state) {
    tabletDevice();
    makeup::LayerMain* r = sceneWithLipstick();
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    ScratchLayer* lips = r->model()->scratchLayer(makeup::Lips);
    auto frame = Texture::create(1536, 2048);
    auto& d = Director::getInstance();
    const Vec2 grab = lipstick->getPosition();
    const Vec2 tip = lipstick->convertToWorldSpace(lipstick->toolPointLocal);
    const Size ls = lips->getContentSize();
    d.dispatchTouch(TouchPhase::Began, grab);
    std::vector<double> painting, full;
    int i = 0;
    for (auto _ : state) {
        // Back and forth along the lips, 3 units a move.
        const float x = 10 + float(std::abs((i++ % 86) - 43)) * 3;
        const Vec2 at = lips->convertToWorldSpace({x, ls.height / 2});
        auto t0 = Clock::now();
        d.dispatchTouch(TouchPhase::Moved, grab + (at - tip));
        d.step(kDt);
        compose(*frame);
        auto t1 = Clock::now();
        compose(*frame);
        auto t2 = Clock::now();
        painting.push_back(seconds(t0, t1));
        full.push_back(seconds(t1, t2));
        state.SetIterationTime(seconds(t0, t1));
    }
    d.dispatchTouch(TouchPhase::Ended, grab);
    const double p = median(painting), f = median(full);
    state.counters["painting_frame_ms"] = p * 1e3;
    state.counters["full_recompose_ms"] = f * 1e3;
    state.counters["x_full"] = f > 0 ? p / f : 0;
    state.counters["lips_transparent"] = lips->getPercentageTransparent();
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_MakeupPaintingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Made, run and composed once; cold: the texture cache emptied before each creation.
void BM_MakeupSceneCreation(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    tabletDevice();
    auto frame = Texture::create(1536, 2048);
    auto& d = Director::getInstance();
    d.runScene(Scene::create());
    steps(1);
    std::vector<double> times;
    for (auto _ : state) {
        if (cold) {
            d.replaceScene(Scene::create());
            steps(1);
            Renderer::clearCache();
            TextureCache::getInstance().removeAllTextures();
        }
        auto t0 = Clock::now();
        Ref<MakeupScene> s = MakeupScene::create();
        d.replaceScene(s);
        d.step(kDt);
        compose(*frame);
        auto t1 = Clock::now();
        times.push_back(seconds(t0, t1));
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["build_to_first_frame_ms"] = median(times) * 1e3;
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_MakeupSceneCreation)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
