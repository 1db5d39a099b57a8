/*
 * Lets the player pick a girl and then routes to a play scene by the function ID chosen earlier.
 * The ID is read from the session three times: for the girls' pictures while building, for the
 * check when forward is tapped, and again when the next scene is made. The girl's number goes to
 * the game data instead, through the callback given to the shared ChoiceLayer.
 */
#include "scenes/sel_model/SceneSelModel.h"

#include <cstdio>

#include "app/ConfigSounds.h"
#include "engine/Log.h"
#include "framework/SceneRegistry.h"
#include "game/GameDatas.h"
#include "game/GlobalObj.h"

using namespace eng;

namespace sel_model {

// A missing function ID counts as "not dress-up": girl 2 gives d2.png for funcDress and m2.png for
// any other or unset ID. The longest possible result, with an 11-character number, takes 34 bytes
// including the terminator, so it fits the buffer.
std::string girlImage(int girl) {
    const auto& session = getGlobalInstance();
    const bool dress = session.m_funcID && *session.m_funcID == GlobalObj::funcDress;
    char name[64];
    std::snprintf(name, sizeof name, dress ? "characters/model/d%d.png" : "characters/model/m%d.png", girl);
    return name;
}

std::optional<std::string> sceneForFunc(std::optional<int> funcID) {
    if (!funcID) return std::nullopt;
    switch (*funcID) {
    case GlobalObj::funcSpa:
        return "scene_spa";
    case GlobalObj::funcMakeup:
        return "scene_makeup";
    case GlobalObj::funcDress:
        return "scene_dress";
    default:
        return std::nullopt;
    }
}

std::vector<selection::Choice> choices() {
    const auto& t = ConfigSounds::tblSelModel;
    const Vec2 left = selection::upperLeftCorner(), right = selection::upperRightCorner(),
               bottom = selection::bottomCentreCorner();
    return {
        {girlImage(1), imgModel1, left.x, left.y, 1, t.entry(1)},
        {girlImage(2), imgModel2, right.x, right.y, 2, t.entry(2)},
        {girlImage(3), imgModel3, bottom.x, bottom.y, 3, t.entry(3)},
    };
}

LayerMain::LayerMain() {
    settings.menuType = LayerMenuSec::MODEL_MENU;
    settings.menuZ = 1300;
    sceneClass = "SelModelScene";
    settings.sounds = &ConfigSounds::tblSelModel;
}

Ref<LayerMain> LayerMain::create() {
    Ref<LayerMain> l(new LayerMain);
    l->buildScene();
    return l;
}

Ref<selection::ChoiceLayer> LayerMain::makeChoiceLayer() {
    eng::log("SelModelScene: girl pictures %s, %s, %s", girlImage(1).c_str(), girlImage(2).c_str(),
             girlImage(3).c_str());
    return selection::ChoiceLayer::create(choices(),
                                          [](int girl) { getGameDatasInstance().setModelID1(girl); });
}

void LayerMain::leaveBackward() {
    leaveTo(kPreviousScene, skeleton::kSceneChangeDelay);
}

void LayerMain::leaveForward() {
    const std::optional<int> funcID = getGlobalInstance().m_funcID;
    const std::optional<std::string> next = sceneForFunc(funcID);
    if (!next) {
        // A missing ID is logged as 0, so the log line alone does not tell it from a stored 0.
        eng::log("SelModelScene: no play scene for function ID %d; staying", funcID.value_or(0));
        return;
    }
    // With a factory passed in, the name only serves leaveTo's registration check and its log
    // line. The scene really made comes from the ID at the moment the factory runs, and an ID
    // without a play scene yields null there.
    leaveTo(*next, skeleton::kSceneChangeDelay, [] {
        const std::optional<std::string> scene = sceneForFunc(getGlobalInstance().m_funcID);
        return scene ? createScene(*scene) : nullptr;
    });
}

} // namespace sel_model

Ref<SelModelScene> SelModelScene::create() {
    eng::log("===========SelModelScene:create--->");
    initDatas();
    Ref<SelModelScene> scene(new SelModelScene);
    Ref<sel_model::LayerMain> root = sel_model::LayerMain::create();
    scene->layerMain_ = root.get();
    scene->addChild(root);
    return scene;
}

namespace {
const SceneRegistration registration("scene_sel_model", [] { return Ref<Scene>(SelModelScene::create()); });
} // namespace
