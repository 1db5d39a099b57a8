// The frame in which the sidebar opens, on a tablet (1536 x 2048 frame, 768 x 1024 design), over
// the dress scene's background, with the generated resource tree's dress icons:
// - open: a filled sidebar whose icons are cached is shown; the frame is the show, one step of
//   time and one composed frame;
// - refill: the sidebar is shown and refilled with the 24 dress-up icons and the reset item (25
//   icons and the close item) whose textures the previous filling dropped, so every icon is read
//   from its file; the frame is the show, the filling, one step and one composed frame (the
//   icons are not drawn yet: their pictures are decoded over the frames after it); then the
//   frames that decode them and show them, each a step and a composed frame, until every icon
//   is up (`reveal_frames`, the slowest `reveal_worst_ms`, their sum `reveal_total_ms`).
// Frames are composed in full at the window's size (768 x 1024) and at the frame's (1536 x 2048).
// The counters give the medians in ms against a 60 Hz frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"
#include "framework/GlobalOper.h"
#include "game/config_sidebar.h"
#include "native/Global.h"

using namespace eng;
using namespace benchsupport;

namespace {

constexpr float kDt = 1.f / 60;
constexpr int kSamples = 41; // odd: the median is one sample
constexpr double kFrameBudgetMs = 16;
constexpr const char* kIcons = "dress/icons/dress-up/%d.png";      // 24 icons
constexpr const char* kOtherIcons = "dress/icons/earrings/%d.png"; // 15 icons

struct TabletScene {
    Ref<Scene> scene;
    Ref<LayerSidebarSec> sidebar;

    TabletScene() {
        setLogToStderr(false);
        Director::reset();
        auto& d = Director::getInstance();
        d.setFrameSize(Size(1536, 2048));
        d.setTargetPlatform(TargetPlatform::Desktop);
        G::computeDeviceProfile();
        Size design = G::chooseDesignSize();
        G::setDesignResolutionSize(design.width, design.height);
        auto& fu = FileUtils::getInstance();
        fu.setResourceRoot(CAFE_RES_DIR);
        fu.setSearchPaths({"assets/iPhone"});
        TextureCache::getInstance().removeAllTextures();
        scene = Scene::create();
        d.runScene(scene);
        auto root = Layer::create();
        scene->addChild(root);
        if (auto bg = Sprite::create("backgrounds/dress-ipad.png")) {
            bg->setPosition(G::canvasCenter);
            root->addChild(bg, -999);
        }
        sidebar = LayerSidebarSec::create(G::canvasSize.width, G::canvasSize.height);
        GlobalOper::setNodeToCenter(sidebar.get());
        root->addChild(sidebar, 5100);
        root->addToTouchResponders(sidebar.get());
        sidebar->setTouchPriority(40);
        sidebar->setVisible(false);
        d.step(kDt);
    }
    ~TabletScene() {
        sidebar = nullptr;
        scene = nullptr;
        Renderer::clearCache();
        Director::reset();
        TextureCache::getInstance().removeAllTextures();
    }
    void fill(const char* format, int last) {
        config_sidebar::fillSidebar(
            sidebar.get(),
            {.iconFormat = format, .first = 1, .last = last, .handler = [](Layer*, float, float) {}});
    }
};

void report(benchmark::State& state, const std::vector<double>& times) {
    const double m = median(times) * 1e3;
    state.counters["median_ms"] = m;
    state.counters["x_frame_budget"] = m / kFrameBudgetMs;
}

// Showing a filled sidebar whose icons are cached.
void BM_OpenCached(benchmark::State& state) {
    TabletScene s;
    auto frame = Texture::create(int(state.range(0)), int(state.range(1)));
    auto& d = Director::getInstance();
    s.fill(kIcons, 24);
    s.sidebar->setVisible(true);
    compose(*frame); // the icons' first drawing, as when it was first opened
    std::vector<double> times;
    for (auto _ : state) {
        s.sidebar->setVisible(false);
        d.step(kDt);
        compose(*frame);
        auto t0 = Clock::now();
        s.sidebar->setVisible(true);
        d.step(kDt);
        compose(*frame);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(frame->data());
        state.SetIterationTime(seconds(t0, t1));
        times.push_back(seconds(t0, t1));
    }
    report(state, times);
}
BENCHMARK(BM_OpenCached)
    ->Args({768, 1024})
    ->Args({1536, 2048})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSamples);

// Another button's sidebar: shown and refilled with 25 icons read from their files.
void BM_Refill25FromFiles(benchmark::State& state) {
    TabletScene s;
    auto frame = Texture::create(int(state.range(0)), int(state.range(1)));
    auto& d = Director::getInstance();
    auto& cache = TextureCache::getInstance();
    std::vector<double> times, worst, total;
    int fromFiles = 0, reveal = 0;
    for (auto _ : state) {
        // The other category's filling drops this one's textures.
        s.fill(kOtherIcons, 15);
        while (s.sidebar->pendingIcons() > 0) d.step(kDt);
        s.sidebar->setVisible(false);
        d.step(kDt);
        compose(*frame);
        fromFiles += cache.getTextureForKey("dress/icons/dress-up/1.png") == nullptr;
        auto t0 = Clock::now();
        s.sidebar->setVisible(true);
        s.fill(kIcons, 24);
        d.step(kDt);
        compose(*frame);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(frame->data());
        state.SetIterationTime(seconds(t0, t1));
        times.push_back(seconds(t0, t1));
        double slowest = 0, sum = 0;
        for (reveal = 0; s.sidebar->pendingIcons() > 0 && reveal < 100; ++reveal) {
            auto f0 = Clock::now();
            d.step(kDt);
            compose(*frame);
            const double f = seconds(f0, Clock::now());
            slowest = std::max(slowest, f);
            sum += f;
        }
        worst.push_back(slowest);
        total.push_back(sum);
    }
    report(state, times);
    state.counters["icons"] = double(s.sidebar->totalItems);
    state.counters["read_from_files"] = double(fromFiles);
    state.counters["reveal_frames"] = double(reveal);
    state.counters["reveal_worst_ms"] = median(worst) * 1e3;
    state.counters["reveal_total_ms"] = median(total) * 1e3;
}
BENCHMARK(BM_Refill25FromFiles)
    ->Args({768, 1024})
    ->Args({1536, 2048})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSamples);

} // namespace

BENCHMARK_MAIN();
