#pragma once
// The model selection: the player picks one of the three girls for the chosen session; forward
// leads to that session's play scene, backward to the function selection.
#include <optional>
#include <string>

#include "app/GameScene.h"
#include "scenes/selection/SelectionScene.h"

namespace sel_model {

inline constexpr int imgModel1 = 101, imgModel2 = 102, imgModel3 = 103;
using selection::imgSelect;
inline constexpr const char* kPreviousScene = "scene_sel_func";

using LayerModel = selection::ChoiceLayer;

// The girl's picture for the session: "characters/model/d%d.png" for the dress-up, otherwise
// "characters/model/m%d.png".
std::string girlImage(int girl);
// The play scene a function ID leads to; nothing for an unknown or missing ID.
std::optional<std::string> sceneForFunc(std::optional<int> funcID);

class LayerMain : public selection::SelectionMain {
  public:
    static eng::Ref<LayerMain> create();
    // 0.25 s later, to the function selection.
    void leaveBackward() override;
    // 0.25 s later, to the play scene of the session's function ID (read when the next scene is
    // made).
    void leaveForward() override;

  protected:
    LayerMain();
    eng::Ref<selection::ChoiceLayer> makeChoiceLayer() override;
};

std::vector<selection::Choice> choices();

} // namespace sel_model

class SelModelScene : public GameScene {
  public:
    static eng::Ref<SelModelScene> create();
    static void initDatas() {}
    sel_model::LayerMain* layerMain() const { return layerMain_; }

  private:
    SelModelScene() = default;
    sel_model::LayerMain* layerMain_ = nullptr;
};
