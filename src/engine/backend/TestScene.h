#pragma once
// The engine's own demonstration scene: a sprite, a label, a particle system, a render
// texture painted into, and a button that logs its taps. Shown until the game has a home scene.
#include "engine/Node.h"

namespace eng::backend {

struct TestSceneTags {
    static constexpr int kBackground = 1000, kSprite = 1001, kLabel = 1002, kParticles = 1003, kCanvas = 1004,
                         kButton = 1005, kButtonLabel = 1006, kTapMark = 1007,
                         kParticlePanel = 1008;
};

// Built for the Director's current visible size.
Ref<Scene> createTestScene();

} // namespace eng::backend
