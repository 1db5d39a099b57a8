#pragma once
// The shared shape of every scene after the home scene: a root layer (LayerMain) holding the
// background layer (which holds the girl's or the choice layer), the menu bar and, in the
// working scenes, a tool bench and a sidebar, at fixed z-orders and touch priorities.
// A scene module derives its LayerBackGround from SceneBackGround and its LayerMain from
// SceneLayerMain, fills in the settings and the init hooks, and calls buildScene().
#include <array>
#include <string>

#include "app/ConfigSounds.h"
#include "app/GameScene.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/Layer.h"
#include "framework/SceneRegistry.h"
#include "framework/SpriteLayer.h"
#include "game/LayerMenuSec.h"

namespace skeleton {
inline constexpr int kBackgroundZ = -999;
inline constexpr int kModelZ = 10;
inline constexpr int kEmitterZ = 100;
inline constexpr int kSidebarPriority = 40;
inline constexpr int kBenchPriority = 30;
inline constexpr int kMenuPriority = 20;
inline constexpr int kBackgroundPriority = 10;
inline constexpr int SidebarResetButton = 2001;
inline constexpr int SidebarCloseButton = 2002;
// Delay before an alert's answer is acted on, and before most changes of scene.
inline constexpr float kAlertAnswerDelay = 0.2f;
inline constexpr float kSceneChangeDelay = 0.25f;
inline constexpr const char* kHomeScene = "scene_home";

// A scene root's visit (its layer's own, children included), cut to the canvas while the window
// is taller than it: pictures laid out past the canvas's edges (the home girl's legs) would show
// in the bands.
void visitOnCanvas(Layer& root, eng::Renderer& r, const eng::DrawState& parent);

// Landscape. The play content (the girl, the dishes) is laid out on a portrait stage: the
// portrait canvas of the device class, with the portrait values. A landscape play scene holds
// that stage whole, scaled so that its part below the top band fills the canvas below the band
// (narrower when the room between the furniture asks for it), centred between the menu
// buttons and the bench, which stand by the canvas's own edges. In portrait the stage is the
// canvas itself and nothing moves.
inline constexpr int kStageTag = 246790000;
// The sidebar in the root (its icons' tags are item numbers, which other nodes share).
inline constexpr int kSidebarTag = 246790001;
// The bench in the root (its buttons' tags, 100 x page + place, are shared as well).
inline constexpr int kBenchTag = 246790002;
// Furniture keeps this far from the canvas's edges.
inline constexpr float kEdgeClearance = 10;
// The shift that brings a box onto an area, kEdgeClearance from its edges; where the box is too
// wide or too high for it, its left or bottom edge keeps the clearance.
eng::Vec2 shiftOnto(const eng::Rect& box, const eng::Rect& area);
// In landscape a sub-tool waits no further right of the stage's right edge than this.
inline constexpr float kSubToolStageReach = 60;
// Whether play content is held on a stage (landscape).
bool stageInLandscape();
// The stage's size: the portrait canvas of the device class (the canvas itself in portrait).
eng::Size stageSize();
// While open (in landscape), the canvas values are the stage's (origin (0, 0)), so that the
// content built meanwhile takes its portrait values; they are restored when it closes.
class StageScope {
  public:
    explicit StageScope(bool on);
    ~StageScope();
    StageScope(const StageScope&) = delete;
    StageScope& operator=(const StageScope&) = delete;
    static bool active();
    // The canvas origin of the screen, also while a scope is open.
    static eng::Vec2 screenCanvasOrigin();

  private:
    bool on_ = false;
    eng::Vec2 origin_, centre_;
    eng::Size size_;
};
// The size a new layer takes as the content of the stage: the window's, or the stage's while
// a scope is open (a new layer is as large as the window).
eng::Size stageWindowSize();
// The stage's scale for a free width between the furniture (the band rule, or less).
float stageScale(float freeWidth);
// The landscape bench's scale: it hangs from the menu's top line down to 10 above the bottom.
float landscapeBenchScale(float benchHeight, float topLine);

// How a background lays out its two children; the show scene tags its picture and lifts its girl.
struct BackgroundPlacement {
    int imageTag = 0;
    int modelZ = kModelZ;
};
} // namespace skeleton

// The background layer: one background image (tag 0 unless placed otherwise, corner (0, 0), z 0,
// no touch) and the scene's model layer (at z 10 unless placed otherwise), let through where none
// of its responders is hit.
class SceneBackGround : public Layer {
  public:
    static eng::Ref<SceneBackGround> create(const std::string& image, const eng::Ref<SpriteLayer>& model,
                                            bool modelIsResponder = true);

    SpriteLayer* m_layerModel = nullptr;
    Layer* m_layerMakeup = nullptr; // set by scenes whose girl carries a makeup layer
    eng::Node* m_stage = nullptr;   // the landscape stage holding m_layerModel, or null

  protected:
    SceneBackGround() = default;
    // The construction steps; derived backgrounds call this from their own create.
    void build(const std::string& image, const eng::Ref<SpriteLayer>& model, bool modelIsResponder = true,
               const skeleton::BackgroundPlacement& placement = {});
};

// Per-scene values of the skeleton.
struct SceneSettings {
    std::string menuType = LayerMenuSec::FUNC_MENU;
    int menuZ = 1300;
    int benchZ = 1200;
    int sidebarZ = 5100;
    const ConfigSounds::SoundTable* sounds = nullptr; // music and entry line on enter
    bool screenshotFromBackground = false;            // play and show scenes
    bool hasReset = false;                            // play scenes: reset with confirmation
    bool dropAllTexturesOnExit = false;
    bool brushDots = true; // the show scene paints nothing
    bool portraitStage = false; // play and show scenes: the content on a portrait stage in landscape
};

class SceneLayerMain : public Layer {
  public:
    // --- the parts (owned by the tree; null when the scene has none) -------------------------
    SpriteLayer* m_layerModel = nullptr;
    Layer* m_layerMakeup = nullptr;
    SceneBackGround* m_layerBackground = nullptr;
    LayerMenuSec* m_layerMenu = nullptr;
    Layer* m_layerBench = nullptr;
    Layer* m_layerSidebar = nullptr;
    eng::ParticleSystem* m_emitter = nullptr;
    bool m_needShowBannerAd = false; // whether a banner was showing when the scene entered

    SceneSettings settings;

    // --- hooks a scene fills in ----------------------------------------------------------------
    // The background layer (required).
    virtual eng::Ref<SceneBackGround> initBackground() = 0;
    // The menu bar of settings.menuType, with the home scene and (play scenes) the screenshot
    // layer; forward / backward walk the bench pages first, then leave through leaveForward /
    // leaveBackward; reset asks first.
    virtual eng::Ref<LayerMenuSec> initMenu();
    virtual eng::Ref<Layer> initBench() { return nullptr; }
    virtual eng::Ref<Layer> initSidebar() { return nullptr; }
    virtual eng::Ref<eng::ParticleSystem> initEmitter() { return nullptr; }
    // After the bench joined the root (sub-tools, tool-point dots).
    virtual void attachBench(Layer* bench) { (void)bench; }
    // Landscape: after the stage took its place (`stage` its node, the portrait canvas scaled).
    virtual void stagePlaced(eng::Node* stage) { (void)stage; }
    // The bench's page turns; false when there is no page to turn to.
    virtual bool benchBackPage() { return false; }
    virtual bool benchNextPage() { return false; }
    // Leaving the scene when the bench has no page left (defaults do nothing).
    virtual void leaveBackward() {}
    virtual void leaveForward() {}
    // Back to the scene's starting state (reached through the reset confirmation).
    virtual void reset() {}
    // The scene's actions on its tools; runs on every entry.
    virtual void configTools() {}

    // Shows or hides the sidebar; while a banner was showing at entry, the banner is hidden
    // while the sidebar is shown.
    virtual void toggleSidebar(bool on);
    // The reset question; "Yes" runs reset() 0.2 s later (on the menu).
    void confirmReset();
    // Replaces the running scene by the loading scene, delay seconds later (a delay run on this
    // layer; 0 = at once). A null next scene is logged and nothing happens; so is a second change
    // while one is under way (two arrows pressed within the delay leave once, by the first).
    void changeScene(SceneFactory next, const PreloadList& preload = {}, const std::string& adCode = "",
                     float delay = 0);
    // The guard itself: `leave` replaces the running scene; the menu's own changes (home) come here.
    void leave(std::function<void()> go, float delay);
    // Also while a change is decided but not begun (a button whose click comes after its press).
    bool isLeaving() const { return leaving_ || changeDecided(); }
    virtual bool changeDecided() const { return false; }
    // The home scene's creation function (through the scene registry).
    static SceneFactory homeSceneFactory();

    // The three brush dots held while the scene is on screen: large, medium, small.
    eng::Sprite* brushDot(int index) const { return index >= 0 && index < 3 ? brushDots_[index].get() : nullptr; }
    eng::Sprite* dotLarge() const { return brushDot(0); }
    eng::Sprite* dotMedium() const { return brushDot(1); }
    eng::Sprite* dotSmall() const { return brushDot(2); }

    // The scene's sound: the music stopped, the scene's music looped and its entry line once.
    void playSceneMusic();

    // Enter: banner shown (and recorded), playSceneMusic, the brush dots made (when the settings
    // say so), configTools, sidebar hidden. Exit: dots released, and the texture cache emptied
    // when the settings say so.
    void onEnter() override;
    void onExit() override;
    void visit(eng::Renderer& r, const eng::DrawState& parent) override;

  protected:
    SceneLayerMain() = default;
    // The construction order of the skeleton. Call once, from the derived create.
    void buildScene();
    // Adds the emitter of initEmitter at z 100 on the canvas centre, stopped. buildScene runs it
    // before turning touch dispatching on; a scene that wants it after (the dress scene) sets
    // emitterAfterTouchSetup.
    void addEmitter();
    // Landscape: the bench by the canvas's left edge, the left menu buttons beside it, and the
    // stage centred in the room the furniture leaves.
    bool landscapeFurniture() const;
    void placeLandscapeBench();
    float landscapeMenuInset() const;
    void placeStage();
    bool emitterAfterTouchSetup = false;

    std::array<eng::Ref<eng::Sprite>, 3> brushDots_;
    bool leaving_ = false;
};

// A GameScene whose only child is the given root layer.
eng::Ref<GameScene> makeSkeletonScene(const eng::Ref<SceneLayerMain>& root);
