// The frame loop: idle frames, letterboxed composition at the drawable size, lifecycle events.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/backend/Application.h"

using namespace eng;
using namespace eng::backend;

namespace {

// A window stand-in: a drawable size set by the test, presented frames kept.
class FakeWindow : public Backend {
  public:
    int w = 300, h = 100;
    int presented = 0;
    std::vector<uint32_t> lastPixels;
    int lastW = 0, lastH = 0;
    std::function<void(InputSink&)> events;
    bool isWindow() const override { return true; }
    void pollEvents(InputSink& sink) override {
        if (events) std::exchange(events, nullptr)(sink);
    }
    void drawableSize(int& ow, int& oh) override {
        ow = w;
        oh = h;
    }
    std::vector<FrameDamage::Box> lastChanged;
    void present(const Texture& frame, const std::vector<FrameDamage::Box>& changed) override {
        ++presented;
        presentedFrom = frame.data();
        lastChanged = changed;
        lastW = frame.getPixelsWide();
        lastH = frame.getPixelsHigh();
        lastPixels.assign(frame.data(), frame.data() + size_t(frame.stride() / 4) * size_t(lastH));
    }
    uint32_t pixel(int x, int y) const { return lastPixels[size_t(y) * size_t(lastW) + size_t(x)]; }
    // Pixels of the window's own to compose into (left empty: frames are composed apart).
    std::vector<uint32_t> surface;
    Ref<Texture> surfaceFrame;
    const uint32_t* presentedFrom = nullptr;
    Ref<Texture> windowFrame(int fw, int fh) override {
        if (surface.size() != size_t(fw) * size_t(fh)) return nullptr;
        if (!surfaceFrame || surfaceFrame->data() != surface.data()) surfaceFrame = Texture::wrap(surface.data(), fw, fh);
        return surfaceFrame;
    }
};

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        auto& d = Director::getInstance();
        d.setFrameSize({200, 100});
        d.setDesignResolutionSize({200, 100});
        scene_ = Scene::create();
        layer_ = ColorLayer::create(Color4B{0, 200, 0, 255}, 200, 100);
        scene_->addChild(layer_);
        d.runScene(scene_);
        auto w = std::make_unique<FakeWindow>();
        // Taken before the move: app_ owns the window from the next line on, and window_ is valid
        // only as long as app_ lives.
        window_ = w.get();
        app_ = std::make_unique<Application>(std::move(w), false);
    }
    // The application goes first, then the fixture's own references to the nodes, then the
    // Director. One test also calls this by hand between its parts, so TearDown followed by SetUp
    // must give a fresh start.
    void TearDown() override {
        app_.reset();
        layer_ = nullptr;
        scene_ = nullptr;
        Director::reset();
    }
    Ref<Scene> scene_;
    Ref<ColorLayer> layer_;
    FakeWindow* window_ = nullptr;
    std::unique_ptr<Application> app_;
};

TEST_F(ApplicationTest, IdleFramesAreNotRecomposed) {
    EXPECT_TRUE(app_->runFrames(10));
    EXPECT_EQ(app_->composedFrames(), 1u);
    EXPECT_EQ(window_->presented, 1);
    layer_->runAction(MoveBy::create(0.1f, Vec2(10, 0))); // six frames of movement
    app_->runFrames(20);
    // One frame was composed before the move and six belong to it, which makes 7; the upper bound
    // leaves room for two more at the edges of the action.
    EXPECT_GE(app_->composedFrames(), 7u);
    EXPECT_LE(app_->composedFrames(), 9u);
    unsigned long before = app_->composedFrames();
    app_->invalidate(); // e.g. the window was exposed
    app_->runFrames(3);
    // Of these three frames only the first is composed; the other two are idle again.
    EXPECT_EQ(app_->composedFrames(), before + 1);
    EXPECT_EQ(Director::getInstance().getFrameCount(), 33ul); // time ran on throughout
}

// A long frame shows as the worst and above the 99th percentile of many short ones, not in the
// median; an idle frame counts too.
TEST_F(ApplicationTest, FrameTimesKeepTheWorstAndThePercentiles) {
    EXPECT_EQ(app_->timedFrames(), 0u);
    EXPECT_EQ(app_->frameMsPercentile(0.99), 0);
    app_->runFrames(200);
    window_->events = [](InputSink&) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    app_->runFrames(1);
    EXPECT_EQ(app_->timedFrames(), 201u);
    EXPECT_GE(app_->worstFrameMs(), 30);
    EXPECT_LT(app_->frameMsPercentile(0.5), 30);
    EXPECT_LT(app_->frameMsPercentile(0.99), 30);
    EXPECT_LE(app_->frameMsPercentile(0.99), app_->frameMsPercentile(1));
    EXPECT_GE(app_->frameMsPercentile(1), 30);
    EXPECT_LE(app_->frameMsPercentile(1), app_->worstFrameMs());
}

TEST_F(ApplicationTest, OnlyChangedRectanglesArePresentedAndAnUnchangedFrameNotAtAll) {
    auto dot = ColorLayer::create(Color4B{250, 0, 0, 255}, 10, 10);
    dot->setPosition(20, 20);
    scene_->addChild(dot);
    app_->runFrame();
    ASSERT_EQ(window_->presented, 1);
    ASSERT_EQ(window_->lastChanged.size(), 1u);
    EXPECT_EQ(window_->lastChanged[0].x1 - window_->lastChanged[0].x0, 300) << "the first frame is whole";
    // Redrawn with nothing changed: composed, not presented.
    Director::getInstance().setNeedsRedraw();
    app_->runFrame();
    EXPECT_EQ(app_->composedFrames(), 2u);
    EXPECT_EQ(window_->presented, 1);
    // The dot moves 30 units right: its old and new squares (bars 50 pixels wide on the left).
    dot->setPosition(50, 20);
    app_->runFrame();
    ASSERT_EQ(window_->presented, 2);
    // Two squares of 10 by 10 make 200. A single box around both would span x 20 to 60 and give
    // 400, so the sum proves that the gap between them is not presented.
    size_t area = 0;
    for (const auto& b : window_->lastChanged) {
        area += size_t(b.x1 - b.x0) * size_t(b.y1 - b.y0);
        EXPECT_GE(b.x0, 50 + 20);
        EXPECT_LE(b.x1, 50 + 60);
        // The dot covers design y 20 to 30, which is rows 70 to 80 from the top.
        EXPECT_GE(b.y0, 100 - 30);
        EXPECT_LE(b.y1, 100 - 20);
    }
    EXPECT_EQ(area, 200u);
    EXPECT_EQ(window_->pixel(50 + 25, 75), 0xff00c800u) << "the old square shows the layer again";
    EXPECT_EQ(window_->pixel(50 + 55, 75), 0xfffa0000u);
    // A new scene and an exposed window are whole again.
    for (auto whole : std::vector<std::function<void()>>{
             [&] { Director::getInstance().replaceScene(Scene::create()); }, [&] { app_->invalidate(); }}) {
        // Both cases must give one box over the full 300 by 100, bars included, even though
        // invalidate changes no pixel.
        whole();
        app_->runFrame();
        ASSERT_EQ(window_->lastChanged.size(), 1u);
        EXPECT_EQ(window_->lastChanged[0].x1 - window_->lastChanged[0].x0, 300);
        EXPECT_EQ(window_->lastChanged[0].y1 - window_->lastChanged[0].y0, 100);
    }
}

TEST_F(ApplicationTest, FramesAreComposedAtTheDrawableSizeWithBars) {
    app_->runFrame();
    ASSERT_EQ(window_->lastW, 300);
    ASSERT_EQ(window_->lastH, 100);
    // A 2:1 frame in a 3:1 window: 50-pixel bars left and right, black.
    EXPECT_EQ(window_->pixel(10, 50), 0xff000000u);
    EXPECT_EQ(window_->pixel(290, 50), 0xff000000u);
    EXPECT_EQ(window_->pixel(150, 50), 0xff00c800u);
    // Resized: the next frame follows the new size.
    window_->w = 100;
    window_->h = 100;
    // The scene itself has not changed, so without this the frame would be idle and the new size
    // would not show.
    app_->invalidate();
    app_->runFrame();
    EXPECT_EQ(window_->lastW, 100);
    // The 2:1 frame shrinks to 100 by 50, leaving bars of 25 rows: row 10 lies in the upper bar
    // and row 50 in the middle of the layer.
    EXPECT_EQ(window_->pixel(50, 10), 0xff000000u); // bars above and below now
    EXPECT_EQ(window_->pixel(50, 50), 0xff00c800u);
    // Minimised: nothing to draw into, nothing presented.
    int presented = window_->presented;
    window_->w = window_->h = 0;
    // Asks for a frame, so that a missing present is due to the empty size and not to an idle
    // scene.
    app_->invalidate();
    app_->runFrame();
    EXPECT_EQ(window_->presented, presented);
}

// A window whose own pixels have the frame's layout is composed into directly, damage and all;
// when its pixels move (a new surface) the next frame is whole in the new ones.
TEST_F(ApplicationTest, AWindowsOwnPixelsAreComposedIntoInPlace) {
    window_->surface.assign(size_t(300) * 100, 0x12345678u);
    app_->runFrame();
    ASSERT_EQ(window_->presentedFrom, window_->surface.data());
    EXPECT_EQ(window_->surface[50 * 300 + 150], 0xff00c800u);
    EXPECT_EQ(window_->surface[50 * 300 + 10], 0xff000000u); // the bars are drawn too
    auto dot = ColorLayer::create(Color4B{250, 0, 0, 255}, 10, 10);
    dot->setPosition(100, 50);
    scene_->addChild(dot);
    app_->runFrame();
    EXPECT_FALSE(app_->lastDamage().wasFull());
    EXPECT_EQ(window_->surface[45 * 300 + 155], 0xfffa0000u);
    EXPECT_EQ(window_->surface[50 * 300 + 200], 0xff00c800u);
    std::vector<uint32_t> before = window_->surface;
    std::vector<uint32_t> old(size_t(300) * 100, 0);
    window_->surface.swap(old); // made again elsewhere, the old pixels still there
    const Texture* keptBefore = app_->lastFrame();
    app_->invalidate();
    app_->runFrame();
    EXPECT_NE(app_->lastFrame(), keptBefore);
    EXPECT_TRUE(app_->lastDamage().wasFull());
    EXPECT_EQ(window_->presentedFrom, window_->surface.data());
    EXPECT_EQ(window_->surface, before);
    // No surface of the frame's layout any more: frames are composed apart and handed over.
    window_->surface.clear();
    app_->invalidate();
    app_->runFrame();
    EXPECT_NE(window_->presentedFrom, nullptr);
    EXPECT_EQ(window_->pixel(150, 50), 0xff00c800u);
}

// While the screen fades, the window shows the frame it had, darkened, whole every frame (what
// changes in the scene meanwhile is not drawn); a screenshot draws the scene darkened alike.
TEST_F(ApplicationTest, AScreenFadeDarkensTheLastFrameInsteadOfRecomposing) {
    app_->runFrame();
    auto& d = Director::getInstance();
    bool done = false;
    d.fadeOutScreen(0.5f, [&] { done = true; });
    app_->runFrame(); // the step that starts it shows the picture as it is
    int steps = 0;
    while (steps < 40) {
        layer_->setColor(Color3B{255, 0, 0});
        app_->runFrame();
        ++steps;
        layer_->setColor(Color3B{0, 200, 0});
        if (done) break;
        EXPECT_EQ(window_->pixel(150, 50) >> 16 & 0xff, 0u) << "a change during the fade is not drawn";
        const float level = d.screenLevel();
        ASSERT_LT(level, 1);
        ASSERT_EQ(window_->lastChanged.size(), 1u) << "whole";
        EXPECT_EQ(window_->lastChanged[0].x1 - window_->lastChanged[0].x0, 300);
        EXPECT_EQ(window_->lastChanged[0].y1 - window_->lastChanged[0].y0, 100);
        const double want = std::round(0xc8 * level);
        EXPECT_NEAR(double(window_->pixel(150, 50) >> 8 & 0xff), want, 1) << steps;
        EXPECT_EQ(window_->pixel(150, 50) >> 24, 0xffu);
        EXPECT_EQ(window_->pixel(10, 50), 0xff000000u);
        auto shot = app_->renderImage(300, 100);
        EXPECT_NEAR(double(shot->data()[50 * 300 + 150] >> 8 & 0xff), want, 1);
    }
    EXPECT_TRUE(done);
    EXPECT_GE(steps, 29);
    EXPECT_LE(steps, 31);
    // Over: the scene is drawn again, whole, as it is now.
    layer_->setColor(Color3B{255, 0, 0});
    app_->runFrame();
    EXPECT_EQ(d.screenLevel(), 1);
    EXPECT_EQ(window_->pixel(150, 50), 0xffff0000u);
}

TEST_F(ApplicationTest, ScreenshotsRenderAtTheAskedSizeAndTheWindowCatchesUp) {
    app_->runFrame();
    unsigned long composed = app_->composedFrames();
    auto img = app_->renderImage(400, 200);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getPixelsWide(), 400);
    // Row 100, column 200: the centre of the 400 by 200 image, which is 2:1 and so has no bars.
    EXPECT_EQ(img->data()[100 * 400 + 200], 0xff00c800u);
    app_->runFrame();
    // Nothing in the scene has changed since the first frame, so without the screenshot this frame
    // would be idle and the count would stay.
    EXPECT_EQ(app_->composedFrames(), composed + 1);
}

TEST_F(ApplicationTest, BackgroundAndForegroundReachTheHooksOncePerChange) {
    std::vector<std::string> seen;
    app_->onEnterBackground = [&] { seen.push_back("bg"); };
    app_->onEnterForeground = [&] { seen.push_back("fg"); };
    app_->enterForeground(); // already there
    app_->enterBackground();
    app_->enterBackground(); // minimised and focus lost together
    EXPECT_TRUE(app_->isInBackground());
    app_->enterForeground();
    app_->enterForeground();
    // Five calls but two changes of state: only the second and the fourth call reach a hook.
    EXPECT_EQ(seen, (std::vector<std::string>{"bg", "fg"}));
}

TEST_F(ApplicationTest, TheLoopStopsOnQuitOrWhenTheGameEnds) {
    // The quit arrives while the frame polls its events, and that same runFrame already returns
    // false.
    window_->events = [](InputSink& s) { s.quit(); };
    EXPECT_FALSE(app_->runFrame());
    EXPECT_TRUE(app_->quitRequested());
    EXPECT_EQ(app_->exitStatus(), 0);

    // A stopped application or an ended Director would spoil the next part, so the fixture is
    // rebuilt by hand; the framework's own TearDown then cleans up after the last part.
    TearDown();
    SetUp();
    app_->runFrames(2);
    Director::getInstance().end();
    EXPECT_FALSE(app_->runFrames(5));
    // Only the two frames before end() count; none of the five asked for afterwards is run.
    EXPECT_EQ(Director::getInstance().getFrameCount(), 2ul);

    TearDown();
    SetUp();
    app_->exitWith(4);
    EXPECT_FALSE(app_->runFrame());
    EXPECT_EQ(app_->exitStatus(), 4);
}

TEST_F(ApplicationTest, AStopOnTheLastFrameStillCompletesTheRun) {
    int frames = 0;
    // The Director ends inside the third of three frames. All the frames asked for have then run,
    // so the result is true, unlike the test above where end() came with frames still to go.
    Director::getInstance().getScheduler().addGlobalCallback([&frames](float) {
        if (++frames == 3) Director::getInstance().end();
    });
    EXPECT_TRUE(app_->runFrames(3));
}

// At real time each frame waits for its turn before it runs, so a run of n frames waits n - 1
// times: a run's last frame (a --frames 1 start) ends it without a frame's sleep after it.
TEST(ApplicationPacing, FramesWaitBeforeThemselvesNotAfterTheLast) {
    Director::reset();
    Director::getInstance().runScene(Scene::create());
    Application app(std::make_unique<FakeWindow>(), true);
    std::vector<double> waits;
    app.pacingWait = [&waits](double left) {
        waits.push_back(left);
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    };
    EXPECT_TRUE(app.runFrames(1));
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(app.runFrames(3));
    ASSERT_EQ(waits.size(), 3u); // before each of them: the first follows the run before
    for (double w : waits) {
        EXPECT_GE(w, 0);
        EXPECT_LE(w, Application::kFrameTime + 1e-6);
    }
    Director::reset();
}

} // namespace
