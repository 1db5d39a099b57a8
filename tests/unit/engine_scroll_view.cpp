// The scroll view: clipping window, container, content offset at once or animated, bounce range.
#include <cmath>

#include "engine/ColorLayer.h"
#include "engine/ScrollView.h"
#include "engine_render_fixture.h"

using namespace eng;
using namespace rendertest;

namespace {

// Puts a 60 x 40 blue layer into the container of a 20 x 10 view at (5, 5) and runs the scene.
// From there the tests look at the view in three ways: through its getters, through pixels of the
// rendered scene, and by stepping the director until an animated offset has had time to arrive.
// The content offset is the container's position, so moving the one moves the other.
class ScrollViewTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        scene = Scene::create();
        Director::getInstance().runScene(scene);
        view = ScrollView::create({20, 10});
        view->setPosition(5, 5);
        content = ColorLayer::create(Color4B{0, 0, 255, 255}, 60, 40);
        // The container's own size sets how far the view can scroll, so it has to match the layer:
        // 60 x 40 against the 20 x 10 window gives the range checked further down.
        view->getContainer()->setContentSize({60, 40});
        view->getContainer()->addChild(content);
        scene->addChild(view);
    }
    // Animations move on only when the director steps, so 60 calls make one second of engine time
    // however long the test really takes.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().step(1.f / 60);
    }
    Ref<Scene> scene;
    Ref<ScrollView> view;
    Ref<ColorLayer> content;
};

TEST_F(ScrollViewTest, StartsWithItsDefaultsAndAContainerAtTheOrigin) {
    EXPECT_EQ(view->getViewSize(), Size(20, 10));
    EXPECT_EQ(view->getContentSize(), Size(20, 10));
    EXPECT_EQ(view->getAnchorPoint(), Vec2(0, 0));
    ASSERT_TRUE(view->getContainer());
    EXPECT_EQ(view->getContainer()->getParent(), view.get());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(view->isClippingToBounds());
    EXPECT_TRUE(view->isBounceable());
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::Both);
    view->setBounceable(false);
    view->setDirection(ScrollView::Direction::Horizontal);
    EXPECT_FALSE(view->isBounceable());
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::Horizontal);
}

TEST_F(ScrollViewTest, ClipsItsContainerToTheWindowUnlessToldNot) {
    auto t = render(scene.get(), 40, 30);
    EXPECT_EQ(at(*t, 5, 5), kBlue);
    // The window covers x 5 to 24 and y 5 to 14, so this is its last pixel and x 25 or y 15 is
    // already outside.
    EXPECT_EQ(at(*t, 24, 14), kBlue);
    EXPECT_EQ(at(*t, 25, 10), kClear) << "right of the window";
    EXPECT_EQ(at(*t, 10, 15), kClear) << "above the window";
    EXPECT_EQ(at(*t, 4, 10), kClear);
    view->setClippingToBounds(false);
    t = render(scene.get(), 40, 30);
    // Outside the window but inside the layer, which spans (5, 5) to (65, 45).
    EXPECT_EQ(at(*t, 30, 20), kBlue);
}

TEST_F(ScrollViewTest, ClipFollowsTheViewsOwnTransform) {
    view->setScale(2); // window 40 x 20 from (5, 5)
    auto t = render(scene.get(), 60, 40);
    // The anchor is (0, 0), so scaling leaves the lower-left corner at (5, 5) and the last pixel
    // inside is (5 + 40 - 1, 5 + 20 - 1).
    EXPECT_EQ(at(*t, 44, 24), kBlue);
    EXPECT_EQ(at(*t, 45, 10), kClear);
    EXPECT_EQ(at(*t, 20, 25), kClear);
}

TEST_F(ScrollViewTest, ContentOffsetMovesTheContainerAtOnce) {
    view->setContentOffset({-30, -25});
    EXPECT_EQ(view->getContentOffset(), Vec2(-30, -25));
    EXPECT_EQ(view->getContainer()->getPosition(), Vec2(-30, -25));
    EXPECT_FALSE(view->isAnimating());
    content->setColor(Color3B{255, 0, 0});
    auto t = render(scene.get(), 40, 30);
    EXPECT_EQ(at(*t, 5, 5), kRed) << "still covered: the container reaches 30 beyond";
    // This is past the lowest offset of (-40, -30) and is still taken as given: the setter does
    // not clamp. The layer now ends at x 15 and y 10.
    view->setContentOffset({-50, -35});
    t = render(scene.get(), 40, 30);
    EXPECT_EQ(at(*t, 5, 5), kRed);
    EXPECT_EQ(at(*t, 20, 12), kClear) << "past the container's end";
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterItsDuration) {
    view->setContentOffsetInDuration({-40, 0}, 0.5f);
    EXPECT_TRUE(view->isAnimating());
    frames(15); // a quarter of a second
    float x = view->getContentOffset().x;
    // Half of the 30 steps have run. The wide bounds accept any reasonable easing curve while
    // still proving that the offset is on its way.
    EXPECT_LT(x, -5);
    EXPECT_GT(x, -35);
    // 31 steps in all, one more than 0.5 s needs, so rounding in the summed step times cannot
    // leave the move unfinished.
    frames(16);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->getContentOffset(), Vec2(-40, 0));
}

TEST_F(ScrollViewTest, AnimatedFlagUsesTheDefaultDuration) {
    view->setContentOffset({-10, -10}, true);
    EXPECT_TRUE(view->isAnimating());
    frames(int(std::ceil(ScrollView::kAnimationDuration * 60)) + 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(-10, -10));
}

TEST_F(ScrollViewTest, ASetOffsetStopsARunningAnimation) {
    view->setContentOffsetInDuration({-40, 0}, 1);
    frames(10);
    view->setContentOffset({-3, -4});
    EXPECT_FALSE(view->isAnimating());
    // The dropped move had 50 steps left; 70 would let it overwrite the offset if it were still
    // running.
    frames(70);
    EXPECT_EQ(view->getContentOffset(), Vec2(-3, -4));
    view->setContentOffsetInDuration({-8, -8}, 0); // no duration: at once
    EXPECT_EQ(view->getContentOffset(), Vec2(-8, -8));
}

TEST_F(ScrollViewTest, UnusableOffsetsAreIgnored) {
    view->setContentOffset({-5, -5});
    // One coordinate that is not finite discards the whole offset: the usable 0 or 1 beside it is
    // not applied either.
    view->setContentOffset({NAN, 0});
    view->setContentOffset({0, INFINITY}, true);
    view->setContentOffsetInDuration({-INFINITY, 1}, 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(-5, -5));
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(ScrollViewTest, OffsetRangeKeepsTheContainerCoveringTheWindow) {
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    // Window less container: 20 - 60 = -40 and 10 - 40 = -30.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-40, -30));
    view->getContainer()->setScale(2);
    // The scaled size counts: 20 - 120 = -100 and 10 - 80 = -70.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-100, -70));
    view->getContainer()->setScale(0.1f); // smaller than the window: nowhere to scroll
    // 20 - 6 would give +14, so the minimum is held at 0 and never passes the maximum.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ANewContainerReplacesTheOldOne) {
    Ref<Node> old = view->getContainer(); // held, to look at it after the view let it go
    auto fresh = Node::create();
    // A position other than the origin, so that the reset done by setContainer shows in the offset
    // below.
    fresh->setPosition(7, 7);
    view->setContainer(fresh);
    EXPECT_EQ(view->getContainer(), fresh.get());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(fresh->getParent(), view.get());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContainer(nullptr); // ignored
    EXPECT_EQ(view->getContainer(), fresh.get());
}

TEST_F(ScrollViewTest, ViewSizeAndContentSizeAreOne) {
    view->setContentSize({30, 12});
    EXPECT_EQ(view->getViewSize(), Size(30, 12));
    view->setViewSize({8, 8});
    EXPECT_EQ(view->getContentSize(), Size(8, 8));
    auto t = render(scene.get(), 40, 30);
    EXPECT_EQ(at(*t, 12, 12), kBlue);
    EXPECT_EQ(at(*t, 13, 12), kClear);
}

} // namespace
