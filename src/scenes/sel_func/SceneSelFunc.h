#pragma once
// The function selection: the player picks the food maker, the makeup or the dress-up; the
// choice is the session's function ID, and forward leads to the model selection.
#include "app/GameScene.h"
#include "scenes/selection/SelectionScene.h"

namespace sel_func {

inline constexpr int imgSpa = 101, imgMakeup = 102, imgDress = 103;
using selection::imgSelect;
inline constexpr const char* kNextScene = "scene_sel_model";

using LayerModel = selection::ChoiceLayer;

class LayerMain : public selection::SelectionMain {
  public:
    static eng::Ref<LayerMain> create();
    // To the model selection at once, through the loading scene.
    void leaveForward() override;

  protected:
    LayerMain();
    eng::Ref<selection::ChoiceLayer> makeChoiceLayer() override;
};

// The three choices of the scene, in the order they are laid out.
std::vector<selection::Choice> choices();

} // namespace sel_func

class SelFuncScene : public GameScene {
  public:
    static eng::Ref<SelFuncScene> create();
    // Nothing to prepare: the choice lives in the session state.
    static void initDatas() {}
    sel_func::LayerMain* layerMain() const { return layerMain_; }

  private:
    SelFuncScene() = default;
    sel_func::LayerMain* layerMain_ = nullptr;
};
