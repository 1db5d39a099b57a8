// The show scene: background and girl by device class, the handed-over dishes in her hand by
// their food-show flags, dragging her (menu hidden, the half-second pause, her transparent
// pixels), the photo of what she looks like where she was left, the function buttons' column and
// targets, the back arrow, entry and exit. The girl and her clothes are the generated resource
// tree's; the background, the dishes and the buttons are solid test pictures laid over it.
#include <filesystem>

#include "engine/BackgroundWork.h"
#include "app/ConfigSounds.h"
#include "app/config_preload.h"
#include "engine/TextureCache.h"
#include "game/config_popup.h"
#include "native/Utils.h"
#include "scene_fixture.h"
#include "scenes/dress/SceneDress.h"
#include "scenes/show/SceneShow.h"
#include "test_jpeg.h"

using namespace eng;
using scenetest::SceneTest;
using testjpeg::Jpeg;
using testjpeg::readJpeg;

namespace {

constexpr uint32_t kBackground = 0xff204080u; // solid blue show background
// Indexed by page number minus one. Each colour differs from the others and from the background by
// far more than the tolerance of near in at least one channel, so a pixel read from the photo can
// match only one of them.
constexpr uint32_t kDish[3] = {0xffe00000u, 0xff00c000u, 0xffe0e000u}; // tea red, sandwich green, ice cream yellow

// Compares channel by channel and ignores alpha. The tolerance is there because JPEG changes
// colours slightly: against the background's (32, 64, 128), a pixel of (60, 90, 100) is off by at
// most 28 and still counts as near.
bool near(std::array<int, 3> c, uint32_t argb, int tolerance = 40) {
    const int r = int(argb >> 16 & 0xff), g = int(argb >> 8 & 0xff), b = int(argb & 0xff);
    return std::abs(c[0] - r) < tolerance && std::abs(c[1] - g) < tolerance && std::abs(c[2] - b) < tolerance;
}

// Searches depth first and returns the first node with the name, the start node included, or null
// if there is none. It is used to find the popup's save button, which no accessor gives.
Node* findNamed(Node* n, const std::string& name) {
    if (!n) return nullptr;
    if (n->getName() == name) return n;
    for (auto& c : n->getChildren())
        if (Node* f = findNamed(c.get(), name)) return f;
    return nullptr;
}

// Fixture for the show scene. A case hands over pages with handPages, changes the session if it
// needs to, and then calls enter. That order matters, because the scene takes over the pages and
// the look when it is made.
class ShowTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Skipping here also skips the body of the case, but TearDown still runs, so it must cope
        // with a scene that was never made.
        if (!std::filesystem::exists(std::filesystem::path(CAFE_RES_DIR) / "assets/iPhone/dress/model/1.png"))
            GTEST_SKIP() << "no generated resource tree";
        // The case's own pictures first, then the generated tree.
        auto& fu = FileUtils::getInstance();
        fu.setResourceRoot(root.string());
        // The search goes through the folders in order, so a test picture in over hides the
        // generated one of the same name, and everything else comes from the tree.
        fu.setSearchPaths({(root / "over").string(), std::string(CAFE_RES_DIR) + "/assets/iPhone"});
        for (const char* bg : {"backgrounds/i4.png", "backgrounds/i5.png", "backgrounds/ipad.png"})
            picture(std::string("over/") + bg, 1536, 2048, kBackground);
        for (int i = 1; i <= 3; ++i) {
            // Magenta, far from the background's blue, so a function button that got into the
            // photo would be noticed.
            picture("over/show/func/" + std::to_string(i) + ".png", 110, 130, 0xffff00ffu);
            picture("over/dish/" + std::to_string(i) + ".png", 300, 300, kDish[i - 1]);
        }
        useDevice(640, 960);
        // The session outlives the single case, so a return flag left over from an earlier one is
        // cleared before the scene can see it.
        getGlobalInstance().setisReturnForShow(false);
    }
    void TearDown() override {
        // The scene is let go first, before the session is reset and the base takes down what the
        // scene was running on.
        scene = nullptr;
        getGlobalInstance().setisReturnForShow(false);
        getGlobalInstance().initGame();
        SceneTest::TearDown();
    }

    // Three pages as the food maker leaves them: canvas-sized layers, each with its dish (a solid
    // square whose lower-left corner is (170, 250) on the page), in the old scene's tree, held by
    // the session, with the food-show flags.
    void handPages(bool tea, bool sandwich, bool icecream) {
        GlobalObj& session = getGlobalInstance();
        // Pages from an earlier call are dropped, so a case may call this once for each device and
        // the list still has three entries.
        session.m_tblLayerPages.clear();
        oldScene = Node::create();
        const bool made[3] = {tea, sandwich, icecream};
        for (int page = 1; page <= 3; ++page) {
            Ref<SpriteLayer> layer = SpriteLayer::create();
            layer->setContentSize(G::canvasSize);
            layer->layout({LayoutEntry{.className = "SpriteLayer",
                                       .image = "dish/" + std::to_string(page) + ".png",
                                       .x = 170,
                                       .y = 250,
                                       .tag = 1,
                                       .touch = -1}});
            layer->setScale(1);
            // Scale and position are those of another scene. The show has to replace both, which
            // the case about the anchors checks.
            layer->setPosition(300, 400);
            // The page still hangs in another tree when the show starts, so the show must take it
            // out of there before it can put it in the girl's hand.
            oldScene->addChild(layer);
            session.m_tblLayerPages.push_back(layer);
            // Pages count from 1 and the array from 0.
            session.setFoodShowById(page, made[page - 1]);
        }
    }
    void enter() {
        scene = ShowScene::create();
        run(scene);
    }
    show::LayerMain* main() const { return scene->layerMain(); }
    dress::LayerModel* girl() const { return main()->girl(); }
    Layer* food(int page) const { return main()->background()->food(page); }
    // Returns a reference into the session, so a case changes the girl's look by assigning to it.
    // To affect how she appears on entry, this must happen before enter.
    ModelDataEntry& data(const char* name) { return getGameDatasInstance().getModelData1()[name]; }
    Vec2 dishCentre(int page) const { return worldCentre(food(page)->getChildByTag(1)); }
    // A point on the girl's dress, which her layer must take.
    Vec2 onGirl() const { return worldCentre(girl()->part(dress::Dress)); }
    // The hit test wants a point in the node's own space and reports transparency, hence the
    // conversion and the negation.
    static bool opaqueAt(Node* n, Vec2 world) { return !Utils::transparentHitTest(n, n->convertToNodeSpace(world)); }

    // Moves in equal steps with a frame after each: (50, 0) in three steps goes through about 16.7
    // and 33.3 to 50. The lift gets no frame of its own, so a drag lasts exactly as many frames as
    // it has steps, which the timing cases count on.
    void drag(Vec2 from, Vec2 by, int steps = 5) {
        auto& d = Director::getInstance();
        d.dispatchTouch(TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            d.dispatchTouch(TouchPhase::Moved, from + by * (float(i) / float(steps)));
            frames(1);
        }
        d.dispatchTouch(TouchPhase::Ended, from + by);
    }
    // The photo: the camera, then the popup's save button; the written file, read back.
    Jpeg photo() {
        tap(worldCentre(main()->m_layerMenu->getItem(MenuLayer::typeCamera)));
        seconds(0.5f);
        Node* save = findNamed(Director::getInstance().getRunningScene(), config_popup::kSaveButtonName);
        EXPECT_NE(save, nullptr);
        Jpeg jpeg;
        // The check above records the failure but does not stop, so the function leaves here with
        // an empty photo and does not tap a null node.
        if (!save) return jpeg;
        tap(worldCentre(save));
        seconds(0.5f);
        // Written off the frame thread; the album is asked on the frame after.
        background::waitIdle();
        frames(1);
        // Expects a single save in the whole case, so photo can be called only once in each.
        EXPECT_EQ(albumSaves.size(), 1u);
        EXPECT_TRUE(readJpeg((root / "writable" / "screenshot.jpg").string(), jpeg));
        return jpeg;
    }
    // The photo's colour at a canvas point (the photo is y-down, at frame size).
    static std::array<int, 3> at(const Jpeg& j, Vec2 p) {
        // The photo may be larger than the canvas, so points are scaled by the ratio of the
        // widths, and y is turned over. On the small phone the ratio is 1, and the canvas point
        // (100, 900) is read at pixel (100, 60).
        const float s = float(j.width) / G::canvasSize.width;
        return j.at(int(p.x * s), int((G::canvasSize.height - p.y) * s));
    }

    Ref<ShowScene> scene;
    // Keeps the former scene's tree alive, so that the pages still have a parent when the show is
    // entered.
    Ref<Node> oldScene;
};

// --- background and girl --------------------------------------------------------------------------

TEST_F(ShowTest, BackgroundAndGirlByDeviceClass) {
    struct Case {
        float w, h;
        const char* image;
        float scale;
    } cases[] = {{640, 960, "backgrounds/i4.png", 1}, {640, 1136, "backgrounds/i5.png", 1.2f},
                 {1536, 2048, "backgrounds/ipad.png", 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        useDevice(c.w, c.h);
        handPages(true, true, true);
        enter();
        auto* bg = dynamic_cast<SpriteLayer*>(main()->m_layerBackground->getChildByTag(show::SceneBg));
        ASSERT_NE(bg, nullptr);
        EXPECT_NE(bg->getSprite()->getTexture()->getPath().find(c.image), std::string::npos);
        EXPECT_EQ(bg->getLocalZOrder(), 0);
        // The chosen background is also written to the session, in addition to being put on the
        // layer.
        EXPECT_EQ(getGlobalInstance().m_imgShowBg, std::optional<std::string>(c.image));
        EXPECT_FLOAT_EQ(girl()->getScale(), c.scale);
        EXPECT_EQ(girl()->getLocalZOrder(), show::kGirlZ);
        EXPECT_EQ(girl()->getTouchPriority(), show::kGirlPriority);
        EXPECT_TRUE(girl()->m_bCreateByOtherScene);
        EXPECT_TRUE(girl()->moveOnTouch);
        EXPECT_EQ(main()->m_layerBackground->getLocalZOrder(), skeleton::kBackgroundZ);
        EXPECT_EQ(main()->m_layerMenu->getLocalZOrder(), show::kMenuZ);
        EXPECT_EQ(main()->m_layerMenu->getTouchPriority(), skeleton::kMenuPriority);
    }
}

TEST_F(ShowTest, TheGirlWearsTheHandedFaceAndHairWhichTheSessionKeepsHolding) {
    // The face and the hair come from two different trees, and the girl must end up as the parent
    // of both.
    Ref<Node> makeupScene = Node::create(), dressScene = Node::create();
    Ref<SpriteLayer> face = SpriteLayer::create();
    Ref<Layer> hair = Layer::create();
    makeupScene->addChild(face);
    dressScene->addChild(hair);
    GlobalObj& session = getGlobalInstance();
    session.m_layerMakeup = face;
    session.m_layerDress = hair;
    handPages(true, false, false);
    enter();
    EXPECT_EQ(girl()->m_layerMakeup, static_cast<Layer*>(face.get()));
    EXPECT_EQ(face->getParent(), girl());
    EXPECT_EQ(girl()->m_layerDress, hair.get());
    EXPECT_EQ(hair->getParent(), girl());
    // Leaving: the session still holds the face, the hair and the pages.
    Director::getInstance().replaceScene(GameScene::create());
    frames(2);
    // With the new scene running, this gives up the fixture's hold on the show. Only then does the
    // check tell whether the session keeps the face, hair and pages by itself.
    scene = nullptr;
    frames(1);
    EXPECT_EQ(session.m_layerMakeup.get(), static_cast<Layer*>(face.get()));
    EXPECT_EQ(session.m_layerDress.get(), hair.get());
    EXPECT_EQ(session.m_tblLayerPages.size(), 3u);
}

// --- the foods -----------------------------------------------------------------------------------

TEST_F(ShowTest, TheDishesSitAtTheirAnchorsInTheGirlScaledAndStackedByDeviceClass) {
    // Anchor = marker corner + half the marker picture; position = anchor - offset.
    struct Case {
        float w, h;
        Vec2 tea, sandwich, icecream, offset;
        float k;
    } cases[] = {
        {640, 960, Vec2(90, 690), Vec2(130, 670), Vec2(170, 680), Vec2(30, 12), 0.85f},
        {640, 1136, Vec2(90, 680), Vec2(130, 660), Vec2(170, 660), Vec2(30, -15), 0.85f},
        {1536, 2048, Vec2(90, 690), Vec2(130, 670), Vec2(170, 680), Vec2(15, 0), 1},
    };
    // In page order: tea, sandwich, ice cream. The picture numbers follow another order, so page 1
    // belongs to 3.png.
    const char* markers[3] = {"show/3.png", "show/1.png", "show/2.png"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        useDevice(c.w, c.h);
        handPages(true, true, true);
        enter();
        Layer* foods = main()->background()->foods();
        ASSERT_NE(foods, nullptr);
        EXPECT_EQ(foods->getParent(), girl());
        EXPECT_EQ(foods->getLocalZOrder(), show::kFoodsZ);
        const Vec2 corner[3] = {c.tea, c.sandwich, c.icecream};
        // The device factor multiplies each dish's own scale: on the phones 0.2 becomes 0.17 and
        // the ice cream's 0.16 becomes 0.136, while the tablet keeps 0.2 and 0.16.
        const float scale[3] = {0.2f * c.k, 0.2f * c.k, 0.16f * c.k};
        // The sandwich is in front, the tea behind it and the ice cream at the back.
        const int z[3] = {2, 3, 1};
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            Ref<Texture> marker = TextureCache::getInstance().addImage(markers[page - 1]);
            ASSERT_TRUE(marker);
            const Size ms = marker->getContentSize();
            // For a marker picture of, say, 100 x 60 on the small phone, the tea would go to (90 +
            // 50 - 30, 690 + 30 - 12) = (110, 708).
            const Vec2 at = corner[page - 1] + Vec2(ms.width / 2, ms.height / 2) - c.offset;
            Layer* f = food(page);
            ASSERT_NE(f, nullptr);
            // The very layer the session holds is shown, not a copy, so what was done to the dish
            // in the food maker is seen here.
            EXPECT_EQ(f, getGlobalInstance().m_tblLayerPages[size_t(page - 1)].get());
            EXPECT_EQ(f->getParent(), foods);
            EXPECT_NEAR(f->getPositionX(), at.x, 1e-3);
            EXPECT_NEAR(f->getPositionY(), at.y, 1e-3);
            EXPECT_NEAR(f->getScale(), scale[page - 1], 1e-5);
            EXPECT_EQ(f->getLocalZOrder(), z[page - 1]);
            EXPECT_TRUE(f->isVisible());
        }
        // The marker pictures give the anchors only; none is in the scene.
        for (int tag : {show::imgTea, show::imgSandwich, show::imgIcecream})
            EXPECT_EQ(main()->m_layerBackground->getChildByTag(tag), nullptr);
    }
}

TEST_F(ShowTest, OnlyTeaMadeShowsTheTeaInHerHandWithTheHoldingPicture) {
    handPages(true, false, false);
    // Her look says that she holds nothing, so the holding picture expected below must come from
    // the dish that was made.
    data("holding").show = false;
    enter();
    EXPECT_TRUE(food(1)->isVisible());
    EXPECT_FALSE(food(2)->isVisible());
    EXPECT_FALSE(food(3)->isVisible());
    EXPECT_TRUE(girl()->part(dress::Holding)->isVisible());
    EXPECT_TRUE(logHas("ShowScene: foods: tea shown, sandwich hidden, ice cream hidden"));
    // The dishes move and scale with her.
    const Vec2 before = dishCentre(1);
    // The foods hang in the girl's layer, so moving her alone must carry the dishes along by the
    // same distance on screen.
    girl()->setPosition(girl()->getPosition() + Vec2(40, -20));
    EXPECT_NEAR(dishCentre(1).x, before.x + 40, 1e-3);
    EXPECT_NEAR(dishCentre(1).y, before.y - 20, 1e-3);
}

TEST_F(ShowTest, AHeldItemStaysWhateverWasMade) {
    handPages(true, false, false);
    // An item chosen earlier, with an index of its own. Entering with a made dish must show the
    // holding picture without resetting that choice.
    data("holding").index = 3;
    data("holding").show = true;
    enter();
    EXPECT_TRUE(girl()->part(dress::Holding)->isVisible());
    EXPECT_EQ(data("holding").index, 3);
}

TEST_F(ShowTest, NoFoodMadeShowsNoDishAndTheHoldingPictureOnlyWhenChosen) {
    // With no dish made, the holding picture follows her look alone, so both settings are tried.
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        handPages(false, false, false);
        data("holding").show = chosen;
        enter();
        for (int page = 1; page <= 3; ++page)
            EXPECT_FALSE(food(page)->isVisible()) << page;
        EXPECT_EQ(girl()->part(dress::Holding)->isVisible(), chosen);
    }
}

TEST_F(ShowTest, WithoutHandedPagesTheGirlStandsAloneAndTheLackIsLogged) {
    // The session can come without pages. The scene must then still open with the girl, and food
    // gives null for a page that is not there.
    getGlobalInstance().m_tblLayerPages.clear();
    enter();
    EXPECT_TRUE(logHas("ShowScene: no page layer 1 handed over"));
    EXPECT_EQ(food(1), nullptr);
    EXPECT_NE(girl(), nullptr);
}

// --- dragging the girl ---------------------------------------------------------------------------

TEST_F(ShowTest, ADragHidesTheMenuAndItsButtonsUntilTheFingerLifts) {
    handPages(true, true, true);
    enter();
    LayerMenuSec* menu = main()->m_layerMenu;
    ButtonLayer* dressButton = main()->funcButton(show::imgFuncDress);
    ASSERT_NE(dressButton, nullptr);
    const Vec2 start = girl()->getPosition(), from = onGirl();
    // Precondition: if the point were transparent, the touch would not be hers and the checks
    // below would say nothing about a drag.
    ASSERT_TRUE(opaqueAt(girl(), from));
    auto& d = Director::getInstance();
    d.dispatchTouch(TouchPhase::Began, from);
    EXPECT_FALSE(menu->isVisible());
    // A hidden menu must not take touches either, or a finger dragging the girl across a button
    // could press it.
    EXPECT_FALSE(menu->touchHit(worldCentre(dressButton).x, worldCentre(dressButton).y));
    d.dispatchTouch(TouchPhase::Moved, from + Vec2(60, 30));
    frames(3);
    EXPECT_FALSE(menu->isVisible());
    d.dispatchTouch(TouchPhase::Ended, from + Vec2(60, 30));
    // Checked without a frame in between: the menu is back with the lift itself.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->touchHit(worldCentre(dressButton).x, worldCentre(dressButton).y));
    // She moves by the distance the finger travelled and does not jump to the finger.
    EXPECT_NEAR(girl()->getPositionX(), start.x + 60, 1e-3);
    EXPECT_NEAR(girl()->getPositionY(), start.y + 30, 1e-3);
}

TEST_F(ShowTest, ANewTouchWithinHalfASecondIsNotTaken) {
    handPages(true, true, true);
    enter();
    drag(onGirl(), Vec2(50, 0), 3); // three frames
    const Vec2 left = girl()->getPosition();
    frames(20); // 0.38 s after the drag began
    drag(onGirl(), Vec2(0, 80), 3);
    EXPECT_EQ(girl()->getPosition(), left);
    EXPECT_TRUE(main()->m_layerMenu->isVisible());
    // The refused drag took three frames, so the third starts at 32 frames, or 0.53 s after the
    // first began. It is accepted only because the refused touch did not start the pause again.
    frames(6); // past 0.5 s
    drag(onGirl(), Vec2(0, 80), 3);
    EXPECT_NEAR(girl()->getPositionY(), left.y + 80, 1e-3);
}

TEST_F(ShowTest, ATouchOnHerTransparentPixelsDoesNotMoveHer) {
    handPages(true, true, true);
    enter();
    // Inside her canvas-sized box but beside her, away from the menu's buttons.
    const Vec2 beside(450, 900);
    // Precondition: the point must be see-through, or the case would test nothing.
    ASSERT_FALSE(opaqueAt(girl(), beside));
    const Vec2 start = girl()->getPosition();
    drag(beside, Vec2(-100, -100));
    EXPECT_EQ(girl()->getPosition(), start);
    EXPECT_TRUE(main()->m_layerMenu->isVisible());
    // A dish in her hand is part of her.
    frames(30);
    drag(dishCentre(1), Vec2(20, 0));
    EXPECT_NEAR(girl()->getPositionX(), start.x + 20, 1e-3);
}

// --- the photo -----------------------------------------------------------------------------------

TEST_F(ShowTest, ThePhotoShowsHerWhereSheWasLeftWithHerDishesAndNoButton) {
    handPages(true, true, false);
    enter();
    const Vec2 was = onGirl();
    drag(was, Vec2(0, -150));
    frames(30);
    const Vec2 is = onGirl(), tea = dishCentre(1), sandwich = dishCentre(2);
    ASSERT_TRUE(opaqueAt(girl(), is));
    // She has moved down by 150, so a point 140 above the old middle of her dress is now clear of
    // her, and the photo must show the background there.
    ASSERT_FALSE(opaqueAt(girl(), was + Vec2(0, 140)));
    Jpeg j = photo();
    ASSERT_EQ(j.width, 640);
    ASSERT_EQ(j.height, 960);
    EXPECT_FALSE(near(at(j, is), kBackground)) << "her dress where she was left";
    // Fails if the photo were taken of the girl at her starting place and not where the player
    // left her.
    EXPECT_TRUE(near(at(j, was + Vec2(0, 140)), kBackground)) << "nothing where she stood higher up";
    EXPECT_TRUE(near(at(j, tea), kDish[0]));
    EXPECT_TRUE(near(at(j, sandwich), kDish[1]));
    // Where the menu's buttons and the function buttons are on screen, the photo shows the
    // background.
    LayerMenuSec* menu = main()->m_layerMenu;
    // These places show the background only while the girl does not cover them, so the drag above
    // must not bring her over a button.
    for (int type : {MenuLayer::typeBackward, MenuLayer::typeHome, MenuLayer::typeCamera})
        EXPECT_TRUE(near(at(j, worldCentre(menu->getItem(type))), kBackground)) << type;
    for (int tag : {show::imgFuncMakeup, show::imgFuncDress, show::imgFuncSpa})
        EXPECT_TRUE(near(at(j, worldCentre(main()->funcButton(tag))), kBackground)) << tag;
}

// --- the menu ------------------------------------------------------------------------------------

TEST_F(ShowTest, TheFunctionButtonsHangInAColumnBelowTheTopLine) {
    struct Case {
        float w, h, top, step;
    } cases[] = {{640, 960, 845, 140}, {640, 1136, 1136 - 115, 150}, {1536, 2048, 1024 - 105, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        useDevice(c.w, c.h);
        handPages(false, false, false);
        enter();
        LayerMenuSec* menu = main()->m_layerMenu;
        EXPECT_FLOAT_EQ(menu->topRightOffset.y, c.top);
        // Starts at 1, so the first button hangs a full step below the top line and not on it.
        int steps = 1;
        for (int tag : {show::imgFuncMakeup, show::imgFuncDress, show::imgFuncSpa}) {
            SCOPED_TRACE(tag);
            ButtonLayer* b = main()->funcButton(tag);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->getParent(), menu);
            const Size s = b->getContentSize();
            EXPECT_FLOAT_EQ(b->getPositionX() - s.width / 2, G::canvasSize.width - 120);
            // A button's position is its centre, so half its size is taken off to get the corner.
            // On the tablet the top is 1024 - 105 = 919, and the corners come to 779, 639 and 499.
            EXPECT_FLOAT_EQ(b->getPositionY() - s.height / 2, c.top - c.step * float(steps++));
            EXPECT_EQ(b->getLocalZOrder(), 11);
            EXPECT_EQ(b->getTouchPriority(), 1);
            EXPECT_FLOAT_EQ(b->getScale(), 1);
            EXPECT_FLOAT_EQ(b->minClickInterval, 1);
            EXPECT_EQ(b->defaultTouchSound, ConfigSounds::tblCommon.menuItem);
        }
        // The class-wide sound is back to none.
        EXPECT_EQ(ButtonLayer::getClassDefaultTouchSound(), "");
    }
    // On a small phone: corners at 705, 565 and 425.
    useDevice(640, 960);
    enter();
    float y[3];
    int i = 0;
    for (int tag : {show::imgFuncMakeup, show::imgFuncDress, show::imgFuncSpa}) {
        ButtonLayer* b = main()->funcButton(tag);
        y[i++] = b->getPositionY() - b->getContentSize().height / 2;
    }
    EXPECT_FLOAT_EQ(y[0], 705);
    EXPECT_FLOAT_EQ(y[1], 565);
    EXPECT_FLOAT_EQ(y[2], 425);
}

TEST_F(ShowTest, EachFunctionButtonLeadsToItsSceneAQuarterSecondAfterItsPress) {
    struct Case {
        int tag;
        const char* scene;
    } cases[] = {{show::imgFuncMakeup, "scene_makeup"}, {show::imgFuncDress, "scene_dress"}, {show::imgFuncSpa, "scene_spa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        loads.clear();
        handPages(true, false, false);
        enter();
        tap(worldCentre(main()->funcButton(c.tag)));
        EXPECT_TRUE(played(ConfigSounds::tblCommon.menuItem));
        seconds(0.4f); // the 0.2 s press animation, then less than 0.25 s
        EXPECT_TRUE(loads.empty());
        // The press takes 0.2 s and the wait after it 0.25 s, so the load is due at 0.45 s,
        // between this check at 0.5 s and the one before it at 0.4 s.
        seconds(0.1f);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].adCode, "");
        // The function buttons hand no lists to the loading scene, unlike the back arrow, which
        // passes those of the dress scene.
        EXPECT_TRUE(loads[0].preload.images.empty());
        EXPECT_TRUE(loads[0].preload.sounds.empty());
        EXPECT_TRUE(loads[0].preload.musics.empty());
        Ref<Scene> next = loads[0].next();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->getName(), c.scene);
    }
}

TEST_F(ShowTest, TheDressButtonGivesADressSceneWithTheGirlsDefaultLook) {
    Ref<Node> makeupScene = Node::create();
    Ref<SpriteLayer> face = SpriteLayer::create();
    makeupScene->addChild(face);
    // A face left from the makeup scene. The show puts it on the girl, and the way to the dress
    // scene must drop it from the session again.
    getGlobalInstance().m_layerMakeup = face;
    handPages(true, true, true);
    enter();
    // A look chosen in the dress scene.
    ModelDataEntry& dressData = data("dress");
    dressData.index = dressData.indexDefault + 1;
    // The flag is turned to the opposite of its default, so the check after the change cannot pass
    // unless it was really reset.
    data("earring").show = !data("earring").showDefault;
    tap(worldCentre(main()->funcButton(show::imgFuncDress)));
    seconds(0.5f);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_FALSE(getGlobalInstance().getisReturnForShow()); // set only by the creation function
    // Making the scene is part of what is tested: the defaults, the dropped face and the cleared
    // flag are read after this call.
    Ref<Scene> next = loads[0].next();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getName(), "scene_dress");
    EXPECT_EQ(dressData.index, dressData.indexDefault);
    EXPECT_EQ(data("earring").show, data("earring").showDefault);
    EXPECT_FALSE(getGlobalInstance().m_layerMakeup);
    EXPECT_FALSE(getGlobalInstance().getisReturnForShow()); // the dress scene cleared it
}

TEST_F(ShowTest, BackLeadsToTheFoodMakerWithTheDressListsAndTheReturnFlag) {
    handPages(true, true, true);
    enter();
    tap(worldCentre(main()->m_layerMenu->getItem(MenuLayer::typeBackward)));
    // The back arrow raises the flag at the press itself, before its delay has run out, whereas
    // the dress button leaves that to the creation function.
    EXPECT_TRUE(getGlobalInstance().getisReturnForShow());
    seconds(0.2f);
    EXPECT_TRUE(loads.empty());
    seconds(0.1f);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "");
    // The lists are those of dress, although the scene that follows is scene_spa.
    EXPECT_EQ(loads[0].preload.images, config_preload::get("dress").images);
    EXPECT_EQ(loads[0].preload.sounds, config_preload::get("dress").sounds);
    EXPECT_EQ(loads[0].next()->getName(), "scene_spa");
    // The show has no scene after it, so its menu has no forward item at all, not merely a hidden
    // one.
    EXPECT_FALSE(main()->m_layerMenu->getItem(MenuLayer::typeForward));
}

TEST_F(ShowTest, AButtonPressedWhileLeavingLeadsNowhereElse) {
    handPages(true, true, true);
    enter();
    tap(worldCentre(main()->funcButton(show::imgFuncMakeup)));
    // The press has ended after 0.2 s, but the 0.25 s wait has not, so the second button is tapped
    // while the change is already on its way.
    seconds(0.3f);
    tap(worldCentre(main()->funcButton(show::imgFuncSpa)));
    // Long enough for the second button's press and wait as well, so a load of its own would have
    // shown up by now.
    seconds(1);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].next()->getName(), "scene_makeup");
}

// Home pressed during a function button's press: the change is decided already, so no question
// opens that the change would take away unanswered; a second function button leads nowhere.
TEST_F(ShowTest, HomeOrAnotherButtonDuringAFunctionButtonsPressChangesNothing) {
    handPages(true, true, true);
    enter();
    tap(worldCentre(main()->funcButton(show::imgFuncDress)));
    // At 0.05 s, and again at 0.1 s for the spa button, the first button is still in its 0.2 s
    // press animation, and no load has been asked for yet.
    seconds(0.05f);
    tap(worldCentre(main()->m_layerMenu->getItem(MenuLayer::typeHome)));
    seconds(0.05f);
    tap(worldCentre(main()->funcButton(show::imgFuncSpa)));
    EXPECT_TRUE(alerts.empty());
    seconds(1);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].next()->getName(), "scene_dress");
}

// --- entry and exit ------------------------------------------------------------------------------

TEST_F(ShowTest, EnterShowsTheBannerAndPlaysTheShowSoundsExitDropsEveryTexture) {
    handPages(true, true, true);
    enter();
    EXPECT_TRUE(logHas("===========ShowScene:create--->"));
    EXPECT_GE(adCalls("showBannerAd"), 1);
    const std::vector<std::string> m = musics();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), "sfx/bgs/1 - Home+Show .mp3");
    EXPECT_TRUE(played("sfx/show/1 - Enjoy your delicious moments!.mp3"));
    EXPECT_EQ(main()->brushDot(0), nullptr); // the show paints nothing
    // Precondition: the count of zero at the end means something only if textures were loaded
    // before.
    ASSERT_GT(TextureCache::getInstance().getTextureCount(), 0u);
    Director::getInstance().replaceScene(GameScene::create());
    frames(2);
    // Leaving the show empties the whole texture cache, unlike leaving a selection scene, so
    // whatever follows has to load its pictures again.
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

} // namespace
