// Scratch layer, brush painter and the painting stroke: pixels checked in the render target.
#include <cmath>

#include "framework/ScratchLayer.h"
#include "framework/ScratchStroke.h"
#include "framework/ToolLayer.h"
#include "framework_fixture.h"

using namespace eng;
using fwtest::FrameworkTest;

namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;

// A round brush: alpha 255 inside the circle, 0 outside.
Ref<Sprite> roundBrush(int d) {
    auto t = Texture::create(d, d);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            float dx = x + 0.5f - d / 2.0f, dy = y + 0.5f - d / 2.0f;
            t->data()[y * d + x] = dx * dx + dy * dy <= d * d / 4.0f ? 0xffffffffu : 0;
        }
    t->markChanged();
    return Sprite::createWithTexture(t);
}

class ScratchTest : public FrameworkTest {
  protected:
    // A 200 x 100 scratch layer whose lower-left sits at the world origin.
    Ref<ScratchLayer> makeLayer(bool scratchOut, uint32_t colour = kRed) {
        auto l = ScratchLayer::create();
        l->scratchOut = scratchOut;
        l->scratchSprite = fwtest::solidSprite(200, 100, colour);
        l->setupScratch();
        l->reset();
        l->setPosition(100, 50);
        scene->addChild(l);
        return l;
    }
    // Pixel at design point (x, y) of the layer (y up).
    static uint32_t px(ScratchLayer* l, int x, int y) {
        Texture* t = l->renderTexture->getTexture();
        return t->data()[size_t(t->getPixelsHigh() - 1 - y) * t->getPixelsWide() + x];
    }
    static int alpha(ScratchLayer* l, int x, int y) { return int(px(l, x, y) >> 24); }

    // A tool whose tool point is its centre; strokes are driven through its touch handlers.
    Ref<ToolLayer> strokeTool(const ScratchStroke& s) {
        auto t = ToolLayer::create(fwtest::solidSprite(20, 20));
        scene->addChild(t);
        s.attachTo(t.get());
        return t;
    }
    // The tool is grabbed at its tool point and follows the finger. A moved action sees the
    // tool point where it stood before that event's own move, so each move paints at the
    // previous point: a stroke that must reach a point repeats it.
    void drag(ToolLayer* t, std::vector<Vec2> pts) {
        t->setPosition(pts.front());
        t->onTouchBegan(pts.front().x, pts.front().y);
        for (size_t i = 1; i < pts.size(); ++i) t->onTouchMoved(pts[i].x, pts[i].y);
        t->onTouchEnded(pts.back().x, pts.back().y);
    }
};

TEST_F(ScratchTest, ResetShowsTheWholeImageOrNothingAndLogsEnterAndExit) {
    auto out = makeLayer(true);
    auto paint = makeLayer(false);
    EXPECT_EQ(out->getContentSize(), Size(200, 100));
    EXPECT_FLOAT_EQ(out->getPercentageTransparent(), 0);
    EXPECT_EQ(px(out.get(), 10, 10), kRed);
    EXPECT_FLOAT_EQ(paint->getPercentageTransparent(), 1);
    EXPECT_FLOAT_EQ(paint->getPercentageTransparent(0), 1);
    EXPECT_TRUE(out->renderTexture->getSprite()->getTexture()->isSmooth());
    out->setTag(5);
    out->removeFromParent();
    scene->addChild(out);
    EXPECT_EQ(countLog("unregister scratch tick callback for layer tag 5"), 1);
    EXPECT_EQ(countLog("register scratch tick callback for layer tag 5"), 1);
}

TEST_F(ScratchTest, PaintStrokePaintsUnderTheBrushAndNothingElse) {
    auto l = makeLayer(false);
    std::vector<float> shares;
    ScratchStroke s{.layer = l, .brush = roundBrush(20), .clearFirst = true,
                    .endCallback = [&](float share) { shares.push_back(share); }};
    auto tool = strokeTool(s);
    drag(tool.get(), {{50, 50}, {50, 50}});
    EXPECT_EQ(px(l.get(), 50, 50), kRed);
    EXPECT_EQ(alpha(l.get(), 50, 62), 0); // outside the 20-point footprint
    EXPECT_EQ(alpha(l.get(), 150, 50), 0);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_GT(shares[0], 0.95f);
    EXPECT_LT(shares[0], 1.0f);
    EXPECT_EQ(tool->brushPainter, nullptr); // dropped at the stroke's end
}

TEST_F(ScratchTest, TouchWithoutMovePaintsNothingButReportsTheShare) {
    auto l = makeLayer(false);
    int calls = 0;
    ScratchStroke s{.layer = l, .brush = roundBrush(20), .endCallback = [&](float share) {
                        ++calls;
                        EXPECT_FLOAT_EQ(share, 1);
                    }};
    auto tool = strokeTool(s);
    drag(tool.get(), {{50, 50}});
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(l->getPercentageTransparent(0), 1);
}

TEST_F(ScratchTest, EraserStrokeOnAScratchOutLayerRemovesCoverage) {
    auto l = makeLayer(true);
    ScratchStroke s{.layer = l, .brushType = BrushPainter::BrushType::Eraser, .brush = roundBrush(20),
                    .opacity = 1.0f, .clearFirst = true};
    drag(strokeTool(s).get(), {{100, 50}, {100, 50}});
    EXPECT_EQ(alpha(l.get(), 100, 50), 0);
    EXPECT_EQ(px(l.get(), 130, 50), kRed);
    // Without an opacity an eraser stroke takes 0.9: a tenth of the coverage stays.
    auto l2 = makeLayer(true);
    ScratchStroke s2{.layer = l2, .brushType = BrushPainter::BrushType::Eraser, .brush = roundBrush(20)};
    drag(strokeTool(s2).get(), {{100, 50}, {100, 50}});
    EXPECT_NEAR(alpha(l2.get(), 100, 50), 26, 1);
}

TEST_F(ScratchTest, FastStrokeLeavesNoGaps) {
    auto l = makeLayer(false);
    ScratchStroke s{.layer = l, .brush = roundBrush(20), .clearFirst = true};
    // Two dabs 150 points apart: seven footprints' worth of gap.
    drag(strokeTool(s).get(), {{20, 50}, {20, 50}, {170, 50}, {170, 50}});
    for (int x = 20; x <= 170; ++x) ASSERT_EQ(px(l.get(), x, 50), kRed) << "gap at x=" << x;
    EXPECT_EQ(alpha(l.get(), 100, 70), 0);
}

TEST_F(ScratchTest, OpacityBelowOneSavesTheCanvasAndPaintsEvenly) {
    auto l = makeLayer(false);
    ScratchStroke blusher{.layer = l, .brush = roundBrush(20), .opacity = 0.9f, .clearFirst = true};
    ScratchStroke lipstick{.layer = l, .brush = roundBrush(20), .clearFirst = true};
    EXPECT_TRUE(blusher.keepCanvas());
    EXPECT_FALSE(lipstick.keepCanvas());
    auto tool = strokeTool(blusher);
    tool->setPosition(60, 50);
    tool->onTouchBegan(60, 50);
    ASSERT_NE(tool->brushPainter, nullptr);
    EXPECT_TRUE(tool->brushPainter->hasSavedCanvas());
    // Many overlapping dabs of one stroke stay at 0.9, they do not build up to full cover.
    for (int i = 0; i < 10; ++i) tool->onTouchMoved(60 + i, 50);
    // The paint dab of each move is a brush dab over the kept canvas.
    EXPECT_EQ(tool->brushPainter->getBrushType(), BrushPainter::BrushType::Brush);
    EXPECT_TRUE(tool->brushPainter->keepsCanvas());
    tool->onTouchEnded(70, 50);
    EXPECT_NEAR(alpha(l.get(), 65, 50), 230, 1);
    auto lip = strokeTool(lipstick);
    lip->setPosition(150, 50);
    lip->onTouchBegan(150, 50);
    EXPECT_FALSE(lip->brushPainter->hasSavedCanvas());
    lip->onTouchEnded(150, 50);
}

TEST_F(ScratchTest, NewImageWithoutResetPaintsOverWhatTheTargetHolds) {
    auto l = makeLayer(true, kRed); // the default eyebrow, shown whole
    // A colour chosen: a painting layer with a new picture and no reset (the picture is drawn
    // in code here; the file-based path is GlobalOper::setScratchImage).
    l->scratchOut = false;
    l->scratchSprite = fwtest::solidSprite(200, 100, kBlue);
    l->setupScratch();
    EXPECT_EQ(px(l.get(), 10, 10), kRed);
    ScratchStroke s{.layer = l, .brush = roundBrush(20), .clearFirst = true};
    drag(strokeTool(s).get(), {{50, 50}, {50, 50}});
    EXPECT_EQ(px(l.get(), 50, 50), kBlue);
    EXPECT_EQ(px(l.get(), 10, 10), kRed);
    l->reset();
    EXPECT_FLOAT_EQ(l->getPercentageTransparent(), 1);
}

TEST_F(ScratchTest, BrushPreparationSetsTheBlendAndThePaintingLayersBrushTarget) {
    auto out = makeLayer(true);
    auto brush = roundBrush(20);
    brush->setScale(1.5f);
    out->resetBrush(brush);
    EXPECT_EQ(out->brushSize, Size(30, 30));
    EXPECT_EQ(brush->getBlendFunc(), (BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}));
    EXPECT_EQ(out->brushTexture, nullptr);

    auto paint = makeLayer(false);
    paint->brushSprite = roundBrush(10);
    paint->setupScratch(true); // with brush preparation
    ASSERT_NE(paint->brushTexture, nullptr);
    EXPECT_EQ(paint->brushTexture->getPixelsWide(), 10);
    EXPECT_EQ(paint->brushSprite->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(paint->brushTexture->getSprite()->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    RenderTexture* target = paint->renderTexture.get();
    paint->setupScratch(); // the render target is made once
    EXPECT_EQ(paint->renderTexture.get(), target);
    paint->removeFromParent(); // exit releases the brush target
    EXPECT_EQ(paint->brushTexture, nullptr);
}

TEST_F(ScratchTest, TransparentShareCountsPixelsAtOrBelowTheThreshold) {
    auto l = makeLayer(false);
    Texture* t = l->renderTexture->getTexture();
    // A quarter of the pixels at alpha 25 (0.1 x 255 = 25.5), a quarter at 26, half opaque.
    size_t n = size_t(t->getPixelsWide()) * t->getPixelsHigh();
    for (size_t i = 0; i < n; ++i) t->data()[i] = i < n / 4 ? 25u << 24 : i < n / 2 ? 26u << 24 : 0xff000000u;
    EXPECT_FLOAT_EQ(l->getPercentageTransparent(), 0.25f);
    EXPECT_FLOAT_EQ(l->getPercentageTransparent(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(l->getPercentageTransparent(0), 0);
    EXPECT_FLOAT_EQ(l->getPercentageTransparent(1), 1);
}

TEST_F(ScratchTest, ABrushFunctionIsAskedAtEveryStrokeStart) {
    auto l = makeLayer(false);
    int asked = 0;
    ScratchStroke s{.layer = l, .brush = ScratchStroke::BrushFunc([&] {
                        ++asked;
                        return roundBrush(asked == 1 ? 10 : 30);
                    })};
    auto tool = strokeTool(s);
    drag(tool.get(), {{50, 50}, {50, 50}});
    drag(tool.get(), {{150, 50}, {150, 50}});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(alpha(l.get(), 50, 58), 0);    // the first stroke's brush of 10
    EXPECT_EQ(alpha(l.get(), 150, 62), 255); // the second one's of 30
    // No brush at all: logged, nothing painted, the share still reported.
    auto l2 = makeLayer(false);
    int reports = 0;
    ScratchStroke none{.layer = l2, .brush = ScratchStroke::BrushFunc([] { return Ref<Sprite>(); }),
                       .endCallback = [&](float) { ++reports; }};
    drag(strokeTool(none).get(), {{50, 50}, {60, 50}});
    EXPECT_TRUE(logHas("scratch stroke: no brush"));
    EXPECT_FLOAT_EQ(l2->getPercentageTransparent(0), 1);
    EXPECT_EQ(reports, 1);
}

TEST_F(ScratchTest, LayoutMakesAScratchLayerWithItsMode) {
    auto root = Layer::create();
    root->layout({{.className = "ScratchLayer", .tag = 12, .z = 1, .attributes = {{"scratchOut", false}}}});
    auto* l = dynamic_cast<ScratchLayer*>(root->getChildByTag(12));
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->scratchOut);
    EXPECT_EQ(l->renderTexture, nullptr); // no image yet
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(ScratchTest, PerFrameScratchingCallsTheHookEveryFrameWhileTouched) {
    ScratchLayer::setPerFrameScratching(true);
    auto l = makeLayer(false);
    int hooks = 0;
    l->scratchHandler = [&](ScratchLayer*) { ++hooks; };
    EXPECT_TRUE(l->isTickRegistered());
    l->onTouchBegan(10, 10);
    EXPECT_EQ(hooks, 0);
    frames(3);
    EXPECT_EQ(hooks, 3);
    l->onTouchEnded(10, 10);
    frames(3);
    EXPECT_EQ(hooks, 3);
    ScratchLayer::setPerFrameScratching(false);
    l->removeFromParent();
    EXPECT_FALSE(l->isTickRegistered());
    l->onTouchBegan(10, 10);
    EXPECT_EQ(hooks, 4); // called directly when the switch is off
}

} // namespace
