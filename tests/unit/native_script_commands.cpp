// The native views' commands of the play scripts: "alert" and "ad".
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app_support.h"
#include "engine/backend/Application.h"
#include "engine/backend/LogRecorder.h"
#include "engine/backend/ScriptDriver.h"
#include "framework/Layer.h"
#include "native/AdsPopupManager.h"
#include "native/AlertView.h"
#include "native/ScriptCommands.h"
#include "native/Utils.h"

using eng::backend::ScriptDriver;

namespace {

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
        native_script::registerCommands();
    }
    void TearDown() override {
        ScriptDriver::setAlertAnswerer(nullptr);
        ScriptDriver::removeCommand("ad");
        ads::AdsPopupManager::install(nullptr);
        recorder.reset();
        app.reset();
        AppTest::TearDown();
    }
    // 0 when the script held; the driver's message otherwise.
    std::string run(const std::string& text) {
        ScriptDriver driver(*app, *recorder);
        std::istringstream in(text);
        return driver.run(in, "t.script") == 0 ? "" : driver.error();
    }
    std::unique_ptr<eng::backend::Application> app;
    std::unique_ptr<eng::backend::LogRecorder> recorder;
};

TEST_F(NativeScriptCommands, AlertAnswersTheDialogOnScreen) {
    std::vector<std::string> answers;
    EXPECT_NE(run("alert yes\n").find("no dialog is on screen"), std::string::npos);
    Utils::sharedUtils().startAlertView("Reset", "Start again?", "Yes", "No",
                                        [&answers](const std::string& a) { answers.push_back(a); });
    EXPECT_EQ(run("alert cancel\nwait 0.1\nexpect-log alert answered: alertViewCancel\n"), "");
    EXPECT_EQ(answers, std::vector<std::string>{"alertViewCancel"});
    Utils::sharedUtils().startAlertView("Reset", "Start again?", "Yes", "No",
                                        [&answers](const std::string& a) { answers.push_back(a); });
    EXPECT_EQ(run("alert yes\nwait 0.1\n"), "");
    EXPECT_EQ(answers, (std::vector<std::string>{"alertViewCancel", "alertViewYes"}));
}

TEST_F(NativeScriptCommands, AdPlaysThePlayersPartOnTheSimulatedNetwork) {
    // The desktop placeholder has no views to close.
    EXPECT_NE(run("ad close\n").find("no simulated ad network"), std::string::npos);

    ads::SimulatedAdNetwork::Settings s;
    s.showDelay = 0.5f;
    auto net = std::make_unique<ads::SimulatedAdNetwork>(s);
    std::vector<std::string> events;
    net->registerScriptCallback([&events](const std::string& e, const std::string&) { events.push_back(e); });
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
    EXPECT_EQ(run("ad banner\nad ok\n"), "");
    const std::vector<std::string> expect = {"newsblastDidShow",      "newsblastDidClickCancel",
                                             "interstitialDidShow",   "interstitialDidDismiss",
                                             "willPresentModalViewForBanner", "didDismissModalViewForBanner"};
    EXPECT_EQ(events, expect);
}

} // namespace
