/*
 * Shows the dressed girl with the dishes made earlier, and lets the player drag her about or go on
 * to another activity. The background adopts the session's dish pages as children of the girl, so
 * they move and scale with her, while the session keeps owning them for later scenes. The root
 * hangs three function buttons on the menu bar and hides that bar while she is held. Leaving goes
 * through leaveBackward or leaveFor, both guarded by isLeaving, and the session's return flag
 * tells the next scene how it was reached.
 */
#include "scenes/show/SceneShow.h"

#include "app/ConfigSounds.h"
#include "app/config_preload.h"
#include "engine/Log.h"
#include "framework/SceneRegistry.h"
#include "game/GlobalObj.h"
#include "native/Global.h"

using namespace eng;

namespace show {

std::string backgroundImage() {
    // The number is just checked for the log. The picture depends on the device class alone.
    const int number = getGlobalInstance().m_showSceneID;
    if (number != 1) eng::log("ShowScene: no show background %d; background 1 is shown", number);
    return G::iOSValue<std::string>("backgrounds/i4.png", "backgrounds/i5.png", "backgrounds/ipad.png");
}

float girlScale() { return G::iOSValue(1.f, 1.2f, 1.1f); }

// Entries must stay in page order 1, 2, 3, because food() takes page n from index n - 1. The last
// number is the z among the dishes and is independent of that order: the sandwich has 3, the tea 2
// and the ice cream 1.
std::vector<FoodPlace> foodPlaces() {
    const float k = G::iOSValue(0.85f, 0.85f, 1.f);
    return {
        {1, "show/3.png", imgTea, G::iOSValue(Vec2(90, 690), Vec2(90, 680), Vec2(90, 690)), k, 0.2f * k, 2},
        {2, "show/1.png", imgSandwich, G::iOSValue(Vec2(130, 670), Vec2(130, 660), Vec2(130, 670)), k, 0.2f * k, 3},
        {3, "show/2.png", imgIcecream, G::iOSValue(Vec2(170, 680), Vec2(170, 660), Vec2(170, 680)), k,
         0.2f * k * 0.8f, 1},
    };
}

Vec2 foodOffset() { return G::iOSValue(Vec2(30, 12), Vec2(30, -15), Vec2(15, 0)); }

Ref<Layer> createMarkerLayer() {
    std::vector<LayoutEntry> entries;
    for (const FoodPlace& f : foodPlaces())
        entries.push_back(LayoutEntry{.className = "SpriteLayer",
                                      .image = std::string(f.marker),
                                      .x = f.corner.x,
                                      .y = f.corner.y,
                                      .scale = f.markerScale,
                                      .tag = f.tag,
                                      .touch = -1});
    Ref<Layer> markers = Layer::create();
    markers->layout(entries);
    return markers;
}

// The list is static so that its elements keep their addresses for the whole run; the click
// handlers of addFuncButtons hold pointers to them. The number after the image is the count of
// steps below the menu's top line.
const std::vector<FuncButton>& funcButtons() {
    static const std::vector<FuncButton> buttons = {
        {imgFuncMakeup, "show/func/2.png", 1, kMakeupScene},
        {imgFuncDress, "show/func/3.png", 2, kDressScene},
        {imgFuncSpa, "show/func/1.png", 3, kFoodMakerScene},
    };
    return buttons;
}

float funcButtonStep() { return G::iOSValue(140.f, 150.f, 140.f); }

// --- background --------------------------------------------------------------------------------

Ref<LayerBackGround> LayerBackGround::create() {
    Ref<LayerBackGround> l(new LayerBackGround);
    l->build();
    return l;
}

void LayerBackGround::build() {
    const std::string image = backgroundImage();
    // The chosen picture is also recorded in the session, beside being used for this background.
    getGlobalInstance().m_imgShowBg = image;
    Ref<dress::LayerModel> girl = dress::createModel(true);
    girl->moveOnTouch = true;
    // Only her own pixels (and her dishes') take a touch, not the canvas-sized box around her.
    girl->touchThroughTransparentStrict = true;
    // As children of the girl the dishes take on her scale too: a page's own scale is multiplied
    // by girlScale().
    adoptFoods(girl.get());
    girl->setScale(girlScale());
    girl->setTouchPriority(kGirlPriority);
    SceneBackGround::build(image, girl, true, {.imageTag = SceneBg, .modelZ = kGirlZ});
}

void LayerBackGround::adoptFoods(dress::LayerModel* girl) {
    GlobalObj& session = getGlobalInstance();
    Ref<Layer> foods = Layer::create();
    girl->addChild(foods, kFoodsZ);
    // A plain pointer for food(); the girl owns the layer as its parent.
    foods_ = foods.get();
    // These markers are never added to the scene. They are laid out just to read their positions,
    // and go away when this method returns.
    Ref<Layer> markers = createMarkerLayer();
    const Vec2 offset = foodOffset();
    for (const FoodPlace& f : foodPlaces()) {
        // Page numbers count from 1 and the session's vector from 0. A page that is out of range
        // or null is logged and skipped, and the other dishes are still placed.
        const size_t i = size_t(f.page - 1);
        Layer* page = i < session.m_tblLayerPages.size() ? session.m_tblLayerPages[i].get() : nullptr;
        if (!page) {
            eng::log("ShowScene: no page layer %d handed over", f.page);
            continue;
        }
        // The session keeps its reference: the pages live on after this scene.
        session.detachLayer(page);
        // Without a marker the listed corner stands in: with corner (90, 690) and offset (30, 12)
        // the page lands at (60, 678).
        Node* marker = markers->getChildByTag(f.tag);
        const Vec2 anchor = marker ? marker->getPosition() : f.corner;
        // The page outlives scenes and arrives with whatever transform it last had, so scale,
        // rotation, position and visibility are each set anew.
        page->setScale(f.scale);
        page->setRotation(0);
        page->setPosition(anchor - offset);
        // A dish that is not to be shown is still attached, merely invisible, so food() returns it
        // as well.
        page->setVisible(session.getFoodShowById(f.page));
        foods->addChild(Ref<Node>(page), f.z, f.tag);
    }
    eng::log("ShowScene: foods: tea %s, sandwich %s, ice cream %s", session.getFoodShowById(1) ? "shown" : "hidden",
             session.getFoodShowById(2) ? "shown" : "hidden", session.getFoodShowById(3) ? "shown" : "hidden");
}

Layer* LayerBackGround::food(int page) const {
    // Null before the dishes are adopted and for a page outside 1 to 3; the lookup below also
    // gives null for a page that was skipped in adoptFoods.
    if (!foods_ || page < 1 || page > int(foodPlaces().size())) return nullptr;
    return dynamic_cast<Layer*>(foods_->getChildByTag(foodPlaces()[size_t(page - 1)].tag));
}

// --- root --------------------------------------------------------------------------------------

LayerMain::LayerMain() {
    settings.menuType = LayerMenuSec::SHOW_MENU;
    settings.menuZ = kMenuZ;
    settings.sounds = &ConfigSounds::tblShow;
    settings.screenshotFromBackground = true;
    settings.dropAllTexturesOnExit = true;
    settings.brushDots = false;
    settings.portraitStage = true;
}

Ref<LayerMain> LayerMain::create() {
    Ref<LayerMain> l(new LayerMain);
    // The constructor has filled in the settings by now. The girl comes from initBackground, so
    // her handlers can be installed only after the scene is built.
    l->buildScene();
    l->installGirlTouch();
    return l;
}

Ref<SceneBackGround> LayerMain::initBackground() { return LayerBackGround::create(); }

Ref<LayerMenuSec> LayerMain::initMenu() {
    Ref<LayerMenuSec> menu = SceneLayerMain::initMenu();
    // The function buttons become children of the menu, so hiding the menu on a touch of the girl
    // hides them with it.
    addFuncButtons(menu.get());
    return menu;
}

void LayerMain::addFuncButtons(LayerMenuSec* menu) {
    // In "SHOW_MENU" the top-right corner is empty, so this is the menu's top line.
    const float top = menu->topRightOffset.y, step = funcButtonStep();
    // In landscape the column stands beside rate us and More Games instead of above them: the
    // canvas is too low for the five.
    const float x = G::canvasSize.width - kFuncButtonInset -
                    (G::isOrientationLandscape ? menu->itemSize.width + LayerMenuSec::kGapX : 0);
    std::vector<LayoutEntry> entries;
    for (const FuncButton& b : funcButtons()) {
        const FuncButton* button = &b;
        // With a top line of 900 and a step of 140 the three buttons stand at y 760, 620 and 480.
        entries.push_back(LayoutEntry{.className = "ButtonLayer",
                                      .image = std::string(b.image),
                                      .x = x,
                                      .y = top - step * float(b.steps),
                                      .scale = 1.f,
                                      .tag = b.tag,
                                      .z = kFuncButtonZ,
                                      .touch = kFuncButtonPriority,
                                      .attributes = {
                                          {"minClickInterval", double(kFuncButtonClickInterval)},
                                          {"clickHandler", ClickHandler([this, button](ButtonLayer*) { leaveFor(*button); })},
                                          // The first press decides; a later one, or one once
                                          // the scene is being left, clicks nothing.
                                          {"touchBeganHandler", TouchBeganHandler([this](Layer* l, float, float) {
                                               // The cast holds because this handler is given to
                                               // ButtonLayers alone. If the makeup button's click
                                               // is pending and the dress button is pressed, the
                                               // dress click is cancelled and the makeup one goes
                                               // on. The pressed button is left out of the search,
                                               // or its own pending click would cancel itself.
                                               auto* pressed = static_cast<ButtonLayer*>(l);
                                               bool other = leaving_;
                                               for (const FuncButton& f : funcButtons())
                                                   if (ButtonLayer* b = funcButton(f.tag); b && b != pressed)
                                                       other = other || b->isClickPending();
                                               if (other) pressed->cancelPendingClick();
                                           })},
                                      }});
    }
    // Class-wide state again: set for these buttons and replaced after the layout, so that later
    // buttons do not inherit it.
    ButtonLayer::setClassDefaultTouchSound(ConfigSounds::tblCommon.menuItem);
    menu->layout(entries);
    ButtonLayer::setClassDefaultTouchSound("");
}

// Looks at pending clicks and not at leaving_, so it answers for the time between a press and its
// click.
bool LayerMain::changeDecided() const {
    for (const FuncButton& f : funcButtons())
        if (ButtonLayer* b = funcButton(f.tag); b && b->isClickPending()) return true;
    return false;
}

ButtonLayer* LayerMain::funcButton(int tag) const {
    return m_layerMenu ? dynamic_cast<ButtonLayer*>(m_layerMenu->getChildByTag(tag)) : nullptr;
}

void LayerMain::installGirlTouch() {
    dress::LayerModel* g = girl();
    if (!g) return;
    g->touchBeganHandler = [this](Layer* girl, float, float) {
        // The whole bar goes, function buttons included, until the touch ends.
        if (m_layerMenu) m_layerMenu->setVisible(false);
        girl->isTouchEnabled = false;
        // The timer runs on this layer and gives her touch back after kGirlTouchPause, whether or
        // not the finger has been lifted by then.
        runAction(Sequence::make(DelayTime::create(kGirlTouchPause),
                                 CallFunc::create([girl] { girl->isTouchEnabled = true; })));
        return true;
    };
    g->touchEndedHandler = [this](Layer* girl, float, float) {
        if (m_layerMenu) m_layerMenu->setVisible(true);
        eng::log("ShowScene: the girl left at (%.1f, %.1f)", girl->getPositionX(), girl->getPositionY());
    };
}

void LayerMain::onEnter() {
    SceneLayerMain::onEnter();
    static int visits = 0; // for the whole run
    eng::log("ShowScene: entered, visit %d", ++visits);
}

void LayerMain::leaveBackward() {
    // A second press while the scene is already being left must not set the flag or start another
    // change.
    if (isLeaving()) return;
    getGlobalInstance().setisReturnForShow(true);
    changeScene(sceneFactory(kFoodMakerScene), config_preload::get("dress"), "",
                skeleton::kSceneChangeDelay);
}

void LayerMain::leaveFor(const FuncButton& button) {
    if (isLeaving()) return;
    eng::log("ShowScene: function button %d leads to %s", button.tag, button.scene);
    const std::string scene = button.scene;
    // Only the dress scene gets the return flag from here, and it is set in the callback handed to
    // sceneFactory instead of at the click. The food maker reached by its function button gets no
    // flag, unlike in leaveBackward.
    const bool startOver = scene == kDressScene;
    changeScene(
        sceneFactory(scene, [startOver] {
            if (startOver) getGlobalInstance().setisReturnForShow(true);
        }),
        {}, "", skeleton::kSceneChangeDelay);
}

} // namespace show

Ref<ShowScene> ShowScene::create() {
    eng::log("===========ShowScene:create--->");
    // The data must be ready before the root is created, since building the background already
    // reads the session.
    initDatas();
    Ref<ShowScene> scene(new ShowScene);
    Ref<show::LayerMain> root = show::LayerMain::create();
    // Not an owning pointer: the root lives as a child of the scene.
    scene->layerMain_ = root.get();
    scene->addChild(root);
    return scene;
}

namespace {
// Constructed during static initialisation, which makes the scene reachable by name through
// sceneFactory. Each call of the lambda builds a new scene.
const SceneRegistration registration("scene_show", [] { return Ref<Scene>(ShowScene::create()); });
} // namespace
