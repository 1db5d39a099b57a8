// The dress scene: the girl's pictures and face, what entering keeps of her look, the hair
// numbers, the clothes' exclusions and stacking, resets, sparkles, compliments, the scene's
// arrows and the girl built for the show scene. Played on the generated resource tree.
#include <map>
#include <set>

#include "app/ConfigSounds.h"
#include "app/config_preload.h"
#include "engine/ParticleSystem.h"
#include "framework/GlobalOper.h"
#include "scene_fixture.h"
#include "scenes/dress/DressChoices.h"
#include "scenes/dress/SceneDress.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

// Every test enters the real scene and looks at the girl through the tags of her parts. What she
// wears is also kept in the game's data entries, and the session singleton carries face and hair
// between scenes, so many tests check both the picture and the entry, or prepare the entry before
// entering.
class DressTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // GTEST_SKIP returns from SetUp at once, so the device is not set and the test body does
        // not run. TearDown still does and must cope with that.
        if (!useGeneratedTree("dress/model/1.png")) GTEST_SKIP() << "no generated resource tree";
        useDevice(640, 960);
        getGlobalInstance().setisReturnForShow(false);
    }
    // The return flag and the session live in a singleton that outlasts the fixture. They are
    // cleared here so that a face, a hair layer or a made food does not show up in the next test.
    void TearDown() override {
        getGlobalInstance().setisReturnForShow(false);
        getGlobalInstance().initGame();
        SceneTest::TearDown();
    }

    // The entry comes back by reference: tests read it after a choice and also write to it to
    // prepare a look.
    ModelDataEntry& data(const char* name) { return getGameDatasInstance().getModelData1()[name]; }
    // With 0 the girl chosen earlier by the test stays in place. Tests that prepare data entries
    // choose the girl first, then write the entries, then enter without a number.
    Ref<DressScene> enter(int girl = 0) {
        if (girl) getGameDatasInstance().setModelID1(girl);
        Ref<DressScene> s = DressScene::create();
        run(s);
        return s;
    }
    static dress::LayerMain* root(const Ref<DressScene>& s) { return s->layerMain(); }
    static dress::LayerModel* girl(const Ref<DressScene>& s) { return s->layerMain()->model(); }
    // Cuts the path down to what follows the resource folder, so
    // ".../assets/iPhone/dress/dress/10.png" gives "dress/dress/10.png". A null node, a node that
    // is no SpriteLayer and a layer without sprite or texture all give "", and a path without the
    // folder comes back whole.
    static std::string imageOf(Node* n) {
        auto* l = dynamic_cast<SpriteLayer*>(n);
        if (!l || !l->getSprite() || !l->getSprite()->getTexture()) return "";
        const std::string& p = l->getSprite()->getTexture()->getPath();
        const std::string key = "assets/iPhone/";
        auto at = p.find(key);
        return at == std::string::npos ? p : p.substr(at + key.size());
    }
    static std::string partImage(const Ref<DressScene>& s, int tag) { return imageOf(girl(s)->part(tag)); }
    // False for a missing part as well as a hidden one, so a test that expects false does not
    // prove that the part exists.
    static bool partShown(const Ref<DressScene>& s, int tag) {
        SpriteLayer* p = girl(s)->part(tag);
        return p && p->isVisible();
    }
    // The part must exist: unlike partShown, this does not check for null.
    static int partZ(const Ref<DressScene>& s, int tag) { return girl(s)->part(tag)->getLocalZOrder(); }
    // A painted layer standing in for the makeup scene's face, held by the session.
    static Ref<Layer> handedFace() {
        Ref<SpriteLayer> face = SpriteLayer::create();
        face->setAnchorPoint({0, 0});
        // Scale 1 and the place (12, 34) differ from what the dress scene gives the face, so
        // finding 0.21 and (290.04, 693.5) later proves that entering placed it.
        face->setScale(1.f);
        face->setPosition(12, 34);
        getGlobalInstance().m_layerMakeup = face;
        return face;
    }
    // The returned layer is a plain pointer into the scene. Storing the reference in scenes keeps
    // it valid when a later visit replaces the running scene, and scenes.back() is then the scene
    // that belongs to the latest layer.
    dress::LayerMain* enterPlaying(int girl) {
        Ref<DressScene> s = enter(girl);
        seconds(0.7f); // the bench's scan-through
        scenes.push_back(s);
        return root(s);
    }
    std::vector<Ref<DressScene>> scenes;
    // Counts over all effects recorded so far, so the number only means something next to an
    // expected total kept from the start of the test.
    int compliments() const {
        int n = 0;
        for (auto& e : effects())
            for (auto& line : ConfigSounds::tblDress.randSounds)
                n += e == line;
        return n;
    }
};

// --- the girl ------------------------------------------------------------------------------------

// The seventeen pictures as the game describes them: tag, data entry, corner, z-order, and
// whether the picture is one of the six face pieces.
struct PartRow {
    int tag;
    const char* entry;
    float x, y;
    int z;
    bool face;
};
// The corners belong to the unscaled box, also for the face pieces that are drawn at 0.21 about
// their centres. An eyebrow box 100 wide with its corner at x = 221 has its centre at 271 and is
// drawn from about 260.5 to 281.5, leaving its slight turn aside.
const PartRow kGirlParts[] = {
    {5, "body", 175, 104, 2, false},
    {21, "eyebrow", 221, 789, 25, true},
    {24, "pupil", 263, 781, 25, true},
    {8, "eyelash", 220.16f, 763.66f, 25, true},
    {25, "eyeshadow", 204.06f, 733.77f, 24, true},
    {26, "lipstick", 296.6f, 747.8f, 24, true},
    {27, "blusher", 200.3f, 629.28f, 24, true},
    {9, "shoes", 338, 93, 10, false},
    {11, "earring", 330, 771, 127, false},
    {12, "necklace", 332, 684, 19, false},
    {13, "headwear", 325, 815, 126, false},
    {20, "bracelet", 443, 501, 19, false},
    {14, "dress", 245, 389, 17, false},
    {19, "coat", 237, 371, 20, false},
    {15, "dressdown", 255, 176, 16, false},
    {16, "dressup", 226, 534, 17, false},
    {10, "holding", 85, 654, 16, false},
};

TEST_F(DressTest, TheSeventeenPicturesShowTheDataAtTheirCornersAndZOrders) {
    auto s = enter(1);
    auto* g = girl(s);
    int pictures = 0;
    // Each matching child adds 1, and the made-up face is left out by its tag. The total of 17
    // together with the lookup of every row below shows that the girl has no picture the table
    // does not list.
    for (const Ref<Node>& child : g->getChildren())
        pictures += dynamic_cast<SpriteLayer*>(child.get()) && child->getTag() != dress::MakeUp;
    EXPECT_EQ(pictures, 17);
    for (const PartRow& p : kGirlParts) {
        SCOPED_TRACE(p.entry);
        SpriteLayer* image = g->part(p.tag);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getLocalZOrder(), p.z);
        EXPECT_EQ(imageOf(image), data(p.entry).getImage());
        // The corner is the lower left of the unscaled box.
        Size cs = image->getContentSize();
        // Positions are centres, so half the box is added to the corner: a body 100 wide would sit
        // at x = 175 + 50 = 225.
        EXPECT_NEAR(image->getPositionX(), p.x + cs.width / 2, 1e-3);
        EXPECT_NEAR(image->getPositionY(), p.y + cs.height / 2, 1e-3);
        // Without a made-up face every face piece shows, the others as their data says.
        EXPECT_EQ(image->isVisible(), p.face || data(p.entry).show);
        // Asking again must give the same layer: part() looks a picture up and does not build
        // another.
        EXPECT_EQ(g->part(p.tag), image);
    }
    // Girl 1: her dress 10, no top or bottom, no accessory.
    EXPECT_TRUE(partShown(s, dress::Dress));
    EXPECT_FALSE(partShown(s, dress::Shirt));
    EXPECT_FALSE(partShown(s, dress::Earrings));
    EXPECT_EQ(partImage(s, dress::Dress), "dress/dress/10.png");
}

TEST_F(DressTest, ScaleAndPlaceFollowTheDeviceClass) {
    // Offsets are measured from the screen centre. The scales are 0.95 times 1, 1.2 and 1.1, so
    // the tall phone shows the largest girl.
    struct Case {
        float w, h, scale, dx, dy;
    } cases[] = {{640, 960, 0.95f, -30, -65}, {640, 1136, 1.14f, -35, 20}, {1536, 2048, 1.045f, 30, -30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        // The device has to be set before entering, since the girl is placed while the scene is
        // built. Each case therefore makes a new scene.
        useDevice(c.w, c.h);
        auto s = enter(2);
        auto* g = girl(s);
        EXPECT_FLOAT_EQ(g->getScale(), c.scale);
        EXPECT_EQ(g->getContentSize(), G::canvasSize);
        const Vec2 centre = GlobalOper::getCenterPos();
        EXPECT_NEAR(g->getPositionX(), centre.x + c.dx, 1e-3);
        EXPECT_NEAR(g->getPositionY(), centre.y + c.dy, 1e-3);
    }
}

TEST_F(DressTest, WithoutAMadeUpFaceTheSixPiecesShowSmallAndTurnedAlsoAHiddenBlusher) {
    // Girls 1 and 2 have no blusher in their data; the piece still shows its first picture.
    auto s = enter(2);
    // Without this precondition the visible blusher below would prove nothing, because the data
    // alone could have shown it.
    ASSERT_FALSE(data("blusher").show);
    for (int tag : {dress::Eyebrow, dress::Eyeline, dress::Eyelash, dress::EyeShadow, dress::Lipstick, dress::Blusher}) {
        SCOPED_TRACE(tag);
        SpriteLayer* piece = girl(s)->part(tag);
        EXPECT_TRUE(piece->isVisible());
        EXPECT_FLOAT_EQ(piece->getScale(), 0.21f);
        EXPECT_FLOAT_EQ(piece->getRotation(), 0.9f);
    }
    EXPECT_EQ(partImage(s, dress::Blusher), "makeup/blusher/1.png");
    // Both ways to the made-up face have to agree that there is none: the member and the lookup by
    // tag.
    EXPECT_EQ(girl(s)->m_layerMakeup, nullptr);
    EXPECT_EQ(girl(s)->getChildByTag(dress::MakeUp), nullptr);
}

TEST_F(DressTest, FromTheMakeupSceneTheFaceShowsAtAFifthAndThePiecesStayHidden) {
    Ref<Node> oldParent = Node::create();
    Ref<Layer> face = handedFace();
    // The face arrives still attached to another node, as it would from a scene being left.
    // Entering has to take it out of there before the girl can become its parent.
    oldParent->addChild(face);
    auto s = enter(1);
    auto* g = girl(s);
    EXPECT_EQ(g->m_layerMakeup, face.get());
    EXPECT_EQ(face->getParent(), g);
    EXPECT_EQ(g->getChildByTag(dress::MakeUp), face.get());
    // At 30 the face lies above the separate pieces at 24 and 25 and the clothes up to 20, but
    // below hair at 117 and headwear at 126.
    EXPECT_EQ(face->getLocalZOrder(), 30);
    EXPECT_FLOAT_EQ(face->getScale(), 0.21f);
    EXPECT_NEAR(face->getPositionX(), 290.04f, 1e-3);
    EXPECT_NEAR(face->getPositionY(), 693.5f, 1e-3);
    for (const PartRow& p : kGirlParts)
        if (p.face) {
            // The pieces must be hidden because the handed face already draws them; otherwise the
            // default features would be shown along with the made-up ones.
            EXPECT_FALSE(partShown(s, p.tag)) << p.entry;
        }
    // The session keeps its own reference: the show scene takes the face too.
    EXPECT_EQ(getGlobalInstance().m_layerMakeup.get(), face.get());
    EXPECT_EQ(root(s)->m_layerMakeup, face.get());
}

TEST_F(DressTest, TheFacePiecesLandWhereTheMadeUpFaceDrawsThem) {
    // Each piece's centre at 0.21 about itself equals its makeup-scene centre through the
    // makeup layer's placement (corner (290.04, 693.5), scale 0.21).
    struct Piece {
        int tag;
        float mx, my; // corner in the makeup scene
    } pieces[] = {{dress::Eyebrow, 238, 548}, {dress::Eyeline, 278, 506}, {dress::Eyelash, 236, 489},
                  {dress::EyeShadow, 220, 476}, {dress::Lipstick, 310, 354}, {dress::Blusher, 215, 297}};
    auto s = enter(3);
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.tag);
        SpriteLayer* piece = girl(s)->part(p.tag);
        Size cs = piece->getContentSize();
        // For the eyebrow the corner alone gives 290.04 + 0.21 * 238 = 340.02, to which a fifth of
        // half its width is added. The tolerance of 1.5 leaves room for corners given in whole
        // numbers, such as 221.
        EXPECT_NEAR(piece->getPositionX(), 290.04f + 0.21f * (p.mx + cs.width / 2), 1.5f);
        EXPECT_NEAR(piece->getPositionY(), 693.5f + 0.21f * (p.my + cs.height / 2), 1.5f);
    }
}

TEST_F(DressTest, HairIsANewScratchLayerOverTheClothesUnderHeadwearAndEarrings) {
    auto s = enter(1);
    auto* g = girl(s);
    ASSERT_NE(g->m_layerDress, nullptr);
    EXPECT_EQ(g->m_layerDress->getParent(), g);
    // The order is set on the layer that holds the hair, not on the hair itself. 117 leaves the
    // necklace at 19 and the coat at 20 below, and headwear at 126 and earrings at 127 above.
    EXPECT_EQ(g->m_layerDress->getLocalZOrder(), 117);
    EXPECT_EQ(root(s)->m_layerDress, g->m_layerDress);
    ScratchLayer* hair = g->hairLayer();
    ASSERT_NE(hair, nullptr);
    // With scratchOut set the layer shows its picture in full. A colour choice clears it, and the
    // picture then appears only where the brush passes.
    EXPECT_TRUE(hair->scratchOut);
    EXPECT_EQ(hair->scratchImageFile, "dress/hairs/36.png");
    Size cs = hair->getContentSize();
    EXPECT_NEAR(hair->getPositionX(), 310 + cs.width / 2, 1e-3);
    EXPECT_NEAR(hair->getPositionY(), 682 + cs.height / 2, 1e-3);
    // Fully shown from the start.
    EXPECT_LT(hair->getPercentageTransparent(), 0.9f);
    for (int over : {dress::Dress, dress::Shirt, dress::Coat, dress::Necklace})
        EXPECT_LT(partZ(s, over), 117);
    EXPECT_GT(partZ(s, dress::Headwear), 117);
    EXPECT_GT(partZ(s, dress::Earrings), 117);
}

// --- entering ------------------------------------------------------------------------------------

TEST_F(DressTest, EnteringKeepsTheAccessoriesOfTheMakeupSceneAndDropsAnEarlierDress) {
    // The entries below stand for what earlier scenes left behind: earring and necklace are to be
    // kept, while dress 7 and bracelet 3 have to give way to girl 1's defaults.
    getGameDatasInstance().setModelID1(1);
    data("earring").setup(4);
    data("necklace").setup(9);
    data("dress").setup(7);
    data("bracelet").setup(3);
    Ref<Layer> oldHair = Layer::create();
    getGlobalInstance().m_layerDress = oldHair;
    Ref<Layer> face = handedFace();
    auto s = enter();
    EXPECT_TRUE(partShown(s, dress::Earrings));
    EXPECT_EQ(partImage(s, dress::Earrings), "dress/earrings/4.png");
    EXPECT_EQ(partImage(s, dress::Necklace), "dress/necklace/9.png");
    EXPECT_FALSE(partShown(s, dress::Headwear));
    EXPECT_EQ(partImage(s, dress::Dress), "dress/dress/10.png");
    EXPECT_FALSE(partShown(s, dress::Bracelet));
    // The earlier hair layer is dropped, a new one made; the face stays with the session.
    EXPECT_EQ(getGlobalInstance().m_layerDress, nullptr);
    // Comparing addresses is sound here only because oldHair still holds the earlier layer, so a
    // new one cannot take its place in memory.
    EXPECT_NE(girl(s)->m_layerDress, oldHair.get());
    EXPECT_EQ(getGlobalInstance().m_layerMakeup.get(), face.get());
    EXPECT_EQ(girl(s)->m_layerMakeup, face.get());
}

TEST_F(DressTest, BackFromTheFoodMakerTheGirlStartsOverWithHerDefaultFace) {
    getGameDatasInstance().setModelID1(2);
    data("earring").setup(4);
    // Only the number is written here, and it is enough to show the reset: the hair must come back
    // as 26, her default, and not as 3.
    data("hair").index = 3;
    data("dressup").setup(5);
    // The returned reference is dropped at once, so the session alone holds this face. Entering
    // with the return flag set has to let it go.
    handedFace();
    getGlobalInstance().m_layerDress = Layer::create();
    getGlobalInstance().setisReturnForShow(true);
    auto s = enter();
    // Entering uses the flag up. If it stayed set, the next ordinary visit would throw away the
    // player's look too.
    EXPECT_FALSE(getGlobalInstance().getisReturnForShow());
    EXPECT_EQ(getGlobalInstance().m_layerMakeup, nullptr);
    EXPECT_EQ(getGlobalInstance().m_layerDress, nullptr);
    EXPECT_FALSE(partShown(s, dress::Earrings));
    EXPECT_FALSE(partShown(s, dress::Shirt));
    EXPECT_EQ(partImage(s, dress::Dress), "dress/dress/23.png");
    EXPECT_EQ(girl(s)->hairLayer()->scratchImageFile, "dress/hairs/26.png");
    EXPECT_TRUE(partShown(s, dress::Eyebrow));
    EXPECT_EQ(girl(s)->m_layerMakeup, nullptr);
}

TEST_F(DressTest, TheSceneIsBuiltInTheSkeletonsOrderWithTheDressSettings) {
    // The tablet size is chosen because it brings the "-ipad" background, which shows that the
    // device class reaches the choice of picture.
    useDevice(1536, 2048);
    auto s = enter(1);
    auto* r = root(s);
    EXPECT_TRUE(logHas("===========DressScene:create--->"));
    ASSERT_NE(r->m_layerBackground, nullptr);
    EXPECT_EQ(imageOf(r->m_layerBackground->getChildByTag(0)), "backgrounds/dress-ipad.png");
    ASSERT_NE(r->m_layerMenu, nullptr);
    EXPECT_EQ(r->m_layerMenu->getLocalZOrder(), 1300);
    ASSERT_NE(r->m_emitter, nullptr);
    EXPECT_EQ(r->m_emitter->getLocalZOrder(), 100);
    EXPECT_EQ(r->m_emitter->getPosition(), G::canvasCenter);
    // The sparkles are built with the scene but stay still until something is chosen.
    EXPECT_FALSE(r->m_emitter->isActive());
    EXPECT_TRUE(played(ConfigSounds::tblDress.onEnterEffect));
    EXPECT_EQ(musics().back(), ConfigSounds::tblDress.bkgndMusic);
}

// --- hair ----------------------------------------------------------------------------------------

TEST_F(DressTest, HairNumbersSplitIntoStyleAndColourAsTheyAreComposed) {
    std::set<std::pair<int, int>> seen;
    for (int n = 1; n <= 36; ++n) {
        const dress::HairStyleColor sc = dress::splitHairNumber(n);
        SCOPED_TRACE(n);
        EXPECT_GE(sc.style, 1);
        EXPECT_LE(sc.style, 6);
        EXPECT_GE(sc.color, 1);
        EXPECT_LE(sc.color, 6);
        // The number is (style - 1) * 6 + colour, with both counted from 1: style 5 and colour 2
        // give 24 + 2 = 26. Composing what was split must lead back to the same number.
        EXPECT_EQ(dress::hairNumber(sc.style, sc.color), n);
        seen.insert({sc.style, sc.color});
    }
    // Thirty-six different pairs mean that no two numbers share a style and colour.
    EXPECT_EQ(seen.size(), 36u);
    // Going there and back would also hold with the two roles swapped, where 26 would read as
    // style 2 and colour 5. Fixed pairs rule that out.
    struct Known {
        int number, style, color;
    } known[] = {{36, 6, 6}, {26, 5, 2}, {12, 2, 6}, {17, 3, 5}, {21, 4, 3}, {1, 1, 1}, {6, 1, 6}, {7, 2, 1}};
    for (const Known& k : known) {
        EXPECT_EQ(dress::splitHairNumber(k.number).style, k.style) << k.number;
        EXPECT_EQ(dress::splitHairNumber(k.number).color, k.color) << k.number;
    }
    // Outside the pictures: logged and read as the nearest one.
    EXPECT_EQ(dress::splitHairNumber(0).style, 1);
    EXPECT_EQ(dress::splitHairNumber(99).color, 6);
    EXPECT_TRUE(logHas("hair number 99 is not one of 1..36"));
}

TEST_F(DressTest, TheGirlSplitsHerDefaultHairAndComposesNumbersFromStyleAndColour) {
    struct Case {
        int girl, style, color;
    } cases[] = {{1, 6, 6}, {2, 5, 2}, {3, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.girl);
        auto s = enter(c.girl);
        auto* g = girl(s);
        EXPECT_EQ(g->m_hairStyle, c.style);
        EXPECT_EQ(g->m_hairColor, c.color);
        EXPECT_EQ(g->m_originHairColor, c.color);
        EXPECT_FALSE(g->m_bStyleSelected);
        // Until a style has been chosen, the default colour is the one split from her own hair.
        // After a choice it is 1, as the lines below show.
        EXPECT_EQ(g->getDefaultColor(), c.color);
        EXPECT_EQ(g->getHairIndex(), data("hair").index);
    }
    EXPECT_TRUE(logHas("=====LayerModel:initHairStyleAndColor( )---->"));
    auto* g = girl(enter(1));
    g->setHairStyle(3);
    EXPECT_TRUE(g->m_bStyleSelected);
    EXPECT_EQ(g->getDefaultColor(), 1);
    g->setHairColor(5);
    // Style 3 and colour 5 give 2 * 6 + 5 = 17.
    EXPECT_EQ(g->getHairIndex(), 17);
    EXPECT_TRUE(logHas("=====LayerModel:getHairIndex( )---->\tstyle=3\tcolor=5\tindex=17"));
}

// --- choices ---------------------------------------------------------------------------------------

TEST_F(DressTest, ATopOverTheDefaultDressTakesItOffAndBringsTheBottomBack) {
    auto s = enter(1);
    // Girl 1 starts in a one-piece dress. Top and bottom exclude it, so choosing one of them takes
    // the dress off and shows the other half as well, or she would be left half dressed.
    root(s)->chooseImage(dress::Shirt, 5);
    EXPECT_FALSE(partShown(s, dress::Dress));
    EXPECT_FALSE(data("dress").show);
    EXPECT_TRUE(partShown(s, dress::Shirt));
    EXPECT_EQ(partImage(s, dress::Shirt), "dress/dress-up/5.png");
    // Being chosen restacks the top: number 5 is not a tucked one and moves from 17, where it was
    // built, to 18.
    EXPECT_EQ(partZ(s, dress::Shirt), 18);
    EXPECT_TRUE(data("dressup").show);
    EXPECT_EQ(data("dressup").index, 5);
    // The bottom shows its current number at the stacking it had.
    EXPECT_TRUE(partShown(s, dress::Trousers));
    EXPECT_EQ(partImage(s, dress::Trousers), "dress/dress-down/1.png");
    // The bottom was brought back, not chosen, so it keeps the 16 it was built with. Choosing
    // bottom 1 itself would have moved it to 17.
    EXPECT_EQ(partZ(s, dress::Trousers), 16);
    EXPECT_TRUE(data("dressdown").show);
}

TEST_F(DressTest, ADressHidesTopAndBottomAndATopAfterwardsBringsBottomOneBack) {
    auto s = enter(3);
    // Girl 3 starts with top 24 and bottom 16. The dress hides both and also sets their numbers to
    // 1, and these are the numbers a later choice brings back.
    root(s)->chooseImage(dress::Dress, 7);
    EXPECT_TRUE(partShown(s, dress::Dress));
    EXPECT_EQ(partImage(s, dress::Dress), "dress/dress/7.png");
    EXPECT_FALSE(partShown(s, dress::Shirt));
    EXPECT_FALSE(partShown(s, dress::Trousers));
    EXPECT_EQ(data("dressup").index, 1);
    EXPECT_EQ(data("dressdown").index, 1);
    EXPECT_FALSE(data("dressup").show);
    EXPECT_FALSE(data("dressdown").show);
    root(s)->chooseImage(dress::Shirt, 9);
    EXPECT_FALSE(partShown(s, dress::Dress));
    EXPECT_TRUE(partShown(s, dress::Trousers));
    EXPECT_EQ(partImage(s, dress::Trousers), "dress/dress-down/1.png");
    // A bottom after a dress brings the top of the current number back the same way.
    root(s)->chooseImage(dress::Dress, 2);
    root(s)->chooseImage(dress::Trousers, 4);
    EXPECT_TRUE(partShown(s, dress::Shirt));
    EXPECT_EQ(partImage(s, dress::Shirt), "dress/dress-up/1.png");
    EXPECT_EQ(partImage(s, dress::Trousers), "dress/dress-down/4.png");
    EXPECT_TRUE(data("dressup").show);
    EXPECT_FALSE(data("dress").show);
}

TEST_F(DressTest, TopsAndBottomsStackByTheirNumbers) {
    for (int n = 1; n <= 24; ++n) {
        // Tucked tops go to 15, under ordinary bottoms at 17 but still over the three bottoms that
        // lie at 14.
        const bool tucked = n == 2 || n == 4 || n == 6 || n == 10 || n == 12 || n == 14 || n == 18 || n == 20 || n == 22;
        EXPECT_EQ(dress::topZOrder(n), tucked ? 15 : 18) << n;
        EXPECT_EQ(dress::bottomZOrder(n), n == 6 || n == 14 || n == 22 ? 14 : 17) << n;
    }
    // The cases compare, bottom against top, 17 with 15, 14 with 15, 17 with 18 and 14 with 18.
    // Only the first puts the bottom over the top.
    struct Case {
        int bottom, top;
        bool topOver;
    } cases[] = {{3, 2, false}, {6, 2, true}, {3, 5, true}, {14, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom * 100 + c.top);
        auto s = enter(1);
        // Choosing the bottom first takes off girl 1's dress and brings back a top. The top chosen
        // next sets its own stacking, so both orders come from the numbers of the case.
        root(s)->chooseImage(dress::Trousers, c.bottom);
        root(s)->chooseImage(dress::Shirt, c.top);
        EXPECT_EQ(partZ(s, dress::Shirt) > partZ(s, dress::Trousers), c.topOver);
    }
}

TEST_F(DressTest, ResetItemsOfTopAndBottomChangeNothingUnderADressAndRestoreTheDefaultOtherwise) {
    auto s = enter(1);
    // Girl 1 wears her dress: the top's and the bottom's reset items change nothing visible.
    root(s)->chooseImage(dress::Shirt, dress::SidebarResetButton);
    root(s)->chooseImage(dress::Trousers, dress::SidebarResetButton);
    EXPECT_TRUE(partShown(s, dress::Dress));
    EXPECT_FALSE(partShown(s, dress::Shirt));
    EXPECT_FALSE(partShown(s, dress::Trousers));
    // With top and bottom worn, the dress's reset item changes nothing either.
    root(s)->chooseImage(dress::Shirt, 7);
    root(s)->chooseImage(dress::Trousers, 6);
    root(s)->chooseImage(dress::Dress, dress::SidebarResetButton);
    EXPECT_FALSE(partShown(s, dress::Dress));
    EXPECT_EQ(partImage(s, dress::Shirt), "dress/dress-up/7.png");
    // The top's reset gives back its default number, shown and stacked for it.
    root(s)->chooseImage(dress::Shirt, 2);
    root(s)->chooseImage(dress::Shirt, dress::SidebarResetButton);
    EXPECT_TRUE(partShown(s, dress::Shirt));
    EXPECT_EQ(partImage(s, dress::Shirt), "dress/dress-up/1.png");
    EXPECT_EQ(partZ(s, dress::Shirt), 18);
    EXPECT_EQ(data("dressup").index, 1);
    root(s)->chooseImage(dress::Trousers, dress::SidebarResetButton);
    EXPECT_EQ(partImage(s, dress::Trousers), "dress/dress-down/1.png");
    // Bottom 6 lay at 14; its reset gives number 1, which belongs at 17.
    EXPECT_EQ(partZ(s, dress::Trousers), 17);
}

TEST_F(DressTest, TheDressResetGivesEachGirlHerDefaultOutfit) {
    struct Case {
        int girl;
        bool onePiece;
        const char* dressImage;
    } cases[] = {{1, true, "dress/dress/10.png"}, {2, true, "dress/dress/23.png"}, {3, false, "dress/dress/1.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.girl);
        auto s = enter(c.girl);
        // Dress 5 is nobody's default, so every girl has something to undo, and girl 3 loses her
        // top and bottom until the reset.
        root(s)->chooseImage(dress::Dress, 5);
        root(s)->chooseImage(dress::Dress, dress::SidebarResetButton);
        EXPECT_EQ(partShown(s, dress::Dress), c.onePiece);
        EXPECT_EQ(data("dress").show, c.onePiece);
        // Girl 3's dress is hidden after the reset, yet its picture still goes back to number 1.
        EXPECT_EQ(partImage(s, dress::Dress), c.dressImage);
        EXPECT_EQ(partShown(s, dress::Shirt), !c.onePiece);
        EXPECT_EQ(partShown(s, dress::Trousers), !c.onePiece);
        EXPECT_EQ(data("dressup").show, !c.onePiece);
        if (!c.onePiece) {
            EXPECT_EQ(partImage(s, dress::Shirt), "dress/dress-up/24.png");
            EXPECT_EQ(partImage(s, dress::Trousers), "dress/dress-down/16.png");
            // Neither part was chosen in this case, so they still lie where they were built, the
            // top at 17 and the bottom at 16.
            EXPECT_GT(partZ(s, dress::Shirt), partZ(s, dress::Trousers));
        }
    }
}

// The dress's reset item brings the default top and bottom back where they lay: top 2 stays tucked
// at 15, bottom 6 at 14, though their default numbers would lie at 18 and 17.
TEST_F(DressTest, TheDressResetLeavesTheStackingOfTopAndBottomAlone) {
    auto s = enter(3);
    root(s)->chooseImage(dress::Shirt, 2);
    root(s)->chooseImage(dress::Trousers, 6);
    // These two orders are what the test is about, so it stops here if the choices did not set
    // them.
    ASSERT_EQ(partZ(s, dress::Shirt), 15);
    ASSERT_EQ(partZ(s, dress::Trousers), 14);
    // The dress hides both parts and changes their numbers, and its reset changes the numbers
    // again. The stacking has to come through both steps.
    root(s)->chooseImage(dress::Dress, 7);
    root(s)->chooseImage(dress::Dress, dress::SidebarResetButton);
    EXPECT_EQ(partImage(s, dress::Shirt), "dress/dress-up/24.png");
    EXPECT_EQ(partImage(s, dress::Trousers), "dress/dress-down/16.png");
    EXPECT_EQ(partZ(s, dress::Shirt), 15);
    EXPECT_EQ(partZ(s, dress::Trousers), 14);
}

TEST_F(DressTest, AccessoriesAreWornAndTheirResetItemTakesThemOff) {
    struct Case {
        int tag;
        const char* entry;
        const char* image;
    } cases[] = {{dress::Headwear, "headwear", "dress/headwear/3.png"}, {dress::Earrings, "earring", "dress/earrings/3.png"},
                 {dress::Necklace, "necklace", "dress/necklace/3.png"}, {dress::Shoes, "shoes", "dress/shoes/3.png"},
                 {dress::Bracelet, "bracelet", "dress/bracelets/3.png"}, {dress::Coat, "coat", "dress/coat/3.png"},
                 {dress::Holding, "holding", "dress/holdings/3.png"}};
    // One scene serves all rows, so each accessory is put on and taken off without a new entry
    // clearing the others.
    auto s = enter(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        root(s)->chooseImage(c.tag, 3);
        EXPECT_TRUE(partShown(s, c.tag));
        EXPECT_EQ(partImage(s, c.tag), c.image);
        EXPECT_EQ(data(c.entry).index, 3);
        EXPECT_TRUE(data(c.entry).show);
        root(s)->chooseImage(c.tag, dress::SidebarResetButton);
        EXPECT_FALSE(partShown(s, c.tag));
        EXPECT_FALSE(data(c.entry).show);
        // The close item changes nothing.
        root(s)->chooseImage(c.tag, dress::SidebarCloseButton);
        EXPECT_FALSE(partShown(s, c.tag));
    }
}

TEST_F(DressTest, AStyleShowsAtOnceAndAColourWaitsForTheBrush) {
    auto s = enter(1);
    auto* g = girl(s);
    ScratchLayer* hair = g->hairLayer();
    root(s)->chooseHairStyle(4);
    // A new style starts in colour 1: 3 * 6 + 1 = 19.
    EXPECT_EQ(data("hair").index, 19);
    EXPECT_TRUE(hair->scratchOut);
    EXPECT_FALSE(root(s)->m_emitter->isActive()) << "no sparkles accompany hair choices";
    // Kept as a measure of how much hair is visible. The colour choice must leave it unchanged,
    // because nothing is drawn until the brush moves.
    const float shownStyle = hair->getPercentageTransparent();
    EXPECT_LT(shownStyle, 0.9f);
    root(s)->chooseHairColor(3);
    EXPECT_EQ(data("hair").index, 21);
    EXPECT_FALSE(hair->scratchOut);
    // Not redrawn: still style 4 in colour 1 until painted.
    EXPECT_FLOAT_EQ(hair->getPercentageTransparent(), shownStyle);
    ASSERT_TRUE(hair->scratchSprite);
    // The new picture is already loaded as what the brush will paint, although the data says 21
    // before a single stroke.
    EXPECT_NE(hair->scratchSprite->getTexture()->getPath().find("dress/hairs/21.png"), std::string::npos);
    // The colour's reset goes back to the new style's first colour, fully shown.
    root(s)->chooseHairColor(dress::SidebarResetButton);
    EXPECT_EQ(data("hair").index, 19);
    EXPECT_TRUE(hair->scratchOut);
    // The style's reset gives back her own hair, split again.
    root(s)->chooseHairStyle(dress::SidebarResetButton);
    EXPECT_EQ(data("hair").index, 36);
    EXPECT_EQ(g->m_hairStyle, 6);
    EXPECT_EQ(g->m_hairColor, 6);
    EXPECT_NE(hair->scratchSprite->getTexture()->getPath().find("dress/hairs/36.png"), std::string::npos);
}

TEST_F(DressTest, TheColourResetBeforeAnyStyleReturnsToTheColourOfTheSplit) {
    auto s = enter(2); // hair 26: style 5, colour 2
    root(s)->chooseHairColor(4);
    // Colour 4 in style 5 is 24 + 4 = 28. As no style was chosen, the reset returns to the split's
    // colour 2 and so to 26.
    EXPECT_EQ(data("hair").index, 28);
    root(s)->chooseHairColor(dress::SidebarResetButton);
    EXPECT_EQ(data("hair").index, 26);
}

// The twelve buttons as the game describes them: icons and items of each sidebar, and the part a
// choice of the last item puts on. Girl 1's hair 36 is style 6, whose colours the colour button
// shows.
TEST_F(DressTest, EveryButtonOpensItsItemsAndItsLastItemIsWorn) {
    struct Row {
        int page, slot;
        const char* icons;
        int last;
        int tag;             // the girl's picture a choice changes; 0: the hair
        const char* images;  // its image format
    };
    const Row rows[] = {
        {1, 1, "dress/icons/hair/style/%d.png", 6, 0, ""},
        {1, 2, "dress/icons/hair/color/6/%d.png", 6, 0, ""},
        {1, 3, "dress/icons/headwear/%d.png", 15, 13, "dress/headwear/%d.png"},
        {1, 4, "dress/icons/earrings/%d.png", 15, 11, "dress/earrings/%d.png"},
        {2, 1, "dress/icons/necklace/%d.png", 17, 12, "dress/necklace/%d.png"},
        {2, 2, "dress/icons/dress-up/%d.png", 24, 16, "dress/dress-up/%d.png"},
        {2, 3, "dress/icons/dress-down/%d.png", 24, 15, "dress/dress-down/%d.png"},
        {2, 4, "dress/icons/dress/%d.png", 24, 14, "dress/dress/%d.png"},
        {3, 1, "dress/icons/shoes/%d.png", 15, 9, "dress/shoes/%d.png"},
        {3, 2, "dress/icons/bracelets/%d.png", 15, 20, "dress/bracelets/%d.png"},
        {3, 3, "dress/icons/coat/%d.png", 15, 19, "dress/coat/%d.png"},
        {3, 4, "dress/icons/holdings/%d.png", 15, 10, "dress/holdings/%d.png"},
    };
    // Entering once is enough: the sidebar is closed at the end of each row, by a choice or by its
    // close item, before the next button is pressed.
    dress::LayerMain* r = enterPlaying(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.page << "/" << row.slot);
        pressBench(r, row.page, row.slot);
        ASSERT_TRUE(r->sidebar()->isVisible());
        for (int n = 1; n <= row.last; ++n)
            EXPECT_EQ(imageOf(sidebarIcon(r, n)), fillImageNumber(row.icons, n));
        // The first number past the end must have no icon, which proves that the list stops at the
        // row's last item.
        EXPECT_EQ(sidebarIcon(r, row.last + 1), nullptr);
        EXPECT_NE(sidebarIcon(r, dress::SidebarResetButton), nullptr);
        EXPECT_NE(sidebarIcon(r, dress::SidebarCloseButton), nullptr);
        // The sidebar counts one more than its numbered items, which matters to anyone adding an
        // item.
        EXPECT_EQ(r->sidebar()->totalCounts, row.last + 1);
        // Hair has no picture among the girl's parts to compare, so its rows are only closed. That
        // also leaves her in style 6, which the icon paths of the colour row depend on.
        if (!row.tag) {
            pickIcon(r, dress::SidebarCloseButton);
            continue;
        }
        pickIcon(r, row.last);
        EXPECT_FALSE(r->sidebar()->isVisible());
        EXPECT_TRUE(partShown(scenes.back(), row.tag));
        EXPECT_EQ(partImage(scenes.back(), row.tag), fillImageNumber(row.images, row.last));
    }
}

TEST_F(DressTest, TheColourSidebarShowsTheCurrentStylesColoursAndItsChoiceBringsTheBrush) {
    dress::LayerMain* r = enterPlaying(1);
    // The brush belongs to page 1, slot 2, the colour button, and is hidden until a colour is
    // picked.
    ToolLayer* brush = r->bench()->getSubTool(1, 2);
    ASSERT_NE(brush, nullptr);
    EXPECT_FALSE(brush->isVisible());
    pressBench(r, 1, 1);
    EXPECT_TRUE(r->sidebar()->isVisible());
    EXPECT_EQ(imageOf(sidebarIcon(r, 4)), "dress/icons/hair/style/4.png");
    pickIcon(r, 4);
    EXPECT_FALSE(r->sidebar()->isVisible());
    EXPECT_EQ(data("hair").index, 19);
    EXPECT_FALSE(brush->isVisible()); // the style button has no brush
    // The colour icons follow the current style, so after style 4 they come from folder 4 and no
    // longer from folder 6.
    pressBench(r, 1, 2);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(imageOf(sidebarIcon(r, c)), "dress/icons/hair/color/4/" + std::to_string(c) + ".png");
    pickIcon(r, 3);
    EXPECT_EQ(data("hair").index, 21);
    EXPECT_TRUE(brush->isVisible());
    // The chosen colour stays marked in the sidebar, by the icon itself and not by its number.
    EXPECT_EQ(r->sidebar()->selectedItem, sidebarIcon(r, 3));
    EXPECT_FALSE(girl(scenes.back())->hairLayer()->scratchOut);
    // Pressing any bench button puts the brush away again.
    pressBench(r, 1, 3);
    EXPECT_FALSE(brush->isVisible());
    pickIcon(r, dress::SidebarCloseButton);
}

TEST_F(DressTest, TheBrushPaintsTheChosenColourWhereItsTipPasses) {
    dress::LayerMain* r = enterPlaying(1); // hair 36: style 6, colour 6
    ScratchLayer* hair = girl(scenes.back())->hairLayer();
    pressBench(r, 1, 2);
    pickIcon(r, 2);
    // Style 6 with colour 2 is 30 + 2 = 32.
    EXPECT_EQ(data("hair").index, 32);
    ToolLayer* brush = r->bench()->getSubTool(1, 2);
    ASSERT_TRUE(brush->isVisible());
    // A point on the crown of the hair, in the layer and in its pictures (y down).
    const Size hs = hair->getContentSize();
    const Vec2 local(hs.width / 2, hs.height * 0.92f);
    // Node coordinates count up from the bottom and picture rows down from the top, so a point at
    // 0.92 of the height lies 0.08 of the height below the picture's upper edge.
    const int px = int(local.x), py = int(hs.height - local.y);
    // This texture is read again after the stroke through the same pointer, which works because
    // painting draws into it.
    const Texture* shown = hair->renderTexture->getSprite()->getTexture();
    Ref<Sprite> oldColour = Sprite::create("dress/hairs/36.png"), newColour = Sprite::create("dress/hairs/32.png");
    const uint32_t before = shown->pixelAt(px, py);
    // The point must lie in the old colour and differ in the new one, or the check after the
    // stroke could pass without any painting.
    ASSERT_EQ(before, oldColour->getTexture()->pixelAt(px, py));
    ASSERT_NE(before, newColour->getTexture()->pixelAt(px, py));
    // The brush dragged so that its tip sweeps across that point.
    const Vec2 target = hair->convertToWorldSpace(local);
    // The finger holds the brush at its centre but the paint comes from the tip. Moving the finger
    // by target - tip brings the tip onto the target.
    const Vec2 grip = worldCentre(brush), tip = brush->convertToWorldSpace(brush->toolPointLocal);
    auto& d = Director::getInstance();
    d.dispatchTouch(TouchPhase::Began, grip);
    // Nine positions sweep from 8 left of the target to 8 right of it in steps of 2. At k = 4 the
    // tip is exactly on it.
    for (int k = 0; k <= 8; ++k)
        d.dispatchTouch(TouchPhase::Moved, grip + (target - tip) + Vec2(float(k * 2 - 8), 0));
    d.dispatchTouch(TouchPhase::Ended, grip + (target - tip));
    EXPECT_EQ(shown->pixelAt(px, py), newColour->getTexture()->pixelAt(px, py));
    EXPECT_TRUE(logHas("transparent of scratch layer"));
    // Far from the stroke the hair keeps its old colour.
    EXPECT_EQ(shown->pixelAt(px, int(hs.height) - 3), oldColour->getTexture()->pixelAt(px, int(hs.height) - 3));
}

TEST_F(DressTest, EveryThirdChoiceOfTheRunComplimentsOverHairAndClothesAndVisits) {
    dress::LayerMain* r = enterPlaying(1);
    // The count runs on across visits, so it need not be 0 at this point. Everything below is
    // measured against this value.
    const int before = r->choiceCount();
    int expected = 0;
    // Works out the expected compliments from the running count itself, one whenever it divides by
    // 3. It must be called once after each real choice, or the expected total falls behind.
    auto chosen = [&](dress::LayerMain* at) {
        const int n = at->choiceCount();
        expected += n % 3 == 0;
        EXPECT_EQ(compliments(), expected) << "choice " << n - before;
    };
    pressBench(r, 1, 4);
    pickIcon(r, 2);
    chosen(r);
    pressBench(r, 1, 1);
    pickIcon(r, 2);
    chosen(r);
    // Reset and close items are not choices.
    pressBench(r, 1, 4);
    pickIcon(r, dress::SidebarResetButton);
    pressBench(r, 1, 2);
    pickIcon(r, dress::SidebarCloseButton);
    // Four icons were picked but only two were choices: reset and close leave the count alone, so
    // they cannot bring a compliment nearer.
    EXPECT_EQ(r->choiceCount(), before + 2);
    pressBench(r, 1, 2);
    pickIcon(r, 5);
    chosen(r);
    // A later visit goes on counting.
    r = enterPlaying(2);
    EXPECT_EQ(r->choiceCount(), before + 3);
    for (int i = 1; i <= 4; ++i) {
        pressBench(r, 3, 1);
        pickIcon(r, i);
        chosen(r);
    }
    EXPECT_EQ(r->choiceCount(), before + 7);
    // Seven choices in a row always pass at least two multiples of 3, whatever the starting count,
    // so compliments were really heard.
    EXPECT_GE(expected, 2);
}

TEST_F(DressTest, TwoChoicesWithinTwoSecondsGiveOneTwoSecondSparkle) {
    auto s = enter(1);
    ParticleSystem* sparkles = root(s)->m_emitter;
    ASSERT_NE(sparkles, nullptr);
    root(s)->chooseImage(dress::Shoes, 2);
    EXPECT_TRUE(sparkles->isActive());
    seconds(1.5f);
    root(s)->chooseImage(dress::Shoes, 3);
    // This is 2.1 s after the first choice and 0.6 s after the second. Had the second choice
    // started the time anew, the sparkles would last until 3.5 s.
    seconds(0.6f);
    EXPECT_FALSE(sparkles->isActive());
    // Hair choices bring none.
    root(s)->chooseHairStyle(2);
    EXPECT_FALSE(sparkles->isActive());
    // The first burst is over, so this choice starts a full new one: still active after 1.9 s and
    // finished after 2.1 s.
    root(s)->chooseImage(dress::Coat, 2);
    seconds(1.9f);
    EXPECT_TRUE(sparkles->isActive());
    seconds(0.2f);
    EXPECT_FALSE(sparkles->isActive());
}

TEST_F(DressTest, TheGirlsResetBringsBackClothesAccessoriesAndHairAndLeavesTheFace) {
    Ref<Layer> face = handedFace();
    auto s = enter(3);
    auto* g = girl(s);
    root(s)->chooseImage(dress::Dress, 7);
    root(s)->chooseImage(dress::Earrings, 4);
    root(s)->chooseImage(dress::Coat, 2);
    // Style 3 changes the hair to 13 and marks a style as chosen. The reset has to undo the number
    // as well as the mark.
    root(s)->chooseHairStyle(3);
    // Going by what it does, this call resets clothes, accessories and hair, and leaves the
    // made-up face alone although its name speaks of makeup.
    g->resetScratchMakeupLayer();
    EXPECT_FALSE(partShown(s, dress::Dress));
    EXPECT_TRUE(partShown(s, dress::Shirt));
    EXPECT_EQ(partImage(s, dress::Shirt), "dress/dress-up/24.png");
    EXPECT_TRUE(partShown(s, dress::Trousers));
    EXPECT_FALSE(partShown(s, dress::Earrings));
    EXPECT_FALSE(partShown(s, dress::Coat));
    EXPECT_EQ(data("hair").index, 12);
    EXPECT_TRUE(g->hairLayer()->scratchOut);
    EXPECT_EQ(g->m_hairStyle, 2);
    // With the mark cleared, her default colour is again the one from her own hair, 12, which
    // splits into style 2 and colour 6.
    EXPECT_FALSE(g->m_bStyleSelected);
    EXPECT_EQ(g->m_layerMakeup, face.get());
    EXPECT_EQ(face->getParent(), g);
}

TEST_F(DressTest, TheSceneResetAsksFirstThenGivesBackTheDefaultLookAndPageOne) {
    Ref<Layer> face = handedFace();
    auto s = enter(2);
    // Lets the bench finish its opening movement first, so that turning its page below is
    // accepted.
    seconds(0.7f);
    auto* r = root(s);
    r->chooseImage(dress::Shirt, 3);
    r->chooseImage(dress::Necklace, 8);
    r->chooseHairStyle(1);
    ASSERT_TRUE(r->benchNextPage());
    seconds(0.3f);
    EXPECT_TRUE(logHas(eng::format("=============onPagingDone--------->\t%p\t2\t1", static_cast<void*>(r->bench()))));
    r->m_layerMenu->onReset(r->m_layerMenu);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Reset");
    EXPECT_EQ(alerts[0].message, "Are you sure you want to reset and start over?");
    // The dialog is answered by hand through the recorded alert. Cancelling must leave the look as
    // it is, even after waiting longer than the reset takes.
    alerts[0].answer("alertViewCancel");
    seconds(0.3f);
    EXPECT_TRUE(partShown(s, dress::Shirt));
    r->m_layerMenu->onReset(r->m_layerMenu);
    // The second request is a new entry in the list, hence index 1; the cancelled dialog is still
    // at 0.
    alerts[1].answer("alertViewYes");
    // The reset comes 0.2 s after the answer. At 0.1 s the top is still worn, and at 0.25 s the
    // default look is back.
    seconds(0.1f);
    EXPECT_TRUE(partShown(s, dress::Shirt)); // 0.2 s later
    seconds(0.15f);
    EXPECT_FALSE(partShown(s, dress::Shirt));
    EXPECT_TRUE(partShown(s, dress::Dress));
    EXPECT_EQ(partImage(s, dress::Dress), "dress/dress/23.png");
    EXPECT_FALSE(partShown(s, dress::Necklace));
    EXPECT_EQ(data("hair").index, 26);
    EXPECT_EQ(r->bench()->currentPage, 1);
    EXPECT_EQ(girl(s)->m_layerMakeup, face.get());
    EXPECT_FALSE(r->m_layerSidebar->isVisible());
}

// --- leaving ---------------------------------------------------------------------------------------

TEST_F(DressTest, BackwardHandsTheHairOnAndLoadsTheMakeupSceneWithItsLists) {
    fakeScene("scene_makeup", nullptr);
    std::vector<PreloadList> lists;
    std::vector<std::string> codes;
    std::vector<SceneFactory> nexts;
    // Takes the place of the loading screen: it records what leaving asked for and returns an
    // empty scene, so nothing is really loaded.
    setLoadingScene([&](const PreloadList& l, SceneFactory next, const std::string& ad) {
        lists.push_back(l);
        codes.push_back(ad);
        nexts.push_back(next);
        return Ref<Scene>(GameScene::create());
    });
    auto s = enter(1);
    // Taken before leaving, so that the check below can tell that this very layer is handed on and
    // not a copy of it.
    Layer* hair = girl(s)->m_layerDress;
    root(s)->leaveBackward();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].sounds, config_preload::get("makeup").sounds);
    EXPECT_EQ(codes[0], "");
    EXPECT_EQ(getGlobalInstance().m_layerDress.get(), hair);
    // The function makes the makeup scene (the game's own once it is registered).
    EXPECT_TRUE(nexts[0]());
}

TEST_F(DressTest, ForwardWaitsForTheFoodMakerThenLeavesWithoutListsOrAds) {
    std::vector<PreloadList> lists;
    std::vector<std::string> codes;
    setLoadingScene([&](const PreloadList& l, SceneFactory, const std::string& ad) {
        lists.push_back(l);
        codes.push_back(ad);
        // An empty scene is enough for the change to go through, as the test only looks at what
        // was passed along.
        return Ref<Scene>(GameScene::create());
    });
    auto s = enter(2);
    root(s)->leaveForward();
    ASSERT_EQ(lists.size(), 1u);
    // Going forward passes no images, sounds or music, while going backward passes the makeup
    // scene's sounds.
    EXPECT_TRUE(lists[0].images.empty() && lists[0].sounds.empty() && lists[0].musics.empty());
    EXPECT_EQ(codes[0], "");
    // The local reference keeps the old scene alive after the change, so its girl can still be
    // asked for the layer she handed on.
    EXPECT_EQ(getGlobalInstance().m_layerDress.get(), girl(s)->m_layerDress);
}

TEST_F(DressTest, OnTheDesktopTheFaceCanBeDraggedAndSaysWhereItWasLeft) {
    auto s = enter(1);
    ASSERT_TRUE(G::isDesktop);
    // Positions are kept by tag because the pieces overlap and the test cannot know beforehand
    // which one lies on top at the touched point.
    std::map<int, Vec2> before;
    for (const PartRow& p : kGirlParts)
        if (p.face) {
            EXPECT_TRUE(girl(s)->part(p.tag)->moveOnTouch) << p.entry;
            before[p.tag] = girl(s)->part(p.tag)->getPosition();
        }
    const Vec2 from = worldCentre(girl(s)->part(dress::Eyebrow));
    seconds(0.7f); // the bench's scan-through keeps touches out meanwhile
    auto& d = Director::getInstance();
    d.dispatchTouch(TouchPhase::Began, from);
    d.dispatchTouch(TouchPhase::Moved, from + Vec2(19, 0));
    d.dispatchTouch(TouchPhase::Ended, from + Vec2(19, 0));
    // The piece on top under the finger follows it (19 points on screen, 20 in the girl at 0.95).
    int moved = 0;
    for (auto& [tag, p] : before) {
        const Vec2 now = girl(s)->part(tag)->getPosition();
        // A piece that was not touched must not have moved at all, so an exact comparison is right
        // here.
        if (now == p) continue;
        ++moved;
        // The girl is drawn at 0.95, so 19 points on screen are 19 / 0.95 = 20 in her own
        // coordinates.
        EXPECT_NEAR(now.x - p.x, 20, 1e-3);
        EXPECT_TRUE(logHas(eng::format("=====LayerModel: face (tag %d) released at (%.2f, %.2f)", tag, now.x, now.y)));
    }
    EXPECT_EQ(moved, 1);
    // On a device nothing of the face moves.
    useDevice(640, 960, TargetPlatform::IPhone);
    s = enter(1);
    EXPECT_FALSE(girl(s)->part(dress::Eyebrow)->moveOnTouch);
}

// --- the girl for the show scene -----------------------------------------------------------------

TEST_F(DressTest, BuiltForTheShowSceneTheGirlHoldsHerItemWhenFoodWasMade) {
    getGameDatasInstance().setModelID1(1);
    data("dress").setup(7);
    data("hair").index = 9;
    // Marks item 1 as made, which is what lets the girl hold something although nothing was chosen
    // for her hand.
    getGlobalInstance().setFoodShowById(1, true);
    Ref<Layer> face = handedFace();
    Ref<Layer> hair = Layer::create();
    // Builds the hair as the dress scene would have left it, so that the girl can adopt the layer
    // instead of making one.
    GlobalOper::addScratchLayer("dress/hairs/9.png", true, nullptr, hair.get(), 310, 682, 1, dress::Hair);
    getGlobalInstance().m_layerDress = hair;
    // No dress scene is entered, so face and hair can only come from the session and the clothes
    // from the data entries.
    Ref<dress::LayerModel> g = dress::createModel(true);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->m_bCreateByOtherScene);
    // Her look as the dress scene left it, holding item 1.
    EXPECT_EQ(imageOf(g->part(dress::Dress)), "dress/dress/7.png");
    EXPECT_TRUE(data("holding").show);
    EXPECT_TRUE(g->part(dress::Holding)->isVisible());
    EXPECT_EQ(imageOf(g->part(dress::Holding)), "dress/holdings/1.png");
    // Face and hair adopted; the session keeps both.
    EXPECT_EQ(g->m_layerMakeup, face.get());
    EXPECT_EQ(g->m_layerDress, hair.get());
    EXPECT_EQ(hair->getParent(), g.get());
    EXPECT_EQ(hair->getLocalZOrder(), 117);
    EXPECT_EQ(getGlobalInstance().m_layerDress.get(), hair.get());
    EXPECT_EQ(getGlobalInstance().m_layerMakeup.get(), face.get());
    EXPECT_EQ(g->hairLayer()->scratchImageFile, "dress/hairs/9.png");
    // Hair 9 is 1 * 6 + 3, so the split gives style 2 and colour 3 from the adopted look and not
    // from girl 1's default 36.
    EXPECT_EQ(g->m_hairStyle, 2);
    EXPECT_EQ(g->m_hairColor, 3);
    // A finger on her face moves the whole girl there, not her face.
    EXPECT_FALSE(g->part(dress::Eyebrow)->moveOnTouch);
    EXPECT_TRUE(g->getTouchResponders().empty());
}

TEST_F(DressTest, BuiltForTheShowSceneWithoutFoodOrWithAChosenItemTheHoldingStaysAsItWas) {
    getGameDatasInstance().setModelID1(2);
    Ref<dress::LayerModel> g = dress::createModel(true);
    EXPECT_FALSE(g->part(dress::Holding)->isVisible());
    // A chosen item wins over the made food: number 6 stays in her hand although food 3 is marked
    // next.
    data("holding").setup(6);
    getGlobalInstance().setFoodShowById(3, true);
    // The assignment lets the first girl go. The second is built from the changed data.
    g = dress::createModel(true);
    EXPECT_EQ(imageOf(g->part(dress::Holding)), "dress/holdings/6.png");
    EXPECT_TRUE(g->part(dress::Holding)->isVisible());
    // Without a held dress layer, a new hair layer from the data.
    ASSERT_NE(g->hairLayer(), nullptr);
    EXPECT_EQ(g->hairLayer()->scratchImageFile, "dress/hairs/26.png");
}

} // namespace

TEST_F(DressTest, TheHairBrushTakesTheColourOfTheHairItPaints) {
    // Picking a colour loads the brush with the hair number's picture, as the makeup scene's
    // lipstick takes its colour.
    dress::LayerMain* r = enterPlaying(1); // hair 36: style 6, colour 6
    // The same layer is asked for its picture after every step, since choices change its image and
    // do not replace the brush.
    ToolLayer* brush = r->bench()->getSubTool(1, 2);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/102b.png");
    pressBench(r, 1, 2);
    pickIcon(r, 2);
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/hair/32.png");
    // A new style keeps the brush; the next colour loads it anew, in that style.
    pressBench(r, 1, 1);
    pickIcon(r, 4);
    pressBench(r, 1, 2);
    pickIcon(r, 5);
    // Style 4 with colour 5 is 18 + 5 = 23. The style choice alone had set the hair to 19.
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/hair/23.png");
    // Closing the sidebar loads nothing.
    pressBench(r, 1, 2);
    pickIcon(r, dress::SidebarCloseButton);
    EXPECT_EQ(imageOf(brush), "dress/tools/buttons/hair/23.png");
}
