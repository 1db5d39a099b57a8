/*
 * Keeps a program-wide table of scene factories by name, plus one factory for the loading scene,
 * and builds scenes from them. createScene looks a name up and builds through makeScene, which
 * turns a failed build into null. makeLoadingScene hands the next scene's factory to the loading
 * scene, or builds that scene directly when no loading scene is set.
 */
#include "framework/SceneRegistry.h"

#include <algorithm>
#include <map>

#include "native/Global.h"

namespace {
// Function-local so that registrations from static initialisers of other files find it built.
std::map<std::string, SceneFactory>& scenes() {
    static std::map<std::string, SceneFactory> m;
    return m;
}

LoadingFactory& loading() {
    static LoadingFactory f;
    return f;
}
} // namespace

// A second registration under the same name replaces the first.
void registerScene(const std::string& name, SceneFactory factory) { scenes()[name] = std::move(factory); }

// A name stored with an empty factory counts as not registered.
bool isSceneRegistered(const std::string& name) {
    auto it = scenes().find(name);
    return it != scenes().end() && it->second;
}

void unregisterScene(const std::string& name) { scenes().erase(name); }

std::string resolveSceneName(const std::string& name) {
    if (name.empty()) return "";
    // The exact name wins when both it and its prefixed form are registered.
    if (isSceneRegistered(name)) return name;
    if (isSceneRegistered("scene_" + name)) return "scene_" + name;
    return "";
}

eng::Ref<eng::Scene> createScene(const std::string& name) {
    auto it = scenes().find(name);
    if (it == scenes().end() || !it->second) {
        G::log("scene not registered: %s", name.c_str());
        return nullptr;
    }
    eng::Ref<eng::Scene> scene = makeScene(it->second);
    // Logs and the monkey tell scenes by it.
    if (scene && scene->getName().empty()) scene->setName(name);
    return scene;
}

namespace {
struct NamedSceneFactory {
    std::string name;
    std::function<void()> before;
    // The name is looked up at each call, so the factory may be made before its scene is
    // registered. The step before runs first, even if the lookup then fails.
    eng::Ref<eng::Scene> operator()() const {
        if (before) before();
        return createScene(name);
    }
};
} // namespace

SceneFactory sceneFactory(const std::string& name, std::function<void()> before) {
    return NamedSceneFactory{name, std::move(before)};
}


eng::Ref<eng::Scene> makeScene(const SceneFactory& factory) {
    if (!factory) return nullptr;
    eng::Ref<eng::Scene> scene;
    if (!G::runGuarded([&] { scene = factory(); })) return nullptr;
    return scene;
}

void setLoadingScene(LoadingFactory factory) { loading() = std::move(factory); }
bool hasLoadingScene() { return bool(loading()); }

eng::Ref<eng::Scene> makeLoadingScene(const PreloadList& preload, SceneFactory next, const std::string& adCode) {
    // Here next is only passed on, not called.
    if (loading()) return loading()(preload, std::move(next), adCode);
    G::log("scene not registered: %s", "scene_loading");
    return makeScene(next);
}
