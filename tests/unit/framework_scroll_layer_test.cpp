// ScrollLayer: paging, border restriction, snap back, pick-up of tools across the direction and
// clicks of the touched item, on a three-page bench of 400 x 200 whose lower-left is the origin.
#include "framework/BenchLayer.h"
#include "framework/ScrollLayer.h"
#include "framework_fixture.h"
#include "native/Utils.h"

using namespace eng;
using fwtest::FrameworkTest;
using TP = TouchPhase;

namespace {

// Drives a three-page horizontal bench with whole gestures sent through a root layer. The bench's
// centre is at (200, 100), so at offset 0 touch points and container points have the same numbers;
// page n rests at offset -400 x (n - 1). What comes back is logged in pagings, by the paging
// callback, and in began, by the tools' actions. Snaps and glides take frames, so resting places
// are read after settle().
class ScrollLayerTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        root = box(0, 0, 960, 640);
        scene->addChild(root);
        bench = BenchLayer::create(400, 200, 3);
        bench->setPosition(200, 100);
        root->addChild(bench);
        bench->setTouchPriority(30);
        root->addToTouchResponders(bench.get());
        bench->onPagingDone = [this](ScrollLayer*, int now, int before) { pagings.push_back({now, before}); };
        // Page 1: a tool that can be picked up at x 10..50, another at 110..150, a bench
        // button that cannot at 210..250, and one that can above it at y 100..140.
        pick = addTool(1, 10, 10, true);
        pick2 = addTool(2, 110, 10, true);
        fixed = addTool(3, 210, 10, false);
        above = addTool(4, 210, 100, true);
    }
    // A tool is 40 x 40 and placed by its lower-left corner, but its position is its centre: (10,
    // 10) gives (30, 30). Place 3 appears in the began log as 103.
    Ref<ToolLayer> addTool(int place, float x, float y, bool canPickUp) {
        auto t = ToolLayer::create(fwtest::solidSprite(40, 40), {{"canPickUp", canPickUp}});
        int tag = 100 + place;
        t->addTouchBeganAction([this, tag](ToolLayer*, float, float) { began.push_back(tag); });
        bench->addTool(t, tag, 1, x, y, 1);
        return t;
    }
    // A gesture through the root: began at the first point, moves, ended at the last.
    void gesture(std::vector<Vec2> pts) {
        // The list must not be empty. With two or more points the last is sent as Moved and again
        // as Ended, so lifting the finger adds no movement.
        root->onTouch(TP::Began, pts.front().x, pts.front().y);
        for (size_t i = 1; i < pts.size(); ++i) root->onTouch(TP::Moved, pts[i].x, pts[i].y);
        root->onTouch(TP::Ended, pts.back().x, pts.back().y);
    }
    void settle() { frames(15); }
    float offsetX() const { return bench->getContentOffset().x; }

    Ref<Layer> root;
    Ref<BenchLayer> bench;
    Ref<ToolLayer> pick, pick2, fixed, above;
    std::vector<std::pair<int, int>> pagings;
    std::vector<int> began;
};

// A turn needs 400 x 0.125 = 50, and 50 itself is enough. The cases share one bench and start on
// pages 1, 1, 2, 3 and 3, each where the one before ended, so their order matters.
TEST_F(ScrollLayerTest, SwipeOfAnEighthOfThePageTurnsItOnePointLessSnapsBack) {
    struct Case {
        float dx;
        int page;
        std::vector<std::string> sounds;
    } cases[] = {
        {-49, 1, {}},
        {-50, 2, {"sfx/common/swipe left.mp3"}},
        {-120, 3, {"sfx/common/swipe left.mp3"}},
        {49, 3, {}},
        {50, 2, {"sfx/common/swipe right.mp3"}},
    };
    for (const Case& c : cases) {
        int before = bench->currentPage;
        auto* audio = dynamic_cast<NullAudioEngine*>(&AudioEngine::getInstance());
        audio->clearCalls();
        pagings.clear();
        gesture({{300, 180}, {300 + c.dx / 2, 180}, {300 + c.dx, 180}});
        EXPECT_EQ(bench->currentPage, c.page) << c.dx;
        EXPECT_EQ(playedEffects(), c.sounds) << c.dx;
        std::vector<std::pair<int, int>> expected;
        if (c.page != before) expected.push_back({c.page, before});
        EXPECT_EQ(pagings, expected) << c.dx;
        settle();
        EXPECT_FLOAT_EQ(offsetX(), -400.f * (c.page - 1)) << c.dx;
        EXPECT_TRUE(bench->isScrollEnded);
    }
}

// Both drags are 200 long, four times the 50 needed, so only the missing page stops the turn. The
// paging callback stays silent, but the sound still follows the finger's direction.
TEST_F(ScrollLayerTest, SwipePastEitherEndPlaysTheSoundAndKeepsThePage) {
    gesture({{100, 180}, {300, 180}}); // to the right on the first page
    EXPECT_EQ(bench->currentPage, 1);
    bench->currentPage = 3;
    bench->setContentOffset({-800, 0});
    gesture({{300, 180}, {100, 180}}); // to the left on the last page
    EXPECT_EQ(bench->currentPage, 3);
    EXPECT_TRUE(pagings.empty());
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"sfx/common/swipe right.mp3", "sfx/common/swipe left.mp3"}));
}

// Three quarters of 400 is 300, so the offset may run from 300 down to -800 - 300 = -1100. The
// limit itself can be reached; one point more changes nothing, and the release still brings the
// page back.
TEST_F(ScrollLayerTest, DraggingStopsThreeQuartersOfAPagePastEitherEnd) {
    root->onTouch(TP::Began, 20, 180);
    root->onTouch(TP::Moved, 320, 180);
    EXPECT_FLOAT_EQ(offsetX(), 300);
    root->onTouch(TP::Moved, 321, 180); // 301 past the start: refused, the offset stays
    EXPECT_FLOAT_EQ(offsetX(), 300);
    root->onTouch(TP::Ended, 321, 180);
    settle();
    EXPECT_FLOAT_EQ(offsetX(), 0);

    bench->currentPage = 3;
    bench->setContentOffset({-800, 0});
    root->onTouch(TP::Began, 380, 180);
    root->onTouch(TP::Moved, 80, 180);
    EXPECT_FLOAT_EQ(offsetX(), -1100);
    root->onTouch(TP::Moved, 79, 180);
    EXPECT_FLOAT_EQ(offsetX(), -1100);
    root->onTouch(TP::Ended, 79, 180);
    settle();
    EXPECT_FLOAT_EQ(offsetX(), -800);
}

// Scrolling starts at 6 along, not at 5. The offset counts from where the finger went down, not
// from where scrolling began: 306 - 300 = 6, then 302 - 300 = 2.
TEST_F(ScrollLayerTest, SmallAlongMovesDoNotStartScrolling) {
    root->onTouch(TP::Began, 300, 180);
    root->onTouch(TP::Moved, 305, 180);
    EXPECT_FLOAT_EQ(offsetX(), 0);
    EXPECT_FALSE(bench->isScrollMoving);
    root->onTouch(TP::Moved, 306, 180);
    EXPECT_FLOAT_EQ(offsetX(), 6);
    EXPECT_TRUE(bench->isScrollMoving);
    root->onTouch(TP::Moved, 302, 180); // once scrolling, small moves move too
    EXPECT_FLOAT_EQ(offsetX(), 2);
    root->onTouch(TP::Ended, 302, 180);
}

// The bench scrolls in x, so y is across: (30, 30) to (33, 61) is 31 across and 3 along. Until the
// pick-up the tool is only remembered in toolTouched and dimmed.
TEST_F(ScrollLayerTest, ADragOf31AcrossPicksUpTheToolAndTheRestMovesIt) {
    root->onTouch(TP::Began, 30, 30);
    EXPECT_EQ(bench->toolTouched.get(), pick.get());
    EXPECT_EQ(pick->getColor(), Utils::kDimColor);
    root->onTouch(TP::Moved, 33, 61);
    EXPECT_TRUE(bench->hasContainerItemTouched());
    EXPECT_EQ(pick->getTouchPriority(), MAX_TOUCH_PRIORITY);
    EXPECT_EQ(pick->getPosition(), Vec2(33, 61)); // the move at the pick-up reaches the tool
    EXPECT_EQ(pick->getColor(), Color3B::WHITE);
    EXPECT_EQ(began, (std::vector<int>{101}));
    // 170 along is far more than a scroll needs, so the offset of 0 shows that a held tool keeps
    // the container still.
    root->onTouch(TP::Moved, 200, 400);
    EXPECT_EQ(pick->getPosition(), Vec2(200, 400));
    EXPECT_FLOAT_EQ(offsetX(), 0);
    root->onTouch(TP::Ended, 200, 400);
    EXPECT_FALSE(bench->hasContainerItemTouched());
    EXPECT_EQ(pick->getTouchPriority(), 1);
    settle();
    EXPECT_EQ(pick->getPosition(), Vec2(30, 30));
    EXPECT_EQ(bench->currentPage, 1);
    EXPECT_EQ(began, (std::vector<int>{101})); // no click after a pick-up
}

TEST_F(ScrollLayerTest, PickUpThresholdsByDeviceClass) {
    struct Case {
        bool tablet;
        float across;
        bool picked;
    } cases[] = {{false, 29, false}, {false, 30, true}, {true, 29, false}, {true, 30, true}};
    for (const Case& c : cases) {
        G::isIPAD = c.tablet;
        root->onTouch(TP::Began, 30, 30);
        root->onTouch(TP::Moved, 30, 30 + c.across);
        EXPECT_EQ(bench->hasContainerItemTouched(), c.picked) << c.tablet << " " << c.across;
        root->onTouch(TP::Ended, 30, 30 + c.across);
        // A tool left at (30, 60) would cover y 40 to 80 and the next Began at (30, 30) would miss
        // it, so it has to glide home first.
        settle();
    }
}

// 90 across is past the threshold of 30 and more than the movement along, so only the limit of 50
// along is left to refuse the pick-up.
TEST_F(ScrollLayerTest, AlongMovementAboveAnEighthOfThePageIsNoPickUp) {
    root->onTouch(TP::Began, 30, 30);
    root->onTouch(TP::Moved, 81, 120); // across 90 > along 51, but 51 > 400 x 0.125
    EXPECT_FALSE(bench->hasContainerItemTouched());
    root->onTouch(TP::Ended, 81, 120);
}

// The finger goes down ten points above the tool's top edge at y 50, so the tool has to be found
// from the path. A third of the way to (132, 29) is about (130.7, 49.7), just inside it.
TEST_F(ScrollLayerTest, ADragFromAGapPicksUpTheToolAThirdOfTheWayAlong) {
    root->onTouch(TP::Began, 130, 60); // just above the second tool
    EXPECT_EQ(bench->toolTouched, nullptr);
    root->onTouch(TP::Moved, 132, 29);
    EXPECT_TRUE(bench->hasContainerItemTouched());
    EXPECT_EQ(pick2->getTouchPriority(), MAX_TOUCH_PRIORITY);
    EXPECT_EQ(began, (std::vector<int>{102}));
    root->onTouch(TP::Ended, 132, 29);
}

// The item under the finger at Began decides, so the movable tool isn't taken although the drag
// ends on its centre. 90 across doesn't spoil the click, which is limited by the movement along,
// here 0.
TEST_F(ScrollLayerTest, ADragAcrossFromAToolThatCannotMovePicksNothingAndClicksIt) {
    root->onTouch(TP::Began, 230, 30);
    root->onTouch(TP::Moved, 230, 120); // crosses the movable tool above
    EXPECT_FALSE(bench->hasContainerItemTouched());
    EXPECT_TRUE(began.empty()); // the button acts only when the finger is lifted
    root->onTouch(TP::Ended, 230, 120);
    EXPECT_EQ(began, (std::vector<int>{103}));
    EXPECT_EQ(fixed->getColor(), Color3B::WHITE);
    EXPECT_EQ(above->getPosition(), Vec2(230, 120));
}

// For the case of 21 the finger goes 10.5 out and 10.5 back: it ends with no displacement, and
// only the sum rules out the click. The limits, 20 and 30, are themselves still clicks.
TEST_F(ScrollLayerTest, ClickThresholdsByDeviceClass) {
    struct Case {
        bool tablet;
        float along;
        bool clicked;
    } cases[] = {{false, 20, true}, {false, 21, false}, {true, 30, true}, {true, 31, false}};
    for (const Case& c : cases) {
        G::isIPAD = c.tablet;
        began.clear();
        // There and back: the movement is summed, the finger ends where it started.
        gesture({{230, 30}, {230 + c.along / 2, 30}, {230, 30}});
        EXPECT_EQ(!began.empty(), c.clicked) << c.tablet << " " << c.along;
        settle();
    }
}

// Released normally, a drag of -200 would turn to page 2, since 50 is enough; Cancelled drops the
// turn and its sound.
TEST_F(ScrollLayerTest, ACancelledGestureTurnsNoPageAndPutsTheToolDown) {
    root->onTouch(TP::Began, 300, 180);
    root->onTouch(TP::Moved, 100, 180);
    root->onTouch(TP::Cancelled, 100, 180);
    settle();
    EXPECT_EQ(bench->currentPage, 1);
    EXPECT_FLOAT_EQ(offsetX(), 0);
    EXPECT_TRUE(playedEffects().empty());

    root->onTouch(TP::Began, 30, 30);
    root->onTouch(TP::Moved, 30, 70);
    ASSERT_TRUE(bench->hasContainerItemTouched());
    root->onTouch(TP::Cancelled, 30, 70);
    EXPECT_FALSE(bench->hasContainerItemTouched());
    settle();
    EXPECT_EQ(pick->getPosition(), Vec2(30, 30));
    // The next gesture is a normal one.
    gesture({{30, 30}, {30, 70}, {60, 300}});
    EXPECT_EQ(began, (std::vector<int>{101, 101}));
}

TEST_F(ScrollLayerTest, LayoutAttributesSetTheScrollFields) {
    root->layout({{.className = "ScrollLayer",
                   .width = 300,
                   .height = 200,
                   .tag = 40,
                   .touch = 1,
                   .attributes = {{"direction", SCROLL_DIRECTION_VERTICAL},
                                  {"pages", 4},
                                  {"paginated", true},
                                  {"paginateFactor", 0.25},
                                  {"currentPage", 2}}}});
    auto* s = dynamic_cast<ScrollLayer*>(root->getChildByTag(40));
    ASSERT_NE(s, nullptr);
    // The container is sized from the fields as they stand: 4 pages x 200 give a height of 800,
    // and after the change of direction 4 x 300 give a width of 1200.
    s->setupScroll();
    EXPECT_EQ(s->direction, SCROLL_DIRECTION_VERTICAL);
    EXPECT_EQ(s->pages, 4);
    EXPECT_EQ(s->currentPage, 2);
    EXPECT_FLOAT_EQ(s->paginateFactor, 0.25f);
    EXPECT_EQ(s->container->getContentSize(), Size(300, 800));
    EXPECT_EQ(s->scrollView->getDirection(), ScrollView::Direction::Vertical);
    // Set up again after a change: the window and the container follow.
    s->direction = SCROLL_DIRECTION_HORIZONTAL;
    s->setupScroll();
    EXPECT_EQ(s->scrollView->getDirection(), ScrollView::Direction::Horizontal);
    EXPECT_EQ(s->container->getContentSize(), Size(1200, 200));
}

// The count is mended before the page number: 0 pages become 1, which makes the range 1..1 in the
// second message, and page 5 is brought to 1.
TEST_F(ScrollLayerTest, BadPageCountsAreLoggedAndMendedAtSetUp) {
    auto s = ScrollLayer::create();
    s->setContentSize(Size(300, 200));
    s->pages = 0;
    s->currentPage = 5;
    s->setupScroll();
    EXPECT_EQ(s->pages, 1);
    EXPECT_EQ(s->currentPage, 1);
    EXPECT_TRUE(logHas("ScrollLayer.setupScroll: 0 pages asked for; one is used"));
    EXPECT_TRUE(logHas("ScrollLayer.setupScroll: page 5 outside 1..1; the nearest is used"));
    EXPECT_EQ(s->container->getContentSize(), Size(300, 200));
}

// Scrolls without pages, with touches given straight to the list. A rest is allowed from window
// minus container, 300 - 900 = -600, up to 0; beyond that the release snaps to the nearer end.
class FreeScrollTest : public FrameworkTest {
  protected:
    // A vertical list of 100 x 300 whose container is 900 high, lower-left at the origin.
    void SetUp() override {
        FrameworkTest::SetUp();
        list = ScrollLayer::create();
        list->setContentSize(Size(100, 300));
        list->paginated = false;
        list->direction = SCROLL_DIRECTION_VERTICAL;
        list->setupScroll();
        EXPECT_EQ(list->container->getContentSize(), Size(100, 300));
        list->containerSize = Size(100, 900);
        list->container->setContentSize(list->containerSize);
        list->setPosition(50, 150);
        scene->addChild(list);
    }
    void drag(float fromY, float toY) {
        list->onTouch(TP::Began, 50, fromY);
        list->onTouch(TP::Moved, 50, toY);
        list->onTouch(TP::Ended, 50, toY);
        frames(15);
    }
    Ref<ScrollLayer> list;
};

// The offset follows the finger: -300 + 100 = -200 stays, -200 + 230 = 30 is above 0, and -500 -
// 200 = -700 is below -600.
TEST_F(FreeScrollTest, SnapsBackOnlyWhenDraggedPastAnEnd) {
    list->setContentOffset({0, -300});
    drag(100, 200); // within the ends
    EXPECT_FLOAT_EQ(list->getContentOffset().y, -200);
    drag(50, 280); // past the top of the range: back to 0
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0);
    list->setContentOffset({0, -500});
    drag(250, 50); // below -600: back to -600
    EXPECT_FLOAT_EQ(list->getContentOffset().y, -600);
    EXPECT_TRUE(playedEffects().empty());
}

// A list grows its container as it adds items, without telling the layer.
TEST_F(FreeScrollTest, AContainerEnlargedDirectlySnapsToItsOwnEnd) {
    // containerSize keeps 900 here. The end is 300 - 1200 = -900 and the drag leads to -1000; an
    // end taken from containerSize would give -600.
    list->container->setContentSize(Size(100, 1200));
    list->setContentOffset({0, -800});
    drag(250, 50); // below -900: back to -900, not to the size set up first
    EXPECT_FLOAT_EQ(list->getContentOffset().y, -900);
}

// The direction is left at its default, horizontal. A window of 300 on a container of 700 rests
// between -400 and 0; the third drag would lead from -290 to -530 and ends at -400.
TEST_F(FreeScrollTest, HorizontalListSnapsToItsEnds) {
    auto row = ScrollLayer::create();
    row->setContentSize(Size(300, 100));
    row->paginated = false;
    row->setupScroll();
    row->containerSize = Size(700, 100);
    row->container->setContentSize(row->containerSize);
    row->setPosition(150, 50);
    scene->addChild(row);
    row->onTouch(TP::Began, 100, 50);
    row->onTouch(TP::Moved, 200, 50);
    row->onTouch(TP::Ended, 200, 50);
    frames(15);
    EXPECT_FLOAT_EQ(row->getContentOffset().x, 0);
    row->onTouch(TP::Began, 290, 50);
    row->onTouch(TP::Moved, 10, 50);
    row->onTouch(TP::Moved, 0, 50);
    row->onTouch(TP::Ended, 0, 50);
    EXPECT_FLOAT_EQ(row->getContentOffset().x, -290);
    frames(15);
    EXPECT_FLOAT_EQ(row->getContentOffset().x, -290); // within 300 - 700
    row->onTouch(TP::Began, 290, 50);
    row->onTouch(TP::Moved, 100, 50);
    row->onTouch(TP::Moved, 50, 50);
    row->onTouch(TP::Ended, 50, 50);
    frames(15);
    EXPECT_FLOAT_EQ(row->getContentOffset().x, -400);
}

} // namespace

namespace {

// A vertical three-page bench of 100 x 200, page 1 on top, lower-left at the origin; a tool that
// cannot be picked up at (10, 20) of page 1 and one that can at (10, 120) of page 1.
class VerticalPagingTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        root = box(0, 0, 960, 640);
        scene->addChild(root);
        bench = BenchLayer::create(100, 200, 3);
        // create() has set the bench up horizontally, so setupScroll() must run again once the
        // direction is changed. The container is then 600 high, with page 1 at y 400 to 600.
        bench->direction = SCROLL_DIRECTION_VERTICAL;
        bench->setupScroll();
        bench->setPosition(50, 100);
        root->addChild(bench);
        root->addToTouchResponders(bench.get());
        bench->onPagingDone = [this](ScrollLayer*, int now, int before) { pagings.push_back({now, before}); };
        // The place given to addTool() is replaced by a centre: 400 + y + 20 gives heights 440 and
        // 540, which at page 1's offset of -400 the finger finds at y 40 and 140.
        for (auto [place, y, canPickUp] : {std::tuple{1, 20.f, false}, std::tuple{2, 120.f, true}}) {
            auto t = ToolLayer::create(fwtest::solidSprite(40, 40), {{"canPickUp", canPickUp}});
            const int tag = 100 + place;
            t->addTouchBeganAction([this, tag](ToolLayer*, float, float) { began.push_back(tag); });
            bench->addTool(t, tag, 1, 10, 0, 1);
            // Page 1 is the top of the container.
            t->setPosition(30, 400 + y + 20);
            tools.push_back(t);
        }
    }
    void gesture(std::vector<Vec2> pts) {
        root->onTouch(TP::Began, pts.front().x, pts.front().y);
        for (size_t i = 1; i < pts.size(); ++i) root->onTouch(TP::Moved, pts[i].x, pts[i].y);
        root->onTouch(TP::Ended, pts.back().x, pts.back().y);
        frames(15);
    }
    float offsetY() const { return bench->getContentOffset().y; }

    Ref<Layer> root;
    Ref<BenchLayer> bench;
    std::vector<Ref<ToolLayer>> tools;
    std::vector<std::pair<int, int>> pagings;
    std::vector<int> began;
};

// Page n rests at -200 x (3 - n). The threshold is 200 x 0.125 = 25, and a swipe of 80 still turns
// one page only. Each case starts where the one before ended: pages 1, 2, 3, 3 and 2.
TEST_F(VerticalPagingTest, PageOneIsOnTopAndAnUpwardSwipeBringsTheNextPage) {
    EXPECT_FLOAT_EQ(offsetY(), -400); // set up on page 1
    struct Case {
        float dy;
        int page;
        const char* sound;
    } cases[] = {{25, 2, "sfx/common/swipe right.mp3"}, {80, 3, "sfx/common/swipe right.mp3"},
                 {24, 3, nullptr},                     {-25, 2, "sfx/common/swipe left.mp3"},
                 {-25, 1, "sfx/common/swipe left.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        auto* audio = dynamic_cast<NullAudioEngine*>(&AudioEngine::getInstance());
        audio->clearCalls();
        gesture({{90, 100}, {90, 100 + c.dy / 2}, {90, 100 + c.dy}});
        EXPECT_EQ(bench->currentPage, c.page);
        EXPECT_FLOAT_EQ(offsetY(), -200.f * (3 - c.page));
        EXPECT_EQ(playedEffects(), c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
    }
    EXPECT_EQ(pagings, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {2, 3}, {1, 2}}));
}

// 90 along is well over the 25 that turn a page, so it is the switch that holds the container.
// Clicks and pick-ups don't depend on it.
TEST_F(VerticalPagingTest, WithoutContainerMovingDragsMoveNothingButClicksAndPickUpsWork) {
    bench->enableContainerMoving = false;
    // A long drag and a swipe: no scrolling, no page turn, no snap, no sound.
    root->onTouch(TP::Began, 90, 100);
    root->onTouch(TP::Moved, 90, 190);
    EXPECT_FLOAT_EQ(offsetY(), -400);
    root->onTouch(TP::Ended, 90, 190);
    frames(15);
    EXPECT_FLOAT_EQ(offsetY(), -400);
    EXPECT_EQ(bench->currentPage, 1);
    EXPECT_TRUE(playedEffects().empty());
    // A tap on the fixed button clicks it.
    gesture({{30, 40}, {30, 45}});
    EXPECT_EQ(began, (std::vector<int>{101}));
    // A sideways drag from the gap beside the fixed button takes it, and the page stays.
    gesture({{80, 40}, {20, 42}});
    EXPECT_EQ(began, (std::vector<int>{101, 101}));
    EXPECT_FLOAT_EQ(offsetY(), -400);
    // Across is x here, so the drag was 60 across and 2 along. It set off the button's action, but
    // a button that can't be picked up keeps its place.
    EXPECT_EQ(tools[0]->getPosition(), Vec2(30, 440));
    // The movable one is picked up and follows the finger; the container stays.
    root->onTouch(TP::Began, 30, 140);
    root->onTouch(TP::Moved, 70, 142);
    root->onTouch(TP::Moved, 300, 300);
    EXPECT_EQ(tools[1]->getTouchPriority(), MAX_TOUCH_PRIORITY);
    root->onTouch(TP::Ended, 300, 300);
    frames(15);
    EXPECT_FLOAT_EQ(offsetY(), -400);
    EXPECT_TRUE(pagings.empty());
}

} // namespace
