// The show scene on a tablet (frame 1536 x 2048, canvas 768 x 1024) over the generated art, the
// girl holding the three dishes:
//  - a frame while the girl is dragged (one touch move, one step, one composition the window's
//    way), at whole pixels and between pixels, against a full recomposition of the same frame;
//  - the photo: the background layer drawn once into a canvas-sized RGB565 target;
//  - the scene's creation: made, run and its first frame composed, warm and with an emptied cache.
// Times are per-iteration medians (manual time); the counters give them and their ratios.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/MenuLayer.h"
#include "game/GlobalObj.h"
#include "scenes/show/SceneShow.h"

using namespace eng;
using namespace benchsupport;

namespace {

// Three canvas-sized pages as the food maker hands them over, each with its dish's pictures at
// their page corners, all three made.
void handPages() {
    struct Part {
        const char* image;
        float x, y;
        int z;
    };
    const std::vector<std::vector<Part>> pages = {
        {{"spa/tea/teapot/2.png", 190, 239, 10}, {"spa/tea/cup/3.png", 136, 196, 11}, {"spa/tea/tea/5.png", 158, 343, 13}},
        {{"spa/sandwich/bread-xia/5.png", 170, 265, 2}, {"spa/sandwich/meat/2.png", 164, 280, 3},
         {"spa/sandwich/bread-shang/5.png", 173, 341, 13}},
        {{"spa/icecream/icecream/4.png", 176, 441, 5}, {"spa/icecream/glass.png", 170, 279, 20}},
    };
    GlobalObj& session = getGlobalInstance();
    session.m_tblLayerPages.clear();
    int tag = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        Ref<SpriteLayer> page = SpriteLayer::create();
        page->setContentSize(G::canvasSize);
        std::vector<LayoutEntry> entries;
        for (const Part& part : pages[p])
            entries.push_back(LayoutEntry{.className = "SpriteLayer",
                                          .image = std::string(part.image),
                                          .x = part.x,
                                          .y = part.y,
                                          .tag = tag++,
                                          .z = part.z,
                                          .touch = -1});
        page->layout(entries);
        session.m_tblLayerPages.push_back(page);
        session.setFoodShowById(int(p) + 1, true);
    }
}

show::LayerMain* enteredScene() {
    handPages();
    Ref<ShowScene> s = ShowScene::create();
    Director::getInstance().runScene(s);
    steps(2);
    return s->layerMain();
}

// The girl dragged sideways, 2 units a move, composed the window's way (only where the frame
// changed): the first half of the iterations at whole pixels, the second with the finger between
// pixels (a fraction of a unit added to every move), as a touch screen reports it. Each frame is
// set against a full recomposition of the same frame. Arguments: the target's size (the frame's,
// or a 1000-pixel-high window's, where every sprite is scaled), threads.
void BM_ShowDragFrameVsFullRecompose(benchmark::State& state) {
    tabletDevice();
    Renderer::setBandCount(unsigned(state.range(2)));
    show::LayerMain* r = enteredScene();
    const int W = int(state.range(0)), H = int(state.range(1));
    auto frame = Texture::create(W, H), whole = Texture::create(W, H);
    FrameDamage damage;
    auto& d = Director::getInstance();
    composeDamaged(*frame, damage);
    // Her top, in her own coordinates (the body picture's centre lies between her legs).
    const Vec2 grab = r->girl()->convertToWorldSpace({370, 625});
    const float startX = r->girl()->getPositionX();
    d.dispatchTouch(TouchPhase::Began, grab);
    float travelled = 0;
    std::vector<double> wholePixels, fractions, full;
    double shares = 0;
    const int64_t n = state.max_iterations;
    int64_t i = 0;
    for (auto _ : state) {
        const bool between = i >= n / 2;
        // Fractions of 0.05 to 0.45 design units (one unit is 2 frame pixels, 0.98 window pixels).
        const float fraction = between ? 0.05f + 0.1f * float(i % 5) : 0;
        const Vec2 at = grab + Vec2(float(std::abs((i % 100) - 50)) * 2 - 50 + fraction, fraction);
        ++i;
        auto t0 = Clock::now();
        d.dispatchTouch(TouchPhase::Moved, at);
        d.step(kDt);
        composeDamaged(*frame, damage);
        auto t1 = Clock::now();
        compose(*whole);
        auto t2 = Clock::now();
        travelled = std::max(travelled, std::abs(r->girl()->getPositionX() - startX));
        (between ? fractions : wholePixels).push_back(seconds(t0, t1));
        full.push_back(seconds(t1, t2));
        shares += share(damage, *frame);
        state.SetIterationTime(seconds(t0, t1));
    }
    d.dispatchTouch(TouchPhase::Ended, grab);
    const double w = median(wholePixels), fr = median(fractions), f = median(full);
    state.counters["drag_whole_px_ms"] = w * 1e3;
    state.counters["drag_fraction_ms"] = fr * 1e3;
    state.counters["x_whole_px"] = w > 0 ? fr / w : 0;
    state.counters["full_recompose_ms"] = f * 1e3;
    state.counters["x_full"] = f > 0 ? median(fractions) / f : 0;
    state.counters["damaged_share"] = shares / double(full.size());
    state.counters["girl_travel"] = travelled; // she followed the finger
    Renderer::setBandCount(0);
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_ShowDragFrameVsFullRecompose)
    ->Args({1536, 2048, 1})
    ->Args({750, 1000, 1})
    ->Args({750, 1000, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_ShowPhoto(benchmark::State& state) {
    tabletDevice();
    show::LayerMain* r = enteredScene();
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Ref<RenderTexture> shot = MenuLayer::makeScreenshot(r->m_layerBackground);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(shot.get());
        times.push_back(seconds(t0, t1));
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["photo_ms"] = median(times) * 1e3;
    Renderer::clearCache();
    Director::reset();
}
BENCHMARK(BM_ShowPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ShowSceneCreation(benchmark::State& state) {
    sceneCreation(state, [] {
        handPages();
        return Ref<Scene>(ShowScene::create());
    });
}
BENCHMARK(BM_ShowSceneCreation)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
