#pragma once
// Native views drawn in the window (dialogs, simulated ads) live in the running scene's tree
// but are not part of the game's scene: the game's "the scene's only child" is its root layer.
#include "engine/Node.h"

namespace overlay {

inline constexpr const char* kName = "native-overlay";
inline void mark(eng::Node* n) { n->setName(kName); }
inline bool is(const eng::Node* n) { return n && n->getName() == kName; }
// Children of the scene that belong to the game.
inline size_t gameChildCount(const eng::Node* scene) {
    size_t n = 0;
    for (auto& c : scene->getChildren())
        if (!is(c.get())) ++n;
    return n;
}
// The root layer: the scene's one game child, or null when it has none or several.
inline eng::Node* rootOf(const eng::Node* scene) {
    if (!scene || gameChildCount(scene) != 1) return nullptr;
    for (auto& c : scene->getChildren())
        if (!is(c.get())) return c.get();
    return nullptr;
}

} // namespace overlay
