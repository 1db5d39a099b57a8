// BenchLayer: tool placement on pages, shadows, getTool in both forms, toggleToolShadow.
#include "framework/BenchLayer.h"
#include "framework_fixture.h"

using namespace eng;
using fwtest::FrameworkTest;

namespace {

// Sets up a bench of two pages, 500 x 120 each, in the running scene. Tools and their shadows
// become children of one container that spans both pages, and the tests find them there by tag: a
// shadow has its tool's tag plus a fixed offset. The bench also answers by page and index, and the
// tests check that this agrees with what the container holds.
class BenchLayerTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        bench = BenchLayer::create(500, 120, 2);
        scene->addChild(bench);
    }
    Ref<ToolLayer> tool(float w = 40, float h = 60) { return ToolLayer::create(fwtest::solidSprite(int(w), int(h))); }
    Ref<BenchLayer> bench;
};

TEST_F(BenchLayerTest, CreateMakesAPaginatedUnclippedContainerOfAllPages) {
    EXPECT_TRUE(bench->paginated);
    EXPECT_EQ(bench->pages, 2);
    EXPECT_EQ(bench->getPageCount(), 2);
    // Two pages of 500 side by side, while the scroll view's window stays one page wide.
    EXPECT_EQ(bench->container->getContentSize(), Size(1000, 120));
    EXPECT_FALSE(bench->scrollView->isClippingToBounds());
    EXPECT_EQ(bench->scrollView->getContentSize(), Size(500, 120));
}

TEST_F(BenchLayerTest, AddToolPlacesItByItsCornerOnItsPage) {
    auto a = tool();
    auto b = tool(30, 30);
    bench->addTool(a, 101, 1, 10, 20, 3, fwtest::solidSprite(50, 10));
    bench->addTool(b, 201, 2, 5, 6, 1, fwtest::solidSprite(20, 20), 100, 50);
    // The arguments give the lower-left corner but the position is the centre, so half of 40 x 60
    // is added.
    EXPECT_EQ(a->getPosition(), Vec2(10 + 20, 20 + 30));
    // Page 2 starts at x 500, and the given x counts from there.
    EXPECT_EQ(b->getPosition(), Vec2(500 + 5 + 15, 6 + 15));
    EXPECT_EQ(a->getTouchPriority(), 1);
    EXPECT_EQ(a->getLocalZOrder(), 3);
    EXPECT_EQ(a->getTag(), 101);
    EXPECT_EQ(a->benchParent, bench.get());
    EXPECT_EQ(a->getParent(), bench->container.get());
    const auto& responders = bench->container->getTouchResponders();
    EXPECT_EQ(responders, (std::vector<Layer*>{b.get(), a.get()})); // the later one first
    Node* sa = bench->container->getChildByTag(BenchLayer::kShadowTagOffset + 101);
    // Written out as a number so that a change of the offset constant is noticed: 246800000 + 201.
    Node* sb = bench->container->getChildByTag(246800201);
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sa->getLocalZOrder(), -1);
    EXPECT_EQ(sa->getPosition(), Vec2(10 + 25, 20 + 5)); // the tool's corner, its own size
    // A shadow given its own corner, here (100, 50), is also placed relative to its page, then
    // shifted by half its 20 x 20 size.
    EXPECT_EQ(sb->getPosition(), Vec2(500 + 100 + 10, 50 + 10));
}

TEST_F(BenchLayerTest, GetToolByPageAndIndexOrByTag) {
    Ref<ToolLayer> page2[4];
    for (int i = 0; i < 4; ++i) {
        page2[i] = tool();
        bench->addTool(page2[i], 201 + i, 2, 100.f * i, 0, 1);
    }
    // Added last but first on its page: the index counts from 1 within a page, not over the whole
    // container.
    auto first = tool();
    bench->addTool(first, 101, 1, 0, 0, 1);
    EXPECT_EQ(bench->getTool(1, 1), first.get());
    EXPECT_EQ(bench->getTool(2, 3), page2[2].get());
    EXPECT_EQ(bench->getTool(2, 9), nullptr);
    EXPECT_EQ(bench->getTool(3, 1), nullptr);
    EXPECT_EQ(bench->getTool(2, 0), nullptr);
    EXPECT_EQ(bench->getTool(203), page2[2].get());
    EXPECT_EQ(bench->getTool(999), nullptr);
    // A tool taken out of the container drops out of its page.
    page2[1]->removeFromParent();
    // The tools behind the removed one move up, so index 2 now gives the former third and index 4
    // is empty.
    EXPECT_EQ(bench->getTool(2, 2), page2[2].get());
    EXPECT_EQ(bench->getTool(2, 4), nullptr);
}

TEST_F(BenchLayerTest, ToggleShadowShowsOrHidesItAndIgnoresToolsWithout) {
    auto a = tool();
    auto b = tool();
    bench->addTool(a, 101, 1, 0, 0, 1, fwtest::solidSprite(10, 10));
    bench->addTool(b, 102, 1, 100, 0, 1);
    Node* s = bench->container->getChildByTag(BenchLayer::kShadowTagOffset + 101);
    bench->toggleToolShadow(101, false);
    EXPECT_FALSE(s->isVisible());
    bench->toggleToolShadow(101, true);
    EXPECT_TRUE(s->isVisible());
    // Compared afterwards to show that toggling does not create a shadow for a tool without one,
    // or for an unknown tag.
    size_t children = bench->container->getChildren().size();
    bench->toggleToolShadow(102, false);
    bench->toggleToolShadow(777, true);
    EXPECT_EQ(bench->container->getChildren().size(), children);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(BenchLayerTest, BadPagesAndMissingShadowsAreLoggedAndSurvived) {
    auto a = tool();
    bench->addTool(a, 301, 3, 0, 0, 1);
    // The refused tool is left without a parent, so it can be added again below.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(logHas("BenchLayer.addTool: page 3 out of 1..2 (tool tag 301)"));
    bench->addTool(a, 101, 1, 0, 0, 1, std::string("no/such/shadow.png"));
    // A missing shadow image costs only the shadow; the tool is placed all the same.
    EXPECT_EQ(bench->getTool(1, 1), a.get());
    EXPECT_TRUE(logHas("BenchLayer.addTool: no shadow image for tool tag 101"));
}

} // namespace
