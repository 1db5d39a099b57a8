// The makeup scene on a tablet (frame 1536 x 2048, canvas 768 x 1024) over the generated art:
//  - a frame while the lipstick is dragged across the lips and paints (one touch move, one step,
//    one composition where the frame changed), against a full recomposition of the same frame;
//  - the same with the lipstick only carried, far from the lips;
//  - the scene's creation: made, run and its first frame composed, with the textures already in
//    the cache and with an emptied cache.
// Times are per-iteration medians (manual time); the counters give both and their ratio.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"
#include "native/Global.h"
#include "scenes/makeup/SceneMakeup.h"

using namespace eng;
using namespace benchsupport;

namespace {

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

void BM_MakeupPaintingFrameVsFullRecompose(benchmark::State& state) {
    tabletDevice();
    makeup::LayerMain* r = sceneWithLipstick();
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    ScratchLayer* lips = r->model()->scratchLayer(makeup::Lips);
    const Size ls = lips->getContentSize();
    // Back and forth along the lips, 3 units a move.
    paintingFrames(
        state, lipstick, lips,
        [&](int i) { return lips->convertToWorldSpace({10 + float(std::abs((i % 86) - 43)) * 3, ls.height / 2}); },
        "lips_transparent");
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_MakeupPaintingFrameVsFullRecompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Only the tool moves: the lipstick carried back and forth across the picture's lower left, far
// from the lips (its strokes land on no layer).
void BM_MakeupDragFrameVsFullRecompose(benchmark::State& state) {
    tabletDevice();
    makeup::LayerMain* r = sceneWithLipstick();
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    ScratchLayer* lips = r->model()->scratchLayer(makeup::Lips);
    paintingFrames(
        state, lipstick, lips, [](int i) { return Vec2(60 + float(std::abs((i % 120) - 60)) * 4, 330); },
        "lips_transparent");
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_MakeupDragFrameVsFullRecompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Made, run and composed once; cold: the texture cache emptied before each creation; spread: cold,
// made as the loading screen makes it, over frames.
void BM_MakeupSceneCreation(benchmark::State& state) {
    sceneCreation(state, [] { return Ref<Scene>(MakeupScene::create()); });
}
BENCHMARK(BM_MakeupSceneCreation)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
