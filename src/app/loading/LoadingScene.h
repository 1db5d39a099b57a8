#pragma once
// The screen every change of scene passes through: a full-screen picture with a progress bar.
// It frees unused textures, preloads the next scene's list, may request a full-screen
// advertisement and wait a bounded time for it, then fades out and replaces itself with the
// scene the caller's function makes. That scene is made as the fade begins without decoding its
// pictures; the fade's frames decode them and then build its rasterisations, a few
// milliseconds a frame, so that no frame has much to do.
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "engine/ProgressTimer.h"
#include "framework/Layer.h"
#include "framework/SceneRegistry.h"
#include "framework/SpriteLayer.h"

// Art folder and bar frame positions (lower-left corner) of one build variant, by device class
// (small / tall / tablet).
struct LoadingVariant {
    std::string folder; // "loadings/KVR", "loadings/TZN"
    eng::Vec2 landscape[3];
    eng::Vec2 portrait[3];
};
const LoadingVariant& loadingVariantKVR();
const LoadingVariant& loadingVariantTZN();
// The variant of a folder name; null for an unknown one.
const LoadingVariant* findLoadingVariant(const std::string& folder);

class LoadingLayer : public Layer {
  public:
    static constexpr int kPictureTag = 10, kBarFrameTag = 11, kBarTag = 12;
    static constexpr int kTicksPerWait = 30; // 3 s of 0.1 s ticks

    static eng::Ref<LoadingLayer> create(const LoadingVariant& variant, PreloadList preload, SceneFactory next,
                                         const std::string& adCode);

    // "interstitialDidShow" ends the wait; other events are ignored.
    void adEvent(const std::string& event);

    bool isLoaded() const { return loaded_; }
    bool isAdShown() const { return adShown_; }
    bool isFinishing() const { return finishing_; }
    bool hasAdRequest() const { return bool(adRequest_); }
    SpriteLayer* picture() const;
    SpriteLayer* barFrame() const;
    eng::ProgressTimer* bar() const;

    // Image names for the current orientation and device class.
    static std::string pictureImage(const LoadingVariant& v);
    static std::string barFrameImage(const LoadingVariant& v);
    static std::string barImage(const LoadingVariant& v);
    static eng::Vec2 barFramePosition(const LoadingVariant& v);

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionFinish() override;

  private:
    LoadingLayer() = default;
    void build(const LoadingVariant& variant);
    void preload();
    void tick();
    void finish();
    void replaceWithNext();
    void startDecoding();
    void decodeStep();
    void prepareNext();

    PreloadList preload_;
    SceneFactory next_;
    eng::Ref<eng::Scene> prepared_; // made during the fade, run when it ends
    bool preparedTried_ = false;
    bool decoding_ = false;
    int decodeFramesLeft_ = 0; // of the frames the pending pictures are spread over
    unsigned long firstDimmedFrame_ = ~0ul; // the Director's frame count then
    std::string adCode_;
    std::function<void()> adRequest_;
    bool loaded_ = false;
    bool adShown_ = false;
    bool finishing_ = false;
    int remainingTicks_ = kTicksPerWait;
};

// The loading scene's node name (logs and the monkey tell scenes by name).
inline constexpr const char* kLoadingSceneName = "loading";

class LoadingScene : public GameScene {
  public:
    static eng::Ref<LoadingScene> create(const LoadingVariant& variant, PreloadList preload, SceneFactory next,
                                         const std::string& adCode = "");
    LoadingLayer* layer() const { return layer_; }

  private:
    LoadingScene() = default;
    LoadingLayer* layer_ = nullptr; // a child of this scene
};

// The loading-scene factory of a variant folder ("loadings/KVR" or "loadings/TZN").
LoadingFactory loadingSceneFactory(const std::string& folder);
// Makes the variant of the folder the application-wide "scene_loading". An unknown folder is
// logged and the variant of the build (KVR, or TZN on Android) is used.
void installLoadingScene(const std::string& folder);
// The build's variant: "loadings/TZN" on Android, "loadings/KVR" elsewhere.
std::string buildLoadingFolder();
