// Native work handed back to the frame loop: game-time timers pause with the game, native
// answers go on with the platform's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app_support.h"
#include "engine/backend/Application.h"
#include "engine/backend/Backend.h"
#include "native/MainLoop.h"

namespace {

class NativeMainLoop : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        eng::Director::getInstance().runScene(eng::Scene::create());
        app = std::make_unique<eng::backend::Application>(std::make_unique<eng::backend::HeadlessBackend>(), false);
        app->onFrame = [] { mainloop::pumpNative(); };
    }
    void TearDown() override {
        eng::Director::getInstance().resume();
        app.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<eng::backend::Application> app;
    std::vector<std::string> ran;
};

TEST_F(NativeMainLoop, PostedAnswersAndPollersRunWhileTheGameIsPausedTimersWait) {
    auto& d = eng::Director::getInstance();
    int polls = 0;
    mainloop::addTimer(0.05f, [this] { ran.push_back("timer"); });
    d.pause();
    mainloop::post([this] { ran.push_back("posted"); });
    mainloop::addPoller([this, &polls] {
        ran.push_back("poll");
        return ++polls == 2;
    });
    app->runFrames(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"posted", "poll", "poll"}));
    // Back in play, game time moves again and the timer's 0.05 s pass.
    d.resume();
    app->runFrames(4);
    EXPECT_EQ(ran.back(), "timer");
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "timer"), 1);
}

TEST_F(NativeMainLoop, WorkRunsOnceAFrameWhetherThePlatformOrTheGamePumpsIt) {
    int work = 0;
    mainloop::addFrameWork("test-once", [&work] { ++work; });
    mainloop::addFrameWork("test-once", [&work] { work += 100; }); // the name is taken
    app->runFrames(5);
    EXPECT_EQ(work, 5);
    // Without the platform loop (a bare Director), the game's scheduler pumps it.
    for (int i = 0; i < 3; ++i) eng::Director::getInstance().step(1.f / 60);
    EXPECT_EQ(work, 8);
    // Paused and without the platform loop, nothing runs: that is what the platform hook is for.
    eng::Director::getInstance().pause();
    eng::Director::getInstance().step(1.f / 60);
    EXPECT_EQ(work, 8);
    app->runFrame();
    EXPECT_EQ(work, 9);
    mainloop::removeFrameWork("test-once");
    app->runFrame();
    EXPECT_EQ(work, 9);
}

} // namespace
