// The program: the engine's runner with the device options, then the start-up routine.
#include <cstdio>

#include "app/DeviceOptions.h"
#include "app/MonkeyGuide.h"
#include "app/Startup.h"
#include "app/common.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/backend/Runner.h"
#include "engine/backend/ScriptDriver.h"
#include "engine/backend/TestScene.h"
#include "engine/render/Renderer.h"
#include "framework/SceneRegistry.h"
#include "native/GameInfo.h"
#include "native/HttpClient.h"
#include "native/Language.h"
#include "native/MainLoop.h"
#include "native/ScriptCommands.h"
#include "native/Utils.h"

int main(int argc, char** argv) {
    static G::DeviceOptions device;
    eng::backend::RunHooks hooks;
    hooks.addOptions = [](eng::backend::OptionParser& p) { G::addDeviceOptions(p, device); };
    hooks.version = G::kVersion;
    hooks.configure = [](const eng::backend::RunOptions& run) {
        // Without --resources: the tree installed with the program, or the build tree's.
        if (run.resources.empty())
            if (std::string root = G::defaultResourceRoot(); !root.empty()) eng::FileUtils::getInstance().setResourceRoot(root);
        G::applyDeviceOptions(device, run);
    };
    hooks.start = [](eng::backend::Application& app, const eng::backend::RunOptions& run) {
        if (!run.scene.empty() && run.scene != "engine_test" && resolveSceneName(run.scene).empty()) {
            eng::log("unknown scene \"%s\": no scene is registered under that name", run.scene.c_str());
            std::fprintf(stderr, "sweetcafe: unknown scene \"%s\"\n", run.scene.c_str());
            app.exitWith(1);
            return;
        }
        G::seedReplayRandomness(run);
        http::removeLeftoverParts();
        G::removeLeftoverPhotoFiles();
        // A scripted or random run taps links out too; no browser opens on the machine running it.
        if (run.simulated() && !run.window)
            Utils::setUrlLauncher([](const std::string&, const std::string& url) {
                eng::log("openURL: not opened in a simulated run: %s", url.c_str());
                return true;
            });
        // Transfers and native answers go on while the game is paused (an interstitial is up).
        app.onFrame = [] { mainloop::pumpNative(); };
        eng::log("[i18n] language: %s", i18n::language().c_str());
        G::loadCommonServices();
        G::installAdvertising(device);
        native_script::noteAlbumAtStart();
        G::setFallbackFirstScene([] { return eng::backend::createTestScene(); });
        if (run.scene == "engine_test") G::setFirstScene([] { return eng::backend::createTestScene(); });
        else if (!run.scene.empty()) {
            const std::string name = resolveSceneName(run.scene);
            G::setFirstScene(sceneFactory(name));
        }
        // The first scene's pictures are decoded side by side, not one after another.
        auto& cache = eng::TextureCache::getInstance();
        const bool deferred = cache.deferDecoding(true);
        G::startup();
        cache.deferDecoding(deferred);
        cache.decodeAllPending(eng::Renderer::bandCount());
        // Every change of scene shows the loading screen: its pictures are decoded (and kept)
        // and rasterised over the first scene's first frames rather than in its own first
        // frame. Made without decoding anything, so that the start costs nothing for it.
        if (hasLoadingScene()) {
            cache.deferDecoding(true);
            eng::Ref<eng::Scene> loading = makeLoadingScene(PreloadList{}, nullptr);
            cache.deferDecoding(deferred);
            if (loading) app.prepareAhead(loading);
        }
        if (G::onApplicationDidFinishLaunching) G::onApplicationDidFinishLaunching();
        app.onEnterBackground = [] {
            if (G::onApplicationDidEnterBackground) G::onApplicationDidEnterBackground();
        };
        app.onEnterForeground = [] {
            if (G::onApplicationWillEnterForeground) G::onApplicationWillEnterForeground();
        };
    };
    hooks.monkeyGuide = G::monkeyView;
    // Before the command line is read, so that --help lists them.
    native_script::registerCommands();
    const int status = eng::backend::run(argc, argv, hooks);
    // Downloads still under way leave nothing behind.
    http::shutdown();
    return status;
}
