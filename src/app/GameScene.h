#pragma once
// The game's scene: a plain engine scene that may carry a handler for advertising events.
#include <functional>
#include <string>

#include "engine/Node.h"

class GameScene : public eng::Scene {
  public:
    static eng::Ref<GameScene> create();
    // Called by the advertising event wiring with "interstitialDidShow" / "interstitialDidDismiss".
    std::function<void(const std::string&)> AD_EVENT_HANDER;

  protected:
    GameScene() = default;
};

// The running scene's handler field, or null when the running scene is not a GameScene.
std::function<void(const std::string&)>* runningSceneAdHandler();
