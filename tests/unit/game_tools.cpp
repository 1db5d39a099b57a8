// The tool catalogue's scratch behaviour as the play scenes attach it to their sub-tools.
#include "framework/ScratchLayer.h"
#include "framework/ToolLayer.h"
#include "framework_fixture.h"
#include "game/config_tools.h"

using namespace eng;
using fwtest::FrameworkTest;

namespace {

class Tools : public FrameworkTest {
  protected:
    // A 200 x 100 red scratch layer at the world origin, painting in or shown whole.
    Ref<ScratchLayer> layer(bool scratchOut) {
        auto l = ScratchLayer::create();
        l->scratchOut = scratchOut;
        l->scratchSprite = fwtest::solidSprite(200, 100);
        l->setupScratch();
        l->reset();
        l->setPosition(100, 50);
        scene->addChild(l);
        return l;
    }
    Ref<ToolLayer> tool() {
        auto t = ToolLayer::create(fwtest::solidSprite(20, 20));
        scene->addChild(t);
        return t;
    }
    static Ref<Sprite> dot() { return fwtest::solidSprite(10, 10, 0xffffffffu); }
    // Grabbed at its tool point (its centre), moved over the points, let go at the last.
    static void stroke(ToolLayer* t, std::vector<Vec2> pts) {
        t->setPosition(pts.front());
        t->onTouchBegan(pts.front().x, pts.front().y);
        for (size_t i = 1; i < pts.size(); ++i) t->onTouchMoved(pts[i].x, pts[i].y);
        t->onTouchEnded(pts.back().x, pts.back().y);
    }
    static int alphaAt(ScratchLayer* l, int x, int y) {
        Texture* t = l->renderTexture->getTexture();
        return int(t->data()[size_t(t->getPixelsHigh() - 1 - y) * t->getPixelsWide() + x] >> 24);
    }
};

TEST_F(Tools, OpacityAndKeptCanvasDefaultsByBrushType) {
    struct Case {
        const char* what;
        bool eraser;
        std::optional<float> opacity;
        bool scratchOut;
        int alphaAfter; // at the dab's centre
        bool keptCanvas;
    } cases[] = {
        {"brush, no opacity: 1", false, {}, false, 255, false},
        {"eraser, no opacity: 0.9", true, {}, true, 26, false},
        {"brush at 0.9 keeps the canvas", false, 0.9f, false, 230, true},
        {"eraser at 0.5 never keeps it", true, 0.5f, true, 128, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto l = layer(c.scratchOut);
        auto t = tool();
        config_tools::performScratch(t.get(), l, c.eraser, dot(), {}, c.opacity, true);
        bool kept = false;
        t->addTouchBeganAction([&](ToolLayer* tl, float, float) { kept = tl->brushPainter->hasSavedCanvas(); });
        stroke(t.get(), {{50, 50}, {50, 50}});
        EXPECT_EQ(kept, c.keptCanvas);
        EXPECT_NEAR(alphaAt(l.get(), 50, 50), c.alphaAfter, 1);
    }
}

TEST_F(Tools, ATouchWithoutAMovePaintsNothingDropsThePainterAndReportsTheShare) {
    auto l = layer(false);
    auto t = tool();
    std::vector<float> shares;
    config_tools::performScratch(t.get(), l, false, dot(), [&](float s) {
        shares.push_back(s);
        config_tools::logTransparentShare(s);
    });
    bool painterDuringTouch = false;
    t->addTouchBeganAction([&](ToolLayer* tl, float, float) { painterDuringTouch = tl->brushPainter != nullptr; });
    stroke(t.get(), {{50, 50}});
    EXPECT_TRUE(painterDuringTouch);
    EXPECT_EQ(t->brushPainter, nullptr);
    EXPECT_EQ(shares, (std::vector<float>{1.0f}));
    EXPECT_FLOAT_EQ(l->getPercentageTransparent(0), 1);
    EXPECT_EQ(countLog("1.00 transparent of scratch layer"), 1);
}

TEST_F(Tools, ABrushFunctionIsAskedAtEveryStrokeAndTheToolHoldsOnePainter) {
    auto lips = layer(false);
    auto cheeks = layer(false);
    auto t = tool();
    std::vector<Ref<Sprite>> brushes = {dot(), fwtest::solidSprite(30, 30, 0xffffffffu)};
    int asked = 0;
    ScratchStroke::BrushFunc pick = [&] { return brushes[size_t(asked++ % 2)]; };
    // Two strokes on one tool: they share the painter the first one made.
    config_tools::performScratch(t.get(), lips, false, pick, {}, {}, true);
    config_tools::performScratch(t.get(), cheeks, false, dot(), {}, {}, true);
    Ref<BrushPainter> seen; // the painter is dropped at the stroke's end
    t->addTouchBeganAction([&](ToolLayer* tl, float, float) { seen = tl->brushPainter; });
    stroke(t.get(), {{50, 50}, {50, 50}});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(seen->getBrush(), brushes[0].get());
    EXPECT_GT(alphaAt(cheeks.get(), 50, 50), 0); // the second stroke painted with that painter
    stroke(t.get(), {{150, 50}, {150, 50}});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(seen->getBrush(), brushes[1].get());
    // The second brush is wider: it reaches 12 points from its dab.
    EXPECT_GT(alphaAt(lips.get(), 150, 62), 0);
    EXPECT_EQ(alphaAt(lips.get(), 50, 58), 0);
}

} // namespace
