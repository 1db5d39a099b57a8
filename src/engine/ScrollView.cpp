/*
 * Shows a container node through a window and scrolls it by moving the container. The content
 * offset is simply the container's position, so there is no second copy to keep in step. Offsets
 * are not limited here; callers use minContainerOffset and maxContainerOffset for that. Animated
 * moves run as a tagged action on the container.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/render/Renderer.h"

namespace eng {

ScrollView::ScrollView() = default;

Ref<ScrollView> ScrollView::create(Size viewSize, const Ref<Node>& container) {
    Ref<ScrollView> v(new ScrollView);
    v->setViewSize(viewSize);
    v->setContainer(container ? container : Node::create());
    return v;
}

void ScrollView::setViewSize(Size s) {
    viewSize_ = s;
    // Named explicitly because setContentSize is overridden to call this method; a virtual call
    // would recurse without end.
    Node::setContentSize(s);
}

void ScrollView::setContentSize(Size s) { setViewSize(s); }

void ScrollView::setContainer(const Ref<Node>& container) {
    // Ignoring null keeps container_ set once create has run, and the other methods use it
    // unchecked.
    if (!container || container == container_) return;
    if (container_) container_->removeFromParentAndCleanup(true);
    container_ = container;
    // With the anchor at the corner, the position is exactly the lower-left offset.
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // A move still running would overwrite the new position on its next step.
    container_->stopActionByTag(kOffsetActionTag);
    container_->setPosition(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float dt) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    container_->stopActionByTag(kOffsetActionTag);
    // Written this way so that NaN also takes the immediate path.
    if (!(dt > 0)) {
        container_->setPosition(offset);
        return;
    }
    Action* a = container_->runAction(MoveTo::create(dt, offset));
    if (a) a->setTag(kOffsetActionTag);
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

bool ScrollView::isAnimating() const { return container_->getActionByTag(kOffsetActionTag) != nullptr; }

// A window 200 wide over a container 500 wide gives -300, or -50 at scale 0.5. A container smaller
// than the window gives 0.
Vec2 ScrollView::minContainerOffset() const {
    Size c = container_->getContentSize();
    float sx = container_->getScaleX(), sy = container_->getScaleY();
    return {std::min(0.f, viewSize_.width - c.width * sx), std::min(0.f, viewSize_.height - c.height * sy)};
}

Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

void ScrollView::setClippingToBounds(bool clip) {
    clipping_ = clip;
    markDirty();
}

void ScrollView::visit(Renderer& r, const DrawState& parent) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(r, parent);
        return;
    }
    // The clip rectangle is in this node's space, so its transform is added here; Node::visit gets
    // the parent's state because it applies that transform itself.
    DrawState own = parent;
    own.toTarget = parent.toTarget * getNodeToParentTransform();
    r.pushClip(Rect(0, 0, viewSize_.width, viewSize_.height), own);
    Node::visit(r, parent);
    r.popClip();
}

} // namespace eng
