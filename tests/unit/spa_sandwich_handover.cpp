// The food maker hands the show scene the sandwich as it showed it last, whichever way page 2
// was left: closed by the forward arrow, opened again by paging back to it, or opened by a new
// lower bread while the page was about to turn. Played on the generated resource tree.
#include "scene_fixture.h"
#include "scenes/spa/SceneSpa.h"

using namespace eng;

namespace {

class SandwichHandOver : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (!useGeneratedTree("spa/tuopan.png")) GTEST_SKIP() << "no generated resource tree";
        useDevice(768, 1024);
        fakeScene(spa::kShowScene, &shows);
        scene = SpaScene::create();
        run(scene);
        seconds(0.7f); // the bench's scan-through
    }
    void TearDown() override {
        getGlobalInstance().initGame();
        SceneTest::TearDown();
    }
    spa::LayerMain* root() const { return scene->layerMain(); }
    void pick(int page, int index, int item) { root()->pickItem(*spa::spaTool(page, index), item); }
    bool topBreadShown() const {
        Node* n = root()->model()->partNode(2, "topbread");
        return n && n->isVisible();
    }
    // Meat, vegetables and sauce on page 2: forward closes the sandwich and turns a second later.
    void fillSandwich() {
        root()->bench()->showNextPage();
        seconds(0.5f);
        ASSERT_EQ(root()->model()->m_pageIndex, 2);
        pick(2, 2, 3);
        pick(2, 3, 4);
        pick(2, 4, 2);
    }
    // The sandwich's page layer as the show scene receives it.
    bool handedOverClosed() {
        root()->leaveForward();
        const auto& pages = getGlobalInstance().m_tblLayerPages;
        EXPECT_EQ(pages.size(), 3u);
        Node* top = pages.size() == 3 ? pages[1]->getChildByTag(spa::imgTopBread) : nullptr;
        EXPECT_NE(top, nullptr);
        return top && top->isVisible();
    }
    Ref<SpaScene> scene;
    int shows = 0;
};

} // namespace

TEST_F(SandwichHandOver, ClosedByTheForwardArrow) {
    fillSandwich();
    root()->onForward();
    EXPECT_TRUE(topBreadShown());
    seconds(1.1f);
    ASSERT_EQ(root()->model()->m_pageIndex, 3);
    EXPECT_TRUE(handedOverClosed());
}

TEST_F(SandwichHandOver, OpenedAgainByPagingBackToItThenLeftByTheBench) {
    fillSandwich();
    root()->onForward();
    seconds(1.1f);
    root()->bench()->showBackPage(); // the sandwich lies open again
    seconds(0.5f);
    ASSERT_EQ(root()->model()->m_pageIndex, 2);
    EXPECT_FALSE(topBreadShown());
    root()->bench()->showNextPage(); // a page turn by the bench, not the arrow: it stays open
    seconds(0.5f);
    ASSERT_EQ(root()->model()->m_pageIndex, 3);
    EXPECT_FALSE(handedOverClosed());
}

TEST_F(SandwichHandOver, OpenedByANewLowerBreadWhileThePageTurns) {
    fillSandwich();
    root()->onForward();
    seconds(0.4f);
    pick(2, 1, 5); // a new lower bread opens the sandwich, its upper bread waits hidden
    EXPECT_FALSE(topBreadShown());
    seconds(0.7f);
    ASSERT_EQ(root()->model()->m_pageIndex, 3);
    EXPECT_FALSE(handedOverClosed());
}
