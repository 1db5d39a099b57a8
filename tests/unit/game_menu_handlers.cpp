// The menu's shared handlers: going home with its question, forward and backward by creation
// function, and the screenshot handed to the photo popup.
#include "native/Language.h"
#include "framework/MenuLayer.h"

#include "app/loading/LoadingScene.h"
#include "engine/ColorLayer.h"
#include "game/LayerMenuSec.h"
#include "game/config_popup.h"
#include "game_menu_fixture.h"

using namespace eng;
using menutest::MenuTest;

namespace {

// The cases drive the menu by runHandler instead of by touches, and read the outcome from three
// places: the alerts kept by the recording utils, the loads kept here, and the name of the running
// scene. The recorder in place of the loading scene stores the creation function without calling
// it, so a case calls loads[k].next() itself to prove which function was handed over.
class MenuHandlers : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        menuArt();
        useDevice(640, 960);
        // A loading scene that records what it was asked for and is a plain scene.
        setLoadingScene([this](const PreloadList&, SceneFactory next, const std::string& adCode) {
            loads.push_back({adCode, next});
            auto s = GameScene::create();
            s->setName("loading");
            return Ref<Scene>(s);
        });
        // Built here instead of by runScene(), so the base's own rootLayer and holder stay null.
        // The rootLayer declared in this class hides the base's.
        start = GameScene::create();
        start->setName("start");
        rootLayer = Layer::create();
        start->addChild(rootLayer);
        Director::getInstance().runScene(start);
    }
    void TearDown() override {
        // The recorder captures this, so it is replaced while the fixture still exists; a later
        // request would otherwise write into a destroyed loads.
        installLoadingScene("");
        MenuTest::TearDown();
    }
    // Joins the menu to the root twice, as child and as touch responder. A case that takes the
    // menu away has to undo both.
    Ref<MenuLayer> addMenu(const MenuLayer::Attributes& a) {
        auto m = MenuLayer::create(a);
        rootLayer->addChild(m, 1300);
        rootLayer->addToTouchResponders(m.get());
        return m;
    }
    std::string runningName() const { return Director::getInstance().getRunningScene()->getName(); }

    struct Load {
        std::string adCode;
        SceneFactory next;
    };
    std::vector<Load> loads;
    Ref<GameScene> start;
    Ref<Layer> rootLayer;
};

// Counts how often the scene is really built, which tells handing the function over from calling
// it. The counter is held by pointer and must outlive each call of the function.
SceneFactory homeFactory(int* made) {
    return [made] {
        ++*made;
        auto s = GameScene::create();
        s->setName("home");
        return Ref<Scene>(s);
    };
}

// A menu in the running scene whose home button has been pressed: its question is up.
class MenuHome : public MenuHandlers {
  protected:
    void SetUp() override {
        MenuHandlers::SetUp();
        MenuLayer::Attributes a;
        a.homeSceneCreateFunc = homeFactory(&made);
        menu = addMenu(a);
        menu->runHandler(MenuLayer::typeHome);
        // A fatal failure in SetUp makes gtest skip the test body, so the cases of this fixture
        // may index alerts[0] without a check of their own.
        ASSERT_EQ(alerts.size(), 1u);
    }
    int made = 0;
    Ref<MenuLayer> menu;
};

TEST_F(MenuHome, AsksAndCancelLeavesEverythingAsItWas) {
    EXPECT_EQ(alerts[0].title, "");
    EXPECT_EQ(alerts[0].message, "Are you sure you want to return to the main menu? Your current progress will be lost.");
    EXPECT_EQ(alerts[0].yes, "Yes");
    EXPECT_EQ(alerts[0].cancel, "Cancel");
    alerts[0].answer("alertViewCancel");
    // Five times the 0.2 s that a Yes takes, so a delayed scene change would show up here.
    seconds(1);
    EXPECT_EQ(runningName(), "start");
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(made, 0);
}

TEST_F(MenuHandlers, TheHomeQuestionIsAskedInTheChosenLanguage) {
    i18n::setLanguage("de", CAFE_LOCALE_DIR);
    MenuLayer::Attributes a;
    int made = 0;
    a.homeSceneCreateFunc = homeFactory(&made);
    addMenu(a)->runHandler(MenuLayer::typeHome);
    i18n::setLanguage("en", "");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Möchtest du wirklich zum Hauptmenü zurück? Dein aktueller Fortschritt geht verloren.");
    EXPECT_EQ(alerts[0].yes, "Ja");
    EXPECT_EQ(alerts[0].cancel, "Abbrechen");
}

TEST_F(MenuHome, YesGoesThroughTheLoadingSceneWithCrossPromotion0_2sLater) {
    alerts[0].answer("alertViewYes");
    // The 12th frame falls on 0.2 s, where float rounding could go either way. The case therefore
    // looks after 11 frames and after 13 (0.217 s).
    frames(11); // 0.183 s
    EXPECT_EQ(runningName(), "start");
    frames(2);
    EXPECT_EQ(runningName(), "loading");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "CBCP");
    ASSERT_TRUE(loads[0].next);
    loads[0].next();
    EXPECT_EQ(made, 1);
    // The default depth of 1 pops nothing: the stack still holds one scene.
    EXPECT_EQ(Director::getInstance().sceneStackDepth(), 1u);
}

TEST_F(MenuHandlers, HomeWithStackedScenesPopsAllButOne) {
    int made = 0;
    auto pushed = GameScene::create();
    pushed->setName("pushed");
    auto pushedRoot = Layer::create();
    pushed->addChild(pushedRoot);
    Director::getInstance().pushScene(pushed);
    frames(1);
    ASSERT_EQ(Director::getInstance().sceneStackDepth(), 2u);
    MenuLayer::Attributes a;
    a.homeSceneCreateFunc = homeFactory(&made);
    a.sceneStackDepth = 2;
    // Not addMenu: that would put the menu under the start scene, which the pushed one covers.
    auto menu = MenuLayer::create(a);
    pushedRoot->addChild(menu);
    menu->runHandler(MenuLayer::typeHome);
    alerts.at(0).answer("alertViewYes");
    seconds(0.3f);
    // With a depth of 2 one scene is popped and the remaining one replaced: two on the stack
    // become one, and it is the loading scene, not start.
    EXPECT_EQ(Director::getInstance().sceneStackDepth(), 1u);
    EXPECT_EQ(runningName(), "loading");
}

// The question outlives the menu, because the recording utils hold its answer function. The case
// first gives up the references it knows of (responder list, parent, fixture), then answers Yes;
// the answer must cope with a menu that is gone.
TEST_F(MenuHome, AnswerAfterTheMenuLeftDoesNothing) {
    rootLayer->removeFromTouchResponders(menu.get());
    menu->removeFromParent();
    menu = nullptr;
    alerts.at(0).answer("alertViewYes");
    seconds(0.5f);
    EXPECT_EQ(runningName(), "start");
    EXPECT_TRUE(loads.empty());
}

TEST_F(MenuHandlers, HandlersWithoutTheirCreationFunctionOrLayerDoNothing) {
    auto menu = addMenu({});
    for (int type : {MenuLayer::typeForward, MenuLayer::typeBackward, MenuLayer::typeHome, MenuLayer::typeCamera,
                     MenuLayer::typeReset})
        menu->runHandler(type);
    seconds(0.5f);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(runningName(), "start");
    EXPECT_EQ(rootLayer->getChildrenCount(), 1u); // no popup opened
}

// Separate counters show that each direction carries its own function. No frames run between the
// handlers and the check: these requests are made at once, unlike the delayed one of the home
// button.
TEST_F(MenuHandlers, ForwardAndBackwardReplaceThroughTheLoadingSceneWithoutAdCode) {
    int next = 0, previous = 0;
    MenuLayer::Attributes a;
    a.nextSceneCreateFunc = homeFactory(&next);
    a.previousSceneCreateFunc = homeFactory(&previous);
    auto menu = addMenu(a);
    menu->runHandler(MenuLayer::typeForward);
    menu->runHandler(MenuLayer::typeBackward);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].adCode, "");
    loads[0].next();
    loads[1].next();
    EXPECT_EQ(next, 1);
    EXPECT_EQ(previous, 1);
}

// The photo is drawn on the press; its popup is made on the next frame, the photo's drawing
// alone taking much of a frame.
TEST_F(MenuHandlers, ScreenshotDrawsOnlyTheScreenshotLayerIntoAnRgb565CanvasTarget) {
    // Background layer: blue; a menu button drawn over it in the scene must not appear.
    auto background = Layer::create();
    background->addChild(ColorLayer::create(Color4B{0, 0, 255, 255}, 640, 960));
    auto girl = ColorLayer::create(Color4B{255, 0, 0, 255}, 100, 100);
    girl->setPosition(200, 300);
    background->addChild(girl, 10);
    rootLayer->addChild(background, -999);

    Ref<RenderTexture> shot;
    int builds = 0;
    MenuLayer::setSaveImagePopupBuilder([&](const Ref<RenderTexture>& s, MenuLayer::CloseFunc) {
        shot = s;
        ++builds;
        return Ref<Layer>(Layer::create());
    });
    auto bar = LayerMenuSec::create(LayerMenuSec::SHOW_MENU, {.screenshotLayer = Ref<Node>(background)});
    rootLayer->addChild(bar, 1000);
    bar->runHandler(MenuLayer::typeCamera);
    bar->runHandler(MenuLayer::typeCamera); // pressed twice in one frame: one popup
    frames(1);
    EXPECT_FALSE(shot) << "the popup is made on the frame after the photo's";
    frames(1);
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixelFormat(), PixelFormat::RGB565);
    EXPECT_EQ(shot->getPixelsWide(), 640);
    EXPECT_EQ(shot->getPixelsHigh(), 960);
    auto px = shot->readPixels();
    auto at = [&](int x, int yUp) { return px[size_t(960 - 1 - yUp) * 640 + x] & 0xffffffu; };
    EXPECT_EQ(at(250, 350), 0xff0000u);   // the girl
    EXPECT_EQ(at(50, 800), 0x0000ffu);    // where the back arrow is drawn on screen
    EXPECT_EQ(at(600, 10), 0x0000ffu);
    // The game's photo popup comes back for the other tests.
    MenuLayer::setSaveImagePopupBuilder(config_popup::createSaveImage);
}

TEST_F(MenuHandlers, OnAWindowTallerThanTheCanvasTheScreenshotHoldsTheCanvas) {
    useDevice(640, 1400);
    ASSERT_GT(G::canvasOrigin.y, 0.f);
    // The background laid out on the canvas, as the scenes do: blue over the canvas, the girl
    // red at (200, 300) of it, and green below the canvas where the window goes on.
    auto background = Layer::create();
    auto canvas = ColorLayer::create(Color4B{0, 0, 255, 255}, 640, 960);
    canvas->setPosition(G::canvasOrigin);
    background->addChild(canvas);
    auto girl = ColorLayer::create(Color4B{255, 0, 0, 255}, 100, 100);
    girl->setPosition(G::canvasOrigin + Vec2(200, 300));
    background->addChild(girl, 10);
    auto below = ColorLayer::create(Color4B{0, 255, 0, 255}, 640, G::canvasOrigin.y);
    background->addChild(below);
    rootLayer->addChild(background, -999);

    Ref<RenderTexture> shot;
    MenuLayer::setSaveImagePopupBuilder([&](const Ref<RenderTexture>& s, MenuLayer::CloseFunc) {
        shot = s;
        return Ref<Layer>(Layer::create());
    });
    auto menu = addMenu({.screenshotLayer = Ref<Node>(background)});
    menu->runHandler(MenuLayer::typeCamera);
    frames(2); // the popup comes on the next frame
    MenuLayer::setSaveImagePopupBuilder(config_popup::createSaveImage);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->getPixelsHigh(), 960);
    auto px = shot->readPixels();
    auto at = [&](int x, int yUp) { return px[size_t(960 - 1 - yUp) * 640 + x] & 0xffffffu; };
    EXPECT_EQ(at(250, 350), 0xff0000u);
    EXPECT_EQ(at(50, 5), 0x0000ffu);
    EXPECT_EQ(at(600, 955), 0x0000ffu);
    // Drawn where it stands: the layer is back in its place.
    EXPECT_EQ(background->getPosition(), Vec2(0, 0));
}

} // namespace
