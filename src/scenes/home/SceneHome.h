#pragma once
// The first scene of a run and the one every home button returns to: title, girl, a pulsing
// Play button, the sound switch and the more-games button over a full-screen background.
// Made, it starts a new play-through; Play leads to the function selection.
#include "app/GameScene.h"
#include "framework/ButtonLayer.h"
#include "framework/Layer.h"
#include "framework/SpriteLayer.h"

namespace home {

// Tags of the scene's children.
inline constexpr int spModel1 = 1001;
inline constexpr int btnSounds = 5003;
inline constexpr int spTitle = 5101;
inline constexpr int spPlay = 5103;
inline constexpr int kMoreGamesTag = 3;

inline constexpr const char* kSoundOnImage = "menu/14.png";
inline constexpr const char* kSoundOffImage = "menu/15.png";
inline constexpr float kSoundClickInterval = 0.5f;
inline constexpr float kPlayDelay = 0.25f;
// The bottom row's buttons (100 x 100) and, in landscape (a column), their distance from the
// right edge.
inline constexpr float kRowButtonSize = 100, kLandscapeEdge = 10;
inline constexpr float kTitleVoiceDelay = 0.25f;
inline constexpr float kNewsBlastDelay = 1.5f;
inline constexpr const char* kNextScene = "scene_sel_func";

// Title, girl, Play button and the star particles. Covers the window from the origin and
// takes a touch only where the Play button or the girl is hit.
class LayerModel : public SpriteLayer {
  public:
    static eng::Ref<LayerModel> create();
    // Intro animation and pulse; the food-show flags are cleared.
    void onEnter() override;

  protected:
    LayerModel() = default;
    void build();
};

// Background, sound button, more-games button and the model layer.
class LayerBackGround : public Layer {
  public:
    static eng::Ref<LayerBackGround> create();
    LayerModel* m_layerModel = nullptr;
    ButtonLayer* soundButton() const;
    // Flips the mute state and shows the matching picture on the sound button.
    void toggleSound();

  protected:
    LayerBackGround() = default;
    void build();
};

// The root: the only layer that receives the platform's touches.
class LayerMain : public Layer {
  public:
    static eng::Ref<LayerMain> create();
    LayerBackGround* m_layerBackground = nullptr;
    // Leaves for the function selection through the loading scene, 0.25 s later. A second press
    // while the change is pending does nothing.
    void play();
    bool isLeaving() const { return leaving_; }

    // Music, spoken title, banner hidden, the news blast on the first entry of the run.
    void onEnter() override;
    // Every texture is dropped.
    void onExit() override;
    // Cut to the canvas on a window taller than it.
    void visit(eng::Renderer& r, const eng::DrawState& parent) override;

  protected:
    LayerMain() = default;
    void build();
    bool leaving_ = false;
};

} // namespace home

class HomeScene : public GameScene {
  public:
    // Logs, starts a new play-through (initGame) and makes the scene with its root layer.
    static eng::Ref<HomeScene> create();
    home::LayerMain* layerMain() const { return layerMain_; }

  private:
    HomeScene() = default;
    home::LayerMain* layerMain_ = nullptr;
};
