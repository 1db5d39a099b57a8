// The makeup scene over the generated art: where the girl stands, what her makeup layer holds,
// what enter, exit and a reset do to her look, and where the arrows lead.
#include <filesystem>

#include "engine/TextureCache.h"
#include "framework/GlobalOper.h"
#include "scene_fixture.h"
#include "scenes/makeup/SceneMakeup.h"
#include "scenes/sel_model/SceneSelModel.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

class Makeup : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        useDevice(640, 960);
        auto& fu = FileUtils::getInstance();
        fu.setResourceRoot(CAFE_RES_DIR);
        fu.setSearchPaths({"assets/iPhone"});
    }
    static bool artPresent() {
        return std::filesystem::exists(std::filesystem::path(CAFE_RES_DIR) / "assets/iPhone/makeup/model/model1.png");
    }
    makeup::LayerMain* runMakeup(int girl = 1) {
        getGameDatasInstance().setModelID1(girl);
        Ref<MakeupScene> s = MakeupScene::create();
        s->setName("makeup");
        run(s);
        return s->layerMain();
    }
    // A scene in place of the makeup scene, so that it leaves the screen.
    void leave() {
        Director::getInstance().replaceScene(GameScene::create());
        frames(2);
    }
    static makeup::LayerModel* girlOf(makeup::LayerMain* r) { return r->model(); }
    static ScratchLayer* scratch(makeup::LayerMain* r, int tag) { return r->model()->scratchLayer(tag); }
    static SpriteLayer* image(makeup::LayerMain* r, int tag) { return r->model()->makeupImage(tag); }
    static std::string imageOf(SpriteLayer* l) {
        return l && l->getSprite() && l->getSprite()->getTexture() ? l->getSprite()->getTexture()->getPath() : "";
    }
    static bool ends(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Share of the target's pixels with any coverage.
    static double covered(ScratchLayer* l) { return 1.0 - l->renderTexture->getPercentageTransparent(0); }
    // Whether the target holds exactly the picture (every pixel).
    static bool showsInFull(ScratchLayer* l, const std::string& file) {
        Ref<Sprite> pic = Sprite::create(file);
        if (!pic) return false;
        const Texture* t = pic->getTexture();
        std::vector<uint32_t> px = l->renderTexture->readPixels();
        if (int(px.size()) != t->getPixelsWide() * t->getPixelsHigh()) return false;
        for (int y = 0; y < t->getPixelsHigh(); ++y)
            for (int x = 0; x < t->getPixelsWide(); ++x)
                if (px[size_t(y) * t->getPixelsWide() + x] != t->pixelAt(x, y)) return false;
        return true;
    }
};

#define REQUIRE_ART() \
    if (!artPresent()) GTEST_SKIP() << "generated resource tree missing"

TEST_F(Makeup, TheGirlStandsOffTheCanvasCentreByTheDeviceClass) {
    REQUIRE_ART();
    struct Device {
        float w, h;
        Vec2 offset;
    };
    // Small phone, tall phone, tablet (portrait frames).
    for (Device d : {Device{640, 960, {-35, -70}}, Device{640, 1136, {-65, 0}}, Device{1536, 2048, {50, 0}}}) {
        SCOPED_TRACE(d.h);
        useDevice(d.w, d.h);
        makeup::LayerMain* r = runMakeup();
        makeup::LayerModel* girl = girlOf(r);
        EXPECT_EQ(girl->getPosition(), G::canvasCenter + d.offset);
        EXPECT_FLOAT_EQ(girl->getScale(), 1.f);
        // Her lower-left corner is the canvas's moved by the offsets: the body's lies 68 right of it.
        Node* body = girl->getChildByTag(makeup::CoverBody);
        ASSERT_NE(body, nullptr);
        Size bs = body->getContentSize();
        EXPECT_EQ(body->convertToWorldSpace({0, 0}), G::canvasOrigin + d.offset + Vec2(68, 0));
        EXPECT_EQ(bs, Size(636, 780));
        leave();
    }
}

TEST_F(Makeup, TheMakeupLayerHoldsTheFaceAtItsCornersZOrdersAndTags) {
    REQUIRE_ART();
    makeup::LayerMain* r = runMakeup(2);
    makeup::LayerModel* girl = girlOf(r);
    ASSERT_NE(girl->m_layerMakeup, nullptr);
    EXPECT_EQ(r->m_layerMakeup, girl->m_layerMakeup);
    EXPECT_EQ(girl->m_layerMakeup->getLocalZOrder(), 1000);
    EXPECT_EQ(girl->m_layerMakeup->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(girl->m_layerMakeup->getPosition(), Vec2(0, 0));
    struct Child {
        int tag, z;
        Vec2 corner;
        const char* image; // empty for scratch layers
    };
    const Child children[] = {
        {makeup::Pupil, 2, {278, 506}, "makeup/pupil/8.png"},
        {makeup::Hair, 100, {94, -57}, "makeup/hair/26.png"},
        {makeup::Earrings, 110, {188, 367}, "makeup/earrings/1.png"},
        {makeup::Headwear, 101, {163, 591}, "makeup/headwear/1.png"},
        {makeup::Necklace, 99, {186, 0}, "makeup/necklace/1.png"},
        {makeup::Eyebrow, 70, {238, 548}, ""},
        {makeup::Eyelash, 60, {236, 489}, ""},
        {makeup::Eyeline, 50, {244, 504}, ""},
        {makeup::Eyeshadow, 40, {220, 476}, ""},
        {makeup::EyeshadowHL, 41, {241, 517}, ""},
        {makeup::Lips, 51, {310, 354}, ""},
        {makeup::LipHL, 80, {310, 354}, ""},
        {makeup::Blusher, 20, {215, 297}, ""},
        {makeup::BlusherHL, 90, {215, 297}, ""},
    };
    for (const Child& c : children) {
        SCOPED_TRACE(c.tag);
        Node* n = girl->m_layerMakeup->getChildByTag(c.tag);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getLocalZOrder(), c.z);
        Size s = n->getContentSize();
        EXPECT_EQ(n->getPosition() - Vec2(s.width / 2, s.height / 2), c.corner);
        if (*c.image) EXPECT_TRUE(ends(imageOf(static_cast<SpriteLayer*>(n)), c.image)) << imageOf(static_cast<SpriteLayer*>(n));
        else EXPECT_NE(dynamic_cast<ScratchLayer*>(n), nullptr);
    }
    // The girl's own eyebrow and eyeline are shown in full; every painted part starts bare.
    EXPECT_TRUE(showsInFull(scratch(r, makeup::Eyebrow), "makeup/eyebrow/14.png"));
    EXPECT_TRUE(showsInFull(scratch(r, makeup::Eyeline), "makeup/eyeline/0.png"));
    for (int tag : {makeup::Eyelash, makeup::Eyeshadow, makeup::EyeshadowHL, makeup::Lips, makeup::LipHL,
                    makeup::Blusher, makeup::BlusherHL}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(scratch(r, tag)->scratchOut);
        EXPECT_EQ(covered(scratch(r, tag)), 0.0);
    }
    // Body and underwear beneath the face; the girl takes no touch.
    EXPECT_EQ(girl->getChildByTag(makeup::CoverBody)->getLocalZOrder(), 1);
    EXPECT_EQ(girl->getChildByTag(makeup::CoverUnderwear)->getLocalZOrder(), 99);
    const auto& responders = r->m_layerBackground->getTouchResponders();
    EXPECT_EQ(std::find(responders.begin(), responders.end(), girl), responders.end());
    EXPECT_EQ(girl->getLocalZOrder(), 10);
}

TEST_F(Makeup, EnterShowsHairAndAccessoriesAsTheModelDataSaysAndExitHidesThemButNotTheFace) {
    REQUIRE_ART();
    makeup::LayerMain* r = runMakeup(1);
    EXPECT_TRUE(image(r, makeup::Hair)->isVisible());
    for (int tag : {makeup::Earrings, makeup::Headwear, makeup::Necklace})
        EXPECT_FALSE(image(r, tag)->isVisible()) << tag;
    // A necklace chosen, the hair and earrings changed in the model data: the next enter shows them.
    ModelData& data = getGameDatasInstance().getModelData1();
    data["necklace"].setup(5);
    data["earring"].setup(3);
    data["hair"].index = 7;
    Ref<Node> keep(r->model());
    Ref<makeup::LayerMain> root(r);
    leave();
    for (int tag : {makeup::Hair, makeup::Earrings, makeup::Headwear, makeup::Necklace})
        EXPECT_FALSE(image(r, tag)->isVisible()) << tag;
    EXPECT_TRUE(image(r, makeup::Pupil)->isVisible());
    Ref<GameScene> again = GameScene::create();
    root->removeFromParentAndCleanup(false);
    again->addChild(root);
    run(again);
    EXPECT_TRUE(image(r, makeup::Hair)->isVisible());
    EXPECT_TRUE(ends(imageOf(image(r, makeup::Hair)), "makeup/hair/7.png"));
    EXPECT_TRUE(image(r, makeup::Necklace)->isVisible());
    EXPECT_TRUE(ends(imageOf(image(r, makeup::Necklace)), "makeup/necklace/5.png"));
    EXPECT_TRUE(ends(imageOf(image(r, makeup::Earrings)), "makeup/earrings/3.png"));
    EXPECT_FALSE(image(r, makeup::Headwear)->isVisible());
}

TEST_F(Makeup, AMissingModelDataEntryIsAConfigurationErrorAndTheOtherPartsGoOn) {
    REQUIRE_ART();
    makeup::LayerMain* r = runMakeup(1);
    ModelData& data = getGameDatasInstance().getModelData1();
    data.erase("earring");
    data["necklace"].setup(2);
    logLines.clear();
    r->model()->layerMakeupInitEx(true);
    EXPECT_TRUE(logHas("ERROR Config Data!"));
    EXPECT_TRUE(image(r, makeup::Necklace)->isVisible());
    EXPECT_TRUE(ends(imageOf(image(r, makeup::Necklace)), "makeup/necklace/2.png"));
    EXPECT_TRUE(image(r, makeup::Hair)->isVisible());
}

TEST_F(Makeup, ResettingHerLookBringsBackPupilsEyebrowAndEyelineAndClearsThePaint) {
    REQUIRE_ART();
    makeup::LayerMain* r = runMakeup(3);
    makeup::LayerModel* girl = girlOf(r);
    ModelData& data = getGameDatasInstance().getModelData1();
    // A changed look: other pupils, a headwear, a new eyebrow colour painted, lips painted.
    data["pupil"].setup(4);
    image(r, makeup::Pupil)->setSprite("makeup/pupil/4.png");
    data["headwear"].setup(6);
    girl->layerMakeupInitEx(true);
    ASSERT_TRUE(image(r, makeup::Headwear)->isVisible());
    GlobalOper::setScratchImage(scratch(r, makeup::Eyebrow), false, "makeup/eyebrow/2.png", true);
    for (int tag : {makeup::Lips, makeup::Blusher, makeup::Eyelash}) {
        ScratchLayer* l = scratch(r, tag);
        l->renderTexture->clear(1, 0, 0, 1);
        ASSERT_GT(covered(l), 0.99);
    }
    ASSERT_EQ(covered(scratch(r, makeup::Eyebrow)), 0.0);

    girl->resetScratchMakeupLayer();
    EXPECT_TRUE(ends(imageOf(image(r, makeup::Pupil)), "makeup/pupil/9.png"));
    EXPECT_EQ(data["pupil"].index, 9);
    EXPECT_TRUE(image(r, makeup::Pupil)->isVisible());
    EXPECT_FALSE(image(r, makeup::Headwear)->isVisible());
    EXPECT_FALSE(data["headwear"].show);
    EXPECT_TRUE(scratch(r, makeup::Eyebrow)->scratchOut);
    EXPECT_TRUE(showsInFull(scratch(r, makeup::Eyebrow), "makeup/eyebrow/6.png"));
    EXPECT_TRUE(showsInFull(scratch(r, makeup::Eyeline), "makeup/eyeline/0.png"));
    for (int tag : {makeup::Lips, makeup::Blusher, makeup::Eyelash})
        EXPECT_EQ(covered(scratch(r, tag)), 0.0) << tag;
}

TEST_F(Makeup, TheSceneAlwaysStartsFromTheGirlsDefaultsAndDropsTheHeldMakeupLayer) {
    REQUIRE_ART();
    getGameDatasInstance().setModelID1(2);
    getGameDatasInstance().getModelData1()["pupil"].setup(3);
    getGameDatasInstance().getModelData1()["necklace"].setup(3);
    Ref<Layer> held = Layer::create();
    getGlobalInstance().m_layerMakeup = held;
    held.reset();
    logLines.clear();
    Ref<MakeupScene> s = MakeupScene::create();
    run(s);
    EXPECT_TRUE(logHas("===========MakeupScene:create--->"));
    EXPECT_TRUE(logHas("GlobalObj.m_layerMakeup release"));
    EXPECT_EQ(getGlobalInstance().m_layerMakeup, nullptr);
    EXPECT_EQ(getGameDatasInstance().getModelID1(), 2);
    EXPECT_EQ(makeup::girl(), 2);
    EXPECT_EQ(getGameDatasInstance().getModelData1()["pupil"].index, 8);
    EXPECT_FALSE(image(s->layerMain(), makeup::Necklace)->isVisible());
    EXPECT_TRUE(ends(imageOf(image(s->layerMain(), makeup::Pupil)), "makeup/pupil/8.png"));
}

TEST_F(Makeup, PerGirlDefaultsAndTheBackgroundOfTheDeviceClass) {
    const char* brows[] = {"makeup/eyebrow/8.png", "makeup/eyebrow/14.png", "makeup/eyebrow/6.png"};
    const char* pupils[] = {"makeup/pupil/1.png", "makeup/pupil/8.png", "makeup/pupil/9.png"};
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(makeup::girlDefaults(g).eyebrow, brows[g - 1]);
        EXPECT_EQ(makeup::girlDefaults(g).pupil, pupils[g - 1]);
        EXPECT_EQ(makeup::girlDefaults(g).eyeline, "makeup/eyeline/0.png");
    }
    struct Device {
        float w, h;
        const char* image;
    };
    for (Device d : {Device{640, 960, "backgrounds/make-i4.png"}, Device{640, 1136, "backgrounds/make-i5.png"},
                     Device{1536, 2048, "backgrounds/make-ipad.png"}}) {
        useDevice(d.w, d.h);
        EXPECT_EQ(makeup::backgroundImage(), d.image);
    }
}

} // namespace

namespace {

class MakeupArrows : public Makeup {
  protected:
    void tapMenu(makeup::LayerMain* r, int type) {
        tap(worldCentre(r->m_layerMenu->getItem(type)));
        frames(1);
    }
    // The bench's second page, where forward leaves the scene (waiting out the bench's click interval).
    void toLastPage(makeup::LayerMain* r) {
        if (!r->m_layerBench) return;
        tapMenu(r, MenuLayer::typeForward);
        seconds(1.1f);
    }
};

TEST_F(MakeupArrows, EnteringPlaysTheMakeupMusicAndEntryLine) {
    REQUIRE_ART();
    runMakeup();
    ASSERT_FALSE(musics().empty());
    EXPECT_EQ(musics().back(), ConfigSounds::tblMakeup.bkgndMusic);
    EXPECT_TRUE(played(ConfigSounds::tblMakeup.onEnterEffect));
}

TEST_F(MakeupArrows, BackwardFromTheFirstPageLeadsToTheModelSelectionForMakeup) {
    REQUIRE_ART();
    getGlobalInstance().m_funcID = GlobalObj::funcDress;
    makeup::LayerMain* r = runMakeup();
    seconds(0.5f); // the bench's scan-through
    tapMenu(r, MenuLayer::typeBackward);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_TRUE(loads[0].preload.images.empty());
    EXPECT_EQ(getGlobalInstance().m_funcID, GlobalObj::funcMakeup);
    Ref<Scene> next = loads[0].next();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(dynamic_cast<SelModelScene*>(next.get()), nullptr);
}

TEST_F(MakeupArrows, ForwardWithoutTheDressSceneStaysAndHandsNothingOver) {
    REQUIRE_ART();
    if (isSceneRegistered(makeup::kNextScene)) GTEST_SKIP() << "the dress scene is registered";
    makeup::LayerMain* r = runMakeup();
    seconds(0.5f);
    toLastPage(r);
    tapMenu(r, MenuLayer::typeForward);
    seconds(0.5f);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(logHas("scene_dress is not registered yet; staying"));
    EXPECT_EQ(getGlobalInstance().m_layerMakeup, nullptr);
}

TEST_F(MakeupArrows, ForwardHandsThePaintedMakeupLayerOnAndALaterMakeupSceneStartsAfresh) {
    REQUIRE_ART();
    const bool fake = fakeScene(makeup::kNextScene, nullptr);
    makeup::LayerMain* r = runMakeup(1);
    seconds(0.5f);
    ScratchLayer* lips = scratch(r, makeup::Lips);
    lips->renderTexture->clear(1, 0, 0, 1);
    toLastPage(r);
    tapMenu(r, MenuLayer::typeForward);
    Ref<Layer> held = getGlobalInstance().m_layerMakeup;
    ASSERT_EQ(held.get(), r->m_layerMakeup);
    frames(13);
    EXPECT_TRUE(loads.empty());
    frames(3);
    ASSERT_EQ(loads.size(), 1u);
    // The next scene is the dress scene, after the dress preload lists.
    EXPECT_EQ(loads[0].preload.images, config_preload::get("dress").images);
    ASSERT_FALSE(loads[0].preload.images.empty());
    if (fake) EXPECT_EQ(loads[0].next()->getName(), makeup::kNextScene);
    // Leaving hides hair and accessories; the face and the paint travel on.
    leave();
    for (int tag : {makeup::Hair, makeup::Earrings, makeup::Headwear, makeup::Necklace})
        EXPECT_FALSE(held->getChildByTag(tag)->isVisible()) << tag;
    EXPECT_TRUE(held->getChildByTag(makeup::Pupil)->isVisible());
    getGlobalInstance().detachLayer(held.get());
    Ref<GameScene> dress = GameScene::create();
    dress->addChild(held);
    run(dress);
    auto* carried = dynamic_cast<ScratchLayer*>(held->getChildByTag(makeup::Lips));
    ASSERT_NE(carried, nullptr);
    EXPECT_GT(covered(carried), 0.99);
    EXPECT_NE(carried->scratchSprite, nullptr);
    dress->removeAllChildren();

    // Back in the makeup scene later: the held layer is dropped and she has her own face again.
    makeup::LayerMain* again = runMakeup(1);
    EXPECT_EQ(getGlobalInstance().m_layerMakeup, nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1);
    EXPECT_EQ(covered(scratch(again, makeup::Lips)), 0.0);
    EXPECT_TRUE(image(again, makeup::Hair)->isVisible());
}

} // namespace
