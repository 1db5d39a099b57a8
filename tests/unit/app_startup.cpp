/*
 * Runs the start-up routine against a temporary resource tree and a recording advertising bridge,
 * then checks the log, search paths, running scene and bridge calls it leaves behind. A test
 * writes its app.csv and marker file, picks frame and platform through start(), and reads the
 * results from the fixture. The advertising tests go on to fire the callback that start-up
 * registered and watch pausing, touches and forwarding to the scene. Much of this state is global,
 * so cases run in a loop reset the director and profile and call SetUp again before starting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigCSV.h"
#include "app/GameScene.h"
#include "app/Startup.h"
#include "app/common.h"
#include "app/loading/AdRetry.h"
#include "app_support.h"
#include "engine/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "framework/Layer.h"
#include "native/AdsPopupManager.h"
#include "native/Analytics.h"

namespace fs = std::filesystem;

namespace {

// What the game asked of the advertising bridge, and the event callback it registered; kept
// by the test, since start-up may replace the bridge.
struct AdLog {
    std::vector<std::string> calls;
    ads::AdsPopupManager::Callback cb;
    bool banner = false;
};

// Writes each request into the test's AdLog through references, so the log must outlive the
// recorder, and what was recorded stays readable after the bridge is replaced.
class RecordingAds : public ads::AdsPopupManager {
  public:
    explicit RecordingAds(AdLog& l) : calls(l.calls), cb(l.cb), banner(l.banner) {}
    std::vector<std::string>& calls;
    Callback& cb;
    bool& banner;
    void setBannerAdPosition(int p) override { calls.push_back("setBannerAdPosition " + std::to_string(p)); }
    void configNormalAds(const std::string& b, const std::string& i) override {
        calls.push_back("configNormalAds " + b + "|" + i);
    }
    void configCrossPromote(const std::string& id) override { calls.push_back("configCrossPromote " + id); }
    void registerScriptCallback(Callback c) override {
        // Keeps the callback that start-up hands over, so that tests can play the advertising
        // library and fire events themselves.
        cb = std::move(c);
        calls.push_back("registerScriptCallback");
    }
    void preloadAllAds() override { calls.push_back("preloadAllAds"); }
    // Showing and hiding the banner changes a flag and leaves no entry in calls; the exact call
    // lists in the tests are unaffected by it.
    void showBannerAd() override { banner = true; }
    void hideBannerAd() override { banner = false; }
    bool bannerIsShowing() override { return banner; }
    void showInterstitial() override { calls.push_back("showInterstitial"); }
    void showInterstitialCrossPromote() override { calls.push_back("showInterstitialCrossPromote"); }
    void showNewsBlast() override { calls.push_back("showNewsBlast"); }
};

// Columns are device classes. A blank cell stays blank: the interstitial row gives the phones
// nothing and the tablet I-P. A row with one cell serves the other classes as well, so CP is
// expected on the tall phone and the tablet too.
const char* const kAppCsv = "name,small,tall,tablet\n"
                            "appstore id,123456\n"
                            "flurry key,FLURRY\n"
                            "banner ad,B-S,B-T,B-P\n"
                            "interstitial ad,,,I-P\n"
                            "interstitial cp,CP\n";

// A resource root made for one test, with an optional app.csv and marker file.
class StartupTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Start-up, analytics and the advertising retry keep global state, which would otherwise
        // carry over from the previous test or loop case.
        G::resetStartup();
        analytics::reset();
        adretry::reset();
        // The process id keeps test processes running side by side apart. Within one process the
        // path repeats, hence the removal before it is created; that also clears the files of an
        // earlier loop case.
        root = fs::temp_directory_path() / ("cafe-startup-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "assets/iPhone");
        fs::create_directories(root / "iPhone");
        auto& fu = eng::FileUtils::getInstance();
        fu.setResourceRoot(root.string());
        fu.setSearchPaths({});
        // Assigns into the same object, so the references held by a recorder from an earlier case
        // stay valid until it is replaced on the next line.
        adLog = AdLog{};
        ads::AdsPopupManager::install(std::make_unique<RecordingAds>(adLog));
        // The default first scene: a GameScene with a root layer tagged 7, which rootLayer() looks
        // up. The fixture keeps a plain pointer that owns nothing, so it is good while the
        // director holds the scene.
        G::setFirstScene([this] {
            auto s = GameScene::create();
            auto rootLayer = Layer::create();
            rootLayer->setTag(7);
            s->addChild(rootLayer);
            first = s.get();
            return eng::Ref<eng::Scene>(s);
        });
    }
    void TearDown() override {
        G::resetStartup();
        // Drops the recorder while adLog still exists, since it refers to the log's members.
        ads::AdsPopupManager::install(nullptr);
        eng::FileUtils::getInstance().setSearchPaths({});
        fs::remove_all(root);
        // The interception flag is shared by all layers and is left set by some dismiss events, so
        // it is cleared for the tests that follow.
        Layer::setGlobalTouchIntercepted(false);
        AppTest::TearDown();
    }
    // Binary mode keeps CR LF as written. No directories are created, so rel must lie in one that
    // SetUp made.
    void write(const fs::path& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
    // Frame and platform of a device, then the common services and the start-up routine.
    bool start(eng::Size frame, eng::TargetPlatform platform) {
        // Frame and platform come first because start-up derives the device class, the canvas and
        // the choice of services from them.
        auto& d = eng::Director::getInstance();
        d.setFrameSize(frame);
        d.setTargetPlatform(platform);
        G::loadCommonServices();
        return G::startup();
    }
    Layer* rootLayer() const { return first ? dynamic_cast<Layer*>(first->getChildByTag(7)) : nullptr; }

    fs::path root;
    AdLog adLog;
    // Lets tests write ads->calls. The namespace of the same name stays reachable, because a name
    // before :: is looked up among namespaces and types, not variables.
    AdLog* ads = &adLog;
    eng::Scene* first = nullptr;
};

TEST_F(StartupTest, ProfileLinesInOrderThenConfigurationPreloadsAndFirstScene) {
    write("assets/iPhone/app.csv", kAppCsv);
    ASSERT_TRUE(start({2048, 1536}, eng::TargetPlatform::IPad));
    // The 2048 x 1536 frame is shown on a 1024 x 768 canvas, so the scale factor is 1024 / 2048 =
    // 0.50. The order of the lines is part of the check.
    const std::vector<std::string> profile = {
        "",
        std::string(30, '-'),
        "frame size: 2048.00, 1536.00",
        "visible size: 1024.00, 768.00",
        "canvas origin: 0.00, 0.00",
        "canvas size: 1024.00, 768.00",
        "canvas scale factor: 0.50",
        std::string(30, '-'),
        "iOS device: ipad",
        "is orientation landscape: true",
        "",
    };
    // The profile opens with an empty line just above the first rule of dashes, hence the minus
    // one. If the rule were the very first log line, at would be -1 and the next check would stop
    // the test.
    int at = log.indexOf(std::string(30, '-')) - 1;
    ASSERT_GE(at, 0);
    for (size_t i = 0; i < profile.size(); ++i) EXPECT_EQ(log.lines.at(at + i), profile[i]) << i;
    // After the profile: app.csv, then the global and home preloads, in that order.
    const int csv = log.indexOf("total 7 CSV lines in file app.csv", at);
    ASSERT_GT(csv, at);
    int global = -1, home = -1;
    for (int i = csv; i < int(log.lines.size()); ++i) {
        // The load time at the end of the line varies, so the prefix alone is compared. The test
        // on global < 0 keeps the first match; a preload never found stays at -1 and fails the
        // order checks below.
        if (log.lines[i].rfind("loaded 0 images, 9 sounds and 0 musics in ", 0) == 0 && global < 0) global = i;
        if (log.lines[i].rfind("loaded 0 images, 5 sounds and 0 musics in ", 0) == 0 && home < 0) home = i;
    }
    EXPECT_GT(global, csv);
    EXPECT_GT(home, global);
    EXPECT_EQ(G::AppStoreID, "123456");
    EXPECT_EQ(eng::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{"assets/iPhone"});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(eng::Director::getInstance().getRunningScene(), first);
    EXPECT_TRUE(G::onApplicationDidFinishLaunching && G::onApplicationWillEnterForeground &&
                G::onApplicationDidEnterBackground);
    // The device-class strings of app.csv go to the bridge; the tablet's own cells are chosen.
    const std::vector<std::string> wired = {"setBannerAdPosition 0", "configNormalAds B-P|I-P", "configCrossPromote CP",
                                            "registerScriptCallback"};
    // Comparing the whole list shows the order as well, and that preloadAllAds has not been asked
    // for yet.
    EXPECT_EQ(ads->calls, wired);
    // The two steps reach 1.9 s and then 2.1 s, one on each side of the 2 s delay.
    step(1.9f);
    EXPECT_EQ(ads->calls.size(), 4u) << "the preload waits 2 s";
    step(0.2f);
    ASSERT_EQ(ads->calls.size(), 5u);
    EXPECT_EQ(ads->calls.back(), "preloadAllAds");
    // Analytics starts with the key when the native application reports the launch.
    G::onApplicationDidFinishLaunching();
    EXPECT_TRUE(analytics::isStarted());
    EXPECT_TRUE(log.has("analytics: started with key \"FLURRY\""));
}

TEST_F(StartupTest, SoundStartsOnAtTheDefaultVolumesBeforeTheFirstScene) {
    auto& audio = eng::AudioEngine::getInstance();
    // Both volumes and the mute flag are first moved away from their defaults, so the checks at
    // the end can pass only if start-up sets them.
    audio.setBackgroundMusicVolume(1);
    audio.setEffectsVolume(0.3f);
    G::isSoundMute = true; // left from an earlier run of the routine
    float musicAtFirstScene = -1;
    // Replaces the factory from SetUp in order to read the volume at the moment the first scene is
    // built. If it never ran, the value would stay at -1.
    G::setFirstScene([&] {
        musicAtFirstScene = audio.getBackgroundMusicVolume();
        auto s = GameScene::create();
        s->addChild(Layer::create());
        return eng::Ref<eng::Scene>(s);
    });
    ASSERT_TRUE(start({640, 960}, eng::TargetPlatform::Desktop));
    EXPECT_FLOAT_EQ(musicAtFirstScene, G::defaultMusicVolume);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f);
    EXPECT_FALSE(G::isSoundMute);
}

TEST_F(StartupTest, VariantsAndDeviceClassesTakeTheirValues) {
    struct Case {
        const char* name;
        eng::Size frame;
        eng::TargetPlatform platform;
        bool pak;
        const char* searchPath;
        const char* deviceLine;
        std::vector<std::string> wired; // calls made at once
        bool csvRead;
    };
    const std::vector<std::string> none;
    // The frame decides the graphics on Apple devices and the desktop in either orientation: 1536
    // x 2048 counts as ipad just as 2048 x 1536 does. Android uses the iphone5 graphics even on a
    // tablet-sized frame and reads no app.csv.
    const Case cases[] = {
        {"small phone", {960, 640}, eng::TargetPlatform::IPhone, false, "assets/iPhone", "iOS device: iphone4",
         {"setBannerAdPosition 0", "configNormalAds B-S|", "configCrossPromote CP", "registerScriptCallback"}, true},
        {"tall phone with marker", {640, 1136}, eng::TargetPlatform::IPhone, true, "iPhone", "iOS device: iphone5",
         {"setBannerAdPosition 0", "configNormalAds B-T|", "configCrossPromote CP", "registerScriptCallback"}, true},
        {"android tablet", {2048, 1536}, eng::TargetPlatform::Android, true, "assets/assets/iPhone",
         "Android device, using iphone5 size graphics", {"setBannerAdPosition 0", "registerScriptCallback"}, false},
        {"desktop", {1536, 2048}, eng::TargetPlatform::Desktop, false, "assets/iPhone", "iOS device: ipad", none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown does not run between cases, so the global objects are reset by hand and SetUp
        // builds a fresh tree and recorder.
        eng::Director::reset();
        G::resetProfile();
        G::resetStartup();
        SetUp();
        write("assets/iPhone/app.csv", kAppCsv);
        // With the marker the tall phone reads from "iPhone" instead of "assets/iPhone", so the
        // same table is placed in both.
        write("iPhone/app.csv", kAppCsv);
        if (c.pak) write("assets.pak", "");
        // From here on the log holds this case's lines alone; otherwise a CSV line from an earlier
        // case would satisfy the check for Android.
        log.lines.clear();
        ASSERT_TRUE(start(c.frame, c.platform));
        EXPECT_TRUE(log.has(c.deviceLine));
        EXPECT_EQ(eng::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{c.searchPath});
        EXPECT_EQ(log.hasPrefix("total 7 CSV lines"), c.csvRead);
        // The Android case follows two that set the id to 123456, so the empty value also shows
        // that nothing is carried over.
        EXPECT_EQ(G::AppStoreID, c.csvRead ? "123456" : "");
        EXPECT_EQ(G::appConfig() != nullptr, c.csvRead);
        if (c.platform == eng::TargetPlatform::Desktop) {
            // The placeholder takes the bridge's place; nothing was asked of the recorder.
            EXPECT_NE(dynamic_cast<ads::DesktopAdsPlaceholder*>(&ads::AdsPopupManager::sharedManager()), nullptr);
            EXPECT_EQ(ads->calls, c.wired);
        } else {
            EXPECT_EQ(ads->calls, c.wired);
        }
        G::onApplicationDidFinishLaunching();
        // The launch report starts analytics on the iPhone cases alone; the desktop reads the same
        // key from app.csv and still does not start it.
        EXPECT_EQ(analytics::isStarted(), c.platform == eng::TargetPlatform::IPhone);
        analytics::reset();
        if (c.platform != eng::TargetPlatform::Desktop) ads::AdsPopupManager::install(nullptr);
    }
}

TEST_F(StartupTest, BadConfigurationStillRunsTheFirstScene) {
    struct Case {
        const char* name;
        const char* text; // null: no file
        const char* storeId;
        bool errorLogged;
    };
    // The malformed table opens a quote that is never closed. The row before it still counts, so
    // the id is 42, while the broken banner row yields nothing. A missing or empty file is no
    // error.
    const Case cases[] = {
        {"missing", nullptr, "", false},
        {"empty", "", "", false},
        {"CR LF", "name,small\r\nappstore id,77\r\nbanner ad,BB\r\n", "77", false},
        {"keys missing", "name,small\nsomething else,1\n", "", false},
        {"malformed", "name,small\nappstore id,42\nbanner ad,\"open\n", "42", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::reset();
        G::resetProfile();
        SetUp();
        if (c.text) write("assets/iPhone/app.csv", c.text);
        log.lines.clear();
        EXPECT_TRUE(start({960, 640}, eng::TargetPlatform::IPhone));
        EXPECT_EQ(G::AppStoreID, c.storeId);
        EXPECT_EQ(log.hasPrefix("ERROR: ConfigCSV: "), c.errorLogged);
        EXPECT_TRUE(log.hasPrefix("loaded 0 images, 5 sounds and 0 musics in "));
        ASSERT_NE(first, nullptr);
        // A repeated SetUp does not clear first, so the comparison with the running scene is what
        // shows that this case built its own.
        EXPECT_EQ(eng::Director::getInstance().getRunningScene(), first);
        // Missing keys reach the bridge as empty identifiers.
        ASSERT_GE(ads->calls.size(), 3u);
        if (std::string(c.storeId) != "77") EXPECT_EQ(ads->calls[1], "configNormalAds |");
        else EXPECT_EQ(ads->calls[1], "configNormalAds BB|");
        ads::AdsPopupManager::install(nullptr);
    }
}

TEST_F(StartupTest, AFirstSceneThatFailsToBuildIsFramedAndTheGameStillRuns) {
    struct Case {
        const char* name;
        bool withFallback;
    };
    for (const Case& c : {Case{"fallback scene", true}, Case{"empty scene", false}}) {
        SCOPED_TRACE(c.name);
        eng::Director::reset();
        G::resetProfile();
        SetUp();
        log.lines.clear();
        int made = 0;
        // The factory counts its calls and then throws, so made == 1 below shows that it is tried
        // once and not again.
        G::setFirstScene([&made]() -> eng::Ref<eng::Scene> {
            ++made;
            throw std::runtime_error("scene module broken");
        });
        eng::Scene* fallback = nullptr;
        // The second case must find no fallback, so the one set in the first case has to be gone
        // after the repeated SetUp.
        if (c.withFallback)
            G::setFallbackFirstScene([&fallback] {
                auto s = eng::Scene::create();
                fallback = s.get();
                return s;
            });
        EXPECT_TRUE(start({960, 640}, eng::TargetPlatform::IPhone)) << "the routine goes on";
        EXPECT_EQ(made, 1);
        EXPECT_TRUE(log.has("ERROR: scene module broken"));
        // The error stands between two rules of 40 dashes; those of the profile have 30 and are
        // not counted.
        EXPECT_EQ(log.count(std::string(40, '-')), 2u);
        eng::Scene* running = eng::Director::getInstance().getRunningScene();
        ASSERT_NE(running, nullptr) << "no black window";
        if (c.withFallback) EXPECT_EQ(running, fallback);
        else EXPECT_TRUE(log.has("no first scene could be made; starting on an empty scene"));
        // The advertising wiring after the first scene still happened.
        EXPECT_EQ(ads->calls.back(), "registerScriptCallback");
        ads::AdsPopupManager::install(nullptr);
    }
}

// --- advertising events -----------------------------------------------------------------------

class AdEventTest : public StartupTest {
  protected:
    // Starts on the variant, with a touch held on the root layer when asked.
    void startOn(eng::TargetPlatform platform, bool touchDown) {
        // A failed ASSERT leaves this helper only, not the test that called it, which then carries
        // on.
        ASSERT_TRUE(start({960, 640}, platform));
        auto* scene = dynamic_cast<GameScene*>(first);
        ASSERT_NE(scene, nullptr);
        // Collects the events that reach the scene, so tests can tell those forwarded from those
        // handled by start-up alone.
        scene->AD_EVENT_HANDER = [this](const std::string& e) { forwarded.push_back(e); };
        Layer* r = rootLayer();
        ASSERT_NE(r, nullptr);
        r->touchEndedHandler = [this](Layer*, float x, float y) { endedAt = eng::Vec2(x, y); };
        if (touchDown) {
            // The layer accepts the touch by returning true, which leaves touchHasBegan set, the
            // state a dismissed advertisement has to deal with.
            r->touchBeganHandler = [](Layer*, float, float) { return true; };
            ASSERT_TRUE(r->onTouch(eng::TouchPhase::Began, 100, 100));
            ASSERT_TRUE(r->touchHasBegan);
        }
        // Drops the start-up lines, so that a test can count exactly what one event logs.
        log.lines.clear();
    }
    std::vector<std::string> forwarded;
    std::optional<eng::Vec2> endedAt;
};

TEST_F(AdEventTest, InterstitialDismissedWhileATouchIsDownOnTheMainVariant) {
    startOn(eng::TargetPlatform::IPhone, true);
    ASSERT_TRUE(ads->cb);
    // On the main variant an advertisement pauses the director while it is up, and its dismissal
    // lets it run again.
    ads->cb("interstitialDidShow", "extra");
    EXPECT_TRUE(log.has("++++++ AdsPopupManager event: interstitialDidShow ++++++"));
    EXPECT_TRUE(eng::Director::getInstance().isPaused());
    ads->cb("interstitialDidDismiss", "");
    EXPECT_FALSE(eng::Director::getInstance().isPaused());
    EXPECT_EQ(forwarded, (std::vector<std::string>{"interstitialDidShow", "interstitialDidDismiss"}));
    EXPECT_TRUE(log.has("++++++ touchEnded sent after interstitial ads / news blast dismissed ++++++"));
    ASSERT_TRUE(endedAt.has_value());
    // The held touch is ended at the middle of the canvas, not at (100, 100) where it began.
    EXPECT_EQ(*endedAt, eng::Vec2(G::canvasSize.width / 2, G::canvasSize.height / 2));
    EXPECT_FALSE(rootLayer()->touchHasBegan);
    // Since the held touch was really ended, the interception flag is not needed and stays clear.
    // The cases of the next test take the other path.
    EXPECT_FALSE(Layer::isGlobalTouchIntercepted());
}

TEST_F(AdEventTest, DismissEventsOnBothVariants) {
    struct Case {
        const char* name;
        eng::TargetPlatform platform;
        bool touchDown;
        const char* show;
        const char* dismiss;
        bool intercepted;
        bool forwarded;
    };
    // The flag is set on the main variant when no touch is held, and on Android whether or not one
    // is. Of these events the interstitial pair alone is forwarded to the scene.
    const Case cases[] = {
        {"main, no touch", eng::TargetPlatform::IPhone, false, "newsblastDidShow", "newsblastDidClickOK", true, false},
        {"main, banner view", eng::TargetPlatform::IPhone, false, "willPresentModalViewForBanner",
         "didDismissModalViewForBanner", true, false},
        {"android, touch down", eng::TargetPlatform::Android, true, "interstitialDidShow", "interstitialDidDismiss", true,
         true},
        {"android, news blast", eng::TargetPlatform::Android, false, "newsblastDidShow", "newsblastDidClickCancel", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::reset();
        G::resetProfile();
        SetUp();
        // SetUp does not touch these two members, so they are emptied by hand for each case.
        forwarded.clear();
        endedAt.reset();
        startOn(c.platform, c.touchDown);
        ads->cb(c.show, "");
        const bool android = c.platform == eng::TargetPlatform::Android;
        // The variants remember an advertisement differently: Android notes that one is presented
        // and keeps the director running, while the main variant pauses the director and sets no
        // such note.
        EXPECT_EQ(G::isAdPresented(), android);
        EXPECT_EQ(eng::Director::getInstance().isPaused(), !android);
        ads->cb(c.dismiss, "");
        EXPECT_FALSE(G::isAdPresented());
        EXPECT_FALSE(eng::Director::getInstance().isPaused());
        EXPECT_EQ(Layer::isGlobalTouchIntercepted(), c.intercepted);
        EXPECT_TRUE(log.has("++++++ global touch intercepted flag set after interstitial ads / news blast dismissed ++++++"));
        EXPECT_FALSE(endedAt.has_value()) << "only the main variant ends the touch";
        // Two entries stand for the show and the dismiss event of the interstitial.
        EXPECT_EQ(forwarded.size(), c.forwarded ? 2u : 0u);
        // The next case must start with the flag clear, or its check would pass on this case's
        // value.
        Layer::setGlobalTouchIntercepted(false);
    }
}

TEST_F(AdEventTest, OtherEventsAreOnlyLogged) {
    startOn(eng::TargetPlatform::IPhone, false);
    ads->cb("bannerDidLoad", "");
    EXPECT_TRUE(log.has("++++++ AdsPopupManager event: bannerDidLoad ++++++"));
    // An event without special handling leaves its own log line and nothing else; startOn has
    // emptied the log beforehand.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_FALSE(eng::Director::getInstance().isPaused());
    EXPECT_TRUE(forwarded.empty());
}

// --- lifecycle ----------------------------------------------------------------------------------

TEST_F(AdEventTest, ForegroundShowsTheResumeScreenExceptAfterAnAndroidAdvertisement) {
    // The hooks set in this test write to a local vector, so the saved one is put back before the
    // test returns.
    const auto saved = G::resumeLoadingPopup();
    std::vector<std::string> shown;
    G::setResumeLoadingPopup([&shown](const std::string& code) { shown.push_back(code); });
    struct Case {
        eng::TargetPlatform platform;
        bool afterAd;
        bool popup;
    };
    // On Android the note of a presented advertisement suppresses the resume screen for one return
    // to the foreground. The main variant keeps no such note and shows the screen in both cases.
    const Case cases[] = {
        {eng::TargetPlatform::Android, true, false},
        {eng::TargetPlatform::Android, false, true},
        {eng::TargetPlatform::IPhone, true, true},
        {eng::TargetPlatform::IPhone, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform == eng::TargetPlatform::Android ? "android" : "main") +
                     (c.afterAd ? " after an advertisement" : ""));
        eng::Director::reset();
        G::resetProfile();
        SetUp();
        // Set again after SetUp, so that the hook is in place whatever the resets did to it.
        G::setResumeLoadingPopup([&shown](const std::string& code) { shown.push_back(code); });
        shown.clear();
        startOn(c.platform, false);
        if (c.afterAd) ads->cb("interstitialDidShow", "");
        G::onApplicationDidEnterBackground();
        EXPECT_TRUE(G::isBackground);
        G::onApplicationWillEnterForeground();
        EXPECT_FALSE(G::isBackground);
        EXPECT_EQ(shown, c.popup ? std::vector<std::string>{"FULLAD"} : std::vector<std::string>{});
        // Coming to the foreground uses up the note, so a later return that has nothing to do with
        // an advertisement would show the screen again.
        EXPECT_FALSE(G::isAdPresented());
        // On the main variant the advertisement is still up and the director paused; the dismiss
        // event lets it run again before the next case.
        if (eng::Director::getInstance().isPaused()) ads->cb("interstitialDidDismiss", "");
    }
    G::setResumeLoadingPopup(saved);
}

TEST_F(AdEventTest, ForegroundReplacesAResumeScreenStillUp) {
    const auto saved = G::resumeLoadingPopup();
    std::vector<std::string> steps;
    // Plays a resume screen: it marks itself as up through ADLoadingCall and leaves
    // ADLoadingCallFunc as the way to take it down.
    G::setResumeLoadingPopup([&steps](const std::string& code) {
        steps.push_back("show " + code);
        G::ADLoadingCall = true;
        G::ADLoadingCallFunc = [&steps] {
            steps.push_back("remove");
            G::ADLoadingCall = false;
        };
    });
    startOn(eng::TargetPlatform::IPhone, false);
    G::onApplicationWillEnterForeground();
    G::onApplicationWillEnterForeground();
    // The first return shows the screen. The second finds it still up, calls the removal function
    // and then shows a new one, so two never lie on top of each other.
    EXPECT_EQ(steps, (std::vector<std::string>{"show FULLAD", "remove", "show FULLAD"}));
    G::setResumeLoadingPopup(saved);
}

} // namespace
