/*
 * Brings the game up in a fixed order, then answers lifecycle and advertising events. startup runs
 * startupSteps under an error guard: screen geometry, search paths, configuration, preloads,
 * lifecycle handlers, loading scene, first scene and finally advertising. After that, control
 * enters through the three handler variables and onAdEvent, which share the adPresented flag. The
 * scene factories are slots that must be filled before start-up to have an effect, while the popup
 * hook is read only on a return to the foreground.
 */
#include "app/Startup.h"

#include "app/ConfigCSV.h"
#include "app/GameScene.h"
#include "app/common.h"
#include "app/config_preload.h"
#include "app/loading/LoadingScene.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "framework/Layer.h"
#include "native/AdsPopupManager.h"
#include "native/Analytics.h"
#include "native/Global.h"
#include "native/Language.h"
#include "native/Overlay.h"
#include "native/Utils.h"

namespace G {

std::function<void()> onApplicationDidFinishLaunching;
std::function<void()> onApplicationWillEnterForeground;
std::function<void()> onApplicationDidEnterBackground;

namespace {
std::shared_ptr<ConfigCSV> config;
// Changes on the Android variant only: set when an advertisement shows, cleared by its dismissal
// or by the return to the foreground, whichever comes first.
bool adPresented = false;
// Filled by another module's static initialiser: a function-local static is built on first use,
// whatever the order in which the translation units are initialised.
std::function<void(const std::string&)>& resumeLoadingPopupHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
SceneFactory fallbackFirstScene;
SceneFactory chosenFirstScene;

// A configuration that was not loaded and a key that is absent both give "", so callers cannot
// tell the two apart.
std::string configString(const char* key) {
    if (!config) return "";
    return config->string(key).value_or("");
}

void logProfile() {
    const std::string rule(30, '-');
    log("%s", "");
    log("%s", rule.c_str());
    log("frame size: %.2f, %.2f", frameSize.width, frameSize.height);
    log("visible size: %.2f, %.2f", visibleSize.width, visibleSize.height);
    log("canvas origin: %.2f, %.2f", canvasOrigin.x, canvasOrigin.y);
    log("canvas size: %.2f, %.2f", canvasSize.width, canvasSize.height);
    log("canvas scale factor: %.2f", canvasScaleFactor);
    log("%s", rule.c_str());
    if (isAndroid) log("Android device, using %s size graphics", deviceClassLabel());
    else log("iOS device: %s", deviceClassLabel());
    log("is orientation landscape: %s", isOrientationLandscape ? "true" : "false");
    log("%s", "");
}

// Runs as a lifecycle handler, installed only after the configuration has been read, so the key
// can be looked up by then.
void didFinishLaunching() {
    if (!isAndroid && !isDesktop) analytics::start(configString("flurry key"));
}

void didEnterBackground() { isBackground = true; }

void willEnterForeground() {
    isBackground = false;
    if (isAndroid && adPresented) {
        // The return is the end of an advertisement.
        adPresented = false;
        // Leaving here skips the loading call and the popup below. The flag is already cleared, so
        // the next return to the foreground goes through both.
        return;
    }
    if (ADLoadingCall && ADLoadingCallFunc) ADLoadingCallFunc();
    if (auto& show = resumeLoadingPopupHook()) show("FULLAD");
    else log("resume-loading popup not available");
}

eng::Ref<eng::Scene> makeFirstScene() {
    eng::Ref<eng::Scene> first;
    // A chosen factory that yields no scene does not lead back to the home scene: the other
    // branches are skipped, and the fallback factory is tried next, then the empty scene.
    if (chosenFirstScene) first = makeScene(chosenFirstScene);
    else if (std::string home = resolveSceneName("home"); !home.empty()) first = createScene(home);
    else if (fallbackFirstScene) log("home scene not registered yet: the engine's test scene stands in");
    if (!first && fallbackFirstScene) first = makeScene(fallbackFirstScene);
    if (first) return first;
    // Never a black window: an empty scene with its root layer still takes the platform's events.
    log("no first scene could be made; starting on an empty scene");
    auto s = GameScene::create();
    s->addChild(Layer::create());
    return s;
}

void wireAdvertising(eng::Scene* first) {
    auto& ads = ads::AdsPopupManager::sharedManager();
    ads.setBannerAdPosition(0);
    // The Android variant never loads the configuration, so there are no ad identifiers to pass
    // on.
    if (!isAndroid) {
        ads.configNormalAds(configString("banner ad"), configString("interstitial ad"));
        ads.configCrossPromote(configString("interstitial cp"));
    }
    // Registered before the delayed preload, so that events caused by the first requests already
    // reach onAdEvent.
    ads.registerScriptCallback(onAdEvent);
    // A delay run on the first scene: if that scene is gone by then, nothing is asked.
    if (first)
        first->runAction(eng::Sequence::create({eng::DelayTime::create(2.f), eng::CallFunc::create([] {
            ads::AdsPopupManager::sharedManager().preloadAllAds();
        })}));
}

void startupSteps() {
    // Memory is returned as reference counts drop; there is no collector to tune.
    eng::Size design = chooseDesignSize();
    setDesignResolutionSize(design.width, design.height);
    logProfile();

    const bool pak = !isAndroid && Utils::isFileExist("assets.pak");
    // The paths must be in place before the preloads below, whose files are looked up through
    // them. The prefix depends on the layout: "iPhone" when assets.pak is present, a doubled
    // "assets" folder on Android, "assets/iPhone" otherwise.
    for (const std::string& path : resourceSearchPaths(pak ? "iPhone" : (isAndroid ? "assets/assets/iPhone" : "assets/iPhone")))
        eng::FileUtils::getInstance().addSearchPath(path);

    if (!isAndroid) {
        config = ConfigCSV::create("app.csv");
        AppStoreID = configString("appstore id");
    }

    // Sound is on at every start, at the default volumes (before the first scene's music).
    soundMute(false);
    // Both lists are loaded before the first scene is made, so the home scene finds its images in
    // the texture cache instead of loading them as it appears.
    loadResources(config_preload::get("global"));
    loadResources(config_preload::get("home"));

    onApplicationDidFinishLaunching = didFinishLaunching;
    onApplicationWillEnterForeground = willEnterForeground;
    onApplicationDidEnterBackground = didEnterBackground;

    // The variant's loading scene becomes the application-wide "scene_loading".
    installLoadingScene(std::string("loadings/") + brandCode());

    Utils::sharedUtils();

    // This reference is held to the end of the routine, so the raw pointer given to
    // wireAdvertising stays valid.
    eng::Ref<eng::Scene> first = makeFirstScene();
    eng::Director::getInstance().runScene(first);

    // The desktop preview gets the placeholder alone: no ad identifiers, event callback or preload
    // are set up for it here.
    if (!isDesktop) wireAdvertising(first.get());
    else ads::AdsPopupManager::install(std::make_unique<ads::DesktopAdsPlaceholder>());
}
} // namespace

// The second attempt is made only when no scene is running; a failure after runScene, for example
// in the advertising set-up, keeps the scene already there. The result reports the first attempt,
// so it stays false even when the second one succeeds.
bool startup() {
    const bool ok = runGuarded(startupSteps);
    // An error that ended the routine before the first scene ran would leave a black window.
    if (!ok && !eng::Director::getInstance().getRunningScene())
        runGuarded([] {
            log("start-up ended early; starting the first scene anyway");
            eng::Director::getInstance().runScene(makeFirstScene());
        });
    return ok;
}

// For the common tree "assets/iPhone" and a language folder "fr" the result is "assets/iPhone/fr",
// then "assets/iPhone". Without a language folder only the common tree is returned.
std::vector<std::string> resourceSearchPaths(const std::string& common) {
    std::vector<std::string> paths;
    // The language's own files (art with words, voices) before the common ones, so that a file
    // the language lacks is the common tree's.
    if (std::string lang = i18n::languageFolder(); !lang.empty()) paths.push_back(common + "/" + lang);
    paths.push_back(common);
    return paths;
}

std::shared_ptr<ConfigCSV> appConfig() { return config; }

bool isAdPresented() { return adPresented; }

void onAdEvent(const std::string& event, const std::string& /*extra*/) {
    log("++++++ AdsPopupManager event: %s ++++++", event.c_str());
    // The scene hears of the event before the game is paused or resumed below. Both the pointer
    // and the function behind it are tested, since calling an empty std::function throws.
    if (event == "interstitialDidShow" || event == "interstitialDidDismiss")
        if (auto* h = runningSceneAdHandler(); h && *h) (*h)(event);

    if (event == "interstitialDidShow" || event == "newsblastDidShow" || event == "willPresentModalViewForBanner") {
        if (isAndroid) adPresented = true;
        else Utils::pauseGame();
        return;
    }
    if (event == "interstitialDidDismiss" || event == "newsblastDidClickOK" || event == "newsblastDidClickCancel" ||
        event == "didDismissModalViewForBanner") {
        if (isAndroid) adPresented = false;
        else Utils::resumeGame();
        if (!isAndroid) {
            // peekInstance may give null, and the root may not be a Layer; either way root is null
            // and the flag below is set instead.
            auto* d = eng::Director::peekInstance();
            auto* root = dynamic_cast<Layer*>(overlay::rootOf(d ? d->getRunningScene() : nullptr));
            if (root && root->touchHasBegan) {
                log("++++++ touchEnded sent after interstitial ads / news blast dismissed ++++++");
                // The advertisement may have swallowed the end of a touch that began before it,
                // which would leave the layer waiting. An end is sent at the middle of the canvas,
                // (320, 480) for 640x960, and the interception flag is then left alone.
                root->onTouch(eng::TouchPhase::Ended, canvasSize.width / 2, canvasSize.height / 2);
                return;
            }
        }
        log("++++++ global touch intercepted flag set after interstitial ads / news blast dismissed ++++++");
        // Reached on Android after a dismissal, and elsewhere when the root layer had no touch
        // under way.
        Layer::setGlobalTouchIntercepted(true);
    }
}

void setResumeLoadingPopup(std::function<void(const std::string&)> show) { resumeLoadingPopupHook() = std::move(show); }
const std::function<void(const std::string&)>& resumeLoadingPopup() { return resumeLoadingPopupHook(); }
void setFallbackFirstScene(SceneFactory factory) { fallbackFirstScene = std::move(factory); }
void setFirstScene(SceneFactory factory) { chosenFirstScene = std::move(factory); }

// The resume-loading hook is kept on purpose: a static initialiser fills it once per process and
// would not run again. Both scene factories are dropped, so a test must set them again before the
// next start.
void resetStartup() {
    config.reset();
    chosenFirstScene = nullptr;
    fallbackFirstScene = nullptr;
    adPresented = false;
    onApplicationDidFinishLaunching = nullptr;
    onApplicationWillEnterForeground = nullptr;
    onApplicationDidEnterBackground = nullptr;
}

} // namespace G
