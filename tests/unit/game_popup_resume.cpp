// The resume-loading screen: its interstitial request, the wait with its one retry per run,
// the banner it hides and brings back, and its ending by the start-up.
#include "app/Startup.h"
#include "app/loading/LoadingScene.h"
#include "app/common.h"
#include "game/config_popup.h"
#include "game_menu_fixture.h"

using namespace eng;
using menutest::MenuTest;

namespace {

// Holds a running scene with a banner showing, moves game time in steps and sends advertising
// events by hand. The ads object records each request with its time, so tests can check both that
// a request was made and when.
class Resume : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        useDevice(640, 960);
        picture("menu/loadingbg/ios/i4.png", 640, 960);
        picture("menu/loadingbg/android/i5.png", 640, 1136);
        scene = GameScene::create();
        scene->addChild(Layer::create());
        Director::getInstance().runScene(scene);
        frames(1);
        // Set before any screen is created, as what the screen hides and gives back depends on
        // whether a banner was showing.
        ads.banner = true;
    }
    void TearDown() override {
        scene = nullptr;
        MenuTest::TearDown();
    }
    // Looks only in the fixture's scene. A test that makes another scene the running one has to
    // look there itself.
    bool isUp() const { return scene->getChildByTag(config_popup::kResumeLoadingTag) != nullptr; }
    void adEvent(const std::string& e) {
        // Fetched anew for each event, because the running scene can change within a test.
        auto* h = runningSceneAdHandler();
        ASSERT_TRUE(h && *h);
        (*h)(e);
    }
    // Game time of each request of an operation, relative to t0.
    std::vector<double> callTimes(const std::string& op, double t0) const {
        std::vector<double> out;
        for (auto& c : ads.calls)
            if (c.first == op) out.push_back(c.second - t0);
        return out;
    }
    Ref<GameScene> scene;
};

TEST_F(Resume, ShownInterstitialEndsTheScreenAtTheNextTickAndDismissalBringsTheBannerBack) {
    const double t0 = now();
    config_popup::createResumeLoading("FULLAD");
    ASSERT_TRUE(isUp());
    Node* popup = scene->getChildByTag(config_popup::kResumeLoadingTag);
    EXPECT_EQ(popup->getLocalZOrder(), 10);
    EXPECT_EQ(popup->getPosition(), G::canvasCenter);
    EXPECT_TRUE(G::ADLoadingCall);
    EXPECT_FALSE(ads.banner);
    // The two waits bracket the request's moment, 0.5 s: nothing yet at 0.45 s, one request by
    // 0.55 s.
    seconds(0.45f);
    EXPECT_TRUE(callTimes("showInterstitial", t0).empty());
    seconds(0.1f);
    EXPECT_EQ(callTimes("showInterstitial", t0).size(), 1u);
    seconds(0.65f); // 1.2 s
    adEvent("interstitialDidShow");
    // The event alone does not remove the screen; the next tick, within 0.1 s, does.
    EXPECT_TRUE(isUp());
    seconds(0.1f);
    EXPECT_FALSE(isUp());
    EXPECT_FALSE(G::ADLoadingCall);
    // The advertisement still covers the game, so the banner stays away until the dismissal is
    // reported.
    EXPECT_FALSE(ads.banner);
    adEvent("interstitialDidDismiss");
    EXPECT_TRUE(ads.banner);
    EXPECT_EQ(adCalls("showBannerAd"), 1);
    // A later dismissal has nothing more to restore.
    adEvent("interstitialDidDismiss");
    EXPECT_EQ(adCalls("showBannerAd"), 1);
    EXPECT_FALSE(adretry::isUsed());
}

TEST_F(Resume, NeverShownFirstTimeRetriesAfterThreeSecondsAndEndsAfterSix) {
    const double t0 = now();
    config_popup::createResumeLoading("CBCP");
    // Without an event the first wait ends at 3 s, where the one retry asks again and starts a
    // second wait of 3 s. Stopping at 5.9 s and then at 6.1 s brackets the end.
    seconds(5.9f);
    EXPECT_TRUE(isUp());
    const std::vector<double> calls = callTimes("showInterstitialCrossPromote", t0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0], 0.5, 0.02);
    EXPECT_NEAR(calls[1], 3.0, 0.05);
    EXPECT_TRUE(adretry::isUsed());
    EXPECT_FALSE(ads.banner);
    seconds(0.2f);
    EXPECT_FALSE(isUp());
    // No advertisement appeared, so no dismissal will come, and the banner has to return with the
    // screen's end.
    EXPECT_TRUE(ads.banner);
    EXPECT_FALSE(G::ADLoadingCall);
    EXPECT_TRUE(callTimes("showInterstitial", t0).empty());
}

TEST_F(Resume, RetryAlreadyUsedEndsAfterThreeSecondsWithTheBannerBackAtOnce) {
    // The result must be true, which also shows that the test starts with the retry unused.
    ASSERT_TRUE(adretry::tryUse()); // a loading screen used it earlier in the run
    const double t0 = now();
    config_popup::createResumeLoading("FULLAD");
    seconds(2.9f);
    EXPECT_TRUE(isUp());
    EXPECT_FALSE(ads.banner);
    seconds(0.2f);
    EXPECT_FALSE(isUp());
    EXPECT_TRUE(ads.banner);
    EXPECT_EQ(callTimes("showInterstitial", t0).size(), 1u);
}

TEST_F(Resume, AnotherAdCodeEndsAtTheFirstTickWithoutARequest) {
    config_popup::createResumeLoading("NOAD");
    EXPECT_TRUE(isUp());
    // Just past the first tick at 0.1 s; the further second then passes the 0.5 s mark at which a
    // request would be due.
    seconds(0.12f);
    EXPECT_FALSE(isUp());
    seconds(1);
    EXPECT_EQ(adCalls("showInterstitial") + adCalls("showInterstitialCrossPromote"), 0);
}

TEST_F(Resume, ABridgeThatCannotShowFullScreenAdsEndsTheScreenAtTheFirstTick) {
    // This takes the place of the fixture's recording bridge, so the test can judge only by the
    // screen, the global flag and the retry.
    ads::AdsPopupManager::install(std::make_unique<ads::DesktopAdsPlaceholder>());
    config_popup::createResumeLoading("FULLAD");
    EXPECT_TRUE(isUp());
    seconds(0.12f);
    EXPECT_FALSE(isUp());
    EXPECT_FALSE(G::ADLoadingCall);
    EXPECT_FALSE(adretry::isUsed());
}

TEST_F(Resume, NoBannerShowingIsNeverShownAgain) {
    ads.banner = false;
    // With the retry used up the screen ends after 3 s, so the 4 s below are enough.
    adretry::tryUse();
    config_popup::createResumeLoading("FULLAD");
    seconds(4);
    EXPECT_FALSE(isUp());
    adEvent("interstitialDidDismiss");
    EXPECT_EQ(adCalls("showBannerAd"), 0);
    // A banner that was not showing is not hidden either, so there is nothing to restore on the
    // dismissal.
    EXPECT_EQ(adCalls("hideBannerAd"), 0);
}

TEST_F(Resume, TheStartUpEndsTheScreenThroughTheGlobalAndANewOneCanStart) {
    config_popup::createResumeLoading("FULLAD");
    ASSERT_TRUE(G::ADLoadingCallFunc);
    // The screen is gone as soon as this call returns; the check that follows lets no frame pass.
    G::ADLoadingCallFunc();
    EXPECT_FALSE(isUp());
    EXPECT_FALSE(G::ADLoadingCall);
    // Ended before its 0.5 s: no request is made.
    seconds(1);
    EXPECT_EQ(adCalls("showInterstitial"), 0);
    config_popup::createResumeLoading("FULLAD");
    EXPECT_TRUE(isUp());
    EXPECT_TRUE(G::ADLoadingCall);
    G::ADLoadingCallFunc();
    G::ADLoadingCallFunc(); // twice is harmless
    EXPECT_FALSE(isUp());
}

TEST_F(Resume, TheScreenSwallowsEveryTouchWhileItStands) {
    auto* rootLayer = dynamic_cast<Layer*>(scene->getChildren().front().get());
    ASSERT_NE(rootLayer, nullptr);
    int reached = 0;
    rootLayer->touchBeganHandler = [&reached](Layer*, float, float) { ++reached; };
    rootLayer->enableTouchDispatching(true);
    tap(Vec2(320, 480));
    // Shows first that the layer can be reached at all; otherwise an unchanged count below would
    // prove nothing.
    ASSERT_EQ(reached, 1);
    // Using the retry shortens the screen's life to 3 s: the three taps take 1.5 s of it, and 3 s
    // more are sure to outlast it.
    adretry::tryUse();
    config_popup::createResumeLoading("FULLAD");
    for (Vec2 p : {Vec2(320, 480), Vec2(5, 5), Vec2(600, 900)}) {
        tap(p);
        seconds(0.5f);
    }
    EXPECT_EQ(reached, 1);
    seconds(3);
    ASSERT_FALSE(isUp());
    tap(Vec2(320, 480));
    EXPECT_EQ(reached, 2) << "ended, the scene takes touches again";
}

TEST_F(Resume, OverALoadingSceneBothHearTheAdvertisingEvents) {
    installLoadingScene(buildLoadingFolder());
    auto next = GameScene::create();
    Ref<Scene> made = makeLoadingScene({}, [next] { return Ref<Scene>(next); }, "FULLAD");
    auto* loading = dynamic_cast<LoadingScene*>(made.get());
    ASSERT_NE(loading, nullptr);
    Director::getInstance().replaceScene(made);
    frames(2);
    config_popup::createResumeLoading("FULLAD");
    ASSERT_NE(made->getChildByTag(config_popup::kResumeLoadingTag), nullptr);
    seconds(1.6f);
    // One event has two listeners here: the loading layer notes that the advertisement is shown,
    // and the resume screen ends at its next tick.
    adEvent("interstitialDidShow");
    EXPECT_TRUE(loading->layer()->isAdShown());
    seconds(0.15f);
    EXPECT_EQ(made->getChildByTag(config_popup::kResumeLoadingTag), nullptr);
    EXPECT_FALSE(G::ADLoadingCall);
    seconds(0.6f);
    EXPECT_EQ(Director::getInstance().getRunningScene(), next.get()) << "the loading scene did not wait its full time";
    installLoadingScene("");
}

TEST_F(Resume, AndroidUsesItsOwnPicture) {
    useDevice(640, 1136, TargetPlatform::Android);
    config_popup::createResumeLoading("FULLAD");
    auto* popup = dynamic_cast<SpriteLayer*>(scene->getChildByTag(config_popup::kResumeLoadingTag));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getSprite(), nullptr);
    EXPECT_NE(popup->getSprite()->getTexture()->getPath().find("menu/loadingbg/android/i5.png"),
              std::string::npos);
}

TEST_F(Resume, ASceneReplacedUnderTheScreenEndsItAndGivesTheBannerBack) {
    config_popup::createResumeLoading("FULLAD");
    // Long enough for the request at 0.5 s to have gone out, which is the single one counted at
    // the end.
    seconds(1);
    EXPECT_FALSE(ads.banner);
    Director::getInstance().replaceScene(GameScene::create());
    frames(2);
    EXPECT_FALSE(G::ADLoadingCall);
    EXPECT_TRUE(ads.banner);
    // The start-up may still call the ending; it has nothing left to do.
    ASSERT_TRUE(G::ADLoadingCallFunc);
    G::ADLoadingCallFunc();
    // This passes the 3 s mark at which the retry would come. The count staying at 1 and the retry
    // staying unused show that the screen's timing ended with its scene.
    seconds(6);
    EXPECT_EQ(adCalls("showInterstitial"), 1);
    EXPECT_FALSE(adretry::isUsed());
}

TEST_F(Resume, TheForegroundHandlerLaysThisScreen) {
    // Installed when the game's modules load, before start-up runs.
    const auto& show = G::resumeLoadingPopup();
    ASSERT_TRUE(show);
    // Goes through the registered function instead of calling createResumeLoading() by name, so it
    // checks the registration as well as the screen.
    show("FULLAD");
    EXPECT_TRUE(isUp());
    EXPECT_TRUE(G::ADLoadingCall);
}

TEST_F(Resume, WithoutARunningSceneNothingHappens) {
    Director::reset();
    config_popup::createResumeLoading("FULLAD");
    // The flag must stay down, as there would be no screen whose end could clear it.
    EXPECT_FALSE(G::ADLoadingCall);
    EXPECT_TRUE(logHas("createResumeLoading: no running scene"));
}

} // namespace
