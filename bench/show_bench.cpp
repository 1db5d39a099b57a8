// The show scene on a tablet (frame 1536 x 2048, canvas 768 x 1024) over the generated art, the
// girl holding the three dishes:
//  - a frame while the girl is dragged (one touch move, one step, one composition the window's
//    way), at whole pixels and between pixels, against a full recomposition of the same frame;
//  - the photo: the background layer drawn once into a canvas-sized RGB565 target;
//  - the scene's creation: made, run and its first frame composed, warm and with an emptied cache;
//  - the photo popup: the frames of its pop-in, and of its save until the album has answered.
// Times are per-iteration medians (manual time); the counters give them and their ratios.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "framework/MenuLayer.h"
#include "game/GlobalObj.h"
#include "game/LayerMenuSec.h"
#include "game/config_popup.h"
#include "native/AlertView.h"
#include "native/Utils.h"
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

// The first node named name under n, or null.
Node* findNamed(Node* n, const std::string& name) {
    if (!n || n->getName() == name) return n;
    for (auto& c : n->getChildren())
        if (Node* f = findNamed(c.get(), name)) return f;
    return nullptr;
}

// The photo popup on the show scene, frame by frame as the game runs them on one composing
// thread (a step, a composition the window's way when the game makes one, a frame every 1/60 s): the camera pressed (the
// scene's photo taken), the next frame (the popup made and first composed), the popup's pop-in (its frame and
// photo scaled a little more every frame, 12 frames, and the one after), a second of it standing
// still (/1: it settles, its rasterisations are built; /0: none), then Save pressed and
// the frames until the album has answered (the photo drawn at frame size, its JPEG written off
// the frame thread and copied into an album under a temporary folder, the "Photo Saved!" box).
// Each iteration opens, saves and closes one popup; its time is the worst of those frames.
// Counters: the camera's frame and the popup's first (medians), the pop-in's worst and median frames, the save's worst
// and median frames and how many frames the answer took.
void BM_ShowPhotoPopupWorstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    tabletDevice();
    Renderer::setBandCount(1);
    const fs::path dir = fs::temp_directory_path() / ("cafe_show_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    FileUtils::getInstance().setWritablePath((dir / "writable").string() + "/");
    Utils::setPhotosAlbumBase((dir / "album").string());
    show::LayerMain* r = enteredScene();
    auto frame = Texture::create(1536, 2048);
    FrameDamage damage;
    auto& d = Director::getInstance();
    // At the game's pace: a frame starts 1/60 s after the one before, so work off the frame
    // thread has the time it has in the game.
    auto next = Clock::now();
    auto timedFrame = [&](const std::function<void()>& input) {
        std::this_thread::sleep_until(next);
        auto t0 = Clock::now();
        next = t0 + std::chrono::microseconds(16667);
        if (input) input();
        d.step(kDt);
        // Only the frames the game composes: something changed, or work was left for this one.
        if (d.needsRedraw() || Renderer::wantsFrame()) composeDamaged(*frame, damage);
        return seconds(t0, Clock::now());
    };
    timedFrame({});
    std::vector<double> camera, popupFrame, popIn, saving;
    double worstPopIn = 0, worstSave = 0, answerFrames = 0;
    int saves = 0;
    for (auto _ : state) {
        double worst = 0;
        // The camera's press, the scene's photo drawn; the popup made and first composed on the
        // next frame, then popping in over 0.2 s.
        const double pressed = timedFrame([&] { MenuLayer::sharedOnScreenshot(r->m_layerMenu); });
        const double opened = timedFrame({});
        camera.push_back(pressed);
        popupFrame.push_back(opened);
        worst = std::max({worst, pressed, opened});
        Node* popup = findNamed(r, config_popup::kFrameName);
        popup = popup ? popup->getParent() : nullptr;
        for (int i = 0; i < 13; ++i) {
            const double t = timedFrame({});
            popIn.push_back(t);
            worstPopIn = std::max(worstPopIn, t);
            worst = std::max(worst, t);
        }
        // Looked at for a second before Save (/1): the frames of a popup standing still.
        for (int i = 0; i < 60 * state.range(0); ++i) timedFrame({});
        Node* button = popup ? findNamed(popup, config_popup::kSaveButtonName) : nullptr;
        if (!button) {
            state.SkipWithError("no photo popup with a save button");
            break;
        }
        // Save: pressed, its click at the end of the press, then the album's answer.
        int n = 0;
        for (; n == 0 || (!alerts::isShowing() && n < 600); ++n) {
            const double t = n == 0 ? timedFrame([&] { benchsupport::tap(centreOf(button)); }) : timedFrame({});
            worstSave = std::max(worstSave, t);
            worst = std::max(worst, t);
            saving.push_back(t);
        }
        if (!alerts::isShowing()) {
            state.SkipWithError("the album never answered");
            break;
        }
        ++saves;
        answerFrames += n;
        alerts::answerTop(true);
        for (int i = 0; i < 40; ++i) timedFrame({}); // the popup closes 0.2 s after the box
        state.SetIterationTime(worst);
    }
    state.counters["camera_frame_ms"] = median(camera) * 1e3;
    state.counters["popup_frame_ms"] = median(popupFrame) * 1e3;
    state.counters["pop_in_worst_ms"] = worstPopIn * 1e3;
    state.counters["pop_in_median_ms"] = median(popIn) * 1e3;
    state.counters["save_worst_ms"] = worstSave * 1e3;
    state.counters["save_median_ms"] = median(saving) * 1e3;
    state.counters["save_answer_frames"] = saves ? answerFrames / saves : 0;
    Renderer::setBandCount(0);
    Renderer::clearCache();
    Director::reset();
    Utils::setPhotosAlbumBase("");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
// Argument: seconds the popup stands before Save is pressed.
BENCHMARK(BM_ShowPhotoPopupWorstFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShowSceneCreation(benchmark::State& state) {
    sceneCreation(state, [] {
        handPages();
        return Ref<Scene>(ShowScene::create());
    });
}
BENCHMARK(BM_ShowSceneCreation)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
