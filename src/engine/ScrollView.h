#pragma once
// A clipping window onto a container node that is moved by a content offset. It does no touch
// handling of its own (the game's scroll layer owns gestures and sets offsets); the touch flag
// is kept for callers that set it. Anchor (0,0), honoured for positioning; content size = view size.
#include "engine/Node.h"

namespace eng {

class ScrollView : public Node {
  public:
    enum class Direction { None, Horizontal, Vertical, Both };
    // Default duration of an animated setContentOffset.
    static constexpr float kAnimationDuration = 0.15f;

    // A container is made (a plain node) when none is given.
    static Ref<ScrollView> create(Size viewSize = {200, 200}, const Ref<Node>& container = nullptr);

    void setViewSize(Size s);
    Size getViewSize() const { return viewSize_; }
    void setContainer(const Ref<Node>& container);
    Node* getContainer() const { return container_.get(); }

    // (0,0) puts the container's lower-left corner on the window's lower-left corner.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float dt);
    Vec2 getContentOffset() const;
    bool isAnimating() const;
    // Range of offsets that keep the container covering the window (for bouncing back).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Kept for callers that refresh insets after resizing the container; offsets need no cache.
    void updateInset() {}

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clip);
    bool isClippingToBounds() const { return clipping_; }
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }

    void setContentSize(Size s) override;
    void visit(Renderer& r, const DrawState& parent) override;

  protected:
    ScrollView();
    static constexpr int kOffsetActionTag = 0x5c011;
    Size viewSize_;
    Ref<Node> container_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;
};

} // namespace eng
