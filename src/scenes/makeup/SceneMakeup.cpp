/*
 * Runs the makeup scene, where accessories and pupils are plain pictures and the painted parts are
 * scratch layers, all placed on one face layer. The girl's number and data are kept in a single
 * module record that the layers and sidebars read while being built, so MakeupScene::initDatas has
 * to run before the root is created. The table in toolConfigs drives the controls: configTools
 * turns each row into a sidebar and, for paint, also a tool aimed at the layer with that row's
 * tag. Accessories are redrawn from the model data on entry, while the paint exists only in the
 * face layer, which leaveForward hands to the session.
 */
#include "scenes/makeup/SceneMakeup.h"

#include <cstdio>
#include <map>

#include "app/ConfigSounds.h"
#include "app/common.h"
#include "app/config_preload.h"
#include "engine/Log.h"
#include "framework/GlobalOper.h"
#include "framework/SceneRegistry.h"
#include "game/GlobalObj.h"
#include "game/config_bench.h"
#include "game/config_tools.h"
#include "native/Global.h"

using namespace eng;

namespace makeup {

namespace {

// The data pointer is borrowed from GameDatas and is null until initDatas has run.
struct Module {
    int girl = 1;
    ModelData* data = nullptr;
};
// Made on first use and shared by the functions here and MakeupScene::initDatas, so there is one
// current girl at a time, not one per scene.
Module& module() {
    static Module m;
    return m;
}

// The format must contain exactly one integer field: "makeup/hair/%d.png" with 3 gives
// "makeup/hair/3.png". Results longer than 127 characters are cut off.
std::string numbered(const char* format, int n) {
    char name[128];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The accessory images of the makeup layer, in the order they are brought up to date.
struct AccessoryPart {
    // The category can differ from the picture folder: data entry "earring" goes with folder
    // "earrings".
    const char* category; // model data entry
    int tag;
    const char* format;
    // Such a part is skipped by the plain updates on enter and exit and is touched only by a
    // reset.
    bool onlyWithReset;
};
constexpr AccessoryPart kAccessories[] = {
    {"hair", Hair, "makeup/hair/%d.png", false},
    {"pupil", Pupil, "makeup/pupil/%d.png", true},
    {"earring", Earrings, "makeup/earrings/%d.png", false},
    {"necklace", Necklace, "makeup/necklace/%d.png", false},
    {"headwear", Headwear, "makeup/headwear/%d.png", false},
};

// The painted parts that a reset clears (the eyebrow and eyeline come back in full instead).
constexpr int kClearedOnReset[] = {Eyelash, Eyeshadow, EyeshadowHL, Lips, LipHL, Blusher, BlusherHL};

} // namespace

const GirlDefaults& girlDefaults(int girl) {
    static const GirlDefaults table[3] = {
        {"makeup/eyebrow/8.png", "makeup/pupil/1.png", kDefaultEyeline},
        {"makeup/eyebrow/14.png", "makeup/pupil/8.png", kDefaultEyeline},
        {"makeup/eyebrow/6.png", "makeup/pupil/9.png", kDefaultEyeline},
    };
    // Numbers outside 1 to 3 fall back to the first row; girl 2 reads table[1], the one with
    // eyebrow 14. The table is static, so the returned reference stays valid.
    return table[girl >= 1 && girl <= 3 ? girl - 1 : 0];
}

// Offsets are counted from the canvas's centre: on a 640 x 960 canvas with its origin at 0, the
// first device case gives 320 - 35 = 285 and 480 - 70 = 410.
Vec2 modelPosition() {
    const float dx = G::iOSValue(-35.f, -65.f, 50.f), dy = G::iOSValue(-70.f, 0.f, 0.f);
    return {G::canvasOrigin.x + G::canvasSize.width / 2 + dx,
            G::canvasOrigin.y + G::canvasSize.height / 2 + dy};
}

int girl() {
    return module().girl;
}
ModelData& modelData() {
    Module& m = module();
    // Before initDatas has set the pointer, the current girl's data is fetched from GameDatas
    // directly.
    return m.data ? *m.data : getGameDatasInstance().getModelData1();
}

std::string backgroundImage() {
    return G::iOSValue<std::string>("backgrounds/make-i4.png", "backgrounds/make-i5.png",
                                    "backgrounds/make-ipad.png");
}

// --- the girl -----------------------------------------------------------------------------

Ref<LayerModel> LayerModel::create() {
    Ref<LayerModel> l(new LayerModel);
    l->build();
    return l;
}

void LayerModel::build() {
    // The canvas's size, so that her corners are the canvas's on a window taller than it.
    setContentSize(G::canvasSize);
    const GirlDefaults& own = girlDefaults(girl());
    ModelData& data = modelData();
    // A lookup with find leaves the data unchanged when a category is missing, where indexing a
    // map would add an entry.
    auto entryOf = [&data](const char* category) -> const ModelDataEntry* {
        auto it = data.find(category);
        return it == data.end() ? nullptr : &it->second;
    };
    auto image = [](const std::string& file, float x, float y, int z, int tag, bool visible = true) {
        return LayoutEntry{.className = "SpriteLayer",
                           .image = file,
                           .x = x,
                           .y = y,
                           .visible = visible,
                           .tag = tag,
                           .z = z,
                           .touch = -1};
    };
    // Body and underwear are put on the girl herself, not on the face layer, so they stay behind
    // when the face layer is handed to the session.
    layout({
        image(modelImg("makeup/model/model", girl()), 68, 0, 1, CoverBody),
        image("makeup/model/bra.png", 155, -14, 99, CoverUnderwear),
    });

    // The face is a layer of its own so that it can be passed on without the body. Order 1000
    // places it over the body (1) and the underwear (99).
    Ref<SpriteLayer> face = SpriteLayer::create();
    // The girl's size, as the dress scene's hair layer: her box on the stage, not the window.
    face->setContentSize(getContentSize());
    face->setAnchorPoint({0, 0});
    face->setPosition(0, 0);
    addChild(face, 1000);
    // Has to be set before scratchMakeupLayer runs at the end, since the painted parts are added
    // to this layer.
    m_layerMakeup = face.get();
    // The accessories' first pictures; enter brings them up to date from the model data.
    auto accessory = [&](const char* category, const char* format) {
        // A missing entry gives picture 1, hidden.
        const ModelDataEntry* e = entryOf(category);
        return std::pair{numbered(format, e ? e->index : 1), e && e->show};
    };
    // Only the picture name is used: hair starts hidden whatever its entry says, and
    // layerMakeupInitEx shows it on entry.
    const std::string hair = accessory("hair", "makeup/hair/%d.png").first;
    auto [earrings, earringsShown] = accessory("earring", "makeup/earrings/%d.png");
    auto [headwear, headwearShown] = accessory("headwear", "makeup/headwear/%d.png");
    auto [necklace, necklaceShown] = accessory("necklace", "makeup/necklace/%d.png");
    // The pupils come from the girl's defaults, not her data, as the update on entry skips them.
    // At order 2 they lie under all the paint (20 to 90), while necklace, hair, headwear and
    // earrings (99 to 110) lie over it.
    face->layout({
        image(own.pupil, 278, 506, 2, Pupil),
        image(hair, 94, -57, 100, Hair, false),
        image(earrings, 188, 367, 110, Earrings, earringsShown),
        image(headwear, 163, 591, 101, Headwear, headwearShown),
        image(necklace, 186, 0, 99, Necklace, necklaceShown),
    });
    scratchMakeupLayer();
}

// Parts marked true start with their picture fully shown, as the girl's own brows and eyeline do.
// The others start blank and appear where a tool strokes them.
void LayerModel::scratchMakeupLayer() {
    struct Part {
        std::string image;
        bool scratchOut;
        float x, y;
        int z, tag;
    };
    const GirlDefaults& own = girlDefaults(girl());
    // The orders stack the paint from blusher (20) through eyeshadow (40), eyeline (50), lips (51)
    // and eyelash (60) to eyebrow (70). The star pictures for lips (80) and blusher (90) share
    // their partner's position, so colour and star line up.
    const Part parts[] = {
        {own.eyebrow, true, 238, 548, 70, Eyebrow},
        {"makeup/eyelash/1.png", false, 236, 489, 60, Eyelash},
        {own.eyeline, true, 244, 504, 50, Eyeline},
        {"makeup/eyeshadow/1.png", false, 220, 476, 40, Eyeshadow},
        {"makeup/eyeshadow/star.png", false, 241, 517, 41, EyeshadowHL},
        {"makeup/lipstick/1.png", false, 310, 354, 51, Lips},
        {"makeup/lipstick/star.png", false, 310, 354, 80, LipHL},
        {"makeup/blusher/1.png", false, 215, 297, 20, Blusher},
        {"makeup/blusher/star.png", false, 215, 297, 90, BlusherHL},
    };
    // Strokes bring their own brush.
    for (const Part& p : parts)
        GlobalOper::addScratchLayer(p.image, p.scratchOut, nullptr, m_layerMakeup, p.x, p.y, p.z, p.tag);
}

// Null when there is no face layer, no child with the tag, or a child of another kind.
ScratchLayer* LayerModel::scratchLayer(int tag) const {
    return m_layerMakeup ? dynamic_cast<ScratchLayer*>(m_layerMakeup->getChildByTag(tag)) : nullptr;
}

SpriteLayer* LayerModel::makeupImage(int tag) const {
    return m_layerMakeup ? dynamic_cast<SpriteLayer*>(m_layerMakeup->getChildByTag(tag)) : nullptr;
}

// Copies the data's picture number and show flag to the accessory pictures. With visible false
// they are only hidden and the data is kept: an earring entry with index 4 that is shown gives
// "makeup/earrings/4.png", visible on entry and hidden on exit.
void LayerModel::layerMakeupInitEx(bool visible, bool resetToDefault) {
    ModelData& data = modelData();
    for (const AccessoryPart& part : kAccessories) {
        if (part.onlyWithReset && !resetToDefault) continue;
        auto it = data.find(part.category);
        if (it == data.end()) {
            // A configuration error: the part is left as it is and the others go on.
            G::TRACKBACK(std::string("ERROR Config Data!"));
            eng::log("LayerModel.layerMakeupInitEx: no model data entry \"%s\"", part.category);
            continue;
        }
        SpriteLayer* child = makeupImage(part.tag);
        // Tested before the reset below, so an entry whose picture is missing keeps its values.
        if (!child) continue;
        ModelDataEntry& e = it->second;
        // The entry is reset first because the picture and visibility set below are read from it.
        if (resetToDefault) {
            e.resetIndex();
            e.resetShow();
        }
        child->setSprite(numbered(part.format, e.index));
        child->setVisible(e.show && visible);
    }
}

// Three treatments: accessories and pupils return to their data defaults, eyebrow and eyeline get
// their full pictures again, and the seven remaining painted parts are wiped.
void LayerModel::resetScratchMakeupLayer() {
    layerMakeupInitEx(true, true);
    const GirlDefaults& own = girlDefaults(girl());
    GlobalOper::setScratchImage(scratchLayer(Eyebrow), true, own.eyebrow, true);
    // The same picture as own.eyeline, since all three rows of girlDefaults hold kDefaultEyeline.
    GlobalOper::setScratchImage(scratchLayer(Eyeline), true, kDefaultEyeline, true);
    for (int tag : kClearedOnReset)
        if (ScratchLayer* l = scratchLayer(tag)) l->reset();
}

void LayerModel::onEnter() {
    SpriteLayer::onEnter();
    layerMakeupInitEx(true);
}

void LayerModel::onExit() {
    // The face layer may live on in the session after this scene. Hiding hair and accessories here
    // leaves just paint and pupils on it, so they don't double the dress scene's own hair and
    // accessory pictures.
    layerMakeupInitEx(false);
    SpriteLayer::onExit();
}

// --- background ---------------------------------------------------------------------------

Ref<LayerBackGround> LayerBackGround::create() {
    Ref<LayerBackGround> bg(new LayerBackGround);
    Ref<LayerModel> girl = LayerModel::create();
    girl->setPosition(modelPosition());
    // Every change is made through the bench, the sidebar and the sub-tools: she takes no touch.
    bg->build(backgroundImage(), girl, false);
    // The girl's own face layer, not a copy: what is painted through it appears on her.
    bg->m_layerMakeup = girl->m_layerMakeup;
    return bg;
}

// --- root ---------------------------------------------------------------------------------

const std::vector<ToolConfig>& toolConfigs() {
    using skeleton::kDotMedium;
    using skeleton::kDotSmall;
    // The values run: page, slot, target tag, paint or picture, icon format, last item, image
    // format, data category, then for paint the default picture, dot, opacity, sound key and tool
    // picture format. Page and slot must match the bench. A row that is not paint must name a
    // category, because sidebarConfig looks it up; a row without a sound key is skipped by
    // configToolSounds.
    static const std::vector<ToolConfig> tools = {
        {1, 1, Pupil, false, "makeup/icons/pupil/%d.png", 15, "makeup/pupil/%d.png", "pupil"},
        {1, 2, Eyebrow, true, "makeup/icons/eyebrow/%d.png", 15, "makeup/eyebrow/%d.png", nullptr,
         "makeup/eyebrow/1.png", kDotSmall, 1, "eyeBrow", kEyebrowToolFormat},
        {1, 3, Eyeshadow, true, "makeup/icons/eyeshadow/%d.png", 23, "makeup/eyeshadow/%d.png", nullptr,
         "makeup/eyeshadow/1.png", kDotSmall, 1, "eyeShadow", kEyeshadowToolFormat},
        // Its default paint is the girl's own eyeline (filled in by sidebarConfig).
        {1, 4, Eyeline, true, "makeup/icons/eyeline/%d.png", 23, "makeup/eyeline/%d.png", nullptr, "",
         kDotSmall, 1, "eyelineLick", kEyelineToolFormat},
        {1, 5, Eyelash, true, "makeup/icons/eyelash/%d.png", 24, "makeup/eyelash/%d.png", nullptr,
         "makeup/eyelash/1.png", kDotSmall, 1, "singleLipstick", kEyelashToolFormat},
        {2, 1, Blusher, true, "makeup/icons/blusher/%d.png", 16, "makeup/blusher/%d.png", nullptr,
         "makeup/blusher/1.png", kDotMedium, 0.9f, "blusher", kBlusherToolFormat},
        {2, 2, Lips, true, "makeup/icons/lipstick/%d.png", 24, "makeup/lipstick/%d.png", nullptr,
         "makeup/lipstick/1.png", kDotSmall, 1, nullptr, kLipstickToolFormat},
        {2, 3, Headwear, false, "makeup/icons/headwear/%d.png", 15, "makeup/headwear/%d.png", "headwear"},
        {2, 4, Earrings, false, "makeup/icons/earrings/%d.png", 15, "makeup/earrings/%d.png", "earring"},
        {2, 5, Necklace, false, "makeup/icons/necklace/%d.png", 17, "makeup/necklace/%d.png", "necklace"},
    };
    return tools;
}

// Set in the constructor so that the values are ready when create calls buildScene. The menu
// (1300) lies over the bench (1200), and the sidebar (5100) over both.
LayerMain::LayerMain() {
    settings.menuType = LayerMenuSec::MAKEUP_MENU;
    settings.menuZ = 1300;
    settings.benchZ = 1200;
    settings.sidebarZ = 5100;
    settings.sounds = &ConfigSounds::tblMakeup;
}

Ref<LayerMain> LayerMain::create() {
    Ref<LayerMain> l(new LayerMain);
    l->buildScene();
    return l;
}

Ref<SceneBackGround> LayerMain::initBackground() {
    return LayerBackGround::create();
}

Ref<LayerBenchSec> LayerMain::createBench() {
    return config_bench::createMakeupBench();
}

void LayerMain::onBenchPaging(int newPage, int oldPage) {
    // The bench's back button is wanted on every page but the first: turning from page 1 to 2
    // passes true, turning back passes false.
    if (m_layerMenu) m_layerMenu->showBackward(newPage != 1);
    eng::log("=============onPagingDone--------->\t%p\t%d\t%d", static_cast<void*>(m_layerBench), newPage,
             oldPage);
}

SidebarConfig LayerMain::sidebarConfig(const ToolConfig& tool) const {
    SidebarConfig c;
    c.page = tool.page;
    c.slot = tool.slot;
    c.targetTag = tool.targetTag;
    // Targets are found by tag inside the face layer, so the girl has to be built before the
    // sidebars are configured.
    c.targetParent = m_layerMakeup;
    c.iconFormat = tool.iconFormat;
    c.first = 1;
    c.last = tool.last;
    c.imageFormat = tool.imageFormat;
    if (tool.scratch) {
        c.defaultScratchImage =
            tool.targetTag == Eyeline ? girlDefaults(girl()).eyeline : tool.defaultScratch;
    } else {
        // The config points into the model data instead of copying the entry, so it shares the
        // entry that layerMakeupInitEx reads. If the category is missing this is logged, and the
        // reset handler below copes with a null entry.
        ModelData& data = modelData();
        auto it = data.find(tool.category);
        if (it != data.end())
            c.dataEntry = &it->second;
        else
            eng::log("MakeupScene: no model data entry \"%s\"", tool.category);
    }
    return c;
}

SidebarHandlers LayerMain::imageHandlers(const ToolConfig& tool) {
    SidebarHandlers h;
    h.onClose = [](const SidebarConfig&) {
        eng::log("==============s:getTag() == tag.SidebarCloseButton---------------->");
    };
    // Her own pupils come back; an accessory is taken off (the skeleton's default).
    if (tool.targetTag == Pupil)
        h.onReset = [this](const SidebarConfig& c) {
            // The index is reset before imageFor uses it; without an entry, picture 1 is shown.
            if (c.dataEntry) c.dataEntry->resetIndex();
            if (SpriteLayer* target = imageTarget(c)) {
                target->setSprite(c.imageFor(c.dataEntry ? c.dataEntry->index : 1));
                target->setVisible(true);
            }
        };
    return h;
}

SidebarHandlers LayerMain::scratchHandlers(const ToolConfig& tool) {
    SidebarHandlers h;
    // Her own eyebrow or eyeline comes back in full; the other parts are wiped (the default).
    if (tool.targetTag == Eyebrow || tool.targetTag == Eyeline)
        h.onReset = [this](const SidebarConfig& c) {
            // Looked up when reset is pressed, not when the handler is made.
            const GirlDefaults& own = girlDefaults(girl());
            GlobalOper::setScratchImage(scratchTarget(c), true,
                                        c.targetTag == Eyebrow ? own.eyebrow : own.eyeline, true);
            // Her own paint matches no chosen colour, so the tool returns to its plain picture
            // too.
            showBareTool(c.page, c.slot);
        };
    // The handler keeps this pointer, not the table row, so the text must live as long as the
    // handler, as the constants used in the table do.
    const char* toolFormat = tool.toolFormat;
    h.onItem = [this, toolFormat](const SidebarConfig& c, int item, Layer* icon) {
        eng::log("================modOper.setScratchImage------------->\t%s", c.imageFor(item).c_str());
        // For lipstick item 5 this applies "makeup/lipstick/5.png", and the sub-tool then gets
        // number 5 of its own format. A row without a tool format, or a button without a sub-tool,
        // gets the paint alone.
        paintScratchChoice(c, item, icon);
        // The tool in her hand takes the chosen colour.
        if (ToolLayer* button = toolFormat ? benchTool(c.page, c.slot) : nullptr; button && button->m_subTool)
            button->m_subTool->setStateSprite(numbered(toolFormat, item), "normal");
    };
    return h;
}

void LayerMain::showBareTool(int page, int slot) {
    ToolLayer* button = benchTool(page, slot);
    if (!button || !button->m_subTool) return;
    // Kept in a local variable because the sub-tool read below is a reference into it.
    const config_bench::BenchDefinition bench = config_bench::makeupBenchDefinition();
    // Pages and slots count from 1 and the bench lists from 0: page 2, slot 1 is bench[1][0].
    // Numbers outside the bench leave the tool as it is.
    if (page < 1 || size_t(page) > bench.size() || slot < 1 || size_t(slot) > bench[size_t(page - 1)].size()) return;
    if (const auto& sub = bench[size_t(page - 1)][size_t(slot - 1)].subTool)
        button->m_subTool->setStateSprite(sub->image, "normal");
}

// A picture row needs just its sidebar. A paint row also ties the button's sub-tool to the scratch
// layer that the sidebar recolours, so strokes and colour choices act on the same layer.
void LayerMain::configTools() {
    for (const ToolConfig& tool : toolConfigs()) {
        const SidebarConfig c = sidebarConfig(tool);
        if (!tool.scratch) {
            configSidebarForImageReplacing(c, imageHandlers(tool));
            continue;
        }
        configSidebarForScratch(c, scratchHandlers(tool));
        ToolLayer* button = benchTool(tool.page, tool.slot);
        configScratchTool(button ? button->m_subTool.get() : nullptr, Ref<ScratchLayer>(scratchTarget(c)),
                          tool.dot, tool.opacity);
    }
    configToolSounds();
}

void LayerMain::configToolSounds() {
    for (const ToolConfig& tool : toolConfigs())
        if (tool.soundKey) configToolSound(tool.page, tool.slot, ConfigSounds::tblMakeup.tool(tool.soundKey));
}

// Going back hands no face layer to the session, so the paint is not passed on this way; only the
// function's id is noted, before the scene changes.
void LayerMain::leaveBackward() {
    auto& session = getGlobalInstance();
    session.m_funcID = session.funcID("funcMakeup");
    changeScene(sceneFactory(kPreviousScene));
}

void LayerMain::leaveForward() {
    // Tested before the hand-over, so a second press changes neither the session nor the pending
    // scene change.
    if (isLeaving()) return;
    // The session's reference keeps the face alive once this scene has been dropped.
    getGlobalInstance().m_layerMakeup = Ref<Layer>(m_layerMakeup);
    changeScene(sceneFactory(kNextScene), config_preload::get("dress"), "",
                skeleton::kSceneChangeDelay);
}

void LayerMain::reset() {
    eng::log("============_layerMenu.onReset()----------->");
    toggleSidebar(false);
    resetToolSounds();
    if (LayerBenchSec* b = bench()) {
        b->hideSubTool();
        b->scanThroughAnimate();
    }
    forgetSidebarChoice();
    // This also resets the accessory entries in the model data, so a later entry shows the
    // defaults and not the earlier choices.
    if (LayerModel* girl = model()) girl->resetScratchMakeupLayer();
    // Her brows and eyeline have their own paint again; the other tools keep their colour.
    for (const ToolConfig& tool : toolConfigs())
        if (tool.targetTag == Eyebrow || tool.targetTag == Eyeline) showBareTool(tool.page, tool.slot);
}

void LayerMain::onEnter() {
    PlayLayerMain::onEnter();
    static int visits = 0;
    eng::log("MakeupScene: entered, visit %d", ++visits);
}

} // namespace makeup

Ref<MakeupScene> MakeupScene::create() {
    eng::log("===========MakeupScene:create--->");
    // Must come before LayerMain::create, whose layers read the girl's number and data while they
    // are built.
    initDatas();
    Ref<MakeupScene> scene(new MakeupScene);
    Ref<makeup::LayerMain> root = makeup::LayerMain::create();
    scene->layerMain_ = root.get();
    scene->addChild(root);
    return scene;
}

// The girl's number is read before the session's old face is released and written back after it.
// The data pointer is fetched last, so it belongs to that number; it is borrowed and replaced at
// the next call.
void MakeupScene::initDatas() {
    GameDatas& datas = getGameDatasInstance();
    auto& m = makeup::module();
    m.girl = datas.getModelID1();
    // Drops the face kept from an earlier visit; build makes a new, unpainted one.
    getGlobalInstance().releaseMakeupLayer();
    datas.setModelID1(m.girl);
    m.data = &datas.getModelData1();
}

namespace {
// Creating this constant registers the scene by name at program start; the scene itself is made
// only when the lambda is called.
const SceneRegistration registration("scene_makeup", [] { return Ref<Scene>(MakeupScene::create()); });
} // namespace
