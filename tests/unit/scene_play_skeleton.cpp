// The working half of the skeleton with the real bench and sidebar: touch order, the bench hung
// from the menu, the arrows walking bench pages, sidebar configurations (refill rule, filling
// order, image replacing, scratch with its default image), the choice voice, tool lines, the
// painting sub-tool and the tool-point dots.
#include "app/ConfigSounds.h"
#include "engine/TextureCache.h"
#include "framework/GlobalOper.h"
#include "game/PlaySkeleton.h"
#include "game/config_bench.h"
#include "scene_fixture.h"

using namespace eng;
using scenetest::SceneTest;
using TP = TouchPhase;

namespace {

constexpr int kImage = 12, kScratch = 18, kOther = 19;
const ConfigSounds::SoundTable kSounds{.randSounds = {"sfx/test/great.mp3", "sfx/test/wow.mp3"}};

// A makeup-like scene: the girl holds an image (tag 12) and two painting scratch layers (18, 19).
class TestPlay : public PlayLayerMain {
  public:
    static Ref<TestPlay> create() {
        Ref<TestPlay> r(new TestPlay);
        r->settings.menuType = LayerMenuSec::MAKEUP_MENU;
        r->settings.sounds = &kSounds;
        r->choiceModule = "test play scene";
        r->buildScene();
        return r;
    }
    Ref<SceneBackGround> initBackground() override {
        auto girl = SpriteLayer::create(); // as large as the window, its coordinates the world's
        girl->setPosition(girl->getContentSize().width / 2, girl->getContentSize().height / 2);
        girl->layout({{.className = "SpriteLayer", .image = std::string("test/image/1.png"), .x = 100, .y = 100,
                       .visible = false, .tag = kImage, .z = 1}});
        GlobalOper::addScratchLayer("test/paint/1.png", false, nullptr, girl.get(), 300, 300, 2, kScratch);
        GlobalOper::addScratchLayer("test/paint/1.png", false, nullptr, girl.get(), 300, 500, 2, kOther);
        return SceneBackGround::create("backgrounds/i4.png", girl);
    }
    Ref<LayerBenchSec> createBench() override { return config_bench::createMakeupBench(); }
    void onBenchPaging(int newPage, int oldPage) override { turns.push_back({newPage, oldPage}); }
    void leaveForward() override { ++forwards; }
    void leaveBackward() override { ++backwards; }
    void configTools() override {
        configToolSound(1, 1, "sfx/test/pupils.mp3");
        // Buttons 1, 2 and 3 of page 1 over the girl's image and her two scratch layers.
        auto row = [this](int slot, int tag, int last, const char* images) {
            return SidebarConfig{.page = 1,
                                 .slot = slot,
                                 .targetTag = tag,
                                 .targetParent = m_layerModel,
                                 .iconFormat = "test/icons/%d.png",
                                 .first = 1,
                                 .last = last,
                                 .imageFormat = images};
        };
        SidebarConfig image = row(1, kImage, 15, "test/image/%d.png");
        image.dataEntry = &entry;
        configSidebarForImageReplacing(image, {.onClose = [this](const SidebarConfig&) { ++closes; }});
        SidebarConfig paint = row(2, kScratch, 6, "test/paint/%d.png");
        paint.defaultScratchImage = "test/paint/2.png";
        configSidebarForScratch(paint);
        configSidebarForScratch(row(3, kOther, 4, "test/paint/%d.png"));
        configScratchTool(bench()->getSubTool(1, 2), scratch(), skeleton::kDotSmall);
    }
    ScratchLayer* scratch(int tag = kScratch) const {
        return dynamic_cast<ScratchLayer*>(m_layerModel->getChildByTag(tag));
    }
    SpriteLayer* image() const { return dynamic_cast<SpriteLayer*>(m_layerModel->getChildByTag(kImage)); }

    ModelDataEntry entry{.name = "test", .index = 1, .indexDefault = 1, .format = "test/image/%d.png"};
    std::vector<std::pair<int, int>> turns;
    int forwards = 0, backwards = 0, closes = 0;

  private:
    TestPlay() = default;
};

class PlaySkeleton : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        useDevice(640, 960);
        for (const char* dot : {"dot-large.png", "dot-medium.png", "dot-small.png"}) picture(dot, 8, 8, 0xffffffffu);
        for (int page = 1; page <= 2; ++page)
            for (int place = 1; place <= 5; ++place)
                picture("makeup/tools/buttons/" + std::to_string(page * 100 + place) + ".png", 100, 100);
        for (int tag : {102, 103, 104, 105, 201, 202})
            picture("makeup/tools/buttons/" + std::to_string(tag) + "b.png", 60, 150);
        for (int i = 1; i <= 15; ++i) {
            picture("test/icons/" + std::to_string(i) + ".png", 80, 80);
            picture("test/image/" + std::to_string(i) + ".png", 40 + i, 40);
        }
        for (int i = 1; i <= 6; ++i) picture("test/paint/" + std::to_string(i) + ".png", 100, 60, paintColour(i));
        picture("menu/18.png", 80, 80);
        picture("menu/10.png", 60, 60);
    }
    // The scene entered and past the bench's scan-through.
    TestPlay* enter() {
        Ref<TestPlay> r = TestPlay::create();
        run(makeSkeletonScene(r));
        seconds(0.6f);
        return r.get();
    }
    void tapButton(TestPlay* r, int page, int slot) {
        tap(worldCentre(r->bench()->getTool(page, slot)));
        seconds(1.05f); // past the bench's click interval
    }
    Layer* icon(TestPlay* r, int tag) { return dynamic_cast<Layer*>(r->sidebar()->container->getChildByTag(tag)); }
    void choose(TestPlay* r, int tag) {
        tap(worldCentre(icon(r, tag)));
        frames(10);
    }
    // The paint picture a scratch layer holds, by the colour of test/paint/<n>.png.
    static uint32_t paintColour(int n) { return 0xff000000u | (unsigned(n) * 40u); }
    static uint32_t paints(ScratchLayer* l) { return l->scratchSprite->getTexture()->data()[0]; }
    int voices() const {
        int n = 0;
        for (auto& e : effects()) n += e == kSounds.randSounds[0] || e == kSounds.randSounds[1];
        return n;
    }
};

TEST_F(PlaySkeleton, FurnitureAtItsZOrdersAndPrioritiesWithTheBenchUnderTheMenu) {
    TestPlay* r = enter();
    LayerBenchSec* b = r->bench();
    LayerSidebarSec* s = r->sidebar();
    ASSERT_TRUE(b && s);
    EXPECT_EQ(b->getLocalZOrder(), 1200);
    EXPECT_EQ(b->getTouchPriority(), 30);
    EXPECT_EQ(s->getLocalZOrder(), 5100);
    EXPECT_EQ(s->getTouchPriority(), 40);
    EXPECT_EQ(s->getContentSize(), G::canvasSize);
    EXPECT_EQ(s->getPosition(), GlobalOper::getCenterPos());
    EXPECT_FALSE(s->isVisible());
    for (ToolLayer* sub : {b->getSubTool(1, 2), b->getSubTool(2, 1)}) {
        EXPECT_EQ(sub->getParent(), r);
        EXPECT_EQ(sub->getLocalZOrder(), 1200);
        EXPECT_EQ(sub->getTouchPriority(), 30);
    }
    // Left edge 2 points in, top edge at the menu's top-left limit.
    const Size bs = b->getContentSize();
    EXPECT_EQ(b->getPosition(), Vec2(G::canvasOrigin.x + bs.width / 2 + 2, r->m_layerMenu->topLeftOffset.y - bs.height / 2));
    // The tool-point dots of the desktop build follow the sub-tools.
    EXPECT_TRUE(logHas("begin config showToolPointSprite"));
}

TEST_F(PlaySkeleton, AShownSidebarTakesEveryTouchOverASubTool) {
    TestPlay* r = enter();
    ToolLayer* sub = r->bench()->getSubTool(1, 2);
    sub->setVisible(true);
    const Vec2 p = sub->getPosition();
    r->toggleSidebar(true);
    Director::getInstance().dispatchTouch(TP::Began, p);
    EXPECT_EQ(r->getTouchResponders().front(), r->m_layerSidebar);
    EXPECT_EQ(r->m_layerSidebar->getTouchPriority(), MAX_TOUCH_PRIORITY);
    EXPECT_NE(sub->getTouchPriority(), MAX_TOUCH_PRIORITY);
    Director::getInstance().dispatchTouch(TP::Ended, p);
    r->toggleSidebar(false);
    // Hidden, it lets the sub-tool be picked up; dragged, the sub-tool stays under the menu.
    Director::getInstance().dispatchTouch(TP::Began, p);
    EXPECT_EQ(sub->getTouchPriority(), MAX_TOUCH_PRIORITY);
    Director::getInstance().dispatchTouch(TP::Moved, p - Vec2(100, 0));
    EXPECT_EQ(sub->getLocalZOrder(), 1200);
    EXPECT_LT(sub->getLocalZOrder(), r->m_layerMenu->getLocalZOrder());
    Director::getInstance().dispatchTouch(TP::Ended, p - Vec2(100, 0));
}

TEST_F(PlaySkeleton, ArrowsTurnTheBenchPageBeforeLeavingAndAPageTurnHidesTheSidebar) {
    TestPlay* r = enter();
    r->toggleSidebar(true);
    r->m_layerMenu->onForward(r->m_layerMenu);
    EXPECT_EQ(r->bench()->currentPage, 2);
    EXPECT_FALSE(r->m_layerSidebar->isVisible());
    EXPECT_EQ(r->turns, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(r->forwards, 0);
    r->m_layerMenu->onForward(r->m_layerMenu);
    EXPECT_EQ(r->forwards, 1);
    r->m_layerMenu->onBackward(r->m_layerMenu);
    EXPECT_EQ(r->bench()->currentPage, 1);
    EXPECT_EQ(r->backwards, 0);
    r->m_layerMenu->onBackward(r->m_layerMenu);
    EXPECT_EQ(r->backwards, 1);
}

TEST_F(PlaySkeleton, AButtonFillsTheSidebarLastItemFirstAndRefillsOnlyForAnotherButton) {
    TestPlay* r = enter();
    LayerSidebarSec* s = r->sidebar();
    tapButton(r, 1, 1);
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(ads.banner); // a banner showed at entry
    EXPECT_EQ(s->totalCounts, 16);
    std::vector<int> order;
    for (auto& c : s->container->getChildren()) order.push_back(c->getTag());
    std::vector<int> expected;
    for (int i = 15; i >= 1; --i) expected.push_back(i);
    expected.push_back(2001);
    expected.push_back(2002);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(s->workingBenchTool, r->bench()->getTool(1, 1));

    choose(r, 2002); // the close item
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(ads.banner);
    EXPECT_EQ(r->closes, 1);
    Layer* five = icon(r, 5);
    tapButton(r, 1, 1); // the same button: not refilled
    EXPECT_EQ(icon(r, 5), five);
    choose(r, 2002);
    tapButton(r, 1, 3); // another: refilled with its own range
    EXPECT_EQ(s->totalCounts, 5);
    EXPECT_EQ(icon(r, 5), nullptr);
    EXPECT_EQ(s->workingBenchTool, r->bench()->getTool(1, 3));
}

TEST_F(PlaySkeleton, AnImageChoiceShowsAndRecordsItAndTheResetItemTakesItOff) {
    TestPlay* r = enter();
    tapButton(r, 1, 1);
    choose(r, 7);
    EXPECT_FALSE(r->m_layerSidebar->isVisible());
    ASSERT_TRUE(r->image()->isVisible());
    EXPECT_EQ(r->image()->getSprite()->getContentSize(), Size(47, 40)); // test/image/7.png
    EXPECT_EQ(r->entry.index, 7);
    EXPECT_TRUE(r->entry.show);
    tapButton(r, 1, 1);
    EXPECT_EQ(icon(r, 7)->getScale(), 1.2f); // the last choice still enlarged: not refilled
    choose(r, 2001);
    EXPECT_FALSE(r->image()->isVisible());
    EXPECT_FALSE(r->entry.show);
    EXPECT_EQ(r->entry.index, 7); // hidden, not forgotten
}

TEST_F(PlaySkeleton, AScratchButtonPaintsItsDefaultUntilAChoiceAndTheChoiceBringsOutTheSubTool) {
    TestPlay* r = enter();
    ScratchLayer* layer = r->scratch();
    ToolLayer* sub = r->bench()->getSubTool(1, 2);
    tapButton(r, 1, 2);
    EXPECT_EQ(paints(layer), paintColour(2));
    EXPECT_FALSE(layer->scratchOut);
    EXPECT_FALSE(sub->isVisible());
    choose(r, 4);
    EXPECT_EQ(paints(layer), paintColour(4));
    EXPECT_EQ(r->sidebar()->selectedItem, icon(r, 4));
    EXPECT_TRUE(sub->isVisible());

    // Painting with the sub-tool: grabbed at its centre, its tip (5, 135) of a 60 x 150 picture
    // lies 25 left and 60 up; two moves paint where the first one left the tip.
    const Vec2 grab = sub->getPosition();
    const Vec2 tipAfterMove(350, 330); // inside the scratch layer at (300..400, 300..360)
    const Vec2 moveTo = grab + (tipAfterMove - (grab + Vec2(-25, 60)));
    auto& d = Director::getInstance();
    d.dispatchTouch(TP::Began, grab);
    d.dispatchTouch(TP::Moved, moveTo);
    d.dispatchTouch(TP::Moved, moveTo);
    d.dispatchTouch(TP::Ended, moveTo);
    EXPECT_LT(layer->getPercentageTransparent(0), 1.0f);
    EXPECT_TRUE(logHas("transparent of scratch layer"));
    frames(15);

    // Open again with a choice made: the chosen image stays, the default is not put back.
    tapButton(r, 1, 2);
    EXPECT_EQ(paints(layer), paintColour(4));
    EXPECT_FALSE(sub->isVisible()); // hidden by the tap until a new choice
    // The reset item clears the layer.
    choose(r, 2001);
    EXPECT_FLOAT_EQ(layer->getPercentageTransparent(0), 1);
    // Another button's filling forgets the choice; back on this one the default returns.
    tapButton(r, 1, 3);
    choose(r, 2002);
    tapButton(r, 1, 2);
    EXPECT_EQ(r->sidebar()->selectedItem, nullptr);
    EXPECT_EQ(paints(layer), paintColour(2));
}

TEST_F(PlaySkeleton, EveryThirdChoiceOfTheModuleSpeaksResetAndCloseDoNot) {
    TestPlay* r = enter();
    const int start = r->choiceCount();
    int spoken = 0;
    for (int tag : {3, 2001, 5, 2002, 6, 2, 8, 9, 1, 10, 11}) {
        tapButton(r, 1, 1);
        const int before = voices();
        choose(r, tag);
        const bool item = tag < 2000;
        const bool speaks = item && r->choiceCount() % 3 == 0;
        EXPECT_EQ(voices() - before, speaks ? 1 : 0) << tag;
        spoken += speaks;
    }
    EXPECT_EQ(r->choiceCount() - start, 9);
    EXPECT_EQ(spoken, 3);
}

TEST_F(PlaySkeleton, AToolLineIsSaidOnceUntilTheSoundsAreReset) {
    TestPlay* r = enter();
    auto lines = [&] {
        const auto played = effects();
        return int(std::count(played.begin(), played.end(), std::string("sfx/test/pupils.mp3")));
    };
    tapButton(r, 1, 1);
    choose(r, 2002);
    tapButton(r, 1, 1);
    choose(r, 2002);
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(r->toolSoundPlayed(r->bench()->getTool(1, 1)));
    r->resetToolSounds();
    tapButton(r, 1, 1);
    EXPECT_EQ(lines(), 2);
}

TEST_F(PlaySkeleton, ForgettingTheSidebarChoiceRefillsAtTheNextTap) {
    TestPlay* r = enter();
    tapButton(r, 1, 1);
    choose(r, 7);
    r->forgetSidebarChoice();
    EXPECT_EQ(r->sidebar()->workingBenchTool, nullptr);
    tapButton(r, 1, 1);
    EXPECT_EQ(icon(r, 7)->getScale(), 1.0f); // refilled, all at scale 1
}

} // namespace
