#pragma once
// The makeup scene: the chosen girl in the middle, ten tool buttons on two bench pages. Pupils
// and three accessories are swapped whole from the sidebar; eyebrow, eyeshadow, eyeline,
// eyelash, blusher and lips are painted with a sub-tool dragged over her face. Her makeup layer
// (face and accessories) travels on to the dress scene.
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "framework/ScratchLayer.h"
#include "framework/SpriteLayer.h"
#include "game/GameDatas.h"
#include "game/PlaySkeleton.h"
#include "game/SceneSkeleton.h"

namespace makeup {

// --- tags ---------------------------------------------------------------------------------
inline constexpr int Hair = 10, Pupil = 11, Earrings = 12, Eyebrow = 14, Eyelash = 15, Eyeline = 16,
                     Eyeshadow = 17, Lips = 18, Blusher = 19, Necklace = 20, BlusherHL = 21, LipHL = 22,
                     Headwear = 25, EyeshadowHL = 40, CoverBody = 51, CoverUnderwear = 52;
using skeleton::SidebarCloseButton;
using skeleton::SidebarResetButton;

inline constexpr const char* kPreviousScene = "scene_sel_model";
inline constexpr const char* kNextScene = "scene_dress";
inline constexpr const char* kDefaultEyeline = "makeup/eyeline/0.png";

// The girl's own eyebrow, pupils and eyeline (girl 1..3; any other number gives girl 1's).
struct GirlDefaults {
    std::string eyebrow, pupil, eyeline;
};
const GirlDefaults& girlDefaults(int girl);

// Where the girl's layer stands: the canvas centre moved by the device class's offsets.
eng::Vec2 modelPosition();

// Module-wide values for the callbacks, set by MakeupScene::initDatas.
int girl();
ModelData& modelData();

// The girl: body and underwear, and her makeup layer with pupils, hair, accessories and the
// nine scratch layers of the face. She takes no touch.
class LayerModel : public SpriteLayer {
  public:
    static eng::Ref<LayerModel> create();

    SpriteLayer* m_layerMakeup = nullptr;

    // Hair, earrings, necklace and headwear (with resetToDefault also the pupils, and their
    // entries back to the defaults first) take the image and show flag of the model data; a
    // child is shown only when `visible` is set too.
    void layerMakeupInitEx(bool visible, bool resetToDefault = false);
    void scratchMakeupLayer();
    // Default pupils, no accessories, her own eyebrow and eyeline in full, no paint.
    void resetScratchMakeupLayer();

    ScratchLayer* scratchLayer(int tag) const;
    SpriteLayer* makeupImage(int tag) const;

    // Hair and accessories shown as the model data says; on exit hidden, so that the makeup
    // layer carries only the face on to the dress scene.
    void onEnter() override;
    void onExit() override;

  protected:
    LayerModel() = default;
    void build();
};

class LayerBackGround : public SceneBackGround {
  public:
    static eng::Ref<LayerBackGround> create();
    LayerModel* model() const { return static_cast<LayerModel*>(m_layerModel); }

  protected:
    LayerBackGround() = default;
};

// The makeup background of the device class.
std::string backgroundImage();

// One bench button of the scene: its sidebar, the part it changes and, for a painted part, the
// sub-tool's stroke and the button's voice line.
struct ToolConfig {
    int page, slot;
    int targetTag;
    bool scratch;
    const char* iconFormat;
    int last;
    const char* imageFormat;
    const char* category = nullptr;       // image replacing: the model data entry that records it
    const char* defaultScratch = nullptr; // scratch: paint image until a colour is chosen
    int dot = skeleton::kDotSmall;
    float opacity = 1;
    const char* soundKey = nullptr; // tblMakeup tool line on the first tap
    const char* toolFormat = nullptr; // scratch: the sub-tool's picture of each colour
};
// The ten buttons, page by page.
const std::vector<ToolConfig>& toolConfigs();

// The painting tools in her hand, one picture per colour.
inline constexpr const char* kEyebrowToolFormat = "makeup/tools/buttons/eyebrow/%d.png";
inline constexpr const char* kEyeshadowToolFormat = "makeup/tools/buttons/eyeshadow/%d.png";
inline constexpr const char* kEyelineToolFormat = "makeup/tools/buttons/eyeline/%d.png";
inline constexpr const char* kEyelashToolFormat = "makeup/tools/buttons/eyelash/%d.png";
inline constexpr const char* kBlusherToolFormat = "makeup/tools/buttons/blusher/%d.png";
inline constexpr const char* kLipstickToolFormat = "makeup/tools/buttons/lipstick/%d.png";

class LayerMain : public PlayLayerMain {
  public:
    static eng::Ref<LayerMain> create();
    LayerModel* model() const { return static_cast<LayerModel*>(m_layerModel); }

    eng::Ref<SceneBackGround> initBackground() override;
    eng::Ref<LayerBenchSec> createBench() override;
    // The backward arrow is hidden on page 1 and shown on page 2.
    void onBenchPaging(int newPage, int oldPage) override;
    // The ten buttons' sidebars and the six painting sub-tools, then the voice lines.
    void configTools() override;
    void configToolSounds();
    // From page 1: the session's function becomes makeup and the model selection follows.
    void leaveBackward() override;
    // From page 2: the makeup layer goes to the session, and the dress scene follows 0.25 s
    // later.
    void leaveForward() override;
    void reset() override;
    void onEnter() override;

  protected:
    LayerMain();
    SidebarConfig sidebarConfig(const ToolConfig& tool) const;
    SidebarHandlers imageHandlers(const ToolConfig& tool);
    SidebarHandlers scratchHandlers(const ToolConfig& tool);
    // The tool in her hand back to its bare picture (the bench's), where its paint went back to
    // the girl's own.
    void showBareTool(int page, int slot);
};

} // namespace makeup

class MakeupScene : public GameScene {
  public:
    static eng::Ref<MakeupScene> create();
    // The girl's number from the model data, the session's makeup layer dropped, her look back
    // to her defaults.
    static void initDatas();
    makeup::LayerMain* layerMain() const { return layerMain_; }

  private:
    MakeupScene() = default;
    makeup::LayerMain* layerMain_ = nullptr;
};
