#pragma once
// The show scene, where a game ends: the girl in her finished look (built by the dress scene's
// createModel, adopting the session's makeup and dress layers) holding the dishes of the food
// maker, in front of the show background. She can be dragged; the menu bar takes the photo,
// asks for a rating, goes home or back to the food maker, and three function buttons jump to
// the makeup, dress and food maker scenes.
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "framework/ButtonLayer.h"
#include "game/SceneSkeleton.h"
#include "scenes/dress/SceneDress.h"

namespace show {

// --- tag table ---------------------------------------------------------------------------------
inline constexpr int SceneBg = 10001;
inline constexpr int imgFuncSpa = 112;
inline constexpr int imgFuncMakeup = 113;
inline constexpr int imgFuncDress = 114;
inline constexpr int imgTea = 115;
inline constexpr int imgSandwich = 116;
inline constexpr int imgIcecream = 117;

inline constexpr int kGirlZ = 11;
inline constexpr int kGirlPriority = 11;
inline constexpr int kFoodsZ = 100;
inline constexpr int kMenuZ = 1000;
inline constexpr int kFuncButtonZ = 11;
inline constexpr int kFuncButtonPriority = 1;
inline constexpr float kFuncButtonClickInterval = 1;
// After a touch on the girl she takes no new one for this long.
inline constexpr float kGirlTouchPause = 0.5f;
// The function buttons' corner x is this far left of the canvas's right edge.
inline constexpr float kFuncButtonInset = 120;

inline constexpr const char* kMakeupScene = "scene_makeup";
inline constexpr const char* kDressScene = "scene_dress";
inline constexpr const char* kFoodMakerScene = "scene_spa";

// The show background of the session's number (only number 1 exists), by device class.
std::string backgroundImage();
// The girl's scale in this scene: 1, 1.2 or 1.1.
float girlScale();

// One of the three foods: the food maker's page, the marker whose centre is its anchor, and how
// it is scaled and stacked among the foods.
struct FoodPlace {
    int page; // 1 tea, 2 sandwich, 3 ice cream
    const char* marker;
    int tag;
    eng::Vec2 corner; // the marker's lower-left corner in the girl's coordinates
    float markerScale;
    float scale;
    int z;
};
std::vector<FoodPlace> foodPlaces();
// Taken from each anchor to give the food's position.
eng::Vec2 foodOffset();
// The markers laid out in their own layer (never added to the scene): their centres are the
// anchors.
eng::Ref<Layer> createMarkerLayer();

// One function button: its picture, how many steps below the menu's top-right limit its corner
// lies, and the scene it leads to.
struct FuncButton {
    int tag;
    const char* image;
    int steps;
    const char* scene;
};
const std::vector<FuncButton>& funcButtons();
// The vertical step between the function buttons: 140, 150 or 140.
float funcButtonStep();

// The background layer: the show background, and the girl with her foods.
class LayerBackGround : public SceneBackGround {
  public:
    static eng::Ref<LayerBackGround> create();
    dress::LayerModel* girl() const { return static_cast<dress::LayerModel*>(m_layerModel); }
    // The plain layer in the girl that holds the page layers.
    Layer* foods() const { return foods_; }
    // The food maker's page layer of a page (1 to 3) in the girl, or null.
    Layer* food(int page) const;

  protected:
    LayerBackGround() = default;
    void build();
    void adoptFoods(dress::LayerModel* girl);
    Layer* foods_ = nullptr;
};

class LayerMain : public SceneLayerMain {
  public:
    static eng::Ref<LayerMain> create();

    LayerBackGround* background() const { return static_cast<LayerBackGround*>(m_layerBackground); }
    dress::LayerModel* girl() const { return background() ? background()->girl() : nullptr; }
    ButtonLayer* funcButton(int tag) const;

    // The skeleton's entry (banner, then playSceneMusic), and a line naming the visit.
    void onEnter() override;

    eng::Ref<SceneBackGround> initBackground() override;
    // "SHOW_MENU" with the function buttons laid out on it.
    eng::Ref<LayerMenuSec> initMenu() override;
    // Back to the food maker, 0.25 s later, with the return-for-show flag set.
    void leaveBackward() override;
    // The scene of a function button, 0.25 s later; the dress button sets the return-for-show
    // flag first, so that the dress scene starts from the girl's default look.
    void leaveFor(const FuncButton& button);
    // A function button pressed: its scene change is decided, it comes at the end of the press.
    bool changeDecided() const override;

  protected:
    LayerMain();
    void addFuncButtons(LayerMenuSec* menu);
    // While a finger is on the girl the menu bar is hidden; she takes no new touch for 0.5 s.
    void installGirlTouch();
};

} // namespace show

class ShowScene : public GameScene {
  public:
    static eng::Ref<ShowScene> create();
    // Nothing to prepare here: createModel prepares the girl's data for this scene.
    static void initDatas() {}
    show::LayerMain* layerMain() const { return layerMain_; }

  private:
    ShowScene() = default;
    show::LayerMain* layerMain_ = nullptr;
};
