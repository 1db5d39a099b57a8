#pragma once
// The food maker: three pages of food parts on a tray (tea, sandwich, ice cream), of which the
// page the bench shows is visible. Bench tools put parts into the dish; the sauce is painted on
// with the sauce bottle. Forward on the last page hands the three page layers and the food-show
// flags to the show scene through the session; backward on the first page returns to the dress
// scene with the return-for-show flag set.
#include <map>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "framework/ScratchLayer.h"
#include "framework/SpriteLayer.h"
#include "framework/ToolLayer.h"
#include "game/GameDatas.h"
#include "game/PlaySkeleton.h"
#include "scenes/spa/SpaTools.h"

namespace spa {

// --- tag table --------------------------------------------------------------------------------
inline constexpr int imgTeaPot = 101, imgCup = 102, imgSpoon = 103, imgTea = 104;
inline constexpr int imgTopBread = 200, imgUnderBread = 201, imgMeat = 202, imgVegetables = 203, imgSauce = 204;
inline constexpr int imgIcecream = 301, imgJam = 302, imgTopBiscuit = 303, imgUnderBiscuit = 304, imgTopFruit = 305,
                     imgUnderFruit = 306;
inline constexpr int imgTuopan = 1001, imgGlass = 1002;
using skeleton::SidebarCloseButton;
using skeleton::SidebarResetButton;

inline constexpr int kPages = 3;
inline constexpr const char* kDressScene = "scene_dress";
inline constexpr const char* kShowScene = "scene_show";
inline constexpr const char* kShowAdCode = "FULLAD";
// From closing the sandwich with its upper bread to turning the page.
inline constexpr float kCloseSandwichDelay = 1;

// One image slot of a page: a model data entry (start index 1, start visibility, image format)
// with the node's tag, its lower-left corner and z-order in the page layer, and whether it is
// painted with a brush (the sauce) instead of shown as a picture.
struct FoodPart : ModelDataEntry {
    int tag = 0;
    bool scratch = false;
    float x = 0, y = 0;
    int z = 0;
};
using PageData = std::map<std::string, FoodPart>;

// A row of a page's table.
struct PartRow {
    const char* key;
    int tag;
    float x, y;
    int z;
    bool visible;
    const char* format;
    bool scratch = false;
};
// The parts of page 1 (tea), 2 (sandwich) or 3 (ice cream); empty for any other page.
const std::vector<PartRow>& pageRows(int page);
// A page's data built from its table with configTable.
PageData makePageData(int page);
// Shift of the page layers from the canvas centre by device class.
eng::Vec2 pageOffset();
std::string backgroundImage();

// The model layer: no girl, the three page layers.
class LayerModel : public SpriteLayer {
  public:
    static eng::Ref<LayerModel> create();

    std::map<int, PageData> m_pageDatas;
    std::map<int, SpriteLayer*> m_pageLayers; // children of this layer
    int m_pageIndex = 1;

    // Shows the page's layer and hides the others. A page out of 1..3 is logged and ignored.
    void setCurPage(int page);
    SpriteLayer* getCurPageLayer() const { return pageLayer(m_pageIndex); }
    PageData* getCurPageData() { return pageData(m_pageIndex); }
    SpriteLayer* pageLayer(int page) const;
    PageData* pageData(int page);
    // The part of a page, and its node in the page layer (null when either is missing).
    FoodPart* part(int page, const std::string& key);
    eng::Node* partNode(int page, const std::string& key) const;
    ScratchLayer* sauceLayer() const;

    // Shows image `number` of a part (its format filled with it) on its node, and the node;
    // the part's record keeps its start values.
    void showPart(int page, const std::string& key, int number);
    void hidePart(int page, const std::string& key);
    // A part back to its start index, visibility and image (the sauce also cleared).
    void restorePart(int page, const std::string& key);
    // The current page back to its start: indices, visibility and images; the sauce cleared.
    void resetScratchMakeupLayer();

  protected:
    LayerModel() = default;
    void build();
    void buildPage(int page);
};

class LayerMain : public PlayLayerMain {
  public:
    static eng::Ref<LayerMain> create();
    LayerModel* model() const { return static_cast<LayerModel*>(m_layerModel); }

    eng::Ref<SceneBackGround> initBackground() override;
    eng::Ref<LayerMenuSec> initMenu() override;
    eng::Ref<LayerBenchSec> createBench() override;
    // Every tool's voice line and sidebar, in the table's order, then the sauce bottle's
    // painting.
    void configTools() override;
    void configToolSounds(int page, int index);
    void onEnter() override;
    void leaveBackward() override;
    // The hand-over to the show scene.
    void leaveForward() override;
    void reset() override;

    // The menu's forward: closes a sandwich that has meat, vegetables and sauce and turns the
    // page a second later; otherwise the skeleton's forward.
    void onForward();
    // The bench turned: the sandwich lies open again on page 2, and the page shows.
    void onBenchPaging(int newPage, int oldPage) override;

    // Whether a pick of the tool is in force on the dish.
    bool isChanged(int page, int index) const;
    void setChanged(int page, int index, bool changed) { changed_[{page, index}] = changed; }

    // What a tool's sidebar does with item n, with the reset item, and whether it may open.
    void pickItem(const SpaTool& tool, int item, Layer* icon = nullptr);
    void pickReset(const SpaTool& tool);
    bool canOpen(const SpaTool& tool);
    SidebarConfig sidebarConfig(const SpaTool& tool) const;
    // The sauce tool's sub-tool.
    ToolLayer* sauceBottle() const { return bench() ? bench()->getSubTool(2, 4) : nullptr; }
    // The needed tool's pulse that refuses a tool whose prerequisite is unused.
    static void pulse(eng::Node* tool);
    inline static constexpr float kPulseScale = 1.2f, kPulseStep = 0.1f, kPulsePause = 0.01f;

  protected:
    LayerMain();
    std::map<std::pair<int, int>, bool> changed_;
    int pageTurns_ = 0; // counts page turns and closings: a waiting turn fires only if none came since
};

} // namespace spa

class SpaScene : public GameScene {
  public:
    static eng::Ref<SpaScene> create();
    // Drops the page layers of an earlier hand-over.
    static void initDatas();
    spa::LayerMain* layerMain() const { return layerMain_; }

  private:
    SpaScene() = default;
    spa::LayerMain* layerMain_ = nullptr;
};
