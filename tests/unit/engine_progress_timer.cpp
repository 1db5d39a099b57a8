// Bar progress: which part of the sprite shows at a percentage, and actions driving it.
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

// Draws a white bar through the whole scene path and checks how much of it shows at a given
// percentage. Design space, frame and target share one size, so one percent of the bar is one
// pixel column. Rendering tests set a percentage and read a frame back through litColumns(); the
// others check getVisibleRect() or the percentage alone. The Director is a singleton, so it is
// reset both before and after each test.
class ProgressTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        auto& d = Director::getInstance();
        d.setDesignResolutionSize({100, 20});
        d.setFrameSize({100, 20});
        scene_ = Scene::create();
        d.runScene(scene_);
        auto tex = Texture::create(100, 10);
        for (int i = 0; i < 100 * 10; ++i) tex->data()[i] = 0xffffffffu;
        tex->markChanged();
        timer_ = ProgressTimer::create(Sprite::createWithTexture(tex));
        timer_->setType(ProgressTimer::Type::BAR);
        timer_->setMidpoint({0, 0.5f});
        timer_->setBarChangeRate({1, 0});
        timer_->setPosition(50, 10); // covers x 0..100, rows 5..14 of the frame
        scene_->addChild(timer_);
    }
    void TearDown() override { Director::reset(); }

    // Lit columns of the bar's middle row after a frame.
    std::vector<bool> litColumns() {
        auto target = Texture::create(100, 20);
        {
            // The renderer's scope ends before the pixels are read; the low byte is enough to tell
            // the white bar from the black background.
            Renderer r(*target);
            r.clear({0, 0, 0, 255});
            Director::getInstance().drawScene(r, Director::getInstance().designToTarget(100, 20));
        }
        std::vector<bool> lit(100);
        for (int x = 0; x < 100; ++x) lit[x] = (target->data()[10 * 100 + x] & 0xff) > 128;
        // Rows outside the sprite stay dark.
        for (int x = 0; x < 100; ++x) EXPECT_LT(target->data()[2 * 100 + x] & 0xff, 10u);
        return lit;
    }
    Ref<Scene> scene_;
    Ref<ProgressTimer> timer_;
};

TEST_F(ProgressTimerTest, ShowsTheLeftShareOfTheSprite) {
    // At 25 % columns 0..23 must be lit and 26..99 dark, with 24 and 25 skipped.
    for (float p : {0.f, 25.f, 50.f, 100.f}) {
        timer_->setPercentage(p);
        auto lit = litColumns();
        int edge = int(p);
        for (int x = 0; x < 100; ++x) {
            // One column of tolerance at the edge for filtering.
            if (x == edge - 1 || x == edge) continue;
            EXPECT_EQ(lit[x], x < edge) << "p=" << p << " x=" << x;
        }
    }
}

TEST_F(ProgressTimerTest, ClampsPercentage) {
    timer_->setPercentage(150);
    EXPECT_FLOAT_EQ(timer_->getPercentage(), 100);
    timer_->setPercentage(-5);
    EXPECT_FLOAT_EQ(timer_->getPercentage(), 0);
    EXPECT_FLOAT_EQ(timer_->getVisibleRect().size.width, 0);
}

TEST_F(ProgressTimerTest, ProgressActionsDriveIt) {
    timer_->runAction(ProgressTo::create(1, 100));
    Director::getInstance().step(0.5f);
    EXPECT_NEAR(timer_->getPercentage(), 50, 1);
    // 1.1 s in total overshoots the one-second action, which must end on exactly 100.
    Director::getInstance().step(0.6f);
    EXPECT_FLOAT_EQ(timer_->getPercentage(), 100);
    // Starts from 80, not from the current 100: halfway to 20 is then 50, where a start at 100
    // would give 60.
    timer_->runAction(ProgressFromTo::create(1, 80, 20));
    Director::getInstance().step(0.5f);
    EXPECT_NEAR(timer_->getPercentage(), 50, 1);
}

// An axis with rate 1 shrinks to the percentage, one with rate 0 stays full. The shown part starts
// at midpoint x (full - shown): 0.5 x (100 - 40) = 30 in the last case.
struct BarCase {
    Vec2 midpoint, rate;
    Rect expected; // in the 100 x 10 sprite at 40 %
};

TEST_F(ProgressTimerTest, MidpointAndRatePlaceTheShownPart) {
    const BarCase cases[] = {
        {{0, 0.5f}, {1, 0}, Rect(0, 0, 40, 10)},   // from the left
        {{1, 0.5f}, {1, 0}, Rect(60, 0, 40, 10)},  // from the right
        {{0.5f, 0}, {0, 1}, Rect(0, 0, 100, 4)},   // from the bottom
        {{0.5f, 0.5f}, {1, 0}, Rect(30, 0, 40, 10)}, // from the middle outwards
    };
    timer_->setPercentage(40);
    for (const auto& c : cases) {
        timer_->setMidpoint(c.midpoint);
        timer_->setBarChangeRate(c.rate);
        Rect r = timer_->getVisibleRect();
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3);
    }
}

TEST_F(ProgressTimerTest, WithoutSpriteDrawsNothing) {
    auto empty = ProgressTimer::create(nullptr);
    empty->setPercentage(100);
    scene_->addChild(empty);
    // Empties the fixture's own bar, so a lit column could only come from the timer without a
    // sprite.
    timer_->setPercentage(0);
    auto lit = litColumns();
    EXPECT_EQ(std::count(lit.begin(), lit.end(), true), 0);
}

} // namespace
