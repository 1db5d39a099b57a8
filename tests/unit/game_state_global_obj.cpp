/*
 * Tests the session object GlobalObj: how it holds and releases layers, what initGame resets or
 * leaves alone, and how a layer moves between scenes. Layers that set a flag on destruction show
 * exactly when the last reference goes. The fixture resets the Director around each test and gives
 * it a fresh GlobalObj, but the outfit data that object points to is a shared instance. Log text
 * is compared as well, so changing a message means updating it here.
 */
#include <gtest/gtest.h>

#include "app_support.h"

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "game/GlobalObj.h"

namespace {

// A layer that reports its destruction.
class TrackedLayer : public Layer {
  public:
    // The layer keeps the raw pointer and writes through it when destroyed, so the bool must
    // outlive the last reference to the layer.
    static eng::Ref<TrackedLayer> create(bool* destroyed) { return eng::Ref<TrackedLayer>(new TrackedLayer(destroyed)); }
    ~TrackedLayer() override { *destroyed_ = true; }

  private:
    // Private, so that a layer can only be made through create() and is held by a Ref from the
    // start.
    explicit TrackedLayer(bool* destroyed) : destroyed_(destroyed) {}
    bool* destroyed_;
};

// Google Test builds a new fixture for each test, so g never carries state from one case to the
// next.
class GameStateGlobalObj : public ::testing::Test {
  protected:
    void SetUp() override { eng::Director::reset(); }
    void TearDown() override {
        g.initGame(); // frees what a case left held, while the Director still exists
        eng::Director::reset();
    }
    GlobalObj g;
};

} // namespace

TEST_F(GameStateGlobalObj, InitGameFreesEveryHeldLayer) {
    bool makeupGone = false, dressGone = false, pagesGone[3] = {false, false, false};
    g.m_layerMakeup = TrackedLayer::create(&makeupGone);
    g.m_layerDress = TrackedLayer::create(&dressGone);
    // Iterating by reference gives each page the address of its own array element; a copy would
    // leave every layer pointing at the loop variable.
    for (bool& gone : pagesGone) g.m_tblLayerPages.push_back(TrackedLayer::create(&gone));
    // The session's references alone keep them alive.
    EXPECT_FALSE(makeupGone);
    EXPECT_FALSE(dressGone);

    LogCapture log;
    g.initGame();
    EXPECT_TRUE(makeupGone);
    EXPECT_TRUE(dressGone);
    for (bool gone : pagesGone) EXPECT_TRUE(gone);
    EXPECT_FALSE(g.m_layerMakeup);
    EXPECT_FALSE(g.m_layerDress);
    EXPECT_TRUE(g.m_tblLayerPages.empty());
    EXPECT_TRUE(log.has("---------------初始化游戏数据----------------"));
    EXPECT_TRUE(log.has("-------------- GlobalObj.m_layerMakeup release ----------------"));
    EXPECT_TRUE(log.has("-------------- GlobalObj.m_layerDress release ----------------"));
    EXPECT_TRUE(log.has("-------------- GlobalObj.m_tblLayerPages release ----------------"));
}

// Two owners hold the layer, the parent and the session. Releasing the session's reference must
// neither destroy the layer nor remove it from the parent; it dies only when the parent lets go.
TEST_F(GameStateGlobalObj, ReleaseDropsOnlyTheSessionsReference) {
    bool gone = false;
    auto parent = eng::Node::create();
    {
        // The inner scope ends this local reference early. Otherwise it would keep the layer alive
        // past removeAllChildren and the last check would fail.
        auto layer = TrackedLayer::create(&gone);
        parent->addChild(layer);
        g.m_layerDress = layer;
    }
    g.releaseDressLayer();
    EXPECT_FALSE(gone) << "its new parent still holds it";
    EXPECT_FALSE(g.m_layerDress);
    parent->removeAllChildren();
    EXPECT_TRUE(gone);
}

TEST_F(GameStateGlobalObj, ReleasingWhenNothingIsHeldOnlyLogsTwoLines) {
    // Pairs a release method, held as a member function pointer, with the two lines it must log,
    // so one loop covers all three kinds of layer.
    struct Case {
        void (GlobalObj::*release)();
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {&GlobalObj::releaseMakeupLayer, "-------------- call GlobalObj:releaseMakeupLayer() ----------------",
         "-------------- GlobalObj.m_layerMakeup is already empty ----------------"},
        {&GlobalObj::releaseDressLayer, "-------------- call GlobalObj:releaseDressLayer() ----------------",
         "-------------- GlobalObj.m_layerDress is already empty ----------------"},
        {&GlobalObj::releasePageLayers, "-------------- call GlobalObj:releasePageLayers() ----------------",
         "-------------- GlobalObj.m_tblLayerPages is already empty ----------------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        LogCapture log;
        (g.*c.release)();
        // Comparing the full vector also proves that no release message is logged when there was
        // nothing to release.
        EXPECT_EQ(log.lines, (std::vector<std::string>{c.first, c.second}));
    }
}

// Food 2 is deliberately left unset, so that the check after initGame would catch flags being
// switched on together. The flags are then cleared through their setters to show they are not
// stuck at true.
TEST_F(GameStateGlobalObj, FlagsBesideTheSessionSurviveInitGame) {
    g.setFoodShowById(1, true);
    g.setFoodShowById(3, true);
    g.setisReturnForShow(true);
    g.initGame();
    EXPECT_TRUE(g.getFoodShowById(1));
    EXPECT_FALSE(g.getFoodShowById(2));
    EXPECT_TRUE(g.getFoodShowById(3));
    EXPECT_TRUE(g.getisReturnForShow());
    g.setFoodShowById(1, false);
    g.setisReturnForShow(false);
    EXPECT_FALSE(g.getFoodShowById(1));
    EXPECT_FALSE(g.getisReturnForShow());
}

// Valid food IDs run from 1 to 3. Setting and then reading a bad ID gives two log lines in total,
// and the read returns false even though true was just written.
TEST_F(GameStateGlobalObj, FoodShowIndexOutsideOneToThreeIsLoggedAndReadsFalse) {
    for (int bad : {0, 4, -2}) {
        LogCapture log;
        g.setFoodShowById(bad, true);
        EXPECT_FALSE(g.getFoodShowById(bad));
        EXPECT_EQ(log.lines.size(), 2u);
    }
    // Confirms that no rejected write landed in a valid slot.
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(g.getFoodShowById(i));
}

TEST_F(GameStateGlobalObj, InitGameResetsTheSessionChoices) {
    // g reads its outfit data through a pointer to this shared instance, so choosing girl 3 here
    // and finding girl 1 later shows that initGame resets that data as well.
    getGameDatasInstance().setModelID1(3);
    g.setFuncID(GlobalObj::funcDress);
    g.m_imgShowBg = "show/bg/1.png";
    g.m_showSceneID = 4;
    // With the table emptied, the name lookups at the end can only succeed if initGame fills it
    // again.
    g.m_tblFuncID.clear();
    EXPECT_FALSE(g.isDefaultSceneID());
    g.initGame();
    EXPECT_EQ(g.m_objGameData, &getGameDatasInstance());
    EXPECT_EQ(g.m_objGameData->m_modelID1, 1);
    EXPECT_FALSE(g.m_funcID.has_value());
    EXPECT_FALSE(g.m_imgShowBg.has_value());
    EXPECT_TRUE(g.isDefaultSceneID());
    EXPECT_EQ(g.m_showSceneID, 1);
    EXPECT_EQ(g.getDefaultSceneID(), 1);
    EXPECT_EQ(g.funcID("funcSpa"), 1);
    EXPECT_EQ(g.funcID("funcMakeup"), 2);
    EXPECT_EQ(g.funcID("funcDress"), 3);
    EXPECT_EQ(g.funcID("funcNone"), 0);
}

TEST_F(GameStateGlobalObj, SetFuncIdLogsAndStores) {
    LogCapture log;
    g.setFuncID(GlobalObj::funcSpa);
    ASSERT_TRUE(g.m_funcID.has_value());
    EXPECT_EQ(*g.m_funcID, 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"============当前选择功能ID---------->\t1"}));
}

// Follows a layer from one scene to another in the middle of a move. Detaching has to keep the
// running action and the children; a removal that also cleaned up would stop the move about
// halfway, near x = 50.
TEST_F(GameStateGlobalObj, DetachedLayerKeepsItsActionsInTheNextScene) {
    auto& dir = eng::Director::getInstance();
    auto oldScene = eng::Scene::create();
    dir.runScene(oldScene);
    bool gone = false;
    g.m_layerMakeup = TrackedLayer::create(&gone);
    // The tag 7 lets the child be found again after the detach.
    g.m_layerMakeup->addChild(eng::Node::create(), 0, 7);
    oldScene->addChild(g.m_layerMakeup);
    g.m_layerMakeup->runAction(eng::MoveBy::create(1.0f, eng::Vec2(100, 0)));
    dir.step(0.5f);

    LogCapture log;
    g.detachLayer(g.m_layerMakeup.get());
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 is a starts-with test. The text after the tab describes the parent and
    // is left unchecked.
    EXPECT_EQ(log.lines[0].rfind("-------- call GlobalObj:detachLayer() ----->layer:getParent():\t", 0), 0u);
    EXPECT_EQ(g.m_layerMakeup->getParent(), nullptr);
    EXPECT_NE(g.m_layerMakeup->getChildByTag(7), nullptr);

    auto newScene = eng::Scene::create();
    newScene->addChild(g.m_layerMakeup);
    dir.replaceScene(newScene);
    oldScene.reset();
    // Gives the Director a pass with no elapsed time before the timed steps begin.
    dir.step(0.f);
    // Ten steps of 0.1 add a full second, more than the half second the move still needs, so it
    // ends at x = 100. The tolerance allows for float rounding.
    for (int i = 0; i < 10; ++i) dir.step(0.1f);
    EXPECT_NEAR(g.m_layerMakeup->getPositionX(), 100.f, 0.5f) << "the move resumed after the detach";
    g.releaseMakeupLayer();
    EXPECT_FALSE(gone) << "the new scene holds it";
    newScene.reset();
    // Both the local reference and the Director keep the new scene alive, so both must let go
    // before the layer is destroyed.
    eng::Director::reset();
    EXPECT_TRUE(gone);
}

// A null layer and a layer without a parent take the same path: each logs one line ending in nil,
// and the existing layer is left alive.
TEST_F(GameStateGlobalObj, DetachingALayerWithoutParentOnlyLogs) {
    bool gone = false;
    auto layer = TrackedLayer::create(&gone);
    LogCapture log;
    g.detachLayer(layer.get());
    g.detachLayer(nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>(2, "-------- call GlobalObj:detachLayer() ----->layer:getParent():\tnil")));
    EXPECT_FALSE(gone);
}

// Both calls leave the same line reporting false, so asking to remove the ads has the same logged
// result as checking for it.
TEST_F(GameStateGlobalObj, AdvertisingIsNeverRemoved) {
    LogCapture log;
    EXPECT_FALSE(g.checkRemoveAllAds());
    g.removeAllADs();
    const std::string line = "================GlobalObj:checkRemoveAllAds()---------->\tfalse";
    EXPECT_EQ(log.lines, (std::vector<std::string>{line, line}));
}

// Nothing here calls initGame, so the filled function table and the default scene show that the
// accessor returns an object that is ready to use.
TEST_F(GameStateGlobalObj, SingleInstanceIsInitialisedOnFirstUse) {
    GlobalObj& a = getGlobalInstance();
    EXPECT_EQ(&a, &getGlobalInstance());
    EXPECT_EQ(a.funcID("funcMakeup"), GlobalObj::funcMakeup);
    EXPECT_TRUE(a.isDefaultSceneID());
}
