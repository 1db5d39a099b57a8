#pragma once
// Scene-graph node: transform, tree, events, and the node's share of actions and timers.
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// What a node hands down to its children while drawing.
struct DrawState {
    AffineTransform toTarget; // node space -> target pixels (y down)
    float opacity = 1;        // cascaded opacity, 0..1
    Color3B color;            // cascaded tint
};

class Node : public RefCounted {
  public:
    static Ref<Node> create();
    ~Node() override;

    // Tree. Children are ordered by z, then by insertion.
    virtual void addChild(const Ref<Node>& child, int zOrder, int tag);
    void addChild(const Ref<Node>& child, int zOrder) { addChild(child, zOrder, child->tag_); }
    void addChild(const Ref<Node>& child) { addChild(child, child->zOrder_, child->tag_); }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    // Depth-first search of the subtree (excluding this node).
    Node* findDescendantByTag(int tag) const;
    void reorderChild(Node* child, int zOrder);
    const std::vector<Ref<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;
    bool isRunning() const { return running_; }

    // Properties.
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return size_; }
    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }
    int getLocalZOrder() const { return zOrder_; }
    int getZOrder() const { return zOrder_; }
    void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    unsigned getOrderOfArrival() const { return orderOfArrival_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }
    virtual void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; markDirty(); }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; markDirty(); }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    // Whether the anchor is honoured for positioning (layers in the usual engine sense ignore it).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // Transforms (design units).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
    Vec2 convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
    Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
    // Content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // The box of the content size in world coordinates (axis-aligned around a rotation).
    Rect getWorldBoundingBox() const;

    // Events, delivered in tree order when a subtree joins or leaves the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this subtree's actions and timers for good.
    virtual void cleanup();

    // Actions.
    Action* runAction(const Ref<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers. A timer is keyed by (node, key); scheduling an existing key replaces it.
    // repeat: extra runs after the first (kRepeatForever = run until unscheduled).
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Pause / resume this node's actions and timers (not its children's).
    void pause();
    void resume();

    // Drawing.
    virtual void visit(Renderer& r, const DrawState& parent);
    virtual void draw(Renderer& r, const DrawState& state);

    // Marks the frame as needing to be recomposed.
    static void markDirty();

    void* getUserData() const { return userData_; }
    void setUserData(void* p) { userData_ = p; }

  protected:
    Node();
    void sortChildrenIfNeeded();
    DrawState childState(const DrawState& parent) const;

    Node* parent_ = nullptr;
    std::vector<Ref<Node>> children_;
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    int zOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    bool running_ = false;
    bool transitionFinished_ = false;
    bool childrenDirty_ = false;
    unsigned orderOfArrival_ = 0;
    void* userData_ = nullptr;

  private:
    void setParent(Node* p) { parent_ = p; }
    void detachChild(size_t index, bool cleanup);
};

class Scene : public Node {
  public:
    static Ref<Scene> create();

  protected:
    Scene();
};

} // namespace eng
