/*
 * Runs a food maker whose three dishes are described by tables. Each table row becomes a data
 * record and a child node of its page's layer, joined by a tag, so the model can look up either
 * from a page number and a key. The root layer turns bench tools into sidebars; a pick or reset
 * changes nodes through the model and sets a changed flag per page and slot. Those flags decide
 * which tools open, whether the sandwich closes before the page turns, and which dishes count as
 * made when the page layers go to the session for the next scene.
 */
#include "scenes/spa/SceneSpa.h"

#include "app/ConfigSounds.h"
#include "app/config_preload.h"
#include "engine/Log.h"
#include "engine/audio/AudioEngine.h"
#include "framework/GlobalOper.h"
#include "framework/SceneRegistry.h"
#include "game/GlobalObj.h"
#include "game/config_bench.h"
#include "native/Global.h"

using namespace eng;

namespace spa {

namespace {
// Shorthand for the tables' visible column, which gives a part's start visibility.
constexpr bool Y = true, N = false;
} // namespace

// Returns references to function-local statics, so callers may keep pointers to the rows. Row
// order does not matter for drawing: makePageData puts the rows in a map sorted by key, and the z
// column decides what covers what.
const std::vector<PartRow>& pageRows(int page) {
    static const std::vector<PartRow> tea = {
        {"tuopan", imgTuopan, 0, 187, 1, Y, "spa/tuopan.png"},
        {"teapot", imgTeaPot, 190, 239, 10, Y, "spa/tea/teapot/%d.png"},
        {"cup", imgCup, 136, 196, 11, N, "spa/tea/cup/%d.png"},
        {"spoon", imgSpoon, 227, 186, 12, N, "spa/tea/spoon/%d.png"},
        {"tea", imgTea, 158, 343, 13, N, "spa/tea/tea/%d.png"},
    };
    // The sauce row alone sets the last column, which makes buildPage create a paintable layer for
    // it. The upper bread starts hidden at z 13, above the sauce's 5, so showing it closes the
    // sandwich over the filling.
    static const std::vector<PartRow> sandwich = {
        {"tuopan", imgTuopan, 0, 187, 1, Y, "spa/tuopan.png"},
        {"underbread", imgUnderBread, 170, 265, 2, Y, "spa/sandwich/bread-xia/%d.png"},
        {"meat", imgMeat, 164, 280, 3, N, "spa/sandwich/meat/%d.png"},
        {"vegetable", imgVegetables, 177, 334, 4, N, "spa/sandwich/vegetables/%d.png"},
        {"sauce", imgSauce, 231, 410, 5, N, "spa/sandwich/sauce/%d.png", true},
        {"topbread", imgTopBread, 173, 341, 13, N, "spa/sandwich/bread-shang/%d.png"},
    };
    // Fruit and biscuit each have two rows because the ice cream at z 5 lies between their halves:
    // the under parts sit behind it at 3 and 4, the top parts before it at 12 and 13. The glass at
    // 20 covers them all.
    static const std::vector<PartRow> icecream = {
        {"tuopan", imgTuopan, 0, 187, 1, Y, "spa/tuopan.png"},
        {"underbiscuit", imgUnderBiscuit, 62, 629, 3, N, "spa/icecream/biscuit/bottom/%d.png"},
        {"underfruit", imgUnderFruit, 387, 802, 4, N, "spa/icecream/fruit/bottom/%d.png"},
        {"icecream", imgIcecream, 176, 441, 5, N, "spa/icecream/icecream/%d.png"},
        {"jam", imgJam, 206, 634, 7, N, "spa/icecream/jam/%d.png"},
        {"topbiscuit", imgTopBiscuit, 380, 755, 12, N, "spa/icecream/biscuit/top/%d.png"},
        {"topfruit", imgTopFruit, 156, 588, 13, N, "spa/icecream/fruit/top/%d.png"},
        {"glass", imgGlass, 170, 279, 20, Y, "spa/icecream/glass.png"},
    };
    // Static as well, so the reference returned for an unknown page stays valid.
    static const std::vector<PartRow> none;
    switch (page) {
    case 1:
        return tea;
    case 2:
        return sandwich;
    case 3:
        return icecream;
    default:
        return none;
    }
}

// Runs each row through configTable into a temporary table, then copies the resulting entry out
// and adds the fields that only a food part has. Keys must be unique within a page, since emplace
// would drop a second row with the same key.
PageData makePageData(int page) {
    PageData data;
    for (const PartRow& row : pageRows(page)) {
        ModelData made;
        GameDatas::configTable(made, row.key, 1, row.visible, row.format);
        FoodPart part;
        // Assigning through the base reference replaces only the ModelDataEntry portion of the
        // part; the lines below fill in the rest.
        static_cast<ModelDataEntry&>(part) = made.at(row.key);
        part.tag = row.tag;
        part.scratch = row.scratch;
        part.x = row.x;
        part.y = row.y;
        part.z = row.z;
        data.emplace(row.key, std::move(part));
    }
    return data;
}

Vec2 pageOffset() { return {G::iOSValue2(-60.f, 0.f), G::iOSValue(-90.f, -40.f, -65.f)}; }

std::string backgroundImage() {
    return G::iOSValue<std::string>("backgrounds/spa-i4.png", "backgrounds/spa-i5.png", "backgrounds/spa-ipad.png");
}

// --- model layer: the pages ------------------------------------------------------------------

Ref<LayerModel> LayerModel::create() {
    Ref<LayerModel> l(new LayerModel);
    l->build();
    return l;
}

void LayerModel::build() {
    // The layer has a new layer's full-window size (the stage's on a landscape stage): centred on
    // the canvas, its coordinates are the window's, so the pages can be centred in it like any
    // node of the scene.
    setContentSize(skeleton::stageWindowSize());
    setPosition(G::canvasCenter);
    setScale(1);
    for (int page = 1; page <= kPages; ++page)
        buildPage(page);
    // Has to follow the loop: setCurPage refuses a page that has no layer yet and would leave the
    // visibility of the pages untouched.
    setCurPage(1);
}

// Scratch parts are created at once, while the picture parts are collected and laid out in one
// call. Both get the tag from their record, which is what partNode searches for later.
void LayerModel::buildPage(int page) {
    // The records are stored in the member map and not in a local because sidebarConfig hands out
    // pointers to them; a std::map keeps those valid while further pages are added.
    PageData& data = m_pageDatas[page] = makePageData(page);
    Ref<SpriteLayer> layer = SpriteLayer::create();
    // Canvas-sized, so that the parts' corners are canvas coordinates (shifted by the offset).
    layer->setContentSize(G::canvasSize);
    std::vector<LayoutEntry> entries;
    for (auto& [key, part] : data) {
        if (part.scratch) {
            Ref<ScratchLayer> sauce =
                GlobalOper::addScratchLayer(part.getImage(), false, nullptr, layer.get(), part.x, part.y, part.z, part.tag);
            // The call above takes no visibility, so the start value is applied here. The continue
            // then keeps the sauce out of the layout list, where it would get a second node with
            // the same tag.
            sauce->setVisible(part.show);
            continue;
        }
        entries.push_back(LayoutEntry{.className = "SpriteLayer",
                                      .image = part.getImage(),
                                      .x = part.x,
                                      .y = part.y,
                                      .visible = part.show,
                                      .tag = part.tag,
                                      .z = part.z,
                                      .touch = -1});
    }
    layer->layout(entries);
    addChild(layer);
    layer->setScale(1);
    // The offset moves the page as a whole, so the corner values in the tables serve each device
    // class unchanged.
    const Vec2 offset = pageOffset();
    GlobalOper::setNodeToCenter(layer.get(), offset.x, offset.y);
    m_pageLayers[page] = layer.get();
}

void LayerModel::setCurPage(int page) {
    if (!m_pageLayers.count(page)) {
        eng::log("SpaScene: no page %d (1 to %d)", page, kPages);
        return;
    }
    for (auto& [p, layer] : m_pageLayers)
        layer->setVisible(p == page);
    m_pageIndex = page;
}

// Uses find, not the index operator: that would insert a null layer for an unknown page, which
// setCurPage would then accept and dereference.
SpriteLayer* LayerModel::pageLayer(int page) const {
    auto it = m_pageLayers.find(page);
    return it == m_pageLayers.end() ? nullptr : it->second;
}

PageData* LayerModel::pageData(int page) {
    auto it = m_pageDatas.find(page);
    return it == m_pageDatas.end() ? nullptr : &it->second;
}

// Gives the live record, not a copy, so changes made through the pointer persist in the page's
// data.
FoodPart* LayerModel::part(int page, const std::string& key) {
    PageData* data = pageData(page);
    if (!data) return nullptr;
    auto it = data->find(key);
    return it == data->end() ? nullptr : &it->second;
}

// Goes from key to tag to child: page 2 with "meat" gives tag 202, searched among that page's
// children. Searching inside one page layer is what lets the tray use the same tag on all three
// pages.
Node* LayerModel::partNode(int page, const std::string& key) const {
    SpriteLayer* layer = pageLayer(page);
    auto data = m_pageDatas.find(page);
    if (!layer || data == m_pageDatas.end()) return nullptr;
    auto it = data->second.find(key);
    return it == data->second.end() ? nullptr : layer->getChildByTag(it->second.tag);
}

ScratchLayer* LayerModel::sauceLayer() const { return dynamic_cast<ScratchLayer*>(partNode(2, "sauce")); }

// Makes the node visible as well as changing its picture, so a caller that wants only the new
// picture must hide the part afterwards. Number 3 for "meat" gives spa/sandwich/meat/3.png.
void LayerModel::showPart(int page, const std::string& key, int number) {
    FoodPart* p = part(page, key);
    Node* node = partNode(page, key);
    if (!p || !node) {
        eng::log("SpaScene: no part %s on page %d", key.c_str(), page);
        return;
    }
    node->setVisible(true);
    if (auto* sprite = dynamic_cast<SpriteLayer*>(node)) sprite->setSprite(fillImageNumber(p->format, number));
}

void LayerModel::hidePart(int page, const std::string& key) {
    if (Node* node = partNode(page, key)) node->setVisible(false);
}

// Resets the record before reading its image, so getImage yields the start picture. The meat, for
// example, goes back to picture 1 and is hidden, as its table row says.
void LayerModel::restorePart(int page, const std::string& key) {
    FoodPart* p = part(page, key);
    Node* node = partNode(page, key);
    if (!p || !node) return;
    FoodPart& part = *p;
    part.resetIndex();
    part.resetShow();
    node->setVisible(part.showDefault);
    if (auto* sauce = dynamic_cast<ScratchLayer*>(node)) GlobalOper::setScratchImage(sauce, false, part.getImage(), true);
    else if (auto* sprite = dynamic_cast<SpriteLayer*>(node)) sprite->setSprite(part.getImage());
}

// Covers nodes and records of the current page only. The changed flags belong to the root layer,
// which clears them in its own reset.
void LayerModel::resetScratchMakeupLayer() {
    PageData* data = getCurPageData();
    if (!data) return;
    for (auto& [key, part] : *data)
        restorePart(m_pageIndex, key);
}

// --- root layer ------------------------------------------------------------------------------

LayerMain::LayerMain() {
    // The bench's z lies just below the menu's, and the sidebar's is far above both.
    settings.menuType = LayerMenuSec::SPA_MENU;
    settings.menuZ = 1003;
    settings.benchZ = 1002;
    settings.sidebarZ = 5100;
    settings.sounds = &ConfigSounds::tblSpa;
    settings.dropAllTexturesOnExit = true;
}

Ref<LayerMain> LayerMain::create() {
    Ref<LayerMain> l(new LayerMain);
    // Called on the finished object: from a base class constructor, virtual calls would not reach
    // the overrides of this class.
    l->buildScene();
    return l;
}

Ref<SceneBackGround> LayerMain::initBackground() { return SceneBackGround::create(backgroundImage(), LayerModel::create()); }

// Keeps the base's menu but sends its forward button to onForward, which may delay the page turn.
// The handler holds a plain pointer to this layer, so the menu must not call it once the layer is
// gone.
Ref<LayerMenuSec> LayerMain::initMenu() {
    Ref<LayerMenuSec> menu = PlayLayerMain::initMenu();
    menu->onForward = [this](MenuLayer*) { onForward(); };
    return menu;
}

Ref<LayerBenchSec> LayerMain::createBench() { return config_bench::createSpaBench(); }

void LayerMain::onEnter() {
    PlayLayerMain::onEnter();
    eng::log("SpaScene: entered");
}

// A slot that was never picked has no entry and counts as unchanged; the lookup does not add one.
bool LayerMain::isChanged(int page, int index) const {
    auto it = changed_.find({page, index});
    return it != changed_.end() && it->second;
}

// --- tools -----------------------------------------------------------------------------------

void LayerMain::configToolSounds(int page, int index) {
    if (const SpaTool* tool = spaTool(page, index)) configToolSound(page, index, tool->voiceLine());
}

// Built afresh on each call, from configTools and again from pickItem for the sauce. It needs the
// model's pages to exist, and a tool whose part is missing gets an empty image format and a null
// data entry.
SidebarConfig LayerMain::sidebarConfig(const SpaTool& tool) const {
    SidebarConfig c;
    c.page = tool.page;
    c.slot = tool.index;
    c.targetTag = tool.tag;
    c.targetParent = model()->pageLayer(tool.page);
    c.iconFormat = tool.iconFormat;
    c.first = tool.first;
    c.last = tool.last;
    FoodPart* part = model()->part(tool.page, tool.part);
    c.imageFormat = part ? part->format : "";
    // The food part keeps its start values: only the node shows the pick.
    c.dataEntry = part;
    c.recordChoice = false;
    c.showReset = true;
    c.resetOnChoice = false;
    return c;
}

void LayerMain::configTools() {
    for (const SpaTool& tool : spaTools()) {
        configToolSounds(tool.page, tool.index);
        // The handlers keep this pointer long after the loop, so spaTools has to return a table
        // that outlives this layer, not a temporary.
        const SpaTool* t = &tool;
        SidebarHandlers handlers;
        handlers.canOpen = [this, t](const SidebarConfig&) { return canOpen(*t); };
        handlers.onReset = [this, t](const SidebarConfig&) { pickReset(*t); };
        handlers.onItem = [this, t](const SidebarConfig&, int item, Layer* icon) { pickItem(*t, item, icon); };
        if (tool.scratch) configSidebarForScratch(sidebarConfig(tool), handlers);
        else configSidebarForImageReplacing(sidebarConfig(tool), handlers);
    }
    ScratchLayer* sauce = model()->sauceLayer();
    configScratchTool(sauceBottle(), Ref<ScratchLayer>(sauce), skeleton::kDotMedium);
}

// Grows to 1.2 and returns to 1 in about 0.22 s: two steps of 0.1 and two pauses of 0.01. The end
// scale is absolute, so a tool resting at another scale would be left at 1.
void LayerMain::pulse(Node* tool) {
    if (!tool) return;
    tool->runAction(Sequence::make(ScaleTo::create(kPulseStep, kPulseScale), DelayTime::create(kPulsePause),
                                   ScaleTo::create(kPulseStep, 1), DelayTime::create(kPulsePause)));
}

// Tests the needed tool's changed flag, so resetting that tool locks the dependent one again. A
// refusal also pulses the needed tool on the bench to point the player to it.
bool LayerMain::canOpen(const SpaTool& tool) {
    if (!tool.needsAnother() || isChanged(tool.needPage, tool.needIndex)) return true;
    pulse(benchTool(tool.needPage, tool.needIndex));
    return false;
}

// Restores the tool's own part, then takes away what rests on it. Resetting the meat also hides
// vegetable and sauce and clears slots 3 and 4, so onForward no longer treats the sandwich as
// complete.
void LayerMain::pickReset(const SpaTool& tool) {
    LayerModel* m = model();
    const std::string key = tool.part;
    setChanged(tool.page, tool.index, false);
    m->restorePart(tool.page, key);
    if (key == "cup") {
        m->hidePart(1, "tea");
        setChanged(1, 4, false);
    } else if (key == "underbread") {
        // The upper bread follows the lower one back to picture 1. showPart makes it visible,
        // hence the hide right after it.
        m->showPart(2, "topbread", 1);
        m->hidePart(2, "topbread");
    } else if (key == "topfruit") {
        m->hidePart(3, "underfruit");
    } else if (key == "topbiscuit") {
        m->hidePart(3, "underbiscuit");
    } else if (key == "meat") {
        m->hidePart(2, "sauce");
        m->hidePart(2, "vegetable");
        setChanged(2, 3, false);
        setChanged(2, 4, false);
    } else if (key == "vegetable") {
        m->hidePart(2, "sauce");
        setChanged(2, 4, false);
    } else if (key == "icecream") {
        m->hidePart(3, "jam");
        m->hidePart(3, "topbiscuit");
        m->hidePart(3, "topfruit");
    }
}

// Marks the slot as changed, then shows the pick together with the parts it depends on or is
// paired with. The sauce takes its own path and returns early, because its pick chooses what the
// bottle paints instead of a picture for the node.
void LayerMain::pickItem(const SpaTool& tool, int item, Layer* icon) {
    LayerModel* m = model();
    const std::string key = tool.part;
    setChanged(tool.page, tool.index, true);
    if (tool.scratch) {
        // New strokes paint the new sauce over what is painted already.
        paintScratchChoice(sidebarConfig(tool), item, icon);
        if (ToolLayer* bottle = sauceBottle()) {
            // The bottle's picture for its normal state is replaced before that state is set, so
            // the bottle appears in the chosen sauce.
            bottle->setStateSprite(fillImageNumber(kBottleFormat, item), "normal");
            bottle->setState("normal");
            bottle->setVisible(true);
        }
        for (const char* shown : {"sauce", "vegetable", "meat"})
            if (Node* n = m->partNode(2, shown)) n->setVisible(true);
        return;
    }
    m->showPart(tool.page, key, item);
    if (key == "tea") {
        if (Node* cup = m->partNode(1, "cup")) cup->setVisible(true);
    } else if (key == "underbread") {
        // Both breads share the item number: item 3 loads picture 3 for each. The upper one is
        // only prepared here and stays hidden until onForward closes the sandwich.
        m->showPart(2, "topbread", item);
        m->hidePart(2, "topbread");
    } else if (key == "topfruit") {
        // The half behind the ice cream gets the same number as the half in front, so the two read
        // as one fruit.
        m->showPart(3, "underfruit", item);
    } else if (key == "topbiscuit") {
        m->showPart(3, "underbiscuit", item);
    } else if (key == "vegetable") {
        if (Node* meat = m->partNode(2, "meat")) meat->setVisible(true);
    }
}

// --- paging and leaving -----------------------------------------------------------------------

void LayerMain::onForward() {
    // Only a sandwich with picks in slots 2, 3 and 4 takes the delayed way. Otherwise the bench
    // turns at once, and when it has no next page the scene is left.
    if (model()->m_pageIndex == 2 && isChanged(2, 2) && isChanged(2, 3) && isChanged(2, 4)) {
        if (Node* top = model()->partNode(2, "topbread")) top->setVisible(true);
        // The turn waits for the sandwich to close; any page turn meanwhile drops it.
        const int turn = ++pageTurns_;
        // The callback compares its own number with the counter. If the press made it 5 and the
        // player pages back within the second, onBenchPaging makes it 6 and the callback does
        // nothing. A second forward press also raises it, so only the latest timer can turn the
        // page.
        runAction(Sequence::make(DelayTime::create(kCloseSandwichDelay), CallFunc::create([this, turn] {
                                     if (turn == pageTurns_) benchNextPage();
                                 })));
        return;
    }
    if (!benchNextPage()) leaveForward();
}

// Raising the counter cancels a waiting turn. Hiding the upper bread leaves the changed flags
// alone, so a finished sandwich revisited lies open and closes again on the next forward.
void LayerMain::onBenchPaging(int newPage, int) {
    ++pageTurns_;
    if (newPage == 2) model()->hidePart(2, "topbread");
    model()->setCurPage(newPage);
}

// Stores the flags and the page layers in the session before asking for the scene change, so the
// next scene finds them whenever it is built.
void LayerMain::leaveForward() {
    GlobalObj& session = getGlobalInstance();
    for (int page = 1; page <= kPages; ++page) {
        bool made = false;
        // One pick in any of the four slots is enough for a dish to count as made. A tool in a
        // slot above 4 would be missed here, and reset would not clear it either.
        for (int index = 1; index <= 4; ++index)
            made = made || isChanged(page, index);
        session.setFoodShowById(page, made);
    }
    eng::log("SpaScene: food shown: tea %s, sandwich %s, ice cream %s",
             session.getFoodShowById(1) ? "true" : "false", session.getFoodShowById(2) ? "true" : "false",
             session.getFoodShowById(3) ? "true" : "false");
    std::vector<Ref<Layer>> pages;
    for (int page = 1; page <= kPages; ++page) {
        // The layers themselves are handed over, not copies, so the tray is hidden on each. A
        // missing page still adds a null entry, which keeps page p at index p - 1.
        SpriteLayer* layer = model()->pageLayer(page);
        if (Node* tray = layer ? layer->getChildByTag(imgTuopan) : nullptr) tray->setVisible(false);
        pages.push_back(Ref<Layer>(layer));
    }
    // Page p at index p - 1; the session's references keep them alive past this scene.
    session.m_tblLayerPages = std::move(pages);
    changeScene(sceneFactory(kShowScene), config_preload::get("show"), kShowAdCode);
}

// The flag is set first so that the dress scene sees it when it is created. The dishes are not
// handed over this way; the session's page list is filled in leaveForward.
void LayerMain::leaveBackward() {
    getGlobalInstance().setisReturnForShow(true);
    changeScene(sceneFactory(kDressScene), config_preload::get("dress"), "", skeleton::kSceneChangeDelay);
}

// Affects the page on show only: the other dishes keep their parts and flags. Clearing the four
// flags matters as much as restoring the nodes, since canOpen, onForward and leaveForward go by
// them.
void LayerMain::reset() {
    forgetSidebarChoice();
    model()->resetScratchMakeupLayer();
    resetToolSounds();
    if (bench()) bench()->hideSubTool();
    for (int index = 1; index <= 4; ++index)
        setChanged(model()->m_pageIndex, index, false);
}

} // namespace spa

// --- scene -----------------------------------------------------------------------------------

void SpaScene::initDatas() { getGlobalInstance().releasePageLayers(); }

// Releases the page layers of an earlier visit before new ones are built. The scene owns the root
// layer as its child; layerMain_ is a plain pointer to it.
Ref<SpaScene> SpaScene::create() {
    initDatas();
    Ref<SpaScene> scene(new SpaScene);
    Ref<spa::LayerMain> root = spa::LayerMain::create();
    scene->layerMain_ = root.get();
    scene->addChild(root);
    return scene;
}

namespace {
// Constructing this static object registers the scene under its name at program start; the lambda
// puts off building the scene until the registry calls it.
const SceneRegistration registration("scene_spa", [] { return Ref<Scene>(SpaScene::create()); });
} // namespace
