// ToolLayer: tool point, the three action lists, pick-up z-order, scale, rotation, shadows and
// the return move.
#include <cmath>

#include "framework/BenchLayer.h"
#include "framework/ToolLayer.h"
#include "framework_fixture.h"

using namespace eng;
using fwtest::FrameworkTest;
using TP = TouchPhase;

namespace {

// Drives a tool by sending touch phases to its parent layer, or straight to the tool, and stepping
// frames by hand, then checks where the tool, its tool point, z-order and shadow stand. The
// fixture puts one root layer into the scene; one helper hangs a touchable tool under it, and
// another logs what the tool's actions see into a list the test compares at the end. Release
// starts timed moves, so checks before and after a batch of frames separate what happens at once
// from what is animated.
class ToolLayerTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        root = box(0, 0, 960, 640);
        scene->addChild(root);
    }
    // A 40 x 120 tool centred at (300, 300), a responder of the root.
    Ref<ToolLayer> tool(const std::vector<Attribute>& options = {}) {
        // The picture covers x 280 to 320 and y 240 to 360, so a touch has to begin inside that
        // box to reach the tool.
        auto t = ToolLayer::create(fwtest::solidSprite(40, 120), options);
        t->setPosition(300, 300);
        root->addChild(t, 4);
        t->setTouchPriority(1);
        // Being a child is not enough: the tests send touches to the root, which passes them on to
        // its registered responders.
        root->addToTouchResponders(t.get());
        return t;
    }
    // Records the tool point each action of a phase sees.
    void record(ToolLayer* t) {
        // The tool point is dereferenced unchecked, so the tool must have worked it out before it
        // runs its began actions.
        t->addTouchBeganAction([this](ToolLayer* tl, float, float) { seen.push_back({"began", *tl->toolPoint}); });
        t->addTouchMovedAction([this](ToolLayer* tl, float, float) { seen.push_back({"moved", *tl->toolPoint}); });
        t->addTouchEndedAction([this](ToolLayer* tl, float, float) { seen.push_back({"ended", *tl->toolPoint}); });
    }
    struct Seen {
        std::string phase;
        Vec2 point;
        // Lets EXPECT_EQ compare whole vectors, so a missing, extra or misplaced entry fails just
        // like a wrong point.
        bool operator==(const Seen&) const = default;
    };
    Ref<Layer> root;
    std::vector<Seen> seen;
};


TEST_F(ToolLayerTest, DefaultToolPicksUpFollowsAndReturnsOverAFifthOfASecond) {
    auto t = tool();
    // Half of the 40 x 120 picture: without an option the tool acts at its centre.
    EXPECT_EQ(t->toolPointLocal, Vec2(20, 60));
    EXPECT_TRUE(t->canPickUp);
    EXPECT_TRUE(t->moveOnTouch);
    EXPECT_TRUE(t->restoreOnTouchEnded);
    EXPECT_FALSE(t->enableOnTouchAnimation);
    EXPECT_FALSE(t->enableAutoState);
    EXPECT_FALSE(t->dimOnPress);
    record(t.get());
    ASSERT_TRUE(root->onTouch(TP::Began, 310, 330));
    EXPECT_EQ(t->getLocalZOrder(), TOOL_MAX_ZORDER);
    EXPECT_EQ(t->getToolOrigZOrder(), 4);
    root->onTouch(TP::Moved, 410, 230);
    // The grip offset is kept: the finger went from (310, 330) to (410, 230), a step of (100,
    // -100), which takes the centre from (300, 300) to (400, 200).
    EXPECT_EQ(t->getPosition(), Vec2(400, 200));
    root->onTouch(TP::Ended, 410, 230);
    EXPECT_EQ(t->getLocalZOrder(), 4); // restored at once, before the return move
    EXPECT_EQ(seen, (std::vector<Seen>{{"began", {300, 300}}, {"moved", {300, 300}}, {"ended", {400, 200}}}));
    // Six frames land in the middle of the return move; the seven after it must bring the tool
    // exactly home.
    frames(6);
    EXPECT_LT(t->getPosition().x, 400);
    EXPECT_GT(t->getPosition().x, 300);
    frames(7);
    EXPECT_EQ(t->getPosition(), Vec2(300, 300));
}

TEST_F(ToolLayerTest, MovedActionsSeeThePointBeforeTheMoveAndRunInOrder) {
    auto t = tool();
    std::vector<std::string> order;
    // x is the event's own coordinate: it is already 350 here while the tool point logged for the
    // same event is still at 300.
    t->addTouchMovedAction([&](ToolLayer*, float x, float) { order.push_back("first@" + std::to_string(int(x))); });
    // Registered between the other two, but it writes to seen, which is why order lists just the
    // outer actions.
    record(t.get());
    t->addTouchMovedAction([&](ToolLayer*, float, float) { order.push_back("third"); });
    ASSERT_TRUE(root->onTouch(TP::Began, 300, 300));
    root->onTouch(TP::Moved, 350, 300);
    root->onTouch(TP::Moved, 420, 300);
    root->onTouch(TP::Ended, 420, 300);
    EXPECT_EQ(order, (std::vector<std::string>{"first@350", "third", "first@420", "third"}));
    // Each moved action sees where the acting point stood before that event's move.
    EXPECT_EQ(seen, (std::vector<Seen>{{"began", {300, 300}},
                                       {"moved", {300, 300}},
                                       {"moved", {350, 300}},
                                       {"ended", {420, 300}}}));
}

TEST_F(ToolLayerTest, AGivenToolPointIsThatPointOfTheImageInTheWorld) {
    auto t = tool({{"toolPointLocal", Vec2(10, 110)}});
    record(t.get());
    // The image's lower-left corner sits at (280, 240).
    ASSERT_TRUE(root->onTouch(TP::Began, 305, 290));
    // (280, 240) plus the local (10, 110) gives (290, 350); the finger at (305, 290) has no part
    // in it.
    EXPECT_EQ(seen.at(0).point, Vec2(290, 350));
    root->onTouch(TP::Ended, 305, 290);
}

TEST_F(ToolLayerTest, RotatedAndScaledToolPointFollowsTheImage) {
    struct Case {
        float rotation, scale;
    } cases[] = {{0, 1}, {90, 1}, {-30, 1.5f}, {45, 0.8f}};
    for (const Case& c : cases) {
        auto t = tool({{"toolPointLocal", Vec2(10, 110)}, {"rotateOnPickUp", double(c.rotation)}});
        t->setRotation(c.rotation);
        t->setScale(c.scale);
        // The touch coordinates are far from the tool at (300, 300), while the expected point
        // comes from the image's own transform alone.
        t->updateToolPoint(123, 456);
        Vec2 expected = t->convertToWorldSpace(t->toolPointLocal);
        ASSERT_TRUE(t->toolPoint);
        EXPECT_NEAR(t->toolPoint->x, expected.x, 1e-3) << c.rotation;
        EXPECT_NEAR(t->toolPoint->y, expected.y, 1e-3) << c.rotation;
        // Takes this tool away so that the next case does not run with an earlier one still under
        // the root.
        t->removeFromParent();
    }
}

TEST_F(ToolLayerTest, PickUpScaleRotationAndStateAndThePutDown) {
    auto pickup = fwtest::solidSprite(40, 120, 0xff00ff00u);
    auto t = tool({{"scaleOnPickUp", 1.5}, {"rotateOnPickUp", 30}, {"spriteStateOnPickUp", std::string("pickup")}});
    // The sprite has to be registered under the name given in the option before the touch, because
    // the state switches during the began phase.
    t->setStateSprite(pickup, "pickup");
    ASSERT_TRUE(root->onTouch(TP::Began, 300, 300));
    EXPECT_FLOAT_EQ(t->getScaleX(), 1.5f); // at once
    EXPECT_EQ(t->getState(), "pickup");
    EXPECT_TRUE(pickup->isVisible());
    frames(6);
    EXPECT_GT(t->getRotation(), 5);
    EXPECT_LT(t->getRotation(), 30);
    frames(7);
    EXPECT_FLOAT_EQ(t->getRotation(), 30);
    // Released where it was grabbed, so the frames that follow undo the scale and rotation rather
    // than cover a distance.
    root->onTouch(TP::Ended, 300, 300);
    EXPECT_EQ(t->getState(), "normal");
    frames(13);
    EXPECT_FLOAT_EQ(t->getScaleX(), 1);
    EXPECT_FLOAT_EQ(t->getRotation(), 0);
}

TEST_F(ToolLayerTest, NoPutDownAnimationWithoutPickUpScaleOrRotation) {
    auto t = tool({{"canPickUp", false}});
    EXPECT_FALSE(t->moveOnTouch);
    ASSERT_TRUE(root->onTouch(TP::Began, 300, 300));
    frames(15); // the pick-up rotation to 0 has run out
    root->onTouch(TP::Moved, 500, 500);
    EXPECT_EQ(t->getPosition(), Vec2(300, 300)); // does not follow
    root->onTouch(TP::Ended, 500, 500);
    // Read right after the release with no frame in between, so a put-down animation, had one
    // started, would still be counted.
    EXPECT_EQ(t->getNumberOfRunningActions(), 0u);
}

// A tool made by a layout entry: its picture comes after create, its options as attributes.
TEST_F(ToolLayerTest, LaidOutToolPointsAtItsPictureAndTakesItsPickUpOption) {
    const std::string image = std::string(CAFE_TEST_DATA) + "/render/quad4x2.png";
    root->layout({{.className = "ToolLayer", .image = image, .x = 100, .y = 100, .tag = 1, .z = 1, .touch = 1},
                  {.className = "ToolLayer",
                   .image = image,
                   .x = 200,
                   .y = 100,
                   .tag = 2,
                   .z = 1,
                   .touch = 1,
                   .attributes = {{"canPickUp", false}}}});
    auto* movable = dynamic_cast<ToolLayer*>(root->getChildByTag(1));
    auto* fixed = dynamic_cast<ToolLayer*>(root->getChildByTag(2));
    // The casts give null if the layout built another class or no child has the tag; stop here
    // before the pointers are used.
    ASSERT_TRUE(movable && fixed);
    ASSERT_EQ(movable->getContentSize(), Size(4, 2));
    // Half of the 4 x 2 picture, so the default point follows a picture that is set after create.
    EXPECT_EQ(movable->toolPointLocal, Vec2(2, 1));
    EXPECT_TRUE(movable->moveOnTouch);
    EXPECT_TRUE(movable->restoreOnTouchEnded);
    // The single canPickUp attribute also switches off following the finger and the return.
    EXPECT_FALSE(fixed->canPickUp);
    EXPECT_FALSE(fixed->moveOnTouch);
    EXPECT_FALSE(fixed->restoreOnTouchEnded);
}

// Puts the tool on a one-page bench, which keeps a shadow sprite for it in its container under the
// tool's tag plus a fixed offset.
class ToolOnBenchTest : public ToolLayerTest {
  protected:
    void SetUp() override {
        // Has to run first, since it creates the root that the bench is added to.
        ToolLayerTest::SetUp();
        bench = BenchLayer::create(400, 200, 1);
        bench->setPosition(200, 100);
        root->addChild(bench);
    }
    Ref<ToolLayer> benchTool(bool canPickUp) {
        auto t = ToolLayer::create(fwtest::solidSprite(40, 40), {{"canPickUp", canPickUp}});
        bench->addTool(t, 101, 1, 10, 10, 2, fwtest::solidSprite(40, 40, 0x80000000u));
        return t;
    }
    Node* shadow() { return bench->container->getChildByTag(BenchLayer::kShadowTagOffset + 101); }
    Ref<BenchLayer> bench;
};

TEST_F(ToolOnBenchTest, APickedUpToolHidesItsShadowUntilItIsBack) {
    auto t = benchTool(true);
    ASSERT_NE(shadow(), nullptr);
    // Calls the tool directly, bypassing the root and the bench, so the shadow is tested apart
    // from touch dispatch.
    t->onTouch(TP::Began, 30, 30);
    EXPECT_FALSE(shadow()->isVisible());
    t->onTouch(TP::Ended, 30, 30);
    // The tool never moved, yet the shadow still waits for the return move to run its time.
    EXPECT_FALSE(shadow()->isVisible());
    frames(6);
    EXPECT_FALSE(shadow()->isVisible());
    frames(8);
    EXPECT_TRUE(shadow()->isVisible());
}

TEST_F(ToolOnBenchTest, AToolThatCannotBePickedUpKeepsItsShadow) {
    auto t = benchTool(false);
    t->onTouch(TP::Began, 30, 30);
    EXPECT_TRUE(shadow()->isVisible());
    // Hidden by hand, because a shadow that was never hidden would satisfy the last check without
    // the release doing anything.
    shadow()->setVisible(false);
    t->onTouch(TP::Ended, 30, 30);
    EXPECT_TRUE(shadow()->isVisible()); // shown at once
}

} // namespace

namespace {

// The input of a frame is dispatched before its actions run: a release and a new touch on the
// same spot in one frame find the tool already on its way back.
TEST_F(ToolLayerTest, AToolReleasedAndTouchedAgainInOneFrameIsNotGrabbedAgain) {
    auto t = tool();
    int grabs = 0;
    t->addTouchBeganAction([&](ToolLayer*, float, float) { ++grabs; });
    root->onTouch(TP::Began, 300, 300);
    root->onTouch(TP::Moved, 600, 500);
    root->onTouch(TP::Ended, 600, 500);
    // The release itself turns touch off, before a single frame has run; this is what makes the
    // next touch miss.
    EXPECT_FALSE(t->isTouchEnabled);
    root->onTouch(TP::Began, 600, 500);
    root->onTouch(TP::Moved, 650, 520);
    root->onTouch(TP::Ended, 650, 520);
    // The second touch lands exactly on the tool at (600, 500), so the count stays at 1 because of
    // the switched-off touch, not because of a miss.
    EXPECT_EQ(grabs, 1);
    frames(15);
    EXPECT_EQ(t->getPosition(), Vec2(300, 300));
    EXPECT_TRUE(t->isTouchEnabled);
}

} // namespace
