// The home scene: a new play-through when made, its layout by device class, the nested touch
// structure with the strict Play button, the sound switch, and what happens on entry and exit.
#include "scenes/home/SceneHome.h"

#include <fstream>

#include "app/ConfigSounds.h"
#include "app/common.h"
#include "engine/RenderTexture.h"
#include "game/LayerMenuSec.h"
#include "scene_fixture.h"
#include "scenes/sel_func/SceneSelFunc.h"

using namespace eng;
using scenetest::SceneTest;

namespace {

// Cases that build a real HomeScene on the fixture's fake pictures, ads and audio. A case picks
// its device first, since positions are checked against that canvas, then steps time by frames or
// seconds and reads the nodes by tag. Leaving ends at the fixture's recording loading scene, so
// `loads` shows where Play would have led.
class Home : public SceneTest {
  protected:
    // The name lets runningName() tell this scene from the "loading" one. run() steps a single
    // frame, so on return the scene has been entered but its delayed parts (title, news blast,
    // Play's growth) are still to come.
    Ref<HomeScene> runHome() {
        auto s = HomeScene::create();
        s->setName("home");
        run(s);
        return s;
    }
    // Looks among the background's own children first, then in the nested model layer, so a tag
    // found in both would give the background's node. Null when neither has it, which the More
    // Games cases use to prove a button absent.
    static Node* child(HomeScene* s, int tag) {
        home::LayerBackGround* bg = s->layerMain()->m_layerBackground;
        if (Node* n = bg->getChildByTag(tag)) return n;
        return bg->m_layerModel->getChildByTag(tag);
    }
    // Gives an empty path when the button, its normal sprite or the texture is missing, so a
    // comparison fails cleanly instead of crashing on null.
    static std::string soundPicture(HomeScene* s) {
        auto* b = dynamic_cast<ButtonLayer*>(child(s, home::btnSounds));
        Sprite* sp = b ? b->getStateSprite("normal") : nullptr;
        return sp && sp->getTexture() ? sp->getTexture()->getPath() : "";
    }
    // The length test must come first: with a tail longer than the string the unsigned subtraction
    // would wrap round.
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    int newsBlasts() const { return adCalls("showNewsBlast"); }
};

// Every value is first set away from what a new play-through should have, so the checks can't pass
// by accident. The scene is made but not run: the reset belongs to create(), not to entry.
TEST_F(Home, MakingTheSceneStartsANewPlayThrough) {
    useDevice(640, 960);
    getGameDatasInstance().setModelID1(2);
    getGlobalInstance().setFuncID(GlobalObj::funcDress);
    getGlobalInstance().m_layerMakeup = Layer::create();
    getGlobalInstance().m_layerDress = Layer::create();
    auto s = HomeScene::create();
    EXPECT_TRUE(logHas("===========HomeScene:create--->"));
    EXPECT_EQ(getGameDatasInstance().getModelID1(), 1);
    EXPECT_FALSE(getGlobalInstance().m_funcID.has_value());
    EXPECT_FALSE(getGlobalInstance().m_layerMakeup);
    EXPECT_FALSE(getGlobalInstance().m_layerDress);
    EXPECT_TRUE(isSceneRegistered("scene_home"));
}

struct LayoutCase {
    const char* device;
    float frameW, frameH;
    Vec2 sound;      // lower-left corner, without More Games: the corner More Games would take
    Vec2 playCorner; // lower-left corner of the unscaled picture
    // Left edge of the unscaled title, which is 400 wide: -20 means its centre stands at x 180.
    float titleX;
    float girlScale;
    // Scale once the intro is over. It also tells the tablet rows apart in the title's height
    // check below.
    float titleGrown;
    float girlY; // lower edge of the trio's picture
};

TEST_F(Home, LayoutByDeviceClass) {
    const LayoutCase cases[] = {
        {"small phone", 640, 960, {514, 14}, {320, 200}, -20, 0.9f, 0.75f, -150},
        {"tall phone", 640, 1136, {515, 20}, {320, 250}, -20, 0.9f, 0.75f, -70},
        {"tablet", 1536, 2048, {643, 20}, {448, 200}, 60, 1.f, 0.9f, -150},
        // Landscape canvases are 640 or 768 high: the tall phone's raised trio met the title board.
        {"small phone, landscape", 960, 640, {850, 14}, {640, 200}, -20, 0.9f, 0.75f, -150},
        {"tall phone, landscape", 1136, 640, {1026, 20}, {816, 250}, -20, 0.9f, 0.75f, -150},
        {"tablet, landscape", 2048, 1536, {914, 20}, {704, 200}, 60, 1.f, 0.9f, -150},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.frameW, c.frameH);
        auto s = HomeScene::create();
        // Read between create() and run(), the one moment when Play's starting scale is still
        // untouched.
        EXPECT_FLOAT_EQ(child(s.get(), home::spPlay)->getScaleX(), 0.f); // grows on entry
        run(s);
        Node* sound = child(s.get(), home::btnSounds);
        ASSERT_NE(sound, nullptr);
        // The button is placed by its centre and its picture is 90 by 90, so taking off 45 gives
        // the corner in the table.
        EXPECT_EQ(sound->getPosition() - Vec2(45, 45), c.sound);
        EXPECT_EQ(sound->getLocalZOrder(), 1001);
        Node* play = child(s.get(), home::spPlay);
        ASSERT_NE(play, nullptr);
        // Half of the 200 by 100 picture. The unscaled size is used, so Play's growing and pulsing
        // don't disturb the check.
        EXPECT_EQ(play->getPosition() - Vec2(100, 50), c.playCorner);
        Node* title = child(s.get(), home::spTitle);
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->getPosition().x - 200, c.titleX);
        // The title's lower edge hangs 300 below the canvas top on tablets and 290 elsewhere: on a
        // landscape tablet, 768 high, that is y 468.
        EXPECT_FLOAT_EQ(title->getPosition().y - 100,
                        G::canvasSize.height - (c.titleGrown == 0.9f ? 300.f : 290.f));
        EXPECT_FLOAT_EQ(child(s.get(), home::spModel1)->getScaleX(), c.girlScale);
        // The girl's picture is 300 by 500, so 250 leads from her centre to her unscaled lower
        // edge.
        EXPECT_FLOAT_EQ(child(s.get(), home::spModel1)->getPosition().y - 250, c.girlY);
        // The intro: the title grows from 0.2 after 0.2 s to its size in 0.8 s.
        seconds(0.25f);
        // Only about 0.05 s of the 0.8 s growth has run here; at a steady rate a phone's title
        // would be near 0.2 + 0.55 * 0.05 / 0.8 = 0.23. The lower bound leaves room for rounding.
        EXPECT_LT(title->getScaleX(), 0.3f);
        EXPECT_GT(title->getScaleX(), 0.19f);
        seconds(1);
        EXPECT_FLOAT_EQ(title->getScaleX(), c.titleGrown);
        // Leaves this home before the next round changes the device under it.
        Director::getInstance().replaceScene(GameScene::create());
        frames(1);
    }
}

TEST_F(Home, OnAWindowTallerThanTheCanvasTheSceneSitsOnTheCanvas) {
    useDevice(640, 1400);
    // Without an offset canvas the checks below would hold even for a scene placed on the window's
    // corner.
    ASSERT_GT(G::canvasOrigin.y, 0.f);
    const Vec2 o = G::canvasOrigin;
    auto s = runHome();
    auto* bg = s->layerMain()->m_layerBackground;
    EXPECT_EQ(world(bg->getChildByTag(0), {0, 0}), o);
    EXPECT_EQ(worldCentre(child(s.get(), home::btnSounds)), o + Vec2(514 + 45, 14 + 45));
    // Half her picture, 150 by 250, is added to her unscaled corner. On a canvas 640 wide her
    // centre is at (170, 100), counted from the canvas origin.
    EXPECT_EQ(worldCentre(child(s.get(), home::spModel1)) - o,
              Vec2(G::canvasSize.width / 2 - 300 + 150, -150 + 250));
    // The girl reaches below the canvas; the band under it stays empty.
    auto shot = RenderTexture::create(640, 1400);
    // The target is as large as the window, so one pixel stands for one world unit.
    shot->begin();
    shot->visitInto(s.get());
    shot->end();
    auto px = shot->readPixels();
    // Rows are read from the top while yUp counts from the bottom: yUp 0 is row 1399.
    auto at = [&](int x, int yUp) { return px[size_t(1400 - 1 - yUp) * 640 + x]; };
    const int girlX = int(G::canvasSize.width / 2 - 150);
    EXPECT_EQ(at(girlX, int(o.y) + 40), 0xff808080u);
    // At scale 0.9 she reaches down to 100 - 225 = -125, so 40 below the canvas would be covered
    // by her if drawing were not cut at its edge. Alpha 0 shows that it is.
    EXPECT_EQ(at(girlX, int(o.y) - 40) >> 24, 0u);
    // Play keeps its opaque pixels under the finger: a tap on its right half leaves.
    seconds(1);
    // With Play between 0.6 and 0.8 of its size, 20 units right of centre is picture x 125 to 133,
    // well past the transparent quarter that ends at 50.
    tap(worldCentre(child(s.get(), home::spPlay)) + Vec2(20, 0));
    seconds(0.3f);
    EXPECT_EQ(loads.size(), 1u);
}

// Two samples 0.4 s apart must differ, and both must stay in the pulse's range. Samples at equal
// distances from a turning point would match, so the gap matters if the pulse's timing changes.
TEST_F(Home, PlayPulsesAfterGrowing) {
    useDevice(640, 960);
    auto s = runHome();
    Node* play = child(s.get(), home::spPlay);
    seconds(0.3f);
    EXPECT_GT(play->getScaleX(), 0.f);
    seconds(2);
    const float a = play->getScaleX();
    seconds(0.4f);
    const float b = play->getScaleX();
    EXPECT_NE(a, b);
    for (float v : {a, b}) {
        EXPECT_GE(v, 0.6f);
        EXPECT_LE(v, 0.8f + 1e-4f);
    }
}

TEST_F(Home, OpaquePixelOfPlayLeavesThroughTheLoadingSceneWithCrossPromotion) {
    useDevice(640, 960);
    auto s = runHome();
    seconds(1);
    Node* play = child(s.get(), home::spPlay);
    // The point is in the picture's own coordinates, right of the transparent columns 0 to 49.
    // world() applies the current scale, so it stays on the same pixel while Play pulses.
    tap(world(play, {150, 50}));
    EXPECT_TRUE(played("sfx/common/menu-item-click.mp3"));
    frames(13); // 0.217 s
    EXPECT_EQ(runningName(), "home");
    // A second press while the change is pending changes nothing.
    tap(world(play, {150, 50}));
    frames(3);
    EXPECT_EQ(runningName(), "loading");
    // An assertion that stops the case, because loads[0] is read next.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].adCode, "CBCP");
    // The fixture's loading scene only records the factory and doesn't call it, so the case calls
    // it to see which scene Play leads to.
    Ref<Scene> next = loads[0].next();
    EXPECT_NE(dynamic_cast<SelFuncScene*>(next.get()), nullptr);
    // Long enough for a change started by the second press to have shown up as a second load.
    seconds(0.5f);
    EXPECT_EQ(loads.size(), 1u);
}

TEST_F(Home, TransparentPixelOfPlayAndEmptySpotsDoNothing) {
    useDevice(640, 960);
    auto s = runHome();
    seconds(1);
    Node* play = child(s.get(), home::spPlay);
    const Vec2 transparent = world(play, {20, 50});
    // Inside the Play button's box, so only its pixel test keeps it out.
    ASSERT_TRUE(play->getBoundingBox().containsPoint(play->getParent()->convertToNodeSpace(transparent)));
    for (Vec2 p : {transparent, Vec2(600, 900), Vec2(5, 700)}) {
        tap(p);
        frames(2);
    }
    // The girl takes her touches and does nothing with them.
    tap(worldCentre(child(s.get(), home::spModel1)));
    // Leaving and muting both come a moment after the tap; checking at once would pass even if one
    // were on its way.
    seconds(1);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(runningName(), "home");
    EXPECT_FALSE(played("sfx/common/menu-item-click.mp3"));
    EXPECT_FALSE(G::isSoundMute);
}

// The taps fall at about 0, 0.25 and 0.8 s. The second is inside the half second and is ignored,
// leaving the game muted; the third is past it and turns the sound on again.
TEST_F(Home, SoundButtonTogglesMuteOncePerHalfSecond) {
    useDevice(640, 960);
    auto s = runHome();
    EXPECT_TRUE(endsWith(soundPicture(s.get()), "menu/14.png"));
    const Vec2 at = worldCentre(child(s.get(), home::btnSounds));
    tap(at);
    seconds(0.25f); // press animation, then the click
    EXPECT_TRUE(G::isSoundMute);
    EXPECT_TRUE(endsWith(soundPicture(s.get()), "menu/15.png"));
    EXPECT_TRUE(played("sfx/common/menu-item-click.mp3"));
    tap(at); // within 0.5 s of the first touch's end
    seconds(0.25f);
    EXPECT_TRUE(G::isSoundMute);
    seconds(0.3f);
    tap(at);
    seconds(0.25f);
    EXPECT_FALSE(G::isSoundMute);
    EXPECT_TRUE(endsWith(soundPicture(s.get()), "menu/14.png"));
}

TEST_F(Home, MutedAtBuildShowsTheMutedPicture) {
    useDevice(960, 640);
    // Muted before the scene is made, as the fixture starts each case with sound on and no tap
    // follows to swap the picture.
    G::soundMute(true);
    auto s = runHome();
    EXPECT_TRUE(endsWith(soundPicture(s.get()), "menu/15.png"));
}

// The waits bracket each delay: the title effect falls between 0.2 and 0.3 s after entry, the news
// blast between 1.4 and 1.6 s.
TEST_F(Home, EntryPlaysMusicAndTitleHidesBannerAndShowsTheNewsBlastOncePerRun) {
    useDevice(640, 960);
    ads.banner = true;
    getGlobalInstance().setFoodShowById(2, true);
    runHome();
    // The whole list is compared, so music started twice would fail as well.
    EXPECT_EQ(musics(), std::vector<std::string>{ConfigSounds::tblHome.bkgndMusic});
    EXPECT_FALSE(ads.banner);
    EXPECT_FALSE(getGlobalInstance().getFoodShowById(2));
    EXPECT_FALSE(G::isHomeInit);
    seconds(0.2f);
    EXPECT_FALSE(played(ConfigSounds::tblHome.onEnterEffect));
    seconds(0.1f);
    EXPECT_TRUE(played(ConfigSounds::tblHome.onEnterEffect));
    seconds(1.1f);
    EXPECT_EQ(newsBlasts(), 0);
    seconds(0.2f);
    EXPECT_EQ(newsBlasts(), 1);

    // Back home later in the run: the title again, no news blast, the flags cleared again.
    getGlobalInstance().setFoodShowById(3, true);
    Director::getInstance().replaceScene(HomeScene::create());
    // Well past the 1.6 s by which the first visit had shown its news blast, so a second one would
    // be counted.
    seconds(3);
    EXPECT_EQ(newsBlasts(), 1);
    // This local hides the fixture's played() for the rest of the case. The list covers both
    // visits, hence a count of 2 for one title effect per entry.
    const std::vector<std::string> played = effects();
    EXPECT_EQ(std::count(played.begin(), played.end(), ConfigSounds::tblHome.onEnterEffect), 2);
    EXPECT_FALSE(getGlobalInstance().getFoodShowById(3));
}

TEST_F(Home, LeavingDropsEveryTexture) {
    useDevice(640, 960);
    runHome();
    // Makes sure there was something to drop, or the zero below would prove nothing.
    EXPECT_GT(TextureCache::getInstance().getTextureCount(), 0u);
    Director::getInstance().replaceScene(GameScene::create());
    frames(2);
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

TEST_F(Home, TheMoreGamesButtonComesFromTheCrossPromotionMakerAndIsTriedFirst) {
    useDevice(640, 960);
    // The list address is in place while this object lives. It has to exist before the home scene
    // is built, or no More Games button is asked for.
    menutest::WithListAddress list;
    std::vector<std::pair<std::string, bool>> asked;
    int touches = 0;
    LayerMenuSec::setMoreGamesButtonFactory([&](const std::string& image, bool hideBanner) {
        asked.push_back({image, hideBanner});
        auto b = Layer::create();
        b->setContentSize(Size(100, 100));
        b->touchBeganHandler = [&touches](Layer*, float, float) { ++touches; };
        return b;
    });
    auto s = runHome();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair<std::string, bool>{"", false}));
    auto* mg = dynamic_cast<Layer*>(child(s.get(), home::kMoreGamesTag));
    ASSERT_NE(mg, nullptr);
    // This button is anchored at its lower-left corner, so its position is compared directly,
    // without the half size taken off for the sound button.
    EXPECT_EQ(mg->getPosition(), Vec2(514, 14));
    EXPECT_EQ(mg->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(mg->getLocalZOrder(), 1001);
    EXPECT_EQ(mg->getTouchPriority(), 10);
    // The front of the list is tried first. Play is not in it: its touches come through the nested
    // model layer, which stands last so that the two corner buttons go before it.
    const auto& order = s->layerMain()->m_layerBackground->getTouchResponders();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], mg);
    EXPECT_EQ(order[1], child(s.get(), home::btnSounds));
    EXPECT_EQ(order[2], s->layerMain()->m_layerBackground->m_layerModel);
    // The middle of the 100 by 100 button whose corner is at (514, 14).
    tap({564, 64});
    EXPECT_EQ(touches, 1);
}

// With More Games the sound button stands one spacing before it: beside it in portrait, above
// it in landscape; without it, the sound button takes its corner.
TEST_F(Home, TheSoundButtonStandsBesideMoreGamesOrInItsCorner) {
    // The step between the two corners is the same in both orientations: 102 on the small phone
    // (514 - 412, and 116 - 14 in landscape), 103 on the tall phone, 120 on the tablet.
    struct Case {
        const char* device;
        float frameW, frameH;
        Vec2 moreGames, soundWith, soundWithout; // lower-left corners
    };
    const Case cases[] = {
        {"small phone", 640, 960, {514, 14}, {412, 14}, {514, 14}},
        {"tall phone", 640, 1136, {515, 20}, {412, 20}, {515, 20}},
        {"tablet", 1536, 2048, {643, 20}, {523, 20}, {643, 20}},
        // 10 from the right edge: canvas width - 10 - 100.
        {"small phone, landscape", 960, 640, {850, 14}, {850, 116}, {850, 14}},
        {"tall phone, landscape", 1136, 640, {1026, 20}, {1026, 123}, {1026, 20}},
        {"tablet, landscape", 2048, 1536, {914, 20}, {914, 140}, {914, 20}},
    };
    LayerMenuSec::setMoreGamesButtonFactory([](const std::string&, bool) {
        auto b = Layer::create();
        b->setContentSize(Size(100, 100));
        return b;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.frameW, c.frameH);
        {
            // The inner block ends the list address before the second home is built, so the same
            // device is seen first with More Games and then without, though the factory stays
            // installed.
            menutest::WithListAddress list;
            auto s = runHome();
            Node* mg = child(s.get(), home::kMoreGamesTag);
            ASSERT_NE(mg, nullptr);
            EXPECT_EQ(mg->getPosition(), c.moreGames);
            EXPECT_EQ(child(s.get(), home::btnSounds)->getPosition() - Vec2(45, 45), c.soundWith);
        }
        auto s = runHome();
        EXPECT_EQ(child(s.get(), home::kMoreGamesTag), nullptr);
        EXPECT_EQ(child(s.get(), home::btnSounds)->getPosition() - Vec2(45, 45), c.soundWithout);
    }
}

// Without a list the button would answer "try again later" for ever: a player's game shows none;
// the preview's stand-ins keep it.
TEST_F(Home, NoMoreGamesButtonWithoutAListAddressUnlessTheStandInsAreOn) {
    useDevice(640, 960);
    // Counts calls to the maker, to show that without an address it is not even asked, rather than
    // its button being thrown away.
    int made = 0;
    LayerMenuSec::setMoreGamesButtonFactory([&](const std::string&, bool) {
        ++made;
        return Layer::create();
    });
    auto s = runHome();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(child(s.get(), home::kMoreGamesTag), nullptr);
    EXPECT_TRUE(logHas("HomeScene: no More Games list address; no More Games button"));
    ASSERT_NE(child(s.get(), home::btnSounds), nullptr);
    EXPECT_EQ(child(s.get(), home::btnSounds)->getPosition() - Vec2(45, 45), Vec2(514, 14))
        << "the sound button takes the corner, leaving no gap beside it";

    // There is still no list address; only the switch differs. The count of 1 below is this second
    // home's alone, as the first added none.
    G::adStandIns = true;
    auto preview = runHome();
    EXPECT_EQ(made, 1);
    EXPECT_NE(child(preview.get(), home::kMoreGamesTag), nullptr);
}

// Without their art the buttons stand in their places, drawn from stand-ins, and work.
TEST_F(Home, MissingArtIsLoggedAndEveryButtonStillStands) {
    useDevice(640, 960);
    // Takes away the pictures SetUp made, before the scene is built: Play, the title and the girls
    // in one folder, both sound pictures in the other.
    std::filesystem::remove_all(root / "home");
    std::filesystem::remove_all(root / "menu");
    auto s = runHome();
    EXPECT_TRUE(logHas("=======invalid image path:------>\thome/play.png"));
    seconds(1);
    tap(worldCentre(child(s.get(), home::btnSounds)));
    seconds(0.3f);
    EXPECT_TRUE(G::isSoundMute);
    tap(worldCentre(child(s.get(), home::spPlay)));
    seconds(0.5f);
    ASSERT_EQ(loads.size(), 1u);
}

// A damaged Play picture: the button still stands, seen, and leads on to the function choice.
TEST_F(Home, AnUnreadablePlayPictureStillLeadsOn) {
    useDevice(640, 960);
    // The file stays but can't be decoded, a different path from the missing file in the case
    // above.
    std::ofstream(root / "home/play.png", std::ios::binary | std::ios::trunc) << "not a picture any more";
    // A texture still cached from the good picture would hide the damage, so the cache is emptied
    // before the scene is made.
    TextureCache::getInstance().removeAllTextures();
    auto s = runHome();
    seconds(1);
    auto* play = dynamic_cast<ButtonLayer*>(child(s.get(), home::spPlay));
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getSprite(), nullptr);
    EXPECT_EQ(play->getContentSize(), Size(100, 100));
    EXPECT_TRUE(play->isVisible());
    tap(worldCentre(play));
    seconds(0.5f);
    EXPECT_EQ(runningName(), "loading");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NE(dynamic_cast<SelFuncScene*>(loads[0].next().get()), nullptr);
}

TEST_F(Home, AndroidTakesTheTallPhoneValues) {
    // A 3:4 screen like the tablet row's, which would give a sound corner of (643, 20) and Play at
    // 200. The platform decides here, not the shape.
    useDevice(768, 1024, TargetPlatform::Android);
    auto s = runHome();
    EXPECT_EQ(child(s.get(), home::btnSounds)->getPosition() - Vec2(45, 45), Vec2(515, 20));
    EXPECT_FLOAT_EQ(child(s.get(), home::spPlay)->getPosition().y - 50, 250);
}

} // namespace
