/*
 * Builds the dress scene: the girl from her model data, the layers around her, and the way in and
 * out of the scene. DressScene::create first prepares the shared data with initDatas, then makes
 * LayerMain, whose background holds a LayerModel. LayerModel lays out one sprite for each entry of
 * girlParts and adds the face and hair layers, taking them from the session when another scene
 * left them there. On leaving, LayerMain puts the hair layer back into the session before it
 * changes scenes. The model data entries are the record of what she wears, so they must be up to
 * date before a picture is taken from them.
 */
#include "scenes/dress/SceneDress.h"

#include <algorithm>

#include "app/ConfigSounds.h"
#include "app/config_preload.h"
#include "engine/Log.h"
#include "framework/GlobalOper.h"
#include "framework/SceneRegistry.h"
#include "game/config_bench.h"
#include "game/GameDatas.h"
#include "game/GlobalObj.h"
#include "native/Global.h"

using namespace eng;

namespace dress {

namespace {
constexpr const char* kMakeupScene = "scene_makeup";
constexpr const char* kFoodMakerScene = "scene_spa";

// Looks the name up without adding it, so a wrong name is logged and gives null instead of leaving
// a new entry in the model data.
ModelDataEntry* entryOf(const std::string& name) {
    ModelData& data = getGameDatasInstance().getModelData1();
    auto it = data.find(name);
    if (it == data.end()) {
        eng::log("DressScene: no model data entry \"%s\"", name.c_str());
        return nullptr;
    }
    return &it->second;
}
} // namespace

ModelDataEntry& dataEntry(const std::string& name) {
    if (ModelDataEntry* e = entryOf(name)) return *e;
    // Lets callers write to the result without a null check. What they write to the spare is not
    // kept: the next lookup of a missing name clears it, and every missing name shares this one
    // object.
    static ModelDataEntry spare;
    spare = ModelDataEntry{};
    spare.name = name;
    return spare;
}

const std::vector<GirlPart>& girlParts() {
    // Each row gives the tag, the data entry, the position, the drawing order and whether the part
    // belongs to the face. Face parts are hidden when a finished makeup layer takes their place.
    // The orders of Shirt and Trousers are starting values, which topZOrder and bottomZOrder
    // replace once a choice is made.
    static const std::vector<GirlPart> parts = {
        {Model, "body", 175, 104, 2, false},
        {Eyebrow, "eyebrow", 221, 789, 25, true},
        {Eyeline, "pupil", 263, 781, 25, true},
        {Eyelash, "eyelash", 220.16f, 763.66f, 25, true},
        {EyeShadow, "eyeshadow", 204.06f, 733.77f, 24, true},
        {Lipstick, "lipstick", 296.6f, 747.8f, 24, true},
        {Blusher, "blusher", 200.3f, 629.28f, 24, true},
        {Shoes, "shoes", 338, 93, 10, false},
        {Earrings, "earring", 330, 771, 127, false},
        {Necklace, "necklace", 332, 684, 19, false},
        {Headwear, "headwear", 325, 815, 126, false},
        {Bracelet, "bracelet", 443, 501, 19, false},
        {Dress, "dress", 245, 389, 17, false},
        {Coat, "coat", 237, 371, 20, false},
        {Trousers, "dressdown", 255, 176, 16, false},
        {Shirt, "dressup", 226, 534, 17, false},
        {Holding, "holding", 85, 654, 16, false},
    };
    return parts;
}

// --- hair numbers --------------------------------------------------------------------------------

int hairNumber(int style, int color) { return (style - 1) * kStyleCount + color; }

// The inverse of hairNumber. Taking 1 off first keeps the last colour in its own style: number
// kStyleCount gives style 1 with colour kStyleCount, and the next number gives style 2 with colour
// 1. A number outside the range is logged and moved to the nearest end.
HairStyleColor splitHairNumber(int number) {
    const int last = kStyleCount * kStyleCount;
    if (number < 1 || number > last) {
        eng::log("DressScene: hair number %d is not one of 1..%d", number, last);
        number = std::clamp(number, 1, last);
    }
    return {(number - 1) / kStyleCount + 1, (number - 1) % kStyleCount + 1};
}

// The listed tops go under the trousers, the others hang over them. With trousers 1 at 17, top 2
// gets 15 and is tucked in, while top 3 gets 18 and covers the waistband.
int topZOrder(int top) {
    static constexpr int tucked[] = {2, 4, 6, 10, 12, 14, 18, 20, 22};
    return std::find(std::begin(tucked), std::end(tucked), top) != std::end(tucked) ? 15 : 18;
}

// Trousers 6, 14 and 22 lie below every top, even a tucked one: 14 is less than the 15 of top 2.
int bottomZOrder(int bottom) { return bottom == 6 || bottom == 14 || bottom == 22 ? 14 : 17; }

// --- data ----------------------------------------------------------------------------------------

void initDatas(bool forOtherScene) {
    GameDatas& datas = getGameDatasInstance();
    GlobalObj& session = getGlobalInstance();
    // Read before the layers are released, so that the same girl can be set again afterwards.
    const int girl = datas.getModelID1();
    if (!forOtherScene) {
        if (!session.getisReturnForShow()) {
            // The makeup scene offers these three too: what was chosen there is kept.
            struct Kept {
                const char* name;
                int index = 1;
                bool show = false;
            } kept[] = {{"earring"}, {"necklace"}, {"headwear"}};
            for (Kept& k : kept)
                if (ModelDataEntry* e = entryOf(k.name)) k.index = e->index, k.show = e->show;
            // The three entries are saved before this call and written back only after
            // setModelID1, so nothing these two calls do to them can lose the makeup scene's
            // choice.
            session.releaseDressLayer();
            datas.setModelID1(girl);
            for (const Kept& k : kept)
                if (ModelDataEntry* e = entryOf(k.name)) e->index = k.index, e->show = k.show;
        } else {
            session.releaseDressLayer();
            session.releaseMakeupLayer();
            datas.setModelID1(girl);
            // The flag is used up here, so the next entry into the scene takes the other branch
            // unless it is set again.
            session.setisReturnForShow(false);
        }
    }
    if (forOtherScene) {
        // Another scene shows her holding something as soon as one of the foods 1 to 3 is shown. A
        // holding picture that already shows is left alone, and the flag is never cleared here.
        if (ModelDataEntry* holding = entryOf("holding"); holding && !holding->show)
            holding->show = session.getFoodShowById(1) || session.getFoodShowById(2) || session.getFoodShowById(3);
    }
}

Ref<LayerModel> createModel(bool forOtherScene) {
    initDatas(forOtherScene);
    return LayerModel::create(forOtherScene);
}

// --- the girl ------------------------------------------------------------------------------------

Ref<LayerModel> LayerModel::create(bool createdByOtherScene) {
    Ref<LayerModel> l(new LayerModel);
    // Must be set before build, which uses it to decide whether face pieces can be dragged and
    // whether the session releases the hair layer.
    l->m_bCreateByOtherScene = createdByOtherScene;
    l->build();
    return l;
}

void LayerModel::build() {
    // The girl's coordinates are the canvas's, whatever bands a taller window adds.
    setContentSize(G::canvasSize);
    // Asked before scratchMakeupLayer takes the face layer out of the session. When there is one,
    // the separate face sprites start hidden, or the face would be drawn twice.
    const bool madeUp = bool(getGlobalInstance().m_layerMakeup);
    std::vector<LayoutEntry> entries;
    for (const GirlPart& p : girlParts()) {
        ModelDataEntry* e = entryOf(p.entry);
        // A part without an entry gets no sprite, and part() then returns null for its tag; code
        // that changes parts has to allow for that.
        if (!e) continue;
        LayoutEntry le;
        le.className = "SpriteLayer";
        le.image = e->getImage();
        le.x = p.x;
        le.y = p.y;
        le.z = p.z;
        le.tag = p.tag;
        le.touch = -1;
        le.visible = e->show && !(p.face && madeUp);
        entries.push_back(std::move(le));
    }
    layout(entries);
    setScale(G::iOSValue(0.95f, 1.14f, 1.045f));
    const Vec2 offset = G::iOSValue(Vec2(-30, -65), Vec2(-35, 20), Vec2(30, -30));
    GlobalOper::setNodeToCenter(this, offset.x, offset.y);
    scratchMakeupLayer();
    initHairStyleAndColor();
}

// Null when there is no child with the tag or when it is not a sprite.
SpriteLayer* LayerModel::part(int tag) const { return dynamic_cast<SpriteLayer*>(getChildByTag(tag)); }

// The scratch layer is not a direct child of the girl: it sits under m_layerDress with the tag
// Hair, so part() cannot find it.
ScratchLayer* LayerModel::hairLayer() const {
    return m_layerDress ? dynamic_cast<ScratchLayer*>(m_layerDress->getChildByTag(Hair)) : nullptr;
}

void LayerModel::makeDraggable(Layer* face) {
    // Only in the dress scene: in the show scene a finger on the girl moves the whole girl.
    auto* sprite = dynamic_cast<SpriteLayer*>(face);
    if (!sprite || !G::isDesktop || m_bCreateByOtherScene) return;
    sprite->moveOnTouch = true;
    // The handler only logs where the piece was let go; the position is not stored in the data.
    sprite->touchEndedHandler = [](Layer* l, float, float) {
        eng::log("=====LayerModel: face (tag %d) released at (%.2f, %.2f)", l->getTag(), l->getPositionX(),
                 l->getPositionY());
    };
    addToTouchResponders(sprite);
}

void LayerModel::scratchMakeupLayer() {
    GlobalObj& session = getGlobalInstance();
    // The local reference keeps the layer alive between leaving the session and being added to the
    // girl.
    if (Ref<Layer> face = session.m_layerMakeup) {
        session.detachLayer(face.get());
        face->setScale(kMakeupScale);
        face->setPosition(kMakeupX, kMakeupY);
        addChild(face, kMakeupZ, MakeUp);
        m_layerMakeup = face.get();
        makeDraggable(face.get());
    } else {
        // No makeup layer was handed over, so the plain face sprites form the face. They are shown
        // whatever their entries say, and each gets the face scale and rotation.
        for (const GirlPart& p : girlParts()) {
            if (!p.face) continue;
            SpriteLayer* piece = part(p.tag);
            if (!piece) continue;
            piece->setVisible(true);
            piece->setScale(kFacePieceScale);
            piece->setRotation(kFacePieceRotation);
            makeDraggable(piece);
        }
    }
    if (Ref<Layer> hair = session.m_layerDress) {
        session.detachLayer(hair.get());
        // The layer may come from another scene, so its scale, position and rotation are cleared
        // to make its coordinates match the girl's again.
        hair->setScale(1);
        hair->setPosition(0, 0);
        hair->setRotation(0);
        addChild(hair, kDressLayerZ);
        m_layerDress = hair.get();
        // Released only after addChild, when the girl already holds the layer. For another scene
        // the release is left out.
        if (!m_bCreateByOtherScene) session.releaseDressLayer();
    } else {
        // With no hair layer to take over, a new one is made from the recorded hair number. The
        // scratch layer inside gets the tag Hair, which hairLayer searches for.
        Ref<Layer> layer = Layer::create();
        layer->setContentSize(getContentSize());
        ModelDataEntry* e = entryOf("hair");
        GlobalOper::addScratchLayer(e ? e->getImage() : "", true, nullptr, layer.get(), kHairX, kHairY, 1, Hair);
        addChild(layer, kDressLayerZ);
        m_layerDress = layer.get();
    }
}

void LayerModel::resetScratchMakeupLayer() {
    // Data and sprites are reset together, name by name. A name without a row in girlParts, such
    // as "glasses", has only its data reset.
    for (const char* name : {"shoes", "necklace", "holding", "earring", "headwear", "bracelet", "glasses", "dress",
                             "coat", "dressdown", "dressup"}) {
        ModelDataEntry* e = entryOf(name);
        if (!e) continue;
        e->resetIndex();
        e->resetShow();
        for (const GirlPart& p : girlParts()) {
            // One side is made a std::string so that the text is compared and not the addresses of
            // two literals.
            if (p.entry != std::string(name)) continue;
            if (SpriteLayer* image = part(p.tag)) {
                image->setSprite(e->getImage());
                image->setVisible(e->show);
            }
        }
    }
    if (ModelDataEntry* hair = entryOf("hair")) {
        hair->resetIndex();
        hair->resetShow();
        GlobalOper::setScratchImage(hairLayer(), hair->show, hair->getImage(), true);
    }
    // Comes after the hair entry's reset because it reads the index; run earlier, it would bring
    // back the old style and colour.
    initHairStyleAndColor();
}

void LayerModel::setHairStyle(int style) {
    m_hairStyle = style;
    // A new style starts in its default colour, not in the colour worn before. The flag below
    // makes a later colour reset return to this default too.
    m_hairColor = kDefaultStyleColor;
    m_bStyleSelected = true;
}

void LayerModel::setHairColor(int color) { m_hairColor = color; }

// Until a style is picked, a colour reset goes back to the colour she came in with; after that, to
// the default colour of the chosen style.
int LayerModel::getDefaultColor() const { return m_bStyleSelected ? kDefaultStyleColor : m_originHairColor; }

int LayerModel::getHairIndex() const {
    const int number = hairNumber(m_hairStyle, m_hairColor);
    eng::log("=====LayerModel:getHairIndex( )---->\tstyle=%d\tcolor=%d\tindex=%d", m_hairStyle, m_hairColor, number);
    return number;
}

void LayerModel::initHairStyleAndColor() {
    ModelDataEntry* hair = entryOf("hair");
    // Without a hair entry this falls back to style 1, colour 1. The colour found here also
    // becomes the one a colour reset returns to, as no style counts as picked yet.
    const int number = hair ? hair->index : hairNumber(1, 1);
    const HairStyleColor split = splitHairNumber(number);
    m_hairStyle = split.style;
    m_hairColor = split.color;
    m_originHairColor = split.color;
    m_bStyleSelected = false;
    eng::log("=====LayerModel:initHairStyleAndColor( )---->\tstyle=%d\tcolor=%d\tindex=%d", m_hairStyle, m_hairColor,
             number);
}

// --- background and root -------------------------------------------------------------------------

Ref<LayerBackGround> LayerBackGround::create() {
    Ref<LayerBackGround> bg(new LayerBackGround);
    Ref<LayerModel> girl = LayerModel::create(false);
    bg->build(G::iOSValue<std::string>("backgrounds/dress-i4.png", "backgrounds/dress-i5.png",
                                        "backgrounds/dress-ipad.png"),
              girl);
    bg->m_layerMakeup = girl->m_layerMakeup;
    return bg;
}

LayerMain::LayerMain() {
    // The sidebar lies above the menu, and the menu above the bench: 5100, 1300 and 1200.
    settings.menuType = LayerMenuSec::DRESS_MENU;
    settings.menuZ = 1300;
    settings.benchZ = 1200;
    settings.sidebarZ = 5100;
    settings.sounds = &ConfigSounds::tblDress;
    // The sparkles are made once touches are dispatched.
    emitterAfterTouchSetup = true;
}

Ref<LayerMain> LayerMain::create() {
    Ref<LayerMain> l(new LayerMain);
    l->buildScene();
    // Copied after buildScene because the girl, who owns the hair layer, does not exist before it.
    // The hair sidebars and the handover to the session both use this pointer.
    if (LayerModel* girl = l->model()) l->m_layerDress = girl->m_layerDress;
    return l;
}

Ref<SceneBackGround> LayerMain::initBackground() { return LayerBackGround::create(); }

Ref<LayerBenchSec> LayerMain::createBench() { return config_bench::createDressBench(); }

void LayerMain::onBenchPaging(int newPage, int oldPage) {
    eng::log("=============onPagingDone--------->\t%p\t%d\t%d", static_cast<void*>(bench()), newPage, oldPage);
}

Ref<ParticleSystem> LayerMain::initEmitter() {
    const std::string file = G::iOSValue2<std::string>("particles/dressblink.plist", "particles/dressblink-ipad.plist");
    Ref<ParticleSystem> p = ParticleSystem::create(file);
    if (!p) eng::log("DressScene: no sparkles \"%s\"", file.c_str());
    return p;
}

void LayerMain::handDressLayerToSession() {
    // The session's reference keeps the hair layer alive when this scene goes away, so the next
    // girl built can take it over in scratchMakeupLayer.
    getGlobalInstance().m_layerDress = Ref<Layer>(m_layerDress);
}

void LayerMain::leaveBackward() {
    // A second press while the change is under way does nothing. The handover must come before
    // changeScene, so the next scene finds the layer in the session.
    if (isLeaving()) return;
    handDressLayerToSession();
    changeScene(sceneFactory(kMakeupScene), config_preload::get("makeup"));
}

void LayerMain::leaveForward() {
    if (isLeaving()) return;
    handDressLayerToSession();
    changeScene(sceneFactory(kFoodMakerScene));
}

void LayerMain::reset() {
    // The sidebar, the tools and the remembered choice are put away before the girl is reset, so
    // no old selection stays marked beside her default clothes.
    toggleSidebar(false);
    if (LayerBenchSec* b = bench()) {
        b->hideSubTool();
        b->scanThroughAnimate();
    }
    forgetSidebarChoice();
    if (LayerModel* girl = model()) girl->resetScratchMakeupLayer();
}

void LayerMain::hairImageToLayer(bool scratchOut, bool redraw) {
    ModelDataEntry* hair = entryOf("hair");
    if (!hair) return;
    // The picture comes from the entry, so callers must write the new hair number into it first.
    // The two flags are passed on unchanged: both true shows the picture at once, both false only
    // loads it for the brush.
    GlobalOper::setScratchImage(model() ? model()->hairLayer() : nullptr, scratchOut, hair->getImage(), redraw);
}

} // namespace dress

Ref<DressScene> DressScene::create() {
    eng::log("===========DressScene:create--->");
    // Has to run before the layers are made, because LayerModel::build reads the entries and the
    // session's layers as initDatas leaves them.
    dress::initDatas();
    Ref<DressScene> scene(new DressScene);
    Ref<dress::LayerMain> root = dress::LayerMain::create();
    scene->layerMain_ = root.get();
    scene->addChild(root);
    return scene;
}

namespace {
// Runs during static initialisation, so the scene can be made by its name without other code
// naming its class. The scene itself is built only when the function is called.
const SceneRegistration registration("scene_dress", [] { return Ref<Scene>(DressScene::create()); });
} // namespace
