// The native views' commands of the play scripts: "alert", "ad" and the photo album's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app_support.h"
#include "engine/ImageIO.h"
#include "engine/backend/Application.h"
#include "engine/backend/LogRecorder.h"
#include "engine/backend/ScriptDriver.h"
#include "framework/Layer.h"
#include "native/AdsPopupManager.h"
#include "native/AlertView.h"
#include "native/ScriptCommands.h"
#include "native/Utils.h"
#include "test_environment.h"

using eng::backend::ScriptDriver;

namespace {

// Scripts run against one application and one log recorder that last for the whole test, while
// run() makes a new driver for each text. A dialog or advertisement opened from C++ between two
// scripts is therefore still there when the next script acts on it.
class NativeScriptCommands : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useDevice({960, 640}, eng::TargetPlatform::IPhone);
        auto s = GameScene::create();
        s->addChild(Layer::create());
        eng::Director::getInstance().runScene(s);
        app = std::make_unique<eng::backend::Application>(std::make_unique<eng::backend::HeadlessBackend>(), false);
        recorder = std::make_unique<eng::backend::LogRecorder>();
        // The commands go into ScriptDriver's static registry and not into a single driver, so
        // TearDown has to take each name out again or it would stay registered after this fixture
        // is gone.
        native_script::registerCommands();
    }
    void TearDown() override {
        ScriptDriver::setAlertAnswerer(nullptr);
        ScriptDriver::removeCommand("ad");
        for (const char* c : {"expect-photos", "expect-photo", "photo-shot"}) ScriptDriver::removeCommand(c);
        ads::AdsPopupManager::install(nullptr);
        recorder.reset();
        app.reset();
        AppTest::TearDown();
    }
    // 0 when the script held; the driver's message otherwise.
    std::string run(const std::string& text) {
        // A script that held gives the empty string. Tests compare with "" for success and search
        // the returned text when a script must fail.
        ScriptDriver driver(*app, *recorder);
        std::istringstream in(text);
        return driver.run(in, "t.script") == 0 ? "" : driver.error();
    }
    std::unique_ptr<eng::backend::Application> app;
    std::unique_ptr<eng::backend::LogRecorder> recorder;
};

TEST_F(NativeScriptCommands, AlertAnswersTheDialogOnScreen) {
    std::vector<std::string> answers;
    // Answering with nothing on screen has to fail the script, otherwise a play script could pass
    // without its dialog ever opening.
    EXPECT_NE(run("alert yes\n").find("no dialog is on screen"), std::string::npos);
    Utils::sharedUtils().startAlertView("Reset", "Start again?", "Yes", "No",
                                        [&answers](const std::string& a) { answers.push_back(a); });
    // The short wait lets frames run, so that the answer has reached both the log and the callback
    // before they are checked.
    EXPECT_EQ(run("alert cancel\nwait 0.1\nexpect-log alert answered: alertViewCancel\n"), "");
    EXPECT_EQ(answers, std::vector<std::string>{"alertViewCancel"});
    Utils::sharedUtils().startAlertView("Reset", "Start again?", "Yes", "No",
                                        [&answers](const std::string& a) { answers.push_back(a); });
    EXPECT_EQ(run("alert yes\nwait 0.1\n"), "");
    // The list is shared by both dialogs, so comparing all of it also shows that neither callback
    // ran twice.
    EXPECT_EQ(answers, (std::vector<std::string>{"alertViewCancel", "alertViewYes"}));
}

TEST_F(NativeScriptCommands, AdPlaysThePlayersPartOnTheSimulatedNetwork) {
    // The desktop placeholder has no views to close.
    EXPECT_NE(run("ad close\n").find("no simulated ad network"), std::string::npos);

    ads::SimulatedAdNetwork::Settings s;
    // Views appear half a second after they are asked for; the scripts below wait 0.6 s before
    // closing one.
    s.showDelay = 0.5f;
    auto net = std::make_unique<ads::SimulatedAdNetwork>(s);
    std::vector<std::string> events;
    net->registerScriptCallback([&events](const std::string& e, const std::string&) { events.push_back(e); });
    // The install call takes ownership, so this plain pointer is the only way left to reach the
    // network. It must not be used after another network is installed.
    auto* raw = net.get();
    ads::AdsPopupManager::install(std::move(net));

    EXPECT_NE(run("ad close\n").find("no full-screen advertisement on screen"), std::string::npos);
    EXPECT_NE(run("ad banner\n").find("no banner on screen"), std::string::npos);
    EXPECT_NE(run("ad twice\n").find("expects close, ok, cancel or banner"), std::string::npos);
    EXPECT_NE(run("ad\n").find("expects"), std::string::npos);

    raw->showNewsBlast();
    EXPECT_EQ(run("wait 0.6\nad cancel\n"), "");
    raw->showInterstitial();
    EXPECT_EQ(run("wait 0.6\nad close\n"), "");
    raw->showBannerAd();
    // The banner needs no wait: the first command opens its modal view and the second ends it,
    // which gives the last two events of the list.
    EXPECT_EQ(run("ad banner\nad ok\n"), "");
    const std::vector<std::string> expect = {"newsblastDidShow",      "newsblastDidClickCancel",
                                             "interstitialDidShow",   "interstitialDidDismiss",
                                             "willPresentModalViewForBanner", "didDismissModalViewForBanner"};
    EXPECT_EQ(events, expect);
}

// A picture of the visible 960 x 640 area: its left half one colour, its right half another.
void halves(const std::string& path, uint32_t left, uint32_t right, bool jpeg) {
    std::vector<uint32_t> px(960 * 640);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 960; ++x) px[size_t(y) * 960 + size_t(x)] = x < 480 ? left : right;
    // ASSERT_TRUE returns from this helper only. A failed write is recorded, but the calling test
    // goes on. The stride is given in bytes, four for each pixel.
    ASSERT_TRUE(jpeg ? eng::imageio::writeJpeg(path, px.data(), 960, 640, 960 * 4, 90)
                     : eng::imageio::writePng(path, px.data(), 960, 640, 960 * 4));
}

TEST_F(NativeScriptCommands, PhotoChecksCountThisRunsPhotosAndCompareTheNewestWithAShot) {
    namespace fs = std::filesystem;
    // The process number keeps test programs running side by side out of each other's album.
    const fs::path dir = fs::temp_directory_path() / ("cafe-album-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Utils::setPhotosAlbumBase(dir.string());
    const fs::path album = Utils::photosAlbumFolder();
    EXPECT_NE(run("expect-photo shot.png 100 100 same\n").find("no photo in"), std::string::npos);
    fs::create_directories(album);
    halves((album / "photo-1.jpg").string(), 0xff0000ffu, 0xff0000ffu, true); // from an earlier run
    // The count starts here, with photo-1 already in the album. It therefore gives 0 now and 1
    // once photo-2 is written.
    native_script::noteAlbumAtStart();
    EXPECT_EQ(run("expect-photos 0\n"), "");
    halves((album / "photo-2.jpg").string(), 0xffff0000u, 0xff0000ffu, true); // red | blue
    const std::string shot = (dir / "shot.png").string();
    halves(shot, 0xffff0000u, 0xff00ff00u, false); // red | green
    EXPECT_EQ(run("expect-photos 1\n"), "");
    EXPECT_NE(run("expect-photos 2\n").find("this run saved 1 photos"), std::string::npos);
    // Pictures change colour at x = 480: at x = 100 both are red, at x = 800 the photo is blue and
    // the shot green.
    EXPECT_EQ(run("expect-photo " + shot + " 100 100 same 800 100 differs 100 600 same\n"), "");
    EXPECT_NE(run("expect-photo " + shot + " 800 100 same\n").find("at (800, 100) the photo differs from"),
              std::string::npos);
    EXPECT_NE(run("expect-photo " + shot + " 5000 100 same\n").find("lies outside the pictures"), std::string::npos);
    EXPECT_NE(run("expect-photo " + shot + " 100 100 maybe\n").find("expects X Y same|differs"), std::string::npos);
    EXPECT_NE(run("expect-photo " + shot + " 100\n").find("expects a screenshot file and points"), std::string::npos);
    // The newest photo, written as a PNG to look at.
    const std::string look = (dir / "look.png").string();
    EXPECT_EQ(run("photo-shot " + look + "\n"), "");
    EXPECT_TRUE(fs::exists(look));
    // The base folder is a static setting, so it goes back to the test environment's album before
    // the temporary one is deleted.
    Utils::setPhotosAlbumBase(testenv::albumBase());
    fs::remove_all(dir);
}

} // namespace
