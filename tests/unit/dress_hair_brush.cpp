// The dress scene's hair-colour brush shows the colour it paints: picking a colour loads the
// brush with the hair number's picture, as the makeup scene's lipstick takes its colour.
// Played on the generated resource tree.
#include "scene_fixture.h"
#include "scenes/dress/DressChoices.h"
#include "scenes/dress/SceneDress.h"

using namespace eng;

namespace {

class HairBrushTest : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (!useGeneratedTree("dress/model/1.png")) GTEST_SKIP() << "no generated resource tree";
        useDevice(640, 960);
        getGlobalInstance().setisReturnForShow(false);
    }
    void TearDown() override {
        getGlobalInstance().setisReturnForShow(false);
        getGlobalInstance().initGame();
        SceneTest::TearDown();
    }
    static std::string imageOf(ToolLayer* t) {
        if (!t || !t->getSprite() || !t->getSprite()->getTexture()) return "";
        const std::string& p = t->getSprite()->getTexture()->getPath();
        const std::string key = "assets/iPhone/";
        auto at = p.find(key);
        return at == std::string::npos ? p : p.substr(at + key.size());
    }
    Ref<DressScene> scene;
};

} // namespace

TEST_F(HairBrushTest, TheBrushTakesTheColourOfTheHairItPaints) {
    getGameDatasInstance().setModelID1(1); // hair 36: style 6, colour 6
    scene = DressScene::create();
    run(scene);
    seconds(0.7f); // the bench's scan-through
    dress::LayerMain* r = scene->layerMain();
    ToolLayer* brush = r->bench()->getSubTool(1, 2);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/102b.png");
    pressBench(r, 1, 2);
    pickIcon(r, 2);
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/hair/32.png");
    // A new style keeps the brush; the next colour loads it anew, in that style.
    pressBench(r, 1, 1);
    pickIcon(r, 4);
    pressBench(r, 1, 2);
    pickIcon(r, 5);
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/hair/23.png");
    // Closing the sidebar loads nothing.
    pressBench(r, 1, 2);
    pickIcon(r, dress::SidebarCloseButton);
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/hair/23.png");
}
