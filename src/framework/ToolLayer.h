#pragma once
// A button that can be picked up, follows the finger, returns to its place when released and
// acts at its tool point through actions attached from outside.
#include <optional>
#include <vector>

#include "framework/ButtonLayer.h"
#include "native/BrushPainter.h"

class BenchLayer;
class ToolLayer;

// z-order of a tool while it is touched.
inline constexpr int TOOL_MAX_ZORDER = 100860;

// An action of a touch phase: receives the tool and the touch's world coordinates.
using ToolAction = std::function<void(ToolLayer*, float, float)>;

class ToolLayer : public ButtonLayer {
  public:
    // image becomes the "normal" state; options are set as fields by name (see setAttribute).
    static eng::Ref<ToolLayer> create(const SpriteSource& image = {}, const std::vector<Attribute>& options = {});

    // --- fields -----------------------------------------------------------------------
    bool canPickUp = true;
    float pickUpAnimationDuraton = 0.2f;
    float rotateOnPickUp = 0; // degrees
    float scaleOnPickUp = 1;
    std::string spriteStateOnPickUp; // empty: none
    eng::Vec2 toolPointLocal;        // tool's own coordinates, before rotation
    std::optional<eng::Vec2> toolPoint; // world coordinates, updated at every touch phase
    BenchLayer* benchParent = nullptr;  // set by BenchLayer::addTool
    eng::Ref<BrushPainter> brushPainter; // held during a scratch stroke
    eng::Ref<ToolLayer> m_subTool;       // a bench button's tool that is dragged onto the girl

    void updateToolPoint(float x, float y);
    void addTouchBeganAction(ToolAction a) { touchBeganActions_.push_back(std::move(a)); }
    void addTouchMovedAction(ToolAction a) { touchMovedActions_.push_back(std::move(a)); }
    void addTouchEndedAction(ToolAction a) { touchEndedActions_.push_back(std::move(a)); }
    std::optional<int> getToolOrigZOrder() const { return toolOrigZOrder_; }

    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    bool setAttribute(const std::string& name, const AttributeValue& value) override;

  protected:
    ToolLayer();
    // A tool laid out from an entry: its tool point is the middle of the picture it is given.
    void applyLayoutSprite(const eng::Ref<eng::Sprite>& sprite) override;
    void runActions(const std::vector<ToolAction>& list, float x, float y);

    std::optional<int> toolOrigZOrder_;
    // Set once create has applied its options: from then on canPickUp also sets the drag.
    bool created_ = false;
    std::vector<ToolAction> touchBeganActions_, touchMovedActions_, touchEndedActions_;
};
