// The rate-us and photo popups: modal backdrop, panels and buttons by orientation and brand code,
// the review link, and the saved photo's pixels.
#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "native/Language.h"
#include "app/common.h"
#include "engine/BackgroundWork.h"
#include "engine/ColorLayer.h"
#include "engine/TextureCache.h"
#include "game/LayerMenuSec.h"
#include "game/config_popup.h"
#include "game_menu_fixture.h"
#include "test_jpeg.h"

using namespace eng;
using menutest::MenuTest;
using menutest::centreOf;
using menutest::findNamed;
using testjpeg::Jpeg;
using testjpeg::readJpeg;

namespace {

// The saved photo is a JPEG, which does not keep colours exactly, so each channel may be off by up
// to 39. A pixel of (12, 9, 240) still counts as blue, while the pure colours used here lie 255
// apart and cannot be confused.
bool near(std::array<int, 3> c, int r, int g, int b) {
    return std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40;
}

// The pictures are written with known sizes, from which the expected corners follow, and in plain
// colours, by which a saved photo shows what was drawn into it. Tests choose the device first,
// then call runRoot() and open(), since the popups lay themselves out by the canvas of that
// moment.
class Popup : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        menuArt();
        // Both brand codes get an upright and a wide panel, because the layout test goes through
        // all four combinations.
        for (const char* brand : {"KVR", "TZN"}) {
            const std::string f = std::string("menu/rateus/") + brand + "/";
            picture(f + "bg.png", 500, 700, 0xffeeeeeeu);
            picture(f + "Lbg.png", 700, 500, 0xffeeeeeeu);
            picture(f + "close.png", 60, 60, 0xff000000u);
            picture(f + "rate.png", 150, 60, 0xff00aa00u);
        }
        // Green frames, white buttons and a red logo stand out from the blue screenshot of the
        // save tests.
        for (const char* frame : {"menu/share/i4.png", "menu/share/i5.png", "menu/share/ipad.png"})
            picture(frame, 700, 900, 0xff00ff00u);
        picture("menu/share/1.png", 60, 60, 0xffffffffu);
        picture("menu/share/2.png", 120, 60, 0xffffffffu);
        picture("menu/share/logo.png", 200, 100, 0xffff0000u);
        gateArt();
    }
    void TearDown() override {
        // Let go before the base teardown, so the fixture holds no layer through it.
        if (root_) root_ = nullptr;
        MenuTest::TearDown();
    }
    // A running scene whose root dispatches touches, holding the bar of the show scene.
    Layer* runRoot() {
        // Each call puts a new root in place of the old one; isOpen() then looks only among the
        // new root's children.
        auto scene = GameScene::create();
        root_ = Layer::create();
        scene->addChild(root_);
        root_->enableTouchDispatching(true);
        Director::getInstance().runScene(scene);
        frames(1);
        return root_.get();
    }
    Layer* open(const G::PopupMaker& make) {
        Layer* p = G::showPopup(make, root_.get(), false);
        // The popup gets time to open, so that callers can tap it straight away.
        seconds(0.3f);
        return p;
    }
    // Only addresses are compared and p is never followed, so this may be asked about a popup that
    // has already been removed.
    bool isOpen(Layer* p) const {
        for (auto& c : root_->getChildren())
            if (c.get() == p) return true;
        return false;
    }
    // The lower-left corner in the parent's coordinates, for a node placed by its centre and not
    // scaled. A 60 x 60 button at (30, 679) has its corner at (0, 649).
    static Vec2 cornerOf(Node* n) {
        return n->getPosition() - Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2);
    }
    Ref<Layer> root_;
};

// The show scene's menu loads the pictures of the popups its camera and rate us buttons open:
// made while decoding is deferred (a loading screen making the scene), they are handed out to be
// decoded with the scene's, so the presses decode none.
TEST_F(Popup, TheShowMenuLoadsThePicturesOfThePopupsItsButtonsOpen) {
    useDevice(1536, 2048);
    auto& cache = TextureCache::getInstance();
    const std::vector<std::string> pictures = {"menu/share/ipad.png", "menu/share/logo.png", "menu/share/1.png",
                                               "menu/share/2.png",    "menu/rateus/KVR/bg.png", "menu/rateus/KVR/close.png",
                                               "menu/rateus/KVR/rate.png"};
    for (const auto& p : pictures) ASSERT_EQ(cache.getTextureForKey(p), nullptr) << p;
    const bool was = cache.deferDecoding(true);
    auto bar = LayerMenuSec::create(LayerMenuSec::SHOW_MENU);
    cache.deferDecoding(was);
    for (const auto& p : pictures) {
        Ref<Texture> t = cache.getTextureForKey(p);
        ASSERT_NE(t, nullptr) << p;
        EXPECT_TRUE(t->isPending()) << p << ": decoded with the scene's pictures, not at the menu's making";
    }
    EXPECT_EQ(cache.getTextureForKey("menu/share/i4.png"), nullptr) << "only this device's frame";
    cache.decodePending(1LL << 40);
    runRoot();
    root_->addChild(bar);
    Ref<Texture> frame = cache.getTextureForKey("menu/share/ipad.png");
    Layer* p = open([](std::function<void()> close) { return config_popup::createSaveImage(nullptr, close); });
    ASSERT_NE(p, nullptr);
    auto* sprite = dynamic_cast<SpriteLayer*>(findNamed(p, config_popup::kFrameName));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSprite()->getTexture(), frame.get()) << "the popup shows the picture loaded";
}

// close and rate are the lower-left corners of the two buttons, measured within the panel and not
// on the canvas.
struct RateCase {
    const char* name;
    float frameW, frameH;
    TargetPlatform platform;
    const char* panel;
    Vec2 close, rate;
};

TEST_F(Popup, RatePanelAndButtonsByOrientationAndBrandCode) {
    // The brand code goes with the platform here, KVR with Desktop and TZN with Android, while the
    // frame's orientation chooses between bg.png and Lbg.png.
    const RateCase cases[] = {
        {"landscape KVR", 960, 640, TargetPlatform::Desktop, "menu/rateus/KVR/Lbg.png", {3, 425}, {215, 9}},
        {"landscape TZN", 1136, 640, TargetPlatform::Android, "menu/rateus/TZN/Lbg.png", {0, 440}, {210, 29}},
        {"portrait KVR", 640, 960, TargetPlatform::Desktop, "menu/rateus/KVR/bg.png", {0, 649}, {197, 17}},
        {"portrait TZN", 640, 1136, TargetPlatform::Android, "menu/rateus/TZN/bg.png", {0, 590}, {135, 23}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.frameW, c.frameH, c.platform);
        // Built directly, without a scene or a host, so only the layout is under test and the
        // close callback has nothing to do.
        Ref<Layer> popup = config_popup::createRateUs([] {});
        EXPECT_EQ(popup->getContentSize(), G::canvasSize);
        auto* panel = dynamic_cast<SpriteLayer*>(findNamed(popup.get(), config_popup::kPanelName));
        ASSERT_NE(panel, nullptr);
        // The texture's path may have folders in front, so the expected name is searched for
        // within it.
        EXPECT_NE(panel->getSprite()->getTexture()->getPath().find(c.panel), std::string::npos);
        EXPECT_EQ(panel->getPosition(), Vec2(G::canvasSize.width / 2, G::canvasSize.height / 2));
        EXPECT_EQ(panel->getLocalZOrder(), 2);
        Node* close = findNamed(panel, config_popup::kCloseButtonName);
        Node* rate = findNamed(panel, config_popup::kRateButtonName);
        ASSERT_TRUE(close && rate);
        EXPECT_EQ(cornerOf(close), c.close);
        EXPECT_EQ(cornerOf(rate), c.rate);
        EXPECT_EQ(close->getLocalZOrder(), 2);
        EXPECT_EQ(rate->getLocalZOrder(), 3);
    }
}

// On this device the page opens straight from the press; the Android test below has to answer the
// grown-up's check first.
TEST_F(Popup, RateButtonOpensTheReviewPageEachTimeAndOnlyCloseCloses) {
    useDevice(640, 960);
    G::AppStoreID = "424242";
    runRoot();
    // The show menu beneath: its home button must not get the touches that fall on the popup.
    auto bar = LayerMenuSec::create(LayerMenuSec::SHOW_MENU);
    root_->addChild(bar, 1000);
    root_->addToTouchResponders(bar.get());
    bar->setTouchPriority(20);
    tap(bar->getItem(MenuLayer::typeRateUs)->getPosition());
    seconds(0.3f);
    // The root now holds the bar and the popup, so the last child is the popup.
    ASSERT_EQ(root_->getChildrenCount(), 2u);
    Layer* popup = dynamic_cast<Layer*>(root_->getChildren().back().get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), G::kPopupZOrder);

    Node* rate = findNamed(popup, config_popup::kRateButtonName);
    // Every press must add exactly one address: the button is no one-shot, and the popup stays
    // open for the next press.
    for (int i = 0; i < 3; ++i) {
        tap(centreOf(rate));
        seconds(0.45f); // press animation, click, 0.2 s wait
        EXPECT_EQ(urls.size(), size_t(i + 1));
        seconds(1);
    }
    EXPECT_EQ(urls.back(), config_popup::reviewUrlPrefix() + "424242");
    EXPECT_EQ(config_popup::reviewUrl(), urls.back());
    EXPECT_TRUE(isOpen(popup));

    // Beside the buttons, on the panel and on the dim backdrop over the menu's home button.
    tap(centreOf(findNamed(popup, config_popup::kPanelName)));
    tap(bar->getItem(MenuLayer::typeHome)->getPosition());
    seconds(1.5f);
    EXPECT_TRUE(isOpen(popup));
    // No alert and no further address: neither the panel nor the backdrop let a tap through to
    // something that acts.
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(urls.size(), 3u);

    tap(centreOf(findNamed(popup, config_popup::kCloseButtonName)));
    seconds(0.5f);
    EXPECT_FALSE(isOpen(popup));
    const std::vector<std::string> sounds = effects();
    // The sounds are looked for anywhere in the list, so their order and number are not fixed by
    // this test.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx/common/share close.mp3"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx/common/bottom icon click.mp3"), sounds.end());
}

TEST_F(Popup, OnAWindowTallerThanTheCanvasPopupsSitOnItAndNothingBeneathTakesATouch) {
    // Canvas 640 x 960 with its corner at (0, 520) of a 640 x 2000 window.
    useDevice(640, 2000);
    // The canvas is centred in the window: (2000 - 960) / 2 leaves 520 points below it and as many
    // above.
    ASSERT_EQ(G::canvasOrigin, Vec2(0, 520));
    struct Case {
        const char* name;
        int button;            // the show menu's button that opens it
        const char* corner;    // a part whose lower-left corner is given in canvas coordinates
        Vec2 cornerOnCanvas;
    };
    // The close button's corner is the panel's own, (640 - 500) / 2 = 70 across and (960 - 700) /
    // 2 = 130 up, plus its place (0, 649) within the portrait KVR panel.
    const Case cases[] = {
        {"rate us", MenuLayer::typeRateUs, config_popup::kCloseButtonName, {70 + 0, 130 + 649}},
        {"photo", MenuLayer::typeCamera, config_popup::kFrameName, {24, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so nothing left from the previous popup or bar can take part.
        runRoot();
        auto screenshotLayer = Layer::create();
        MenuLayer::Attributes attrs;
        attrs.screenshotLayer = screenshotLayer;
        auto bar = LayerMenuSec::create(LayerMenuSec::SHOW_MENU, attrs);
        root_->addChild(bar, 1000);
        root_->addToTouchResponders(bar.get());
        bar->setTouchPriority(20);
        // A layer as large as the window beneath, as the home scene's girl layer is.
        int beneath = 0;
        auto under = Layer::create();
        // It counts where touches begin, so a tap counts against the popup even if something else
        // were to take its end.
        under->touchBeganHandler = [&beneath](Layer*, float, float) { ++beneath; };
        root_->addChild(under, 1);
        root_->addToTouchResponders(under.get());
        under->setTouchPriority(10);
        int backs = 0, homes = 0;
        // These handlers and the one above refer to counters of this turn, so no touch may reach
        // this tree after the turn ends.
        bar->onBackward = [&backs](MenuLayer*) { ++backs; };
        bar->onHome = [&homes](MenuLayer*) { ++homes; };
        tap(centreOf(bar->getItem(c.button)));
        seconds(1.2f);
        Layer* popup = dynamic_cast<Layer*>(root_->getChildren().back().get());
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->getLocalZOrder(), G::kPopupZOrder);
        EXPECT_EQ(centreOf(popup), G::canvasCenter);
        Node* part = findNamed(popup, c.corner);
        ASSERT_NE(part, nullptr);
        // World coordinates are used, so the canvas origin has to be added to the expectation: the
        // close button, at (70, 779) on the canvas, stands at (70, 1299) in the window.
        const Vec2 corner = part->convertToWorldSpace({0, 0});
        // The rate-us panel (500 x 700) is centred on the canvas: its corner at (70, 130).
        EXPECT_NEAR(corner.x, G::canvasOrigin.x + c.cornerOnCanvas.x, 0.01);
        EXPECT_NEAR(corner.y, G::canvasOrigin.y + c.cornerOnCanvas.y, 0.01);
        // The arrows and home under the backdrop, and the bands above and below the canvas.
        for (Vec2 p : {centreOf(bar->getItem(MenuLayer::typeBackward)), centreOf(bar->getItem(MenuLayer::typeHome)),
                       Vec2(320, 1900), Vec2(320, 100)}) {
            // The canvas covers heights 520 to 1480, so the points at 1900 and 100 lie in the
            // bands outside it, which the backdrop must cover too. The long wait gives a button
            // that was wrongly reached time to act.
            tap(p);
            seconds(1.2f);
        }
        EXPECT_EQ(backs, 0);
        EXPECT_EQ(homes, 0);
        EXPECT_EQ(beneath, 0);
        EXPECT_TRUE(isOpen(popup));
        tap(centreOf(findNamed(popup, config_popup::kCloseButtonName)));
        seconds(0.5f);
        EXPECT_FALSE(isOpen(popup));
        // Closed, the menu takes its touches again.
        tap(centreOf(bar->getItem(MenuLayer::typeBackward)));
        // Exactly one: the tap made while the popup stood was dropped, not kept for later.
        EXPECT_EQ(backs, 1);
        seconds(1.2f);
    }
}

TEST_F(Popup, RateOnAndroidAsksTheBridgeForTheStorePage) {
    useDevice(640, 1136, TargetPlatform::Android);
    G::AppStoreID = "424242";
    runRoot();
    Layer* popup = open([](std::function<void()> close) { return config_popup::createRateUs(close); });
    tap(centreOf(findNamed(popup, config_popup::kRateButtonName)));
    seconds(0.5f);
    EXPECT_TRUE(urls.empty()) << "a device variant asks a grown-up first";
    ASSERT_TRUE(answerGate(true));
    ASSERT_EQ(urls.size(), 1u);
    // A search from the end limited to position 0 finds only a match at the start, so this asks
    // whether the address begins with the bridge's store page.
    EXPECT_EQ(urls[0].rfind(Utils::rateUsURL(), 0), 0u);
    // The id set above must not appear: on Android the address does not come from AppStoreID.
    EXPECT_EQ(urls[0].find("424242"), std::string::npos);
}

class SavePopup : public Popup {
  protected:
    // Tablet in portrait: canvas 768 x 1024 on a 1536 x 2048 frame.
    void SetUp() override {
        Popup::SetUp();
        useDevice(1536, 2048);
        runRoot();
        auto background = Layer::create();
        background->addChild(
            ColorLayer::create(Color4B{0, 0, 255, 255}, G::canvasSize.width, G::canvasSize.height));
        shot = MenuLayer::makeScreenshot(background.get());
        ASSERT_TRUE(shot);
        popup =
            open([this](std::function<void()> close) { return config_popup::createSaveImage(shot, close); });
        ASSERT_NE(popup, nullptr);
    }
    // Save pressed: its click at the end of the press, the photo written off the frame thread,
    // the album asked on the frame after.
    void save() {
        tap(centreOf(findNamed(popup, config_popup::kSaveButtonName)));
        seconds(0.25f);
        written();
    }
    void written() {
        background::waitIdle();
        frames(1);
    }
    std::string photoPath() const { return (root / "writable" / "screenshot.jpg").string(); }
    Ref<RenderTexture> shot;
    Layer* popup = nullptr;
};

TEST_F(SavePopup, LayoutOfFramePhotoAndButtons) {
    Node* frame = findNamed(popup, config_popup::kFrameName);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(cornerOf(frame), Vec2(30, 23));
    EXPECT_EQ(cornerOf(findNamed(popup, config_popup::kSaveButtonName)), Vec2(544, 30));
    EXPECT_EQ(cornerOf(findNamed(popup, config_popup::kCloseButtonName)), Vec2(16, 958));
    Node* holder = findNamed(popup, config_popup::kPhotoHolderName);
    ASSERT_NE(holder, nullptr);
    // At this scale a picture of the canvas's size, 768 x 1024, appears as 648 x 864.
    EXPECT_FLOAT_EQ(holder->getScaleX(), 0.84375f);
    // The holder sits on the middle of the canvas, (384, 512), raised by 20.5 points.
    EXPECT_EQ(holder->getPosition(), Vec2(384, 512 + 20.5f));
    EXPECT_EQ(holder->getLocalZOrder(), 10);
}

TEST_F(SavePopup, ASuccessfulSaveWritesTheScreenshotAndLogoAtFrameSizeAndClosesAfterTheBox) {
    save();
    ASSERT_EQ(albumSaves.size(), 1u);
    EXPECT_EQ(albumSaves[0].first, photoPath());
    Jpeg jpeg;
    ASSERT_TRUE(readJpeg(photoPath(), jpeg));
    // The file has the frame's size in pixels, twice the canvas each way, and not the reduced size
    // at which the popup shows the photo.
    EXPECT_EQ(jpeg.width, 1536);
    EXPECT_EQ(jpeg.height, 2048);
    // The screenshot fills the photo; the frame (green) and the buttons (white) are not in it.
    for (auto [x, y] :
         {std::pair{768, 1024}, {4, 4}, {1530, 4}, {4, 2040}, {90, 70}, {1200, 1990}, {60, 1000}})
        EXPECT_TRUE(near(jpeg.at(x, y), 0, 0, 255)) << x << "," << y;
    // The logo at 0.8 with its centre at (768 + 20 - 100, 50) canvas: red at twice that.
    EXPECT_TRUE(near(jpeg.at(2 * 688, 2048 - 2 * 50), 255, 0, 0));
    // The 200 x 100 logo at 0.8 covers 160 x 80 points: 608 to 768 across and 10 to 90 up. So
    // (620, 20) lies just inside its lower-left corner and (600, 50) eight points to its left,
    // where blue shows again. Rows of the JPEG count from the top, hence the subtraction from
    // 2048.
    EXPECT_TRUE(near(jpeg.at(2 * 620, 2048 - 2 * 20), 255, 0, 0));
    EXPECT_TRUE(near(jpeg.at(2 * 600, 2048 - 2 * 50), 0, 0, 255));

    // The test plays the album's part: the box appears only on this answer, not when the file is
    // written.
    albumSaves[0].second("saveToPhotosAlbumSuccess");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Photo Saved!");
    EXPECT_EQ(boxes[0].message, "Your image was saved to your Camera Roll!");
    EXPECT_EQ(boxes[0].button, "Ok");
    EXPECT_TRUE(isOpen(popup));
    // This stands for the player dismissing the box. The delay before the popup closes runs from
    // here, which is why the popup is still expected 11 frames later.
    boxes[0].closed();
    frames(11); // 0.183 s
    EXPECT_TRUE(isOpen(popup));
    seconds(0.25f); // the 0.2 s, then the host's 0.1 s removal
    EXPECT_FALSE(isOpen(popup));
}

// The box that answers a save is made ahead, once the pop-in is over, with the texts it then
// shows, also while a Save pressed sooner is being written; not once the box has been shown.
TEST_F(SavePopup, TheSavedBoxIsMadeAheadAfterThePopInWithTheTextsItShows) {
    auto reopen = [this] {
        preparedBoxes.clear();
        albumSaves.clear();
        boxes.clear();
        popup = G::showPopup([this](std::function<void()> close) { return config_popup::createSaveImage(shot, close); },
                             root_.get(), false);
        ASSERT_NE(popup, nullptr);
    };
    reopen();
    seconds(0.25f); // the pop-in's 0.2 s
    EXPECT_TRUE(preparedBoxes.empty());
    seconds(0.1f);
    ASSERT_EQ(preparedBoxes.size(), 1u);
    EXPECT_EQ(preparedBoxes[0].title, "Photo Saved!");
    EXPECT_EQ(preparedBoxes[0].message, "Your image was saved to your Camera Roll!");
    EXPECT_EQ(preparedBoxes[0].button, "Ok");
    save();
    ASSERT_EQ(albumSaves.size(), 1u);
    albumSaves[0].second("saveToPhotosAlbumSuccess");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, preparedBoxes[0].title);
    EXPECT_EQ(boxes[0].message, preparedBoxes[0].message);
    EXPECT_EQ(boxes[0].button, preparedBoxes[0].button);
    EXPECT_EQ(preparedBoxes.size(), 1u);

    reopen(); // Save during the pop-in, the album answering after 0.3 s
    frames(3);
    save();
    ASSERT_EQ(albumSaves.size(), 1u);
    seconds(0.1f);
    EXPECT_EQ(preparedBoxes.size(), 1u) << "made while the photo was written";
    albumSaves[0].second("saveToPhotosAlbumSuccess");
    EXPECT_EQ(boxes.size(), 1u);

    reopen(); // the album answering before 0.3 s
    tap(centreOf(findNamed(popup, config_popup::kSaveButtonName)));
    for (int i = 0; i < 17 && albumSaves.empty(); ++i) written(); // the press animation, the writing
    ASSERT_EQ(albumSaves.size(), 1u);
    ASSERT_TRUE(preparedBoxes.empty()) << "not yet 0.3 s";
    albumSaves[0].second("saveToPhotosAlbumSuccess");
    EXPECT_EQ(boxes.size(), 1u);
    seconds(0.3f);
    EXPECT_TRUE(preparedBoxes.empty()) << "the box is up already";
}

// The photo's drawing for its file is made once the pop-in is over, not on Save's frame: what
// the photo shows is what it showed then (here its pictures are hidden after it, and the file
// still holds the screenshot and the logo).
TEST_F(SavePopup, ThePhotoIsDrawnForItsFileAfterThePopInNotOnSavesFrame) {
    popup = G::showPopup([this](std::function<void()> close) { return config_popup::createSaveImage(shot, close); },
                         root_.get(), false);
    ASSERT_NE(popup, nullptr);
    seconds(0.4f);
    Node* photo = findNamed(popup, config_popup::kPhotoName);
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->getChildren().size(), 2u); // the screenshot and the logo
    for (auto& c : photo->getChildren()) c->setVisible(false);
    save();
    ASSERT_EQ(albumSaves.size(), 1u);
    Jpeg jpeg;
    ASSERT_TRUE(readJpeg(photoPath(), jpeg));
    EXPECT_TRUE(near(jpeg.at(768, 1024), 0, 0, 255));
    EXPECT_TRUE(near(jpeg.at(2 * 688, 2048 - 2 * 50), 255, 0, 0));
    // A failed save lets the player try again: that photo is drawn on its press.
    albumSaves[0].second("saveToPhotosAlbumFailed");
    save();
    ASSERT_EQ(albumSaves.size(), 2u);
    ASSERT_TRUE(readJpeg(photoPath(), jpeg));
    EXPECT_TRUE(near(jpeg.at(768, 1024), 0, 0, 0)) << "drawn again, as the photo now is";
}

TEST_F(SavePopup, TheSavedMessageIsInTheChosenLanguage) {
    save();
    ASSERT_EQ(albumSaves.size(), 1u);
    i18n::setLanguage("es", CAFE_LOCALE_DIR);
    albumSaves[0].second("saveToPhotosAlbumSuccess");
    i18n::setLanguage("en", "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "¡Foto guardada!");
    EXPECT_EQ(boxes[0].message, "¡Tu imagen se ha guardado en el carrete!");
    EXPECT_EQ(boxes[0].button, "Vale");
}

TEST_F(SavePopup, AFailedAlbumSaveSaysNothingAndStaysOpen) {
    save();
    ASSERT_EQ(albumSaves.size(), 1u);
    albumSaves[0].second("saveToPhotosAlbumFailed");
    seconds(1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(isOpen(popup));
    // The player may try again.
    seconds(1);
    save();
    // A second request shows that a failed save leaves the button working.
    EXPECT_EQ(albumSaves.size(), 2u);
}

// The second tap of a double tap lands during the first's press: one photo, one box.
TEST_F(SavePopup, ADoubleTapSavesOnePhotoAndShowsOneBox) {
    Node* button = findNamed(popup, config_popup::kSaveButtonName);
    tap(centreOf(button));
    frames(3);
    tap(centreOf(button));
    seconds(0.25f);
    written();
    ASSERT_EQ(albumSaves.size(), 1u);
    // Nor does a tap while the album is busy, nor after it took the photo.
    save();
    EXPECT_EQ(albumSaves.size(), 1u);
    albumSaves[0].second("saveToPhotosAlbumSuccess");
    save();
    EXPECT_EQ(albumSaves.size(), 1u);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SavePopup, AFailedWriteSaysNothingAndStaysOpen) {
    // A plain file where the folder should be: nothing can be written below it.
    {
        std::FILE* f = std::fopen((root / "blocker").c_str(), "w");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    FileUtils::getInstance().setWritablePath((root / "blocker" / "folder").string() + "/");
    save();
    // The album is asked only after the file has been written, so a failed write must leave no
    // request behind.
    EXPECT_TRUE(albumSaves.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(isOpen(popup));
}

TEST_F(SavePopup, CloseButtonCloses) {
    tap(centreOf(findNamed(popup, config_popup::kCloseButtonName)));
    seconds(0.5f);
    EXPECT_FALSE(isOpen(popup));
    EXPECT_TRUE(albumSaves.empty());
}

TEST_F(Popup, WithoutItsButtonPicturesThePopupCanStillBeClosed) {
    useDevice(640, 960);
    std::filesystem::remove(root / "menu/rateus/KVR/close.png");
    std::filesystem::remove(root / "menu/rateus/KVR/rate.png");
    runRoot();
    Layer* popup = open([](std::function<void()> close) { return config_popup::createRateUs(close); });
    EXPECT_TRUE(logHas("ButtonLayer: no picture \"menu/rateus/KVR/close.png\"; a 100x100 stand-in takes its place"));
    auto* close = dynamic_cast<ButtonLayer*>(findNamed(popup, config_popup::kCloseButtonName));
    ASSERT_NE(close, nullptr);
    ASSERT_NE(close->getSprite(), nullptr) << "a stand-in is seen in its place";
    EXPECT_EQ(cornerOf(close), Vec2(0, 649));
    tap(centreOf(close));
    seconds(0.6f);
    EXPECT_TRUE(urls.empty());
    EXPECT_FALSE(isOpen(popup));
}

} // namespace
