/*
 * Turns a button into a tool that can be dragged and works at a point away from the finger. Each
 * touch phase recomputes that world point from the touch before running the actions attached to
 * the phase, so an action finds toolPoint up to date. The start of a touch applies the pick-up
 * look and raises the tool's z-order; the end undoes both, using the z-order remembered at the
 * start. On a bench, the tool's shadow is switched along with it.
 */
#include "framework/ToolLayer.h"

#include <cmath>
#include <numbers>

#include "framework/BenchLayer.h"

using namespace eng;

ToolLayer::ToolLayer() {
    enableOnTouchAnimation = false;
    enableAutoState = false;
    dimOnPress = false;
}

Ref<ToolLayer> ToolLayer::create(const SpriteSource& image, const std::vector<Attribute>& options) {
    Ref<ToolLayer> t(new ToolLayer);
    if (!image.empty()) {
        t->setStateSprite(image, "normal");
        t->setState("normal");
        t->emptyBoxWithoutSprite();
    }
    Size s = t->getContentSize();
    // Set before the options are applied, so a toolPointLocal among them replaces the middle.
    t->toolPointLocal = Vec2(s.width / 2, s.height / 2);
    for (const Attribute& a : options) t->setAttribute(a.name, a.value);
    // Comes after the options because they may turn canPickUp off. While created_ is false,
    // setAttribute leaves the drag flags alone.
    if (t->canPickUp) {
        t->moveOnTouch = true;
        t->restoreOnTouchEnded = true;
    }
    t->created_ = true;
    return t;
}

void ToolLayer::applyLayoutSprite(const Ref<Sprite>& sprite) {
    ButtonLayer::applyLayoutSprite(sprite);
    Size s = getContentSize();
    toolPointLocal = Vec2(s.width / 2, s.height / 2);
}

// Takes the offset from tool point to touch in the tool's own space, turns it by the pick-up
// angle, scales it and subtracts it from the touch. With no rotation and scale 1, a touch at local
// (10, 20) and a tool point at (50, 50) give d = (-40, -30), so toolPoint is (x + 40, y + 30).
void ToolLayer::updateToolPoint(float x, float y) {
    float r = -rotateOnPickUp * std::numbers::pi_v<float> / 180;
    float s = std::sin(r), c = std::cos(r);
    Vec2 p = convertToNodeSpace(Vec2(x, y));
    Vec2 pr(p.x * c - p.y * s, p.x * s + p.y * c);
    Vec2 lr(toolPointLocal.x * c - toolPointLocal.y * s, toolPointLocal.x * s + toolPointLocal.y * c);
    Vec2 d((pr.x - lr.x) * getScaleX(), (pr.y - lr.y) * getScaleY());
    toolPoint = Vec2(x - d.x, y - d.y);
}

void ToolLayer::runActions(const std::vector<ToolAction>& list, float x, float y) {
    // An action may drop the last outside reference to the tool; this one keeps it alive until the
    // loop ends.
    Ref<ToolLayer> keep(this);
    // Copy: an action may add actions to the same list.
    auto actions = list;
    for (auto& a : actions)
        if (a) a(this, x, y);
}

bool ToolLayer::onTouchBegan(float x, float y) {
    Ref<ToolLayer> keep(this);
    if (benchParent && canPickUp) benchParent->toggleToolShadow(getTag(), false);
    if (!spriteStateOnPickUp.empty()) setState(spriteStateOnPickUp);
    if (scaleOnPickUp != 1) setScale(scaleOnPickUp);
    // Must be read before the raise below. Began actions run later and can use the saved value to
    // put the tool back in its old order.
    toolOrigZOrder_ = getLocalZOrder();
    setLocalZOrder(TOOL_MAX_ZORDER);
    bool answer = ButtonLayer::onTouchBegan(x, y);
    updateToolPoint(x, y);
    runActions(touchBeganActions_, x, y);
    runAction(RotateTo::create(pickUpAnimationDuraton, rotateOnPickUp));
    return answer;
}

void ToolLayer::onTouchMoved(float x, float y) {
    Ref<ToolLayer> keep(this);
    updateToolPoint(x, y);
    runActions(touchMovedActions_, x, y);
    ButtonLayer::onTouchMoved(x, y);
}

void ToolLayer::onTouchEnded(float x, float y) {
    Ref<ToolLayer> keep(this);
    if (!spriteStateOnPickUp.empty()) setState("normal");
    if (scaleOnPickUp != 1 || rotateOnPickUp != 0)
        runAction(Spawn::make(ScaleTo::create(pickUpAnimationDuraton, 1), RotateTo::create(pickUpAnimationDuraton, 0)));
    if (benchParent) {
        int tag = getTag();
        if (canPickUp) {
            // The callback captures the bench and the tag, not the tool, so it doesn't depend on
            // the tool still existing 0.2 seconds later.
            BenchLayer* bench = benchParent;
            bench->runAction(Sequence::make(DelayTime::create(0.2f),
                                            CallFunc::create([bench, tag] { bench->toggleToolShadow(tag, true); })));
        } else {
            benchParent->toggleToolShadow(tag, true);
        }
    }
    if (toolOrigZOrder_) setLocalZOrder(*toolOrigZOrder_);
    updateToolPoint(x, y);
    runActions(touchEndedActions_, x, y);
    ButtonLayer::onTouchEnded(x, y);
}

bool ToolLayer::setAttribute(const std::string& name, const AttributeValue& v) {
    if (name == "canPickUp") {
        assignAttribute(name, v, canPickUp);
        // Later than create (a layout attribute), the drag settings follow, as create gives them.
        if (created_) moveOnTouch = restoreOnTouchEnded = canPickUp;
        return true;
    }
    if (name == "pickUpAnimationDuraton") return assignAttribute(name, v, pickUpAnimationDuraton);
    if (name == "rotateOnPickUp") return assignAttribute(name, v, rotateOnPickUp);
    if (name == "scaleOnPickUp") return assignAttribute(name, v, scaleOnPickUp);
    if (name == "spriteStateOnPickUp") return assignAttribute(name, v, spriteStateOnPickUp);
    if (name == "toolPointLocal") return assignAttribute(name, v, toolPointLocal);
    return ButtonLayer::setAttribute(name, v);
}
