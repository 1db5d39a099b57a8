/*
 * Exercises the helpers the game's scenes share: muting, preloading, popups over a layer, saving a
 * picture, clearing leftover photo files, and small functions on text, lists and nodes. The
 * fixture puts a GameScene with one empty root layer on a desktop tablet frame and installs an
 * advertising bridge and a silent audio engine, whose state and calls the tests read back. Time
 * passes only when a test steps it, so popup animations and the answer of a saved picture are
 * checked at chosen moments. The writable folder, the photo album base and the More Games maker
 * are shared by the whole process, so a test that changes one puts it back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/common.h"
#include "engine/BackgroundWork.h"
#include "app_support.h"
#include "engine/ColorLayer.h"
#include "engine/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "framework/Layer.h"
#include "native/AdsPopupManager.h"
#include "native/Utils.h"
#include "test_environment.h"

namespace fs = std::filesystem;

namespace {

// A bridge whose banner is a flag.
class FlagBannerAds : public ads::AdsPopupManager {
  public:
    // Holds a reference to the caller's flag instead of a copy, so the flag has to outlive the
    // bridge. The test and the bridge then see the same value in both directions.
    explicit FlagBannerAds(bool& b) : banner(b) {}
    bool& banner;
    void setBannerAdPosition(int) override {}
    void configNormalAds(const std::string&, const std::string&) override {}
    void configCrossPromote(const std::string&) override {}
    void registerScriptCallback(Callback) override {}
    void preloadAllAds() override {}
    void showBannerAd() override { banner = true; }
    void hideBannerAd() override { banner = false; }
    bool bannerIsShowing() override { return banner; }
    void showInterstitial() override {}
    void showInterstitialCrossPromote() override {}
    void showNewsBlast() override {}
};

// Fixture with a running scene. The root layer is the parent that the popup tests hand to
// G::showPopup.
class CommonServices : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Clears any engine an earlier test installed; audio() below relies on the instance then
        // being a NullAudioEngine.
        eng::AudioEngine::install(nullptr);
        ads::AdsPopupManager::install(std::make_unique<FlagBannerAds>(banner));
        useDevice({2048, 1536}, eng::TargetPlatform::Desktop);
        scene = GameScene::create();
        root = Layer::create();
        scene->addChild(root);
        eng::Director::getInstance().runScene(scene);
        // A step of zero seconds lets the director take up the scene while no game time passes.
        eng::Director::getInstance().step(0);
    }
    void TearDown() override {
        // The bridge refers to the banner member, so it is taken out here, while that member still
        // exists.
        ads::AdsPopupManager::install(nullptr);
        eng::AudioEngine::install(nullptr);
        AppTest::TearDown();
    }
    // The cast is to a reference, so an engine of another type throws std::bad_cast here and
    // cannot be used by mistake.
    eng::NullAudioEngine& audio() { return dynamic_cast<eng::NullAudioEngine&>(eng::AudioEngine::getInstance()); }

    // Written by the bridge when the game shows or hides the banner, and set directly by a test to
    // choose the starting state.
    bool banner = false;
    eng::Ref<GameScene> scene;
    eng::Ref<Layer> root;
};

TEST_F(CommonServices, MutingZeroesBothVolumesAndUnmutingRestoresTheDefaults) {
    auto& a = eng::AudioEngine::getInstance();
    // Both volumes start away from 0.6 and 1, so the values read after unmuting show that the
    // defaults come back and not the volumes set here.
    a.setBackgroundMusicVolume(0.25f);
    a.setEffectsVolume(0.3f);
    G::soundMute(true);
    EXPECT_EQ(a.getBackgroundMusicVolume(), 0.f);
    EXPECT_EQ(a.getEffectsVolume(), 0.f);
    EXPECT_TRUE(G::isSoundMute);
    G::soundMute(false);
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(a.getEffectsVolume(), 1.f);
    EXPECT_FALSE(G::isSoundMute);
}

TEST_F(CommonServices, PreloadCountsAndLogLine) {
    const std::vector<std::string> none, images = {"no/such/image.png"}, sounds = {"sfx/a.mp3", "sfx/b.mp3"},
                                         musics = {"sfx/bgs/m.mp3"};
    // The lists are pointers so that a case can pass null, which has to count as an empty list.
    struct Case {
        const std::vector<std::string>*images, *sounds, *musics;
        G::PreloadCounts expect;
        const char* line;
    };
    const Case cases[] = {
        {&none, &none, &none, {0, 0, 0}, "loaded 0 images, 0 sounds and 0 musics in "},
        {nullptr, nullptr, nullptr, {0, 0, 0}, "loaded 0 images, 0 sounds and 0 musics in "},
        // Missing images are left out; sounds and musics count whether or not they exist.
        {&images, &sounds, &musics, {0, 2, 1}, "loaded 0 images, 2 sounds and 1 musics in "},
    };
    for (const Case& c : cases) {
        // The log and the recorded audio calls are emptied for each case, so the counts below
        // belong to one loadResources call.
        log.lines.clear();
        audio().clearCalls();
        G::PreloadCounts n = G::loadResources(c.images, c.sounds, c.musics);
        EXPECT_EQ(n.images, c.expect.images);
        EXPECT_EQ(n.sounds, c.expect.sounds);
        EXPECT_EQ(n.musics, c.expect.musics);
        // Only the start of the line is compared because the time after it varies. A failed ASSERT
        // also leaves the test, so log.lines.back() after the loop is not reached with an empty
        // log.
        ASSERT_TRUE(log.hasPrefix(c.line)) << c.line;
        // A counted sound must also have reached the engine: two names in the list give two
        // preloadEffect calls.
        EXPECT_EQ(audio().callsOf("preloadEffect").size(), size_t(c.expect.sounds));
        EXPECT_EQ(audio().callsOf("preloadBackgroundMusic").size(), size_t(c.expect.musics));
    }
    // The line ends with the seconds, two decimals.
    const std::string& last = log.lines.back();
    // The compared ending has 8 characters, and the prefix checked above guarantees that the line
    // is longer than that.
    EXPECT_EQ(last.substr(last.size() - 8), " seconds");
}

TEST_F(CommonServices, PopupPlacementPopInAndRemoval) {
    std::function<void()> close;
    // The maker receives the function that closes the popup. The test moves it out of the maker so
    // that it can close the popup later, as a button would.
    Layer* popup = G::showPopup(
        [&close](std::function<void()> c) {
            close = std::move(c);
            return Layer::create();
        },
        root.get());
    ASSERT_NE(popup, nullptr);
    // This reference keeps the popup alive after its removal from the root layer; without it,
    // asking for its parent at the end could touch a destroyed object.
    eng::Ref<Layer> keep(popup);
    EXPECT_EQ(popup->getParent(), root.get());
    EXPECT_EQ(popup->getLocalZOrder(), 1000000);
    EXPECT_EQ(popup->getTouchPriority(), 1000000);
    EXPECT_EQ(popup->getPosition(), eng::Vec2(G::canvasSize.width / 2, G::canvasSize.height / 2));
    const auto& responders = root->getTouchResponders();
    EXPECT_NE(std::find(responders.begin(), responders.end(), popup), responders.end());
    // The popup overshoots before it settles: scale 1.1 after 0.1 s, then 1 after 0.2 s.
    step(0.1f);
    EXPECT_NEAR(popup->getScale(), 1.1f, 0.02f);
    step(0.1f);
    EXPECT_NEAR(popup->getScale(), 1.f, 0.01f);

    close();
    close(); // a second call while closing changes nothing
    // Removal is due 0.1 s after closing. This step ends at 0.08 s, with the popup still attached,
    // and the next one at 0.12 s, past the removal.
    step(0.08f);
    EXPECT_EQ(popup->getParent(), root.get()) << "removed only after 0.1 s";
    step(0.04f);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(std::find(root->getTouchResponders().begin(), root->getTouchResponders().end(), popup),
              root->getTouchResponders().end());
}

// Leaving the banner choice out acts like asking to hide it; only an explicit false keeps the
// banner up. A banner that was not showing before the popup must not appear after it.
TEST_F(CommonServices, PopupBannerCases) {
    struct Case {
        const char* name;
        bool showing;
        std::optional<bool> hideBanner;
        bool whileOpen, afterClose;
    };
    const Case cases[] = {
        {"showing, not given", true, std::nullopt, false, true},
        {"showing, hide", true, true, false, true},
        {"showing, keep", true, false, true, true},
        {"none, not given", false, std::nullopt, false, false},
        {"none, hide", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the flag behind the bridge before the popup opens, so that the popup finds the
        // banner in the state the case asks for.
        banner = c.showing;
        std::function<void()> close;
        Layer* popup = G::showPopup(
            [&close](std::function<void()> cl) {
                close = std::move(cl);
                return Layer::create();
            },
            root.get(), c.hideBanner);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(banner, c.whileOpen);
        close();
        // Half of the 0.1 s closing time: the banner must still be as it was while the popup was
        // open. The next step brings the total to 0.15 s, after the removal.
        step(0.05f);
        EXPECT_EQ(banner, c.whileOpen) << "the banner comes back with the removal";
        step(0.1f);
        EXPECT_EQ(banner, c.afterClose);
    }
}

TEST_F(CommonServices, PopupWithoutParentOrMakerIsLogged) {
    EXPECT_EQ(G::showPopup([](std::function<void()>) { return Layer::create(); }, nullptr), nullptr);
    EXPECT_EQ(G::showPopup(nullptr, root.get()), nullptr);
    // This maker is callable but returns an empty reference, a different failure from the null
    // maker above, with its own message.
    EXPECT_EQ(G::showPopup([](std::function<void()>) { return eng::Ref<Layer>(); }, root.get()), nullptr);
    EXPECT_TRUE(log.has("showPopup: no parent layer"));
    EXPECT_TRUE(log.has("showPopup: no popup maker"));
    EXPECT_TRUE(log.has("showPopup: the popup maker made nothing"));
    // None of the three failed calls may leave something behind that still receives touches.
    EXPECT_TRUE(root->getTouchResponders().empty());
}

// Width and height of a baseline or progressive JPEG, from its frame header.
std::optional<std::pair<int, int>> jpegSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A JPEG starts with the bytes FF D8; the first segment marker follows at offset 2.
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
    size_t i = 2;
    // The furthest byte read in the loop is i + 8, so this bound keeps each access inside the data
    // even when the file is cut short.
    while (i + 9 < d.size()) {
        if (d[i] != 0xFF) return std::nullopt;
        const unsigned char m = d[i + 1];
        // The length is stored high byte first and counts its own two bytes, but not the two
        // marker bytes.
        const size_t len = size_t(d[i + 2]) << 8 | d[i + 3];
        // After marker and length come one byte of sample precision, then the height at i + 5 and
        // the width at i + 7. The pair is returned as width, height, so the later field is read
        // first. Bytes 08 00 give 2048 and 06 00 give 1536.
        if (m == 0xC0 || m == 0xC1 || m == 0xC2)
            return std::make_pair(int(d[i + 7]) << 8 | d[i + 8], int(d[i + 5]) << 8 | d[i + 6]);
        // Skips the marker as well as the segment: with i = 2 and a length of 16 the next marker
        // is at 20. Even a length of 0 moves on by 2, so the loop ends.
        i += 2 + len;
    }
    return std::nullopt;
}

// G::saveImageFile's answer: never inside the call, once on the first frame after its file is
// written; the number of answers it gave.
std::optional<std::string> savedImage(eng::Node* node, const std::string& name, int* answers) {
    std::optional<std::string> got;
    *answers = 0;
    // The callback writes to this function's local variable and to the caller's counter. An empty
    // path is still an answer and is counted, which lets a failed save be told from one that never
    // answers.
    G::saveImageFile(node, name, [&](std::optional<std::string> path) {
        got = std::move(path);
        ++*answers;
    });
    EXPECT_EQ(*answers, 0) << "answered inside the call";
    // Waits until the background work is done without stepping a frame. An answer at this point
    // would have come from outside the frame loop.
    eng::background::waitIdle();
    EXPECT_EQ(*answers, 0) << "answered off the frame thread";
    // Three frames and not one, so that a second answer in a later frame would be counted too.
    for (int i = 0; i < 3; ++i) eng::Director::getInstance().step(1.f / 60);
    EXPECT_EQ(*answers, 1);
    return got;
}

TEST_F(CommonServices, SavedImageHasTheFramesPixelSize) {
    // The process id in the folder name keeps test programs running at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("cafe-photo-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto& fu = eng::FileUtils::getInstance();
    // The file helper is one shared instance; its folder is put back at the end of the test.
    const std::string savedWritable = fu.getWritablePath();
    fu.setWritablePath(dir.string() + "/");
    struct Case {
        eng::Size frame;
    };
    // One of the frames is upright, so swapped width and height would be noticed whichever way
    // round the mistake is.
    for (const Case& c : {Case{{2048, 1536}}, Case{{640, 1136}}, Case{{960, 640}}}) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        useDevice(c.frame, eng::TargetPlatform::Desktop);
        auto node = eng::ColorLayer::create(eng::Color4B{200, 40, 40, 255}, G::canvasSize.width, G::canvasSize.height);
        // A scale and position other than the defaults, to show that saving leaves the node as it
        // found it.
        node->setScale(0.7f);
        node->setPosition(11, 22);
        int answers = 0;
        auto path = savedImage(node.get(), "screenshot.jpg", &answers);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, dir.string() + "/screenshot.jpg");
        auto size = jpegSize(*path);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->first, int(c.frame.width));
        EXPECT_EQ(size->second, int(c.frame.height));
        EXPECT_FLOAT_EQ(node->getScale(), 0.7f) << "scale given back";
        EXPECT_EQ(node->getPosition(), eng::Vec2(11, 22)) << "position given back";
    }
    // A folder that cannot take the file: nothing is returned.
    fu.setWritablePath((dir / "not-a-folder.jpg").string() + "/");
    // Makes the name a regular file, so a path below it cannot be opened for writing.
    std::ofstream(dir / "not-a-folder.jpg") << "x";
    auto node = eng::ColorLayer::create(eng::Color4B{0, 0, 0, 255}, 10, 10);
    int answers = 0;
    EXPECT_FALSE(savedImage(node.get(), "screenshot.jpg", &answers).has_value());
    // A null node takes the same route as other failures: one empty answer, given in a later frame
    // and not inside the call.
    EXPECT_FALSE(savedImage(nullptr, "screenshot.jpg", &answers).has_value());
    fu.setWritablePath(savedWritable);
    fs::remove_all(dir);
}

TEST_F(CommonServices, AStartRemovesOnlyTheUnfinishedPhotoFilesOfAnEarlierRun) {
    const fs::path dir = fs::temp_directory_path() / ("cafe-leftover-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    auto& fu = eng::FileUtils::getInstance();
    const std::string savedWritable = fu.getWritablePath();
    fu.setWritablePath((dir / "data").string() + "/");
    // The base has to be set before photosAlbumFolder is asked, or the test would work in another
    // album.
    Utils::setPhotosAlbumBase((dir / "Pictures").string());
    const fs::path album = Utils::photosAlbumFolder();
    fs::create_directories(album);
    // A run killed while writing the photo file and while copying it into the album (the
    // copy's writer, a pid no process has, is gone).
    std::ofstream(dir / "data/screenshot.jpg.tmp") << "half a photo";
    std::ofstream(album / ".photo-20270102-101010-1.jpg.tmp99999999") << "half a copy";
    // Near misses that must survive: the finished photo, another file's .tmp, a dotted .tmp in the
    // data folder and a finished photo in the album.
    const std::vector<fs::path> kept = {dir / "data/screenshot.jpg", dir / "data/other.jpg.tmp",
                                        dir / "data/.screenshot.jpg.tmp", album / "photo-20270102-101010-1.jpg"};
    for (const fs::path& p : kept) std::ofstream(p) << "keep";
    // The answer is the number of files removed: one from the data folder and one from the album.
    EXPECT_EQ(G::removeLeftoverPhotoFiles(), 2);
    EXPECT_FALSE(fs::exists(dir / "data/screenshot.jpg.tmp"));
    EXPECT_FALSE(fs::exists(album / ".photo-20270102-101010-1.jpg.tmp99999999"));
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(G::removeLeftoverPhotoFiles(), 0) << "nothing more to remove";
    fu.setWritablePath(savedWritable);
    Utils::setPhotosAlbumBase(testenv::albumBase());
    fs::remove_all(dir);
}

TEST_F(CommonServices, SmallHelpers) {
    auto n = eng::Node::create();
    n->setContentSize(eng::Size(100, 40));
    n->setPosition(300, 200);
    n->setScale(2); // the unscaled size counts
    // The rectangle is centred on the position: 300 - 100 / 2 = 250 and 200 - 40 / 2 = 180. Had
    // the scale of 2 counted, it would be 200, 160, 200, 80.
    EXPECT_EQ(G::nodeRect(n.get()), eng::Rect(250, 180, 100, 40));

    EXPECT_EQ(modelImg("makeup/model/model", 2), "makeup/model/model2.png");
    EXPECT_EQ(modelImg("p", 12), "p12.png");
    // Counted from 1, as the lists of the game are.
    const std::vector<std::string> abc{"a", "b", "c"};
    // Valid positions run from 1 to the size of the list. Position 0 and position 4 of three
    // entries give an empty string and a log line.
    const std::pair<size_t, const char*> entries[] = {{1, "a"}, {2, "b"}, {3, "c"}, {0, ""}, {4, ""}};
    for (auto [index, entry] : entries) EXPECT_EQ(modelImgInArray(abc, index), entry) << index;
    EXPECT_TRUE(log.has("modelImgInArray: no entry 0 in a list of 3"));
    EXPECT_TRUE(log.has("modelImgInArray: no entry 4 in a list of 3"));
    // For a list of numbers the value given for a missing entry is 0.
    EXPECT_EQ(modelImgInArray(std::vector<int>{}, 1), 0);

    struct SplitCase {
        const char* text;
        char sep;
        std::vector<std::string> pieces;
    };
    const SplitCase cases[] = {
        {"a,b,c", ',', {"a", "b", "c"}}, {"a,,c", ',', {"a", "", "c"}}, {",a,", ',', {"", "a", ""}},
        {"abc", ',', {"abc"}},           {"", ',', {""}},              {"1x2", 'x', {"1", "2"}},
    };
    // There is one piece more than there are separators, and empty pieces are kept: ",a," gives
    // three pieces and an empty text gives one.
    for (auto& c : cases) EXPECT_EQ(string_split(c.text, c.sep), c.pieces) << c.text;

    // The whole log is compared below, so lines left by the earlier checks have to go first.
    log.lines.clear();
    n->setAnchorPoint(eng::Vec2(0.5f, 0.25f));
    G::logNodeGeometry(n.get(), "girl");
    const std::vector<std::string> lines = {"------girl------", "contentSize: 100.00, 40.00",
                                            "anchor point: 0.50, 0.25", "position: 300.00, 200.00"};
    EXPECT_EQ(log.lines, lines);
}

TEST_F(CommonServices, MoreGamesDataIsMadeWithTheBridgesAddress) {
    const G::MoreGamesDataMaker installed = G::moreGamesDataMaker();
    // With no maker set, the call only logs the address it would have asked for, with &format=json
    // added.
    G::setMoreGamesDataMaker(nullptr);
    Utils::setMoreGamesURL("http://127.0.0.1:9/list?app=cafe");
    G::createMoreGamesData();
    EXPECT_TRUE(log.has("More Games data: no cross-promotion module; http://127.0.0.1:9/list?app=cafe&format=json is not fetched"));
    std::vector<std::string> made;
    G::setMoreGamesDataMaker([&made](const std::string& address) { made.push_back(address); });
    G::createMoreGamesData();
    Utils::setMoreGamesURL("");
    G::createMoreGamesData(); // the default: an empty address setting, for which nothing is asked
    // Exactly two entries: the call made while no maker was set added nothing, and the empty
    // address is passed on without a format.
    EXPECT_EQ(made, (std::vector<std::string>{"http://127.0.0.1:9/list?app=cafe&format=json", ""}));
    // Besides restoring the setting, this drops the lambda that refers to the local vector.
    G::setMoreGamesDataMaker(installed);
}

} // namespace
