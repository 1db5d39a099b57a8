// The two selection scenes: the choice buttons and the marker, the forward arrow shown only
// after a choice, what a choice stores, and where the arrows lead.
#include "app/ConfigSounds.h"
#include "engine/TextureCache.h"
#include "scene_fixture.h"
#include "scenes/home/SceneHome.h"
#include "scenes/sel_func/SceneSelFunc.h"
#include "scenes/sel_model/SceneSelModel.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

// Fixture for both selection scenes. A case makes a scene with runScene, taps at world positions
// as a finger would, and then reads the session, the menu and the recorded sounds, loads and
// questions.
class Selection : public SceneTest {
  protected:
    // The size is set after the base set-up, so it is the one in force when a case starts. A case
    // that needs another device calls useDevice again before it makes its scene, because places
    // are worked out from the canvas.
    void SetUp() override {
        SceneTest::SetUp();
        useDevice(640, 960);
    }
    // Takes either scene class and returns a counted reference. The cases keep raw pointers to
    // layers inside the scene, and these must stay valid after a loading scene has replaced it on
    // screen.
    template <class S> Ref<S> runScene() {
        auto s = S::create();
        s->setName("selection");
        run(s);
        return s;
    }
    // Taps a choice button at its centre and lets its press animation run to the click.
    void choose(selection::SelectionMain* root, int tag) {
        tap(worldCentre(root->choiceLayer()->button(tag)));
        // The press animation lasts 0.2 s and the click comes at its end, so 0.25 s is just
        // enough. With a shorter wait the cases would look at the session before the choice is
        // stored.
        seconds(0.25f);
    }
    static LayerMenuSec* menu(selection::SelectionMain* root) { return root->m_layerMenu; }
    // An item the menu does not have and one that is merely hidden both count as not shown.
    static bool shown(LayerMenuSec* bar, int type) {
        Layer* item = bar->getItem(type);
        return item && item->isVisible();
    }
    // Runs a single frame after the tap, so a case can still look inside the short delay that some
    // menu buttons have before the scene changes.
    void tapMenu(selection::SelectionMain* root, int type) {
        tap(worldCentre(menu(root)->getItem(type)));
        frames(1);
    }
};

TEST_F(Selection, FunctionChoicesSitInTheirPlacesWithTheirImagesAndScale) {
    auto s = runScene<SelFuncScene>();
    auto* layer = s->layerMain()->choiceLayer();
    ASSERT_NE(layer, nullptr);
    struct Place {
        int tag;
        const char* image;
        Vec2 centre;
    };
    // Small phone in portrait: canvas 640 x 960; upper row y = 960 - 422 - 180.
    const Place places[] = {
        {sel_func::imgSpa, "characters/func/1.png", {320 - 164 + 164, 10 + 211}},
        {sel_func::imgMakeup, "characters/func/2.png", {160 - 164 + 164, 358 + 211}},
        {sel_func::imgDress, "characters/func/3.png", {480 - 164 + 164, 358 + 211}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.image);
        ButtonLayer* b = layer->button(p.tag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(worldCentre(b), p.centre);
        EXPECT_FLOAT_EQ(b->getScaleX(), 0.9f);
        EXPECT_EQ(b->getLocalZOrder(), 10);
        EXPECT_EQ(b->getTouchPriority(), 1);
        // The one-second guard against double taps, which ASecondTapWithinOneSecondIsIgnored
        // measures in use.
        EXPECT_FLOAT_EQ(b->minClickInterval, 1.f);
        EXPECT_EQ(b->defaultTouchSound, "sfx/common/menu-item-click.mp3");
        // The picture is searched for within the path, so the folder it was loaded from does not
        // matter.
        EXPECT_NE(b->getSprite()->getTexture()->getPath().find(p.image), std::string::npos);
    }
    // The class-wide default is cleared again after the buttons are made.
    EXPECT_EQ(ButtonLayer::getClassDefaultTouchSound(), "");
    // One above the cards' 10, so the marker is drawn over the card it stands on.
    EXPECT_EQ(layer->marker()->getLocalZOrder(), 11);
}

TEST_F(Selection, OnAWindowTallerThanTheCanvasPicturesBackgroundAndMenuShareTheCanvas) {
    useDevice(640, 1400);
    // Precondition of the case: with an origin of zero the checks below would also pass for a
    // scene that ignored the origin.
    ASSERT_GT(G::canvasOrigin.y, 0.f);
    const Vec2 o = G::canvasOrigin;
    auto s = runScene<SelFuncScene>();
    auto* root = s->layerMain();
    EXPECT_EQ(world(root->m_layerBackground->getChildByTag(0), {0, 0}), o);
    // The same place as on the 640 x 960 device, (160, 569), moved by the origin: the extra height
    // of the window shifts the canvas and does not stretch the layout.
    EXPECT_EQ(worldCentre(root->choiceLayer()->button(sel_func::imgMakeup)), o + Vec2(160, 358 + 211));
    EXPECT_EQ(worldCentre(menu(root)->getItem(MenuLayer::typeHome)), o + Vec2(50, 800));
}

TEST_F(Selection, EntryHidesMarkerForwardAndBackwardEvenAfterAnEarlierChoice) {
    // A function is already stored before the scene is made. The marker and the forward arrow must
    // depend on a choice made during this visit, not on what the session remembers.
    getGlobalInstance().setFuncID(GlobalObj::funcMakeup);
    // Cleared first, so that the true expected further down can only come from entering the scene.
    ads.banner = false;
    auto s = runScene<SelFuncScene>();
    auto* root = s->layerMain();
    EXPECT_FALSE(root->choiceLayer()->marker()->isVisible());
    EXPECT_FALSE(shown(menu(root), MenuLayer::typeForward));
    EXPECT_FALSE(shown(menu(root), MenuLayer::typeBackward));
    EXPECT_TRUE(shown(menu(root), MenuLayer::typeHome));
    EXPECT_EQ(menu(root)->getLocalZOrder(), 1300);
    EXPECT_EQ(menu(root)->getTouchPriority(), 20);
    EXPECT_EQ(root->m_layerBackground->getTouchPriority(), 10);
    EXPECT_TRUE(ads.banner);
    // The whole list is compared, so a second start of the music or another track would fail as
    // well.
    EXPECT_EQ(musics(), std::vector<std::string>{"sfx/bgs/2 - Spa+Makeup BGM.mp3"});
    EXPECT_TRUE(played("sfx/characters/1 - Choose a session to start playing.mp3"));
    // The text stops before the visit number, so the check holds whatever the count is.
    EXPECT_TRUE(logHas("SelFuncScene: entered, visit "));
}

TEST_F(Selection, TheSkeletonHoldsOnlyBackgroundAndMenuAndTheDotsWhileOnScreen) {
    // The dot pictures are written before the scene is made, so that they are there when it looks
    // for them on entry.
    for (const char* dot : {"dot-large.png", "dot-medium.png", "dot-small.png"})
        picture(dot, 8, 8);
    auto s = runScene<SelModelScene>();
    auto* root = s->layerMain();
    EXPECT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->m_layerBench, nullptr);
    EXPECT_EQ(root->m_layerSidebar, nullptr);
    EXPECT_EQ(root->m_emitter, nullptr);
    EXPECT_EQ(root->m_layerBackground->getLocalZOrder(), -999);
    EXPECT_TRUE(root->m_layerBackground->touchThroughTransparent);
    EXPECT_TRUE(root->m_layerModel->touchThroughTransparent);
    EXPECT_EQ(root->m_layerModel->getLocalZOrder(), 10);
    EXPECT_EQ(root->getTouchResponders().size(), 2u);
    EXPECT_NE(root->dotLarge(), nullptr);
    EXPECT_NE(root->dotMedium(), nullptr);
    EXPECT_NE(root->dotSmall(), nullptr);
    // A reference of its own, so the layer can still be asked for its dots after the scene has
    // left the screen.
    Ref<selection::SelectionMain> keep(root);
    Director::getInstance().replaceScene(GameScene::create());
    // The new scene takes over as frames run; the dots are looked at only after that.
    frames(2);
    EXPECT_EQ(keep->dotSmall(), nullptr);
    // Not a scene that empties the texture cache.
    EXPECT_GT(TextureCache::getInstance().getTextureCount(), 0u);
}

TEST_F(Selection, ATouchBesideThePicturesDoesNothing) {
    auto s = runScene<SelFuncScene>();
    // At scale 0.9 the upper cards end at y = 569 + 190 = 759 and the right one at x = 480 + 148 =
    // 628. So (320, 940) lies above the cards and (630, 500) just to the right of them.
    tap({320, 940});
    tap({630, 500});
    // Longer than the press animation and the arrows' delay together, so a choice or a scene
    // change that came late would still be seen.
    seconds(1.5f);
    EXPECT_FALSE(getGlobalInstance().m_funcID.has_value());
    EXPECT_FALSE(s->layerMain()->choiceLayer()->marker()->isVisible());
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(Selection, OnlyATapOnACardsOwnPixelsChoosesIt) {
    // Cards drawn inside a transparent margin of 40: a tap there lies in the button's box but
    // not on the card.
    const auto margined = [this](const std::string& name) {
        const int w = 328, h = 422, m = 40;
        std::vector<uint32_t> px(size_t(w) * h, 0);
        // Rows 40 to 381 and columns 40 to 287 get an opaque colour. The rest keeps the zero it
        // was filled with, which is fully transparent.
        for (int y = m; y < h - m; ++y)
            for (int x = m; x < w - m; ++x)
                px[size_t(y) * w + x] = 0xffc080a0u;
        auto path = root / name;
        // The folders may not exist yet under the case's own resource root.
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(eng::imageio::writePng(path.string(), px.data(), w, h, w * 4));
    };
    for (int i = 1; i <= 3; ++i) {
        margined("characters/func/" + std::to_string(i) + ".png");
        // The m pictures are enough for the girls, because the session is set to makeup below and
        // the d pictures belong to dress.
        margined("characters/model/m" + std::to_string(i) + ".png");
    }
    struct Case {
        bool model;
        int tag;
    };
    for (Case c : {Case{false, sel_func::imgMakeup}, Case{false, sel_func::imgSpa}, Case{true, sel_model::imgModel2}}) {
        SCOPED_TRACE(c.tag);
        // Each pass starts the session afresh, so that nothing chosen in the pass before counts.
        // The function is set again afterwards because the girl scene picks its pictures by it.
        getGlobalInstance().initGame();
        getGlobalInstance().setFuncID(GlobalObj::funcMakeup);
        getGameDatasInstance().setModelID1(1);
        Ref<Scene> s = c.model ? Ref<Scene>(runScene<SelModelScene>()) : Ref<Scene>(runScene<SelFuncScene>());
        // The two scenes have main layers of different types, so one side is cast to their common
        // base to give the conditional a single type. The scene itself is wrapped in Ref<Scene>
        // above for the same reason.
        auto* main = c.model ? static_cast<selection::SelectionMain*>(dynamic_cast<SelModelScene*>(s.get())->layerMain())
                             : dynamic_cast<SelFuncScene*>(s.get())->layerMain();
        ButtonLayer* card = main->choiceLayer()->button(c.tag);
        ASSERT_NE(card, nullptr);
        // The left margin, half-way up, and the lower-left corner.
        for (Vec2 margin : {Vec2(15, 211), Vec2(10, 10)}) {
            // The points are in the card's own unscaled space, where the drawn part starts at 40,
            // so both lie in the margin. The helper world turns them into screen positions, scale
            // included.
            tap(world(card, margin));
            seconds(0.25f);
        }
        EXPECT_FALSE(main->choiceLayer()->marker()->isVisible());
        EXPECT_FALSE(shown(menu(main), MenuLayer::typeForward));
        // Lets the one-second click interval pass, so the next tap is judged by the pixels under
        // it and by nothing else.
        seconds(1);
        tap(world(card, {164, 211}));
        seconds(0.25f);
        EXPECT_TRUE(main->choiceLayer()->marker()->isVisible());
        EXPECT_TRUE(shown(menu(main), MenuLayer::typeForward));
    }
}

// The two taps are only 0.25 s apart and both count, because the one-second interval belongs to
// each button and not to the layer as a whole.
TEST_F(Selection, TheLastFunctionChoiceCountsAndTheMarkerFollowsIt) {
    auto s = runScene<SelFuncScene>();
    auto* root = s->layerMain();
    choose(root, sel_func::imgSpa);
    EXPECT_EQ(getGlobalInstance().m_funcID, GlobalObj::funcSpa);
    EXPECT_TRUE(played("sfx/characters/3 - Food Maker.mp3"));
    EXPECT_TRUE(shown(menu(root), MenuLayer::typeForward));
    choose(root, sel_func::imgDress);
    EXPECT_EQ(getGlobalInstance().m_funcID, GlobalObj::funcDress);
    EXPECT_TRUE(played("sfx/characters/2 - DRESS UP.mp3"));
    SpriteLayer* marker = root->choiceLayer()->marker();
    EXPECT_TRUE(marker->isVisible());
    // The marker sits to the right of and below the card's centre: for the dress card at (480,
    // 569) that is (560, 419).
    EXPECT_EQ(worldCentre(marker),
              worldCentre(root->choiceLayer()->button(sel_func::imgDress)) + Vec2(80, -150));
}

TEST_F(Selection, ASecondTapWithinOneSecondIsIgnored) {
    auto s = runScene<SelFuncScene>();
    auto* root = s->layerMain();
    choose(root, sel_func::imgMakeup);
    // Counts how often the makeup voice was played. It sounds once for each accepted tap, so the
    // number tells how many taps were taken.
    const auto voices = [&] {
        const std::vector<std::string> e = effects();
        return std::count(e.begin(), e.end(), std::string("sfx/characters/1 - MAKE UP.mp3"));
    };
    EXPECT_EQ(voices(), 1);
    choose(root, sel_func::imgMakeup);
    EXPECT_EQ(voices(), 1);
    // The taps fall at about 0, 0.25 and 1.5 s. The second is inside the interval and the third is
    // beyond it.
    seconds(1);
    choose(root, sel_func::imgMakeup);
    EXPECT_EQ(voices(), 2);
}

TEST_F(Selection, FunctionForwardLeadsToTheModelSelectionAtOnce) {
    auto s = runScene<SelFuncScene>();
    auto* root = s->layerMain();
    choose(root, sel_func::imgDress);
    tapMenu(root, MenuLayer::typeForward);
    // The load is there after the single frame that tapMenu runs, so this arrow has no delay,
    // unlike those of the girl selection.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "");
    EXPECT_EQ(runningName(), "loading");
    // The load holds a function that makes the next scene, not the scene itself. Calling it here
    // stands for what the loading scene does at its end.
    Ref<Scene> next = loads[0].next();
    EXPECT_NE(dynamic_cast<SelModelScene*>(next.get()), nullptr);
    EXPECT_TRUE(logHas("===========SelModelScene:create--->"));
}

// Dress has its own pictures with the prefix d, while makeup and spa share those with m. The case
// checks both the name that girlImage gives and the texture the button really uses.
TEST_F(Selection, GirlPicturesFollowTheSession) {
    struct Case {
        int funcID;
        char prefix;
    };
    for (Case c :
         {Case{GlobalObj::funcDress, 'd'}, Case{GlobalObj::funcMakeup, 'm'}, Case{GlobalObj::funcSpa, 'm'}}) {
        SCOPED_TRACE(c.funcID);
        getGlobalInstance().setFuncID(c.funcID);
        // The scene is made but not run, which is enough because the pictures are picked at
        // creation from the function in the session.
        auto s = SelModelScene::create();
        auto* layer = s->layerMain()->choiceLayer();
        for (int girl = 1; girl <= 3; ++girl) {
            const std::string want =
                std::string("characters/model/") + c.prefix + std::to_string(girl) + ".png";
            EXPECT_EQ(sel_model::girlImage(girl), want);
            // The buttons' tags are 101 to 103, so girl 2 has tag 102.
            ButtonLayer* b = layer->button(100 + girl);
            ASSERT_NE(b, nullptr);
            EXPECT_NE(b->getSprite()->getTexture()->getPath().find(want), std::string::npos);
        }
    }
}

TEST_F(Selection, GirlPlacesAndEntry) {
    getGlobalInstance().setFuncID(GlobalObj::funcMakeup);
    // A girl from an earlier visit is already stored, yet the marker and the forward arrow must
    // still be hidden on entry.
    getGameDatasInstance().setModelID1(3);
    auto s = runScene<SelModelScene>();
    auto* root = s->layerMain();
    auto* layer = root->choiceLayer();
    EXPECT_EQ(worldCentre(layer->button(sel_model::imgModel1)), Vec2(160, 569));
    EXPECT_EQ(worldCentre(layer->button(sel_model::imgModel2)), Vec2(480, 569));
    EXPECT_EQ(worldCentre(layer->button(sel_model::imgModel3)), Vec2(320, 221));
    EXPECT_FALSE(layer->marker()->isVisible());
    EXPECT_FALSE(shown(menu(root), MenuLayer::typeForward));
    // Here the back arrow is there from the start, since there is a scene to go back to; the
    // function selection does not show one.
    EXPECT_TRUE(shown(menu(root), MenuLayer::typeBackward));
    EXPECT_TRUE(played("sfx/characters/1 - Choose your favorite girl.mp3"));
    EXPECT_EQ(musics(), std::vector<std::string>{"sfx/bgs/2 - Spa+Makeup BGM.mp3"});
}

TEST_F(Selection, AGirlChoiceResetsHerLookAndTheLastChoiceCounts) {
    getGlobalInstance().setFuncID(GlobalObj::funcMakeup);
    auto s = runScene<SelModelScene>();
    auto* root = s->layerMain();
    choose(root, sel_model::imgModel2);
    EXPECT_EQ(getGameDatasInstance().getModelID1(), 2);
    EXPECT_TRUE(played("sfx/characters/3 - Gemma.mp3"));
    EXPECT_TRUE(shown(menu(root), MenuLayer::typeForward));
    // A change to her look is undone by the next choice.
    ModelData& data = getGameDatasInstance().getModelData1();
    // The next line takes the first entry, which exists only if the look is not empty.
    ASSERT_FALSE(data.empty());
    ModelDataEntry& entry = data.begin()->second;
    // Any index other than the default would do; it stands for a change made in a later scene.
    entry.index = entry.indexDefault + 5;
    choose(root, sel_model::imgModel1);
    EXPECT_EQ(getGameDatasInstance().getModelID1(), 1);
    EXPECT_TRUE(played("sfx/characters/2 - Wendy.mp3"));
    // Looked up again and not read through entry, since the second choice may have put new data in
    // its place.
    ModelDataEntry& after = getGameDatasInstance().getModelData1().begin()->second;
    EXPECT_EQ(after.index, after.indexDefault);
    EXPECT_EQ(worldCentre(root->choiceLayer()->marker()),
              worldCentre(root->choiceLayer()->button(sel_model::imgModel1)) + Vec2(80, -150));
}

TEST_F(Selection, BackwardReturnsToTheFunctionSelectionKeepingFunctionAndGirl) {
    getGlobalInstance().setFuncID(GlobalObj::funcDress);
    auto s = runScene<SelModelScene>();
    auto* root = s->layerMain();
    choose(root, sel_model::imgModel3);
    tapMenu(root, MenuLayer::typeBackward);
    frames(12); // 0.217 s after the tap
    EXPECT_TRUE(loads.empty());
    // Brings the time to about 0.317 s after the tap, past the arrow's 0.25 s delay.
    seconds(0.1f);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "");
    Ref<Scene> next = loads[0].next();
    EXPECT_NE(dynamic_cast<SelFuncScene*>(next.get()), nullptr);
    EXPECT_EQ(getGlobalInstance().m_funcID, GlobalObj::funcDress);
    EXPECT_EQ(getGameDatasInstance().getModelID1(), 3);
}

// The taps are one frame apart, so the second comes while the first is still waiting out its
// delay. The first one must win, and the second must not add a load.
TEST_F(Selection, BackwardThenForwardWithinTheDelayLeavesOnceByTheFirst) {
    int dress = 0;
    fakeScene("scene_dress", &dress);
    getGlobalInstance().setFuncID(GlobalObj::funcDress);
    auto s = runScene<SelModelScene>();
    auto* root = s->layerMain();
    choose(root, sel_model::imgModel2);
    tapMenu(root, MenuLayer::typeBackward);
    tapMenu(root, MenuLayer::typeForward);
    seconds(0.5f);
    ASSERT_EQ(loads.size(), 1u);
    Ref<Scene> next = loads[0].next();
    EXPECT_NE(dynamic_cast<SelFuncScene*>(next.get()), nullptr);
    // The counter rises when the dress scene is made, so zero shows that the forward tap led to
    // nothing.
    EXPECT_EQ(dress, 0);
}

TEST_F(Selection, ForwardLeadsToThePlaySceneOfTheSessionReadWhenItIsMade) {
    int spa = 0, makeup = 0, dress = 0;
    // The result tells whether the counting scene is in use under that name. Where it is false the
    // game's own scene answers, and the counter stays at zero.
    const bool fakeSpa = fakeScene("scene_spa", &spa);
    const bool fakeMakeup = fakeScene("scene_makeup", &makeup);
    const bool fakeDress = fakeScene("scene_dress", &dress);
    struct Row {
        int funcID;
        int* counter;
        bool fake;
    };
    for (Row r : {Row{GlobalObj::funcSpa, &spa, fakeSpa}, Row{GlobalObj::funcMakeup, &makeup, fakeMakeup},
                  Row{GlobalObj::funcDress, &dress, fakeDress}}) {
        SCOPED_TRACE(r.funcID);
        // Emptied in each pass, so that the count of one and the index 0 below refer to this pass
        // alone.
        loads.clear();
        getGlobalInstance().setFuncID(r.funcID);
        auto s = runScene<SelModelScene>();
        choose(s->layerMain(), sel_model::imgModel1);
        tapMenu(s->layerMain(), MenuLayer::typeForward);
        // With the frame inside tapMenu this makes 13 frames, or 0.217 s, which is still short of
        // the 0.25 s delay.
        frames(12);
        EXPECT_TRUE(loads.empty());
        seconds(0.1f);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].adCode, "");
        if (!r.fake) continue; // the game's own scene: made in its own tests
        Ref<Scene> next = loads[0].next();
        EXPECT_EQ(*r.counter, 1);
    }
    // The last part compares the counters of spa and dress, so it needs counting scenes for both.
    if (!fakeSpa || !fakeDress) return;
    // The creation function reads the session when it runs, not when forward was pressed.
    getGlobalInstance().setFuncID(GlobalObj::funcSpa);
    auto s = runScene<SelModelScene>();
    choose(s->layerMain(), sel_model::imgModel2);
    loads.clear();
    tapMenu(s->layerMain(), MenuLayer::typeForward);
    seconds(0.3f);
    ASSERT_EQ(loads.size(), 1u);
    // Changed after the load was asked for but before the scene is made, which is the gap this
    // part is about.
    getGlobalInstance().setFuncID(GlobalObj::funcDress);
    loads[0].next();
    // Dress was made once in the loop and once now. Spa stays at its one from the loop, although
    // it was the function when forward was pressed.
    EXPECT_EQ(dress, 2);
    EXPECT_EQ(spa, 1);
}

TEST_F(Selection, ThePlaySceneTable) {
    EXPECT_EQ(sel_model::sceneForFunc(1), "scene_spa");
    EXPECT_EQ(sel_model::sceneForFunc(2), "scene_makeup");
    EXPECT_EQ(sel_model::sceneForFunc(3), "scene_dress");
    // An ID outside 1 to 3, or no ID at all, gives no scene name. The forward arrow has to cope
    // with that, as the next case shows.
    EXPECT_FALSE(sel_model::sceneForFunc(4));
    EXPECT_FALSE(sel_model::sceneForFunc(std::nullopt));
}

TEST_F(Selection, ForwardWithoutAFunctionLogsAndStays) {
    auto s = runScene<SelModelScene>();
    choose(s->layerMain(), sel_model::imgModel2);
    // Removed only after a girl was chosen, because the forward arrow does not appear without a
    // choice. The log writes a missing function as 0.
    getGlobalInstance().m_funcID.reset();
    tapMenu(s->layerMain(), MenuLayer::typeForward);
    seconds(0.5f);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(logHas("SelModelScene: no play scene for function ID 0; staying"));
}

TEST_F(Selection, HomeButtonAsksAndYesGoesHome) {
    auto s = runScene<SelFuncScene>();
    tapMenu(s->layerMain(), MenuLayer::typeHome);
    ASSERT_EQ(alerts.size(), 1u);
    alerts[0].answer("alertViewCancel");
    seconds(0.5f);
    EXPECT_TRUE(loads.empty());
    seconds(1);
    tapMenu(s->layerMain(), MenuLayer::typeHome);
    // The list of questions keeps growing, so the second one is at index 1.
    ASSERT_EQ(alerts.size(), 2u);
    alerts[1].answer("alertViewYes");
    // The answer takes effect after 0.2 s, so 0.3 s is past it.
    seconds(0.3f);
    ASSERT_EQ(loads.size(), 1u);
    // The way home carries an ad code, whereas the loads started by the arrows have an empty one.
    EXPECT_EQ(loads[0].adCode, "CBCP");
    Ref<Scene> next = loads[0].next();
    EXPECT_NE(dynamic_cast<HomeScene*>(next.get()), nullptr);
}

TEST_F(Selection, HomeAndTheArrowsShareTheOneChangeOfScene) {
    int sel_model = 0;
    fakeScene("scene_sel_model", &sel_model);
    // "Yes" to the home question, then forward before the answer's 0.2 s ran out: home only.
    {
        auto s = runScene<SelFuncScene>();
        choose(s->layerMain(), sel_func::imgDress);
        tapMenu(s->layerMain(), MenuLayer::typeHome);
        ASSERT_EQ(alerts.size(), 1u);
        alerts[0].answer("alertViewYes");
        // Two frames and the one in tapMenu make 0.05 s, well inside the answer's 0.2 s.
        frames(2);
        tapMenu(s->layerMain(), MenuLayer::typeForward);
        seconds(0.5f);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].adCode, "CBCP");
        EXPECT_NE(dynamic_cast<HomeScene*>(loads[0].next().get()), nullptr);
    }
    // Back, then home within back's 0.25 s: the question is not asked, the scene goes back.
    loads.clear();
    // Both lists are emptied so that the second half counts its own loads and questions from zero.
    alerts.clear();
    {
        auto s = runScene<SelModelScene>();
        tapMenu(s->layerMain(), MenuLayer::typeBackward);
        tapMenu(s->layerMain(), MenuLayer::typeHome);
        EXPECT_TRUE(alerts.empty());
        seconds(0.5f);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_NE(dynamic_cast<SelFuncScene*>(loads[0].next().get()), nullptr);
    }
}

TEST_F(Selection, MissingArtIsLoggedAndEveryChoiceStillStands) {
    std::filesystem::remove_all(root / "characters");
    std::filesystem::remove_all(root / "backgrounds");
    std::filesystem::remove_all(root / "menu");
    // Pictures loaded earlier would otherwise still be served from the cache, and the missing
    // files would go unnoticed.
    TextureCache::getInstance().removeAllTextures();
    auto s = runScene<SelFuncScene>();
    EXPECT_TRUE(logHas("=======invalid image path:------>\tcharacters/func/1.png"));
    // Each card is drawn from a stand-in in its place (none covers another) and is chosen by a
    // tap on it.
    selection::ChoiceLayer* cards = s->layerMain()->choiceLayer();
    for (int tag : {sel_func::imgMakeup, sel_func::imgSpa}) {
        ASSERT_NE(cards->button(tag), nullptr);
        ASSERT_NE(cards->button(tag)->getSprite(), nullptr);
        tap(worldCentre(cards->button(tag)));
        seconds(0.3f);
    }
    // Spa was tapped last, so finding it stored shows that this card was reached by its own tap
    // and not covered by the makeup card.
    EXPECT_EQ(getGlobalInstance().m_funcID, GlobalObj::funcSpa);
    auto m = runScene<SelModelScene>();
    EXPECT_TRUE(logHas("=======invalid image path:------>\tcharacters/model/m1.png") ||
                logHas("=======invalid image path:------>\tcharacters/model/d1.png"));
    tap(worldCentre(m->layerMain()->choiceLayer()->button(sel_model::imgModel2)));
    seconds(0.3f);
    EXPECT_EQ(getGameDatasInstance().getModelID1(), 2);
}

} // namespace

// On every device class in both orientations the marker of each of the three choices stands on
// the canvas, 10 from its edges (on the tall phone in landscape the portrait offset put it 6
// below the canvas under the lower cards).
TEST_F(Selection, TheMarkerOfEveryChoiceStaysOnTheCanvas) {
    // The marker's real size matters here, so the case needs the generated pictures and is skipped
    // where they do not exist.
    if (!useGeneratedTree("characters/select.png")) GTEST_SKIP() << "no generated resource tree";
    const Size frames[] = {{640, 960}, {960, 640}, {640, 1136}, {1136, 640}, {1536, 2048}, {2048, 1536}};
    for (const Size& f : frames)
        for (int scene = 0; scene < 2; ++scene)
            for (int tag : {101, 102, 103}) {
                SCOPED_TRACE(std::to_string(int(f.width)) + " x " + std::to_string(int(f.height)) + " scene " +
                             std::to_string(scene) + " choice " + std::to_string(tag));
                useDevice(f.width, f.height);
                getGlobalInstance().setFuncID(GlobalObj::funcMakeup);
                // Holds the main layer itself, because the scene that runScene returns is let go
                // at the end of the statement that fills this.
                Ref<selection::SelectionMain> root;
                if (scene == 0) root = Ref<selection::SelectionMain>(runScene<SelFuncScene>()->layerMain());
                else root = Ref<selection::SelectionMain>(runScene<SelModelScene>()->layerMain());
                choose(root.get(), tag);
                SpriteLayer* marker = root->choiceLayer()->marker();
                ASSERT_TRUE(marker->isVisible());
                const Rect box = marker->getWorldBoundingBox();
                // Guards against a marker with an empty or tiny box, which would pass the edge
                // checks without proving anything.
                ASSERT_GT(box.size.height, 40);
                const float e = skeleton::kEdgeClearance;
                // On the 640 x 960 device, with the origin at zero, the box must lie between 10
                // and 630 across and between 10 and 950 up.
                EXPECT_GE(box.getMinX(), G::canvasOrigin.x + e);
                EXPECT_GE(box.getMinY(), G::canvasOrigin.y + e);
                EXPECT_LE(box.getMaxX(), G::canvasOrigin.x + G::canvasSize.width - e);
                EXPECT_LE(box.getMaxY(), G::canvasOrigin.y + G::canvasSize.height - e);
            }
}
