// The skeleton of the scenes after the home scene: construction order, z-orders and touch
// priorities, the bench hung from the menu, the arrows walking bench pages first, the reset
// question, and the sidebar tied to the banner.
#include "native/Language.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "game/SceneSkeleton.h"
#include "scene_fixture.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

// A working scene reduced to parts the test can see: a bench of 200 x 300 with a given number of
// pages, a sidebar over the whole canvas, and an emitter.
class TestRoot : public SceneLayerMain {
  public:
    // The settings and withParts_ are filled in before buildScene, because the init hooks below
    // read withParts_. Building here and not in the constructor also lets the hooks dispatch to
    // the overrides of this class.
    static Ref<TestRoot> create(bool withParts) {
        Ref<TestRoot> r(new TestRoot);
        r->withParts_ = withParts;
        r->settings.menuType = LayerMenuSec::MAKEUP_MENU;
        r->settings.hasReset = true;
        r->settings.screenshotFromBackground = true;
        r->settings.dropAllTexturesOnExit = true;
        r->buildScene();
        return r;
    }
    Ref<SceneBackGround> initBackground() override {
        return SceneBackGround::create("backgrounds/i4.png", SpriteLayer::create());
    }
    Ref<Layer> initBench() override {
        // A null part is a valid answer: the scene is then built without it, and the member for it
        // stays null.
        if (!withParts_) return nullptr;
        auto bench = Layer::create();
        bench->setContentSize(Size(200, 300));
        bench->setAnchorPoint({0.5f, 0.5f}); // placed by its centre, like the game's bench
        bench->touchBeganHandler = [this](Layer*, float, float) { ++benchTouches; };
        return bench;
    }
    Ref<Layer> initSidebar() override {
        if (!withParts_) return nullptr;
        auto side = Layer::create();
        // Covering the canvas makes every point of the bench also a point of the sidebar, so a tap
        // there shows which of the two takes the touch.
        side->setContentSize(G::canvasSize);
        side->touchBeganHandler = [this](Layer*, float, float) { ++sidebarTouches; };
        return side;
    }
    Ref<ParticleSystem> initEmitter() override {
        if (!withParts_) return nullptr;
        return ParticleSystem::createWithConfig(ParticleConfig{});
    }
    // True means a page was turned, false that there is none left, which tells the arrow to leave
    // instead. From page 1 of 2 the first call gives page 2 and true, the second leaves page at 2
    // and gives false.
    bool benchNextPage() override { return page < pages ? (++page, true) : false; }
    bool benchBackPage() override { return page > 1 ? (--page, true) : false; }
    // The overrides from here on just count their calls, so leaving or resetting changes nothing
    // else in the test.
    void leaveForward() override { ++forwards; }
    void leaveBackward() override { ++backwards; }
    void reset() override { ++resets; }
    void configTools() override { ++toolConfigs; }

    int page = 1, pages = 2;
    int forwards = 0, backwards = 0, resets = 0, toolConfigs = 0, benchTouches = 0, sidebarTouches = 0;

  private:
    TestRoot() = default;
    bool withParts_ = true;
};

class Skeleton : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The expected positions in the tests are worked out for this device size.
        useDevice(640, 960);
        for (const char* dot : {"dot-large.png", "dot-medium.png", "dot-small.png"})
            picture(dot, 8, 8);
    }
    // The returned pointer does not own the root; the running scene keeps it alive. A test that
    // replaces the scene and still looks at the root must hold a Ref of its own.
    TestRoot* runRoot(bool withParts = true) {
        Ref<TestRoot> r = TestRoot::create(withParts);
        run(makeSkeletonScene(r));
        return r.get();
    }
    void tapMenu(TestRoot* r, int type) {
        tap(r->m_layerMenu->getItem(type)->getPosition());
        frames(1);
    }
};

TEST_F(Skeleton, PartsAtTheirZOrdersAndPrioritiesWithTheBenchHungFromTheMenu) {
    TestRoot* r = runRoot();
    ASSERT_TRUE(r->m_layerBackground && r->m_layerBench && r->m_layerSidebar && r->m_layerMenu &&
                r->m_emitter);
    struct Part {
        Node* node;
        int z, priority;
    };
    for (Part p : {Part{r->m_layerBackground, -999, 10}, Part{r->m_layerBench, 1200, 30},
                   Part{r->m_layerSidebar, 5100, 40}, Part{r->m_layerMenu, 1300, 20}}) {
        EXPECT_EQ(p.node->getLocalZOrder(), p.z);
        EXPECT_EQ(static_cast<Layer*>(p.node)->getTouchPriority(), p.priority);
    }
    // The responder with the highest priority comes first: the sidebar's 40 beats the bench's 30,
    // the menu's 20 and the background's 10. Z-order does not decide this, as the menu lies above
    // the bench yet ranks below it.
    EXPECT_EQ(r->getTouchResponders().front(), r->m_layerSidebar);
    // Left edge 2 points in, top edge at the bottom of reset (845 - 2 * 90 - 10).
    EXPECT_EQ(r->m_layerBench->getPosition(), Vec2(0 + 100 + 2, 655 - 150));
    EXPECT_EQ(r->m_emitter->getLocalZOrder(), 100);
    EXPECT_EQ(r->m_emitter->getPosition(), G::canvasCenter);
    EXPECT_FALSE(r->m_emitter->isActive());
    EXPECT_EQ(r->m_layerMenu->screenshotLayer.get(), static_cast<Node*>(r->m_layerBackground));
    // Entry: the tools configured once, the sidebar hidden, the dots held.
    EXPECT_EQ(r->toolConfigs, 1);
    EXPECT_FALSE(r->m_layerSidebar->isVisible());
    EXPECT_NE(r->dotMedium(), nullptr);
}

TEST_F(Skeleton, ASceneWithoutBenchSidebarOrEmitterBuildsWithBackgroundAndMenu) {
    TestRoot* r = runRoot(false);
    // The two are the background and the menu; parts that came back null add no child.
    EXPECT_EQ(r->getChildrenCount(), 2u);
    EXPECT_EQ(r->m_layerBench, nullptr);
    EXPECT_EQ(r->m_layerSidebar, nullptr);
    EXPECT_EQ(r->m_emitter, nullptr);
}

TEST_F(Skeleton, ArrowsTurnBenchPagesBeforeLeaving) {
    TestRoot* r = runRoot();
    // Two pages: forward turns to the last one, then leaves; back turns to the first, then leaves.
    struct Arrow {
        int type, pageAfterTurn;
        const int* leaves;
    };
    // The rows depend on their order: forward leaves the bench on page 2, which is where the
    // backward row has to start. The counters are held by pointer so that each check reads the
    // value after the tap.
    for (Arrow a : {Arrow{MenuLayer::typeForward, 2, &r->forwards}, Arrow{MenuLayer::typeBackward, 1, &r->backwards}}) {
        SCOPED_TRACE(a.type);
        tapMenu(r, a.type);
        EXPECT_EQ(r->page, a.pageAfterTurn);
        EXPECT_EQ(*a.leaves, 0);
        seconds(1.1f);
        tapMenu(r, a.type);
        EXPECT_EQ(*a.leaves, 1);
        seconds(1.1f);
    }
}

TEST_F(Skeleton, TheResetQuestionIsAskedInTheChosenLanguageAndAnsweredAsInEnglish) {
    i18n::setLanguage("fr", CAFE_LOCALE_DIR);
    TestRoot* r = runRoot();
    tapMenu(r, MenuLayer::typeReset);
    // English is restored before the first ASSERT, since a failing ASSERT returns at once and
    // would leave French set for later tests. The alert keeps the texts it was asked with.
    i18n::setLanguage("en", "");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Recommencer");
    EXPECT_EQ(alerts[0].message, "Veux-tu vraiment tout effacer et recommencer\u00a0?");
    EXPECT_EQ(alerts[0].yes, "Oui");
    EXPECT_EQ(alerts[0].cancel, "Annuler");
    // The answer code is the same in every language; only the button texts are translated.
    alerts[0].answer("alertViewYes");
    seconds(0.5f);
    EXPECT_EQ(r->resets, 1);
}

TEST_F(Skeleton, ResetAsksAndYesResetsTwoTenthsLater) {
    TestRoot* r = runRoot();
    tapMenu(r, MenuLayer::typeReset);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Reset");
    EXPECT_EQ(alerts[0].message, "Are you sure you want to reset and start over?");
    alerts[0].answer("alertViewCancel");
    seconds(0.5f);
    EXPECT_EQ(r->resets, 0);
    seconds(1);
    tapMenu(r, MenuLayer::typeReset);
    ASSERT_EQ(alerts.size(), 2u);
    alerts[1].answer("alertViewYes");
    // Two tenths of a second are 12 frames at 60 a second, so after 11 the reset is still due and
    // after 13 it has happened.
    frames(11);
    EXPECT_EQ(r->resets, 0);
    frames(2);
    EXPECT_EQ(r->resets, 1);
}

TEST_F(Skeleton, NoQuestionIsAskedOnceTheSceneIsBeingLeft) {
    TestRoot* r = runRoot();
    // The quarter second of delay keeps the change pending during both taps below, which take one
    // frame each.
    r->changeScene([] { return Ref<Scene>(GameScene::create()); }, {}, "", 0.25f);
    for (int type : {MenuLayer::typeReset, MenuLayer::typeHome}) tapMenu(r, type);
    EXPECT_TRUE(alerts.empty());
    seconds(0.5f);
    EXPECT_EQ(loads.size(), 1u);
}

TEST_F(Skeleton, SidebarHidesTheBannerOnlyWhenOneWasShowingAtEntry) {
    TestRoot* r = runRoot(); // the skeleton shows the banner on entry; the fake keeps it
    ASSERT_TRUE(r->m_needShowBannerAd);
    r->toggleSidebar(true);
    EXPECT_FALSE(ads.banner);
    EXPECT_TRUE(r->m_layerSidebar->isVisible());
    r->toggleSidebar(false);
    EXPECT_TRUE(ads.banner);

    r->m_needShowBannerAd = false;
    // Calls are counted because the banner's state would not tell: a hide followed by a show ends
    // with the banner on, just as before.
    const int before = int(ads.calls.size());
    r->toggleSidebar(true);
    r->toggleSidebar(false);
    EXPECT_EQ(int(ads.calls.size()), before);
}

TEST_F(Skeleton, AShownSidebarTakesTouchesBeforeTheBench) {
    TestRoot* r = runRoot();
    // The bench is anchored at its centre, so its position is a point well inside it.
    const Vec2 onBench = r->m_layerBench->getPosition();
    tap(onBench);
    EXPECT_EQ(r->benchTouches, 1);
    r->toggleSidebar(true);
    tap(onBench);
    EXPECT_EQ(r->benchTouches, 1);
    // A count of exactly 1 also shows that the first tap, made while the sidebar was hidden, did
    // not reach it.
    EXPECT_EQ(r->sidebarTouches, 1);
}

TEST_F(Skeleton, ExitReleasesTheDotsAndEmptiesTheCacheWhenAsked) {
    Ref<TestRoot> keep(runRoot());
    // The cache must hold something first, or the zero at the end would prove nothing.
    EXPECT_GT(TextureCache::getInstance().getTextureCount(), 0u);
    Director::getInstance().replaceScene(GameScene::create());
    frames(2);
    EXPECT_EQ(keep->dotSmall(), nullptr);
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

TEST_F(Skeleton, AChangeOfSceneWithoutANextSceneIsLoggedAndNothingHappens) {
    TestRoot* r = runRoot();
    // The refused call must not mark the scene as being left, otherwise the valid change that
    // follows would be ignored.
    r->changeScene(nullptr);
    r->changeScene([] { return Ref<Scene>(GameScene::create()); }, {}, "FULLAD", 0.25f);
    // A quarter second is 15 frames: nothing is loaded after 14, and the load is there after 16.
    frames(14);
    EXPECT_TRUE(loads.empty());
    frames(2);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "FULLAD");
    EXPECT_TRUE(logHas("SceneLayerMain.changeScene: no next scene"));
}

TEST_F(Skeleton, ASecondChangeWhileTheFirstIsPendingIsIgnored) {
    TestRoot* r = runRoot();
    r->changeScene([] { return Ref<Scene>(GameScene::create()); }, {}, "", 0.25f);
    EXPECT_TRUE(r->isLeaving());
    // This one would fire sooner, after 0.1 s, and carries its own ad code, so had it been
    // accepted it would show in the loads checked below.
    r->changeScene([] { return Ref<Scene>(GameScene::create()); }, {}, "FULLAD", 0.1f);
    r->changeScene([] { return Ref<Scene>(GameScene::create()); }, {}, "CBCP");
    EXPECT_TRUE(logHas("SceneLayerMain.changeScene: the scene is already being left"));
    seconds(0.5f);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "");
}

} // namespace
