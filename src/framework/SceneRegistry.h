#pragma once
// Scenes reach each other by global name ("scene_home", "scene_makeup", ...), so that no scene
// includes another scene's header.
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "framework/PreloadList.h"

using SceneFactory = std::function<eng::Ref<eng::Scene>()>;

void registerScene(const std::string& name, SceneFactory factory);
bool isSceneRegistered(const std::string& name);
// Null, with a log line, when nothing is registered under the name. A scene its maker left
// unnamed takes the name.
eng::Ref<eng::Scene> createScene(const std::string& name);
// A factory that makes the scene registered under a name (after a step of its own, when given).
SceneFactory sceneFactory(const std::string& name, std::function<void()> before = {});
// Runs a scene factory; an error while the scene is built is logged through the top-level
// error handler and gives null, so that a broken scene never ends the game.
eng::Ref<eng::Scene> makeScene(const SceneFactory& factory);
void unregisterScene(const std::string& name); // tests
// The registered name a short name stands for: the name itself, else "scene_" + name
// ("home" finds "scene_home"); empty when neither is registered.
std::string resolveSceneName(const std::string& name);

// For a static initialiser in a scene's source file:
//   static SceneRegistration reg("scene_home", [] { return HomeScene::create(); });
struct SceneRegistration {
    SceneRegistration(const std::string& name, SceneFactory factory) { registerScene(name, std::move(factory)); }
};

// The loading scene ("scene_loading"), installed by the application: preload list, a function
// that makes the next scene, and an ad code ("CBCP", "FULLAD" or empty).
using LoadingFactory = std::function<eng::Ref<eng::Scene>(const PreloadList&, SceneFactory next,
                                                           const std::string& adCode)>;
void setLoadingScene(LoadingFactory factory);
bool hasLoadingScene();
// Without a registered loading scene the next scene is made at once (and logged).
eng::Ref<eng::Scene> makeLoadingScene(const PreloadList& preload, SceneFactory next, const std::string& adCode = "");
struct LoadingSceneRegistration {
    explicit LoadingSceneRegistration(LoadingFactory factory) { setLoadingScene(std::move(factory)); }
};
