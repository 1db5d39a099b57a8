// The play scenes' tool bench: sizes and layout of the three definitions, sub-tools, page turns
// through the menu's arrows only, the click interval and threshold, and the scan-through.
#include "framework/ButtonLayer.h"
#include "game/LayerBenchSec.h"
#include "game/config_bench.h"
#include "game_menu_fixture.h"

using namespace eng;
using menutest::MenuTest;
using TP = TouchPhase;

namespace {

// The three device classes the layouts differ by. The numeric value goes into the failure traces,
// so 0, 1 and 2 there read as Small, Tall and Tablet.
enum class Device { Small, Tall, Tablet };

class Bench : public MenuTest {
  protected:
    // Starts in the Small class, so a test that calls no use() gets a 562 point high bench. The
    // button pictures are 100 x 100, which is where the 50 (half a button) in the expected
    // positions comes from; the names follow the tag rule page * 100 + place.
    void SetUp() override {
        MenuTest::SetUp();
        use(Device::Small);
        for (const char* f : {"makeup", "dress", "spa"})
            for (int page = 1; page <= 3; ++page)
                for (int place = 1; place <= 5; ++place)
                    picture(std::string(f) + "/tools/buttons/" + std::to_string(page * 100 + place) + ".png", 100, 100);
        for (const char* sub : {"makeup/tools/buttons/102b.png", "makeup/tools/buttons/103b.png",
                                "makeup/tools/buttons/104b.png", "makeup/tools/buttons/105b.png",
                                "makeup/tools/buttons/201b.png", "makeup/tools/buttons/202b.png",
                                "dress/tools/buttons/102b.png", "spa/tools/buttons/1.png"})
            picture(sub, 60, 150);
    }
    // Call it before a bench is made: the definitions give other sizes and sub-tool places per
    // class, and the tests build a new bench after each switch.
    static void use(Device d) {
        switch (d) {
        case Device::Small: useDevice(640, 960); break;
        case Device::Tall: useDevice(640, 1136); break;
        case Device::Tablet: useDevice(1536, 2048); break;
        }
    }
    // The bench in a running scene's root, as a play scene hangs it: z 1200, priority 30, left
    // edge 2 points in, its top 100 points under the canvas top; the root's own touches counted.
    LayerBenchSec* mount(Ref<LayerBenchSec> bench) {
        // The fixture holds its own reference to the root, so a test can still ask it about touch
        // dispatch after its scene has been replaced.
        sceneRoot = Layer::create();
        sceneRoot->touchBeganHandler = [this](Layer*, float, float) { ++rootTouches; };
        sceneRoot->addChild(bench, 1200);
        sceneRoot->addToTouchResponders(bench.get());
        bench->setTouchPriority(30);
        // Comes after the z order and the priority are set, because without further arguments the
        // sub-tools are expected to carry the bench's own 1200 and 30.
        bench->attactSubTools(sceneRoot.get());
        Size s = bench->getContentSize();
        // The position is that of the centre. On Small the bench is 120 x 562 and the canvas 640 x
        // 960, so it stands at (62, 579): left edge at 2, top edge at 860.
        bench->setPosition(s.width / 2 + 2, G::canvasSize.height - 100 - s.height / 2);
        // Stored as new page first, old page second: {2, 1} is a turn from page 1 to page 2.
        bench->onPagingDone = [this](ScrollLayer*, int now, int before) { pagings.push_back({now, before}); };
        sceneRoot->enableTouchDispatching(true);
        auto scene = GameScene::create();
        scene->addChild(sceneRoot);
        Director::getInstance().runScene(scene);
        frames(1);
        return bench.get();
    }
    // Mounted and past its entry scan.
    LayerBenchSec* ready(Ref<LayerBenchSec> bench) {
        // The scan of a three-page bench takes 0.2 s of waiting and 0.4 s of scrolling, so 1.5 s
        // is well past it. Page reports and sounds up to then are dropped, and the test sees just
        // its own. The cast to a reference throws if the engine in use is not the null one.
        LayerBenchSec* b = mount(std::move(bench));
        seconds(1.5f);
        pagings.clear();
        dynamic_cast<NullAudioEngine&>(AudioEngine::getInstance()).clearCalls();
        return b;
    }
    // Counts the clicks of every button.
    void countClicks(LayerBenchSec* b) {
        // Adds an action beside those the tool already has, so a second call on the same bench
        // would record each click twice. The action runs when the bench accepts a click, not at
        // the bare touch: a tap that strays too far leaves the list empty.
        b->ergodicEachTool([this](ToolLayer* t) {
            t->addTouchBeganAction([this](ToolLayer* tool, float, float) { clicks.push_back(tool->getTag()); });
        });
    }
    // World position of a node's middle as it stands at the moment of the call. Take it again
    // after a page turn or a scan, since the buttons move with the container.
    static Vec2 centre(Node* n) {
        Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static void touch(TP phase, Vec2 p) { Director::getInstance().dispatchTouch(phase, p); }

    Ref<Layer> sceneRoot;
    int rootTouches = 0;
    std::vector<std::pair<int, int>> pagings;
    std::vector<int> clicks;
};

TEST_F(Bench, MakeupBenchSizesAndButtonPlacesByDeviceClass) {
    struct Case {
        Device device;
        float height, gap, fifthY;
    };
    // The numbers follow from 100 point buttons, the gap and a margin of 15 at both ends. Small:
    // the fifth record is at 15 + 4 * (100 + 8) = 447 and the height is 447 + 100 + 15 = 562.
    // Tablet: 15 + 4 * (100 + 12) = 463 and 578.
    for (Case c : {Case{Device::Small, 562, 8, 447}, Case{Device::Tall, 562, 8, 447}, Case{Device::Tablet, 578, 12, 463}}) {
        SCOPED_TRACE(int(c.device));
        use(c.device);
        Ref<LayerBenchSec> b = config_bench::createMakeupBench();
        EXPECT_EQ(b->getContentSize(), Size(120, c.height));
        EXPECT_FLOAT_EQ(config_bench::buttonGap(), c.gap);
        EXPECT_FLOAT_EQ(config_bench::recordY(5), c.fifthY);
        EXPECT_EQ(b->pages, 2);
        EXPECT_EQ(b->container->getContentSize(), Size(120, 2 * c.height));
        // Page 1 on top and shown; a button's top edge record-y under its page's top.
        EXPECT_EQ(b->getContentOffset(), Vec2(0, -c.height));
        // y runs upwards in a container two pages high, so places are subtracted from the page's
        // top edge. On Small button 5 of page 1 lies at 1124 - 447 - 50 = 627, and button 1 of
        // page 2 at 562 - 15 - 50 = 497.
        EXPECT_EQ(b->getTool(1, 5)->getPosition(), Vec2(60, 2 * c.height - c.fifthY - 50));
        EXPECT_EQ(b->getTool(2, 1)->getPosition(), Vec2(60, c.height - 15 - 50));
        EXPECT_TRUE(b->scrollView->isClippingToBounds());
        EXPECT_FALSE(b->enableContainerMoving);
        EXPECT_EQ(b->direction, SCROLL_DIRECTION_VERTICAL);
    }
}

TEST_F(Bench, MakeupBenchTagsSubToolsAndEmptyAnswers) {
    struct SubCase {
        Device device;
        int page, place;
        Vec2 centre; // base (510, 430), (510, 463), (638, 462) less the table's offsets
        Vec2 toolPoint;
    };
    const std::vector<SubCase> cases = {
        {Device::Small, 1, 2, {510, 310}, {5, 135}},   {Device::Small, 1, 3, {510, 300}, {20, 110}},
        {Device::Small, 1, 5, {450, 310}, {25, 140}},  {Device::Tall, 1, 2, {510, 363}, {5, 135}},
        {Device::Tall, 2, 2, {510, 263}, {10, 110}},   {Device::Tablet, 1, 3, {588, 362}, {20, 110}},
        {Device::Tablet, 2, 1, {588, 342}, {20, 80}},  {Device::Tablet, 1, 4, {588, 342}, {0, 140}},
    };
    for (const SubCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.device) << " " << c.page << "/" << c.place);
        use(c.device);
        Ref<LayerBenchSec> b = config_bench::createMakeupBench();
        ToolLayer* sub = b->getSubTool(c.page, c.place);
        ASSERT_NE(sub, nullptr);
        // The table holds places within the canvas; the origin moves them to where the canvas
        // begins on this device.
        EXPECT_EQ(sub->getPosition(), c.centre + G::canvasOrigin);
        EXPECT_EQ(sub->toolPointLocal, c.toolPoint);
        EXPECT_TRUE(sub->canPickUp);
        EXPECT_FALSE(sub->isVisible());
        EXPECT_EQ(b->getTool(c.page, c.place)->m_subTool.get(), sub);
    }
    // Built on the class of the last table row, Tablet. The tags and the empty answers below do
    // not depend on it.
    Ref<LayerBenchSec> b = config_bench::createMakeupBench();
    std::vector<int> tags;
    // The walk goes page by page and, within a page, by rising place. It visits the buttons and
    // leaves the sub-tools out, hence ten tags; comparing whole vectors checks the order as well.
    b->ergodicEachTool([&](ToolLayer* t) {
        tags.push_back(t->getTag());
        EXPECT_FALSE(t->canPickUp);
        EXPECT_EQ(t->defaultTouchSound, "sfx/common/bottom icon click.mp3");
    });
    EXPECT_EQ(tags, (std::vector<int>{101, 102, 103, 104, 105, 201, 202, 203, 204, 205}));
    // A place beyond the page and a button without a sub-tool both answer null, so callers have to
    // test the result before use.
    EXPECT_EQ(b->getTool(1, 6), nullptr);
    EXPECT_EQ(b->getSubTool(1, 1), nullptr);
    EXPECT_EQ(b->getSubTool(2, 3), nullptr);
    EXPECT_EQ(b->getSubTool(1, 2)->defaultTouchSound, "sfx/common/bottom icon click.mp3");
    // Only while the bench is built.
    EXPECT_EQ(ButtonLayer::getClassDefaultTouchSound(), "");
}

// Every sub-tool of the three benches on every device class: its centre (the base, canvas width
// − 130 and canvas height / 2 − 50 / 105 / 50, less the offsets of its record, worked out here
// by hand), its tool point and its picture.
TEST_F(Bench, EverySubToolStandsAtItsPlaceOfTheDeviceClass) {
    struct Place {
        Vec2 small, tall, tablet;
    };
    struct Case {
        const char* bench;
        // A function, not a finished bench, so that the bench is built after use(d) has chosen the
        // device class.
        Ref<LayerBenchSec> (*make)();
        int page, place;
        const char* image;
        Place centre;
        Vec2 toolPoint;
    };
    // The spa row has no offsets, so its centres are the bare bases. Makeup 1/2 on Small is the
    // base (510, 430) less (0, 120), which gives (510, 310).
    const Case cases[] = {
        {"makeup", config_bench::createMakeupBench, 1, 2, "makeup/tools/buttons/102b.png",
         {{510, 310}, {510, 363}, {638, 362}}, {5, 135}},
        {"makeup", config_bench::createMakeupBench, 1, 3, "makeup/tools/buttons/103b.png",
         {{510, 300}, {510, 363}, {588, 362}}, {20, 110}},
        {"makeup", config_bench::createMakeupBench, 1, 4, "makeup/tools/buttons/104b.png",
         {{510, 310}, {510, 363}, {588, 342}}, {0, 140}},
        {"makeup", config_bench::createMakeupBench, 1, 5, "makeup/tools/buttons/105b.png",
         {{450, 310}, {510, 363}, {638, 342}}, {25, 140}},
        {"makeup", config_bench::createMakeupBench, 2, 1, "makeup/tools/buttons/201b.png",
         {{510, 310}, {510, 383}, {588, 342}}, {20, 80}},
        {"makeup", config_bench::createMakeupBench, 2, 2, "makeup/tools/buttons/202b.png",
         {{510, 310}, {510, 263}, {588, 312}}, {10, 110}},
        {"dress", config_bench::createDressBench, 1, 2, "dress/tools/buttons/102b.png",
         {{430, 650}, {430, 743}, {518, 682}}, {30, 150}},
        {"spa", config_bench::createSpaBench, 2, 4, "spa/tools/buttons/1.png", {{510, 430}, {510, 463}, {638, 462}},
         {50, 50}},
    };
    for (Device d : {Device::Small, Device::Tall, Device::Tablet}) {
        use(d);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(d) << " " << c.bench << " " << c.page << "/" << c.place);
            Ref<LayerBenchSec> b = c.make();
            ToolLayer* sub = b->getSubTool(c.page, c.place);
            ASSERT_NE(sub, nullptr);
            const Vec2 want = d == Device::Small ? c.centre.small : d == Device::Tall ? c.centre.tall : c.centre.tablet;
            EXPECT_EQ(sub->getPosition(), want + G::canvasOrigin);
            EXPECT_EQ(sub->toolPointLocal, c.toolPoint);
            Sprite* normal = sub->getStateSprite("normal");
            ASSERT_NE(normal, nullptr);
            ASSERT_NE(normal->getTexture(), nullptr);
            const std::string path = normal->getTexture()->getPath();
            const std::string image = c.image;
            // The loaded path may have a directory in front, so just its end is compared. The
            // length test must come first: with a shorter path the unsigned subtraction would wrap
            // and compare would throw.
            EXPECT_TRUE(path.size() >= image.size() && path.compare(path.size() - image.size(), image.size(), image) == 0)
                << path;
        }
    }
}

TEST_F(Bench, SpaAndDressBenchesHaveThreePagesOfFourAndOneSubToolEach) {
    struct Case {
        const char* what;
        Ref<LayerBenchSec> (*make)();
        int subPage, subPlace;
        const char* subImage;
        Vec2 subCentre, toolPoint;
    };
    for (Case c : {Case{"spa", config_bench::createSpaBench, 2, 4, "spa/tools/buttons/1.png", {510, 430}, {50, 50}},
                   Case{"dress", config_bench::createDressBench, 1, 2, "dress/tools/buttons/102b.png", {430, 650}, {30, 150}}}) {
        SCOPED_TRACE(c.what);
        Ref<LayerBenchSec> b = c.make();
        EXPECT_EQ(b->pages, 3);
        // The same height as the makeup bench, although these pages hold four buttons and not
        // five.
        EXPECT_EQ(b->getContentSize(), Size(120, 562));
        int subs = 0;
        for (int page = 1; page <= 3; ++page) {
            EXPECT_NE(b->getTool(page, 4), nullptr);
            EXPECT_EQ(b->getTool(page, 5), nullptr);
            EXPECT_EQ(b->getTool(page, 1)->getTag(), page * 100 + 1);
            // The comparison adds 1 for a sub-tool and 0 for none, so the total over all twelve
            // places proves that there is no second one.
            for (int place = 1; place <= 4; ++place) subs += b->getSubTool(page, place) != nullptr;
        }
        EXPECT_EQ(subs, 1);
        ToolLayer* sub = b->getSubTool(c.subPage, c.subPlace);
        ASSERT_NE(sub, nullptr);
        // Compared without the canvas origin, unlike the tests that change the device; this relies
        // on the Small class set in SetUp, where the origin is zero.
        EXPECT_EQ(sub->getPosition(), c.subCentre);
        EXPECT_EQ(sub->toolPointLocal, c.toolPoint);
        EXPECT_EQ(sub->getContentSize(), Size(60, 150)); // made from the record's picture
    }
}

TEST_F(Bench, PagesTurnOnlyThroughNextAndBackWithTheirSoundsAndTheLogLine) {
    LayerBenchSec* b = ready(config_bench::createMakeupBench());
    EXPECT_TRUE(b->isFirstPage());
    EXPECT_FALSE(b->showBackPage());
    // The page number and the callback change at once, while the picture scrolls over the
    // following frames: still between -562 and 0 after 6 frames, at rest on 0 after 13.
    EXPECT_TRUE(b->showNextPage());
    EXPECT_EQ(b->currentPage, 2);
    EXPECT_TRUE(b->isLastPage());
    EXPECT_EQ(pagings, (std::vector<std::pair<int, int>>{{2, 1}}));
    frames(6);
    EXPECT_GT(b->getContentOffset().y, -562);
    EXPECT_LT(b->getContentOffset().y, 0);
    frames(7);
    EXPECT_EQ(b->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(effects(), (std::vector<std::string>{"sfx/common/swipe right.mp3"}));

    // On the last page: false, no sound, no move, no callback, the line all the same.
    logLines.clear();
    EXPECT_FALSE(b->showNextPage());
    frames(15);
    EXPECT_EQ(b->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(effects().size(), 1u);
    EXPECT_EQ(pagings.size(), 1u);
    EXPECT_EQ(logLines, (std::vector<std::string>{"============currentPage=2----------->"}));

    EXPECT_TRUE(b->showBackPage());
    frames(15);
    EXPECT_EQ(b->getContentOffset(), Vec2(0, -562));
    EXPECT_EQ(effects().back(), "sfx/common/swipe left.mp3");
    EXPECT_EQ(pagings.back(), (std::pair<int, int>{1, 2}));

    // A swipe on the bench turns nothing and moves nothing.
    const Vec2 c = centre(b);
    // The bench's middle is also the middle of button 3 (231 + 50 = 281 under the top), so the
    // swipe starts on a button and must still leave the page where it is.
    touch(TP::Began, c);
    touch(TP::Moved, c + Vec2(0, 200));
    EXPECT_EQ(b->getContentOffset(), Vec2(0, -562));
    touch(TP::Ended, c + Vec2(0, 200));
    frames(15);
    EXPECT_EQ(b->currentPage, 1);
    EXPECT_EQ(b->getContentOffset(), Vec2(0, -562));
}

TEST_F(Bench, ASecondTapWithinOneSecondIsIgnored) {
    LayerBenchSec* b = ready(config_bench::createMakeupBench());
    countClicks(b);
    const Vec2 first = centre(b->getTool(1, 1)), second = centre(b->getTool(1, 2));
    // The first tap is taken at 0 s. The one at 0.5 s is refused, and the one at about 1.05 s is
    // taken although just 0.55 s have passed since the refused tap: the interval runs from the
    // last accepted click.
    tap(first);
    seconds(0.5f);
    tap(second);
    EXPECT_EQ(clicks, (std::vector<int>{101}));
    EXPECT_EQ(rootTouches, 1); // it went past the bench
    seconds(0.55f);
    tap(second);
    EXPECT_EQ(clicks, (std::vector<int>{101, 102}));
}

TEST_F(Bench, ATapThatTravels25PointsClicksOnATabletOnly) {
    for (Device d : {Device::Small, Device::Tablet}) {
        SCOPED_TRACE(int(d));
        use(d);
        clicks.clear();
        LayerBenchSec* b = ready(config_bench::createMakeupBench());
        countClicks(b);
        const Vec2 p = centre(b->getTool(1, 3));
        touch(TP::Began, p);
        // Up 12.5 and back again: the finger ends where it began, yet has travelled 25 points. The
        // length of the path counts, not the distance between start and end.
        touch(TP::Moved, p + Vec2(0, 12.5f));
        touch(TP::Moved, p);
        touch(TP::Ended, p);
        EXPECT_EQ(!clicks.empty(), d == Device::Tablet);
    }
}

TEST_F(Bench, ASidewaysDragFromAGapTakesTheButtonItCrossesAndTurnsNoPage) {
    LayerBenchSec* b = ready(config_bench::createMakeupBench());
    countClicks(b);
    ToolLayer* button = b->getTool(1, 2);
    const Vec2 c = centre(button);
    const Vec2 gap(c.x + 55, c.y); // right of the button, inside the bench's window
    touch(TP::Began, gap);
    // A button reaches 50 points to either side of its centre and the window 60, so 55 lies in the
    // gap. Moving 40 left arrives 15 right of the centre, on the button, which is clicked during
    // the move without waiting for the finger to lift.
    touch(TP::Moved, gap - Vec2(40, 0));
    EXPECT_EQ(clicks, (std::vector<int>{102}));
    touch(TP::Moved, gap - Vec2(40, 200));
    touch(TP::Ended, gap - Vec2(40, 200));
    frames(15);
    // Record 2 starts at 15 + 108 = 123 under the top of the 1124 point container, so the centre
    // stays at 951 even after the finger went 200 points down.
    EXPECT_EQ(button->getPosition(), Vec2(60, 1124 - 123 - 50)); // stays in place
    EXPECT_EQ(b->currentPage, 1);
    EXPECT_EQ(b->getContentOffset(), Vec2(0, -562));
}

TEST_F(Bench, TappingAButtonHidesTheSubToolThatIsOut) {
    LayerBenchSec* b = ready(config_bench::createMakeupBench());
    ToolLayer* lipstick = b->getTool(1, 2);
    // The scene's own action shows the sub-tool after the bench's.
    b->ergodicEachTool([](ToolLayer* t) {
        // Runs after the bench's own action, which has hidden the previous sub-tool by then; in
        // the other order the new one could be hidden again. Buttons without a sub-tool hold null
        // here, hence the test.
        t->addTouchBeganAction([](ToolLayer* tool, float, float) {
            if (tool->m_subTool) tool->m_subTool->setVisible(true);
        });
    });
    tap(centre(lipstick));
    EXPECT_EQ(b->m_curTool, lipstick);
    EXPECT_EQ(b->m_curSubTool, b->getSubTool(1, 2));
    EXPECT_TRUE(b->getSubTool(1, 2)->isVisible());
    // Longer than the one-second click interval, or the next tap would be ignored.
    seconds(1.1f);
    tap(centre(b->getTool(1, 3)));
    EXPECT_FALSE(b->getSubTool(1, 2)->isVisible());
    EXPECT_TRUE(b->getSubTool(1, 3)->isVisible());
    // A page turn hides it too.
    b->showNextPage();
    EXPECT_FALSE(b->getSubTool(1, 3)->isVisible());
}

TEST_F(Bench, ADraggedSubToolKeepsTheBenchZOrderAndPriority) {
    LayerBenchSec* b = ready(config_bench::createMakeupBench());
    ToolLayer* sub = b->getSubTool(1, 4);
    // The sub-tool hangs in the scene's root and not in the bench, so the bench's clipping window
    // does not cut it off when it is dragged away.
    EXPECT_EQ(sub->getParent(), sceneRoot.get());
    EXPECT_EQ(sub->getLocalZOrder(), 1200);
    EXPECT_EQ(sub->getTouchPriority(), 30);
    sub->setVisible(true);
    const Vec2 p = sub->getPosition();
    touch(TP::Began, p);
    touch(TP::Moved, p - Vec2(200, 0));
    EXPECT_EQ(sub->getLocalZOrder(), 1200);
    EXPECT_EQ(sub->getPosition(), p - Vec2(200, 0));
    touch(TP::Ended, p - Vec2(200, 0));
    // After the release it travels back to its place, which takes some frames; reading the
    // position right after the touch ends would be too early.
    frames(15);
    EXPECT_EQ(sub->getPosition(), p);
    EXPECT_EQ(sub->getLocalZOrder(), 1200);
    // Attached with explicit values, at least 1 each.
    auto other = Layer::create();
    // Attaching again moves the sub-tool from the old parent to the new one, and both 0 and -5 are
    // raised to 1.
    b->attactSubTools(other.get(), 0, -5);
    EXPECT_EQ(sub->getParent(), other.get());
    EXPECT_EQ(sub->getLocalZOrder(), 1);
    EXPECT_EQ(sub->getTouchPriority(), 1);
}

TEST_F(Bench, TheScanThroughShowsTheLastPageThenTheFirstAndTheSceneTakesNoTouchMeanwhile) {
    Ref<LayerBenchSec> made = config_bench::createDressBench(); // 3 pages: 0.2 s wait, 0.4 s scroll
    // The counter goes in before mounting, because the scan begins as soon as the bench enters the
    // running scene.
    countClicks(made.get());
    LayerBenchSec* b = mount(made);
    EXPECT_EQ(b->getContentOffset(), Vec2(0, 0)); // the last page at once
    EXPECT_TRUE(sceneRoot->isTouchDispatchSuspended());
    const Vec2 onButton = centre(b->getTool(3, 1));
    // One point on a button of the page on show, one far right of the bench, which ends at x =
    // 122. Neither the bench nor the root may react during the scan.
    for (Vec2 p : {onButton, Vec2(500, 500)}) tap(p);
    seconds(0.3f);
    EXPECT_LT(b->getContentOffset().y, 0); // scrolling up to page 1
    tap(onButton);
    seconds(0.25f);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(rootTouches, 0);
    // Brings the time to about 0.65 s, past the 0.6 s of wait and scroll. Page 1 of three lies at
    // -(3 - 1) * 562 = -1124.
    seconds(0.1f);
    EXPECT_FALSE(sceneRoot->isTouchDispatchSuspended());
    EXPECT_EQ(b->getContentOffset(), Vec2(0, -1124));
    EXPECT_EQ(b->currentPage, 1);
    tap(Vec2(500, 500));
    EXPECT_EQ(rootTouches, 1);

    // From another page the scan without arguments is back on page 1 at once and says so.
    b->showNextPage();
    b->showNextPage();
    frames(15);
    pagings.clear();
    b->scanThroughAnimate();
    EXPECT_EQ(b->currentPage, 1);
    EXPECT_EQ(b->getContentOffset(), Vec2(0, -1124));
    // The page before is reported as 0, which is no page number, although the bench stood on page
    // 3. A handler must not take the second value for a valid page.
    EXPECT_EQ(pagings, (std::vector<std::pair<int, int>>{{1, 0}}));
    frames(2);
    EXPECT_FALSE(sceneRoot->isTouchDispatchSuspended());
    EXPECT_TRUE(b->isTouchEnabled);
}

TEST_F(Bench, ExitReleasesTheSubTools) {
    LayerBenchSec* b = ready(config_bench::createMakeupBench());
    // Keeps the bench alive past the scene change, so that the raw pointer b can still be read
    // below.
    Ref<LayerBenchSec> keep(b);
    Ref<ToolLayer> sub(b->getSubTool(1, 2));
    Director::getInstance().replaceScene(GameScene::create());
    frames(2);
    EXPECT_EQ(b->getSubTool(1, 2), nullptr);
    EXPECT_EQ(b->m_curSubTool, nullptr);
    EXPECT_FALSE(sceneRoot->isTouchDispatchSuspended());
}

} // namespace
