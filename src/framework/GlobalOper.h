#pragma once
// Free operations the scenes share: centring nodes on the canvas, scratch layers and their
// images, ready-made particle layers, a full-screen dark layer, blinking, and layout-debugging
// overlays that act only on the desktop build.
#include <optional>
#include <string>

#include "engine/ColorLayer.h"
#include "engine/Node.h"
#include "framework/BenchLayer.h"
#include "framework/ScratchLayer.h"
#include "framework/SpriteLayer.h"

// A plain layer of four bubble emitters (tags 1..4) that bursts where it is moved.
class TapParticleLayer : public Layer {
  public:
    static eng::Ref<TapParticleLayer> create();
    void stopAllSystem();
    void resetAllSystem();

  protected:
    TapParticleLayer() = default;
};

namespace GlobalOper {

inline constexpr int kDebugColorTag = 1024;
// Module-wide switch of the debugging overlays (they also need the desktop build).
extern bool debugSwitch;
bool debugOverlaysActive();

eng::Vec2 getCenterPos();
void setNodeToCenter(eng::Node* node, float offsetX = 0, float offsetY = 0);
void setNodeToCenterX(eng::Node* node, float offsetX = 0);
void setNodeToCenterY(eng::Node* node, float offsetY = 0);

// Random whole number 1..n, reseeded from the reversed clock seconds.
int randI(int n);
// The seed rule on a given time in seconds (exposed for tests).
unsigned seedFromTime(long long seconds);

eng::Ref<ScratchLayer> addScratchLayer(const std::string& image, bool scratchOut, const eng::Ref<eng::Sprite>& brush,
                                       eng::Node* parent, float x, float y, int z, int tag);
void setScratchImage(ScratchLayer* layer, bool scratchOut, const std::string& image, bool reset);

eng::Ref<Layer> createParticle();
eng::Ref<TapParticleLayer> createTapParticle();
eng::Ref<SpriteLayer> createFullScreenDarkLayer();
void winkEyes(eng::Node* node, bool wink);

// Desktop-only overlays (elsewhere they do nothing and return nothing).
void set_func_SpriteLayer_setSprite();
void reset_func_SpriteLayer_setSprite();
eng::ColorLayer* addColorLayer(eng::Node* node, const eng::Rect& rect, int z = 999, int tag = kDebugColorTag);
void addNodeBackground(eng::Node* node, int z = -999, float extraWidth = 0, float extraHeight = 0);
void showToolPointSprite(eng::Node* parent, BenchLayer* bench);
void showSpriteMoveBounds(SpriteLayer* node, bool visible);
// The debug layers stored on a node by addColorLayer / addNodeBackground.
eng::ColorLayer* getLayerColor(eng::Node* node);
eng::ColorLayer* getColorBackground(eng::Node* node);

eng::Rect getRectBySprite(eng::Node* node, float extraWidth = 0, float extraHeight = 0);
eng::Rect getWorldRectBySprite(eng::Node* node, float extraWidth = 0, float extraHeight = 0);
void printRect(const eng::Rect& r);

} // namespace GlobalOper
