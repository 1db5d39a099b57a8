/*
 * Connects the bench buttons of a play scene to its one sidebar and applies what is chosen there.
 * configSidebar gives a button a touch action that opens the sidebar and refills it if another
 * button filled it last; the chosen icon then goes through handleChoice to the scene's handler or
 * to a default change of an image or scratch layer. The sidebar itself remembers its current
 * button and the selected scratch icon, and both must be forgotten on a reset. Bench and sidebar
 * have to exist before buttons are configured, as a missing one is only logged. Choice counts are
 * kept outside the scene object and go on from one visit to the next.
 */
#include "game/PlaySkeleton.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/audio/AudioEngine.h"
#include "framework/GlobalOper.h"
#include "game/config_bench.h"
#include "game/config_sidebar.h"
#include "game/config_tools.h"
#include "native/Global.h"

using namespace eng;

namespace {
// Per scene module, for the whole run.
std::map<std::string, int>& choiceCounters() {
    // Built at the first use and kept after a scene is destroyed, so the rhythm of the voice lines
    // carries on at the next visit.
    static std::map<std::string, int> counters;
    return counters;
}
} // namespace

// The item number is mapped first: with an indexMap that adds 10, item 3 gives the path of image
// 13.
std::string SidebarConfig::imageFor(int item) const { return config_sidebar::iconPath(imageFormat, imageNumber(item)); }

// These are set before a derived scene's constructor body runs, so a scene can still change them
// there.
PlayLayerMain::PlayLayerMain() {
    settings.screenshotFromBackground = true;
    settings.hasReset = true;
    settings.portraitStage = true;
}

// A missing bench and an empty slot both end in null with the same log line, so callers only need
// to test the result.
ToolLayer* PlayLayerMain::benchTool(int page, int slot) const {
    ToolLayer* t = bench() ? bench()->getTool(page, slot) : nullptr;
    if (!t) eng::log("PlayLayerMain: no bench button at page %d, slot %d", page, slot);
    return t;
}

// --- construction -----------------------------------------------------------------------------

Ref<Layer> PlayLayerMain::initBench() {
    Ref<LayerBenchSec> b = createBench();
    if (!b) return nullptr;
    b->onPagingDone = [this](ScrollLayer*, int newPage, int oldPage) {
        toggleSidebar(false);
        onBenchPaging(newPage, oldPage);
    };
    return b;
}

Ref<Layer> PlayLayerMain::initSidebar() {
    Ref<LayerSidebarSec> s = LayerSidebarSec::create(G::canvasSize.width, G::canvasSize.height, std::nullopt,
                                                     skeleton::kSidebarRowGap, false, false);
    GlobalOper::setNodeToCenter(s.get());
    return s;
}

void PlayLayerMain::attachBench(Layer* layer) {
    auto* b = dynamic_cast<LayerBenchSec*>(layer);
    if (!b) return;
    // Placed and prioritised already: the sub-tools take the bench's z-order and priority.
    b->attactSubTools(this);
    GlobalOper::showToolPointSprite(this, b);
}

void PlayLayerMain::stagePlaced(Node* stage) {
    LayerBenchSec* b = bench();
    if (!b || !stage) return;
    // Their places are worked out by the canvas's right edge, where the portrait stage ends. On a
    // wide landscape canvas they would wait far from the girl or the dish (the tall phone's sauce
    // bottle stood 160 right of the board): all move left together, their base no further right
    // of the stage than kSubToolStageReach.
    const float stageRight = stage->getPositionX() + skeleton::stageSize().width * stage->getScale();
    // The move is only ever to the left. If the stage's edge plus the reach is 900 and the base is
    // at 1060, dx is -160; with the base at 850 the difference of 50 is cut to 0. Both moves below
    // add to the current position, so a second run on sub-tools not placed anew would shift them
    // again.
    const float dx = std::min(0.0f, stageRight + skeleton::kSubToolStageReach - config_bench::subToolBaseX());
    // Their places are worked out from the canvas's middle for portrait heights as well: on a
    // low landscape canvas one may reach past its edge, and waits moved in instead, 10 from it.
    b->ergodicEachTool([dx](ToolLayer* button) {
        ToolLayer* sub = button->m_subTool.get();
        if (!sub) return;
        sub->setPosition(sub->getPosition() + Vec2(dx, 0));
        // The box has to be measured after the move by dx, since that move may itself carry a
        // sub-tool past the edge.
        sub->setPosition(sub->getPosition() +
                         skeleton::shiftOnto(sub->getWorldBoundingBox(), Rect(G::canvasOrigin, G::canvasSize)));
    });
}

void PlayLayerMain::onEnter() {
    // Cleared before the base class's entry work, so whatever runs there already finds every line
    // unspoken.
    resetToolSounds();
    SceneLayerMain::onEnter();
}

// Without a bench the answer is false and nothing is turned.
bool PlayLayerMain::benchBackPage() { return bench() && bench()->showBackPage(); }
bool PlayLayerMain::benchNextPage() { return bench() && bench()->showNextPage(); }

// --- sidebar ----------------------------------------------------------------------------------

void PlayLayerMain::reloadSidebar(const std::string& iconFormat, int first, int last, ItemHandler callback,
                                  const std::vector<Attribute>& itemAttributes, bool withReset,
                                  std::optional<int> style) {
    // The named fields must stay in the order in which the struct declares them, or this does not
    // compile.
    config_sidebar::fillSidebar(sidebar(), {.iconFormat = iconFormat,
                                            .style = style,
                                            .first = first,
                                            .last = last,
                                            .showReset = withReset,
                                            .handler = std::move(callback),
                                            .attributes = itemAttributes});
}

void PlayLayerMain::configSidebarForImageReplacing(const SidebarConfig& config, SidebarHandlers handlers) {
    configSidebar(config, std::move(handlers), false);
}

void PlayLayerMain::configSidebarForScratch(const SidebarConfig& config, SidebarHandlers handlers) {
    configSidebar(config, std::move(handlers), true);
}

// Shared by both kinds of sidebar; scratch selects the default changes, forces the reset item and
// turns on the default paint image. With no button or no sidebar, no action is added.
void PlayLayerMain::configSidebar(const SidebarConfig& config, SidebarHandlers handlers, bool scratch) {
    ToolLayer* button = benchTool(config.page, config.slot);
    if (!button) return;
    if (!sidebar()) {
        eng::log("PlayLayerMain: no sidebar for the button at page %d, slot %d", config.page, config.slot);
        return;
    }
    // The root outlives its bench and sidebar, so the actions may reach it directly.
    button->addTouchBeganAction([this, config, handlers, scratch](ToolLayer* tool, float, float) {
        // Asked before anything changes, so a refused tap leaves the sidebar and its filling as
        // they were.
        if (handlers.canOpen && !handlers.canOpen(config)) return;
        LayerSidebarSec* side = sidebar();
        toggleSidebar(true);
        // A second tap on the same button keeps the icons and the selected item; only a change of
        // button, or a forgotten one, refills.
        if (side->workingBenchTool != tool) {
            side->workingBenchTool = tool;
            // The selected icon belongs to the old filling and must not count as a choice in the
            // new one.
            if (scratch) side->selectedItem = nullptr;
            reloadSidebar(
                config.iconFormat, config.first, config.last,
                [this, config, handlers, scratch](Layer* icon, float, float) {
                    handleChoice(config, handlers, scratch, icon);
                },
                config.itemAttributes, scratch || config.showReset, config.style ? config.style() : std::nullopt);
        }
        // Runs on every tap, not only after a refill. Until an icon is picked the default image is
        // set each time; once paintScratchChoice has stored the icon, later taps on this button
        // leave the chosen paint alone.
        if (scratch && !side->selectedItem && !config.defaultScratchImage.empty())
            if (ScratchLayer* layer = scratchTarget(config))
                GlobalOper::setScratchImage(layer, false, config.defaultScratchImage, false);
    });
}

void PlayLayerMain::handleChoice(const SidebarConfig& config, const SidebarHandlers& handlers, bool scratch,
                                 Layer* icon) {
    // A handler may release the scene; this reference keeps the object alive up to the last line,
    // which still uses it.
    Ref<PlayLayerMain> keep(this);
    // A choice without an icon is treated as closing.
    const int tag = icon ? icon->getTag() : skeleton::SidebarCloseButton;
    if (tag == skeleton::SidebarCloseButton) {
        if (handlers.onClose) handlers.onClose(config);
    } else if (tag == skeleton::SidebarResetButton) {
        // A scene's handler replaces the default reset entirely; nothing below is done in addition
        // to it.
        if (handlers.onReset) handlers.onReset(config);
        else if (scratch) {
            if (ScratchLayer* layer = scratchTarget(config)) layer->reset();
        } else {
            if (SpriteLayer* target = imageTarget(config)) target->setVisible(false);
            if (config.dataEntry && config.recordChoice) config.dataEntry->hide();
        }
    } else {
        if (handlers.onItem) handlers.onItem(config, tag, icon);
        else if (scratch) paintScratchChoice(config, tag, icon);
        else replaceImage(config, tag);
        // Numbered items count whether the scene or the default change handled them; reset and
        // close do not.
        countChoice();
    }
    toggleSidebar(false);
}

// With no button remembered, the next tap refills the sidebar even if it is on the button that
// filled it last.
void PlayLayerMain::forgetSidebarChoice() {
    if (LayerSidebarSec* s = sidebar()) {
        s->workingBenchTool = nullptr;
        s->selectedItem = nullptr;
    }
}

// A missing parent, an unknown tag and a layer of another type all give null here, so the callers
// need a single test.
SpriteLayer* PlayLayerMain::imageTarget(const SidebarConfig& config) const {
    Node* n = config.targetParent ? config.targetParent->getChildByTag(config.targetTag) : nullptr;
    auto* target = dynamic_cast<SpriteLayer*>(n);
    if (!target) eng::log("PlayLayerMain: no image layer with tag %d", config.targetTag);
    return target;
}

ScratchLayer* PlayLayerMain::scratchTarget(const SidebarConfig& config) const {
    Node* n = config.targetParent ? config.targetParent->getChildByTag(config.targetTag) : nullptr;
    auto* target = dynamic_cast<ScratchLayer*>(n);
    if (!target) eng::log("PlayLayerMain: no scratch layer with tag %d", config.targetTag);
    return target;
}

void PlayLayerMain::replaceImage(const SidebarConfig& config, int item) {
    if (SpriteLayer* target = imageTarget(config)) {
        target->setSprite(config.imageFor(item));
        target->setVisible(true);
    }
    // The entry gets the image number, not the item number: item 3 mapped to image 13 is recorded
    // as 13. This happens even when the target layer was not found.
    if (config.dataEntry && config.recordChoice) config.dataEntry->setup(config.imageNumber(item));
}

void PlayLayerMain::paintScratchChoice(const SidebarConfig& config, int item, Layer* icon) {
    if (ScratchLayer* layer = scratchTarget(config))
        GlobalOper::setScratchImage(layer, false, config.imageFor(item), config.resetOnChoice);
    // This marks the choice as made, which stops the touch action from putting the default paint
    // image back at the next tap.
    if (LayerSidebarSec* s = sidebar()) s->selectedItem = icon;
    if (ToolLayer* button = benchTool(config.page, config.slot); button && button->m_subTool)
        button->m_subTool->setVisible(true);
}

// Scenes with the same module name share a counter, and a new name starts from 0. With a step of 3
// a line is due at counts 3, 6 and 9; if the scene has no lines the choice is still counted.
int PlayLayerMain::countChoice() {
    int& n = choiceCounters()[choiceModule.empty() ? settings.menuType : choiceModule];
    ++n;
    if (n % skeleton::kVoiceEveryNthChoice == 0 && settings.sounds && !settings.sounds->randSounds.empty()) {
        const std::string line = ConfigSounds::getRandSounds(settings.sounds->randSounds);
        if (!line.empty()) AudioEngine::getInstance().playEffect(line);
    }
    return n;
}

int PlayLayerMain::choiceCount() const {
    auto& counters = choiceCounters();
    // Looked up with find, so that asking for a count does not create an entry.
    auto it = counters.find(choiceModule.empty() ? settings.menuType : choiceModule);
    return it == counters.end() ? 0 : it->second;
}

// --- tools ------------------------------------------------------------------------------------

ScratchStroke::BrushFunc PlayLayerMain::brushDotFunc(int dot) {
    // The dot is made anew at each call and through this scene, so the function must not be called
    // once the scene is gone.
    return [this, dot] { return Ref<Sprite>(brushDot(dot)); };
}

void PlayLayerMain::configScratchTool(ToolLayer* subTool, const Ref<ScratchLayer>& layer, int dot, float opacity) {
    if (!subTool || !layer) {
        eng::log("PlayLayerMain.configScratchTool: no sub-tool or no scratch layer");
        return;
    }
    config_tools::performScratch(subTool, layer, false, brushDotFunc(dot), config_tools::logTransparentShare, opacity,
                                 true);
}

void PlayLayerMain::configToolSound(int page, int slot, const std::string& sound) {
    ToolLayer* button = benchTool(page, slot);
    if (!button || sound.empty()) return;
    // Enters the button in the map, where resetToolSounds can reach it.
    toolSounds_[button] = false;
    button->addTouchBeganAction([this, sound](ToolLayer* tool, float, float) {
        // The flag belongs to the button, not to the sound: of two lines set on one button, the
        // first to run marks it as played and the second stays silent.
        bool& played = toolSounds_[tool];
        if (played) return;
        played = true;
        AudioEngine::getInstance().playEffect(sound);
    });
}

void PlayLayerMain::resetToolSounds() {
    // The entries stay and only their flags go back, because the touch actions are still attached
    // to the buttons.
    for (auto& [tool, played] : toolSounds_) played = false;
}

bool PlayLayerMain::toolSoundPlayed(ToolLayer* tool) const {
    // A button that was given no line answers false and is not added to the map.
    auto it = toolSounds_.find(tool);
    return it != toolSounds_.end() && it->second;
}
