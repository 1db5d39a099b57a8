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
    // The base set-up runs first, then its resource root gives way to the generated tree. The
    // iPhone folder is the single search path, also for the tests that later switch to a tablet
    // frame.
    void SetUp() override {
        SceneTest::SetUp();
        useDevice(640, 960);
        auto& fu = FileUtils::getInstance();
        fu.setResourceRoot(CAFE_RES_DIR);
        fu.setSearchPaths({"assets/iPhone"});
    }
    // One known file speaks for the whole tree; a partly generated tree passes this test and fails
    // later in the checks themselves.
    static bool artPresent() {
        return std::filesystem::exists(std::filesystem::path(CAFE_RES_DIR) /
                                       "assets/iPhone/makeup/model/model1.png");
    }
    // The girl is set before create() because the scene takes its defaults from that choice. The
    // result is a bare pointer into the running scene: it stays valid while the director holds the
    // scene, so a test that uses it after leave() takes a Ref first.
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
    // Empty for a null layer, a missing sprite or a missing texture. Tools are passed here too, to
    // see which picture they show in the hand.
    static std::string imageOf(SpriteLayer* l) {
        return l && l->getSprite() && l->getSprite()->getTexture() ? l->getSprite()->getTexture()->getPath()
                                                                   : "";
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
        // Comparing the pixel counts first keeps the index in the loops inside the target's
        // buffer.
        if (int(px.size()) != t->getPixelsWide() * t->getPixelsHigh()) return false;
        for (int y = 0; y < t->getPixelsHigh(); ++y)
            for (int x = 0; x < t->getPixelsWide(); ++x)
                if (px[size_t(y) * t->getPixelsWide() + x] != t->pixelAt(x, y)) return false;
        return true;
    }
};

// A macro and not a function, because GTEST_SKIP returns from the function it is expanded in:
// inside a helper it would end the helper and let the test run on.
#define REQUIRE_ART()                                                                                        \
    if (!artPresent()) GTEST_SKIP() << "generated resource tree missing"

TEST_F(Makeup, TheGirlStandsOffTheCanvasCentreByTheDeviceClass) {
    REQUIRE_ART();
    struct Device {
        float w, h;
        Vec2 offset;
    };
    // Small phone, tall phone, tablet (portrait frames).
    for (Device d :
         {Device{640, 960, {-35, -70}}, Device{640, 1136, {-65, 0}}, Device{1536, 2048, {50, 0}}}) {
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
        // On the small phone the body's corner lies 68 - 35 = 33 right of the canvas corner and 70
        // below it; on the tablet 118 right and level with it.
        EXPECT_EQ(body->convertToWorldSpace({0, 0}), G::canvasOrigin + d.offset + Vec2(68, 0));
        EXPECT_EQ(bs, Size(636, 780));
        // Takes the scene off the screen before the loop changes the device again; r, girl and
        // body are not used after this.
        leave();
    }
}

TEST_F(Makeup, TheMakeupLayerHoldsTheFaceAtItsCornersZOrdersAndTags) {
    REQUIRE_ART();
    makeup::LayerMain* r = runMakeup(2);
    makeup::LayerModel* girl = girlOf(r);
    ASSERT_NE(girl->m_layerMakeup, nullptr);
    // The root and the girl share one makeup layer. The forward arrow later hands on this same
    // object, so the two pointers must not drift apart.
    EXPECT_EQ(r->m_layerMakeup, girl->m_layerMakeup);
    // Z orders rank siblings only. At 1000 the whole makeup layer lies in front of the body (1)
    // and the underwear (99), whatever its own children carry.
    EXPECT_EQ(girl->m_layerMakeup->getLocalZOrder(), 1000);
    EXPECT_EQ(girl->m_layerMakeup->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(girl->m_layerMakeup->getPosition(), Vec2(0, 0));
    struct Child {
        int tag, z;
        Vec2 corner;
        const char* image; // empty for scratch layers
    };
    // The corners and pictures are those of girl 2. In the z column each highlight lies above its
    // paint: 41 over 40 for the eyeshadow, 80 over 51 for the lips, 90 over 20 for the blusher.
    // Earrings are in front of everything at 110.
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
        // Nodes are placed by their centre, so half the size is taken off to get the lower-left
        // corner of the table.
        EXPECT_EQ(n->getPosition() - Vec2(s.width / 2, s.height / 2), c.corner);
        // An empty name marks a scratch layer. The static_cast is made only for named entries,
        // which are sprite layers.
        if (*c.image)
            EXPECT_TRUE(ends(imageOf(static_cast<SpriteLayer*>(n)), c.image))
                << imageOf(static_cast<SpriteLayer*>(n));
        else
            EXPECT_NE(dynamic_cast<ScratchLayer*>(n), nullptr);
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
    // She is absent from the background's responders, so touches on her go on to the others.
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
    // The reference reaches the live model data. setup() stores the index and also turns the entry
    // visible, which the necklace and earrings need; the hair is shown already, so its index alone
    // changes.
    data["necklace"].setup(5);
    data["earring"].setup(3);
    data["hair"].index = 7;
    Ref<Node> keep(r->model());
    // Without these Refs the girl and the root layer would go with the scene in leave(), and r
    // would point to nothing.
    Ref<makeup::LayerMain> root(r);
    leave();
    for (int tag : {makeup::Hair, makeup::Earrings, makeup::Headwear, makeup::Necklace})
        EXPECT_FALSE(image(r, tag)->isVisible()) << tag;
    EXPECT_TRUE(image(r, makeup::Pupil)->isVisible());
    Ref<GameScene> again = GameScene::create();
    // A node can have one parent, so the root must leave the old scene before the new one adds it.
    // Passing false keeps its actions and schedules alive for the second entry.
    root->removeFromParentAndCleanup(false);
    again->addChild(root);
    // Running the new scene makes the same layer enter a second time, which is when the changed
    // model data must show.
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
    // The entry is removed altogether, not just hidden. The necklace set next proves that the loop
    // over the parts goes on past the gap.
    data.erase("earring");
    data["necklace"].setup(2);
    // Emptying the log ties the error message to the call below and not to the scene's own entry.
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
    // Data and picture are both changed, so the reset has to restore both.
    image(r, makeup::Pupil)->setSprite("makeup/pupil/4.png");
    data["headwear"].setup(6);
    girl->layerMakeupInitEx(true);
    ASSERT_TRUE(image(r, makeup::Headwear)->isVisible());
    // This leaves the eyebrow target bare, as the assertion on its coverage confirms, so the full
    // eyebrow after the reset cannot be a leftover.
    GlobalOper::setScratchImage(scratch(r, makeup::Eyebrow), false, "makeup/eyebrow/2.png", true);
    for (int tag : {makeup::Lips, makeup::Blusher, makeup::Eyelash}) {
        ScratchLayer* l = scratch(r, tag);
        // Filling the target with opaque red gives a fully painted part without any strokes.
        l->renderTexture->clear(1, 0, 0, 1);
        ASSERT_GT(covered(l), 0.99);
    }
    ASSERT_EQ(covered(scratch(r, makeup::Eyebrow)), 0.0);

    girl->resetScratchMakeupLayer();
    // Girl 3's own look: pupils 9 and, further down, eyebrow 6. The headwear is hidden in the
    // picture and in the data alike.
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
    // Choices left from an earlier visit. Making the scene must replace pupils 3 with girl 2's own
    // 8 and take the necklace off, while the selected girl stays 2.
    getGameDatasInstance().getModelData1()["pupil"].setup(3);
    getGameDatasInstance().getModelData1()["necklace"].setup(3);
    Ref<Layer> held = Layer::create();
    getGlobalInstance().m_layerMakeup = held;
    // Now the global object is the layer's sole owner, as it would be when a finished makeup layer
    // waits there.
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
    // Girls count from 1 and the arrays from 0, hence g - 1. This test compares names and loads no
    // picture, so it does not need the generated art.
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(makeup::girlDefaults(g).eyebrow, brows[g - 1]);
        EXPECT_EQ(makeup::girlDefaults(g).pupil, pupils[g - 1]);
        EXPECT_EQ(makeup::girlDefaults(g).eyeline, "makeup/eyeline/0.png");
    }
    struct Device {
        float w, h;
        const char* image;
    };
    for (Device d :
         {Device{640, 960, "backgrounds/make-i4.png"}, Device{640, 1136, "backgrounds/make-i5.png"},
          Device{1536, 2048, "backgrounds/make-ipad.png"}}) {
        useDevice(d.w, d.h);
        EXPECT_EQ(makeup::backgroundImage(), d.image);
    }
}

} // namespace

namespace {

// Adds the menu to the fixture: taps go through the real buttons on screen, so an arrow that is
// covered or misplaced fails here too.
class MakeupArrows : public Makeup {
  protected:
    void tapMenu(makeup::LayerMain* r, int type) {
        tap(worldCentre(r->m_layerMenu->getItem(type)));
        frames(1);
    }
    // The bench's second page, where forward leaves the scene (waiting out the bench's click interval).
    void toLastPage(makeup::LayerMain* r) {
        // Without a bench there are no pages to turn and forward leaves at once. With one, a
        // single tap is enough, which presumes that the bench stands on page one.
        if (!r->m_layerBench) return;
        tapMenu(r, MenuLayer::typeForward);
        seconds(1.1f);
    }
};

TEST_F(MakeupArrows, EnteringPlaysTheMakeupMusicAndEntryLine) {
    REQUIRE_ART();
    runMakeup();
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(musics().empty());
    EXPECT_EQ(musics().back(), ConfigSounds::tblMakeup.bkgndMusic);
    EXPECT_TRUE(played(ConfigSounds::tblMakeup.onEnterEffect));
}

TEST_F(MakeupArrows, BackwardFromTheFirstPageLeadsToTheModelSelectionForMakeup) {
    REQUIRE_ART();
    // Starting from the other function shows that the arrow itself writes funcMakeup.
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
    if (fake) {
        EXPECT_EQ(loads[0].next()->getName(), makeup::kNextScene);
    }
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

namespace {

// The bench, the sidebar and the sub-tools of the scene on a small phone, past the scan-through.
class MakeupTools : public MakeupArrows {
  protected:
    makeup::LayerMain* enter(int girl = 1) {
        makeup::LayerMain* r = runMakeup(girl);
        seconds(0.6f);
        return r;
    }
    // Turns the bench to the button's page, then taps it (and waits out the click interval).
    // An arrow that turns no page fails the test instead of being pressed for ever.
    void tapButton(makeup::LayerMain* r, int page, int slot) {
        for (int turns = 0; r->bench()->currentPage != page && turns < 2; ++turns) {
            tapMenu(r, r->bench()->currentPage < page ? MenuLayer::typeForward : MenuLayer::typeBackward);
            seconds(1.05f); // the arrow takes no touch for a second
        }
        ASSERT_EQ(r->bench()->currentPage, page) << "the menu's arrows did not turn the bench";
        ToolLayer* button = r->bench()->getTool(page, slot);
        ASSERT_NE(button, nullptr) << page << "/" << slot;
        tap(worldCentre(button));
        seconds(1.05f);
    }
    static Layer* icon(makeup::LayerMain* r, int tag) {
        return dynamic_cast<Layer*>(r->sidebar()->container->getChildByTag(tag));
    }
    void choose(makeup::LayerMain* r, int tag) {
        Layer* i = icon(r, tag);
        ASSERT_NE(i, nullptr) << tag;
        tap(worldCentre(i));
        frames(10);
    }
    // Drags the sub-tool, grabbed at its centre, so that its tip passes over the given points of
    // a layer (its own coordinates); the tool paints where its tip stood before each move, so the
    // last point is moved to twice. The tool then glides home.
    void paint(ToolLayer* sub, Node* over, const std::vector<Vec2>& points) {
        auto& d = Director::getInstance();
        const Vec2 grab = sub->getPosition();
        const Vec2 tip = sub->convertToWorldSpace(sub->toolPointLocal);
        d.dispatchTouch(TouchPhase::Began, grab);
        for (size_t i = 0; i <= points.size(); ++i) {
            const Vec2 t = over->convertToWorldSpace(points[std::min(i, points.size() - 1)]);
            d.dispatchTouch(TouchPhase::Moved, grab + (t - tip));
        }
        d.dispatchTouch(TouchPhase::Ended, grab + (over->convertToWorldSpace(points.back()) - tip));
        seconds(0.3f);
    }
    // A horizontal line of points across a layer at height y, from x0 to x1, every 4 units.
    static std::vector<Vec2> line(float x0, float x1, float y) {
        std::vector<Vec2> out;
        for (float x = x0; x <= x1; x += 4)
            out.push_back({x, y});
        return out;
    }
    // The pixel of a scratch target, or of a picture of the same size, at a point of the layer.
    static uint32_t targetAt(ScratchLayer* l, Vec2 p) {
        const Texture* t = l->renderTexture->getTexture();
        return t->pixelAt(int(p.x), t->getPixelsHigh() - 1 - int(p.y));
    }
    static uint32_t pictureAt(const std::string& file, ScratchLayer* l, Vec2 p) {
        Ref<Sprite> pic = Sprite::create(file);
        const Texture* t = pic->getTexture();
        (void)l;
        return t->pixelAt(int(p.x), t->getPixelsHigh() - 1 - int(p.y));
    }
    static std::string paintImage(ScratchLayer* l) {
        return l->scratchSprite && l->scratchSprite->getTexture() ? l->scratchSprite->getTexture()->getPath()
                                                                  : "";
    }
};

TEST_F(MakeupTools, AStrokeOverTheLipsShowsTheLipstickPictureThereAndNowhereElse) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    ScratchLayer* lips = scratch(r, makeup::Lips);
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    tapButton(r, 2, 2);
    choose(r, 7);
    ASSERT_TRUE(lipstick->isVisible());
    EXPECT_TRUE(ends(paintImage(lips), "makeup/lipstick/7.png"));
    // The lipstick in her hand shows colour 7.
    EXPECT_TRUE(ends(imageOf(lipstick), "makeup/tools/buttons/lipstick/7.png")) << imageOf(lipstick);

    // Approach from above (the tip's way in crosses nothing of the lips), then across the middle.
    const Size ls = lips->getContentSize();
    std::vector<Vec2> pts = {{20, ls.height + 30}};
    for (Vec2 p : line(20, 130, ls.height / 2))
        pts.push_back(p);
    logLines.clear();
    paint(lipstick, lips, pts);
    EXPECT_TRUE(logHas("transparent of scratch layer"));

    // Under the tip the target shows the lipstick picture exactly; nothing shows where the
    // picture has nothing or where the tip never came.
    Ref<Sprite> pic = Sprite::create("makeup/lipstick/7.png");
    const Texture* p = pic->getTexture();
    const Texture* t = lips->renderTexture->getTexture();
    ASSERT_EQ(t->getPixelsWide(), p->getPixelsWide());
    int shown = 0, outside = 0;
    for (int y = 0; y < t->getPixelsHigh(); ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x) {
            const uint32_t a = t->pixelAt(x, y) >> 24;
            if (a && !(p->pixelAt(x, y) >> 24)) ++outside;
            shown += a > 0;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(shown, 500);
    for (float x : {30.f, 75.f, 120.f}) {
        const Vec2 at(x, ls.height / 2);
        if (pictureAt("makeup/lipstick/7.png", lips, at) >> 24 == 255) {
            EXPECT_EQ(targetAt(lips, at), pictureAt("makeup/lipstick/7.png", lips, at)) << x;
        }
    }
    // Far from the line (more than the brush's reach): bare.
    EXPECT_EQ(targetAt(lips, {75, 2}) >> 24, 0u);
    EXPECT_EQ(targetAt(lips, {3, ls.height / 2}) >> 24, 0u);
    // No other part of the face took paint.
    for (int tag : {makeup::Eyelash, makeup::Eyeshadow, makeup::Blusher, makeup::LipHL})
        EXPECT_EQ(covered(scratch(r, tag)), 0.0) << tag;
}

TEST_F(MakeupTools, AFastStrokeLeavesNoGapAlongItsWay) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    ScratchLayer* lips = scratch(r, makeup::Lips);
    tapButton(r, 2, 2);
    choose(r, 7);
    // Three moves of 50 units with a brush 20 wide: every point of the way shows the picture.
    const Size ls = lips->getContentSize();
    const float y = ls.height / 2;
    // Single dabs at x 15 and 65 would cover 5 to 25 and 55 to 75 and leave 25 to 55 bare, so the
    // tool has to fill the way between two moves.
    paint(r->bench()->getSubTool(2, 2), lips, {{15, ls.height + 30}, {15, y}, {65, y}, {115, y}, {135, y}});
    int opaque = 0;
    for (float x = 15; x <= 135; x += 1) {
        const uint32_t pic = pictureAt("makeup/lipstick/7.png", lips, {x, y});
        if (pic >> 24 != 255) continue;
        ++opaque;
        EXPECT_EQ(targetAt(lips, {x, y}), pic) << x;
    }
    // Of the 121 columns visited, those where the picture is not opaque are skipped. This keeps
    // the test from passing with hardly any column compared.
    EXPECT_GT(opaque, 60);
}

TEST_F(MakeupTools, ASecondLipstickPaintsOverTheFirstOnlyWhereItGoes) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    ScratchLayer* lips = scratch(r, makeup::Lips);
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    const Size ls = lips->getContentSize();
    tapButton(r, 2, 2);
    choose(r, 7);
    std::vector<Vec2> pts = {{10, ls.height + 30}};
    for (Vec2 p : line(10, 140, ls.height / 2))
        pts.push_back(p);
    paint(lipstick, lips, pts);
    tapButton(r, 2, 2);
    choose(r, 3);
    EXPECT_TRUE(ends(imageOf(lipstick), "makeup/tools/buttons/lipstick/3.png"));
    pts = {{10, ls.height + 30}};
    for (Vec2 p : line(10, 50, ls.height / 2))
        pts.push_back(p);
    paint(lipstick, lips, pts);

    // The second stroke ends at x 50, so 30 lies under both strokes and 115 under the first alone.
    const Vec2 left(30, ls.height / 2), right(115, ls.height / 2);
    // Both pictures must be opaque at both points, or the exact comparisons below would not apply.
    for (const char* f : {"makeup/lipstick/3.png", "makeup/lipstick/7.png"})
        for (Vec2 at : {left, right})
            ASSERT_EQ(pictureAt(f, lips, at) >> 24, 255u) << f;
    EXPECT_EQ(targetAt(lips, left), pictureAt("makeup/lipstick/3.png", lips, left));
    EXPECT_EQ(targetAt(lips, right), pictureAt("makeup/lipstick/7.png", lips, right));
    // If the two colours were equal here, the check at the left point could not tell which
    // lipstick lies on top.
    EXPECT_NE(pictureAt("makeup/lipstick/3.png", lips, left), pictureAt("makeup/lipstick/7.png", lips, left));

    // The reset item wipes the lips.
    tapButton(r, 2, 2);
    choose(r, makeup::SidebarResetButton);
    EXPECT_EQ(covered(lips), 0.0);
    EXPECT_FALSE(r->sidebar()->isVisible());
}

TEST_F(MakeupTools, EyebrowFiveStaysWhenTheButtonIsTappedAgainAndItsResetBringsBackHerOwn) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter(2);
    ScratchLayer* brow = scratch(r, makeup::Eyebrow);
    ToolLayer* pencil = r->bench()->getSubTool(1, 2);
    tapButton(r, 1, 2);
    // Nothing chosen yet: the default paint image, her own eyebrow still shown in full.
    EXPECT_TRUE(ends(paintImage(brow), "makeup/eyebrow/1.png"));
    EXPECT_FALSE(brow->scratchOut);
    EXPECT_TRUE(showsInFull(brow, "makeup/eyebrow/14.png"));
    choose(r, 5);
    EXPECT_TRUE(pencil->isVisible());
    EXPECT_TRUE(ends(paintImage(brow), "makeup/eyebrow/5.png"));
    // The icon object is remembered, not just its number: getting the same one after the second
    // tap shows that the sidebar kept its content.
    Layer* five = icon(r, 5);

    tapButton(r, 1, 2);
    EXPECT_TRUE(r->sidebar()->isVisible());
    EXPECT_EQ(icon(r, 5), five); // not refilled
    EXPECT_EQ(r->sidebar()->selectedItem, five);
    EXPECT_FALSE(pencil->isVisible());
    EXPECT_TRUE(ends(paintImage(brow), "makeup/eyebrow/5.png"));
    // Painted over her own eyebrow, then the reset item: her own in full again.
    choose(r, makeup::SidebarCloseButton);
    choose(r, makeup::SidebarCloseButton); // hidden: a touch there no longer reaches an icon
    EXPECT_FALSE(r->sidebar()->isVisible());
    // The button is tapped anew because the sidebar is closed. Choosing 9 replaces the remembered
    // 5, which the last check of this test relies on.
    tapButton(r, 1, 2);
    choose(r, 9);
    paint(pencil, brow, line(40, 260, 25));
    EXPECT_FALSE(showsInFull(brow, "makeup/eyebrow/14.png"));
    tapButton(r, 1, 2);
    choose(r, makeup::SidebarResetButton);
    EXPECT_TRUE(brow->scratchOut);
    EXPECT_TRUE(showsInFull(brow, "makeup/eyebrow/14.png"));
    EXPECT_EQ(r->sidebar()->selectedItem, icon(r, 9)); // kept by the reset item
}

TEST_F(MakeupTools, TheBlusherPaintsThroughTheMediumDotAtNineTenths) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    ScratchLayer* blush = scratch(r, makeup::Blusher);
    ToolLayer* brush = r->bench()->getSubTool(2, 1);
    tapButton(r, 2, 1);
    choose(r, 4);
    // The left cheek of the 341 x 320 canvas, one short stroke at its middle.
    const Vec2 cheek(85, 120);
    paint(brush, blush, {{cheek.x, 300}, {cheek.x - 2, cheek.y}, {cheek.x + 2, cheek.y}});
    const uint32_t pic = pictureAt("makeup/blusher/4.png", blush, cheek), got = targetAt(blush, cheek);
    ASSERT_GT(pic >> 24, 0u);
    // 0.9 of the picture's coverage under the brush's middle (within rounding).
    EXPECT_NEAR(double(got >> 24), 0.9 * double(pic >> 24), 3.0);
    // Beside the stroke, out of the way of the approach from above (a column around x 85): the
    // medium dot (44 across, reaching 22 from the tip) paints about 20 units right of the
    // stroke's end and not 23; a dot 4 units smaller or larger, or another of the three, fails.
    const Vec2 reached = cheek + Vec2(21, 5), beyond = cheek + Vec2(24, 5);
    for (Vec2 p : {reached, beyond})
        ASSERT_GT(pictureAt("makeup/blusher/4.png", blush, p) >> 24, 0u) << p.x;
    EXPECT_GT(targetAt(blush, reached) >> 24, 0u);
    EXPECT_EQ(targetAt(blush, beyond) >> 24, 0u);
}

TEST_F(MakeupTools, EveryPaintingToolInHerHandTakesTheChosenColour) {
    REQUIRE_ART();
    struct Row {
        int page, slot, item;
        const char* picture;
    };
    const Row rows[] = {
        {1, 2, 7, "makeup/tools/buttons/eyebrow/7.png"},  {1, 3, 12, "makeup/tools/buttons/eyeshadow/12.png"},
        {1, 4, 20, "makeup/tools/buttons/eyeline/20.png"}, {1, 5, 3, "makeup/tools/buttons/eyelash/3.png"},
        {2, 1, 4, "makeup/tools/buttons/blusher/4.png"},   {2, 2, 9, "makeup/tools/buttons/lipstick/9.png"},
    };
    makeup::LayerMain* r = enter();
    for (const Row& row : rows) {
        ToolLayer* tool = r->bench()->getSubTool(row.page, row.slot);
        ASSERT_NE(tool, nullptr) << row.picture;
        tapButton(r, row.page, row.slot);
        choose(r, row.item);
        EXPECT_TRUE(ends(imageOf(tool), row.picture)) << imageOf(tool);
    }
    // Where the paint goes back to her own (the brows by their sidebar's reset item, the eyeline
    // by the scene's reset), the pencil and the liner are bare again; the others keep their colour.
    tapButton(r, 1, 2);
    choose(r, makeup::SidebarResetButton);
    EXPECT_TRUE(ends(imageOf(r->bench()->getSubTool(1, 2)), "makeup/tools/buttons/102b.png"))
        << imageOf(r->bench()->getSubTool(1, 2));
    r->reset();
    frames(2);
    EXPECT_TRUE(ends(imageOf(r->bench()->getSubTool(1, 4)), "makeup/tools/buttons/104b.png"))
        << imageOf(r->bench()->getSubTool(1, 4));
    EXPECT_TRUE(ends(imageOf(r->bench()->getSubTool(1, 3)), "makeup/tools/buttons/eyeshadow/12.png"));
    EXPECT_TRUE(ends(imageOf(r->bench()->getSubTool(2, 2)), "makeup/tools/buttons/lipstick/9.png"));
}

// The ten buttons as the game describes them: the icons and items of each sidebar, the paint a
// painted part takes before any choice, and the line said at the first tap.
TEST_F(MakeupTools, EveryButtonOpensItsItemsAndSaysItsLine) {
    REQUIRE_ART();
    struct Row {
        int page, slot;
        const char* icons;
        int last;
        int scratchTag;              // 0: image replacing
        const char* defaultPaint;    // painted parts: paint image before any choice
        const char* voice;
    };
    const Row rows[] = {
        {1, 1, "makeup/icons/pupil/%d.png", 15, 0, "", ""},
        {1, 2, "makeup/icons/eyebrow/%d.png", 15, makeup::Eyebrow, "makeup/eyebrow/1.png",
         "sfx/makeup/3 - The eyebrows frame the face.mp3"},
        {1, 3, "makeup/icons/eyeshadow/%d.png", 23, makeup::Eyeshadow, "makeup/eyeshadow/1.png",
         "sfx/makeup/2 - Tell you a secret  I'm a foodie~.mp3"},
        {1, 4, "makeup/icons/eyeline/%d.png", 23, makeup::Eyeline, "makeup/eyeline/0.png",
         "sfx/makeup/4 - Do you like reading fashion magazine.mp3"},
        {1, 5, "makeup/icons/eyelash/%d.png", 24, makeup::Eyelash, "makeup/eyelash/1.png",
         "sfx/makeup/7 - So many lip colors to choose from.mp3"},
        {2, 1, "makeup/icons/blusher/%d.png", 16, makeup::Blusher, "makeup/blusher/1.png",
         "sfx/makeup/3 - Delicious food always makes me happy~.mp3"},
        {2, 2, "makeup/icons/lipstick/%d.png", 24, makeup::Lips, "makeup/lipstick/1.png", ""},
        {2, 3, "makeup/icons/headwear/%d.png", 15, 0, "", ""},
        {2, 4, "makeup/icons/earrings/%d.png", 15, 0, "", ""},
        {2, 5, "makeup/icons/necklace/%d.png", 17, 0, "", ""},
    };
    makeup::LayerMain* r = enter(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.page << "/" << row.slot);
        const size_t before = effects().size();
        tapButton(r, row.page, row.slot);
        ASSERT_TRUE(r->sidebar()->isVisible());
        std::vector<std::string> said;
        const std::vector<std::string> all = effects();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].rfind("sfx/makeup/", 0) == 0) said.push_back(all[i]);
        EXPECT_EQ(said, *row.voice ? std::vector<std::string>{row.voice} : std::vector<std::string>{});
        for (int n = 1; n <= row.last; ++n) {
            auto* i = dynamic_cast<SpriteLayer*>(icon(r, n));
            ASSERT_NE(i, nullptr) << n;
            EXPECT_TRUE(ends(imageOf(i), fillImageNumber(row.icons, n))) << imageOf(i);
        }
        EXPECT_EQ(icon(r, row.last + 1), nullptr);
        EXPECT_NE(icon(r, makeup::SidebarResetButton), nullptr);
        EXPECT_NE(icon(r, makeup::SidebarCloseButton), nullptr);
        EXPECT_EQ(r->sidebar()->totalCounts, row.last + 1);
        if (row.scratchTag) {
            EXPECT_TRUE(ends(paintImage(scratch(r, row.scratchTag)), row.defaultPaint));
        }
        choose(r, makeup::SidebarCloseButton);
        ASSERT_FALSE(r->sidebar()->isVisible());
    }
}

TEST_F(MakeupTools, ImageChoicesPutThePictureOnHerAndTheResetItemGivesBackPupilsOrTakesOffTheAccessory) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter(1);
    ModelData& data = getGameDatasInstance().getModelData1();
    // The tag finds the picture on the girl, the category its entry in the model data; the two
    // differ in spelling for the earrings. The last two fields hold what the reset item must leave
    // behind.
    struct Case {
        int page, slot, tag;
        const char *category, *format;
        int item;
        bool shownAfterReset;
        int indexAfterReset;
    };
    // Resetting the pupils goes back to girl 1's own number 1 and keeps them visible. Resetting an
    // accessory merely hides it: the necklace's index stays 17 while show becomes false.
    const Case cases[] = {
        {1, 1, makeup::Pupil, "pupil", "makeup/pupil/%d.png", 4, true, 1},
        {2, 3, makeup::Headwear, "headwear", "makeup/headwear/%d.png", 6, false, 6},
        {2, 4, makeup::Earrings, "earring", "makeup/earrings/%d.png", 11, false, 11},
        {2, 5, makeup::Necklace, "necklace", "makeup/necklace/%d.png", 17, false, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        char want[64];
        std::snprintf(want, sizeof want, c.format, c.item);
        tapButton(r, c.page, c.slot);
        choose(r, c.item);
        EXPECT_TRUE(image(r, c.tag)->isVisible());
        EXPECT_TRUE(ends(imageOf(image(r, c.tag)), want)) << imageOf(image(r, c.tag));
        EXPECT_EQ(data[c.category].index, c.item);
        EXPECT_TRUE(data[c.category].show);
        EXPECT_FALSE(r->sidebar()->isVisible());
        // An image choice closes the sidebar, so the button has to be tapped again to reach the
        // reset item.
        tapButton(r, c.page, c.slot);
        choose(r, makeup::SidebarResetButton);
        EXPECT_EQ(image(r, c.tag)->isVisible(), c.shownAfterReset);
        EXPECT_EQ(data[c.category].show, c.shownAfterReset);
        EXPECT_EQ(data[c.category].index, c.indexAfterReset);
    }
    EXPECT_TRUE(ends(imageOf(image(r, makeup::Pupil)), "makeup/pupil/1.png"));
    logLines.clear();
    tapButton(r, 2, 5);
    choose(r, makeup::SidebarCloseButton);
    EXPECT_TRUE(logHas("==============s:getTag() == tag.SidebarCloseButton---------------->"));
    EXPECT_FALSE(r->sidebar()->isVisible());
}

TEST_F(MakeupTools, TheEyelineLineIsSaidOnTheFirstTapOnlyAndAgainAfterAReset) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    const std::string line = ConfigSounds::tblMakeup.tool("eyelineLick");
    // Counts over all effects since the test began, so the expected numbers add up: 1 after the
    // first tap, still 1 after the second, 2 after the reset.
    auto said = [&] {
        const std::vector<std::string> e = effects();
        return std::count(e.begin(), e.end(), line);
    };
    ASSERT_EQ(said(), 0);
    tapButton(r, 1, 4);
    EXPECT_EQ(said(), 1);
    choose(r, makeup::SidebarCloseButton);
    tapButton(r, 1, 4);
    EXPECT_EQ(said(), 1);
    choose(r, makeup::SidebarCloseButton);
    // The other lines belong to their own buttons; the pupils and accessories say none.
    tapButton(r, 1, 1);
    choose(r, makeup::SidebarCloseButton);
    tapButton(r, 1, 2);
    EXPECT_TRUE(played(ConfigSounds::tblMakeup.tool("eyeBrow")));
    choose(r, makeup::SidebarCloseButton);
    // Called directly, without the question the menu asks first. It makes the next tap on the
    // eyeline button count as a first one again.
    r->reset();
    frames(2);
    tapButton(r, 1, 4);
    EXPECT_EQ(said(), 2);
}

TEST_F(MakeupTools, WithABannerAtEntryAnOpenSidebarHidesIt) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    // Without a banner at the start, finding it hidden behind the open sidebar would prove
    // nothing.
    ASSERT_TRUE(r->m_needShowBannerAd);
    ASSERT_TRUE(ads.banner);
    tapButton(r, 1, 3);
    EXPECT_TRUE(r->sidebar()->isVisible());
    EXPECT_FALSE(ads.banner);
    choose(r, makeup::SidebarCloseButton);
    EXPECT_TRUE(ads.banner);
}

TEST_F(MakeupTools, TheBackwardArrowIsHiddenOnPageOneAfterARoundTripToPageTwo) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    LayerMenuSec* menu = r->m_layerMenu;
    // On entry page one does show the arrow, which there leads out to the model selection. It is
    // the return from page two that hides it.
    ASSERT_TRUE(menu->getItem(MenuLayer::typeBackward)->isVisible());
    logLines.clear();
    tapMenu(r, MenuLayer::typeForward);
    seconds(0.3f);
    EXPECT_EQ(r->bench()->currentPage, 2);
    EXPECT_TRUE(menu->getItem(MenuLayer::typeBackward)->isVisible());
    EXPECT_TRUE(logHas("=============onPagingDone--------->"));
    // A page turn closes an open sidebar.
    tapButton(r, 2, 1);
    ASSERT_TRUE(r->sidebar()->isVisible());
    // Called directly because the open sidebar covers the menu and its arrow.
    r->benchBackPage();
    seconds(0.3f);
    EXPECT_FALSE(r->sidebar()->isVisible());
    EXPECT_EQ(r->bench()->currentPage, 1);
    EXPECT_FALSE(menu->getItem(MenuLayer::typeBackward)->isVisible());
}

TEST_F(MakeupTools, ResetHidesTheSidebarAndTheToolTurnsToPageOneAndBringsBackHerLook) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter(3);
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    tapButton(r, 2, 2);
    choose(r, 12);
    const Size ls = scratch(r, makeup::Lips)->getContentSize();
    paint(lipstick, scratch(r, makeup::Lips), line(20, 130, ls.height / 2));
    // An accessory and painted lips are both in place before the reset, since the two are undone
    // in different ways: one is hidden, the other wiped.
    tapButton(r, 2, 4);
    choose(r, 2);
    ASSERT_TRUE(image(r, makeup::Earrings)->isVisible());
    tapButton(r, 2, 2);
    ASSERT_TRUE(r->sidebar()->isVisible());

    // An open sidebar covers the menu; the reset question is asked as the menu asks it.
    tapMenu(r, MenuLayer::typeReset);
    EXPECT_TRUE(alerts.empty());
    r->confirmReset();
    ASSERT_EQ(alerts.size(), 1u);
    // The reset runs only once the question is answered with yes; the recorded alert lets the test
    // give that answer itself.
    alerts.back().answer("alertViewYes");
    seconds(0.3f);
    EXPECT_TRUE(logHas("============_layerMenu.onReset()----------->"));
    EXPECT_FALSE(r->sidebar()->isVisible());
    EXPECT_FALSE(lipstick->isVisible());
    EXPECT_EQ(r->bench()->currentPage, 1);
    // The sidebar also forgets which button opened it and which item was chosen, so nothing of the
    // old choice is left for the next opening.
    EXPECT_EQ(r->sidebar()->workingBenchTool, nullptr);
    EXPECT_EQ(r->sidebar()->selectedItem, nullptr);
    EXPECT_EQ(covered(scratch(r, makeup::Lips)), 0.0);
    EXPECT_FALSE(image(r, makeup::Earrings)->isVisible());
    EXPECT_TRUE(showsInFull(scratch(r, makeup::Eyebrow), "makeup/eyebrow/6.png"));
}

// "Yes" to the reset, and the lipstick grabbed in the 0.2 s before the reset runs: the reset hides
// it, and a hidden tool paints nothing more.
TEST_F(MakeupTools, ALipstickGrabbedJustBeforeTheResetPaintsNothingOnceHidden) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    ToolLayer* lipstick = r->bench()->getSubTool(2, 2);
    ScratchLayer* lips = scratch(r, makeup::Lips);
    tapButton(r, 2, 2);
    choose(r, 7);
    ASSERT_TRUE(lipstick->isVisible());
    r->confirmReset();
    ASSERT_EQ(alerts.size(), 1u);
    alerts.back().answer("alertViewYes");
    auto& d = Director::getInstance();
    const Vec2 grab = lipstick->getPosition();
    d.dispatchTouch(TouchPhase::Began, grab);
    seconds(0.3f);
    ASSERT_FALSE(lipstick->isVisible());
    const Size ls = lips->getContentSize();
    const Vec2 tip = lipstick->convertToWorldSpace(lipstick->toolPointLocal);
    for (Vec2 p : line(20, 130, ls.height / 2))
        d.dispatchTouch(TouchPhase::Moved, grab + (lips->convertToWorldSpace(p) - tip));
    d.dispatchTouch(TouchPhase::Ended, grab + (lips->convertToWorldSpace({130, ls.height / 2}) - tip));
    seconds(0.3f);
    EXPECT_EQ(covered(lips), 0.0);
    // The next touch of the scene is taken as usual.
    tapButton(r, 2, 2);
    EXPECT_TRUE(r->sidebar()->isVisible());
}

TEST_F(MakeupTools, EveryThirdChoiceOfTheRunCheersWithALineOfTheMakeupTable) {
    REQUIRE_ART();
    makeup::LayerMain* r = enter();
    const auto& lines = ConfigSounds::tblMakeup.randSounds;
    // Counts the effects that belong to the cheer table; the loop below compares the count before
    // and after a choice, so sounds from elsewhere do not disturb it.
    auto cheers = [&] {
        int n = 0;
        for (const std::string& e : effects())
            n += std::find(lines.begin(), lines.end(), e) != lines.end();
        return n;
    };
    // The counter lives for the whole run: count from wherever it stands.
    for (int i = 0; i < 6; ++i) {
        const int before = r->choiceCount(), heard = cheers();
        tapButton(r, 1, i % 2 ? 1 : 3);
        choose(r, 2 + i);
        EXPECT_EQ(r->choiceCount(), before + 1);
        // With the counter at 4, the next choice makes 5 and stays silent, and the one after makes
        // 6 and cheers.
        EXPECT_EQ(cheers() - heard, (before + 1) % 3 == 0 ? 1 : 0) << before + 1;
    }
    // Neither the reset item nor the close item counts.
    const int before = r->choiceCount();
    tapButton(r, 1, 1);
    choose(r, makeup::SidebarResetButton);
    tapButton(r, 1, 1);
    choose(r, makeup::SidebarCloseButton);
    EXPECT_EQ(r->choiceCount(), before);
}

} // namespace
