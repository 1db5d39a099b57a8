// The food maker: its three pages of food parts, paging, the hand-over of the dishes to the
// show scene, backward to the dress scene, the page reset, and what each tool and pick does.
#include "app/ConfigSounds.h"
#include "engine/TextureCache.h"
#include "framework/GlobalOper.h"
#include "scene_fixture.h"
#include "scenes/spa/SceneSpa.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

// The size of each part's picture (every number of a slot has the same size).
struct Art {
    // A %d stands for the picture number, which runs from 1 to last; the two formats without it
    // have a last of 1.
    const char* format;
    int last, w, h;
};
// The sizes matter beyond loading: part positions are checked against half the content size, and
// the sauce test paints at coordinates that must fit into 178 x 50. The last row holds the sauce
// bottles, numbered 1 to 6 in the same folder as the bench buttons.
const Art kArt[] = {
    {"spa/tuopan.png", 1, 640, 240},
    {"spa/tea/teapot/%d.png", 11, 300, 310},
    {"spa/tea/cup/%d.png", 11, 220, 190},
    {"spa/tea/spoon/%d.png", 11, 220, 80},
    {"spa/tea/tea/%d.png", 6, 176, 34},
    {"spa/sandwich/bread-xia/%d.png", 7, 300, 150},
    {"spa/sandwich/bread-shang/%d.png", 7, 294, 155},
    {"spa/sandwich/meat/%d.png", 11, 312, 130},
    {"spa/sandwich/vegetables/%d.png", 11, 286, 140},
    {"spa/sandwich/sauce/%d.png", 6, 178, 50},
    {"spa/icecream/glass.png", 1, 300, 330},
    {"spa/icecream/icecream/%d.png", 11, 288, 410},
    {"spa/icecream/jam/%d.png", 11, 228, 220},
    {"spa/icecream/fruit/top/%d.png", 11, 130, 120},
    {"spa/icecream/fruit/bottom/%d.png", 11, 110, 110},
    {"spa/icecream/biscuit/top/%d.png", 11, 110, 170},
    {"spa/icecream/biscuit/bottom/%d.png", 11, 190, 230},
    {"spa/tools/buttons/%d.png", 6, 100, 240},
};

// The twelve tools as the game describes them: bench place, the part they change, icons and
// items, the tool that must have been used first, the line said on the first touch.
struct ToolRow {
    int page, index;
    const char* part;
    int tag;
    const char* icons;
    int last;
    bool scratch;
    int needPage, needIndex;
    const char* voice;
};
const ToolRow kToolRows[] = {
    {1, 1, "teapot", 101, "spa/icons/tea/teapot/%d.png", 11, false, 0, 0,
     "sfx/spa/2 - Wow, that's a really nice tea pot!.mp3"},
    {1, 2, "cup", 102, "spa/icons/tea/cup/%d.png", 11, false, 0, 0, "sfx/spa/3 - Which cup do u like.mp3"},
    {1, 3, "spoon", 103, "spa/icons/tea/spoon/%d.png", 11, false, 0, 0, ""},
    {1, 4, "tea", 104, "spa/icons/tea/tea/%d.png", 6, false, 1, 2, ""},
    {2, 1, "underbread", 201, "spa/icons/sandwich/bread/%d.png", 7, false, 0, 0,
     "sfx/spa/4 - Let's make a delicious sandwich.mp3"},
    {2, 2, "meat", 202, "spa/icons/sandwich/meat/%d.png", 11, false, 0, 0, "sfx/spa/5 - Wow, so many tasty flavors.mp3"},
    {2, 3, "vegetable", 203, "spa/icons/sandwich/vegetables/%d.png", 11, false, 2, 2, ""},
    {2, 4, "sauce", 204, "spa/icons/sandwich/sauce/%d.png", 6, true, 2, 2, ""},
    {3, 1, "icecream", 301, "spa/icons/icecream/icecream/%d.png", 11, false, 0, 0, "sfx/spa/7 - Mmm, I love ice cream~.mp3"},
    {3, 2, "jam", 302, "spa/icons/icecream/jam/%d.png", 11, false, 3, 1, ""},
    {3, 3, "topfruit", 305, "spa/icons/icecream/fruit/%d.png", 11, false, 3, 1, "sfx/spa/8 - What fruits do you like.mp3"},
    {3, 4, "topbiscuit", 303, "spa/icons/icecream/biscuit/%d.png", 11, false, 3, 1, ""},
};

// Opaque, a different colour per number so that a picture can be told by a pixel.
uint32_t colourOf(int number) { return 0xff000000u | uint32_t(number * 20) << 16 | uint32_t(255 - number * 20); }

class Spa : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        useDevice(640, 960);
        spaArt();
        showIsFake = fakeScene(spa::kShowScene, &showsMade);
        fakeScene(spa::kDressScene, &dressesMade);
    }
    void spaArt() {
        for (const Art& a : kArt)
            for (int n = 1; n <= a.last; ++n)
                picture(fillImageNumber(a.format, n), a.w, a.h, colourOf(n));
        for (const char* bg : {"backgrounds/spa-i4.png", "backgrounds/spa-i5.png", "backgrounds/spa-ipad.png"})
            picture(bg, 64, 64, 0xff204060u);
        for (const char* dot : {"dot-large.png", "dot-medium.png", "dot-small.png"})
            picture(dot, 16, 16, 0xffffffffu);
        for (const ToolRow& t : kToolRows) {
            picture("spa/tools/buttons/" + std::to_string(100 * t.page + t.index) + ".png", 100, 100);
            for (int n = 1; n <= t.last + 1; ++n) // one more: a longer range would find its icon
                picture(fillImageNumber(t.icons, n), 8, 8);
        }
        picture("menu/18.png", 8, 8);
        picture("menu/10.png", 8, 8);
    }
    SpaScene* runSpa() {
        Ref<SpaScene> s = SpaScene::create();
        s->setName("spa");
        run(s);
        scene = s;
        return s.get();
    }
    // Entered, past the bench's scan-through (the scene takes no touch for 0.6 s).
    SpaScene* enterSpa() {
        SpaScene* s = runSpa();
        seconds(0.7f);
        return s;
    }
    spa::LayerMain* root() const { return scene->layerMain(); }
    spa::LayerModel* model() const { return root()->model(); }
    Node* node(int page, const char* key) const { return model()->partNode(page, key); }
    bool shown(int page, const char* key) const {
        Node* n = node(page, key);
        return n && n->isVisible();
    }
    // The colour of the picture a part node shows (through its texture's file name).
    static std::string imageOf(Node* n) {
        auto* s = dynamic_cast<SpriteLayer*>(n);
        return s && s->getSprite() && s->getSprite()->getTexture() ? s->getSprite()->getTexture()->getPath() : "";
    }
    static bool showsImage(Node* n, const std::string& image) {
        const std::string path = imageOf(n);
        return path.size() >= image.size() && path.compare(path.size() - image.size(), image.size(), image) == 0;
    }
    // A sidebar choice without the sidebar (the pick's own steps, not counted).
    void pick(int page, int index, int tag) {
        const spa::SpaTool& t = *spa::spaTool(page, index);
        if (tag == spa::SidebarResetButton) root()->pickReset(t);
        else root()->pickItem(t, tag);
    }

    ToolLayer* tool(int page, int index) const { return root()->bench()->getTool(page, index); }
    // Taps a bench button of the page shown and waits out the bench's click interval.
    void tapTool(int page, int index) {
        tap(worldCentre(tool(page, index)));
        frames(1);
    }
    void waitBench() { seconds(1.05f); }
    Layer* icon(int tag) const {
        return dynamic_cast<Layer*>(root()->sidebar()->container->getChildByTag(tag));
    }
    // Past the sidebar's opening, in which a touch chooses nothing.
    void tapIcon(int tag) {
        Layer* i = icon(tag);
        ASSERT_NE(i, nullptr) << tag;
        if (root()->sidebar()->isOpening()) seconds(SIDEBAR_OPENING_TIME);
        tap(worldCentre(i));
        frames(1);
    }
    // A bench button, then an icon of its sidebar.
    void choose(int page, int index, int tag) {
        tapTool(page, index);
        tapIcon(tag);
        waitBench();
    }
    void tapMenu(int type) {
        tap(worldCentre(root()->m_layerMenu->getItem(type)));
        frames(1);
    }
    void forward() {
        tapMenu(MenuLayer::typeForward);
        seconds(1.05f);
    }
    void backward() {
        tapMenu(MenuLayer::typeBackward);
        seconds(1.05f);
    }
    bool sidebarShown() const { return root()->sidebar()->isVisible(); }
    int effectCount(const std::string& e) const {
        auto all = effects();
        return int(std::count(all.begin(), all.end(), e));
    }

    Ref<SpaScene> scene;
    int showsMade = 0, dressesMade = 0;
    bool showIsFake = false; // the game's own show scene, when registered, is made instead
};

// --- the pages --------------------------------------------------------------------------------

// The three pages as the game describes them: part, tag, corner, z-order, shown at start, format.
struct PageRow {
    int page;
    const char* key;
    int tag;
    float x, y;
    int z;
    bool visible;
    const char* format;
    bool scratch = false;
};
const PageRow kPageRows[] = {
    {1, "tuopan", 1001, 0, 187, 1, true, "spa/tuopan.png"},
    {1, "teapot", 101, 190, 239, 10, true, "spa/tea/teapot/%d.png"},
    {1, "cup", 102, 136, 196, 11, false, "spa/tea/cup/%d.png"},
    {1, "spoon", 103, 227, 186, 12, false, "spa/tea/spoon/%d.png"},
    {1, "tea", 104, 158, 343, 13, false, "spa/tea/tea/%d.png"},
    {2, "tuopan", 1001, 0, 187, 1, true, "spa/tuopan.png"},
    {2, "underbread", 201, 170, 265, 2, true, "spa/sandwich/bread-xia/%d.png"},
    {2, "meat", 202, 164, 280, 3, false, "spa/sandwich/meat/%d.png"},
    {2, "vegetable", 203, 177, 334, 4, false, "spa/sandwich/vegetables/%d.png"},
    {2, "sauce", 204, 231, 410, 5, false, "spa/sandwich/sauce/%d.png", true},
    {2, "topbread", 200, 173, 341, 13, false, "spa/sandwich/bread-shang/%d.png"},
    {3, "tuopan", 1001, 0, 187, 1, true, "spa/tuopan.png"},
    {3, "underbiscuit", 304, 62, 629, 3, false, "spa/icecream/biscuit/bottom/%d.png"},
    {3, "underfruit", 306, 387, 802, 4, false, "spa/icecream/fruit/bottom/%d.png"},
    {3, "icecream", 301, 176, 441, 5, false, "spa/icecream/icecream/%d.png"},
    {3, "jam", 302, 206, 634, 7, false, "spa/icecream/jam/%d.png"},
    {3, "topbiscuit", 303, 380, 755, 12, false, "spa/icecream/biscuit/top/%d.png"},
    {3, "topfruit", 305, 156, 588, 13, false, "spa/icecream/fruit/top/%d.png"},
    {3, "glass", 1002, 170, 279, 20, true, "spa/icecream/glass.png"},
};

TEST_F(Spa, EveryPartSitsAtItsCornerWithItsTagZOrderVisibilityAndImage) {
    runSpa();
    for (int page = 1; page <= 3; ++page) {
        SpriteLayer* layer = model()->pageLayer(page);
        ASSERT_NE(layer, nullptr);
        size_t parts = 0;
        for (const PageRow& row : kPageRows) {
            if (row.page != page) continue;
            ++parts;
            SCOPED_TRACE(row.key);
            Node* n = layer->getChildByTag(row.tag);
            ASSERT_NE(n, nullptr);
            const spa::FoodPart* part = model()->part(page, row.key);
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->tag, row.tag);
            EXPECT_EQ(part->index, 1);
            EXPECT_EQ(part->indexDefault, 1);
            EXPECT_EQ(part->showDefault, row.visible);
            EXPECT_EQ(part->format, row.format);
            EXPECT_EQ(part->x, row.x);
            EXPECT_EQ(part->y, row.y);
            EXPECT_EQ(part->z, row.z);
            EXPECT_EQ(part->scratch, row.scratch);
            EXPECT_EQ(n->getLocalZOrder(), row.z);
            EXPECT_EQ(n->isVisible(), row.visible);
            // Placed by the lower-left corner in page units.
            const Size s = n->getContentSize();
            EXPECT_EQ(n->getPosition(), Vec2(row.x + s.width / 2, row.y + s.height / 2));
            if (row.scratch) {
                auto* sauce = dynamic_cast<ScratchLayer*>(n);
                ASSERT_NE(sauce, nullptr);
                EXPECT_FALSE(sauce->scratchOut);
                EXPECT_EQ(sauce->getPercentageTransparent(), 1.f) << "a new painting layer shows nothing";
            } else {
                EXPECT_TRUE(showsImage(n, fillImageNumber(row.format, 1)));
            }
        }
        EXPECT_EQ(layer->getChildrenCount(), parts);
    }
    // Start dishes: the teapot, the lower bread, the empty glass above everything on its page.
    EXPECT_TRUE(shown(1, "teapot"));
    EXPECT_TRUE(shown(2, "underbread"));
    EXPECT_EQ(node(3, "glass")->getLocalZOrder(), 20);
}

// Each tool on a new scene: its line on the first touch; with its prerequisite unmet, the needed
// tool pulses and nothing opens; met, the sidebar holds the reset item and items 1 to the last of
// its icons, and a pick changes its part.
TEST_F(Spa, EveryToolOpensItsItemsOnceItsPrerequisiteIsMetAndSaysItsLine) {
    for (const ToolRow& t : kToolRows) {
        SCOPED_TRACE(t.part);
        enterSpa();
        for (int page = 1; page < t.page; ++page) {
            ASSERT_TRUE(root()->bench()->showNextPage());
            seconds(0.3f);
        }
        ASSERT_EQ(root()->bench()->currentPage, t.page);
        tapTool(t.page, t.index);
        if (*t.voice) {
            EXPECT_EQ(effectCount(t.voice), 1);
        }
        if (t.needPage) {
            seconds(0.05f);
            EXPECT_FALSE(sidebarShown());
            EXPECT_GT(tool(t.needPage, t.needIndex)->getScale(), 1.05f) << "the needed tool pulses";
            seconds(1);
            EXPECT_FLOAT_EQ(tool(t.needPage, t.needIndex)->getScale(), 1);
            pick(t.needPage, t.needIndex, 1);
            tapTool(t.page, t.index);
        }
        ASSERT_TRUE(sidebarShown());
        for (int n = 1; n <= t.last; ++n) {
            Layer* i = icon(n);
            ASSERT_NE(i, nullptr) << n;
            EXPECT_TRUE(showsImage(i, fillImageNumber(t.icons, n))) << n;
        }
        EXPECT_EQ(icon(t.last + 1), nullptr);
        EXPECT_NE(icon(spa::SidebarResetButton), nullptr);
        EXPECT_NE(icon(spa::SidebarCloseButton), nullptr);
        EXPECT_EQ(root()->sidebar()->totalCounts, t.last + 1);
        tapIcon(t.last);
        EXPECT_FALSE(sidebarShown());
        EXPECT_TRUE(root()->isChanged(t.page, t.index));
        Node* n = node(t.page, t.part);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getTag(), t.tag);
        EXPECT_TRUE(n->isVisible());
        waitBench();
        scene.reset();
        Director::getInstance().replaceScene(Scene::create());
        frames(1);
    }
}

TEST_F(Spa, PagesAreCentredOnTheCanvasWithTheOffsetsOfTheDeviceClass) {
    struct Case {
        float w, h;
        Vec2 offset;
        const char* background;
    };
    // The offset moves the whole page. On the 640 x 960 device the page point (0, 187) lands at
    // (-60, 97) from the canvas origin, and on the 1536 x 2048 one at (0, 122).
    const Case cases[] = {
        {640, 960, {-60, -90}, "backgrounds/spa-i4.png"},
        {640, 1136, {-60, -40}, "backgrounds/spa-i5.png"},
        {1536, 2048, {0, -65}, "backgrounds/spa-ipad.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        // The device comes before the scene, because the offsets and the background are picked
        // while the scene is built. Each case therefore needs its own run.
        useDevice(c.w, c.h);
        runSpa();
        for (int page = 1; page <= spa::kPages; ++page) {
            SpriteLayer* layer = model()->pageLayer(page);
            EXPECT_EQ(layer->getContentSize(), G::canvasSize);
            EXPECT_FLOAT_EQ(layer->getScaleX(), 1.f);
            // A page point is the canvas point shifted by the offset.
            EXPECT_EQ(world(layer, {0, 187}), G::canvasOrigin + c.offset + Vec2(0, 187));
        }
        auto* bg = dynamic_cast<SpriteLayer*>(root()->m_layerBackground->getChildByTag(0));
        ASSERT_NE(bg, nullptr);
        EXPECT_TRUE(showsImage(bg, c.background));
    }
}

TEST_F(Spa, ExactlyTheCurrentPageIsShown) {
    runSpa();
    EXPECT_EQ(model()->m_pageIndex, 1);
    // Page 1 is where the scene starts, so it is visited last, when showing it takes a real
    // change. That also leaves the index at 1 for the refused page below.
    for (int page : {2, 3, 1}) {
        model()->setCurPage(page);
        EXPECT_EQ(model()->m_pageIndex, page);
        EXPECT_EQ(model()->getCurPageLayer(), model()->pageLayer(page));
        EXPECT_EQ(model()->getCurPageData(), model()->pageData(page));
        for (int p = 1; p <= spa::kPages; ++p)
            EXPECT_EQ(model()->pageLayer(p)->isVisible(), p == page);
    }
    // A number outside 1 to 3 is logged and changes nothing, so the index stays on the last valid
    // page.
    model()->setCurPage(4);
    EXPECT_EQ(model()->m_pageIndex, 1);
    EXPECT_TRUE(logHas("SpaScene: no page 4 (1 to 3)"));
}

TEST_F(Spa, TheSceneIsBuiltOnTheSkeletonAtItsZOrdersWithItsSounds) {
    runSpa();
    EXPECT_EQ(root()->m_layerMenu->menuType, "SPA_MENU");
    EXPECT_EQ(root()->m_layerMenu->getLocalZOrder(), 1003);
    EXPECT_EQ(root()->m_layerMenu->screenshotLayer.get(), static_cast<Node*>(root()->m_layerBackground));
    EXPECT_EQ(model()->getLocalZOrder(), 10);
    EXPECT_TRUE(model()->touchThroughTransparent);
    EXPECT_EQ(model()->getPosition(), G::canvasCenter);
    EXPECT_EQ(musics().back(), "sfx/bgs/3 - Food Maker.mp3");
    EXPECT_TRUE(played("sfx/spa/1 - Let's prepare some delicious foods for our customers.mp3"));
    EXPECT_TRUE(root()->m_needShowBannerAd);
    EXPECT_NE(root()->dotMedium(), nullptr);
}

// --- picks and their effects on other parts -----------------------------------------------------

TEST_F(Spa, PicksShowTheirPartAndTheirCompanions) {
    runSpa();
    // The tea brings its cup; the front fruit and biscuit bring their back halves of the same
    // number; the vegetables bring the meat.
    pick(1, 4, 3);
    EXPECT_TRUE(shown(1, "tea"));
    EXPECT_TRUE(showsImage(node(1, "tea"), "spa/tea/tea/3.png"));
    EXPECT_TRUE(shown(1, "cup"));
    // The cup comes with its own start picture 1 although tea 3 was picked; the fruit and biscuit
    // halves further down take over the number of the pick instead.
    EXPECT_TRUE(showsImage(node(1, "cup"), "spa/tea/cup/1.png"));
    pick(3, 3, 7);
    EXPECT_TRUE(showsImage(node(3, "underfruit"), "spa/icecream/fruit/bottom/7.png"));
    EXPECT_TRUE(shown(3, "underfruit"));
    pick(3, 4, 9);
    EXPECT_TRUE(showsImage(node(3, "underbiscuit"), "spa/icecream/biscuit/bottom/9.png"));
    EXPECT_TRUE(shown(3, "underbiscuit"));
    pick(2, 3, 4);
    EXPECT_TRUE(shown(2, "meat"));
    // Only the nodes change; the records keep their start values.
    EXPECT_EQ(model()->part(1, "tea")->index, 1);
    EXPECT_FALSE(model()->part(1, "tea")->show);
    // The changed flag belongs to the tool that was used. The cup is visible now, but its tool 2
    // was not picked and so does not count as changed.
    EXPECT_TRUE(root()->isChanged(1, 4));
    EXPECT_FALSE(root()->isChanged(1, 2));
}

TEST_F(Spa, LowerBreadFiveGivesTheUpperBreadFiveStillHidden) {
    runSpa();
    pick(2, 1, 5);
    EXPECT_TRUE(showsImage(node(2, "underbread"), "spa/sandwich/bread-xia/5.png"));
    EXPECT_TRUE(showsImage(node(2, "topbread"), "spa/sandwich/bread-shang/5.png"));
    // The upper bread takes its new picture at once but stays hidden, because it is shown only
    // while the finished sandwich is being closed.
    EXPECT_FALSE(shown(2, "topbread"));
    // Its reset: lower bread 1 still shown, upper bread 1 hidden.
    pick(2, 1, spa::SidebarResetButton);
    EXPECT_TRUE(shown(2, "underbread"));
    EXPECT_TRUE(showsImage(node(2, "underbread"), "spa/sandwich/bread-xia/1.png"));
    EXPECT_TRUE(showsImage(node(2, "topbread"), "spa/sandwich/bread-shang/1.png"));
    EXPECT_FALSE(shown(2, "topbread"));
    EXPECT_FALSE(root()->isChanged(2, 1));
}

TEST_F(Spa, ResetItemsUndoTheirPartAndTheirDependants) {
    runSpa();
    struct Case {
        int page, index;
        std::vector<const char*> hidden, kept;
        std::vector<int> unpicked; // tools of the page (index) whose pick the reset undoes too
    };
    const Case cases[] = {
        // No tea floats where the cup was.
        {1, 2, {"cup", "tea"}, {"teapot", "spoon"}, {4}},
        {3, 3, {"topfruit", "underfruit"}, {"icecream"}, {}},
        {3, 4, {"topbiscuit", "underbiscuit"}, {"icecream"}, {}},
        {3, 1, {"icecream", "jam", "topbiscuit", "topfruit"}, {"underfruit", "underbiscuit"}, {}},
        {2, 3, {"vegetable", "sauce"}, {"meat"}, {4}},
        {2, 2, {"meat", "vegetable", "sauce"}, {"underbread"}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(spa::spaTool(c.page, c.index)->part);
        for (int i = 1; i <= 4; ++i)
            pick(3, i, 2);
        for (int i = 1; i <= 4; ++i)
            pick(1, i, 2);
        for (int i = 1; i <= 4; ++i)
            pick(2, i, 2);
        pick(c.page, c.index, spa::SidebarResetButton);
        for (const char* key : c.hidden)
            EXPECT_FALSE(shown(c.page, key)) << key;
        for (const char* key : c.kept)
            EXPECT_TRUE(shown(c.page, key)) << key;
        EXPECT_FALSE(root()->isChanged(c.page, c.index));
        for (int index = 1; index <= 4; ++index) {
            if (index != c.index) {
                EXPECT_EQ(root()->isChanged(c.page, index),
                          std::find(c.unpicked.begin(), c.unpicked.end(), index) == c.unpicked.end())
                    << index;
            }
        }
    }
    // The meat's reset also undoes the vegetables and the sauce; the ice cream's keeps the rest.
    EXPECT_FALSE(root()->isChanged(2, 3));
    EXPECT_FALSE(root()->isChanged(2, 4));
    EXPECT_TRUE(root()->isChanged(3, 2));
}

TEST_F(Spa, ComplimentsOnEveryThirdItemPickAcrossToolsPagesAndVisits) {
    const auto& lines = ConfigSounds::tblSpa.randSounds;
    auto compliments = [&] {
        int n = 0;
        for (const std::string& e : effects())
            n += std::find(lines.begin(), lines.end(), e) != lines.end();
        return n;
    };
    enterSpa();
    // Earlier tests of the run picked too: bring the count to a multiple of 3 first.
    for (int picks = 0; picks < 2 && root()->choiceCount() % 3 != 0; ++picks)
        choose(1, 1, 2);
    ASSERT_EQ(root()->choiceCount() % 3, 0);
    const int before = compliments();
    choose(1, 1, 2);
    choose(1, 1, spa::SidebarResetButton);
    choose(1, 1, spa::SidebarCloseButton);
    forward();
    choose(2, 1, 3);
    EXPECT_EQ(compliments(), before);
    choose(2, 2, 4); // the third pick
    EXPECT_EQ(compliments(), before + 1);
    // A new visit goes on counting.
    enterSpa();
    choose(1, 1, 1);
    choose(1, 2, 1);
    EXPECT_EQ(compliments(), before + 1);
    choose(1, 3, 1);
    EXPECT_EQ(compliments(), before + 2);
}

TEST_F(Spa, TheTeaBeforeACupPulsesTheCupToolAndOpensNothing) {
    enterSpa();
    tapTool(1, 4);
    seconds(0.1f);
    // A tenth of a second in, the pulse is near its peak of 1.2, so a small tolerance is allowed.
    // By three tenths the scale must be exactly 1 again.
    EXPECT_NEAR(tool(1, 2)->getScale(), 1.2f, 0.02f);
    EXPECT_FLOAT_EQ(tool(1, 4)->getScale(), 1.f);
    EXPECT_FALSE(sidebarShown());
    seconds(0.2f);
    EXPECT_FLOAT_EQ(tool(1, 2)->getScale(), 1.f);
    waitBench();
    // Once a cup is picked, the tea opens its six teas with the reset and close items.
    choose(1, 2, 3);
    EXPECT_TRUE(shown(1, "cup"));
    EXPECT_TRUE(showsImage(node(1, "cup"), "spa/tea/cup/3.png"));
    EXPECT_FALSE(sidebarShown());
    tapTool(1, 4);
    EXPECT_TRUE(sidebarShown());
    EXPECT_EQ(root()->sidebar()->totalCounts, 7);
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(icon(n), nullptr) << n;
    // The total of 7 does not mean a seventh tea: the pictures carry tags 1 to 6, while reset and
    // close have tags of their own.
    EXPECT_EQ(icon(7), nullptr);
    EXPECT_NE(icon(spa::SidebarResetButton), nullptr);
    EXPECT_NE(icon(spa::SidebarCloseButton), nullptr);
    tapIcon(5);
    EXPECT_TRUE(showsImage(node(1, "tea"), "spa/tea/tea/5.png"));
    EXPECT_FALSE(sidebarShown());
}

TEST_F(Spa, TheFrontFruitBeforeAnIceCreamSpeaksOnItsFirstTouchOnlyAndPulsesTheIceCreamTool) {
    enterSpa();
    // Two plain turns lead from page 1 to page 3, since an empty sandwich does not close and so
    // does not delay the second one.
    forward();
    forward();
    ASSERT_EQ(model()->m_pageIndex, 3);
    const std::string line = "sfx/spa/8 - What fruits do you like.mp3";
    for (int touch = 1; touch <= 2; ++touch) {
        tapTool(3, 3);
        seconds(0.1f);
        EXPECT_NEAR(tool(3, 1)->getScale(), 1.2f, 0.02f) << touch;
        EXPECT_FALSE(sidebarShown());
        // The pulse repeats on the second touch but the line does not, so the count stays at 1.
        EXPECT_EQ(effectCount(line), 1) << touch;
        waitBench();
    }
    // A reset lets it speak once more.
    tapMenu(MenuLayer::typeReset);
    ASSERT_EQ(alerts.size(), 1u);
    alerts[0].answer("alertViewYes");
    // Long enough for the delayed reset to run and for the next tap on the bench to be accepted.
    seconds(1.05f);
    tapTool(3, 3);
    EXPECT_EQ(effectCount(line), 2);
}

// A double tap on a bench button, or a second press half a second later: the sidebar opened under
// the finger, and the child never saw the icon there. Such a touch chooses nothing, and nothing
// under the sidebar takes it either.
TEST_F(Spa, ATouchThatBeginsWhileTheSidebarOpensChoosesNothing) {
    enterSpa();
    tapTool(1, 1);
    ASSERT_TRUE(sidebarShown());
    tap(worldCentre(icon(5)));
    frames(1);
    seconds(0.4f);
    tap(worldCentre(icon(7)));
    frames(1);
    EXPECT_TRUE(sidebarShown());
    EXPECT_FALSE(root()->isChanged(1, 1));
    EXPECT_TRUE(showsImage(node(1, "teapot"), "spa/tea/teapot/1.png"));
    EXPECT_EQ(effectCount(SIDEBAR_CLICK_SOUND), 0);
    EXPECT_EQ(root()->bench()->currentPage, 1);
    // Opened, it chooses at the first touch.
    tapIcon(5);
    EXPECT_FALSE(sidebarShown());
    EXPECT_TRUE(root()->isChanged(1, 1));
    EXPECT_TRUE(showsImage(node(1, "teapot"), "spa/tea/teapot/5.png"));
}

TEST_F(Spa, TheSameToolAgainReopensItsIconsAndAnotherToolRefillsThem) {
    enterSpa();
    tapTool(1, 1);
    // The address is kept to tell whether the icons were rebuilt. It is only compared later and
    // must not be dereferenced, because filling the sidebar for another tool replaces the icons.
    Layer* first = icon(11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(effectCount("sfx/spa/2 - Wow, that's a really nice tea pot!.mp3"), 1);
    tapIcon(spa::SidebarCloseButton);
    EXPECT_FALSE(sidebarShown());
    waitBench();
    tapTool(1, 1);
    EXPECT_TRUE(sidebarShown());
    EXPECT_EQ(icon(11), first);
    // Reopening the same tool does not repeat its voice line either.
    EXPECT_EQ(effectCount("sfx/spa/2 - Wow, that's a really nice tea pot!.mp3"), 1);
    tapIcon(spa::SidebarCloseButton);
    waitBench();
    tapTool(1, 3);
    EXPECT_EQ(root()->sidebar()->workingBenchTool, static_cast<Layer*>(tool(1, 3)));
    EXPECT_NE(icon(11), first);
    EXPECT_EQ(root()->sidebar()->totalCounts, 12);
}

TEST_F(Spa, TheMeatsResetHidesVegetablesAndSauceAndTheirToolsPulseTheMeatAgain) {
    enterSpa();
    forward();
    // The meat has to be chosen first: without it the tools for vegetables and sauce merely pulse
    // the meat tool and open no sidebar.
    choose(2, 2, 4);
    choose(2, 3, 6);
    choose(2, 4, 2);
    EXPECT_TRUE(shown(2, "sauce"));
    choose(2, 2, spa::SidebarResetButton);
    for (const char* key : {"meat", "vegetable", "sauce"})
        EXPECT_FALSE(shown(2, key)) << key;
    for (int index : {3, 4}) {
        SCOPED_TRACE(index);
        tapTool(2, index);
        seconds(0.1f);
        EXPECT_NEAR(tool(2, 2)->getScale(), 1.2f, 0.02f);
        EXPECT_FALSE(sidebarShown());
        waitBench();
    }
}

// --- paging -----------------------------------------------------------------------------------

TEST_F(Spa, ForwardClosesASandwichWithMeatVegetablesAndSauceAndPagesASecondLater) {
    enterSpa();
    forward();
    ASSERT_EQ(model()->m_pageIndex, 2);
    choose(2, 2, 2);
    choose(2, 3, 2);
    // Without the sauce the sandwich stays open and the page turns at once.
    tapMenu(MenuLayer::typeForward);
    // Three tenths are enough for a turn without closing, and well short of the second that a
    // closing sandwich would take.
    seconds(0.3f);
    EXPECT_EQ(model()->m_pageIndex, 3);
    EXPECT_FALSE(shown(2, "topbread"));
    backward();
    ASSERT_EQ(model()->m_pageIndex, 2);
    // The meat and vegetables chosen earlier survived the page turns, so this sauce is what
    // completes the sandwich.
    choose(2, 4, 1);
    // The second round shows that closing is not a one-time event: coming back opens the sandwich,
    // and the next forward closes it again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tapMenu(MenuLayer::typeForward);
        EXPECT_TRUE(shown(2, "topbread"));
        seconds(0.9f);
        EXPECT_EQ(model()->m_pageIndex, 2);
        // By now 1.3 seconds have passed since the tap. The page was still 2 after 0.9 and must be
        // 3 here, which brackets the one-second delay.
        seconds(0.4f);
        EXPECT_EQ(model()->m_pageIndex, 3);
        EXPECT_FALSE(model()->pageLayer(2)->isVisible());
        // Back on the sandwich it lies open again.
        seconds(1);
        backward();
        EXPECT_EQ(model()->m_pageIndex, 2);
        EXPECT_FALSE(shown(2, "topbread"));
    }
}

// The turn that waits for the sandwich to close happens only if the player does not turn the page
// herself meanwhile: back during the closing stays on page 1.
TEST_F(Spa, APageTurnThatWaitsForTheSandwichIsDroppedWhenThePlayerTurnsThePage) {
    enterSpa();
    forward();
    choose(2, 2, 2);
    choose(2, 3, 2);
    choose(2, 4, 1);
    tapMenu(MenuLayer::typeForward);
    ASSERT_TRUE(shown(2, "topbread"));
    seconds(0.4f);
    tapMenu(MenuLayer::typeBackward);
    seconds(0.4f);
    ASSERT_EQ(model()->m_pageIndex, 1);
    seconds(1.5f);
    EXPECT_EQ(model()->m_pageIndex, 1);
    EXPECT_EQ(root()->bench()->currentPage, 1);

    // Closed again later, it turns once, a second after the press.
    forward();
    ASSERT_EQ(model()->m_pageIndex, 2);
    tapMenu(MenuLayer::typeForward);
    seconds(0.9f);
    EXPECT_EQ(model()->m_pageIndex, 2);
    seconds(0.2f);
    EXPECT_EQ(model()->m_pageIndex, 3);
    seconds(2);
    EXPECT_EQ(model()->m_pageIndex, 3);
    EXPECT_TRUE(loads.empty());
}

TEST_F(Spa, TheArrowsWalkThePagesBeforeLeavingAndCloseTheSidebar) {
    enterSpa();
    tapTool(1, 1);
    ASSERT_TRUE(sidebarShown());
    // The turn is made on the bench alone, yet the index read below belongs to the model, so this
    // also checks that the model follows the bench.
    root()->bench()->showNextPage(); // any page turn closes it
    seconds(0.3f);
    EXPECT_FALSE(sidebarShown());
    EXPECT_EQ(model()->m_pageIndex, 2);
    forward();
    EXPECT_EQ(model()->m_pageIndex, 3);
    EXPECT_TRUE(loads.empty());
    backward();
    backward();
    EXPECT_EQ(model()->m_pageIndex, 1);
    EXPECT_TRUE(loads.empty());
    // Turning back between pages leaves the return flag alone; it is set when the backward arrow
    // leaves the first page, even before the load itself appears.
    EXPECT_FALSE(getGlobalInstance().getisReturnForShow());
    // Past the first page: to the dress scene.
    tapMenu(MenuLayer::typeBackward);
    EXPECT_TRUE(getGlobalInstance().getisReturnForShow());
    seconds(0.3f);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].next()->getName(), spa::kDressScene);
    // The session object outlives the test, so the flag is put back for the tests that follow.
    getGlobalInstance().setisReturnForShow(false);
}

TEST_F(Spa, ForwardOnTheLastPageHandsTheDishesOver) {
    enterSpa();
    choose(1, 1, 2);
    forward();
    forward();
    // Pages 1 and 3 have a pick and page 2 has none, which gives the flags true, false, true
    // below.
    choose(3, 1, 3);
    EXPECT_TRUE(loads.empty());
    tapMenu(MenuLayer::typeForward);
    // One frame after the tap the load is already there: leaving for the show scene has no delay,
    // while the way back to the dress scene waits a quarter second.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "FULLAD");
    EXPECT_TRUE(getGlobalInstance().getFoodShowById(1));
    EXPECT_FALSE(getGlobalInstance().getFoodShowById(2));
    EXPECT_TRUE(getGlobalInstance().getFoodShowById(3));
    EXPECT_EQ(getGlobalInstance().m_tblLayerPages.size(), 3u);
}

// --- leaving ---------------------------------------------------------------------------------

TEST_F(Spa, TheHandOverSetsTheFlagsFromTheToolsInForceAndHoldsThePagesWithoutTrays) {
    runSpa();
    pick(1, 3, 2);                           // the tea set counts
    pick(3, 1, 4);                           // the ice cream is picked, then undone
    pick(3, 1, spa::SidebarResetButton);
    getGlobalInstance().setFoodShowById(2, true); // from an earlier play-through
    root()->leaveForward();
    GlobalObj& session = getGlobalInstance();
    EXPECT_TRUE(session.getFoodShowById(1));
    EXPECT_FALSE(session.getFoodShowById(2));
    EXPECT_FALSE(session.getFoodShowById(3));
    ASSERT_EQ(session.m_tblLayerPages.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(session.m_tblLayerPages[page - 1].get(), static_cast<Layer*>(model()->pageLayer(page)));
        EXPECT_FALSE(model()->pageLayer(page)->getChildByTag(spa::imgTuopan)->isVisible());
    }
    // At once, through the loading scene with the show lists and a full-screen advertisement.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "FULLAD");
    EXPECT_EQ(loads[0].preload.sounds, config_preload::get("show").sounds);
    ASSERT_TRUE(loads[0].next);
    EXPECT_EQ(loads[0].next()->getName(), spa::kShowScene);
    if (showIsFake) {
        EXPECT_EQ(showsMade, 1);
    }

    // The pages outlive the scene; the next food maker drops them and builds new ones, trays shown.
    Layer* tea = session.m_tblLayerPages[0].get();
    Ref<spa::LayerMain> left(root());
    Director::getInstance().replaceScene(GameScene::create());
    scene.reset();
    frames(2);
    // Leaving drops the brush dots and every texture of the cache.
    EXPECT_EQ(left->dotMedium(), nullptr);
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
    left.reset();
    ASSERT_EQ(session.m_tblLayerPages.size(), 3u);
    EXPECT_EQ(session.m_tblLayerPages[0].get(), tea);
    EXPECT_EQ(tea->getParent(), nullptr) << "the food maker is gone";
    auto* teapot = dynamic_cast<SpriteLayer*>(tea->getChildByTag(spa::imgTeaPot));
    ASSERT_NE(teapot, nullptr);
    EXPECT_TRUE(teapot->isVisible());
    EXPECT_TRUE(showsImage(teapot, "spa/tea/teapot/1.png"));
    runSpa();
    EXPECT_TRUE(session.m_tblLayerPages.empty());
    EXPECT_TRUE(logHas("-------------- GlobalObj.m_tblLayerPages release ----------------"));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(model()->pageLayer(page)->getChildByTag(spa::imgTuopan)->isVisible());
}

TEST_F(Spa, NothingChosenSetsEveryFoodShowFlagFalse) {
    runSpa();
    for (int i = 1; i <= 3; ++i)
        getGlobalInstance().setFoodShowById(i, true);
    root()->leaveForward();
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(getGlobalInstance().getFoodShowById(i)) << i;
}

TEST_F(Spa, BackwardLeavesForTheDressSceneAQuarterSecondLaterWithTheReturnFlag) {
    getGlobalInstance().setisReturnForShow(false);
    runSpa();
    root()->leaveBackward();
    EXPECT_TRUE(getGlobalInstance().getisReturnForShow());
    // The quarter second is 15 frames at 60 a second, checked one frame before and one after. The
    // return flag above is set at once, without waiting for the load.
    frames(14);
    EXPECT_TRUE(loads.empty());
    frames(2);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "");
    EXPECT_EQ(loads[0].preload.images, config_preload::get("dress").images);
    EXPECT_EQ(loads[0].next()->getName(), spa::kDressScene);
    // Going back hands no pages over; only the way forward fills this list.
    EXPECT_TRUE(getGlobalInstance().m_tblLayerPages.empty());
    getGlobalInstance().setisReturnForShow(false);
}

TEST_F(Spa, LeavingByHomeHandsNothingOver) {
    enterSpa();
    pick(1, 1, 3);
    tap(worldCentre(root()->m_layerMenu->getItem(MenuLayer::typeHome)));
    ASSERT_EQ(alerts.size(), 1u);
    alerts[0].answer("alertViewYes");
    seconds(0.3f);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "CBCP");
    EXPECT_TRUE(getGlobalInstance().m_tblLayerPages.empty());
    EXPECT_FALSE(getGlobalInstance().getFoodShowById(1));
    // The tray is hidden by the hand-over, so one that is still visible shows that leaving by home
    // skipped that step as well.
    EXPECT_TRUE(model()->pageLayer(1)->getChildByTag(spa::imgTuopan)->isVisible());
}

// --- reset ----------------------------------------------------------------------------------

TEST_F(Spa, ResetRestoresTheCurrentPageOnlyAndLetsEveryVoiceLinePlayAgain) {
    enterSpa();
    tapTool(1, 1);
    ASSERT_TRUE(root()->toolSoundPlayed(tool(1, 1)));
    // The sidebar is closed by its own item, so the tool counts as touched while no picture of it
    // is chosen.
    tapIcon(spa::SidebarCloseButton);
    pick(1, 2, 4);
    pick(2, 1, 6);
    pick(2, 2, 3);
    pick(2, 3, 5);
    pick(2, 4, 2);
    pick(3, 1, 2);
    // The page is set on the model directly, and reset works on the model's current page, so the
    // picks on pages 1 and 3 must survive.
    model()->setCurPage(2);
    // Called directly, which skips the question and the two-tenths delay of the menu's reset item.
    root()->reset();
    // The sandwich is the lower bread alone again, its tools unchanged.
    EXPECT_TRUE(shown(2, "underbread"));
    EXPECT_TRUE(showsImage(node(2, "underbread"), "spa/sandwich/bread-xia/1.png"));
    for (const char* key : {"meat", "vegetable", "sauce", "topbread"})
        EXPECT_FALSE(shown(2, key)) << key;
    EXPECT_EQ(model()->sauceLayer()->getPercentageTransparent(), 1.f);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(root()->isChanged(2, i)) << i;
    // The tea and the ice cream are as they were.
    EXPECT_TRUE(shown(1, "cup"));
    EXPECT_TRUE(showsImage(node(1, "cup"), "spa/tea/cup/4.png"));
    EXPECT_TRUE(root()->isChanged(1, 2));
    EXPECT_TRUE(shown(3, "icecream"));
    EXPECT_TRUE(root()->isChanged(3, 1));
    // This tool is on page 1 although page 2 was reset: the parts are restored for one page, but
    // the memory of played voice lines is cleared for the others too.
    EXPECT_FALSE(root()->toolSoundPlayed(tool(1, 1)));
}

// --- the sauce --------------------------------------------------------------------------------

TEST_F(Spa, ASecondSauceKeepsTheFirstSaucesStrokesAndTheResetClearsThem) {
    enterSpa();
    forward();
    choose(2, 2, 1);
    ScratchLayer* sauce = model()->sauceLayer();
    // The bottle is a second tool attached to the sauce button. It stays hidden until a sauce is
    // chosen and is then dragged to paint.
    ToolLayer* bottle = root()->bench()->getSubTool(2, 4);
    ASSERT_TRUE(sauce && bottle);
    EXPECT_FALSE(bottle->isVisible());
    EXPECT_EQ(bottle->getLocalZOrder(), 1002);
    // The colour painted at a point of the sauce layer given in its own coordinates.
    auto colourAt = [&](float x, float y) {
        std::vector<uint32_t> px = sauce->renderTexture->readPixels();
        const Size sz = sauce->getContentSize(); // the target's, in pixels
        // Pixel rows start at the top while layer coordinates start at the bottom, so y is
        // flipped. In a layer of 178 x 50 the point (40, 10) is row 39, index 39 * 178 + 40 =
        // 6982.
        return px[size_t(sz.height - 1 - y) * size_t(sz.width) + size_t(x)];
    };
    // Drags the bottle so that its tip (50, 50 in the bottle) runs along the line y of the sauce
    // from x0 to x1 (sauce coordinates). It comes in from the bottle's place on the right.
    auto paint = [&](float x0, float x1, float y) {
        auto& d = Director::getInstance();
        const Vec2 grip = worldCentre(bottle);
        // The finger holds the bottle at its centre, but the tip does the painting. With a bottle
        // of 100 x 240 at scale 1 the tip lies 70 below the grip, and subtracting this offset from
        // a target puts the tip on it.
        const Vec2 tipFromGrip = world(bottle, {50, 50}) - grip;
        d.dispatchTouch(TouchPhase::Began, grip);
        frames(1);
        // Small steps with a frame between them let the stroke follow the drag; from x 10 to 70
        // each step is 3 units.
        for (int k = 0; k <= 20; ++k) {
            d.dispatchTouch(TouchPhase::Moved, world(sauce, {x0 + (x1 - x0) * k / 20.f, y}) - tipFromGrip);
            frames(1);
        }
        d.dispatchTouch(TouchPhase::Moved, world(sauce, {x1, y}) - tipFromGrip);
        d.dispatchTouch(TouchPhase::Ended, world(sauce, {x1, y}) - tipFromGrip);
        seconds(0.5f);
    };
    choose(2, 4, 2);
    EXPECT_TRUE(bottle->isVisible());
    EXPECT_TRUE(showsImage(bottle, "spa/tools/buttons/2.png"));
    EXPECT_EQ(root()->sidebar()->selectedItem, icon(2));
    // The stroke runs well past x 40 on both sides, so the point sampled there lies in its middle
    // and not at a soft end.
    paint(10, 70, 10);
    EXPECT_EQ(colourAt(40, 10), colourOf(2));
    EXPECT_EQ(colourAt(40, 45) >> 24, 0u) << "nothing beside the stroke";
    EXPECT_TRUE(logHas("transparent of scratch layer"));
    choose(2, 4, 3);
    // Unscaled dots of 16 pixels reach 8 to each side, so strokes along 10 and 44 do not overlap
    // and each keeps its own colour.
    paint(10, 70, 44);
    EXPECT_EQ(colourAt(40, 10), colourOf(2)) << "the first sauce stays";
    EXPECT_EQ(colourAt(40, 44), colourOf(3));
    // Any bench tool hides the bottle; the reset item clears every stroke.
    tapTool(2, 1);
    // Opening the lower bread's tool puts the bottle away, but the strokes already painted stay
    // until a reset.
    EXPECT_FALSE(bottle->isVisible());
    tapIcon(spa::SidebarCloseButton);
    waitBench();
    choose(2, 4, spa::SidebarResetButton);
    // Hiding the layer alone would bring the old strokes back with the next sauce, so the reset
    // has to clear the painting as well as hide it.
    EXPECT_FLOAT_EQ(sauce->getPercentageTransparent(), 1.f);
    EXPECT_FALSE(sauce->isVisible());
    EXPECT_FALSE(root()->isChanged(2, 4));
}

} // namespace
