/*
 * Drives the loading screen frame by frame in game time and checks when it loads, asks for an
 * advertisement, fades and hands over to the next scene. The fixture's enterLoading puts a loading
 * screen in place of the running scene and notes the start time; runUntil then steps until the
 * next scene runs, letting a test look at the screen before each step. A recording bridge keeps
 * each request with its time and never shows anything, so a test has to send the shown event
 * itself or install another bridge. Director, advertisement retry, device profile and texture
 * cache are shared by the process and are reset around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app_support.h"
#include "app/loading/AdRetry.h"
#include "app/loading/LoadingScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "framework/SceneRegistry.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"

using eng::Director;

namespace {

// One frame at 60 per second. Expected times are met to within a few frames, so a tolerance of
// 0.04 s is a little over two of them.
constexpr float kDt = 1.0f / 60;

// Records every call of the game with the game time it came at; interstitials never show.
class RecordingAds : public ads::AdsPopupManager {
  public:
    struct Call {
        std::string op;
        // Total game time of the director, not time since the loading screen began; timesOf makes
        // that conversion.
        double at;
    };
    // The list belongs to the fixture and has to outlive the bridge, which appends to it through a
    // plain pointer.
    explicit RecordingAds(std::vector<Call>* calls) : calls_(calls) {}
    void setBannerAdPosition(int) override { rec("setBannerAdPosition"); }
    void configNormalAds(const std::string&, const std::string&) override { rec("configNormalAds"); }
    void configCrossPromote(const std::string&) override { rec("configCrossPromote"); }
    void registerScriptCallback(Callback) override { rec("registerScriptCallback"); }
    void preloadAllAds() override { rec("preloadAllAds"); }
    void showBannerAd() override { rec("showBannerAd"); }
    void hideBannerAd() override { rec("hideBannerAd"); }
    // The one query of the bridge is not recorded, so asking about the banner does not change the
    // number of calls a test counts.
    bool bannerIsShowing() override { return false; }
    // Only notes the request. No event goes back, so the loading screen has to run out its full
    // wait.
    void showInterstitial() override { rec("showInterstitial"); }
    void showInterstitialCrossPromote() override { rec("showInterstitialCrossPromote"); }
    void showNewsBlast() override { rec("showNewsBlast"); }

  private:
    void rec(const char* op) { calls_->push_back({op, Director::getInstance().getTotalTime()}); }
    std::vector<Call>* calls_;
};

// What start-up's advertising callback does with interstitial events.
void forwardToRunningScene(const std::string& event) {
    // The handler may be missing in two ways, a null pointer or an empty function; either way the
    // event is dropped.
    if (auto* h = runningSceneAdHandler(); h && *h) (*h)(event);
}

class AppLoadingScene : public ::testing::Test {
  protected:
    void SetUp() override {
        // Time, profile and the retry are left over from earlier tests in the process. A used
        // retry alone would shorten the waits measured below by 3 s.
        Director::reset();
        G::resetProfile();
        adretry::reset();
        useDevice({2048, 1536}, eng::TargetPlatform::Desktop); // landscape tablet
        auto& fu = eng::FileUtils::getInstance();
        fu.setResourceRoot(CAFE_RES_DIR);
        fu.setSearchPaths({"assets/iPhone"});
        ads::AdsPopupManager::install(std::make_unique<RecordingAds>(&calls));
        // Installed after the device is chosen because the folder depends on it: on Android
        // buildLoadingFolder gives another one.
        installLoadingScene(buildLoadingFolder());
        start = GameScene::create();
        Director::getInstance().runScene(start);
    }
    void TearDown() override {
        // The bridge writes to the calls member, so it is removed before the fixture is destroyed.
        ads::AdsPopupManager::install(nullptr);
        adretry::reset();
        Director::reset();
        // Textures on the keep list survive removeAllTextures, so the list has to be emptied first
        // for the cache to end up empty.
        eng::TextureCache::getInstance().keep({});
        eng::TextureCache::getInstance().removeAllTextures();
        G::resetProfile();
    }
    static bool artPresent() {
        // The pictures are generated and may be missing from a checkout. Tests that compare pixels
        // skip themselves without them; the timing tests run either way.
        return std::filesystem::exists(std::filesystem::path(CAFE_RES_DIR) / "assets/iPhone/loadings/KVR");
    }

    // Replaces the running scene by a loading screen leading to `next`; steps until it runs.
    LoadingScene* enterLoading(const std::string& adCode, eng::Ref<eng::Scene> next, PreloadList preload = {}) {
        // The lambda holds its own reference to the scene, so the scene stays alive until the
        // loading screen asks for it.
        return enterLoading(adCode, [next] { return next; }, std::move(preload));
    }
    // The same, the next scene made by `makeNext` when the screen asks for it.
    LoadingScene* enterLoading(const std::string& adCode, std::function<eng::Ref<eng::Scene>()> makeNext,
                               PreloadList preload = {}) {
        auto& d = Director::getInstance();
        auto made = makeLoadingScene(preload, std::move(makeNext), adCode);
        auto* loading = dynamic_cast<LoadingScene*>(made.get());
        EXPECT_NE(loading, nullptr);
        d.replaceScene(made);
        // Makes the replacement take effect without passing any time, so t0 below is the moment at
        // which the loading screen starts.
        d.step(0);
        EXPECT_EQ(d.getRunningScene(), made.get());
        t0 = d.getTotalTime();
        keepLoading = made; // the test still looks at it once it has been replaced
        return loading;
    }
    // Seconds since the loading screen became the running scene, the scale in which the tests
    // below give their times.
    double now() const { return Director::getInstance().getTotalTime() - t0; }

    // Steps until `next` runs; the seconds since the loading screen started, or -1.
    double runUntil(eng::Scene* next, double limit = 10, std::function<void(double)> perFrame = nullptr) {
        auto& d = Director::getInstance();
        while (now() < limit) {
            // Called before the step, so the test sees the state left by the frame before. A
            // change is thus noted with the time at the end of the frame that made it.
            if (perFrame) perFrame(now());
            d.step(kDt);
            if (d.getRunningScene() == next) return now();
        }
        // A negative time lies outside each expected range, so a scene that never starts fails the
        // test instead of hanging it.
        return -1;
    }
    int count(const std::string& op) const {
        return int(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.op == op; }));
    }
    // In the order of the calls, converted to seconds since the loading screen started.
    std::vector<double> timesOf(const std::string& op) const {
        std::vector<double> out;
        for (auto& c : calls)
            if (c.op == op) out.push_back(c.at - t0);
        return out;
    }

    // Shared with the installed RecordingAds; tests that run several screens in turn empty it
    // between them.
    std::vector<RecordingAds::Call> calls;
    eng::Ref<GameScene> start;
    eng::Ref<eng::Scene> keepLoading;
    // Set by enterLoading. Times taken before that call are not relative to a screen.
    double t0 = 0;
};

} // namespace

TEST_F(AppLoadingScene, WithoutAdCodeTheNextSceneStartsAfterAboutPointNineSeconds) {
    LogCapture log;
    auto next = eng::Scene::create();
    LoadingScene* loading = enterLoading("", next);
    LoadingLayer* layer = loading->layer();
    double loadedAt = -1, finishingAt = -1;
    // The callback keeps the first moment each state is seen, with -1 meaning not yet. The
    // expected course is loaded at 0.3 s, fade from 0.4 s, and 0.5 s of fade, which gives 0.9 s.
    double at = runUntil(next.get(), 10, [&](double t) {
        if (loadedAt < 0 && layer->isLoaded()) loadedAt = t;
        if (finishingAt < 0 && layer->isFinishing()) finishingAt = t;
    });
    EXPECT_NEAR(loadedAt, 0.3, 0.04);
    EXPECT_NEAR(finishingAt, 0.4, 0.04) << "the first tick after loading";
    EXPECT_NEAR(at, 0.9, 0.05);
    EXPECT_FALSE(layer->hasAdRequest());
    // The bridge is asked for nothing but hiding the banner.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "hideBannerAd");
    EXPECT_TRUE(log.hasPrefix("loaded 0 images, 0 sounds and 0 musics in "));
    EXPECT_FALSE(log.has("==================="));
}

// The next scene is made when the fade begins, while the screen holds still, and runs when it
// ends; the screen fades as a whole, to black.
TEST_F(AppLoadingScene, TheNextSceneIsMadeAsTheFadeBeginsAndRunsWhenItEnds) {
    auto& d = Director::getInstance();
    auto next = eng::Scene::create();
    int made = 0;
    double madeAt = -1;
    LoadingScene* loading = enterLoading("", [&] {
        ++made;
        // Runs inside the loading screen's step, long after enterLoading has set t0, so the time
        // is on the same scale as the others.
        madeAt = d.getTotalTime() - t0;
        return next;
    });
    LoadingLayer* layer = loading->layer();
    double finishingAt = -1, lowest = 1;
    double at = runUntil(next.get(), 10, [&](double t) {
        if (finishingAt < 0 && layer->isFinishing()) finishingAt = t;
        // Sampled only while the loading scene runs; the level is back at 1 once the next scene is
        // shown.
        if (d.getRunningScene() == loading) lowest = std::min(lowest, double(d.screenLevel()));
    });
    EXPECT_EQ(made, 1);
    // The factory must run in about the same frame as the fade begins. Making the scene earlier or
    // at the end of the fade would fall outside this range.
    EXPECT_NEAR(madeAt, finishingAt, 0.02);
    EXPECT_NEAR(at, finishingAt + 0.5, 0.04);
    EXPECT_LT(lowest, 0.05) << "faded nearly to black";
    EXPECT_EQ(d.screenLevel(), 1) << "the next scene is shown as it is";
}

TEST_F(AppLoadingScene, AnAdvertisementThatNeverShowsIsWaitedForAtMostOnceOrTwice) {
    struct Case {
        const char* adCode;
        bool retryUsedBefore;
        const char* request;
        double finishAt;   // fade start
        double replacedAt; // next scene
        std::vector<double> requestsAt;
    };
    // The first request goes out at 1.5 s. At 3.3 s a run with its retry unused asks again and
    // waits until 6.3 s, while a run without one gives up at once. The next scene follows 0.5 s
    // after either end: 6.8 s or 3.8 s.
    const Case cases[] = {
        {"FULLAD", false, "showInterstitial", 6.3, 6.8, {1.5, 3.3}},
        {"FULLAD", true, "showInterstitial", 3.3, 3.8, {1.5}},
        {"CBCP", false, "showInterstitialCrossPromote", 6.3, 6.8, {1.5, 3.3}},
        {"CBCP", true, "showInterstitialCrossPromote", 3.3, 3.8, {1.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adCode) + (c.retryUsedBefore ? ", retry used before" : ", retry unused"));
        calls.clear();
        // The retry counts for the whole run of the program, so without this the second request
        // would be missing from the third case.
        adretry::reset();
        if (c.retryUsedBefore) {
            // Spends the retry in advance; tryUse gives true only while it is still unused.
            ASSERT_TRUE(adretry::tryUse()); // e.g. by the resume-loading popup
        }
        LogCapture log;
        auto next = GameScene::create();
        LoadingLayer* layer = enterLoading(c.adCode, next)->layer();
        double finishingAt = -1;
        double at = runUntil(next.get(), 10, [&](double t) {
            if (finishingAt < 0 && layer->isFinishing()) finishingAt = t;
        });
        EXPECT_NEAR(finishingAt, c.finishAt, 0.05);
        EXPECT_NEAR(at, c.replacedAt, 0.06);
        auto times = timesOf(c.request);
        // An ASSERT, because the loop after it reads both lists by the same index.
        ASSERT_EQ(times.size(), c.requestsAt.size());
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.requestsAt[i], 0.04);
        // True in both kinds of case: either the screen used the retry itself or it had been spent
        // before.
        EXPECT_TRUE(adretry::isUsed());
        // The line of equals signs is logged for FULLAD and not for CBCP.
        EXPECT_EQ(log.has("==================="), std::string(c.adCode) == "FULLAD");
    }
}

TEST_F(AppLoadingScene, ABridgeThatCannotShowFullScreenAdsIsNotWaitedFor) {
    // The desktop preview's placeholder: every ad code finishes as a change without one.
    ads::AdsPopupManager::install(std::make_unique<ads::DesktopAdsPlaceholder>());
    for (const char* code : {"CBCP", "FULLAD"}) {
        SCOPED_TRACE(code);
        LogCapture log;
        auto next = GameScene::create();
        LoadingLayer* layer = enterLoading(code, next)->layer();
        EXPECT_FALSE(layer->hasAdRequest());
        // The same 0.9 s as a change without any ad code, so no part of the advertisement wait is
        // left.
        EXPECT_NEAR(runUntil(next.get()), 0.9, 0.05);
        EXPECT_FALSE(adretry::isUsed()) << "the run's retry stays for a bridge that can show";
        EXPECT_TRUE(log.has("loading screen: the advertising bridge shows no full-screen advertisement; not waiting for one"));
    }
}

TEST_F(AppLoadingScene, OneRetryPerRunIsSharedByLoadingScreens) {
    auto first = GameScene::create();
    enterLoading("FULLAD", first);
    // The first screen has the retry and takes the long way, 6.3 s and a fade of 0.5 s. The second
    // one finds it used and ends 3 s sooner, although its ad code is another one.
    EXPECT_NEAR(runUntil(first.get()), 6.8, 0.06);
    // Drops the first screen's requests, so the count at the end belongs to the second screen
    // alone.
    calls.clear();
    auto second = GameScene::create();
    enterLoading("CBCP", second);
    EXPECT_NEAR(runUntil(second.get()), 3.8, 0.06) << "the run's retry is gone";
    EXPECT_EQ(count("showInterstitialCrossPromote"), 1);
}

TEST_F(AppLoadingScene, AShownInterstitialEndsTheWaitAtTheNextTick) {
    // The simulated network shows a full-screen ad 1.2 s after each request.
    ads::SimulatedAdNetwork::Settings s;
    s.fill = true;
    s.showDelay = 1.2f;
    auto network = std::make_unique<ads::SimulatedAdNetwork>(s);
    // Taken before the ownership moves to AdsPopupManager; it is valid as long as this bridge
    // stays installed.
    auto* net = network.get();
    // Connects the network to the handler of whichever scene is running when the event comes, so
    // the loading screen hears that its advertisement was shown.
    network->registerScriptCallback([](const std::string& event, const std::string&) { forwardToRunningScene(event); });
    ads::AdsPopupManager::install(std::move(network));

    auto next = GameScene::create();
    LoadingLayer* layer = enterLoading("FULLAD", next)->layer();
    double shownAt = -1, finishingAt = -1;
    double at = runUntil(next.get(), 10, [&](double t) {
        if (shownAt < 0 && layer->isAdShown()) shownAt = t;
        if (finishingAt < 0 && layer->isFinishing()) finishingAt = t;
    });
    EXPECT_NEAR(shownAt, 2.7, 0.05) << "request at 1.5 s, shown 1.2 s later";
    // The shown event is only noted when it comes; the screen acts on it at its next tick, 0.1 s
    // later, and then fades: 2.7, 2.8 and 3.3 s.
    EXPECT_NEAR(finishingAt, 2.8, 0.06);
    EXPECT_NEAR(at, 3.3, 0.07);
    EXPECT_FALSE(adretry::isUsed()) << "no retry was needed";
    // The advertisement stays up across the change of scene and has to be closed by itself.
    EXPECT_EQ(net->showing(), ads::SimulatedAdNetwork::Kind::Interstitial);
    net->close();
}

TEST_F(AppLoadingScene, AnEarlyInterstitialWaitsForThePreloadAndCancelsTheLateRequest) {
    // An event at 0.1 s comes before loading ends at 0.3 s, so the fade waits for the tick at 0.4
    // s. An event at 1.2 s finds everything loaded and the fade starts at the next tick, 1.3 s.
    struct Case {
        double eventAt;
        double finishAt;
    };
    // Shown before the preload finished (0.1 s) and before the request went out (1.2 s).
    const Case cases[] = {{0.1, 0.4}, {1.2, 1.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("interstitial shown at " + std::to_string(c.eventAt));
        calls.clear();
        LogCapture log;
        auto next = GameScene::create();
        // The lists are images, sounds and musics in that order. The one sound shows up in the log
        // line checked below, which proves that the early event did not cut the preload short.
        LoadingLayer* layer = enterLoading("FULLAD", next, PreloadList{{}, {"sfx/common/arrow.mp3"}, {}})->layer();
        bool sent = false, loadedBeforeFinish = false;
        double finishingAt = -1;
        double at = runUntil(next.get(), 10, [&](double t) {
            // The flag makes this a single event although the condition stays true in later
            // frames.
            if (!sent && t >= c.eventAt) {
                forwardToRunningScene("interstitialDidShow");
                sent = true;
            }
            if (finishingAt < 0 && layer->isFinishing()) {
                finishingAt = t;
                // Read in the first frame in which the fade is seen, since after the test has run
                // on the screen would count as loaded in any case.
                loadedBeforeFinish = layer->isLoaded();
            }
        });
        EXPECT_TRUE(loadedBeforeFinish) << "the preload finishes first";
        EXPECT_TRUE(log.hasPrefix("loaded 0 images, 1 sounds and 0 musics in "));
        EXPECT_NEAR(finishingAt, c.finishAt, 0.05);
        EXPECT_NEAR(at, c.finishAt + 0.5, 0.06);
        EXPECT_EQ(count("showInterstitial"), 0) << "no advertisement over the next scene";
        // Two more seconds under the next scene. They carry the time past 1.5 s, when the request
        // would have gone out had it not been cancelled.
        for (int i = 0; i < 120; ++i) Director::getInstance().step(kDt);
        EXPECT_EQ(count("showInterstitial"), 0);
    }
}

TEST_F(AppLoadingScene, OtherAdEventsDoNotEndTheWait) {
    // With the retry spent the full wait is 3.8 s instead of 6.8 s, which keeps the test short.
    adretry::tryUse();
    auto next = GameScene::create();
    LoadingLayer* layer = enterLoading("CBCP", next)->layer();
    double at = runUntil(next.get(), 10, [&](double t) {
        // The window spans several frames, so both events arrive more than once, and all of them
        // before the request at 1.5 s.
        if (t > 1.0 && t < 1.1) {
            forwardToRunningScene("interstitialDidDismiss");
            forwardToRunningScene("newsblastDidShow");
        }
    });
    EXPECT_FALSE(layer->isAdShown());
    EXPECT_NEAR(at, 3.8, 0.06);
}

TEST_F(AppLoadingScene, TheScreenRefusesTouches) {
    auto next = GameScene::create();
    LoadingLayer* layer = enterLoading("", next)->layer();
    auto& d = Director::getInstance();
    // Each child has to be a layer and has to be disabled itself; refusing touches on the parent
    // alone would not satisfy this loop.
    for (const auto& child : layer->getChildren()) {
        auto* l = dynamic_cast<Layer*>(child.get());
        ASSERT_NE(l, nullptr);
        EXPECT_FALSE(l->isTouchEnabled);
    }
    EXPECT_TRUE(layer->getTouchResponders().empty());
    // Kept to show after the drag that the bar frame has not followed the finger.
    const eng::Vec2 framePos = layer->barFrame()->getPosition();
    // Taps and a drag over the picture and the bar.
    d.dispatchTouch(eng::TouchPhase::Began, framePos);
    d.step(kDt);
    d.dispatchTouch(eng::TouchPhase::Moved, framePos + eng::Vec2(200, 50));
    d.dispatchTouch(eng::TouchPhase::Ended, framePos + eng::Vec2(200, 50));
    d.dispatchTouch(eng::TouchPhase::Began, eng::Vec2(512, 384));
    d.dispatchTouch(eng::TouchPhase::Ended, eng::Vec2(512, 384));
    // Asks the layer directly as well, past the director's dispatch: false for Began means that it
    // does not claim the touch.
    EXPECT_FALSE(layer->onTouch(eng::TouchPhase::Began, 512, 384));
    layer->onTouch(eng::TouchPhase::Ended, 512, 384);
    EXPECT_EQ(layer->barFrame()->getPosition(), framePos);
    // The screen carries on as if untouched.
    EXPECT_NEAR(runUntil(next.get()), 0.9, 0.07);
}

TEST_F(AppLoadingScene, LayoutOfPictureFrameAndBar) {
    auto next = GameScene::create();
    LoadingLayer* layer = enterLoading("", next)->layer();
    EXPECT_EQ(layer->getPosition(), G::canvasOrigin);
    SpriteLayer* pic = layer->picture();
    SpriteLayer* frame = layer->barFrame();
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(pic->getLocalZOrder(), 0);
    EXPECT_EQ(frame->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(frame->getScale(), 1);
    // Lower-left corners at (0, 0) and the tablet's landscape frame position.
    const eng::Size ps = pic->getContentSize(), fs = frame->getContentSize();
    // The position is the centre of a sprite layer, so taking off half its size gives the
    // lower-left corner in which the layout is expressed.
    EXPECT_NEAR(pic->getPositionX() - ps.width / 2, 0, 1e-3);
    EXPECT_NEAR(pic->getPositionY() - ps.height / 2, 0, 1e-3);
    // The corner (342, 31) is the value the table of the next test gives for the KVR variant on a
    // 2048x1536 frame.
    EXPECT_NEAR(frame->getPositionX() - fs.width / 2, 342, 1e-3);
    EXPECT_NEAR(frame->getPositionY() - fs.height / 2, 31, 1e-3);

    eng::ProgressTimer* bar = layer->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), frame);
    EXPECT_EQ(bar->getLocalZOrder(), 10);
    EXPECT_EQ(bar->getType(), eng::ProgressTimer::Type::BAR);
    // A midpoint at x = 0 with a change rate of (1, 0) makes the bar grow from its left edge to
    // the right while its height stays the same.
    EXPECT_EQ(bar->getMidpoint().x, 0);
    EXPECT_EQ(bar->getBarChangeRate(), eng::Vec2(1, 0));
    EXPECT_EQ(bar->getPosition(), eng::Vec2(fs.width / 2 + 1, fs.height / 2 - 2));
    // The bar fills in 0.5 s, whatever the real loading does.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    for (int i = 0; i < 15; ++i) Director::getInstance().step(kDt);
    // Fifteen frames are 0.25 s, half of the bar's 0.5 s. One frame is worth about 3.3 percent, so
    // the tolerance of 4 allows for one frame more or less.
    EXPECT_NEAR(bar->getPercentage(), 50, 4);
    // Without the generated pictures the layout above is still checked; only the sprites are left
    // out.
    if (artPresent()) {
        ASSERT_NE(pic->getSprite(), nullptr);
        EXPECT_GT(pic->getSprite()->getContentSize().width, 0);
        ASSERT_NE(bar->getSprite(), nullptr);
        EXPECT_GT(bar->getSprite()->getContentSize().width, 0);
    }
}

TEST_F(AppLoadingScene, ArtAndBarPositionByVariantOrientationAndDevice) {
    // Expected picture and lower-left corner of the bar frame for one device frame. Picture names
    // give the short side first in both orientations, so 960x640 uses landscape/640x960.png, and
    // tablets use a picture half their frame size.
    struct Case {
        float frameW, frameH;
        const LoadingVariant& variant;
        const char* picture;
        eng::Vec2 framePos;
    };
    const Case cases[] = {
        {960, 640, loadingVariantKVR(), "loadings/KVR/landscape/640x960.png", {310, 19}},
        {1136, 640, loadingVariantKVR(), "loadings/KVR/landscape/640x1136.png", {394, 38}},
        {2048, 1536, loadingVariantKVR(), "loadings/KVR/landscape/768x1024.png", {342, 31}},
        {640, 960, loadingVariantKVR(), "loadings/KVR/portrait/640x960.png", {150, 100}},
        {640, 1136, loadingVariantKVR(), "loadings/KVR/portrait/640x1136.png", {150, 138}},
        {1536, 2048, loadingVariantKVR(), "loadings/KVR/portrait/768x1024.png", {214, 85}},
        {960, 640, loadingVariantTZN(), "loadings/TZN/landscape/640x960.png", {232, 60}},
        {1136, 640, loadingVariantTZN(), "loadings/TZN/landscape/640x1136.png", {320, 61}},
        {2048, 1536, loadingVariantTZN(), "loadings/TZN/landscape/768x1024.png", {264, 108}},
        {640, 960, loadingVariantTZN(), "loadings/TZN/portrait/640x960.png", {72, 72}},
        {640, 1136, loadingVariantTZN(), "loadings/TZN/portrait/640x1136.png", {72, 87}},
        {1536, 2048, loadingVariantTZN(), "loadings/TZN/portrait/768x1024.png", {136, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // The three image functions and the position take only the variant; device and orientation
        // come from the profile, so the device has to be set first.
        useDevice({c.frameW, c.frameH}, eng::TargetPlatform::Desktop);
        EXPECT_EQ(LoadingLayer::pictureImage(c.variant), c.picture);
        EXPECT_EQ(LoadingLayer::barFramePosition(c.variant), c.framePos);
        // Cuts the name after its last slash, keeping the slash: "loadings/KVR/landscape/". The
        // frame is 2.png and the bar 1.png in that same folder.
        const std::string dir = std::string(c.picture).substr(0, std::string(c.picture).rfind('/') + 1);
        EXPECT_EQ(LoadingLayer::barFrameImage(c.variant), dir + "2.png");
        EXPECT_EQ(LoadingLayer::barImage(c.variant), dir + "1.png");
    }
}

TEST_F(AppLoadingScene, AndroidTakesTheTallPhoneArtOfItsVariant) {
    useDevice({2048, 1536}, eng::TargetPlatform::Android); // an Android tablet
    ASSERT_TRUE(G::isAndroid);
    EXPECT_EQ(buildLoadingFolder(), "loadings/TZN");
    // A tablet-sized Android frame gets the art of the tall phone, and the bar position (320, 61)
    // is the one the 1136x640 row has for this variant.
    EXPECT_EQ(LoadingLayer::pictureImage(loadingVariantTZN()), "loadings/TZN/landscape/640x1136.png");
    EXPECT_EQ(LoadingLayer::barFramePosition(loadingVariantTZN()), eng::Vec2(320, 61));
    // SetUp installed the variant for the desktop; it has to be chosen again now that the platform
    // has changed.
    installLoadingScene(buildLoadingFolder());
    auto next = GameScene::create();
    LoadingLayer* layer = enterLoading("", next)->layer();
    const eng::Size fs = layer->barFrame()->getContentSize();
    EXPECT_NEAR(layer->barFrame()->getPositionX() - fs.width / 2, 320, 1e-3);
}

TEST_F(AppLoadingScene, UnknownVariantFallsBackToTheBuildsAndUnknownAdCodeRequestsNothing) {
    LogCapture log;
    // An unknown folder is logged but does not prevent a screen: the one entered below still runs
    // its normal course.
    installLoadingScene("loadings/XYZ");
    EXPECT_TRUE(log.hasPrefix("loading screen: unknown variant"));
    auto next = GameScene::create();
    LoadingLayer* layer = enterLoading("POPUP", next)->layer();
    EXPECT_FALSE(layer->hasAdRequest());
    EXPECT_TRUE(log.hasPrefix("loading screen: unknown ad code"));
    // An unknown ad code leaves the timing of a change without one, 0.9 s, and no full-screen
    // request reaches the bridge.
    EXPECT_NEAR(runUntil(next.get()), 0.9, 0.05);
    EXPECT_EQ(count("showInterstitial") + count("showInterstitialCrossPromote"), 0);
}

TEST_F(AppLoadingScene, ANextSceneThatCannotBeMadeLeavesTheLoadingScreenUp) {
    // Two ways of failing, an empty reference and an exception. Both must end in the same state
    // and log line.
    const SceneFactory factories[] = {
        [] { return eng::Ref<eng::Scene>(); },
        []() -> eng::Ref<eng::Scene> { throw std::runtime_error("next scene broken"); },
    };
    for (const SceneFactory& f : factories) {
        LogCapture log;
        auto& d = Director::getInstance();
        auto made = makeLoadingScene({}, f, "");
        d.replaceScene(made);
        // Two seconds, more than twice the 0.9 s a change normally takes, so the loading screen is
        // still there because making the next scene failed and not because it was too early.
        for (int i = 0; i < 120; ++i) d.step(kDt);
        EXPECT_EQ(d.getRunningScene(), made.get());
        EXPECT_TRUE(log.has("loading screen: the next scene could not be made; staying on the loading screen"));
    }
}

TEST_F(AppLoadingScene, AnErrorWhileTheNextSceneIsBuiltIsFramedByTheErrorHandler) {
    LogCapture log;
    auto& d = Director::getInstance();
    d.replaceScene(makeLoadingScene({}, []() -> eng::Ref<eng::Scene> { throw std::runtime_error("broken"); }, ""));
    for (int i = 0; i < 120; ++i) d.step(kDt);
    EXPECT_TRUE(log.has("ERROR: broken"));
    // The framing is two lines of exactly 40 dashes, one pair for the single error.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), std::string(40, '-')), 2);
}

TEST_F(AppLoadingScene, UnusedTexturesAreFreedBeforeThePreload) {
    if (!artPresent()) GTEST_SKIP() << "no generated resource tree";
    auto& cache = eng::TextureCache::getInstance();
    // A picture of the other variant in the other orientation, which this loading screen does not
    // use.
    const std::string stale = "loadings/TZN/portrait/768x1024.png";
    // The reference returned here is dropped at once, so the cache alone holds the texture and it
    // counts as unused.
    ASSERT_TRUE(cache.addImage(stale));
    ASSERT_TRUE(cache.getTextureForKey(stale));
    auto next = GameScene::create();
    LoadingLayer* layer = enterLoading("", next)->layer();
    // The limit of 600 frames, 10 s, ends the loop if loading never completes; the ASSERT after it
    // then reports that.
    for (int step = 0; !layer->isLoaded() && step < 600; ++step)
        Director::getInstance().step(kDt);
    ASSERT_TRUE(layer->isLoaded());
    EXPECT_FALSE(cache.getTextureForKey(stale));
    // The loading art itself is in use and stays.
    EXPECT_TRUE(cache.getTextureForKey(LoadingLayer::pictureImage(loadingVariantKVR())));
}

// The next scene is made as the fade begins without decoding its pictures (their sizes come from
// the files' headers); the fade's frames decode them, a budget of pixels each, and then the
// scene is prepared for its first frame. It is made once, shown when the fade ends, and shows
// every picture decoded.
TEST_F(AppLoadingScene, TheNextScenesPicturesAreDecodedOverTheFadeBeforeItShows) {
    if (!artPresent()) GTEST_SKIP() << "no generated resource tree";
    auto& cache = eng::TextureCache::getInstance();
    const std::vector<std::string> art = {"loadings/TZN/portrait/768x1024.png", "loadings/TZN/landscape/768x1024.png",
                                          "loadings/TZN/portrait/640x960.png", "loadings/TZN/portrait/1.png"};
    int made = 0;
    std::vector<eng::Ref<eng::Texture>> textures;
    std::vector<bool> pendingWhenMade;
    eng::Ref<eng::Scene> next;
    auto& d = Director::getInstance();
    LoadingLayer* layer = enterLoading("", [&] {
        ++made;
        // The references kept in the vector hold the textures while the test watches them,
        // although the empty scene does not use them.
        for (auto& i : art) textures.push_back(cache.addImage(i));
        // Noted inside the factory, the one place where the state right after addImage can be
        // seen. A null texture counts as not pending and fails the comparison below.
        for (auto& t : textures) pendingWhenMade.push_back(t && t->isPending());
        next = eng::Scene::create();
        return next;
    })->layer();
    double finishingAt = -1, shownAt = -1;
    bool prepared = false;
    int framesDecoding = 0;
    for (int i = 0; i < 600 && shownAt < 0; ++i) {
        if (finishingAt < 0 && layer->isFinishing()) finishingAt = now();
        d.step(kDt);
        // Collected over all frames, since preparing is a passing state that is over again once
        // the scene runs.
        prepared |= d.isPreparing();
        // Counts the frames that end with at least one picture still undecoded, the measure of how
        // far the work is spread.
        if (std::any_of(textures.begin(), textures.end(), [](auto& t) { return t->isPending(); })) ++framesDecoding;
        if (next && d.getRunningScene() == next.get()) shownAt = now();
    }
    EXPECT_EQ(made, 1);
    ASSERT_EQ(textures.size(), art.size());
    EXPECT_EQ(pendingWhenMade, std::vector<bool>(art.size(), true)) << "made without decoding";
    for (size_t i = 0; i < art.size(); ++i) {
        SCOPED_TRACE(art[i]);
        EXPECT_FALSE(textures[i]->isPending());
        // Decodes the same file outside the cache as a reference, so the gradual decoding is
        // compared with a decoding in one go.
        auto direct = eng::Texture::createFromFile(eng::FileUtils::getInstance().fullPathForFilename(art[i]));
        ASSERT_TRUE(direct);
        ASSERT_EQ(textures[i]->getPixelsWide(), direct->getPixelsWide());
        ASSERT_EQ(textures[i]->getPixelsHigh(), direct->getPixelsHigh());
        // The pointers step in pixels of four bytes, hence the byte count divided by 4.
        EXPECT_TRUE(std::equal(direct->data(), direct->data() + direct->bytes() / 4, textures[i]->data()));
    }
    // About 2.2 million pixels, spread over a dozen frames.
    EXPECT_GE(framesDecoding, 3) << "spread over frames";
    EXPECT_TRUE(prepared) << "its first frame was prepared for once every picture was decoded";
    // Checked after the switch: preparation has to end with the change of scene.
    EXPECT_FALSE(d.isPreparing()) << "a scene that runs is prepared no more";
    EXPECT_NEAR(shownAt, finishingAt + 0.5, 0.04) << "the fade still carries the change";
}

// The fade's frames share the decoding evenly, with frames to spare for the rasterisations:
// about 2.2 million pixels in about a dozen frames rather than 5 frames of half a million (each
// about 5 ms on a tablet), and the frame that finds every picture decoded leaves the first
// rasterisations to the next one.
TEST_F(AppLoadingScene, TheFadeSpreadsTheDecodingEvenlyAndDecodesOrPreparesInAFrame) {
    if (!artPresent()) GTEST_SKIP() << "no generated resource tree";
    auto& cache = eng::TextureCache::getInstance();
    const std::vector<std::string> art = {"loadings/TZN/portrait/768x1024.png", "loadings/TZN/landscape/768x1024.png",
                                          "loadings/TZN/portrait/640x960.png", "loadings/TZN/portrait/1.png"};
    eng::Ref<eng::Scene> next;
    std::vector<eng::Ref<eng::Texture>> textures;
    auto& d = Director::getInstance();
    LoadingLayer* layer = enterLoading("", [&] {
        for (auto& i : art) textures.push_back(cache.addImage(i));
        next = eng::Scene::create();
        return next;
    })->layer();
    long long total = 0, most = 0;
    int decodingFrames = 0, fadeFrames = 0, lastDecodingFrame = -1, firstPreparingFrame = -1;
    for (int i = 0; i < 600 && !(next && d.getRunningScene() == next.get()); ++i) {
        // The work of one frame is the drop in undecoded pixels across its step. In the frame that
        // makes the scene the count rises instead, the difference is not positive, and the frame
        // is not taken for a decoding one.
        const long long before = cache.pendingPixels();
        d.step(kDt);
        const long long decoded = before - cache.pendingPixels();
        // Frames before the fade, or before the pictures were asked for, are left out, so the
        // frame numbers below count from the start of the fade.
        if (!layer->isFinishing() || textures.empty()) continue;
        if (decoded > 0) {
            total += decoded;
            most = std::max(most, decoded);
            ++decodingFrames;
            lastDecodingFrame = fadeFrames;
        }
        // Uses the same frame number as lastDecodingFrame above, because the counter moves on only
        // after both have been noted.
        if (firstPreparingFrame < 0 && d.isPreparing()) firstPreparingFrame = fadeFrames;
        ++fadeFrames;
    }
    ASSERT_EQ(textures.size(), art.size());
    for (auto& t : textures) EXPECT_FALSE(t->isPending());
    EXPECT_GT(total, 2000000);
    // With about 2.2 million pixels a twelfth is some 183,000. The 2048 on top allow for a share
    // that ends in the middle of a row and is carried on to its end.
    EXPECT_LE(most, total / 12 + 2048) << "an even share of a dozen frames (a row more at most)";
    EXPECT_GE(decodingFrames, 10);
    // Strictly later: preparing in the very frame that decodes the last pixels would add both
    // costs in one frame.
    EXPECT_GT(firstPreparingFrame, lastDecodingFrame) << "a frame decodes or prepares, not both";
    // The fade of 0.5 s has about 30 frames, so decoding has to be over by about the twentieth.
    EXPECT_LE(firstPreparingFrame, fadeFrames - 10) << "frames to spare for the rasterisations";
}

// The loading screen's own pictures stay decoded between screens, whatever empties the cache.
TEST_F(AppLoadingScene, TheScreensOwnPicturesStayDecoded) {
    if (!artPresent()) GTEST_SKIP() << "no generated resource tree";
    auto& cache = eng::TextureCache::getInstance();
    // Made but never run: creating the scene is enough to bring its pictures into the cache.
    auto first = makeLoadingScene({}, [] { return eng::Scene::create(); }, "");
    const std::string picture = LoadingLayer::pictureImage(loadingVariantKVR());
    auto shown = cache.getTextureForKey(picture);
    ASSERT_TRUE(shown);
    // Gives up the scene, so the screen's layers no longer hold the picture when the cache is
    // cleared.
    first = nullptr;
    cache.removeUnusedTextures();
    // Compares the objects and not just their presence: a picture removed and loaded again would
    // be a different texture.
    EXPECT_EQ(cache.getTextureForKey(picture).get(), shown.get());
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureForKey(picture).get(), shown.get());
    EXPECT_TRUE(cache.getTextureForKey(LoadingLayer::barImage(loadingVariantKVR())));
    // With the keep list emptied the same call does remove the picture, which shows that the list
    // is what protected it before.
    cache.keep({});
    cache.removeAllTextures();
    EXPECT_FALSE(cache.getTextureForKey(picture));
}
