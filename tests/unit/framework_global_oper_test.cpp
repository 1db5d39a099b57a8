// GlobalOper: centring, the random seed rule, scratch layers made from files (leaving and
// re-entering a scene), particle and dark layers, blinking, the desktop overlays, rectangles.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "framework/GlobalOper.h"
#include "framework/ScratchStroke.h"
#include "framework_fixture.h"

using namespace eng;
using fwtest::FrameworkTest;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;

// The tests change process-wide state: search paths, canvas geometry, the sprite override and the
// texture cache. SetUp saves what it replaces, and TearDown puts it back or resets it. Pictures
// are written to a private folder and then loaded by bare name.
class GlobalOperTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Must be read before the test folder is added below, otherwise TearDown would restore a
        // list that still contains it.
        savedPaths = FileUtils::getInstance().getSearchPaths();
        // The process id and test name make the folder unique, so tests running in parallel do not
        // overwrite or delete each other's pictures.
        dir = fs::temp_directory_path() /
              ("cafe_global_oper_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "particles");
        FileUtils::getInstance().addSearchPath(dir.string(), true);
        savedOrigin = G::canvasOrigin;
        savedSize = G::canvasSize;
        savedCenter = G::visibleCenter;
        // The canvas starts at y = 64 and is 512 high, so its middle is 64 + 256 = 320. The
        // non-zero origin makes code that forgets it give a different y.
        G::canvasOrigin = Vec2(0, 64);
        G::canvasSize = Size(960, 512);
        G::visibleCenter = Vec2(480, 320);
    }
    void TearDown() override {
        G::canvasOrigin = savedOrigin;
        G::canvasSize = savedSize;
        G::visibleCenter = savedCenter;
        // The override applies to the class, not to one layer. Left in place, it would add
        // backdrops to sprite layers made by later tests.
        GlobalOper::reset_func_SpriteLayer_setSprite();
        FileUtils::getInstance().setSearchPaths(savedPaths);
        // Tests reuse file names such as "lips.png", so cached pictures are dropped before another
        // test writes its own file.
        TextureCache::getInstance().removeAllTextures();
        FrameworkTest::TearDown();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(dir, ec);
    }
    // A PNG of one colour in the test's resource folder.
    void writeImage(const std::string& name, int w, int h, uint32_t argb) {
        // PNG rows are handed over with a stride of w * 4 bytes, one 32-bit pixel per column and
        // no padding.
        std::vector<uint32_t> px(size_t(w) * h, argb);
        ASSERT_TRUE(imageio::writePng((dir / name).string(), px.data(), w, h, w * 4));
    }
    // Takes y from the bottom, as node coordinates do, while the texture stores its top row first.
    // In a picture 40 high, y = 20 reads row 19. The caller must stay inside the picture, because
    // nothing is clamped.
    static uint32_t px(ScratchLayer* l, int x, int y) {
        Texture* t = l->renderTexture->getTexture();
        return t->data()[size_t(t->getPixelsHigh() - 1 - y) * t->getPixelsWide() + x];
    }

    fs::path dir;
    std::vector<std::string> savedPaths;
    Vec2 savedOrigin, savedCenter;
    Size savedSize;
};

TEST_F(GlobalOperTest, SetNodeToCenterPutsTheBoxMiddleOnTheCanvasCentre) {
    EXPECT_EQ(GlobalOper::getCenterPos(), Vec2(480, 320));
    auto n = Node::create();
    n->setContentSize(Size(200, 100));
    n->setAnchorPoint({0.5f, 0.5f});
    GlobalOper::setNodeToCenter(n.get());
    EXPECT_EQ(n->getPosition(), Vec2(480, 320));
    EXPECT_EQ(logLines, (std::vector<std::string>{"============GlobalOper.setNodeToCenter()==================",
                                                  "x=480,y=320 (nodeSize:200,100; offsetX:0,offsetY:0)",
                                                  "=========================================================="}));
    // With the anchor in the lower-left corner the position must be half a box short of the
    // centre: 480 - 100 + 7 = 387 and 320 - 50 - 3 = 267. The anchored case above needs no such
    // shift.
    n->setAnchorPoint({0, 0});
    GlobalOper::setNodeToCenter(n.get(), 7, -3);
    EXPECT_EQ(n->getPosition(), Vec2(387, 267));
    EXPECT_EQ(countLog("x=387,y=267 (nodeSize:200,100; offsetX:7,offsetY:-3)"), 1);
    // Cleared so that the last check of this test can show that the one-axis versions log nothing.
    logLines.clear();
    n->setPosition(1, 2);
    GlobalOper::setNodeToCenterX(n.get(), 10);
    // Only x moves, to 480 - 100 + 10 = 390, and y keeps the 2 set above. The vertical version
    // then gives 320 - 50 - 20 = 250 and leaves x alone.
    EXPECT_EQ(n->getPosition(), Vec2(390, 2));
    GlobalOper::setNodeToCenterY(n.get(), -20);
    EXPECT_EQ(n->getPosition(), Vec2(390, 250));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(GlobalOperTest, RandomSeedIsTheReversedTimeCutToSixDigits) {
    EXPECT_EQ(GlobalOper::seedFromTime(1234567890), 98765u); // "0987654321" -> "098765"
    EXPECT_EQ(GlobalOper::seedFromTime(1766462400), 4264u);   // "0042646671" -> "004264"
    // A time of fewer than six digits is reversed whole, so 42 gives 24.
    EXPECT_EQ(GlobalOper::seedFromTime(42), 24u);
    // The range starts at 1 and includes its upper end, so an upper end of 1 leaves a single
    // possible answer.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(GlobalOper::randI(1), 1);
    // An empty range is not an error for the caller: it logs a message and still answers 1.
    EXPECT_EQ(GlobalOper::randI(0), 1);
    EXPECT_TRUE(logHas("GlobalOper.randI: no number from 1 to 0; answering 1"));
    for (int i = 0; i < 50; ++i) {
        int v = GlobalOper::randI(6);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
    }
}

TEST_F(GlobalOperTest, AddScratchLayerPlacesByCornerAndShowsImageOrNothing) {
    writeImage("lips.png", 70, 40, kRed);
    auto parent = box(0, 0, 960, 640);
    scene->addChild(parent);
    auto out = GlobalOper::addScratchLayer("lips.png", true, nullptr, parent.get(), 238, 548, 5, 77);
    auto paint = GlobalOper::addScratchLayer("lips.png", false, nullptr, parent.get(), 0, 0, 6, 78);
    // The arguments give the lower-left corner, but the layer is placed by its middle: 238 + 70 /
    // 2 = 273 and 548 + 40 / 2 = 568.
    EXPECT_EQ(out->getPosition(), Vec2(273, 568));
    EXPECT_EQ(out->getContentSize(), Size(70, 40));
    EXPECT_EQ(out->getParent(), parent.get());
    EXPECT_EQ(out->getLocalZOrder(), 5);
    EXPECT_EQ(out->getTag(), 77);
    EXPECT_TRUE(out->isTouchEnabled);
    // A scratch-out layer starts with the whole picture, so nothing is transparent. The painting
    // layer made from the same file starts empty and is fully transparent.
    EXPECT_FLOAT_EQ(out->getPercentageTransparent(), 0);
    EXPECT_EQ(px(out.get(), 35, 20), kRed);
    EXPECT_FLOAT_EQ(paint->getPercentageTransparent(), 1);
    EXPECT_EQ(countLog("register scratch tick callback for layer tag 77"), 1);
}

TEST_F(GlobalOperTest, AScratchLayerLeavesAndReentersWithItsPaintingIntact) {
    writeImage("lips.png", 70, 40, kRed);
    writeImage("lips-blue.png", 70, 40, kBlue);
    writeImage("dot.png", 10, 10, 0xffffffffu);
    auto parent = box(0, 0, 960, 640);
    scene->addChild(parent);
    auto layer = GlobalOper::addScratchLayer("lips.png", false, nullptr, parent.get(), 100, 100, 1, 9);
    // Paint a stroke across its middle with a tool that follows the finger.
    auto tool = ToolLayer::create(fwtest::solidSprite(10, 10));
    scene->addChild(tool);
    ScratchStroke{.layer = layer, .brush = Sprite::create("dot.png"), .clearFirst = true}.attachTo(tool.get());
    tool->setPosition(110, 120);
    tool->onTouchBegan(110, 120);
    // The layer covers x 100 to 170 and y 100 to 140, so this stroke runs along its local y = 20.
    for (float x : {110.f, 150.f, 160.f, 160.f}) tool->onTouchMoved(x, 120);
    tool->onTouchEnded(160, 120);
    EXPECT_EQ(px(layer.get(), 30, 20), kRed);
    // The brush is 10 high and reaches only 5 above and below the stroke. The point at y = 35 is
    // 15 away and must stay empty.
    EXPECT_EQ(px(layer.get(), 30, 35) >> 24, 0u);
    const std::vector<uint32_t> painted = layer->renderTexture->readPixels();
    // A later image lasts only until the layer leaves the screen.
    GlobalOper::setScratchImage(layer.get(), false, "lips-blue.png", false);
    // Without a reset the new image changes only what later strokes would paint, so the pixels
    // already in the target stay the same.
    EXPECT_EQ(layer->renderTexture->readPixels(), painted);

    // The layer travels to the next scene, as the girl's makeup layer does.
    Ref<ScratchLayer> carried = layer;
    // Leaving the scene releases the scratch sprite and the brush texture, as the checks below
    // show. The painted target and the name of the creation file stay with the layer, and re-entry
    // works from those two.
    layer->removeFromParentAndCleanup(false);
    EXPECT_EQ(countLog("cleanup the scratch layer (tag 9) on exit"), 1);
    EXPECT_EQ(countLog("unregister scratch tick callback for layer tag 9"), 1);
    EXPECT_EQ(carried->scratchSprite, nullptr);
    EXPECT_EQ(carried->scratchImageBackup, "lips.png");
    EXPECT_EQ(carried->brushTexture, nullptr);
    auto next = Scene::create();
    director().replaceScene(next);
    // The scene change is carried out by the next frame, so one frame has to run before the new
    // scene is the running one.
    frames(1);
    ASSERT_EQ(director().getRunningScene(), next.get());
    // Drops cached textures that nothing uses, so that re-entry has to cope without a picture kept
    // from before.
    TextureCache::getInstance().removeUnusedTextures();
    next->addChild(carried);
    // The log still holds the registration made at creation, so the one on re-entry brings the
    // count to 2.
    EXPECT_EQ(countLog("register scratch tick callback for layer tag 9"), 2);
    ASSERT_NE(carried->scratchSprite, nullptr);
    Texture* reloaded = carried->scratchSprite->getTexture();
    EXPECT_EQ(reloaded->data()[0], kRed); // the creation file, not the later blue image
    EXPECT_EQ(carried->renderTexture->readPixels(), painted);
    // The tick callback is registered again by now. Two more frames show that it does not repaint
    // or clear the restored target.
    frames(2);
    EXPECT_EQ(carried->renderTexture->readPixels(), painted);
}

TEST_F(GlobalOperTest, SetScratchImageResetsOnlyWhenAsked) {
    writeImage("brow.png", 60, 20, kRed);
    writeImage("brow-blue.png", 60, 20, kBlue);
    auto parent = box(0, 0, 960, 640);
    scene->addChild(parent);
    auto layer = GlobalOper::addScratchLayer("brow.png", true, nullptr, parent.get(), 0, 0, 1, 3);
    GlobalOper::setScratchImage(layer.get(), false, "brow-blue.png", false);
    // The mode and the scratch sprite change at once even without a reset. Only the pixels already
    // in the target are left alone.
    EXPECT_FALSE(layer->scratchOut);
    EXPECT_EQ(px(layer.get(), 5, 5), kRed); // the default picture stays in the target
    EXPECT_EQ(layer->scratchSprite->getTexture()->data()[0], kBlue);
    GlobalOper::setScratchImage(layer.get(), true, "brow-blue.png", true);
    EXPECT_EQ(px(layer.get(), 5, 5), kBlue); // reset, scratch-out: the new image in full
    GlobalOper::setScratchImage(layer.get(), false, "brow.png", true);
    // A reset in painting mode empties the target, whereas the reset in scratch-out mode above
    // filled it with the new image.
    EXPECT_FLOAT_EQ(layer->getPercentageTransparent(0), 1);
    // A missing file is logged; the layer keeps its target.
    GlobalOper::setScratchImage(layer.get(), false, "no-such.png", false);
    EXPECT_TRUE(logHas("GlobalOper.setScratchImage: invalid image \"no-such.png\""));
    EXPECT_NE(layer->renderTexture, nullptr);
}

TEST_F(GlobalOperTest, ParticleLayersHoldTheirSystems) {
    // The path is joined by placing two literals side by side, so CAFE_TEST_DATA has to be a
    // string literal.
    std::ifstream in(CAFE_TEST_DATA "/particles/gravity.plist");
    std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file would give an empty string here. Stopping at once avoids six empty particle
    // files and failures that are harder to read.
    ASSERT_FALSE(plist.empty());
    fs::copy_file(CAFE_TEST_DATA "/particles/dot.png", dir / "particles" / "dot.png");
    fs::copy_file(CAFE_TEST_DATA "/particles/dot.png", dir / "dot.png");
    // The layers load their systems by these names. The same content serves for each, because only
    // tags, positions and running state are checked.
    for (const char* n : {"blue-bubble", "pink-bubble", "green-bubble", "purple-bubble", "starlight", "littlestar"}) {
        std::ofstream(dir / "particles" / (std::string(n) + ".plist")) << plist;
    }
    auto tap = GlobalOper::createTapParticle();
    for (int tag = 1; tag <= 4; ++tag) {
        auto* p = dynamic_cast<ParticleSystem*>(tap->getChildByTag(tag));
        ASSERT_NE(p, nullptr) << tag;
        EXPECT_EQ(p->getLocalZOrder(), 13);
        EXPECT_EQ(p->getPosition(), Vec2(0, -30));
    }
    tap->stopAllSystem();
    // Stopping leaves the four systems in place under their tags and only makes them inactive, so
    // the later reset can start the same ones again.
    for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(dynamic_cast<ParticleSystem*>(tap->getChildByTag(tag))->isActive());
    tap->resetAllSystem();
    for (int tag = 1; tag <= 4; ++tag) EXPECT_TRUE(dynamic_cast<ParticleSystem*>(tap->getChildByTag(tag))->isActive());

    struct Case {
        bool tall, tablet;
        float y;
    } cases[] = {{false, false, 836}, {true, false, 1050}, {false, true, 900}};
    // The height of the stars depends on the device flags while x stays at the middle, 480. The
    // flags need no restoring here, because the base SetUp clears them for each test.
    for (const Case& c : cases) {
        G::isIPHONE5 = c.tall;
        G::isIPAD = c.tablet;
        auto stars = GlobalOper::createParticle();
        ASSERT_EQ(stars->getChildren().size(), 2u);
        for (auto& ch : stars->getChildren()) EXPECT_EQ(ch->getPosition(), Vec2(480, c.y));
    }
}

TEST_F(GlobalOperTest, FullScreenDarkLayerAndBlinking) {
    auto dark = GlobalOper::createFullScreenDarkLayer();
    EXPECT_EQ(dark->getContentSize(), Size(960, 512));
    ASSERT_EQ(dark->getChildren().size(), 1u);
    auto* shade = dynamic_cast<ColorLayer*>(dark->getChildren().front().get());
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getLocalZOrder(), -100);
    // An alpha of 153 is 60 percent of 255.
    EXPECT_EQ(shade->getColor4B(), (Color4B{0, 0, 0, 153}));
    EXPECT_EQ(shade->getContentSize(), Size(960, 512));
    EXPECT_EQ(shade->getBoundingBox(), Rect(0, 0, 960, 512));

    auto eyes = Node::create();
    scene->addChild(eyes);
    GlobalOper::winkEyes(eyes.get(), true);
    // Switching the blinking on hides the node first. It becomes visible only once a frame has
    // run.
    EXPECT_FALSE(eyes->isVisible());
    // Shown for 0.5 s of every 4.6 s; frames of 0.1 s.
    std::vector<bool> seen;
    for (int i = 0; i < 100; ++i) {
        director().step(0.1f);
        seen.push_back(eyes->isVisible());
    }
    // Entry i is taken at (i + 1) * 0.1 s. The samples keep clear of the switching times 0.5, 4.6
    // and 5.1 s, where rounding could decide the result: entry 44 is at 4.5 s, still hidden, and
    // entry 47 at 4.8 s, shown again.
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[3]);
    EXPECT_FALSE(seen[6]);
    EXPECT_FALSE(seen[44]);
    EXPECT_TRUE(seen[47]);
    EXPECT_FALSE(seen[53]);
    // Ten seconds are not a whole number of 4.6 s cycles. The average share is about 10.9 frames,
    // but three shown periods fall inside the run and give about 15, hence the wide tolerance.
    EXPECT_NEAR(std::count(seen.begin(), seen.end(), true), 100 * 5 / 46.0, 6);
    GlobalOper::winkEyes(eyes.get(), false);
    EXPECT_TRUE(eyes->isVisible());
    // One second is longer than the shown part of a cycle, so blinking that was still running
    // would have hidden the node by now.
    frames(60);
    EXPECT_TRUE(eyes->isVisible());
}

TEST_F(GlobalOperTest, OverlaysDoNothingOutsideTheDesktopBuild) {
    G::isDesktop = false;
    auto n = box(0, 0, 100, 100);
    EXPECT_EQ(GlobalOper::addColorLayer(n.get(), Rect(0, 0, 10, 10)), nullptr);
    GlobalOper::addNodeBackground(n.get());
    EXPECT_TRUE(n->getChildren().empty());
    // The bench holds a tool that would otherwise get dots, so an empty parent below is due to the
    // desktop flag and not to an empty bench.
    auto bench = BenchLayer::create(400, 100, 1);
    auto sub = ToolLayer::create(fwtest::solidSprite(10, 10));
    bench->addTool(sub, 101, 1, 0, 0, 1);
    auto parent = box(0, 0, 960, 640);
    GlobalOper::showToolPointSprite(parent.get(), bench.get());
    EXPECT_TRUE(parent->getChildren().empty());
    GlobalOper::set_func_SpriteLayer_setSprite();
    auto s = SpriteLayer::create(fwtest::solidSprite(10, 10));
    EXPECT_EQ(s->getChildByTag(GlobalOper::kDebugColorTag), nullptr);
    // The desktop flag is on again for this check, so the switch alone is enough to suppress the
    // overlay.
    GlobalOper::debugSwitch = false;
    G::isDesktop = true;
    EXPECT_EQ(GlobalOper::addColorLayer(n.get(), Rect(0, 0, 10, 10)), nullptr);
    // The switch is static and the fixture does not restore it, so it has to be set back here for
    // the tests that follow.
    GlobalOper::debugSwitch = true;
}

TEST_F(GlobalOperTest, ColourLayersAndBackgroundsOnTheDesktop) {
    auto n = SpriteLayer::create(80, 60); // anchored at its middle
    ColorLayer* c = GlobalOper::addColorLayer(n.get(), Rect(10, 20, 40, 30));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getColor4B(), (Color4B{0, 255, 255, 128}));
    EXPECT_EQ(c->getContentSize(), Size(40, 30));
    EXPECT_EQ(c->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The overlay is anchored at its middle, so its position is the middle of the rectangle: 10 +
    // 40 / 2 = 30 and 20 + 30 / 2 = 35.
    EXPECT_EQ(c->getPosition(), Vec2(30, 35));
    EXPECT_EQ(c->getLocalZOrder(), 999);
    EXPECT_EQ(c->getTag(), 1024);
    EXPECT_EQ(GlobalOper::getLayerColor(n.get()), c);
    EXPECT_EQ(GlobalOper::addColorLayer(n.get(), Rect(0, 0, 5, 5)), c); // one per tag
    auto m = box(0, 0, 50, 40);
    GlobalOper::addNodeBackground(m.get(), -999, 10, 20);
    EXPECT_EQ(countLog("***********addNodeBackground**********"), 1);
    ColorLayer* bg = GlobalOper::getColorBackground(m.get());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getLocalZOrder(), -999);
    // The extra 10 and 20 are added to the 50 x 40 node. Half of each goes to either side, which
    // puts the corner at (-5, -10).
    EXPECT_EQ(bg->getContentSize(), Size(60, 60));
    EXPECT_EQ(bg->getPosition(), Vec2(-5, -10));
}

TEST_F(GlobalOperTest, SpriteBackdropOverrideAndItsReset) {
    GlobalOper::set_func_SpriteLayer_setSprite();
    auto s = SpriteLayer::create(fwtest::solidSprite(40, 20));
    auto* back = dynamic_cast<ColorLayer*>(s->getChildByTag(GlobalOper::kDebugColorTag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getColor4B(), (Color4B{255, 255, 255, 128}));
    EXPECT_EQ(back->getLocalZOrder(), -99999);
    EXPECT_EQ(back->getContentSize(), Size(40, 20));
    EXPECT_EQ(back->getPosition(), s->getSprite()->getPosition());
    // Setting a second sprite runs the override again on a layer that already has its backdrop.
    s->setSprite(fwtest::solidSprite(40, 20));
    int backdrops = 0;
    for (auto& ch : s->getChildren()) backdrops += ch->getTag() == GlobalOper::kDebugColorTag;
    EXPECT_EQ(backdrops, 1); // made once, then reused
    auto b = ButtonLayer::create(fwtest::solidSprite(30, 30));
    EXPECT_NE(b->getChildByTag(GlobalOper::kDebugColorTag), nullptr); // buttons are sprite layers too
    // The reset affects sprites set from now on, so a new layer is made to see it.
    GlobalOper::reset_func_SpriteLayer_setSprite();
    auto plain = SpriteLayer::create(fwtest::solidSprite(40, 20));
    EXPECT_EQ(plain->getChildByTag(GlobalOper::kDebugColorTag), nullptr);
}

TEST_F(GlobalOperTest, ToolPointDotsFollowTheSubToolsThatCanBePickedUp) {
    for (const char* d : {"dot-large.png", "dot-medium.png", "dot-small.png"}) writeImage(d, 8, 8, 0xffffffffu);
    auto bench = BenchLayer::create(400, 100, 2);
    // The bench button itself cannot be picked up, but it carries a sub-tool that can. The two
    // must be told apart when the dots are handed out.
    auto button = ToolLayer::create(fwtest::solidSprite(30, 30), {{"canPickUp", false}});
    button->m_subTool = ToolLayer::create(fwtest::solidSprite(20, 20));
    bench->addTool(button, 101, 1, 0, 0, 1);
    bench->addTool(ToolLayer::create(fwtest::solidSprite(30, 30)), 201, 2, 0, 0, 1);
    auto parent = box(0, 0, 960, 640);
    scene->addChild(parent);
    GlobalOper::showToolPointSprite(parent.get(), bench.get());
    EXPECT_EQ(countLog("***********begin config showToolPointSprite witch can pickup**********"), 1);
    EXPECT_EQ(countLog("********************end config showToolPointSprite**********************"), 1);
    ASSERT_EQ(parent->getChildren().size(), 3u);
    std::vector<int> opacities;
    for (auto& d : parent->getChildren()) {
        EXPECT_FALSE(d->isVisible());
        // Until a tool is touched, the hidden dots wait at half the canvas size: 960 / 2 and 512 /
        // 2. The canvas origin is not added, so y is 256 and not 320.
        EXPECT_EQ(d->getPosition(), Vec2(480, 256));
        opacities.push_back(d->getOpacity());
    }
    EXPECT_EQ(opacities, (std::vector<int>{30, 20, 20}));
    // The sub-tool carries the dots; the bench button does not.
    ToolLayer* sub = button->m_subTool.get();
    scene->addChild(Ref<Node>(sub));
    sub->setPosition(500, 300);
    sub->onTouchBegan(500, 300);
    for (auto& d : parent->getChildren()) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->getPosition(), Vec2(500, 300));
    }
    sub->onTouchMoved(540, 310);
    sub->onTouchMoved(560, 310);
    // After moves to 540 and then 560 the dots stand at 540: they trail the finger by one move.
    EXPECT_EQ(parent->getChildren().front()->getPosition(), Vec2(540, 310));
    sub->onTouchEnded(560, 310);
    for (auto& d : parent->getChildren()) EXPECT_FALSE(d->isVisible());
    button->onTouchBegan(15, 15);
    for (auto& d : parent->getChildren()) EXPECT_FALSE(d->isVisible());
    button->onTouchEnded(15, 15);
    // The tool of page 2 can be picked up: it has the dots too.
    ToolLayer* second = bench->getTool(2, 1);
    second->onTouchBegan(second->getPosition().x, second->getPosition().y);
    EXPECT_TRUE(parent->getChildren().front()->isVisible());
}

TEST_F(GlobalOperTest, MoveBoundsOverlayAndRectangles) {
    auto parent = box(0, 0, 960, 640);
    auto node = SpriteLayer::create(50, 40);
    parent->addChild(node);
    GlobalOper::showSpriteMoveBounds(node.get(), true);
    // A node without move bounds gets no overlay, and the call is harmless.
    EXPECT_EQ(parent->getChildByTag(GlobalOper::kDebugColorTag), nullptr); // no bounds: nothing
    node->moveBounds = Rect(100, 100, 400, 300);
    GlobalOper::showSpriteMoveBounds(node.get(), true);
    auto* c = dynamic_cast<ColorLayer*>(parent->getChildByTag(GlobalOper::kDebugColorTag));
    ASSERT_NE(c, nullptr);
    // The shaded area is smaller than the bounds by the node's size: it starts at 100 + 50 and 100
    // + 40, and measures 400 - 50 by 300 - 40.
    EXPECT_EQ(c->getPosition(), Vec2(150, 140));
    EXPECT_EQ(c->getContentSize(), Size(350, 260));
    EXPECT_TRUE(c->isVisible());
    GlobalOper::showSpriteMoveBounds(node.get(), false);
    // Switching off hides the overlay but keeps it in the parent, so the pointer taken above is
    // still valid here.
    EXPECT_FALSE(c->isVisible());

    logLines.clear();
    Rect r = GlobalOper::getRectBySprite(node.get(), 10, 6);
    // The rectangle is in the node's own coordinates. The extra 10 and 6 are split between
    // opposite sides: from -5 to 55 across and from -3 to 43 up.
    EXPECT_EQ(r, Rect(-5, -3, 60, 46));
    EXPECT_EQ(logLines, (std::vector<std::string>{
                            "===================================Rect: ==================================",
                            "minX=-5,maxX=55; minY=-3,maxY=43; width=60,height=46",
                            "===========================================================================",
                        }));
    parent->setPosition(100, 50);
    node->setPosition(200, 100);
    // The node is placed by its middle, so its world corner is 100 + 200 - 25 = 275 and 50 + 100 -
    // 20 = 130. The extra size in the next call moves that corner out by 5 and 10.
    EXPECT_EQ(GlobalOper::getWorldRectBySprite(node.get()), Rect(275, 130, 50, 40));
    EXPECT_EQ(GlobalOper::getWorldRectBySprite(node.get(), 10, 20), Rect(270, 120, 60, 60));
    // Both calls come after the log was cleared, but the enlarged rectangle has other numbers, so
    // this line appears once.
    EXPECT_EQ(countLog("minX=275,maxX=325; minY=130,maxY=170; width=50,height=40"), 1);
}

} // namespace
