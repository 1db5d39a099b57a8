#pragma once
// The shape both selection scenes share: a choice layer of three picture buttons and a select
// marker inside the skeleton's background, and the menu bar with its forward arrow hidden until
// a choice is made. The function selection and the model selection fill in the pictures, what a
// choice stores and where the arrows lead.
#include <functional>
#include <string>
#include <vector>

#include "framework/ButtonLayer.h"
#include "framework/SpriteLayer.h"
#include "game/SceneSkeleton.h"

namespace selection {

inline constexpr int imgSelect = 104;
inline constexpr const char* kSelectImage = "characters/select.png";
inline constexpr const char* kBackgroundSmall = "backgrounds/i4.png";
inline constexpr const char* kBackgroundTall = "backgrounds/i5.png";
inline constexpr const char* kBackgroundTablet = "backgrounds/ipad.png";
// The marker's centre relative to the chosen button's centre.
inline constexpr float kMarkerDx = 80, kMarkerDy = -150;
inline constexpr float kChoiceClickInterval = 1;
// Half the width and the height of the nominal 328 x 422 choice picture.
inline constexpr float kHalfPictureWidth = 164, kPictureHeight = 422;

// One picture button: its image, tag, lower-left corner, the value a choice stores and the
// voice line it speaks.
struct Choice {
    std::string image;
    int tag = 0;
    float x = 0, y = 0;
    int value = 0;
    std::string voice;
};

// Corners of the three places, by canvas size and device class: upper left, upper right and
// bottom centre.
eng::Vec2 upperLeftCorner();
eng::Vec2 upperRightCorner();
eng::Vec2 bottomCentreCorner();

// The choice layer: a canvas-sized sprite layer centred on the canvas, holding the buttons and
// the hidden marker.
class ChoiceLayer : public SpriteLayer {
  public:
    // Stores the value of a choice (the function ID, the girl).
    using Store = std::function<void(int value)>;
    static eng::Ref<ChoiceLayer> create(const std::vector<Choice>& choices, Store store);

    // The choice handler: stores the value, puts the marker beside the button and shows the
    // menu's forward arrow.
    void onSelect(ButtonLayer* button, int value);
    SpriteLayer* marker() const;
    ButtonLayer* button(int tag) const;

  protected:
    ChoiceLayer() = default;
    void build(const std::vector<Choice>& choices);
    Store store_;
};

// The root of a selection scene: background, choice layer and menu bar of the skeleton.
class SelectionMain : public SceneLayerMain {
  public:
    eng::Ref<SceneBackGround> initBackground() override;
    // The skeleton's bar with its forward arrow hidden (and the backward arrow when
    // hideBackward).
    eng::Ref<LayerMenuSec> initMenu() override;
    ChoiceLayer* choiceLayer() const { return dynamic_cast<ChoiceLayer*>(m_layerModel); }
    // The skeleton's entry, and a line naming the scene in the debug log.
    void onEnter() override;

  protected:
    SelectionMain() = default;
    virtual eng::Ref<ChoiceLayer> makeChoiceLayer() = 0;
    // Changes to the scene registered under the name (through the factory when one is given).
    void leaveTo(const std::string& sceneName, float delay, SceneFactory factory = {});
    bool hideBackward = false;
    std::string sceneClass; // the scene's class name, for the log lines
};

} // namespace selection
