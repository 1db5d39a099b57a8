#pragma once
// A window onto a larger container, moved by the finger page by page or freely with a snap back.
// One gesture is shared between scrolling and the container's items: along the direction it
// scrolls, across it picks up the item under the finger, hardly moving it clicks that item.
#include <functional>

#include "engine/ScrollView.h"
#include "framework/Layer.h"

// The platform scroll view's direction values.
inline constexpr int SCROLL_DIRECTION_HORIZONTAL = int(eng::ScrollView::Direction::Horizontal);
inline constexpr int SCROLL_DIRECTION_VERTICAL = int(eng::ScrollView::Direction::Vertical);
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
    // Off: the finger never moves the container (no scrolling, no page turn, no snap), while
    // clicks and the pick-up across the direction work as ever.
    bool enableContainerMoving = true;
    bool isScrollTouched = false, isScrollMoving = false, isScrollEnded = true;
    eng::Ref<eng::ScrollView> scrollView;
    eng::Ref<Layer> container;
    eng::Size containerSize;
    eng::Vec2 touchPoint, lastPoint;
    eng::Vec2 touchOffset; // content offset when the gesture began
    float totalMoveDistance = 0;
    eng::Ref<Layer> toolTouched;
    bool containerTouched = false;
    bool untouchScrollOnToolPickup = false;
    std::function<void(ScrollLayer*, int newPage, int oldPage)> onPagingDone;

    // Completes the layer after its size, pages, paginated and direction are set; a paginated
    // layer then shows currentPage.
    void setupScroll();
    bool hasContainerItemTouched() const;
    void touchContainer(float x, float y);

    eng::Vec2 getContentOffset() const;
    void setContentOffset(eng::Vec2 offset);
    void setContentOffsetInDuration(eng::Vec2 offset, float duration);
    float pageLength() const;
    // The content offset that shows a page: pages side by side from the left, or one above
    // the other with page 1 on top. The other coordinate is the current one.
    eng::Vec2 pageOffset(int page) const;
    // The container's size as it stands (callers enlarge it as they add items).
    eng::Size currentContainerSize() const;

    bool setAttribute(const std::string& name, const AttributeValue& value) override;
    bool onTouch(eng::TouchPhase phase, float x, float y) override;
    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;

  protected:
    ScrollLayer();
    float along(eng::Vec2 v) const { return direction == SCROLL_DIRECTION_HORIZONTAL ? v.x : v.y; }
    float across(eng::Vec2 v) const { return direction == SCROLL_DIRECTION_HORIZONTAL ? v.y : v.x; }
    // How far the finger may travel along the direction for a release to click the touched item.
    virtual float clickMoveThreshold() const { return SCROLL_STATIC_TOOL_CLICK_MOVE_THRESHOLD(); }
    void endGesture(float x, float y, bool cancelled = false);
};
