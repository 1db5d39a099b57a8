#pragma once
// The dress-up scene: the chosen girl at full length, her made-up face brought from the makeup
// scene (or her default face), her hair as a scratch layer and her clothes and accessories as
// separate pictures. The same module builds the girl for the show scene (createModel), the one
// function another scene may include this header for.
#include <string>

#include "app/GameScene.h"
#include "framework/ScratchLayer.h"
#include "framework/SpriteLayer.h"
#include "game/GameDatas.h"
#include "game/PlaySkeleton.h"

namespace dress {

// --- tag table ---------------------------------------------------------------------------------
inline constexpr int Model = 5;
inline constexpr int Hair = 7;
inline constexpr int Eyelash = 8;
inline constexpr int Shoes = 9;
inline constexpr int Holding = 10;
inline constexpr int Earrings = 11;
inline constexpr int Necklace = 12;
inline constexpr int Headwear = 13;
inline constexpr int Dress = 14;
inline constexpr int Trousers = 15; // the bottom
inline constexpr int Shirt = 16;    // the top
inline constexpr int Coat = 19;
inline constexpr int Bracelet = 20;
inline constexpr int Eyebrow = 21;
inline constexpr int Glasses = 22; // no picture: only a data entry the reset restores
inline constexpr int Eyeline = 24; // the pupils
inline constexpr int EyeShadow = 25;
inline constexpr int Lipstick = 26;
inline constexpr int Blusher = 27;
inline constexpr int MakeUp = 113;
inline constexpr int SidebarResetButton = skeleton::SidebarResetButton;
inline constexpr int SidebarCloseButton = skeleton::SidebarCloseButton;

// --- the girl's pictures -------------------------------------------------------------------------
struct GirlPart {
    int tag;
    const char* entry; // model data category
    float x, y;        // lower-left corner in the girl's layer
    int z;
    bool face; // one of the six face pieces, shown only without a made-up face
};
// The seventeen pictures, in layout order.
const std::vector<GirlPart>& girlParts();

inline constexpr int kMakeupZ = 30;
inline constexpr int kDressLayerZ = 117;
inline constexpr float kMakeupScale = 0.21f;
inline constexpr float kMakeupX = 290.04f, kMakeupY = 693.5f;
inline constexpr float kFacePieceScale = 0.21f;
inline constexpr float kFacePieceRotation = 0.9f;
inline constexpr float kHairX = 310, kHairY = 682;

// --- hair numbers --------------------------------------------------------------------------------
// Six styles of six colours: style s in colour c is hair picture (s - 1) * 6 + c.
inline constexpr int kStyleCount = 6;
inline constexpr int kDefaultStyleColor = 1;
struct HairStyleColor {
    int style, color;
};
int hairNumber(int style, int color);
// The exact inverse of hairNumber over 1..36; a number outside that range is logged and read as
// the nearest one inside it.
HairStyleColor splitHairNumber(int number);

// --- the top stacking rule -----------------------------------------------------------------------
// Tops 2, 4, 6, 10, 12, 14, 18, 20 and 22 tuck under the bottom (15), the others cover it (18);
// bottoms 6, 14 and 22 lie under every top (14), the others at 17.
int topZOrder(int top);
int bottomZOrder(int bottom);

// --- data ----------------------------------------------------------------------------------------
// The girl's entry of a category; a missing one is logged and answered by a spare entry that
// nothing reads, so a choice goes on without changing her look.
ModelDataEntry& dataEntry(const std::string& name);

// Prepares the girl's data. The dress scene itself (forOtherScene false): entered from the
// makeup scene or the model selection, the earrings, necklace and headwear chosen so far are
// kept and the rest goes back to her defaults, the session's makeup layer stays; entered with the
// return-for-show flag (from the food maker or the show), the held dress and makeup layers are
// dropped, the look is her default and the flag is cleared. Built for another scene: the data is
// kept, and the holding picture is shown when any food was made and nothing is held.
void initDatas(bool forOtherScene = false);

class LayerModel;
// The girl for another scene (the show scene passes true): runs initDatas with the flag and
// returns a new girl built with it, scaled and centred for the device class. Her face is the
// session's makeup layer when one is held (the session keeps its reference), else her six face
// pieces; her hair is the session's dress layer when one is held (the session keeps its
// reference when forOtherScene is true), else a new hair layer from her data.
eng::Ref<LayerModel> createModel(bool forOtherScene);

// The girl's layer.
class LayerModel : public SpriteLayer {
  public:
    static eng::Ref<LayerModel> create(bool createdByOtherScene);

    bool m_bCreateByOtherScene = false;
    Layer* m_layerMakeup = nullptr; // the adopted made-up face, if any
    Layer* m_layerDress = nullptr;  // holds the hair scratch layer
    int m_hairStyle = 0;
    int m_hairColor = 0;
    int m_styleCount = kStyleCount;
    int m_originHairColor = 0; // the colour of the last split
    bool m_bStyleSelected = false;

    // A picture of the girl by tag (nothing for an unknown tag).
    SpriteLayer* part(int tag) const;
    ScratchLayer* hairLayer() const;

    void setHairStyle(int style);
    void setHairColor(int color);
    int getDefaultColor() const;
    int getHairIndex() const;
    void initHairStyleAndColor();
    // Face (adopted makeup layer or the six pieces) and hair (adopted or new dress layer).
    void scratchMakeupLayer();
    // Clothes, accessories and hair back to the defaults; the face and the top's stacking stay.
    void resetScratchMakeupLayer();

  protected:
    LayerModel() = default;
    void build();
    // Desktop preview, in the dress scene: the face can be dragged (to tune its place), and its
    // position is logged on release.
    void makeDraggable(Layer* face);
};

class LayerBackGround : public SceneBackGround {
  public:
    static eng::Ref<LayerBackGround> create();
    LayerModel* model() const { return static_cast<LayerModel*>(m_layerModel); }

  protected:
    LayerBackGround() = default;
};

// The scene's root: the play-scene skeleton with the dress settings.
class LayerMain : public PlayLayerMain {
  public:
    static eng::Ref<LayerMain> create();

    Layer* m_layerDress = nullptr; // the girl's dress layer, through which hair choices reach her
    LayerModel* model() const { return static_cast<LayerModel*>(m_layerModel); }

    eng::Ref<SceneBackGround> initBackground() override;
    eng::Ref<LayerBenchSec> createBench() override;
    // A page change (the sidebar is hidden already) is logged.
    void onBenchPaging(int newPage, int oldPage) override;
    eng::Ref<eng::ParticleSystem> initEmitter() override;
    // Hands the dress layer to the session and leaves for the makeup scene.
    void leaveBackward() override;
    // Hands the dress layer to the session and leaves for the food maker (no preload list, no ad
    // code). While the food maker is not registered, logs that and stays.
    void leaveForward() override;
    // Sidebar hidden, sub-tool hidden and the bench on page 1 at once, the sidebar's filling
    // forgotten, the girl's clothes, accessories and hair back to her defaults (her face stays).
    void reset() override;
    // The twelve buttons' sidebars (DressChoices.h) and the hair-colour brush.
    void configTools() override;

    // What an item or the reset item of a sidebar does to the girl (the sidebar counts the item
    // choices and closes itself). Picture targets by tag:
    void chooseImage(int target, int item);
    void chooseHairStyle(int item);
    void chooseHairColor(int item);
    // The 2 s sparkle; a start while it runs neither restarts nor prolongs it.
    void startSparkles();

  protected:
    LayerMain();
    // Session hand-over before leaving: the dress layer, held by the session.
    void handDressLayerToSession();
    void hairImageToLayer(bool scratchOut, bool redraw);
};

} // namespace dress

class DressScene : public GameScene {
  public:
    // Logs, prepares the data (initDatas without flag) and builds the scene.
    static eng::Ref<DressScene> create();
    dress::LayerMain* layerMain() const { return layerMain_; }

  private:
    DressScene() = default;
    dress::LayerMain* layerMain_ = nullptr;
};
