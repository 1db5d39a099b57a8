// The landscape rules of the scenes on the three landscape canvases (960 x 640, 1136 x 640,
// 1024 x 768): the portrait stage (its scale, its place between the furniture, the portrait
// values while it is built), the bench by the left edge with the menu beside it, the sidebar's
// grid, the photo popup; and that portrait keeps its layout. The scenes use the generated
// resource tree.
#include <cstdio>
#include <filesystem>

#include "app/ConfigSounds.h"
#include "engine/RenderTexture.h"
#include "engine/TextureCache.h"
#include "framework/GlobalOper.h"
#include "game/LayerSidebarSec.h"
#include "game/config_popup.h"
#include "game/config_sidebar.h"
#include "scene_fixture.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

struct Device {
    const char* name;
    Size frame;       // landscape pixels
    Size stage;       // the portrait canvas
    float stageScale; // (canvas height - band) / (portrait height - band)
    float benchScale; // five buttons from the top line down to 10 above the bottom
};
// Bands 100 (phones) / 90 (tablet); top line = canvas height - band - 15; bench 562 / 578 high.
const Device kDevices[] = {
    {"small", {960, 640}, {640, 960}, 540.f / 860, 515.f / 562},
    {"tall", {1136, 640}, {640, 1136}, 540.f / 1036, 515.f / 562},
    {"tablet", {2048, 1536}, {768, 1024}, 678.f / 934, 1},
};

bool inside(const Rect& inner, const Rect& outer, float slack = 0.1f) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMinY() >= outer.getMinY() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack && inner.getMaxY() <= outer.getMaxY() + slack;
}
bool apart(const Rect& a, const Rect& b) {
    return a.getMaxX() <= b.getMinX() + 0.1f || b.getMaxX() <= a.getMinX() + 0.1f ||
           a.getMaxY() <= b.getMinY() + 0.1f || b.getMaxY() <= a.getMinY() + 0.1f;
}
std::string text(const Rect& r) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)-(%.0f, %.0f)", r.getMinX(), r.getMinY(), r.getMaxX(),
                  r.getMaxY());
    return buf;
}
Rect canvas() {
    return Rect(G::canvasOrigin, G::canvasSize);
}

class LandscapeLayout : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (!std::filesystem::exists(std::filesystem::path(CAFE_RES_DIR) / "assets/iPhone/dress/model/1.png"))
            GTEST_SKIP() << "no generated resource tree";
        FileUtils::getInstance().setSearchPaths({std::string(CAFE_RES_DIR) + "/assets/iPhone"});
    }
    SceneLayerMain* open(const char* scene) {
        run(createScene(scene));
        seconds(1.5f); // the bench's scan-through
        auto* s = Director::getInstance().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<SceneLayerMain*>(s->getChildren().front().get())
                                              : nullptr;
    }
};

TEST_F(LandscapeLayout, WhileTheStageIsBuiltTheCanvasIsThePortraitOne) {
    for (const Device& d : kDevices) {
        useDevice(d.frame.width, d.frame.height);
        const Size screen = G::canvasSize;
        EXPECT_EQ(skeleton::stageSize(), d.stage) << d.name;
        {
            skeleton::StageScope scope(true);
            EXPECT_TRUE(skeleton::StageScope::active());
            EXPECT_EQ(G::canvasSize, d.stage) << d.name;
            EXPECT_EQ(G::canvasOrigin, Vec2(0, 0));
            EXPECT_EQ(G::canvasCenter, Vec2(d.stage.width / 2, d.stage.height / 2));
            EXPECT_EQ(skeleton::stageWindowSize(), d.stage);
            EXPECT_EQ(skeleton::StageScope::screenCanvasOrigin(), Vec2(0, 0));
        }
        EXPECT_FALSE(skeleton::StageScope::active());
        EXPECT_EQ(G::canvasSize, screen) << d.name;
        EXPECT_NEAR(skeleton::stageScale(10000), d.stageScale, 1e-4) << d.name;
        // A narrower room between the furniture scales the stage to its width.
        EXPECT_NEAR(skeleton::stageScale(d.stage.width * 0.4f), 0.4f, 1e-4) << d.name;
    }
    // Portrait: the scope changes nothing.
    useDevice(640, 960);
    skeleton::StageScope scope(true);
    EXPECT_FALSE(skeleton::StageScope::active());
    EXPECT_EQ(G::canvasSize, Size(640, 960));
}

TEST_F(LandscapeLayout, PlayScenesHoldTheirContentOnTheStageBetweenTheFurniture) {
    for (const Device& d : kDevices)
        for (const char* name : {"scene_makeup", "scene_dress", "scene_spa", "scene_show"}) {
            SCOPED_TRACE(std::string(d.name) + " " + name);
            getGlobalInstance().initGame();
            useDevice(d.frame.width, d.frame.height);
            SceneLayerMain* root = open(name);
            ASSERT_NE(root, nullptr);
            ASSERT_NE(root->m_layerBackground, nullptr);
            Node* stage = root->m_layerBackground->m_stage;
            ASSERT_NE(stage, nullptr);
            EXPECT_EQ(root->m_layerModel->getParent(), stage);
            const Rect stageBox = stage->getWorldBoundingBox();
            EXPECT_NEAR(stage->getScaleX(), d.stageScale, 1e-3);
            EXPECT_NEAR(stageBox.size.height, (d.stage.height) * d.stageScale, 0.5f);
            EXPECT_TRUE(inside(stageBox, canvas())) << text(stageBox);
            // The furniture: every menu button and every button of the bench's first page, on
            // the canvas, 10 from its edges, apart from each other and from the stage.
            std::vector<std::pair<int, Rect>> furniture;
            for (const auto& c : root->m_layerMenu->getChildren())
                if (c->isVisible()) furniture.push_back({c->getTag(), c->getWorldBoundingBox()});
            if (auto* play = dynamic_cast<PlayLayerMain*>(root)) {
                EXPECT_NEAR(play->bench()->getScaleX(), d.benchScale, 1e-3);
                for (int slot = 1; ToolLayer* t = play->bench()->getTool(1, slot); ++slot)
                    furniture.push_back({t->getTag(), t->getWorldBoundingBox()});
            }
            ASSERT_GE(furniture.size(), 4u);
            Rect inner = canvas();
            inner.origin += Vec2(skeleton::kEdgeClearance, skeleton::kEdgeClearance);
            inner.size = Size(inner.size.width - 2 * skeleton::kEdgeClearance,
                              inner.size.height - 2 * skeleton::kEdgeClearance);
            // The bench hangs 2 points from the edge; its buttons stand 10 in.
            for (size_t i = 0; i < furniture.size(); ++i) {
                const auto& [tag, box] = furniture[i];
                EXPECT_TRUE(inside(box, inner, 1)) << tag << " " << text(box);
                EXPECT_LE(box.getMaxY(), G::canvasSize.height - LayerMenuSec::topBand())
                    << tag << " under the band";
                EXPECT_TRUE(apart(box, stageBox))
                    << tag << " " << text(box) << " on the stage " << text(stageBox);
                for (size_t j = i + 1; j < furniture.size(); ++j)
                    EXPECT_TRUE(apart(box, furniture[j].second))
                        << tag << " " << text(box) << " over " << furniture[j].first << " "
                        << text(furniture[j].second);
            }
            // Every page's sub-tools wait on the canvas, clear of the menu's buttons, and beside
            // the stage, not across the room from it: their left edge within 60 of its right edge.
            if (auto* play = dynamic_cast<PlayLayerMain*>(root))
                for (int page = 1; page <= play->bench()->getPageCount(); ++page)
                    for (int slot = 1; ToolLayer* t = play->bench()->getTool(page, slot); ++slot) {
                        ToolLayer* sub = t->m_subTool.get();
                        if (!sub) continue;
                        const Rect box = sub->getWorldBoundingBox();
                        EXPECT_TRUE(inside(box, canvas()))
                            << "sub-tool of " << t->getTag() << " " << text(box);
                        EXPECT_LE(box.getMinX() - stageBox.getMaxX(), 60)
                            << "sub-tool of " << t->getTag() << " " << text(box) << " far from the stage "
                            << text(stageBox);
                        for (const auto& c : root->m_layerMenu->getChildren())
                            EXPECT_TRUE(apart(box, c->getWorldBoundingBox()))
                                << "sub-tool of " << t->getTag() << " " << text(box) << " under menu button "
                                << c->getTag();
                    }
            // A landscape background, as large as the canvas.
            Node* bg = root->m_layerBackground->getChildByTag(std::string(name) == "scene_show" ? 10001 : 0);
            ASSERT_NE(bg, nullptr);
            EXPECT_EQ(bg->getContentSize(), G::canvasSize);
        }
}

TEST_F(LandscapeLayout, PortraitScenesHaveNoStageAndAnUnscaledBench) {
    useDevice(640, 960);
    SceneLayerMain* root = open("scene_makeup");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_layerBackground->m_stage, nullptr);
    EXPECT_EQ(root->m_layerModel->getParent(), root->m_layerBackground);
    auto* play = dynamic_cast<PlayLayerMain*>(root);
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(play->bench()->getScaleX(), 1);
    // The bench hangs from the menu's lowest top-left button, 2 points from the edge.
    EXPECT_FLOAT_EQ(play->bench()->getWorldBoundingBox().getMinX(), 2);
    EXPECT_FLOAT_EQ(play->bench()->getWorldBoundingBox().getMaxY(), root->m_layerMenu->topLeftOffset.y);
    EXPECT_EQ(root->m_layerBackground->getChildByTag(0)->getContentSize(), Size(960, 960));
}

TEST_F(LandscapeLayout, TheSidebarGridKeepsEveryRowOnTheCanvas) {
    struct Case {
        const Device* device;
        int icons;   // numbered icons, the reset item besides
        int columns; // expected
        int rows;
    } cases[] = {
        {&kDevices[0], 15, 6, 3}, // 16 cells: 3 rows fit 640
        {&kDevices[0], 24, 7, 4}, // 25 cells: 7 across at most, the rows closed up
        {&kDevices[1], 24, 8, 4}, // 1136 wide holds 8
        {&kDevices[2], 24, 7, 4}, // 768 high holds 4 rows
        {&kDevices[2], 6, 5, 2},  // never fewer than the portrait grid's 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device->name) + " " + std::to_string(c.icons));
        useDevice(c.device->frame.width, c.device->frame.height);
        runScene();
        Ref<LayerSidebarSec> side =
            LayerSidebarSec::create(G::canvasSize.width, G::canvasSize.height, std::nullopt, 25);
        GlobalOper::setNodeToCenter(side.get());
        holder->addChild(side);
        // Two fillings: the second starts from the portrait grid again.
        for (int filling = 0; filling < 2; ++filling) {
            config_sidebar::fillSidebar(side.get(), {.iconFormat = "dress/icons/dress/%d.png",
                                                     .first = 1,
                                                     .last = filling ? 2 : c.icons,
                                                     .handler = {}});
            frames(1);
            if (filling == 1) {
                EXPECT_EQ(side->m_column, c.device->frame.width == 2048 ? 5 : 4);
                continue;
            }
            EXPECT_EQ(side->m_column, c.columns);
            EXPECT_EQ(side->maxRow, c.rows);
            EXPECT_GE(side->buttonYPadding, 10);
            for (int tag = 1; tag <= c.icons; ++tag) {
                auto* icon = dynamic_cast<Layer*>(side->container->getChildByTag(tag));
                ASSERT_NE(icon, nullptr) << tag;
                EXPECT_TRUE(inside(icon->getWorldBoundingBox(), canvas()))
                    << tag << " " << text(icon->getWorldBoundingBox());
            }
        }
    }
}

TEST_F(LandscapeLayout, ThePhotoPopupFitsTheCanvas) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d.frame.width, d.frame.height);
        runScene();
        Ref<RenderTexture> shot = RenderTexture::create(int(G::canvasSize.width), int(G::canvasSize.height));
        Ref<Layer> popup = config_popup::createSaveImage(shot, [] {});
        // Where the popup host puts it: centred on the canvas.
        popup->setPosition(G::canvasCenter);
        holder->addChild(popup);
        frames(1);
        auto named = [&](const char* n) -> Node* {
            for (const auto& c : popup->getChildren())
                if (c->getName() == n) return c.get();
            return nullptr;
        };
        Node* frame = named(config_popup::kFrameName);
        Node* save = named(config_popup::kSaveButtonName);
        Node* close = named(config_popup::kCloseButtonName);
        Node* holderNode = named(config_popup::kPhotoHolderName);
        ASSERT_TRUE(frame && save && close && holderNode);
        const Rect f = frame->getWorldBoundingBox(), p = holderNode->getWorldBoundingBox();
        EXPECT_EQ(frame->getContentSize(), Size(G::canvasSize.width - 32, G::canvasSize.height - 20));
        for (Node* n : {frame, save, close, holderNode})
            EXPECT_TRUE(inside(n->getWorldBoundingBox(), canvas()))
                << n->getName() << " " << text(n->getWorldBoundingBox());
        for (Node* n : {save, close, holderNode})
            EXPECT_TRUE(inside(n->getWorldBoundingBox(), f)) << n->getName() << " off the frame";
        EXPECT_TRUE(apart(save->getWorldBoundingBox(), p));
        EXPECT_TRUE(apart(close->getWorldBoundingBox(), p));
        // A landscape photo: the canvas's shape, scaled.
        EXPECT_NEAR(p.size.width / p.size.height, G::canvasSize.width / G::canvasSize.height, 1e-3);
    }
}

} // namespace
