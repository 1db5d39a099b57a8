/*
 * Presents three picture buttons whose values are function IDs and keeps the tapped one in the
 * session. choices() supplies the pictures, places and voice lines to the shared ChoiceLayer,
 * whose callback writes the ID. The model selection then reads that ID to pick its pictures and
 * the play scene, so the ID has to be stored before the player goes forward.
 */
#include "scenes/sel_func/SceneSelFunc.h"

#include "app/ConfigSounds.h"
#include "engine/Log.h"
#include "framework/SceneRegistry.h"
#include "game/GlobalObj.h"

using namespace eng;

namespace sel_func {

std::vector<selection::Choice> choices() {
    const auto& t = ConfigSounds::tblSelFunc;
    const Vec2 bottom = selection::bottomCentreCorner(), left = selection::upperLeftCorner(),
               right = selection::upperRightCorner();
    return {
        {"characters/func/1.png", imgSpa, bottom.x, bottom.y, GlobalObj::funcSpa,
         t.entry(GlobalObj::funcSpa)},
        {"characters/func/2.png", imgMakeup, left.x, left.y, GlobalObj::funcMakeup,
         t.entry(GlobalObj::funcMakeup)},
        {"characters/func/3.png", imgDress, right.x, right.y, GlobalObj::funcDress,
         t.entry(GlobalObj::funcDress)},
    };
}

LayerMain::LayerMain() {
    settings.menuType = LayerMenuSec::FUNC_MENU;
    settings.menuZ = 1300;
    sceneClass = "SelFuncScene";
    settings.sounds = &ConfigSounds::tblSelFunc;
    hideBackward = true;
}

Ref<LayerMain> LayerMain::create() {
    // Building is a separate step after construction because overrides such as makeChoiceLayer
    // cannot be reached from a base class constructor.
    Ref<LayerMain> l(new LayerMain);
    l->buildScene();
    return l;
}

Ref<selection::ChoiceLayer> LayerMain::makeChoiceLayer() {
    return selection::ChoiceLayer::create(choices(),
                                          [](int funcID) { getGlobalInstance().setFuncID(funcID); });
}

void LayerMain::leaveForward() {
    leaveTo(kNextScene, 0);
}

} // namespace sel_func

Ref<SelFuncScene> SelFuncScene::create() {
    initDatas();
    Ref<SelFuncScene> scene(new SelFuncScene);
    Ref<sel_func::LayerMain> root = sel_func::LayerMain::create();
    // A plain pointer for access only; addChild keeps the root alive once the local reference
    // ends.
    scene->layerMain_ = root.get();
    scene->addChild(root);
    return scene;
}

namespace {
const SceneRegistration registration("scene_sel_func", [] { return Ref<Scene>(SelFuncScene::create()); });
} // namespace
