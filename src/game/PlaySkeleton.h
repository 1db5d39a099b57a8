#pragma once
// The working half of the skeleton, shared by the makeup, dress and food-maker scenes: the tool
// bench with its sub-tools, the sidebar of icons, the arrows that walk the bench pages before
// the scenes, the reset question, and the records that tie a bench button to the sidebar.
//
// A play scene derives its LayerMain from PlayLayerMain and
//  - fills in the SceneSettings (menuType, menuZ, benchZ, sounds, dropAllTexturesOnExit),
//    initBackground, createBench (a config_bench entry), leaveForward / leaveBackward, reset and
//    configTools, then calls buildScene() from its create;
//  - in configTools (run on every entry), per bench button, in the order its actions are to
//    run: configToolSound for a voice line, then configSidebarForImageReplacing or
//    configSidebarForScratch with a SidebarConfig and the scene's SidebarHandlers, and
//    configScratchTool for a sub-tool that paints;
//  - in reset, in its own order: toggleSidebar(false), bench()->hideSubTool(),
//    bench()->scanThroughAnimate() (page 1 at once), forgetSidebarChoice(), resetToolSounds(),
//    and its girl's or dish's own reset;
//  - reacts to page turns in onBenchPaging (the sidebar is already hidden then).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/ScratchLayer.h"
#include "framework/ScratchStroke.h"
#include "game/GameDatas.h"
#include "game/LayerBenchSec.h"
#include "game/LayerSidebarSec.h"
#include "game/SceneSkeleton.h"

namespace skeleton {
inline constexpr float kSidebarRowGap = 25;
// Brush dots by size (SceneLayerMain::brushDot).
inline constexpr int kDotLarge = 0, kDotMedium = 1, kDotSmall = 2;
inline constexpr int kVoiceEveryNthChoice = 3;
} // namespace skeleton

// The record that ties one bench button to the sidebar.
struct SidebarConfig {
    // The bench button, by page and slot (from 1).
    int page = 0, slot = 0;
    // The layer a choice changes, found by its tag in targetParent: an image layer (a
    // SpriteLayer) of the girl or the dish, or a scratch layer.
    int targetTag = 0;
    eng::Node* targetParent = nullptr;
    // Icons: one integer placeholder for the item number, or the style in front and a text
    // placeholder after ("dress/icons/hair/color/%d/%s.png", with style).
    std::string iconFormat;
    int first = 1, last = 1; // item numbers, both included
    // The target's images, one integer placeholder (normally the model data entry's format).
    std::string imageFormat;
    // Item number to image number; none: the same.
    std::function<int(int item)> indexMap;
    // The style current when the sidebar is refilled, for an icon format with a style.
    std::function<std::optional<int>()> style;
    // Image replacing: whether the reset item is shown (a scratch sidebar always has one).
    bool showReset = true;
    // Scratch: a choice clears what was painted (true) or paints over it (false).
    bool resetOnChoice = false;
    // Scratch: the paint image while nothing is chosen in this filling; empty: none.
    std::string defaultScratchImage;
    // Where an image-replacing choice is recorded (the girl's model data entry, the food part),
    // and whether it is: the food maker changes only the image and keeps the entry for its reset.
    ModelDataEntry* dataEntry = nullptr;
    bool recordChoice = true;
    // Copied onto every numbered icon.
    std::vector<Attribute> itemAttributes;

    int imageNumber(int item) const { return indexMap ? indexMap(item) : item; }
    // The image format filled with the item's image number.
    std::string imageFor(int item) const;
};

// What a scene does with the choices of one configuration. Every handler may be left empty.
struct SidebarHandlers {
    // Asked before the sidebar opens; false keeps it closed (a tool that needs another first).
    std::function<bool(const SidebarConfig&)> canOpen;
    // The reset item: the part's default comes back. None: image replacing hides the target
    // (and the recorded entry); scratch clears the layer.
    std::function<void(const SidebarConfig&)> onReset;
    // A numbered item. None: the default change (PlayLayerMain::replaceImage or
    // paintScratchChoice), which a handler may call itself before or after its own steps.
    std::function<void(const SidebarConfig&, int item, Layer* icon)> onItem;
    // The close item (changes nothing; scenes may log).
    std::function<void(const SidebarConfig&)> onClose;
};

class PlayLayerMain : public SceneLayerMain {
  public:
    using ItemHandler = SidebarScrollLayer::ItemHandler;

    LayerBenchSec* bench() const { return dynamic_cast<LayerBenchSec*>(m_layerBench); }
    LayerSidebarSec* sidebar() const { return dynamic_cast<LayerSidebarSec*>(m_layerSidebar); }
    // The bench button at page and slot, or null (logged).
    ToolLayer* benchTool(int page, int slot) const;

    // --- hooks ---------------------------------------------------------------------------------
    // The scene's bench (config_bench::createMakeupBench and the like).
    virtual eng::Ref<LayerBenchSec> createBench() = 0;
    // After every page turn of the bench; the sidebar is hidden first.
    virtual void onBenchPaging(int newPage, int oldPage) {
        (void)newPage;
        (void)oldPage;
    }

    // --- sidebar -------------------------------------------------------------------------------
    // Refills the sidebar: the icons from last down to first (tag = number), the reset item when
    // asked, the close item, all with the callback; then unused textures leave the cache.
    void reloadSidebar(const std::string& iconFormat, int first, int last, ItemHandler callback,
                       const std::vector<Attribute>& itemAttributes = {}, bool withReset = true,
                       std::optional<int> style = {});
    // Adds the button's began action: the sidebar shown, refilled when another button (or none)
    // filled it last, and the choice handled: close → onClose; reset → onReset; item n →
    // onItem (or the default change), the choice counted; the sidebar hidden in every case.
    void configSidebarForImageReplacing(const SidebarConfig& config, SidebarHandlers handlers = {});
    // The same for a scratch sidebar (always with a reset item; a refill forgets selectedItem).
    // After the refill check, while nothing is chosen, the default scratch image becomes the
    // layer's paint image without reset.
    void configSidebarForScratch(const SidebarConfig& config, SidebarHandlers handlers = {});
    // Forgets which button filled the sidebar and the chosen scratch item (a reset).
    void forgetSidebarChoice();

    // The default changes of a numbered item. Image replacing: the target shows the image and is
    // shown, the entry records it (setup) when recordChoice. Scratch: the layer paints the image
    // (painting mode, reset by resetOnChoice), the icon becomes selectedItem, the button's
    // sub-tool comes out.
    void replaceImage(const SidebarConfig& config, int item);
    void paintScratchChoice(const SidebarConfig& config, int item, Layer* icon);
    // The target of a configuration, or null (logged).
    SpriteLayer* imageTarget(const SidebarConfig& config) const;
    ScratchLayer* scratchTarget(const SidebarConfig& config) const;

    // One more item choice of this scene's module (over the whole run); every third plays one
    // of the scene's encouraging lines (randSounds), picked at random. Answers the new count.
    int countChoice();
    // The module's count so far.
    int choiceCount() const;

    // --- tools ---------------------------------------------------------------------------------
    // The sub-tool paints the layer: a brush stroke with clear-first, the brush dot of that size
    // taken at every stroke start, the share logged at its end.
    void configScratchTool(ToolLayer* subTool, const eng::Ref<ScratchLayer>& layer, int dot, float opacity = 1);
    ScratchStroke::BrushFunc brushDotFunc(int dot);
    // The button says its line the first time it is tapped after entry or resetToolSounds.
    void configToolSound(int page, int slot, const std::string& sound);
    void resetToolSounds();
    bool toolSoundPlayed(ToolLayer* tool) const;

    // Forward and backward turn the bench page when there is one.
    bool benchBackPage() override;
    bool benchNextPage() override;

  protected:
    PlayLayerMain();
    // The bench with its paging callback; the sidebar of the canvas size on the canvas centre.
    eng::Ref<Layer> initBench() override;
    eng::Ref<Layer> initSidebar() override;
    // Sub-tools into the root; the tool-point dots on the desktop build.
    void attachBench(Layer* bench) override;
    // The sub-tools' landscape places: by the stage and on the canvas.
    void stagePlaced(eng::Node* stage) override;
    // Entry forgets which tools spoke: every line may play once more.
    void onEnter() override;

    // The counter's module: one per scene class (the menu type unless set).
    std::string choiceModule;

  private:
    void configSidebar(const SidebarConfig& config, SidebarHandlers handlers, bool scratch);
    void handleChoice(const SidebarConfig& config, const SidebarHandlers& handlers, bool scratch, Layer* icon);
    std::map<ToolLayer*, bool> toolSounds_; // the buttons with a line, and whether it played
};
