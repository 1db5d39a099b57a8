#pragma once
// A window onto a larger container, moved by the finger page by page or freely with a snap back.
// One gesture is shared between scrolling and the container's items: along the direction it
// scrolls, across it picks up the item under the finger, hardly moving it clicks that item.
#include <functional>

#include "framework/Layer.h"

// The clipping window of a scroll layer: its content node sits at the content offset.
class ScrollWindow : public eng::Node {
  public:
    static eng::Ref<ScrollWindow> create(eng::Size viewSize);
    void setContainer(const eng::Ref<eng::Node>& c);
    eng::Node* getContainer() const { return container_.get(); }
    void setClippingToBounds(bool on) { clipping_ = on; }
    bool isClippingToBounds() const { return clipping_; }
    eng::Vec2 getContentOffset() const;
    void setContentOffset(eng::Vec2 offset);
    void setContentOffsetInDuration(eng::Vec2 offset, float duration);
    void visit(eng::Renderer& r, const eng::DrawState& parent) override;

  private:
    ScrollWindow() = default;
    eng::Ref<eng::Node> container_;
    bool clipping_ = true;
};

inline constexpr int SCROLL_DIRECTION_HORIZONTAL = 0;
inline constexpr int SCROLL_DIRECTION_VERTICAL = 1;
inline constexpr float SCROLL_MOVE_THRESHOLD = 5;
inline constexpr float SCROLL_BORDER_RESTRICTION_FACTOR = 0.75f;
inline constexpr float SCROLL_MOVE_DURATION = 0.2f;
// Device-class values (phone / tablet).
float SCROLL_TOOL_PICKUP_THRESHOLD();
float SCROLL_STATIC_TOOL_CLICK_MOVE_THRESHOLD();

class ScrollLayer : public Layer {
  public:
    static eng::Ref<ScrollLayer> create();

    // --- fields -----------------------------------------------------------------------
    int direction = SCROLL_DIRECTION_HORIZONTAL;
    bool paginated = true;
    int pages = 1;
    int currentPage = 1;
    float paginateFactor = 0.125f;
    bool isScrollTouched = false, isScrollMoving = false, isScrollEnded = true;
    eng::Ref<ScrollWindow> scrollView;
    eng::Ref<Layer> container;
    eng::Size containerSize;
    eng::Vec2 touchPoint, lastPoint;
    eng::Vec2 touchOffset; // content offset when the gesture began
    float totalMoveDistance = 0;
    eng::Ref<Layer> toolTouched;
    bool containerTouched = false;
    bool untouchScrollOnToolPickup = false;
    std::function<void(ScrollLayer*, int newPage, int oldPage)> onPagingDone;

    // Completes the layer after its size, pages, paginated and direction are set.
    void setupScroll();
    bool hasContainerItemTouched() const;
    void touchContainer(float x, float y);

    eng::Vec2 getContentOffset() const;
    void setContentOffset(eng::Vec2 offset);
    void setContentOffsetInDuration(eng::Vec2 offset, float duration);
    float pageLength() const;

    bool onTouch(eng::TouchPhase phase, float x, float y) override;
    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;

  protected:
    ScrollLayer();
    float along(eng::Vec2 v) const { return direction == SCROLL_DIRECTION_HORIZONTAL ? v.x : v.y; }
    float across(eng::Vec2 v) const { return direction == SCROLL_DIRECTION_HORIZONTAL ? v.y : v.x; }
    void endGesture(float x, float y, bool cancelled = false);
};
