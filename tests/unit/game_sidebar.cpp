// The sidebar of item icons: the grid on phones and tablets, the filling of one configuration,
// what a touch on an icon or the close item does, scrolling a chosen icon into view, the
// textures of a previous filling, and the one-column icon list.
#include <map>

#include "engine/ColorLayer.h"
#include "engine/TextureCache.h"
#include "framework/GlobalOper.h"
#include "game/SceneSkeleton.h"
#include "game/config_sidebar.h"
#include "game_menu_fixture.h"

using namespace eng;
using menutest::MenuTest;
using TP = TouchPhase;

namespace {

constexpr Vec2 kPhone{640, 960}, kTablet{1536, 2048}; // frames in pixels
constexpr int kIcon = 120;                            // icon pictures are square
constexpr int kClose = 80;                            // the close picture
constexpr float kYGap = 25;                           // the play scenes' vertical gap

struct Choice {
    int tag;
    float scale;
};

class Sidebar : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int i = 1; i <= 15; ++i)
            picture("icons/earrings/" + std::to_string(i) + ".png", kIcon, kIcon);
        for (int i = 1; i <= 24; ++i)
            picture("icons/dress/" + std::to_string(i) + ".png", kIcon, kIcon);
        for (int i = 1; i <= 6; ++i)
            picture("icons/hair/3/" + std::to_string(i) + ".png", kIcon, kIcon);
        picture(config_sidebar::kResetImage, kIcon, kIcon);
        picture(config_sidebar::kCloseImage, kClose, kClose);
    }
    void TearDown() override {
        sidebar = nullptr;
        root = nullptr;
        MenuTest::TearDown();
    }

    // A running scene whose root holds the sidebar, centred on the canvas, at priority 40 over a
    // layer of the whole window that counts the touches it gets.
    void build(Vec2 frame, std::optional<float> xGap = std::nullopt, bool noEnlarge = false,
               bool silent = false) {
        useDevice(frame.x, frame.y);
        choices.clear();
        belowTouches = 0;
        auto scene = Scene::create();
        Director::getInstance().runScene(scene);
        root = Layer::create();
        scene->addChild(root);
        below = Layer::create();
        below->touchBeganHandler = [this](Layer*, float, float) { ++belowTouches; };
        root->addChild(below, 0);
        root->addToTouchResponders(below.get());
        below->setTouchPriority(10);
        sidebar = LayerSidebarSec::create(G::canvasSize.width, G::canvasSize.height, xGap, kYGap, noEnlarge,
                                          silent);
        GlobalOper::setNodeToCenter(sidebar.get());
        root->addChild(sidebar, 5100);
        root->addToTouchResponders(sidebar.get());
        sidebar->setTouchPriority(skeleton::kSidebarPriority);
        root->enableTouchDispatching(true);
        frames(1);
    }
    void fill(const std::string& format, int last, std::optional<int> style = std::nullopt) {
        config_sidebar::fillSidebar(sidebar.get(), {.iconFormat = format,
                                                    .style = style,
                                                    .first = 1,
                                                    .last = last,
                                                    .showReset = true,
                                                    .handler = [this](Layer* l, float, float) {
                                                        choices.push_back({l->getTag(), l->getScale()});
                                                    }});
    }
    Layer* icon(int tag) const { return dynamic_cast<Layer*>(sidebar->container->getChildByTag(tag)); }
    Vec2 worldCentre(Node* n) const {
        Size s = n->getContentSize();
        return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
    // The icons (close item aside) as rows read from the top, each from the left, by where
    // they stand.
    std::vector<std::vector<int>> rows() const {
        std::map<float, std::map<float, int>, std::greater<>> byY;
        for (auto& c : sidebar->container->getChildren())
            if (c->getTag() != skeleton::SidebarCloseButton)
                byY[c->getPosition().y][c->getPosition().x] = c->getTag();
        std::vector<std::vector<int>> out;
        for (auto& [y, row] : byY) {
            out.emplace_back();
            for (auto& [x, tag] : row)
                out.back().push_back(tag);
        }
        return out;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }
    void touch(TP phase, Vec2 p) { Director::getInstance().dispatchTouch(phase, p); }
    float offsetY() const { return sidebar->getContentOffset().y; }

    Ref<Layer> root, below;
    Ref<LayerSidebarSec> sidebar;
    std::vector<Choice> choices;
    int belowTouches = 0;
};

struct GridCase {
    const char* name;
    Vec2 frame;
    const char* format;
    int last;
    std::vector<std::vector<int>> rows;
};

TEST_F(Sidebar, ExampleGridsReadResetThenItemsRowByRowFromTheTopLeft) {
    auto row = [](std::vector<int> v) { return v; };
    const GridCase cases[] = {
        {"earrings on a phone",
         kPhone,
         "icons/earrings/%d.png",
         15,
         {row({2001, 1, 2, 3}), range(4, 7), range(8, 11), range(12, 15)}},
        {"earrings on a tablet",
         kTablet,
         "icons/earrings/%d.png",
         15,
         {row({2001, 1, 2, 3, 4}), range(5, 9), range(10, 14), row({15})}},
        {"dress on a phone",
         kPhone,
         "icons/dress/%d.png",
         24,
         {row({2001, 1, 2, 3}), range(4, 7), range(8, 11), range(12, 15), range(16, 19), range(20, 23),
          row({24})}},
        {"dress on a tablet",
         kTablet,
         "icons/dress/%d.png",
         24,
         {row({2001, 1, 2, 3, 4}), range(5, 9), range(10, 14), range(15, 19), range(20, 24)}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.frame);
        fill(c.format, c.last);
        const int columns = G::iOSValue2(4, 5);
        EXPECT_EQ(sidebar->m_column, columns);
        EXPECT_EQ(sidebar->totalCounts, c.last + 1);
        EXPECT_EQ(sidebar->maxRow, int(c.rows.size()));
        EXPECT_EQ(rows(), c.rows);
        // A short last row starts at the left, under the reset item.
        EXPECT_FLOAT_EQ(icon(c.rows.back().front())->getPosition().x, icon(2001)->getPosition().x);
        // The container holds the band above the grid and every row with its gap; the view shows its top.
        const float height = 70 + c.rows.size() * (kIcon + kYGap);
        EXPECT_FLOAT_EQ(sidebar->container->getContentSize().height, height);
        EXPECT_FLOAT_EQ(offsetY(), G::canvasSize.height - height);
        // The close item: top left, its top edge 25 under the container's top, scaled 0.9.
        Layer* close = icon(skeleton::SidebarCloseButton);
        ASSERT_NE(close, nullptr);
        Rect box = close->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMaxY(), height - 25);
        EXPECT_FLOAT_EQ(box.getMinX(), icon(2001)->getBoundingBox().getMinX());
        EXPECT_FLOAT_EQ(close->getScale(), 0.9f);
        EXPECT_GT(box.getMinY(), icon(2001)->getBoundingBox().getMaxY());
        // The bottom row is lowered by 20 points: its lower edge 20 under the container's.
        EXPECT_FLOAT_EQ(icon(c.rows.back().front())->getBoundingBox().getMinY(), -20);
    }
}

TEST_F(Sidebar, FillingAddsTheItemsFromLastToFirstThenResetThenClose) {
    build(kPhone);
    fill("icons/earrings/%d.png", 15);
    std::vector<int> order;
    for (auto& c : sidebar->container->getChildren())
        order.push_back(c->getTag());
    std::vector<int> expected = range(1, 15);
    std::reverse(expected.begin(), expected.end());
    expected.push_back(skeleton::SidebarResetButton);
    expected.push_back(skeleton::SidebarCloseButton);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(sidebar->totalItems, 16); // the close item is no icon
    EXPECT_EQ(int(sidebar->container->getTouchResponders().size()), 17);

    // Every item shares the configuration's handler, which tells them apart by their tags.
    tap(worldCentre(icon(skeleton::SidebarResetButton)));
    tap(worldCentre(icon(7)));
    tap(worldCentre(icon(skeleton::SidebarCloseButton)));
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].tag, skeleton::SidebarResetButton);
    EXPECT_EQ(choices[1].tag, 7);
    EXPECT_EQ(choices[2].tag, skeleton::SidebarCloseButton);
    EXPECT_EQ(effects(),
              (std::vector<std::string>{SIDEBAR_CLICK_SOUND, SIDEBAR_CLICK_SOUND, SIDEBAR_CLOSE_SOUND}));
}

TEST_F(Sidebar, ColumnsWithAGapFormACentredBlockWithoutOneMarginsEqualTheGaps) {
    struct Case {
        std::optional<float> gap;
        float margin, between;
    } cases[] = {
        {std::nullopt, 32, 32}, // (640 − 4 × 120) / 5
        {10.f, 65, 10},         // (640 − 4 × 120 − 3 × 10) / 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap ? "gap " + std::to_string(*c.gap) : "no gap");
        build(kPhone, c.gap);
        fill("icons/earrings/%d.png", 15);
        std::vector<int> top = rows().front();
        ASSERT_EQ(top.size(), 4u);
        EXPECT_FLOAT_EQ(icon(top.front())->getBoundingBox().getMinX(), c.margin);
        EXPECT_FLOAT_EQ(G::canvasSize.width - icon(top.back())->getBoundingBox().getMaxX(), c.margin);
        for (size_t i = 1; i < top.size(); ++i)
            EXPECT_FLOAT_EQ(icon(top[i])->getBoundingBox().getMinX() -
                                icon(top[i - 1])->getBoundingBox().getMaxX(),
                            c.between);
        // A refill starts from the creation gap again, not from the spread of the last filling.
        sidebar->clear();
        EXPECT_EQ(sidebar->buttonXPadding, c.gap);
    }
}

// A finger going up and down over an icon: the scroll gesture's own click, or, picked up by a
// sideways drag from the gap beside it, the icon's own count of the vertical travel.
TEST_F(Sidebar, TravelBeyondTheClickMoveLimitScrollsAndChoosesNothing) {
    struct Case {
        Vec2 frame;
        float travel;
        bool pickedUp, chooses;
    } cases[] = {
        {kPhone, 20, false, true},   {kPhone, 21, false, false}, {kTablet, 40, false, true},
        {kTablet, 41, false, false}, {kPhone, 20, true, true},   {kPhone, 21, true, false},
        {kTablet, 40, true, true},   {kTablet, 41, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.frame == kPhone ? "phone, " : "tablet, ") + std::to_string(int(c.travel)) +
                     (c.pickedUp ? ", picked up" : ", straight"));
        build(c.frame);
        fill("icons/earrings/%d.png", 15);
        choices.clear();
        auto* audio = dynamic_cast<NullAudioEngine*>(&AudioEngine::getInstance());
        audio->clearCalls();
        Layer* target = icon(5);
        Vec2 centre = worldCentre(target);
        Vec2 p = centre;
        if (c.pickedUp) {
            // From the gap left of the icon, 35 points across: a third of the way lies on it.
            p = Vec2(centre.x - kIcon / 2 - 12, centre.y);
            touch(TP::Began, p);
            p.x += 35;
            touch(TP::Moved, p);
            ASSERT_TRUE(sidebar->hasContainerItemTouched());
        } else {
            touch(TP::Began, p);
        }
        const float start = offsetY();
        // Up by half, down by half: the travel counts both ways.
        p.y += c.travel / 2;
        touch(TP::Moved, p);
        if (!c.pickedUp) {
            EXPECT_FLOAT_EQ(offsetY(), start + c.travel / 2); // the container follows the finger
        }
        p.y -= c.travel / 2;
        touch(TP::Moved, p);
        touch(TP::Ended, p);
        if (c.chooses) {
            ASSERT_EQ(choices.size(), 1u);
            EXPECT_EQ(choices[0].tag, 5);
            EXPECT_FLOAT_EQ(target->getScale(), SIDEBAR_SELECTED_SCALE);
            EXPECT_EQ(effects(), std::vector<std::string>{SIDEBAR_CLICK_SOUND});
        } else {
            EXPECT_TRUE(choices.empty());
            EXPECT_FLOAT_EQ(target->getScale(), 1);
            EXPECT_TRUE(effects().empty());
        }
    }
}

TEST_F(Sidebar, ChosenIconIsEnlargedAndThePreviousOneShrinksBack) {
    build(kPhone);
    fill("icons/earrings/%d.png", 15);
    tap(worldCentre(icon(3)));
    tap(worldCentre(icon(9)));
    EXPECT_FLOAT_EQ(icon(3)->getScale(), 1);
    EXPECT_FLOAT_EQ(icon(9)->getScale(), SIDEBAR_SELECTED_SCALE);
    EXPECT_EQ(sidebar->lastItemSelected, icon(9));
    // The handler sees the icon already enlarged.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_FLOAT_EQ(choices[1].scale, SIDEBAR_SELECTED_SCALE);
    // A refill shows every icon at its own size again.
    fill("icons/earrings/%d.png", 15);
    for (auto& c : sidebar->container->getChildren())
        if (c->getTag() != skeleton::SidebarCloseButton) {
            EXPECT_FLOAT_EQ(c->getScale(), 1) << c->getTag();
        }
    EXPECT_EQ(sidebar->lastItemSelected, nullptr);
}

TEST_F(Sidebar, FlagsSilenceTheIconsAndKeepTheirScaleButTheCloseItemAlwaysSounds) {
    struct Case {
        bool noEnlarge, silent;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.noEnlarge ? "no-enlarge " : "") + (c.silent ? "silent" : ""));
        build(kPhone, std::nullopt, c.noEnlarge, c.silent);
        fill("icons/earrings/%d.png", 15);
        auto* audio = dynamic_cast<NullAudioEngine*>(&AudioEngine::getInstance());
        audio->clearCalls();
        choices.clear();
        tap(worldCentre(icon(2)));
        EXPECT_FLOAT_EQ(icon(2)->getScale(), c.noEnlarge ? 1 : SIDEBAR_SELECTED_SCALE);
        EXPECT_EQ(effects().size(), c.silent ? 0u : 1u);
        audio->clearCalls();
        Layer* close = icon(skeleton::SidebarCloseButton);
        tap(worldCentre(close));
        EXPECT_EQ(effects(), std::vector<std::string>{SIDEBAR_CLOSE_SOUND});
        EXPECT_FLOAT_EQ(close->getScale(), config_sidebar::kCloseScale);
        ASSERT_EQ(choices.size(), 2u);
        EXPECT_EQ(choices[1].tag, skeleton::SidebarCloseButton);
        // Closing is no choice: the icon chosen before stays the chosen one.
        EXPECT_EQ(sidebar->lastItemSelected, icon(2));
    }
}

// The dress icons on a phone: 7 rows in a container of 1085 over a view of 960.
TEST_F(Sidebar, ChosenIconScrollsFullyIntoViewWithItsMarginInATenthOfASecond) {
    struct Case {
        const char* name;
        float startOffset;
        int tag;
        float touchDy; // from the icon's centre, to touch a part that shows
        float endOffset;
    } cases[] = {
        {"bottom row cut by the lower edge", 0, 24, 0, 45}, // its bottom − 25 comes up to the edge
        {"top row cut by the upper edge", 45, 1, -40, -35}, // its top + 25 comes down to the edge
        {"an icon in full view", -60, 12, 0, -60},          // nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(kPhone);
        fill("icons/dress/%d.png", 24);
        ASSERT_FLOAT_EQ(sidebar->container->getContentSize().height, 1085);
        sidebar->setContentOffset({0, c.startOffset});
        Vec2 at = worldCentre(icon(c.tag));
        tap(Vec2(at.x, at.y + c.touchDy));
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].tag, c.tag);
        frames(3);
        if (c.endOffset != c.startOffset) {
            EXPECT_GT(std::fabs(offsetY() - c.startOffset), 1);
            EXPECT_GT(std::fabs(offsetY() - c.endOffset), 1);
        }
        frames(4);
        EXPECT_NEAR(offsetY(), c.endOffset, 1e-3);
        // The icon's box and the margin touch the view's edge it was cut by.
        Vec2 centre = worldCentre(icon(c.tag));
        const float viewBottom = G::canvasOrigin.y, viewTop = viewBottom + G::canvasSize.height;
        if (c.endOffset > c.startOffset) {
            EXPECT_NEAR(centre.y - kIcon / 2 - kYGap, viewBottom, 1e-3);
        } else if (c.endOffset < c.startOffset) {
            EXPECT_NEAR(centre.y + kIcon / 2 + kYGap, viewTop, 1e-3);
        }
    }
}

TEST_F(Sidebar, RefillDropsThePreviousCategorysTexturesEvenOfTheChosenIcon) {
    build(kTablet);
    auto& cache = TextureCache::getInstance();
    fill("icons/earrings/%d.png", 15);
    tap(worldCentre(icon(4))); // the gesture's item and the chosen icon both point at it
    EXPECT_NE(cache.getTextureForKey("icons/earrings/4.png"), nullptr);
    fill("icons/dress/%d.png", 24);
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(cache.getTextureForKey("icons/earrings/" + std::to_string(i) + ".png"), nullptr) << i;
    for (int i = 1; i <= 24; ++i)
        EXPECT_NE(cache.getTextureForKey("icons/dress/" + std::to_string(i) + ".png"), nullptr) << i;
    EXPECT_NE(cache.getTextureForKey(config_sidebar::kResetImage), nullptr);
    EXPECT_NE(cache.getTextureForKey(config_sidebar::kCloseImage), nullptr);
}

// The refill's frame (a tap on a bench button) decodes no icon: the icons appear over the next
// frames as their pictures are decoded, a budget of pixels a frame, the close item and the top
// rows first; a refill before the end leaves nothing of the old filling to decode.
TEST_F(Sidebar, ARefillDecodesNoIconOnItsFrameAndShowsThemTopRowFirstOverTheNextFrames) {
    build(kTablet);
    sidebar->setVisible(true);
    fill("icons/dress/%d.png", 24);
    auto shown = [this](int tag) {
        auto* l = dynamic_cast<SpriteLayer*>(icon(tag));
        return l && l->getSprite() && l->getSprite()->isVisible() && !l->getSprite()->getTexture()->isPending();
    };
    std::vector<int> reading; // the cells from the top left, row by row
    for (auto& row : rows())
        reading.insert(reading.end(), row.begin(), row.end());
    ASSERT_EQ(reading.size(), 25u);
    frames(1); // the filling's own frame
    for (int tag : reading) {
        auto* l = dynamic_cast<SpriteLayer*>(icon(tag));
        ASSERT_TRUE(l && l->getSprite()) << tag;
        EXPECT_TRUE(l->getSprite()->getTexture()->isPending()) << tag;
        EXPECT_FALSE(l->getSprite()->isVisible()) << tag;
        EXPECT_EQ(l->getContentSize(), Size(kIcon, kIcon)) << tag; // from the file's header
    }
    EXPECT_FALSE(shown(skeleton::SidebarCloseButton));
    frames(1);
    // 131,072 pixels: the close item (80 x 80) and 8 icons of 120 x 120, the 9th begun.
    EXPECT_TRUE(shown(skeleton::SidebarCloseButton));
    size_t first = 0;
    while (first < reading.size() && shown(reading[first])) ++first;
    EXPECT_EQ(first, 8u);
    for (size_t k = first; k < reading.size(); ++k) EXPECT_FALSE(shown(reading[k])) << reading[k];
    frames(2);
    for (int tag : reading) EXPECT_TRUE(shown(tag)) << tag;
    EXPECT_EQ(sidebar->pendingIcons(), 0u);

    fill("icons/earrings/%d.png", 15);
    EXPECT_EQ(sidebar->pendingIcons(), 15u); // the reset and close pictures stay decoded
    frames(2);
    fill("icons/dress/%d.png", 24); // before the earrings were all decoded
    auto& cache = TextureCache::getInstance();
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(cache.getTextureForKey("icons/earrings/" + std::to_string(i) + ".png"), nullptr) << i;
    EXPECT_EQ(sidebar->pendingIcons(), 24u);
    frames(4);
    EXPECT_EQ(sidebar->pendingIcons(), 0u);
    for (int tag : reading) EXPECT_TRUE(shown(tag)) << tag;
}

TEST_F(Sidebar, StyleOfAFormatIsFilledInAndTheNumberFollows) {
    EXPECT_EQ(config_sidebar::iconFormatFor("dress/icons/hair/color/%d/%s.png", 3),
              "dress/icons/hair/color/3/%d.png");
    EXPECT_EQ(
        config_sidebar::iconPath(config_sidebar::iconFormatFor("dress/icons/hair/color/%d/%s.png", 3), 5),
        "dress/icons/hair/color/3/5.png");
    EXPECT_EQ(config_sidebar::iconFormatFor("dress/icons/earrings/%d.png", std::nullopt),
              "dress/icons/earrings/%d.png");
    EXPECT_EQ(config_sidebar::iconPath("makeup/icons/lipstick/%d.png", 7), "makeup/icons/lipstick/7.png");
    EXPECT_EQ(config_sidebar::iconPath("a/100%%/%d.png", 2), "a/100%/2.png");
    // A format that does not fit is logged and used as it stands; nothing is read that is not given.
    EXPECT_EQ(config_sidebar::iconPath("icons/plain.png", 2), "icons/plain.png");
    EXPECT_EQ(config_sidebar::iconPath("icons/%d/%d/%s.png", 2), "icons/2/%d/%s.png");
    EXPECT_TRUE(logHas("has 3 placeholders, not one"));
    EXPECT_EQ(config_sidebar::iconFormatFor("icons/%d.png", 4), "icons/%d.png");
    EXPECT_TRUE(logHas("has no place for style 4"));

    build(kPhone);
    fill("icons/hair/%d/%s.png", 6, 3);
    EXPECT_EQ(rows(), (std::vector<std::vector<int>>{{2001, 1, 2, 3}, {4, 5, 6}}));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(icon(i)->getContentSize(), Size(kIcon, kIcon)) << i;
    EXPECT_FALSE(logHas("image not found"));
}

TEST_F(Sidebar, ShownSidebarTakesEveryTouchOverTheSceneHiddenItTakesNone) {
    build(kPhone);
    fill("icons/earrings/%d.png", 3);
    tap(Vec2(5, G::canvasOrigin.y + 5)); // beside every icon
    EXPECT_EQ(belowTouches, 0);
    EXPECT_TRUE(choices.empty());
    sidebar->setVisible(false);
    tap(worldCentre(icon(1)));
    EXPECT_EQ(belowTouches, 1);
    EXPECT_TRUE(choices.empty());
}

TEST_F(Sidebar, BackdropDarkensTheWholeScreenUnderEverythingElse) {
    build(kTablet);
    ColorLayer* dark = sidebar->m_colorBackground;
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->getParent(), sidebar.get());
    EXPECT_EQ(dark->getLocalZOrder(), -999);
    EXPECT_EQ(dark->getColor4B(), (Color4B{0, 0, 0, 153}));
    Size win = Director::getInstance().getWinSize();
    Vec2 lo = dark->convertToWorldSpace(Vec2(0, 0)),
         hi = dark->convertToWorldSpace(Vec2(win.width, win.height));
    EXPECT_FLOAT_EQ(lo.x, 0);
    EXPECT_FLOAT_EQ(lo.y, 0);
    EXPECT_FLOAT_EQ(hi.x, win.width);
    EXPECT_FLOAT_EQ(hi.y, win.height);
    // A refill empties the container, never the backdrop.
    fill("icons/earrings/%d.png", 15);
    fill("icons/dress/%d.png", 24);
    EXPECT_EQ(sidebar->m_colorBackground, dark);
    EXPECT_EQ(dark->getParent(), sidebar.get());
}

TEST_F(Sidebar, ClearForgetsTheFillingAndSettingsApplyFromTheNextOne) {
    build(kPhone);
    fill("icons/earrings/%d.png", 15);
    tap(worldCentre(icon(1)));
    sidebar->selectedItem = icon(1);
    sidebar->clear();
    EXPECT_TRUE(sidebar->container->getChildren().empty());
    EXPECT_TRUE(sidebar->container->getTouchResponders().empty());
    EXPECT_EQ(sidebar->container->getContentSize(), sidebar->getContentSize());
    EXPECT_EQ(sidebar->totalCounts, 0);
    EXPECT_EQ(sidebar->maxRow, 0);
    EXPECT_EQ(sidebar->totalItems, 0);
    EXPECT_FALSE(sidebar->itemSize.has_value());
    EXPECT_EQ(sidebar->itemClose, nullptr);
    EXPECT_EQ(sidebar->lastItemSelected, nullptr);
    EXPECT_EQ(sidebar->selectedItem, nullptr);

    sidebar->setColumn(3);
    sidebar->setTopOffsetY(100);
    sidebar->setBtnCloseOffset(10);
    sidebar->setColumn(0); // refused, logged
    EXPECT_TRUE(logHas("0 columns asked for"));
    fill("icons/earrings/%d.png", 8);
    EXPECT_EQ(rows(), (std::vector<std::vector<int>>{{2001, 1, 2}, {3, 4, 5}, {6, 7, 8}}));
    const float height = 100 + 3 * (kIcon + kYGap);
    EXPECT_FLOAT_EQ(sidebar->container->getContentSize().height, height);
    EXPECT_FLOAT_EQ(icon(skeleton::SidebarCloseButton)->getBoundingBox().getMaxY(), height - 10);
}

TEST_F(Sidebar, CloseItemAddedFirstIsPlacedWhenTheFirstIconFixesTheGrid) {
    build(kPhone);
    sidebar->clear();
    sidebar->setTotalCount(2);
    Layer* close =
        sidebar->addCloseItem(config_sidebar::kCloseImage, skeleton::SidebarCloseButton, nullptr, 0.9f);
    sidebar->addItem("icons/earrings/1.png", 1, nullptr);
    sidebar->addItem("icons/earrings/2.png", 2, nullptr);
    Rect box = close->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), sidebar->leftMargin);
    EXPECT_FLOAT_EQ(box.getMaxY(), sidebar->container->getContentSize().height - 25);
    // More icons than announced, or none to show: logged, and the game goes on.
    sidebar->addItem("icons/earrings/3.png", 3, nullptr);
    EXPECT_TRUE(logHas("icon 3 of 2 announced"));
    sidebar->addSubLayer(nullptr, 4, nullptr);
    EXPECT_TRUE(logHas("no layer for tag 4"));
    config_sidebar::fillSidebar(nullptr, {.iconFormat = "icons/earrings/%d.png", .last = 2});
    EXPECT_TRUE(logHas("no sidebar for"));
}

TEST_F(Sidebar, IconListStacksEntriesUpwardsAndShowsTheLastOnTop) {
    useDevice(kPhone.x, kPhone.y);
    auto scene = Scene::create();
    Director::getInstance().runScene(scene);
    root = Layer::create();
    scene->addChild(root);
    auto list = config_sidebar::createSidebar(520, 700, 15, 30, true, true);
    list->setPosition(320, 480);
    root->addChild(list);
    root->addToTouchResponders(list.get());
    root->enableTouchDispatching(true);
    std::vector<int> tapped;
    auto handler = [&](Layer* l, float, float) { tapped.push_back(l->getTag()); };
    const float heights[] = {100, 150, 200};
    std::vector<Layer*> entries;
    for (int i = 0; i < 3; ++i) {
        auto e = SpriteLayer::create(400, heights[i]);
        entries.push_back(e.get());
        list->addSubLayer(e, 3 - i, handler);
    }
    // Stacked with a gap of 30 over each: 130, 180, 230.
    EXPECT_FLOAT_EQ(list->stackedHeight, 540);
    EXPECT_FLOAT_EQ(list->container->getContentSize().height, 540);
    EXPECT_FLOAT_EQ(list->container->getContentSize().width, 520);
    const float centresY[] = {50, 205, 410};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(entries[i]->getPosition().x, 260 + 15) << i;
        EXPECT_FLOAT_EQ(entries[i]->getPosition().y, centresY[i]) << i;
    }
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 700 - 540);
    // Entries follow the grid's steps; this list neither enlarges nor sounds.
    tap(worldCentre(entries[2]));
    EXPECT_EQ(tapped, std::vector<int>{1});
    EXPECT_FLOAT_EQ(entries[2]->getScale(), 1);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(list->lastItemSelected, entries[2]);

    list->clear();
    EXPECT_FLOAT_EQ(list->stackedHeight, 0);
    EXPECT_EQ(list->totalItems, 0);
    EXPECT_EQ(list->lastItemSelected, nullptr);
    EXPECT_TRUE(list->container->getChildren().empty());
    EXPECT_EQ(list->container->getContentSize(), Size(520, 700));
}

} // namespace
