// BrushPainter on its own: footprint, opacity, eraser, joined dabs, kept canvas, edges.
#include <cmath>

#include "engine/RenderTexture.h"
#include "framework_fixture.h"
#include "native/BrushPainter.h"

using namespace eng;
using fwtest::FrameworkTest;
using Type = BrushPainter::BrushType;

namespace {

constexpr uint32_t kGreen = 0xff00ff00u;

// A square brush of full alpha: its footprint is exactly its box.
Ref<Sprite> squareBrush(int d) { return fwtest::solidSprite(d, d, 0xffffffffu); }

class BrushPainterTest : public FrameworkTest {
  protected:
    // A 100 x 60 target whose picture's lower-left is the world origin, and its image.
    void SetUp() override {
        FrameworkTest::SetUp();
        target = RenderTexture::create(100, 60);
        target->setPosition(50, 30);
        scene->addChild(target);
        image = fwtest::solidSprite(100, 60, kGreen);
    }
    // Alpha at design point (x, y), y up.
    int alpha(int x, int y) const {
        Texture* t = target->getTexture();
        return t->alphaAt(x, t->getPixelsHigh() - 1 - y);
    }
    int painted() const {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) n += alpha(x, y) > 0;
        return n;
    }
    Ref<RenderTexture> target;
    Ref<Sprite> image;
};

TEST_F(BrushPainterTest, ADabCoversTheFootprintCentredOnThePointAtTheBrushOpacity) {
    auto p = BrushPainter::create(squareBrush(10));
    p->getBrush()->setOpacity(255);
    p->setBrushType(Type::Brush, false);
    p->paint(image.get(), target.get(), Vec2(30, 30));
    EXPECT_EQ(painted(), 100);
    EXPECT_EQ(alpha(25, 25), 255);
    EXPECT_EQ(alpha(34, 34), 255);
    EXPECT_EQ(alpha(24, 30), 0);
    EXPECT_EQ(alpha(35, 30), 0);
    EXPECT_EQ(target->getTexture()->pixelAt(30, 29), kGreen);
    // Half opacity elsewhere: half coverage of the picture.
    p->breakLine();
    p->getBrush()->setOpacity(128);
    p->paint(image.get(), target.get(), Vec2(70, 30));
    EXPECT_NEAR(alpha(70, 30), 128, 1);
}

TEST_F(BrushPainterTest, TheFootprintFollowsTheBrushScale) {
    auto brush = squareBrush(10);
    brush->setScale(2);
    auto p = BrushPainter::create(brush);
    p->setBrushType(Type::Brush, false);
    p->paint(image.get(), target.get(), Vec2(50, 30));
    EXPECT_EQ(painted(), 400);
    EXPECT_EQ(alpha(40, 20), 255);
    EXPECT_EQ(alpha(39, 20), 0);
}

TEST_F(BrushPainterTest, EraserRemovesCoverageInProportionToOpacity) {
    target->clear(1, 0, 0, 1);
    auto p = BrushPainter::create(squareBrush(10));
    p->setBrushType(Type::Eraser, false);
    p->getBrush()->setOpacity(255);
    p->paint(nullptr, target.get(), Vec2(20, 30));
    EXPECT_EQ(alpha(20, 30), 0);
    p->breakLine();
    p->getBrush()->setOpacity(204); // 0.8
    p->paint(nullptr, target.get(), Vec2(60, 30));
    EXPECT_NEAR(alpha(60, 30), 51, 1);
    EXPECT_EQ(alpha(90, 30), 255);
    // A dab at zero opacity changes nothing.
    p->getBrush()->setOpacity(0);
    p->paint(nullptr, target.get(), Vec2(90, 30));
    EXPECT_EQ(alpha(90, 30), 255);
}

TEST_F(BrushPainterTest, SuccessiveDabsAreJoinedAtAQuarterOfTheBrushWidth) {
    // A brush of 8: joining dabs lie 2 points apart, so a 1-point-high line has no gap.
    auto p = BrushPainter::create(squareBrush(8));
    p->setBrushType(Type::Brush, false);
    p->paint(image.get(), target.get(), Vec2(10, 30));
    p->paint(image.get(), target.get(), Vec2(90, 30));
    for (int x = 6; x < 94; ++x) ASSERT_EQ(alpha(x, 30), 255) << x;
    EXPECT_EQ(alpha(50, 35), 0);
    // After a break the next dab starts a new line.
    p->breakLine();
    p->paint(image.get(), target.get(), Vec2(50, 10));
    EXPECT_EQ(alpha(50, 10), 255);
    EXPECT_EQ(alpha(50, 20), 0); // not joined to the line above
    // A new painter (a new stroke) does not join onto the last one's dab either.
    auto q = BrushPainter::create(squareBrush(8));
    q->setBrushType(Type::Brush, false);
    q->paint(image.get(), target.get(), Vec2(50, 50));
    EXPECT_EQ(alpha(30, 30), 255); // the first line stays
    EXPECT_EQ(alpha(50, 40), 0);
}

TEST_F(BrushPainterTest, JoiningFollowsADiagonal) {
    auto p = BrushPainter::create(squareBrush(8));
    p->setBrushType(Type::Brush, false);
    p->paint(image.get(), target.get(), Vec2(10, 10));
    p->paint(image.get(), target.get(), Vec2(60, 50));
    for (int i = 0; i <= 10; ++i) {
        int x = 10 + i * 5, y = 10 + i * 4;
        EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
    }
}

TEST_F(BrushPainterTest, AKeptCanvasGivesOneEvenOpacityOverTheStroke) {
    target->clear(0, 0, 1, 1); // what was painted before: opaque blue
    auto p = BrushPainter::create(squareBrush(10));
    p->getBrush()->setOpacity(128);
    p->setBrushType(Type::Brush, true);
    p->saveCanvas(target.get());
    ASSERT_TRUE(p->hasSavedCanvas());
    for (int i = 0; i < 10; ++i) p->paint(image.get(), target.get(), Vec2(40 + i, 30));
    // Half green over blue, wherever the dabs overlapped.
    for (int x : {36, 42, 49, 53}) {
        uint32_t px = target->getTexture()->pixelAt(x, 29);
        EXPECT_NEAR(int((px >> 8) & 0xff), 128, 2) << x;
        EXPECT_NEAR(int(px & 0xff), 127, 2) << x;
    }
    // Without the kept canvas the same dabs build up.
    target->clear(0, 0, 1, 1);
    auto q = BrushPainter::create(squareBrush(10));
    q->getBrush()->setOpacity(128);
    q->setBrushType(Type::Brush, false);
    for (int i = 0; i < 10; ++i) q->paint(image.get(), target.get(), Vec2(40 + i, 30));
    EXPECT_GT(int((target->getTexture()->pixelAt(45, 29) >> 8) & 0xff), 240);
}

TEST_F(BrushPainterTest, DabsAtOrPastTheEdgeAreClippedAndMissingPartsIgnored) {
    auto p = BrushPainter::create(squareBrush(10));
    p->setBrushType(Type::Brush, false);
    p->paint(image.get(), target.get(), Vec2(0, 0)); // a quarter inside
    EXPECT_EQ(painted(), 25);
    p->breakLine();
    p->paint(image.get(), target.get(), Vec2(-500, 900)); // wholly outside
    EXPECT_EQ(painted(), 25);
    p->paint(image.get(), nullptr, Vec2(10, 10));
    p->paint(nullptr, target.get(), Vec2(50, 30)); // no picture: a brush dab paints nothing
    EXPECT_EQ(painted(), 25);
    auto none = BrushPainter::create(nullptr);
    none->paint(image.get(), target.get(), Vec2(50, 30));
    EXPECT_EQ(painted(), 25);
    // A smaller picture than the target: only where it lies is painted.
    auto small = fwtest::solidSprite(20, 20, kGreen);
    p->breakLine();
    p->paint(small.get(), target.get(), Vec2(20, 50)); // the picture covers the target's top-left 20 x 20
    EXPECT_EQ(alpha(18, 50), 255);
    EXPECT_EQ(alpha(22, 50), 0);
}

} // namespace
