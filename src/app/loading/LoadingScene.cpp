#include "app/loading/LoadingScene.h"

#include <algorithm>

#include "app/common.h"
#include "app/loading/AdRequest.h"
#include "app/loading/AdRetry.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"


using namespace eng;

namespace {

constexpr float kAdRequestDelay = 1.5f;
constexpr float kTickInterval = 0.1f;
constexpr float kPreloadDelay = 0.3f;
constexpr float kBarFillTime = 0.5f;
constexpr float kFadeTime = 0.5f;
const char* const kTickKey = "loading_tick";
const char* const kPreloadKey = "loading_preload";
const char* const kDecodeKey = "loading_decode";
// Pixels decoded in one frame (a row of a picture at least), counted in pixels rather than time
// so that a run goes the same on any machine: what is left spread evenly over the frames left of
// kDecodeFrames (a fade's 30 frames have a third to spare once its rasterisations are built,
// about a frame), at least kMinDecodePixelsPerFrame and at most kDecodePixelsPerFrame (about
// 5 ms on a tablet; a long list takes more frames rather than longer ones).
constexpr long long kDecodePixelsPerFrame = 1 << 19;
constexpr long long kMinDecodePixelsPerFrame = 1 << 16;
constexpr int kDecodeFrames = 12;
constexpr int kAdRequestActionTag = 0x10ad;

std::string orientationFolder(const LoadingVariant& v) {
    return v.folder + (G::isOrientationLandscape ? "/landscape/" : "/portrait/");
}

} // namespace

// --- variants -------------------------------------------------------------------------------

const LoadingVariant* findLoadingVariant(const std::string& folder) {
    if (folder == loadingVariantKVR().folder) return &loadingVariantKVR();
    if (folder == loadingVariantTZN().folder) return &loadingVariantTZN();
    return nullptr;
}

std::string buildLoadingFolder() { return G::isAndroid ? loadingVariantTZN().folder : loadingVariantKVR().folder; }

std::string LoadingLayer::pictureImage(const LoadingVariant& v) {
    return orientationFolder(v) + G::iOSValue<std::string>("640x960.png", "640x1136.png", "768x1024.png");
}
std::string LoadingLayer::barFrameImage(const LoadingVariant& v) { return orientationFolder(v) + "2.png"; }
std::string LoadingLayer::barImage(const LoadingVariant& v) { return orientationFolder(v) + "1.png"; }

Vec2 LoadingLayer::barFramePosition(const LoadingVariant& v) {
    const Vec2* p = G::isOrientationLandscape ? v.landscape : v.portrait;
    return G::iOSValue(p[0], p[1], p[2]);
}

// --- layer ----------------------------------------------------------------------------------

Ref<LoadingLayer> LoadingLayer::create(const LoadingVariant& variant, PreloadList preload, SceneFactory next,
                                       const std::string& adCode) {
    Ref<LoadingLayer> l(new LoadingLayer);
    l->preload_ = std::move(preload);
    l->next_ = std::move(next);
    l->adCode_ = adCode;
    l->build(variant);
    return l;
}

void LoadingLayer::build(const LoadingVariant& variant) {
    setPosition(G::canvasOrigin);
    if (G::canvasSize.width > 0) setContentSize(G::canvasSize);
    // The screen takes no touches: its children are only shown and the root refuses them.
    touchBeganHandler = [](Layer*, float, float) { return false; };

    const Vec2 framePos = barFramePosition(variant);
    LayoutEntry pictureEntry;
    pictureEntry.className = "SpriteLayer";
    pictureEntry.image = pictureImage(variant);
    pictureEntry.tag = kPictureTag;
    pictureEntry.z = 0;
    LayoutEntry frameEntry;
    frameEntry.className = "SpriteLayer";
    frameEntry.image = barFrameImage(variant);
    frameEntry.x = framePos.x;
    frameEntry.y = framePos.y;
    frameEntry.scale = 1;
    frameEntry.tag = kBarFrameTag;
    frameEntry.z = 1;
    layout({pictureEntry, frameEntry});

    Node* frame = getChildByTag(kBarFrameTag);
    if (!frame) return; // the framework logged why
    Ref<Sprite> barSprite = Sprite::create(barImage(variant));
    if (!barSprite) {
        log("loading screen: bar image missing: %s", barImage(variant).c_str());
        barSprite = Sprite::create();
    }
    auto bar = ProgressTimer::create(barSprite);
    bar->setType(ProgressTimer::Type::BAR);
    // Grows in width only, from its left edge.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(0);
    const Size fs = frame->getContentSize();
    bar->setPosition(fs.width / 2 + 1, fs.height / 2 - 2);
    frame->addChild(bar, 10, kBarTag);
    // Every change of scene shows these: kept decoded between screens, so that the screen's
    // first frame decodes nothing.
    TextureCache::getInstance().keep({pictureImage(variant), barFrameImage(variant), barImage(variant)});
}

SpriteLayer* LoadingLayer::picture() const { return dynamic_cast<SpriteLayer*>(getChildByTag(kPictureTag)); }
SpriteLayer* LoadingLayer::barFrame() const { return dynamic_cast<SpriteLayer*>(getChildByTag(kBarFrameTag)); }
ProgressTimer* LoadingLayer::bar() const {
    Node* frame = getChildByTag(kBarFrameTag);
    return frame ? dynamic_cast<ProgressTimer*>(frame->getChildByTag(kBarTag)) : nullptr;
}

void LoadingLayer::onEnter() {
    Layer::onEnter();
    enableTouchDispatching(true);
    auto& ads = ads::AdsPopupManager::sharedManager();
    ads.hideBannerAd();
    if (adCode_ == "FULLAD") log("===================");
    if (!adCode_.empty() && !adrequest::isAdCode(adCode_))
        log("loading screen: unknown ad code \"%s\", no advertisement requested", adCode_.c_str());
    // An empty function here means no waiting: the tick then leaves as soon as the preload is
    // done.
    adRequest_ = adrequest::forCode(adCode_);
    if (!adRequest_ && adrequest::isAdCode(adCode_))
        log("loading screen: the advertising bridge shows no full-screen advertisement; not waiting for one");
    if (adRequest_) {
        auto request = Sequence::make(DelayTime::create(kAdRequestDelay), CallFunc::create([this] { adRequest_(); }));
        // The tag lets finish() cancel the request if the screen leaves before the delay is over.
        request->setTag(kAdRequestActionTag);
        runAction(request);
    }
}

void LoadingLayer::onExit() {
    enableTouchDispatching(false);
    Layer::onExit();
}

void LoadingLayer::onEnterTransitionFinish() {
    // The tick is scheduled before the preload, so at 0.3 s the tick runs first and the first
    // tick that sees the list loaded is the next one.
    schedule([this](float) { tick(); }, kTickKey, kTickInterval);
    // The preload does its work in a single call on the main loop, so the delay leaves time for
    // the picture to be drawn first.
    scheduleOnce([this](float) { preload(); }, kPreloadDelay, kPreloadKey);
    // Decoration only: the bar does not follow the real loading.
    if (ProgressTimer* b = bar()) b->runAction(ProgressFromTo::create(kBarFillTime, 0, 100));
}

void LoadingLayer::preload() {
    auto& cache = TextureCache::getInstance();
    cache.removeUnusedTextures();
    // The list's pictures are decoded over the next frames, like the next scene's.
    const bool deferred = cache.deferDecoding(true);
    G::loadResources(preload_);
    cache.deferDecoding(deferred);
    loaded_ = true;
    startDecoding();
}

void LoadingLayer::startDecoding() {
    // The next scene's pictures join the list's still pending: both spread over the frames again.
    decodeFramesLeft_ = kDecodeFrames;
    if (decoding_) return;
    decoding_ = true;
    schedule([this](float) { decodeStep(); }, kDecodeKey);
}

void LoadingLayer::decodeStep() {
    // The fade's first darkened frame keeps a copy of the screen: no decoding on top.
    if (Director::getInstance().getFrameCount() == firstDimmedFrame_) return;
    auto& cache = TextureCache::getInstance();
    if (cache.hasPending()) {
        const int frames = std::max(1, decodeFramesLeft_--);
        cache.decodePending(std::clamp((cache.pendingPixels() + frames - 1) / frames, kMinDecodePixelsPerFrame,
                                       kDecodePixelsPerFrame));
        return;
    }
    unschedule(kDecodeKey);
    decoding_ = false;
    // Every picture is decoded (by an earlier frame: a frame does one or the other): the frames
    // left build what the scene's first frame would rasterise.
    if (prepared_) Director::getInstance().prepareScene(prepared_);
}

void LoadingLayer::prepareNext() {
    if (preparedTried_) return;
    preparedTried_ = true;
    // Made without decoding a picture (their sizes come from the files' headers): the frames
    // of the fade decode them, a budget of pixels each.
    auto& cache = TextureCache::getInstance();
    const bool deferred = cache.deferDecoding(true);
    prepared_ = makeScene(next_);
    cache.deferDecoding(deferred);
    if (prepared_) startDecoding();
}

void LoadingLayer::adEvent(const std::string& event) {
    // Only remembered here; an event that arrives before the preload is done still counts at the
    // next tick.
    if (event == "interstitialDidShow") adShown_ = true;
}

void LoadingLayer::tick() {
    if (!loaded_) return;
    if (!adRequest_ || adShown_) {
        finish();
        return;
    }
    // Ticks are counted only once the preload is done. From 30, the thirtieth waiting tick reaches
    // 0 after about 3 s; a free retry sets 30 again and repeats the request, and the next expiry
    // finds the retry used and leaves. The wait is thus about 6 s at most, or 3 s if the retry was
    // already spent elsewhere in this run.
    if (remainingTicks_ > 0 && --remainingTicks_ == 0) {
        if (adretry::tryUse()) {
            remainingTicks_ = kTicksPerWait;
            adRequest_();
        } else {
            finish();
        }
    }
}

void LoadingLayer::finish() {
    if (finishing_) return;
    finishing_ = true;
    unschedule(kTickKey);
    // Leaving before the delayed request went out: a request now would put an advertisement
    // over the next scene.
    stopActionByTag(kAdRequestActionTag);
    // The screen as it stands (picture, bar frame and full bar) fades to black and the fade
    // carries the change of scene: the window darkens its last frame rather than recomposing
    // the whole picture at every step of the fade.
    // The next scene is made while the screen holds still, so that its first frame has only
    // itself to draw.
    firstDimmedFrame_ = Director::getInstance().getFrameCount() + 1;
    prepareNext();
    Ref<LoadingLayer> keep(this);
    Director::getInstance().fadeOutScreen(kFadeTime, [keep] { keep->replaceWithNext(); });
}

void LoadingLayer::replaceWithNext() {
    prepareNext();
    Ref<Scene> next = std::move(prepared_);
    if (!next) {
        log("loading screen: the next scene could not be made; staying on the loading screen");
        return;
    }
    Director::getInstance().replaceScene(next);
}

// --- scene ----------------------------------------------------------------------------------

Ref<LoadingScene> LoadingScene::create(const LoadingVariant& variant, PreloadList preload, SceneFactory next,
                                       const std::string& adCode) {
    Ref<LoadingScene> s(new LoadingScene);
    s->setName(kLoadingSceneName);
    auto layer = LoadingLayer::create(variant, std::move(preload), std::move(next), adCode);
    s->layer_ = layer.get();
    s->addChild(layer);
    LoadingLayer* l = layer.get();
    // A plain pointer is enough: the handler is stored in the scene, which also holds the layer as
    // its child.
    s->AD_EVENT_HANDER = [l](const std::string& event) { l->adEvent(event); };
    return s;
}

LoadingFactory loadingSceneFactory(const std::string& folder) {
    // Null when the folder is unknown; the build's variant is then looked up each time a scene is
    // made. This matters for the registration at the end, which runs during static initialisation,
    // before main. The pointer stays valid because the variants are function-local statics.
    const LoadingVariant* v = findLoadingVariant(folder);
    return [v](const PreloadList& preload, SceneFactory next, const std::string& adCode) -> Ref<Scene> {
        // The variant is the build's unless a folder was chosen.
        const LoadingVariant* variant = v ? v : findLoadingVariant(buildLoadingFolder());
        return LoadingScene::create(*variant, preload, std::move(next), adCode);
    };
}

void installLoadingScene(const std::string& folder) {
    std::string chosen = folder;
    // By the time the factory is made, this names a known folder, so the variant is fixed from
    // here on.
    if (!findLoadingVariant(folder)) {
        chosen = buildLoadingFolder();
        log("loading screen: unknown variant \"%s\", using %s", folder.c_str(), chosen.c_str());
    }
    setLoadingScene(loadingSceneFactory(chosen));
}

namespace {
// Until start-up pins a folder, scene_loading is the build's variant.
LoadingSceneRegistration registration(loadingSceneFactory(""));
} // namespace
