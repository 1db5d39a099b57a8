// Damage on the game's own scenes: every frame the application kept and recomposed only where
// it changed equals the same frame composed from scratch, through pulses, stars, a choice, a
// popup, a painting drag and a scrolled bench.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/Application.h"
#include "framework/BenchLayer.h"
#include "framework/ScratchLayer.h"
#include "framework/ScratchStroke.h"
#include "framework/ToolLayer.h"
#include "game/config_popup.h"
#include "scene_fixture.h"
#include "scenes/home/SceneHome.h"
#include "scenes/makeup/SceneMakeup.h"
#include "scenes/sel_func/SceneSelFunc.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

// Plays the game's scenes through a headless application and, after each frame, compares the image
// the application keeps and recomposes in part with a whole render of the same state, byte for
// byte. A test calls open() first, since it builds the application that frame() and fresh() use,
// then runs a scene and drives it with taps, touches and play(). frame() also tallies how many
// frames were partial and how much of the picture they covered, which the tests bound at the end.
// fresh() closes a stage by repeating the comparison with an emptied rasterisation cache.
Ref<Texture> roundDot(int d, uint32_t argb) {
    auto t = Texture::create(d, d);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            float dx = x + 0.5f - d / 2.f, dy = y + 0.5f - d / 2.f;
            // Measured from pixel centres. With d = 24 the limit is 144: pixel (3, 3) gives 8.5² +
            // 8.5² = 144.5 and stays clear, (4, 3) gives 128.5 and is coloured.
            t->data()[size_t(y) * d + x] = dx * dx + dy * dy <= d * d / 4.f ? argb : 0;
        }
    t->markChanged();
    return t;
}

class DamagedScenes : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The generated art when the build made it: its gradients, soft edges and transparency
        // show a misplaced pixel where flat test pictures would not.
        if (std::filesystem::exists(std::filesystem::path(CAFE_RES_DIR) / "assets/iPhone/home/ipad.png")) {
            auto& fu = FileUtils::getInstance();
            fu.setResourceRoot(CAFE_RES_DIR);
            fu.setSearchPaths({"assets/iPhone"});
        }
    }
    void TearDown() override {
        // The application goes before the base class takes down the state it was running on.
        app.reset();
        SceneTest::TearDown();
    }
    void open(float w, float h) {
        useDevice(w, h);
        app = std::make_unique<backend::Application>(std::make_unique<backend::HeadlessBackend>(), false);
    }
    // One frame through the application, compared with the same frame composed whole.
    void frame() {
        app->runFrame();
        const Texture* kept = app->lastFrame();
        // A fatal assertion here leaves only this helper; the test and play() go on, and the frame
        // is not counted.
        ASSERT_NE(kept, nullptr);
        const int w = kept->getPixelsWide(), h = kept->getPixelsHigh();
        auto full = app->renderImage(w, h);
        ASSERT_NE(full, nullptr);
        if (std::memcmp(kept->data(), full->data(), kept->bytes()) != 0) {
            // The loop runs only after a mismatch, to name the first differing pixel. In a picture
            // 1536 wide, index 4000 is x 928, y 2.
            int x = 0, y = 0;
            for (size_t i = 0; i < size_t(w) * h; ++i)
                if (kept->data()[i] != full->data()[i]) {
                    x = int(i % size_t(w)), y = int(i / size_t(w));
                    break;
                }
            ADD_FAILURE() << "frame " << checked << " differs from its full recomposition, first at (" << x << ", "
                          << y << ")";
        }
        ++checked;
        const FrameDamage& d = app->lastDamage();
        // A frame that recomposed nothing is not full either, so it counts as partial and lowers
        // the mean. Whole frames stay out of both figures.
        if (!d.wasFull()) {
            ++partial;
            share += double(d.area()) / (double(w) * h);
        }
    }
    // The kept frame against one composed with every rasterisation made afresh (the frames
    // compared above share the cache with it).
    void fresh() {
        const Texture* kept = app->lastFrame();
        ASSERT_NE(kept, nullptr);
        Renderer::clearCache();
        auto full = app->renderImage(kept->getPixelsWide(), kept->getPixelsHigh());
        ASSERT_NE(full, nullptr);
        // No frame is run in here: the kept picture must stay as the partial recompositions left
        // it, or their accumulated errors could be painted over.
        EXPECT_EQ(std::memcmp(kept->data(), full->data(), kept->bytes()), 0) << "after " << checked << " frames";
    }
    void play(float s) {
        // Sixty frames to the second, rounded to the nearest so a float product just under a whole
        // number loses none: 1.5 gives 90.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) frame();
    }
    // Gives 0 when no frame was partial, so an upper bound on it means something only beside a
    // check of the partial count.
    double meanPartialShare() const { return partial ? share / partial : 0; }

    std::unique_ptr<backend::Application> app;
    int checked = 0, partial = 0;
    // Sum of fractions, not of pixels: 786432 damaged pixels of 1536 x 2048 add 0.25.
    double share = 0;
};

TEST_F(DamagedScenes, HomePulsesStarsAndThePressOfPlayOnATablet) {
    open(1536, 2048);
    auto home = HomeScene::create();
    Director::getInstance().runScene(home);
    play(3);
    // Play's right half (its left quarter lets touches through).
    tap(worldCentre(home->layerMain()->m_layerBackground->m_layerModel->getChildByTag(home::spPlay)) + Vec2(20, 0));
    play(1);
    // Three seconds and one second make 240 frames, so more than 120 must have been partial.
    EXPECT_GT(partial, checked / 2);
    EXPECT_LT(meanPartialShare(), 0.25) << "pulses and stars are a small part of the picture";
    fresh();
}

TEST_F(DamagedScenes, AChoiceAndAPopupOverTheSelection) {
    open(640, 960);
    auto sel = SelFuncScene::create();
    Director::getInstance().runScene(sel);
    play(1);
    tap(worldCentre(sel->layerMain()->choiceLayer()->button(sel_func::imgDress)));
    play(1);
    bool closed = false;
    auto popup = config_popup::createRateUs([&closed] { closed = true; });
    ASSERT_NE(popup, nullptr);
    sel->addChild(popup, 100);
    play(1.5f);
    // Taken out directly, so what the popup covered has to be recomposed from the scene beneath.
    popup->removeFromParent();
    play(0.5f);
    EXPECT_GT(partial, 0);
    fresh();
}

TEST_F(DamagedScenes, APaintingDragAndAScrolledBenchOverTheHomeSceneOnATablet) {
    open(1536, 2048);
    auto home = HomeScene::create();
    Director::getInstance().runScene(home);
    play(0.5f);
    auto canvas = ScratchLayer::create();
    canvas->scratchOut = false;
    auto picture = Sprite::create("home/model.png");
    // The dot stands in when the picture cannot be loaded, so the canvas has something to paint
    // either way.
    canvas->scratchSprite = picture ? picture : Sprite::createWithTexture(roundDot(300, 0xffc04080u));
    canvas->setupScratch();
    canvas->reset();
    canvas->setPosition(320, 500);
    home->addChild(canvas, 20);
    auto tool = ToolLayer::create(Sprite::createWithTexture(roundDot(60, 0xff3060c0u)));
    home->addChild(tool, 21);
    ScratchStroke stroke{.layer = canvas, .brush = Sprite::createWithTexture(roundDot(24, 0xffffffffu))};
    stroke.attachTo(tool.get());
    Vec2 p{220, 420};
    tool->setPosition(p);
    tool->onTouchBegan(p.x, p.y);
    for (int i = 0; i < 60; ++i) {
        // Sixty steps carry the tool from (220, 420) to about (406, 522). Its position is set
        // before the touch is reported, so both agree at each step.
        p = p + Vec2(3.1f, 1.7f);
        tool->setPosition(p);
        tool->onTouchMoved(p.x, p.y);
        frame();
    }
    tool->onTouchEnded(p.x, p.y);
    play(0.3f);
    // Above 0 some of the canvas is still transparent, below 1 some of it is painted; the drag
    // must leave it between the two.
    EXPECT_GT(canvas->getPercentageTransparent(), 0.f);
    EXPECT_LT(canvas->getPercentageTransparent(), 1.f) << "the drag painted";
    fresh();

    auto bench = BenchLayer::create(400, 200, 3);
    bench->setPosition(120, 120);
    home->addChild(bench, 22);
    // Tools go in pairs: i = 0 and 1 share the value 1, i = 4 and 5 share 3, and within a pair x
    // is 40 or 190.
    for (int i = 0; i < 6; ++i)
        bench->addTool(ToolLayer::create(Sprite::createWithTexture(roundDot(50, 0xff20a040u + uint32_t(i) * 0x1500u))),
                       300 + i, 1 + i / 2, 40.f + 150.f * float(i % 2), 60, 1);
    play(0.2f);
    bench->setContentOffsetInDuration({-400, 0}, 0.4f);
    // Longer than the 0.4 s scroll, so frames in motion and frames after it has ended are both
    // compared.
    play(0.6f);
    bench->setContentOffsetInDuration({-800, 0}, 0.3f);
    play(0.5f);
    EXPECT_GT(partial, checked / 2);
    fresh();
}

TEST_F(DamagedScenes, LipstickCarriedAndPaintedOverTheLipsInTheMakeupSceneOnATablet) {
    open(1536, 2048);
    Ref<MakeupScene> scene = MakeupScene::create();
    Director::getInstance().runScene(scene);
    play(0.7f);
    makeup::LayerMain* r = scene->layerMain();
    r->benchNextPage();
    play(0.3f);
    tap(worldCentre(r->bench()->getTool(2, 2)));
    play(1.2f);
    tap(worldCentre(r->sidebar()->container->getChildByTag(7)));
    play(0.2f);
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    ScratchLayer* lips = r->model()->scratchLayer(makeup::Lips);
    // Stops the test here, as both pointers are dereferenced below.
    ASSERT_TRUE(lipstick && lips);
    const Vec2 grab = lipstick->getPosition();
    const Vec2 tip = lipstick->convertToWorldSpace(lipstick->toolPointLocal);
    auto& d = Director::getInstance();
    d.dispatchTouch(TouchPhase::Began, grab);
    frame();
    // Carried over the picture first, then back and forth along the lips.
    for (int i = 0; i < 30; ++i) {
        // The finger is displaced by as much as the tool's tip has to travel. With the tip at
        // (300, 200) and a target of (100, 330), it goes to grab + (-200, 130).
        d.dispatchTouch(TouchPhase::Moved, grab + (Vec2(100 + 8.f * i, 330) - tip));
        frame();
    }
    const Size ls = lips->getContentSize();
    for (int i = 0; i < 60; ++i) {
        // A back and forth sweep at mid height: x runs from 90 at i = 0 down to 10 at i = 20, and
        // is back at 90 at i = 40.
        Vec2 at = lips->convertToWorldSpace({10 + float(std::abs((i % 40) - 20)) * 4, ls.height / 2});
        d.dispatchTouch(TouchPhase::Moved, grab + (at - tip));
        frame();
    }
    d.dispatchTouch(TouchPhase::Ended, grab);
    play(0.5f);
    EXPECT_LT(lips->getPercentageTransparent(), 1.f) << "the lips were painted";
    EXPECT_GT(partial, checked / 2);
    fresh();
}

} // namespace
