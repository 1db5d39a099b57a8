// SpriteLayer: sprite replacement and dragging (auto-centre, bounds, restore).
#include "framework/SpriteLayer.h"
#include "framework_fixture.h"

using namespace eng;
using fwtest::FrameworkTest;
using TP = TouchPhase;

namespace {

// Drags one sprite layer by sending touches to its root, which passes them to the layer as a
// responder. The layer's position is its centre, so the 100 x 60 box at (200, 200) covers (150,
// 170) to (250, 230), and a touch must start in there to reach it. The tests set the drag fields
// first and then send Began, Moved and Ended in that order.
class SpriteLayerTest : public FrameworkTest {
  protected:
    // A root that dispatches, holding one draggable 100 x 60 sprite layer centred at (200, 200).
    void SetUp() override {
        FrameworkTest::SetUp();
        root = box(0, 0, 960, 640);
        scene->addChild(root);
        drag = SpriteLayer::create(fwtest::solidSprite(100, 60));
        drag->setPosition(200, 200);
        drag->moveOnTouch = true;
        root->addChild(drag);
        drag->setTouchPriority(5);
        root->addToTouchResponders(drag.get());
    }
    Ref<Layer> root;
    Ref<SpriteLayer> drag;
};

// With a sprite the layer takes its size, and the sprite sits in the middle of the box at (50,
// 30). Without arguments the layer covers the window and has no sprite, so getSprite() may be
// null.
TEST_F(SpriteLayerTest, CreateFormsGiveTheirSizes) {
    EXPECT_EQ(drag->getContentSize(), Size(100, 60));
    EXPECT_EQ(drag->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(drag->getSprite(), nullptr);
    EXPECT_EQ(drag->getSprite()->getTag(), SpriteLayer::kSpriteTag);
    EXPECT_EQ(drag->getSprite()->getLocalZOrder(), 0);
    EXPECT_EQ(drag->getSprite()->getPosition(), Vec2(50, 30));
    EXPECT_EQ(SpriteLayer::create(30, 40)->getContentSize(), Size(30, 40));
    EXPECT_EQ(SpriteLayer::create()->getContentSize(), director().getWinSize());
    EXPECT_EQ(SpriteLayer::create()->getSprite(), nullptr);
}

// The old position, (40, 20), is handed on as it is, not set to the middle, and the larger picture
// doesn't widen the box.
TEST_F(SpriteLayerTest, ReplacedSpriteKeepsSizeAndPositionOfTheOld) {
    drag->getSprite()->setPosition(40, 20);
    auto bigger = fwtest::solidSprite(300, 200);
    drag->setSprite(bigger);
    EXPECT_EQ(drag->getSprite(), bigger.get());
    EXPECT_EQ(drag->getContentSize(), Size(100, 60));
    EXPECT_EQ(bigger->getPosition(), Vec2(40, 20));
    // The sprite is known by its tag, so the old one must be gone from the children when the new
    // one carries it.
    int sprites = 0;
    for (auto& c : drag->getChildren()) sprites += c->getTag() == SpriteLayer::kSpriteTag;
    EXPECT_EQ(sprites, 1);
}

TEST_F(SpriteLayerTest, FirstSpriteWithoutAutosizeIsCentredInTheBox) {
    auto l = SpriteLayer::create(200, 100);
    l->autosize = false;
    l->setSprite(fwtest::solidSprite(20, 20));
    EXPECT_EQ(l->getContentSize(), Size(200, 100));
    EXPECT_EQ(l->getSprite()->getPosition(), Vec2(100, 50));
}

// A failed load is reported in the log and changes nothing: the same sprite pointer stays in
// place.
TEST_F(SpriteLayerTest, AnImagePathThatCannotBeLoadedKeepsTheOldSprite) {
    Sprite* old = drag->getSprite();
    drag->setSprite("no/such/picture.png");
    EXPECT_EQ(drag->getSprite(), old);
    EXPECT_TRUE(logHas("SpriteLayer.setSprite: no sprite for \"no/such/picture.png\""));
    auto empty = SpriteLayer::create(std::string("no/such/picture.png"));
    EXPECT_EQ(empty->getSprite(), nullptr);
    // An empty box: as a responder it takes no touch from what lies below it.
    EXPECT_EQ(empty->getContentSize(), Size());
    empty->setPosition(600, 300);
    root->addChild(empty);
    empty->setTouchPriority(9);
    root->addToTouchResponders(empty.get());
    EXPECT_FALSE(empty->touchHit(610, 305));
}

// touchOffset is the finger less the position at Began: (220, 210) - (200, 200) = (20, 10). The
// move subtracts it again, so (320, 110) gives (300, 100) and the layer doesn't jump to the
// finger.
TEST_F(SpriteLayerTest, DragKeepsTheGrabOffset) {
    ASSERT_TRUE(root->onTouch(TP::Began, 220, 210));
    EXPECT_EQ(drag->touchOffset, Vec2(20, 10));
    root->onTouch(TP::Moved, 320, 110);
    EXPECT_EQ(drag->getPosition(), Vec2(300, 100));
    root->onTouch(TP::Ended, 320, 110);
    EXPECT_EQ(drag->getPosition(), Vec2(300, 100)); // no restore asked
}

// The offset grows with the scale: 2 x (10, -5) = (20, -10). At Began the layer jumps to (230 -
// 20, 210 + 10) = (210, 220), before any move, and the move uses the same offset.
TEST_F(SpriteLayerTest, AutoCentreJumpsToTheFingerLessTheScaledOffset) {
    drag->moveOnTouchAutoCenter = true;
    drag->moveOnTouchCenterOffset = Vec2(10, -5);
    drag->setScale(2);
    ASSERT_TRUE(root->onTouch(TP::Began, 230, 210));
    EXPECT_EQ(drag->getPosition(), Vec2(210, 220));
    root->onTouch(TP::Moved, 400, 300);
    EXPECT_EQ(drag->getPosition(), Vec2(380, 310));
    root->onTouch(TP::Ended, 400, 300);
}

// Half of the box is 50 x 30, so the centre can go from x 150 to 450 and y 130 to 370. Each axis
// is held on its own: (0, 200) keeps its y, and the corner case meets both limits.
TEST_F(SpriteLayerTest, BoundsStopTheUnscaledBoxAtTheEdge) {
    // Bounds (100, 100)-(500, 400) in the world; the root sits at the origin.
    drag->moveBounds = Rect(100, 100, 400, 300);
    struct Case {
        Vec2 finger;
        Vec2 expected;
    } cases[] = {
        {{0, 200}, {150, 200}},     // left: box edge on x = 100
        {{900, 200}, {450, 200}},   // right: on x = 500
        {{200, 0}, {200, 130}},     // below: on y = 100
        {{200, 600}, {200, 370}},   // above: on y = 400
        {{300, 250}, {300, 250}},   // inside: free
        {{-50, 900}, {150, 370}},   // corner
    };
    for (const Case& c : cases) {
        // Starting on the centre makes the grab offset zero, so inside the bounds the position
        // equals the finger.
        drag->setPosition(200, 200);
        ASSERT_TRUE(root->onTouch(TP::Began, 200, 200));
        root->onTouch(TP::Moved, c.finger.x, c.finger.y);
        EXPECT_EQ(drag->getPosition(), c.expected) << "finger " << c.finger.x << "," << c.finger.y;
        root->onTouch(TP::Ended, c.finger.x, c.finger.y);
    }
    // A scaled layer reaches past the bound by the scaled part of its box.
    drag->setScale(2);
    drag->setPosition(200, 200);
    ASSERT_TRUE(root->onTouch(TP::Began, 200, 200));
    root->onTouch(TP::Moved, 0, 200);
    EXPECT_EQ(drag->getPosition(), Vec2(150, 200)); // its scaled box reaches x = 50
    root->onTouch(TP::Ended, 0, 200);
}

// While the layer glides home it takes no touch, so one that lands on it falls through to the
// root, whose handler counts it. The count still being 1 at the end shows that the layer takes the
// last touch itself.
TEST_F(SpriteLayerTest, RestoreGlidesBackAndIgnoresTouchesUntilItArrives) {
    drag->restoreOnTouchEnded = true;
    int belowTouches = 0;
    root->touchBeganHandler = [&](Layer*, float, float) { ++belowTouches; };
    ASSERT_TRUE(root->onTouch(TP::Began, 200, 200));
    root->onTouch(TP::Moved, 500, 400);
    root->onTouch(TP::Ended, 500, 400);
    EXPECT_EQ(drag->originalPosition, Vec2(200, 200));
    frames(6); // 0.1 s: on its way
    Vec2 mid = drag->getPosition();
    EXPECT_GT(mid.x, 200);
    EXPECT_LT(mid.x, 500);
    // A touch on it now goes to the root below.
    EXPECT_TRUE(root->onTouch(TP::Began, mid.x, mid.y));
    root->onTouch(TP::Ended, mid.x, mid.y);
    EXPECT_EQ(belowTouches, 1);
    frames(8);
    EXPECT_EQ(drag->getPosition(), Vec2(200, 200));
    EXPECT_TRUE(drag->isTouchEnabled);
    EXPECT_TRUE(root->onTouch(TP::Began, 200, 200));
    EXPECT_EQ(root->getTouchResponders().front(), drag.get());
    EXPECT_EQ(belowTouches, 1);
    root->onTouch(TP::Ended, 200, 200);
}

// Cancelled runs the ended handler, and the tap handler runs after it, even though the finger has
// moved (100, 100) away.
TEST_F(SpriteLayerTest, WithoutMoveOnTouchTheLayerStaysAndHandlersRun) {
    drag->moveOnTouch = false;
    std::vector<std::string> seen;
    drag->touchMovedHandler = [&](Layer*, float, float) { seen.push_back("moved"); };
    drag->touchEndedHandler = [&](Layer*, float, float) { seen.push_back("ended"); };
    drag->tapHandler = [&](Layer*) { seen.push_back("tap"); };
    ASSERT_TRUE(root->onTouch(TP::Began, 200, 200));
    root->onTouch(TP::Moved, 300, 300);
    root->onTouch(TP::Cancelled, 300, 300);
    EXPECT_EQ(drag->getPosition(), Vec2(200, 200));
    EXPECT_EQ(seen, (std::vector<std::string>{"moved", "ended", "tap"}));
}

// x and y give the lower-left corner of the box, so 10 + 25 and 20 + 25 make the position (35,
// 45).
TEST_F(SpriteLayerTest, LayoutAttributesSetTheDragFields) {
    root->layout({{.className = "SpriteLayer",
                   .width = 50,
                   .height = 50,
                   .x = 10,
                   .y = 20,
                   .tag = 7,
                   .touch = 1,
                   .attributes = {{"moveOnTouch", true},
                                  {"moveOnTouchAutoCenter", true},
                                  {"restoreOnTouchEnded", true},
                                  {"moveOnTouchCenterOffset", Vec2(3, 4)},
                                  {"moveBounds", Rect(0, 0, 400, 300)},
                                  {"autosize", false}}}});
    auto* l = dynamic_cast<SpriteLayer*>(root->getChildByTag(7));
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->moveOnTouch);
    EXPECT_TRUE(l->moveOnTouchAutoCenter);
    EXPECT_TRUE(l->restoreOnTouchEnded);
    EXPECT_FALSE(l->autosize);
    EXPECT_EQ(l->moveOnTouchCenterOffset, Vec2(3, 4));
    EXPECT_EQ(l->getPosition(), Vec2(35, 45));
    // moveBounds may be unset, so it is asserted before it is dereferenced; an EXPECT would let
    // the test run on.
    ASSERT_TRUE(l->moveBounds);
    EXPECT_EQ(l->moveBounds->size, Size(400, 300));
}

} // namespace
