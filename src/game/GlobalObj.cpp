/*
 * Keeps the state that outlives a single scene and puts it back to the start of a play-through.
 * Scenes store the chosen session kind and finished layers here, and the next scene picks them up;
 * each release gives up the session's reference and logs whether there was one. The object is made
 * on first use and goes through initGame before anyone sees it.
 */
#include "game/GlobalObj.h"

#include "engine/Log.h"

void GlobalObj::initGame() {
    eng::log("---------------初始化游戏数据----------------");
    m_objGameData->initGameDatas();
    m_imgShowBg.reset();
    m_funcID.reset();
    // Filled here and not in the constructor, so funcID finds no name until initGame has run.
    m_tblFuncID = {{"funcSpa", funcSpa}, {"funcMakeup", funcMakeup}, {"funcDress", funcDress}};
    resetSceneID();
    releaseMakeupLayer();
    releaseDressLayer();
    releasePageLayers();
}

void GlobalObj::setFuncID(int funcID) {
    eng::log("============当前选择功能ID---------->\t%d", funcID);
    m_funcID = funcID;
}

int GlobalObj::funcID(const std::string& name) const {
    auto it = m_tblFuncID.find(name);
    if (it != m_tblFuncID.end()) return it->second;
    eng::log("GlobalObj: unknown function name %s", name.c_str());
    // No entry made by initGame has the value 0, so a caller can tell a failed lookup from a
    // session kind.
    return 0;
}

bool GlobalObj::getFoodShowById(int index) const {
    if (index < 1 || index > 3) {
        eng::log("GlobalObj: no food-show flag %d (1 to 3)", index);
        return false;
    }
    // Flags are numbered from 1 but stored from 0: flag 3 is foodShow_[2].
    return foodShow_[index - 1];
}

void GlobalObj::setFoodShowById(int index, bool flag) {
    if (index < 1 || index > 3) {
        eng::log("GlobalObj: no food-show flag %d (1 to 3), ignored", index);
        return;
    }
    foodShow_[index - 1] = flag;
}

namespace {
// A release writes the call, then what becomes of the field; true when something is held.
bool logRelease(const char* operation, const char* field, bool held) {
    eng::log("-------------- call GlobalObj:%s() ----------------", operation);
    eng::log("-------------- GlobalObj.%s %s ----------------", field, held ? "release" : "is already empty");
    return held;
}
} // namespace

void GlobalObj::releaseMakeupLayer() {
    // Gives up the session's reference only; a layer that something else still holds lives on.
    if (logRelease("releaseMakeupLayer", "m_layerMakeup", bool(m_layerMakeup))) m_layerMakeup.reset();
}

void GlobalObj::releaseDressLayer() {
    if (logRelease("releaseDressLayer", "m_layerDress", bool(m_layerDress))) m_layerDress.reset();
}

void GlobalObj::releasePageLayers() {
    if (!logRelease("releasePageLayers", "m_tblLayerPages", !m_tblLayerPages.empty())) return;
    // Swap out first: a page's destructor must not see a half-cleared list.
    std::vector<eng::Ref<Layer>> pages;
    // After the swap the member is already empty, so a page destructor that calls
    // releasePageLayers again finds nothing and returns.
    pages.swap(m_tblLayerPages);
    pages.clear();
}

void GlobalObj::detachLayer(eng::Node* layer) {
    eng::Node* parent = layer ? layer->getParent() : nullptr;
    const std::string parentText = parent ? eng::format("%p", static_cast<void*>(parent)) : "nil";
    eng::log("-------- call GlobalObj:detachLayer() ----->layer:getParent():\t%s", parentText.c_str());
    // Hold a Ref to the layer across this call, since it loses its place in the parent here.
    if (parent) layer->removeFromParentAndCleanup(false);
}

bool GlobalObj::checkRemoveAllAds() {
    eng::log("================GlobalObj:checkRemoveAllAds()---------->\t%s", "false");
    return false;
}

void GlobalObj::removeAllADs() {
    // The answer is always no, so there is nothing to take down.
    checkRemoveAllAds();
}

GlobalObj& getGlobalInstance() {
    static GlobalObj* instance = [] {
        auto* g = new GlobalObj; // lives for the whole run
        g->initGame();
        return g;
    }();
    return *instance;
}
