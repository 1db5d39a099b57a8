// Layer: layout, responder list, hit test and the touch dispatch with its holders.
#include "engine/SpriteFrameCache.h"
#include "framework/ButtonLayer.h"
#include "framework/Layer.h"
#include "framework/SpriteLayer.h"
#include "framework_fixture.h"
#include "native/AlertView.h"

using namespace eng;
using fwtest::FrameworkTest;
using TP = TouchPhase;

namespace {

// The home scene's nested dispatch: root -> background (10, through-transparent) ->
// more-games (10), sound (1), girl layer (0, through-transparent) -> Play (40, strict), girl (40).
class NestedDispatchTest : public FrameworkTest {
  protected:
    // FrameworkTest::SetUp must run first: it creates the running scene that the root is added to.
    // The boxes are placed in their parent's coordinates, so the girl layer at (300, 100) shifts
    // everything inside it by that much in the world.
    void SetUp() override {
        FrameworkTest::SetUp();
        root = box(0, 0, 960, 640);
        scene->addChild(root);
        root->enableTouchDispatching(true);
        // The handler returns nothing, yet the touch it gets counts as accepted. Handlers
        // elsewhere in these tests return false to refuse a touch.
        root->touchBeganHandler = [this](Layer*, float, float) { journal.push_back("root:began"); };

        background = box(0, 0, 960, 640);
        // This full-screen layer covers the whole root. The flag makes it count as hit just where
        // one of its own responders is hit; without it, touches on empty floor would stop here and
        // never reach the root's handler.
        background->touchThroughTransparent = true;
        root->addChild(background);
        background->setTouchPriority(10);
        // Registration is a separate step from addChild: a child that is not on the responder list
        // is not offered the parent's touches.
        root->addToTouchResponders(background.get());

        moreGames = box(0, 540, 100, 100);
        sound = box(860, 540, 100, 100);
        girlLayer = box(300, 100, 400, 400);
        girlLayer->touchThroughTransparent = true;
        // The three layers do not overlap, so their different priorities do not decide who gets a
        // touch. They give each layer a value of its own that must come back after a touch has
        // raised it.
        for (auto [l, p] : {std::pair{moreGames.get(), 10}, {sound.get(), 1}, {girlLayer.get(), 0}}) {
            background->addChild(Ref<Node>(l));
            l->setTouchPriority(p);
            background->addToTouchResponders(l);
        }
        // Play: a 100 x 100 picture whose left half is transparent, at (50, 50) of the girl layer.
        auto tex = Texture::create(100, 100);
        // Pixels are addressed row by row, 100 to a row. All rows are alike, so the picture is the
        // same whichever way up the rows are stored: columns 0..49 are fully transparent, 50..99
        // opaque.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) tex->data()[y * 100 + x] = x < 50 ? 0 : 0xff00ff00u;
        // Comes after the last direct write to the pixel data, as in solidTexture.
        tex->markChanged();
        play = ButtonLayer::create(Sprite::createWithTexture(tex));
        // A button stands by its centre, so the 100 x 100 picture covers 50..150 of the girl layer
        // on both axes, which is 350..450 by 150..250 in the world.
        play->setPosition(100, 100);
        // Makes the hit test look at the picture's pixels instead of the box alone, so the
        // transparent left half lets touches fall through.
        play->touchThroughTransparentStrict = true;
        play->enableOnTouchAnimation = false;
        play->clickHandler = [this](ButtonLayer*) { journal.push_back("play:click"); };
        play->touchMovedHandler = [this](Layer*, float, float) { journal.push_back("play:moved"); };
        play->touchEndedHandler = [this](Layer*, float, float) { journal.push_back("play:ended"); };
        girl = SpriteLayer::create(fwtest::solidSprite(80, 300));
        // The 80 x 300 picture is centred here, so it covers 260..340 by 50..350 of the girl
        // layer, or 560..640 by 150..450 in the world. That is clear of Play, which ends at x 450.
        girl->setPosition(300, 200);
        girl->touchBeganHandler = [this](Layer*, float, float) { journal.push_back("girl:began"); };
        for (Layer* l : {static_cast<Layer*>(play.get()), static_cast<Layer*>(girl.get())}) {
            girlLayer->addChild(Ref<Node>(l));
            // Both get the same priority, so which of them takes a touch depends on their hit
            // tests, not on rank.
            l->setTouchPriority(40);
            girlLayer->addToTouchResponders(l);
        }
    }
    // Feeds the root directly and returns its answer, without going through the Director. The
    // coordinates are world coordinates, as the root sits at (0, 0).
    bool touch(TP p, float x, float y) { return root->onTouch(p, x, y); }

    Ref<Layer> root, background, moreGames, sound, girlLayer;
    Ref<ButtonLayer> play;
    Ref<SpriteLayer> girl;
    std::vector<std::string> journal;
};

// Follows one touch down three levels. Each dispatcher on the way remembers the responder that
// took the touch, so later phases go down the same path without a new hit test.
TEST_F(NestedDispatchTest, OpaquePixelOfPlayMakesAChainOfHoldersThatFollowsTheTouch) {
    // Play spans x 350..450 in the world; its right half (400..450) is opaque.
    EXPECT_TRUE(touch(TP::Began, 420, 200));
    // A holder's priority is raised to the maximum for the length of the touch, at each level of
    // the chain. The own values 10, 0 and 40 must be restored at the end.
    EXPECT_EQ(background->getTouchPriority(), MAX_TOUCH_PRIORITY);
    EXPECT_EQ(girlLayer->getTouchPriority(), MAX_TOUCH_PRIORITY);
    EXPECT_EQ(play->getTouchPriority(), MAX_TOUCH_PRIORITY);
    // The lists are sorted by priority, so the raised holder moves to the front. Play shares
    // priority 40 with the girl, and the raise puts it ahead of her.
    EXPECT_EQ(root->getTouchResponders().front(), background.get());
    EXPECT_EQ(girlLayer->getTouchResponders().front(), play.get());
    // Asked by the background's hit test, the girl layer's hit test and the girl layer's walk.
    EXPECT_EQ(countLog("+++++ touchThroughTransparentStrict +++++"), 3);
    // The click is reported when the touch begins, not when it ends. The root's own handler stays
    // silent because a responder swallowed the touch.
    EXPECT_EQ(journal, (std::vector<std::string>{"play:click"}));

    // Far outside every box, the chain still carries the rest of the touch.
    touch(TP::Moved, 10, 10);
    touch(TP::Ended, 10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"play:click", "play:moved", "play:ended"}));
    // Ending the touch restores the priorities from before it and clears the in-progress flags at
    // both ends of the chain. A flag left set would make the next Began be refused.
    EXPECT_EQ(background->getTouchPriority(), 10);
    EXPECT_EQ(girlLayer->getTouchPriority(), 0);
    EXPECT_EQ(play->getTouchPriority(), 40);
    EXPECT_FALSE(root->touchHasBegan);
    EXPECT_FALSE(play->touchHasBegan);
}

// Through-transparent layers must not swallow a touch that none of their responders wants, even
// though their boxes contain the point.
TEST_F(NestedDispatchTest, TouchesThatHitNoResponderGoToTheRootItself) {
    struct Case {
        const char* what;
        Vec2 p;
    };
    // (800, 300) lies right of the girl layer, which ends at x 700, and below the sound box, which
    // starts at y 540. (360, 200) is column 10 of Play's picture, in the transparent half, and
    // well left of the girl at 560.
    for (Case c : {Case{"empty floor", {800, 300}}, Case{"transparent half of Play, no girl there", {360, 200}}}) {
        SCOPED_TRACE(c.what);
        journal.clear();
        EXPECT_TRUE(touch(TP::Began, c.p.x, c.p.y));
        // Still its own value while the touch is in progress, which shows that the background did
        // not become a holder.
        EXPECT_EQ(background->getTouchPriority(), 10);
        EXPECT_EQ(journal, (std::vector<std::string>{"root:began"}));
        // The touch has to be closed, or the Began of the next case would be refused as a second
        // one.
        touch(TP::Ended, c.p.x, c.p.y);
    }
}

TEST_F(NestedDispatchTest, TheGirlPictureTakesTouchesBesidePlay) {
    // In the girl layer this is (300, 150), inside her 260..340 by 50..350 and outside Play's box.
    EXPECT_TRUE(touch(TP::Began, 600, 250));
    EXPECT_EQ(journal, (std::vector<std::string>{"girl:began"}));
    EXPECT_EQ(girl->getTouchPriority(), MAX_TOUCH_PRIORITY);
    touch(TP::Ended, 600, 250);
    EXPECT_EQ(girl->getTouchPriority(), 40);
}

// Tests that build their own small trees. The journal records, in order, the names of the
// responders whose began handler ran.
class LayerTest : public FrameworkTest {
  protected:
    // Makes a child that is also a registered responder. The name is captured by value because the
    // handler outlives this call. The handler returns nothing, so it accepts the touch; a test
    // that needs a refusal replaces it afterwards.
    Ref<Layer> responder(Layer* parent, float x, float y, float w, float h, int priority, std::string name) {
        auto l = box(x, y, w, h);
        parent->addChild(l);
        l->setTouchPriority(priority);
        parent->addToTouchResponders(l.get());
        l->touchBeganHandler = [this, name](Layer*, float, float) { journal.push_back(name); };
        return l;
    }
    std::vector<std::string> journal;
};

// Higher priority comes first, and among equals the one added later. Here a has 5 while b and c
// share 1, so the order is a, c, b.
TEST_F(LayerTest, ResponderOrderFollowsPriorityAndRecencyAndResortsOnChange) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    auto a = responder(root.get(), 0, 0, 200, 200, 5, "a");
    auto b = responder(root.get(), 100, 100, 200, 200, 1, "b");
    auto c = responder(root.get(), 100, 100, 200, 200, 1, "c");
    EXPECT_EQ(root->getTouchResponders(), (std::vector<Layer*>{a.get(), c.get(), b.get()}));

    root->onTouch(TP::Began, 150, 150); // overlap of all three: the 5 only
    root->onTouch(TP::Ended, 150, 150);
    // a ends at 200, so it misses this point. b and c cover the same box with the same priority,
    // and c wins as the later one.
    root->onTouch(TP::Began, 250, 250); // b and c: the later one
    root->onTouch(TP::Ended, 250, 250);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
    // A holder's round trip to MAX_TOUCH_PRIORITY leaves the order as it was.
    EXPECT_EQ(root->getTouchResponders(), (std::vector<Layer*>{a.get(), c.get(), b.get()}));

    // Changing the priority of a registered responder re-sorts the list at once, with no need to
    // add it again.
    b->setTouchPriority(7);
    EXPECT_EQ(root->getTouchResponders(), (std::vector<Layer*>{b.get(), a.get(), c.get()}));
    // Removing a single responder also switches off its touch and clears its dispatcher.
    // removeAllTouchResponders leaves both fields as they are.
    root->removeFromTouchResponders(b.get());
    EXPECT_FALSE(b->isTouchEnabled);
    EXPECT_EQ(b->getTouchDispatcher(), nullptr);
    EXPECT_EQ(root->getTouchResponders().size(), 2u);
}

TEST_F(LayerTest, HitBoxGrowsAboutTheCentreAndShiftsByTheOffset) {
    auto l = box(100, 100, 100, 50);
    scene->addChild(l);
    // Set by hand because this layer is not added to any responder list, which would otherwise
    // switch it on.
    l->isTouchEnabled = true;
    EXPECT_TRUE(l->touchHit(100, 100)); // corner, on the edge
    EXPECT_FALSE(l->touchHit(99, 100));
    // The centre stays at x 150 while the half width grows from 50 to 100, so the box gains 50 on
    // either side.
    l->touchHitScaleX = 2; // box x: 50..250 in the world
    EXPECT_TRUE(l->touchHit(50, 120));
    EXPECT_FALSE(l->touchHit(49, 120));
    l->moveTouchOffset = Vec2(0, 30); // y: 130..180
    EXPECT_FALSE(l->touchHit(150, 120));
    EXPECT_TRUE(l->touchHit(150, 175));
    // From here on the same point is tested with one condition changed at a time. Each is put back
    // before the next, so a miss has a single cause.
    l->setVisible(false);
    EXPECT_FALSE(l->touchHit(150, 175));
    l->setVisible(true);
    l->isTouchEnabled = false;
    EXPECT_FALSE(l->touchHit(150, 175));
    l->isTouchEnabled = true;
    l->touchThroughTransparent = true; // no responders: never hit
    EXPECT_FALSE(l->touchHit(150, 175));
}

// The hit test decides who takes a touch, and after that the holder keeps it. A layer that hides,
// moves or disables itself in its began handler can therefore still rely on getting the end.
TEST_F(LayerTest, HolderHiddenOrMovedStillReceivesItsTouch) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    auto a = responder(root.get(), 0, 0, 100, 100, 1, "a");
    std::vector<std::string> seen;
    a->touchMovedHandler = [&](Layer*, float, float) { seen.push_back("moved"); };
    a->touchEndedHandler = [&](Layer*, float, float) { seen.push_back("ended"); };
    root->onTouch(TP::Began, 50, 50);
    // Each of these three changes alone would fail a new hit test. The touch also moves far from
    // the old box and the new one.
    a->setVisible(false);
    a->setPosition(500, 500);
    a->isTouchEnabled = false;
    root->onTouch(TP::Moved, 900, 600);
    root->onTouch(TP::Ended, 900, 600);
    EXPECT_EQ(seen, (std::vector<std::string>{"moved", "ended"}));
}

// Walks one dispatcher through phases arriving out of order, as when the end of a touch gets lost.
TEST_F(LayerTest, EndWithoutBeganAndSecondBeganAndInterceptedFlag) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    auto a = responder(root.get(), 0, 0, 100, 100, 1, "a");
    int ends = 0;
    a->touchEndedHandler = [&](Layer*, float, float) { ++ends; };
    // An end with no touch in progress is answered with true but delivered to no responder.
    EXPECT_TRUE(root->onTouch(TP::Ended, 50, 50));
    EXPECT_EQ(ends, 0);

    EXPECT_TRUE(root->onTouch(TP::Began, 50, 50));
    // The second Began is refused and leaves the first touch as it was: a still holds it and has
    // not been told of an end.
    EXPECT_FALSE(root->onTouch(TP::Began, 50, 50)); // a touch is still in progress
    EXPECT_EQ(ends, 0);
    // With the flag set, the next Began clears up the stuck touch. It delivers the missing end,
    // restores the holder's priority and resets the flag, but is itself refused. The Began after
    // that works normally.
    Layer::setGlobalTouchIntercepted(true);
    EXPECT_FALSE(root->onTouch(TP::Began, 50, 50)); // ends the stuck touch, refuses this one
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Layer::isGlobalTouchIntercepted());
    EXPECT_EQ(a->getTouchPriority(), 1);
    EXPECT_TRUE(root->onTouch(TP::Began, 50, 50));
    // One entry for the first Began and one for the last; the two refused ones did not reach a.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a"}));
}

// A responder that does not swallow still takes the touch, but the walk goes on to the next one.
// If none swallows it, the layer's own handler runs last and its result becomes the answer.
TEST_F(LayerTest, NonSwallowingHolderLetsLaterRespondersAndTheLayerRun) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    root->touchBeganHandler = [this](Layer*, float, float) { journal.push_back("root"); return false; };
    auto a = responder(root.get(), 0, 0, 100, 100, 2, "a");
    auto b = responder(root.get(), 0, 0, 100, 100, 1, "b");
    // a is asked first because of its higher priority, so the flag has to be on a for b to be
    // reached at all.
    a->swallowTouch = false;
    EXPECT_TRUE(root->onTouch(TP::Began, 50, 50)); // b swallows and answers; root's handler not reached
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    root->onTouch(TP::Ended, 50, 50);
    // Changed between touches, once the first has ended. Now neither responder stops the walk, and
    // the root's false is what the caller sees.
    b->swallowTouch = false;
    journal.clear();
    EXPECT_FALSE(root->onTouch(TP::Began, 50, 50)); // the root's own handler answers
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "root"}));
}

// After a refusal no end will arrive from outside, so the dispatcher must undo everything itself:
// holders are told the touch is over, priorities go back and the flags are cleared.
TEST_F(LayerTest, ARefusedTouchLeavesNothingInProgress) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    auto a = responder(root.get(), 0, 0, 100, 100, 2, "a");
    auto b = responder(root.get(), 0, 0, 100, 100, 1, "b");
    a->swallowTouch = false;
    int aEnds = 0;
    a->touchEndedHandler = [&](Layer*, float, float) { ++aEnds; };
    // Captured by reference, so flipping it later changes b's answer without installing a new
    // handler.
    bool refuseB = true;
    b->touchBeganHandler = [&](Layer*, float, float) { return !refuseB; };
    // b refuses: the platform sends nothing more of this touch.
    EXPECT_FALSE(root->onTouch(TP::Began, 50, 50));
    // Both are checked: a accepted the touch before b refused it, and b was the one that refused.
    EXPECT_EQ(a->getTouchPriority(), 2);
    EXPECT_EQ(b->getTouchPriority(), 1);
    EXPECT_EQ(aEnds, 1); // a had taken it and is told the touch is over
    EXPECT_FALSE(root->touchHasBegan);
    EXPECT_FALSE(a->touchHasBegan);
    // The next touch is dispatched normally.
    refuseB = false;
    EXPECT_TRUE(root->onTouch(TP::Began, 50, 50));
    EXPECT_EQ(b->getTouchPriority(), MAX_TOUCH_PRIORITY);
    root->onTouch(TP::Ended, 50, 50);
    EXPECT_EQ(b->getTouchPriority(), 1);
    // One end from the refused touch and one from the completed touch just above, during which a
    // was again a holder beside b.
    EXPECT_EQ(aEnds, 2);
    // The layer's own handler refusing leaves it idle too.
    root->touchBeganHandler = [](Layer*, float, float) { return false; };
    // (500, 500) is outside both 100 x 100 boxes, so no responder is asked and the root's handler
    // decides.
    EXPECT_FALSE(root->onTouch(TP::Began, 500, 500));
    EXPECT_FALSE(root->touchHasBegan);
}

// The responder list holds plain pointers and owns nothing. Either side may be destroyed first,
// and the other must then no longer refer to it.
TEST_F(LayerTest, RespondersRemovedAllAtOnceKeepTheirFieldsAndOutliveTheirDispatcher) {
    auto dispatcher = box(0, 0, 960, 640);
    auto a = box(0, 0, 10, 10);
    a->setTouchPriority(3);
    dispatcher->addToTouchResponders(a.get());
    // Empties the list but leaves the responders' own fields alone, unlike
    // removeFromTouchResponders.
    dispatcher->removeAllTouchResponders();
    EXPECT_TRUE(dispatcher->getTouchResponders().empty());
    EXPECT_TRUE(a->isTouchEnabled);
    EXPECT_EQ(a->getTouchDispatcher(), dispatcher.get());
    // The dispatcher was not added to a scene, so this was the last reference and the layer is
    // destroyed here.
    dispatcher = nullptr; // gone: the field is no longer followed
    EXPECT_EQ(a->getTouchDispatcher(), nullptr);
    // Changing the priority of a registered layer re-sorts its dispatcher's list, so this call
    // must cope with a dispatcher that no longer exists.
    a->setTouchPriority(5);
    EXPECT_EQ(a->getTouchPriority(), 5);
    auto other = box(0, 0, 960, 640);
    other->addToTouchResponders(a.get());
    EXPECT_EQ(other->getTouchResponders(), (std::vector<Layer*>{a.get()}));
    a = nullptr; // leaves the list of the layer that holds it
    EXPECT_TRUE(other->getTouchResponders().empty());
}

TEST_F(LayerTest, SafeActionMakesTheLayerUntouchableUntilItEnds) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    auto low = responder(root.get(), 0, 0, 100, 100, 1, "low");
    auto high = responder(root.get(), 0, 0, 100, 100, 2, "high");
    // While the action runs, the layer fails its hit test and the touch goes to the lower
    // responder beneath it.
    high->runActionSafe(DelayTime::create(0.5f));
    frames(1);
    root->onTouch(TP::Began, 50, 50);
    root->onTouch(TP::Ended, 50, 50);
    // 40 frames of 1/60 s are about 0.67 s, more than the 0.5 s the action takes.
    frames(40);
    EXPECT_TRUE(high->isTouchEnabled);
    root->onTouch(TP::Began, 50, 50);
    root->onTouch(TP::Ended, 50, 50);
    EXPECT_EQ(journal, (std::vector<std::string>{"low", "high"}));

    // A second safe action replaces the first and restores the state the first had saved.
    high->runActionSafe(DelayTime::create(1));
    frames(1);
    // The layer is untouchable at this moment because of the first action. If the second saved
    // that state as the one to restore, the layer would stay untouchable after it ended.
    high->runActionSafe(DelayTime::create(0.1f));
    frames(1);
    EXPECT_FALSE(high->isTouchEnabled);
    // The second action needs about 6 frames and gets 11. The first would have needed 60, so the
    // layer is touchable again because of the second.
    frames(10);
    EXPECT_TRUE(high->isTouchEnabled);
}

// One call builds four layers, nested one included, covering a missing picture for a button, a
// missing picture for a plain sprite layer, and an entry with a size but no image.
TEST_F(LayerTest, LayoutBuildsChildrenInOrderAndLogsBadEntries) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    bool clicked = false;
    LayoutEntry nested;
    nested.className = "Layer";
    nested.width = 10.f;
    nested.height = 10.f;
    nested.tag = 7;
    // A touch value of -1 builds the child without registering it as a responder; other values
    // used here become its touch priority.
    nested.touch = -1;
    LayoutEntry missingImage{.className = "ButtonLayer",
                             .image = std::string("nowhere/missing.png"),
                             .x = 10,
                             .y = 20,
                             .tag = 3,
                             .z = 2,
                             .touch = 4,
                             .attributes = {{"isTouchEnabled", false},
                                            {"minClickInterval", 1},
                                            {"clickHandler", ClickHandler([&](ButtonLayer*) { clicked = true; })}}};
    // Carries no tag on purpose, which accounts for the single invalid tag line expected in the
    // log.
    LayoutEntry sized{.className = "SpriteLayer",
                      .width = 100.f,
                      .height = 60.f,
                      .x = 200,
                      .y = 100,
                      .visible = false,
                      .scale = 2.f,
                      .z = 1,
                      .touch = -1,
                      .layout = {nested}};
    LayoutEntry missingPicture{.className = "SpriteLayer", .image = std::string("nowhere/picture.png"), .x = 30, .y = 40,
                               .tag = 5, .touch = -1};
    root->layout({missingImage, missingPicture, sized});

    EXPECT_EQ(countLog("=======invalid image path:------>\tnowhere/missing.png"), 1);
    EXPECT_EQ(countLog("=======invalid tag:------>\tnil"), 1);
    auto* button = dynamic_cast<ButtonLayer*>(root->getChildByTag(3));
    ASSERT_NE(button, nullptr);
    // A button without its picture stands in its place, drawn from a stand-in.
    ASSERT_NE(button->getSprite(), nullptr);
    EXPECT_EQ(button->getContentSize(), Size(100, 100));
    // The entry's x and y name the lower-left corner, while the button stands by its centre: 10 +
    // 100 / 2 = 60 and 20 + 100 / 2 = 70.
    EXPECT_EQ(button->getPosition(), Vec2(60, 70));
    // A picture only shown leaves an empty box, not a window-sized trap.
    auto* picture = dynamic_cast<SpriteLayer*>(root->getChildByTag(5));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSprite(), nullptr);
    EXPECT_EQ(picture->getContentSize(), Size());
    // With a size of zero, the centre and the lower-left corner are the same point, so x and y
    // arrive unchanged.
    EXPECT_EQ(picture->getPosition(), Vec2(30, 40));
    EXPECT_EQ(countLog("=======invalid image path:------>\tnowhere/picture.png"), 1);
    EXPECT_EQ(button->getLocalZOrder(), 2);
    EXPECT_EQ(button->getTouchPriority(), 4);
    // The other two entries have touch -1, so the button is the sole responder.
    EXPECT_EQ(root->getTouchResponders(), (std::vector<Layer*>{button}));
    EXPECT_FALSE(button->isTouchEnabled); // the attribute overrides what registration set
    EXPECT_FLOAT_EQ(button->minClickInterval, 1);
    ASSERT_TRUE(button->clickHandler);
    // Called directly, since the button is disabled by its attribute and would not take a touch.
    button->clickHandler(button);
    EXPECT_TRUE(clicked);

    // The third child has no tag to look it up by, so it is found by ruling out the other two.
    Node* shown = nullptr;
    for (auto& c : root->getChildren())
        if (c.get() != button && c.get() != picture) shown = c.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPosition(), Vec2(250, 130)); // centred on its box
    EXPECT_FALSE(shown->isVisible());
    // The scale of 2 does not enter the position above: 200 + 100 / 2 and 100 + 60 / 2 use the
    // unscaled size.
    EXPECT_FLOAT_EQ(shown->getScale(), 2);
    auto* inner = dynamic_cast<Layer*>(shown->getChildByTag(7));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getContentSize(), Size(10, 10));
    EXPECT_EQ(dynamic_cast<Layer*>(shown)->getTouchResponders().size(), 0u);
}

// Without an image the entry's frame name gives the picture: a sprite layer takes it as its
// sprite, a button as its normal state.
TEST_F(LayerTest, LayoutTakesANamedFrameWhenNoImageIsGiven) {
    auto sheet = fwtest::solidTexture(64, 32, 0xff00ff00u);
    // The frame is a 24 x 16 part of the 64 x 32 sheet, so a layer sized from the whole sheet
    // would be noticed below.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFrame("icon-frame", sheet, Rect(8, 4, 24, 16)));
    auto root = box(0, 0, 960, 640);
    root->layout({{.className = "SpriteLayer", .spriteFrameName = std::string("icon-frame"), .x = 10, .y = 10, .tag = 1},
                  {.className = "ButtonLayer", .spriteFrameName = std::string("icon-frame"), .x = 100, .y = 10, .tag = 2},
                  {.className = "SpriteLayer",
                   .spriteFrameName = std::string("no-such-frame"),
                   .width = 5.f,
                   .height = 5.f,
                   .tag = 3}});
    auto* sprite = dynamic_cast<SpriteLayer*>(root->getChildByTag(1));
    auto* button = dynamic_cast<ButtonLayer*>(root->getChildByTag(2));
    auto* missing = dynamic_cast<SpriteLayer*>(root->getChildByTag(3));
    ASSERT_TRUE(sprite && button && missing);
    ASSERT_NE(sprite->getSprite(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(24, 16));
    // The lower-left corner (10, 10) plus half of the frame's 24 x 16 gives (22, 18).
    EXPECT_EQ(sprite->getPosition(), Vec2(22, 18));
    EXPECT_EQ(button->getStateSprite("normal"), button->getSprite());
    EXPECT_EQ(button->getContentSize(), Size(24, 16));
    // An unknown frame name leaves the layer without a sprite, and its size then comes from the
    // entry's width and height.
    EXPECT_EQ(missing->getSprite(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(5, 5));
    // The cache is reached through getInstance and not owned by this test, so the frame is taken
    // out again.
    SpriteFrameCache::getInstance().removeSpriteFrameByName("icon-frame");
}

// An unknown class drops the whole entry, while an unknown attribute drops just that attribute and
// the layer is still built.
TEST_F(LayerTest, LayoutOfAnUnknownClassOrAttributeIsLoggedAndSkipped) {
    auto root = box(0, 0, 960, 640);
    root->layout({LayoutEntry{.className = "NoSuchLayer", .tag = 1},
                  LayoutEntry{.className = "Layer", .tag = 2, .attributes = {{"noSuchField", true}}}});
    EXPECT_EQ(root->getChildByTag(1), nullptr);
    EXPECT_NE(root->getChildByTag(2), nullptr);
    EXPECT_TRUE(logHas("NoSuchLayer"));
    EXPECT_TRUE(logHas("noSuchField"));
}

TEST_F(LayerTest, PlatformTouchesReachOnlyTheDispatchingRoot) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    auto a = responder(root.get(), 0, 0, 100, 100, 1, "a");
    root->enableTouchDispatching(true);
    director().dispatchTouch(TP::Began, {50, 50});
    director().dispatchTouch(TP::Ended, {50, 50});
    // Takes the root off the platform's touches. Its responder list is untouched, but the second
    // pair of events no longer arrives, so the journal keeps a single entry.
    root->enableTouchDispatching(false);
    director().dispatchTouch(TP::Began, {50, 50});
    director().dispatchTouch(TP::Ended, {50, 50});
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(LayerTest, AndroidDiscardsBackgroundTouchesAndAsksBeforeQuitting) {
    G::isAndroid = true;
    G::isBackground = true;
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    // Refused before any dispatching, so no touch is left in progress.
    EXPECT_FALSE(root->onTouch(TP::Began, 10, 10));
    EXPECT_EQ(countLog("++++++ discard touch events when application is in background ++++++"), 1);
    EXPECT_FALSE(root->touchHasBegan);
    G::isBackground = false;

    root->enableKeypadHandling(true);
    // The menu key must not open the dialog; the back key below does.
    director().dispatchKey(KeyCode::Menu);
    frames(2);
    EXPECT_FALSE(alerts::isShowing());
    director().dispatchKey(KeyCode::Back);
    frames(2);
    ASSERT_TRUE(alerts::isShowing());
    EXPECT_TRUE(logHas("Are you sure you want to quit the game? Your current progress will be lost."));
    ASSERT_TRUE(alerts::answerTop(false));
    // As many frames as after the yes answer below, so an end that merely came late would show up
    // here.
    frames(20);
    EXPECT_FALSE(director().hasEnded());
    director().dispatchKey(KeyCode::Back);
    frames(2);
    ASSERT_TRUE(alerts::answerTop(true));
    frames(20);
    EXPECT_TRUE(director().hasEnded());
}

// Relies on FrameworkTest::SetUp having set isAndroid to false. The same back key opens the dialog
// in the test above.
TEST_F(LayerTest, KeypadHandlingDoesNothingOutsideAndroid) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    root->enableKeypadHandling(true);
    director().dispatchKey(KeyCode::Back);
    frames(2);
    EXPECT_FALSE(alerts::isShowing());
}

class EventLayer : public Layer {
  public:
    // The overrides follow this pointer without checking it, so it must be set before the layer
    // enters a scene.
    std::vector<std::string>* journal = nullptr;
    void onEnterTransitionFinish() override { journal->push_back("enterFinish"); }
    void onExitTransitionStart() override { journal->push_back("exitStart"); }
    void onCleanup() override { journal->push_back("cleanup"); }
};

TEST_F(LayerTest, NodeEventsReachTheOverridableOperations) {
    // Declared before the layer and therefore destroyed after it, so the layer's pointer stays
    // valid for as long as the layer lives.
    std::vector<std::string> j;
    Ref<EventLayer> l(new EventLayer);
    l->journal = &j;
    // The fixture's scene is already running, so adding the layer is enough to fire the enter
    // event. Removing it then gives the exit event followed by the cleanup.
    scene->addChild(l);
    l->removeFromParent();
    EXPECT_EQ(j, (std::vector<std::string>{"enterFinish", "exitStart", "cleanup"}));
}

} // namespace

namespace {

// A strict layer is hit where its picture is drawn: any visible sprite of its subtree.
TEST_F(LayerTest, StrictHitTestLooksAtEveryVisibleSpriteOfTheSubtree) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    // A girl drawn by child layers only: a 100 x 100 layer with two nested sprite layers, the
    // head at its top left and the body at its bottom right.
    auto girl = responder(root.get(), 100, 100, 100, 100, 1, "girl");
    girl->touchThroughTransparentStrict = true;
    auto head = SpriteLayer::create(fwtest::solidSprite(40, 40));
    // The 40 x 40 head is centred here and covers 100..140 by 160..200 in the world.
    head->setPosition(20, 80);
    girl->addChild(head);
    auto body = Layer::create();
    body->setContentSize(Size(50, 50));
    // Puts the body at 150..200 by 100..150 in the world. The body has no picture of its own, so a
    // hit there depends on the search going down to the grandchild.
    body->setPosition(50, 0);
    girl->addChild(body);
    auto bodyPicture = SpriteLayer::create(fwtest::solidSprite(50, 50));
    bodyPicture->setPosition(25, 25);
    body->addChild(bodyPicture);
    // A button showing its second picture: the first sprite child is hidden and covers other pixels.
    auto button = responder(root.get(), 400, 100, 100, 100, 1, "button");
    button->touchThroughTransparentStrict = true;
    auto hidden = fwtest::solidSprite(50, 100);
    // Covers 400..450 in the world, while the shown picture covers 450..500. A test that looked at
    // the first sprite child alone would give the wrong answer for both button cases.
    hidden->setPosition(25, 50);
    hidden->setVisible(false);
    button->addChild(hidden);
    auto shown = fwtest::solidSprite(50, 100);
    shown->setPosition(75, 50);
    button->addChild(shown);

    struct Case {
        const char* what;
        Layer* layer;
        Vec2 p;
        bool hit;
    };
    for (Case c : {Case{"head", girl.get(), {115, 185}, true}, Case{"body, a grandchild", girl.get(), {175, 120}, true},
                   Case{"between head and body", girl.get(), {115, 115}, false},
                   Case{"shown picture", button.get(), {480, 150}, true},
                   Case{"under the hidden picture only", button.get(), {420, 150}, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.layer->touchHit(c.p.x, c.p.y), c.hit);
    }
    // Hiding the body layer hides its picture from the test too.
    body->setVisible(false);
    // The same point was a hit in the table above. The picture itself is still visible; it is its
    // hidden parent that rules it out.
    EXPECT_FALSE(girl->touchHit(175, 120));
}

// Suspending stops new touches but not the one in progress, whose holder still needs its end to
// get its priority back. Suspensions are counted, so nested callers do not resume each other's.
TEST_F(LayerTest, ASuspendedDispatchTakesNoNewTouchButFinishesTheOneInProgress) {
    auto root = box(0, 0, 960, 640);
    scene->addChild(root);
    auto a = responder(root.get(), 0, 0, 100, 100, 1, "a");
    int ends = 0;
    a->touchEndedHandler = [&](Layer*, float, float) { ++ends; };
    root->touchBeganHandler = [this](Layer*, float, float) { journal.push_back("root"); };

    EXPECT_TRUE(root->onTouch(TP::Began, 50, 50));
    root->suspendTouchDispatch();
    root->onTouch(TP::Ended, 50, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(a->getTouchPriority(), 1);
    // One point over the responder and one on empty floor: neither a nor the root's own handler
    // may run.
    for (Vec2 p : {Vec2(50, 50), Vec2(500, 500)}) {
        EXPECT_FALSE(root->onTouch(TP::Began, p.x, p.y));
        root->onTouch(TP::Ended, p.x, p.y);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    // Suspended twice, resumed twice.
    root->suspendTouchDispatch();
    // The suspension before the loop is still in force, so two are open here and one resume is not
    // enough.
    root->resumeTouchDispatch();
    EXPECT_TRUE(root->isTouchDispatchSuspended());
    root->resumeTouchDispatch();
    root->resumeTouchDispatch(); // one too many changes nothing
    EXPECT_FALSE(root->isTouchDispatchSuspended());
    EXPECT_TRUE(root->onTouch(TP::Began, 50, 50));
    root->onTouch(TP::Ended, 50, 50);
    // One balanced pair after the surplus resume, to show that the count still works as before.
    root->suspendTouchDispatch();
    root->resumeTouchDispatch();
    EXPECT_TRUE(root->onTouch(TP::Began, 500, 500));
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a", "root"}));
}

// A holder leaving the list in mid-touch would otherwise keep the maximum priority, and with it
// the front place once it is added again.
TEST_F(LayerTest, AResponderRemovedWhileItHoldsATouchGetsItsPriorityBack) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all removed" : "one removed");
        journal.clear();
        auto root = box(0, 0, 960, 640);
        scene->addChild(root);
        auto holder = responder(root.get(), 0, 0, 100, 100, 3, "holder");
        auto other = responder(root.get(), 200, 200, 100, 100, 1, "other");
        root->onTouch(TP::Began, 50, 50);
        ASSERT_EQ(holder->getTouchPriority(), MAX_TOUCH_PRIORITY);
        if (all) root->removeAllTouchResponders();
        else root->removeFromTouchResponders(holder.get());
        EXPECT_EQ(holder->getTouchPriority(), 3);
        // The root's touch is still open although its holder has gone. Ending it lets the next
        // Began be accepted.
        root->onTouch(TP::Ended, 50, 50);
        // Added again, it is tried by its hit test like any other.
        root->addToTouchResponders(holder.get());
        // In the one removed case this layer is still on the list, so adding it a second time must
        // do no harm: the journal shows it once.
        root->addToTouchResponders(other.get());
        // Outside the holder's box and inside the other's 200..300. The touch would go to the
        // wrong layer if the holder were still treated as holding one.
        root->onTouch(TP::Began, 250, 250);
        root->onTouch(TP::Ended, 250, 250);
        EXPECT_EQ(journal, (std::vector<std::string>{"holder", "other"}));
        root->removeFromParent();
    }
}

} // namespace
