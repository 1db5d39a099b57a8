// The scene menu bar: the grid of its corners, the top offsets, its buttons and their touches.
#include "game/LayerMenuSec.h"

#include "app/loading/LoadingScene.h"
#include "game_menu_fixture.h"

using namespace eng;
using menutest::MenuTest;

namespace {

// Adds the bar's pictures to the simulated device. Layout cases build a bare bar and read its
// positions straight after create; touch cases use runBar, because a tap reaches a button only
// through a running scene's touch dispatch.
class MenuBar : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Must follow the base SetUp, which picks the case's own directory, empties it and clears
        // the texture cache; pictures written earlier would land elsewhere or be deleted.
        menuArt();
    }
    // Runs a scene whose root dispatches touches to the bar at priority 20, like a scene's root.
    Ref<LayerMenuSec> runBar(const std::string& type) {
        // Call useDevice first: the buttons get their places in create, from the canvas size of
        // that moment.
        auto bar = LayerMenuSec::create(type);
        auto scene = GameScene::create();
        auto rootLayer = Layer::create();
        scene->addChild(rootLayer);
        rootLayer->addChild(bar, 1300);
        // The bar is registered as a touch responder in addition to being a child; the two lists
        // are filled separately.
        rootLayer->addToTouchResponders(bar.get());
        bar->setTouchPriority(20);
        rootLayer->enableTouchDispatching(true);
        Director::getInstance().runScene(scene);
        return bar;
    }
    // An item's position is the middle of its cell. A missing item gives (-1, -1), which matches
    // no expected centre, so the case fails on a comparison instead of crashing on null.
    static Vec2 centreOf(LayerMenuSec* bar, int type) {
        Layer* item = bar->getItem(type);
        return item ? item->getPosition() : Vec2(-1, -1);
    }
};

// One menu on one device. The frame is in pixels, the other numbers in design points: the 1536 x
// 2048 tablet has a 768 x 1024 canvas, so its forward button stands at 768 - 10 - 40 = 718.
struct GridCase {
    const char* menuType;
    float frameW, frameH;
    float topLine;
    // Centres follow from cell and gap: the second column is at 10 + 80 + 10 + 40 = 140, the
    // second row at 845 - 45 - 100 = 700, the lowest row at 15 + 45 = 60 and the one above it at
    // 160. Buttons not listed here are not checked for.
    std::vector<std::pair<int, Vec2>> centres;
    // Lower edge of the lowest top button on that side: 845 - 90 = 755 with one row. A side
    // without top buttons keeps the top line itself, as the show menu's right side does with 845.
    float topLeftY, topRightY;
};

// Cell 80 x 90, gaps 10, margins 10 / 15.
const GridCase kGrid[] = {
    // Small phone in portrait: T = 960 - 100 - 15 = 845; reset under home lowers the left offset
    // to 845 - 2 * 90 - 10.
    {"MAKEUP_MENU",
     640,
     960,
     845,
     {{MenuLayer::typeHome, {50, 800}},
      {MenuLayer::typeBackward, {140, 800}},
      {MenuLayer::typeForward, {590, 800}},
      {MenuLayer::typeReset, {50, 700}}},
     655,
     755},
    {"FUNC_MENU",
     640,
     960,
     845,
     {{MenuLayer::typeHome, {50, 800}},
      {MenuLayer::typeBackward, {140, 800}},
      {MenuLayer::typeForward, {590, 800}}},
     755,
     755},
    // A tablet keeps a 90-point band: T = 1024 - 90 - 15.
    {"SPA_MENU",
     1536,
     2048,
     919,
     {{MenuLayer::typeHome, {50, 874}},
      {MenuLayer::typeBackward, {140, 874}},
      {MenuLayer::typeForward, {718, 874}},
      {MenuLayer::typeReset, {50, 774}}},
     729,
     829},
    // Tall phone in landscape: T = 640 - 100 - 15.
    {"DRESS_MENU",
     1136,
     640,
     525,
     {{MenuLayer::typeHome, {50, 480}},
      {MenuLayer::typeForward, {1086, 480}},
      {MenuLayer::typeReset, {50, 380}}},
     335,
     435},
    // The show menu: back arrow alone at the top left, the top right stays empty; without a list
    // address, no More Games, and rate us takes its corner.
    {"SHOW_MENU",
     640,
     960,
     845,
     {{MenuLayer::typeBackward, {50, 800}},
      {MenuLayer::typeHome, {50, 160}},
      {MenuLayer::typeCamera, {50, 60}},
      {MenuLayer::typeRateUs, {590, 60}}},
     755,
     845},
};

TEST_F(MenuBar, GridCentresAndTopOffsetsByMenuTypeAndDevice) {
    for (const GridCase& c : kGrid) {
        SCOPED_TRACE(std::string(c.menuType) + " on " + std::to_string(int(c.frameW)) + "x" +
                     std::to_string(int(c.frameH)));
        useDevice(c.frameW, c.frameH);
        auto bar = LayerMenuSec::create(c.menuType);
        EXPECT_FLOAT_EQ(bar->getTopLine(), c.topLine);
        EXPECT_EQ(bar->itemSize, Size(80, 90));
        for (auto& [type, centre] : c.centres) {
            SCOPED_TRACE("button " + std::to_string(type));
            ASSERT_NE(bar->getItem(type), nullptr);
            EXPECT_FLOAT_EQ(centreOf(bar.get(), type).x, centre.x);
            EXPECT_FLOAT_EQ(centreOf(bar.get(), type).y, centre.y);
            EXPECT_EQ(bar->getItem(type)->getLocalZOrder(), 10);
        }
        EXPECT_FLOAT_EQ(bar->topLeftOffset.y, c.topLeftY);
        EXPECT_FLOAT_EQ(bar->topRightOffset.y, c.topRightY);
        // None of the menus in the table may have a button of these types.
        for (int never : {12, 13, 18})
            EXPECT_EQ(bar->getItem(never), nullptr);
    }
}

// Checks the box and not the position, so the button's size and anchor count too: centre (50, 800)
// with a cell of 80 x 90 gives the left edge 10 and the top edge 845.
TEST_F(MenuBar, HomeButtonTopEdgeSitsOnTheTopLine) {
    useDevice(640, 960);
    auto bar = LayerMenuSec::create(LayerMenuSec::MODEL_MENU);
    Rect box = bar->getItem(MenuLayer::typeHome)->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height, 845);
    EXPECT_FLOAT_EQ(box.origin.x, 10);
}

TEST_F(MenuBar, ShowMenuLeavesTheMoreGamesCellToTheCrossPromotionButton) {
    useDevice(640, 960);
    // The address must be set before the bars are made; without it the button is dropped before
    // the maker is even asked. It is cleared again when the case ends.
    menutest::WithListAddress list;
    LayerMenuSec::setMoreGamesButtonFactory(nullptr);
    auto without = LayerMenuSec::create(LayerMenuSec::SHOW_MENU);
    EXPECT_EQ(without->getItem(MenuLayer::typeMorePage), nullptr);
    EXPECT_TRUE(logHas("no More Games button maker"));
    // With no More Games button, rate us moves down into the corner cell instead of staying one
    // row up.
    EXPECT_EQ(without->getItem(MenuLayer::typeRateUs)->getPosition(), Vec2(590, 60)) << "no gap under rate us";

    std::string givenImage;
    bool givenHide = false;
    // The maker holds references to this case's locals. TearDown puts the saved maker back, so no
    // later case can call this one.
    LayerMenuSec::setMoreGamesButtonFactory([&](const std::string& image, bool hideBanner) {
        givenImage = image;
        givenHide = hideBanner;
        return Layer::create();
    });
    auto with = LayerMenuSec::create(LayerMenuSec::SHOW_MENU);
    Layer* mg = with->getItem(MenuLayer::typeMorePage);
    ASSERT_NE(mg, nullptr);
    EXPECT_EQ(givenImage, "show/mg.png");
    EXPECT_TRUE(givenHide);
    EXPECT_EQ(mg->getPosition(), Vec2(590, 60));
    // One row above the More Games button: 60 + 90 + 10 = 160.
    EXPECT_EQ(with->getItem(MenuLayer::typeRateUs)->getPosition(), Vec2(590, 160));
    EXPECT_EQ(with->getItem(MenuLayer::typeForward), nullptr);
}

TEST_F(MenuBar, ShowMenuHasNoMoreGamesButtonWithoutAListAddressUnlessTheStandInsAreOn) {
    useDevice(640, 960);
    int made = 0;
    LayerMenuSec::setMoreGamesButtonFactory([&](const std::string&, bool) {
        ++made;
        return Layer::create();
    });
    auto bar = LayerMenuSec::create(LayerMenuSec::SHOW_MENU);
    EXPECT_EQ(bar->getItem(MenuLayer::typeMorePage), nullptr);
    // The maker is installed but must not be called: the missing address alone decides.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(logHas("LayerMenuSec: no More Games list address; no More Games button"));
    EXPECT_NE(bar->getItem(MenuLayer::typeHome), nullptr) << "the other buttons stay";

    G::adStandIns = true;
    auto preview = LayerMenuSec::create(LayerMenuSec::SHOW_MENU);
    EXPECT_NE(preview->getItem(MenuLayer::typeMorePage), nullptr);
    EXPECT_EQ(made, 1);
}

TEST_F(MenuBar, UnknownMenuTypeGivesAnEmptyBarAndALogLine) {
    useDevice(960, 640);
    // An unknown type still gives a usable bar, not null; it just has no children.
    auto bar = LayerMenuSec::create("PLAY_MENU");
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    EXPECT_TRUE(logHas("unknown menu type \"PLAY_MENU\""));
}

// Counted from the first tap, the second comes after 31 frames (about 0.52 s) and is dropped, the
// third after 68 frames (about 1.13 s) and runs. The third is only about 0.62 s after the second,
// so a dropped tap must not start the second anew.
TEST_F(MenuBar, ArrowTouchedTwiceWithinOneSecondRunsItsHandlerOnce) {
    useDevice(640, 960);
    auto bar = runBar(LayerMenuSec::FUNC_MENU);
    int forward = 0;
    // Assigned after construction: the button finds the handler at the moment of the touch.
    bar->onForward = [&](MenuLayer*) { ++forward; };
    const Vec2 at = bar->getItem(MenuLayer::typeForward)->getPosition();

    tap(at);
    frames(1);
    EXPECT_EQ(forward, 1);
    seconds(0.5f);
    tap(at);
    frames(1);
    EXPECT_EQ(forward, 1);
    seconds(0.6f);
    tap(at);
    frames(1);
    EXPECT_EQ(forward, 2);
}

TEST_F(MenuBar, TouchSoundsByButtonType) {
    useDevice(640, 960);
    auto bar = runBar(LayerMenuSec::SHOW_MENU);
    bar->onHome = [](MenuLayer*) {};
    bar->onBackward = [](MenuLayer*) {};
    bar->onScreenshot = [](MenuLayer*) {};
    // The taps are two frames apart, far less than a second, so the wait after a touch must hold
    // for each button alone and not for the whole bar. The expected sounds are in this order of
    // tapping.
    for (int type : {MenuLayer::typeBackward, MenuLayer::typeCamera, MenuLayer::typeHome}) {
        tap(bar->getItem(type)->getPosition());
        frames(2);
    }
    EXPECT_EQ(effects(),
              (std::vector<std::string>{"sfx/common/bottom icon click.mp3", "sfx/common/camera.mp3",
                                        "sfx/common/menu-item-click.mp3"}));
}

TEST_F(MenuBar, HiddenButtonTakesNoTouchAndShowingItAgainRestoresIt) {
    useDevice(640, 960);
    auto bar = runBar(LayerMenuSec::MODEL_MENU);
    int back = 0;
    bar->onBackward = [&](MenuLayer*) { ++back; };
    // Taken once, so that the hidden and the shown button are tapped at the same point.
    const Vec2 at = bar->getItem(MenuLayer::typeBackward)->getPosition();
    bar->showBackward(false);
    EXPECT_FALSE(bar->getItem(MenuLayer::typeBackward)->isVisible());
    tap(at);
    frames(1);
    EXPECT_EQ(back, 0);
    bar->showBackward(true);
    // Only one frame after the tap on the hidden button: that tap must not have started the
    // one-second wait, or this one would be lost.
    tap(at);
    frames(1);
    EXPECT_EQ(back, 1);
    // A type the bar does not have is ignored.
    bar->setItemVisible(MenuLayer::typeCamera, false);
}

// Builds its scene by hand because it needs a second responder under the bar. The layer below has
// priority 10 and the bar 20; the bar gets the touch first and keeps it only when a button is hit.
TEST_F(MenuBar, ATouchBesideTheButtonsPassesThroughTheBar) {
    useDevice(640, 960);
    auto bar = LayerMenuSec::create(LayerMenuSec::FUNC_MENU);
    auto scene = GameScene::create();
    auto rootLayer = Layer::create();
    scene->addChild(rootLayer);
    auto below = Layer::create();
    int belowTouches = 0;
    below->touchBeganHandler = [&](Layer*, float, float) { ++belowTouches; };
    rootLayer->addChild(below, -999);
    rootLayer->addToTouchResponders(below.get());
    below->setTouchPriority(10);
    rootLayer->addChild(bar, 1300);
    rootLayer->addToTouchResponders(bar.get());
    bar->setTouchPriority(20);
    rootLayer->enableTouchDispatching(true);
    Director::getInstance().runScene(scene);

    tap({320, 480});
    EXPECT_EQ(belowTouches, 1);
    tap(bar->getItem(MenuLayer::typeHome)->getPosition());
    // Still 1: the home button took the touch, so it did not go on to the layer below.
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(MenuBar, AButtonWithoutItsPictureKeepsItsCell) {
    // Removed before the bar is made, as the picture is looked up while the button is built.
    std::filesystem::remove(root / "menu/4.png");
    useDevice(640, 960);
    auto bar = runBar(LayerMenuSec::FUNC_MENU);
    EXPECT_TRUE(logHas("ButtonLayer: no picture \"menu/4.png\"; a 80x90 stand-in takes its place"));
    auto* back = dynamic_cast<ButtonLayer*>(bar->getItem(MenuLayer::typeBackward));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getContentSize(), Size(80, 90));
    ASSERT_NE(back->getSprite(), nullptr) << "a stand-in is seen in the cell";
    EXPECT_EQ(back->getSprite()->getContentSize(), Size(80, 90));
    int backs = 0, homes = 0;
    bar->onBackward = [&](MenuLayer*) { ++backs; };
    bar->onHome = [&](MenuLayer*) { ++homes; };
    tap({140, 800});
    frames(1);
    tap({50, 800});
    frames(1);
    tap({320, 300}); // far from every cell
    frames(1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(homes, 1);
}

} // namespace
