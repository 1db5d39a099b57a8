#pragma once
// What one play-through carries from scene to scene: the chosen session kind, the show
// background, and the layers a scene hands on to the next. One object for the whole run.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "framework/Layer.h"
#include "game/GameDatas.h"

class GlobalObj {
  public:
    GameDatas* m_objGameData = &getGameDatasInstance();
    // "funcSpa" 1 (the food maker), "funcMakeup" 2, "funcDress" 3.
    std::map<std::string, int> m_tblFuncID;
    std::optional<int> m_funcID;
    int m_defaultSceneID = 1;
    int m_showSceneID = 1;
    std::optional<std::string> m_imgShowBg;
    // Layers handed between scenes. Holding the Ref is the session's reference.
    eng::Ref<Layer> m_layerMakeup;
    eng::Ref<Layer> m_layerDress;
    std::vector<eng::Ref<Layer>> m_tblLayerPages; // empty: none held

    static constexpr int funcSpa = 1, funcMakeup = 2, funcDress = 3;

    // A new play-through: girl 1, no session kind, show background 1, every held layer freed.
    // The return-for-show and food-show flags are not touched.
    void initGame();
    void setFuncID(int funcID);
    // The ID of a name of m_tblFuncID; 0 (logged) for an unknown name.
    int funcID(const std::string& name) const;

    int getDefaultSceneID() const { return m_defaultSceneID; }
    void resetSceneID() { m_showSceneID = m_defaultSceneID; }
    bool isDefaultSceneID() const { return m_showSceneID == m_defaultSceneID; }

    bool getisReturnForShow() const { return returnForShow_; }
    void setisReturnForShow(bool flag) { returnForShow_ = flag; }
    // Food-show flags: 1 tea, 2 sandwich, 3 ice cream. Other indices are logged; they read false.
    bool getFoodShowById(int index) const;
    void setFoodShowById(int index, bool flag);

    void releaseMakeupLayer();
    void releaseDressLayer();
    void releasePageLayers();
    // Takes the layer out of its old tree without cleanup, so its children and running actions
    // survive into the next scene.
    void detachLayer(eng::Node* layer);

    // Advertising is never removed in this game.
    bool checkRemoveAllAds();
    void removeAllADs();

  private:
    bool returnForShow_ = false;
    bool foodShow_[3] = {false, false, false};
};

// The single object, made (and initialised with initGame) at the first call.
GlobalObj& getGlobalInstance();
