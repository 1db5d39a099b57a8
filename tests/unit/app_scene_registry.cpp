/*
 * Checks how scenes are registered, looked up by name and built. Factories go into a registry
 * shared between tests; resolveSceneName finds the full name, createScene builds from it, and
 * sceneFactory wraps a name for makeScene to run later. Failures show up as a null scene, some
 * with a log line.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app_support.h"
#include "framework/SceneRegistry.h"

namespace {

class AppSceneRegistry : public AppTest {
  protected:
    // Runs after each test, whichever names it registered. Some factories capture test locals by
    // reference, so none may stay registered.
    void TearDown() override {
        unregisterScene("scene_probe");
        unregisterScene("probe_plain");
        unregisterScene("scene_broken");
        AppTest::TearDown();
    }
};

TEST_F(AppSceneRegistry, NamesResolveWithOrWithoutThePrefix) {
    registerScene("scene_probe", [] { return eng::Ref<eng::Scene>(GameScene::create()); });
    registerScene("probe_plain", [] { return eng::Scene::create(); });
    struct Case {
        const char* asked;
        const char* found;
    };
    // An unknown or empty name resolves to an empty string.
    for (const Case& c : {Case{"probe", "scene_probe"}, Case{"scene_probe", "scene_probe"},
                          Case{"probe_plain", "probe_plain"}, Case{"nothing", ""}, Case{"", ""}}) {
        EXPECT_EQ(resolveSceneName(c.asked), c.found) << c.asked;
    }
    EXPECT_TRUE(createScene("scene_probe"));
    // createScene wants the exact registered name; the prefix is added by resolveSceneName alone.
    EXPECT_FALSE(createScene("probe"));
    EXPECT_TRUE(log.has("scene not registered: probe"));
}

TEST_F(AppSceneRegistry, ASceneThatThrowsWhileBuiltGivesNullAndAFramedError) {
    registerScene("scene_broken", []() -> eng::Ref<eng::Scene> { throw std::runtime_error("no art"); });
    EXPECT_FALSE(createScene("scene_broken"));
    EXPECT_TRUE(log.has("ERROR: no art"));
    // An empty factory yields null instead of being called.
    EXPECT_FALSE(makeScene(nullptr));
    EXPECT_TRUE(makeScene([] { return eng::Scene::create(); }));
}

TEST_F(AppSceneRegistry, ANamedFactoryRunsItsOwnStepFirst) {
    std::vector<std::string> order;
    registerScene("scene_probe", [&] {
        order.push_back("made");
        return eng::Ref<eng::Scene>(GameScene::create());
    });
    SceneFactory named = sceneFactory("scene_probe", [&] { order.push_back("step"); });
    EXPECT_TRUE(order.empty()) << "making the factory runs nothing";
    EXPECT_TRUE(makeScene(named));
    EXPECT_EQ(order, (std::vector<std::string>{"step", "made"}));
    // The step is optional.
    EXPECT_TRUE(makeScene(sceneFactory("scene_probe")));
}

} // namespace
