/*
 * Decides, for one finger, between scrolling a container, picking up an item in it and clicking
 * that item. onTouchBegan records the start and dims the item hit, but sends it nothing yet.
 * onTouchMoved either shifts the offset or, on a move across the direction, hands the touch to the
 * container. endGesture then closes the gesture for a release, a cancel or a pick-up: it settles
 * the offset, clicks the item if the finger hardly moved, and ends the container's touch.
 * setupScroll must run first, as it makes the window and the container.
 */
#include "framework/ScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "app/Global.h"
#include "framework/FrameworkAudio.h"
#include "framework/SpriteLayer.h"
#include "native/Utils.h"

using namespace eng;

float SCROLL_TOOL_PICKUP_THRESHOLD() { return G::iOSValue2(30.0f, 30.0f); }
float SCROLL_STATIC_TOOL_CLICK_MOVE_THRESHOLD() { return G::iOSValue2(20.0f, 30.0f); }

ScrollLayer::ScrollLayer() { setAnchorPoint({0.5f, 0.5f}); }

Ref<ScrollLayer> ScrollLayer::create() { return Ref<ScrollLayer>(new ScrollLayer); }

// May be called again: the window and container are reused, but the container's size is set
// afresh, so a list that had grown goes back to the layer's size.
void ScrollLayer::setupScroll() {
    Size s = getContentSize();
    // Corrected before currentPage, because the clamp below needs an upper bound of at least 1.
    if (pages < 1) {
        eng::log("ScrollLayer.setupScroll: %d pages asked for; one is used", pages);
        pages = 1;
    }
    if (currentPage < 1 || currentPage > pages) {
        eng::log("ScrollLayer.setupScroll: page %d outside 1..%d; the nearest is used", currentPage, pages);
        currentPage = std::clamp(currentPage, 1, pages);
    }
    if (!scrollView) {
        // The layer moves the offsets itself: the window has no touch handling of its own.
        scrollView = ScrollView::create(s);
        scrollView->setAnchorPoint({0.5f, 0.5f});
        scrollView->setPosition(s.width / 2, s.height / 2);
        scrollView->setClippingToBounds(true);
        scrollView->setBounceable(true);
        scrollView->setTouchEnabled(false);
        addChild(scrollView, 0);
    }
    scrollView->setDirection(ScrollView::Direction(direction));
    if (!container) {
        container = Layer::create();
        scrollView->setContainer(container);
        scrollView->updateInset();
    }
    if (!paginated) containerSize = s;
    else if (direction == SCROLL_DIRECTION_HORIZONTAL) containerSize = Size(pages * s.width, s.height);
    else containerSize = Size(s.width, pages * s.height);
    container->setContentSize(containerSize);
    if (paginated) setContentOffset(pageOffset(currentPage));
}

// With three horizontal pages of 320, page 3 is at x = -640. With three vertical pages of 100,
// page 1 is at y = -200 and page 3 at 0.
Vec2 ScrollLayer::pageOffset(int page) const {
    const float L = pageLength();
    // Vertical pages lie one above the other with page 1 on top.
    if (direction == SCROLL_DIRECTION_HORIZONTAL) return Vec2(-L * (page - 1), getContentOffset().y);
    return Vec2(getContentOffset().x, -L * (pages - page));
}

Vec2 ScrollLayer::getContentOffset() const { return scrollView ? scrollView->getContentOffset() : Vec2(); }
void ScrollLayer::setContentOffset(Vec2 o) {
    if (scrollView) scrollView->setContentOffset(o);
}
void ScrollLayer::setContentOffsetInDuration(Vec2 o, float d) {
    if (scrollView) scrollView->setContentOffsetInDuration(o, d);
}
float ScrollLayer::pageLength() const {
    return direction == SCROLL_DIRECTION_HORIZONTAL ? getContentSize().width : getContentSize().height;
}

Size ScrollLayer::currentContainerSize() const {
    // Lists without pages grow their container as they add items.
    return container ? container->getContentSize() : containerSize;
}

bool ScrollLayer::hasContainerItemTouched() const {
    if (!container) return false;
    const auto& r = container->getTouchResponders();
    // The list is in descending priority, so looking at the front one is enough to know whether a
    // responder stands at the maximum.
    return !r.empty() && r.front()->getTouchPriority() == MAX_TOUCH_PRIORITY;
}

void ScrollLayer::touchContainer(float x, float y) {
    // Remembered so that endGesture passes the end of the touch on to the container.
    containerTouched = true;
    if (container) container->onTouch(TouchPhase::Began, x, y);
}

// direction, pages, currentPage and paginated need to be set before setupScroll, which lays out
// the container from them. paginateFactor and enableContainerMoving are read during each gesture.
bool ScrollLayer::setAttribute(const std::string& name, const AttributeValue& v) {
    if (name == "direction") return assignAttribute(name, v, direction);
    if (name == "pages") return assignAttribute(name, v, pages);
    if (name == "currentPage") return assignAttribute(name, v, currentPage);
    if (name == "paginated") return assignAttribute(name, v, paginated);
    if (name == "paginateFactor") return assignAttribute(name, v, paginateFactor);
    if (name == "enableContainerMoving") return assignAttribute(name, v, enableContainerMoving);
    return Layer::setAttribute(name, v);
}

bool ScrollLayer::onTouch(TouchPhase phase, float x, float y) {
    if (phase == TouchPhase::Cancelled && !(G::isAndroid && G::isBackground)) {
        // A cancel turns no page and clicks nothing, but it must not leave a tool held or the
        // container between pages: the gesture is closed as if the finger stood still.
        if (!touchHasBegan) return true;
        // This path does not go through Layer::onTouch, so the touch state is cleared here before
        // the gesture is closed.
        touchHasBegan = false;
        Layer::setGlobalTouchIntercepted(false);
        endGesture(x, y, true);
        return true;
    }
    return Layer::onTouch(phase, x, y);
}

bool ScrollLayer::onTouchBegan(float x, float y) {
    Vec2 p(x, y);
    isScrollTouched = true;
    isScrollEnded = false;
    touchPoint = lastPoint = p;
    // Moves are computed from this offset and the starting point, not added up from event to
    // event.
    touchOffset = getContentOffset();
    totalMoveDistance = 0;
    toolTouched = nullptr;
    if (container) {
        // The list is in descending priority: the first hit is the highest, first among equals.
        for (Layer* r : container->getTouchResponders()) {
            if (r->touchHit(x, y)) {
                toolTouched = r;
                break;
            }
        }
    }
    if (toolTouched) Utils::sharedUtils().setColorDim(toolTouched.get(), true);
    // Taken even when no item was hit, since an empty spot can start a scroll too.
    return true;
}

void ScrollLayer::onTouchMoved(float x, float y) {
    // Holds the layer through the calls below, whose handlers might release it.
    Ref<ScrollLayer> keep(this);
    Vec2 q(x, y);
    // Once an item is picked up, the container gets the moves and the scroll offset is left alone.
    if (containerTouched && hasContainerItemTouched()) {
        container->onTouch(TouchPhase::Moved, x, y);
        return;
    }
    const float L = pageLength();
    float d = along(q - touchPoint);
    float a = across(q - touchPoint);
    Vec2 proposed = touchOffset;
    if (direction == SCROLL_DIRECTION_HORIZONTAL) proposed.x += d;
    else proposed.y += d;
    // Adds up the path, not the distance from the start: 15 forward and 15 back count as 30, which
    // is too far for a click where the limit is 20.
    totalMoveDistance += std::fabs(along(q - lastPoint));

    Size cs = currentContainerSize();
    float containerLen = along(Vec2(cs.width, cs.height));
    float border = SCROLL_BORDER_RESTRICTION_FACTOR * L;
    // Lets the container be pulled past its ends by three quarters of a page. With L = 320 and a
    // container of 960 the border is 240, so offsets run from -880 to 240. A move beyond that is
    // skipped and the last offset stays.
    bool allowed = d >= 0 ? along(proposed) <= border : along(proposed) >= -containerLen + L - border;

    bool pickedUp = false;
    auto* touchedSprite = dynamic_cast<SpriteLayer*>(toolTouched.get());
    // An item that is not a draggable SpriteLayer blocks the pick-up; a start on an empty spot
    // does not.
    bool movable = !toolTouched || (touchedSprite && touchedSprite->moveOnTouch);
    // The move must be mainly across the direction and must not have gone far enough along it to
    // turn a page: with L = 320 and a factor of 0.125, at most 40.
    if (movable && std::fabs(a) >= SCROLL_TOOL_PICKUP_THRESHOLD() && std::fabs(a) > std::fabs(d) &&
        std::fabs(d) <= L * paginateFactor && container) {
        std::optional<Vec2> hitAt;
        // Tries the start, one third, two thirds and the current point, so that an item a fast
        // finger jumped over is still found.
        for (int i = 0; i <= 3 && !hitAt; ++i) {
            Vec2 s = touchPoint + (q - touchPoint) * (float(i) / 3);
            for (Layer* r : container->getTouchResponders())
                if (r->touchHit(s.x, s.y)) {
                    hitAt = s;
                    break;
                }
        }
        if (hitAt) {
            // The container gets its Began where the item was hit, not where the finger is now;
            // the Moved that follows brings the item to the finger.
            touchContainer(hitAt->x, hitAt->y);
            if (hasContainerItemTouched()) {
                container->onTouch(TouchPhase::Moved, x, y);
                // Set before endGesture, which then settles the container without turning a page
                // and returns before the click and the container's release, as the finger is still
                // down.
                untouchScrollOnToolPickup = true;
                endGesture(x, y);
                if (toolTouched) Utils::sharedUtils().setColorDim(toolTouched.get(), false);
                pickedUp = true;
            } else {
                // No item took the touch, so the Began just sent is closed again.
                container->onTouch(TouchPhase::Ended, hitAt->x, hitAt->y);
            }
        }
    }
    if (!pickedUp) {
        // The threshold only holds back the start: once scrolling, the container follows even when
        // the finger returns close to where it began.
        if (!isScrollMoving && d >= -SCROLL_MOVE_THRESHOLD && d <= SCROLL_MOVE_THRESHOLD) {
            // Too small to start scrolling.
        } else {
            isScrollMoving = true;
            if (allowed && enableContainerMoving) setContentOffset(proposed);
        }
    }
    lastPoint = q;
}

void ScrollLayer::onTouchEnded(float x, float y) { endGesture(x, y); }

void ScrollLayer::endGesture(float x, float y, bool cancelled) {
    Ref<ScrollLayer> keep(this);
    Vec2 r(x, y);
    isScrollTouched = false;
    isScrollMoving = false;
    isScrollEnded = true;
    // A pick-up must settle the container although an item is now touched; the release of that
    // item later must not move it again.
    if (enableContainerMoving && (untouchScrollOnToolPickup || !hasContainerItemTouched())) {
        const float L = pageLength();
        float d = along(r - touchPoint);
        if (paginated) {
            int oldPage = currentPage;
            if (!untouchScrollOnToolPickup && !cancelled && std::fabs(d) >= L * paginateFactor) {
                // The finger pulls the next page in: from the right, or from below (page 1 on top).
                bool next = direction == SCROLL_DIRECTION_HORIZONTAL ? d < 0 : d > 0;
                // On the first or last page the number stays the same: the container slides back
                // and onPagingDone is not called, though the sound plays.
                currentPage = next ? std::min(pages, currentPage + 1) : std::max(1, currentPage - 1);
                playFrameworkEffect(d < 0 ? "sfx/common/swipe left.mp3" : "sfx/common/swipe right.mp3");
            }
            Vec2 target = pageOffset(currentPage);
            if (direction == SCROLL_DIRECTION_HORIZONTAL) target.y = touchOffset.y;
            else target.x = touchOffset.x;
            setContentOffsetInDuration(target, SCROLL_MOVE_DURATION);
            // Called as the slide starts, not when it has finished.
            if (currentPage != oldPage && onPagingDone) onPagingDone(this, currentPage, oldPage);
        } else {
            Size s = getContentSize();
            Size containerSize = currentContainerSize();
            if (direction == SCROLL_DIRECTION_HORIZONTAL) {
                // The offset that lines up the far ends: a window of 320 and a container of 960
                // give -640, so a release at -700 slides back to -640. A release between the ends
                // stays where it is.
                float minX = s.width - containerSize.width;
                if (d > 0 && touchOffset.x + d > 0) setContentOffsetInDuration(Vec2(0, touchOffset.y), SCROLL_MOVE_DURATION);
                else if (d < 0 && touchOffset.x + d < minX)
                    setContentOffsetInDuration(Vec2(minX, touchOffset.y), SCROLL_MOVE_DURATION);
            } else {
                float minY = s.height - containerSize.height;
                if (d > 0 && touchOffset.y + d > 0)
                    setContentOffsetInDuration(Vec2(touchOffset.x, std::max(0.0f, minY)), SCROLL_MOVE_DURATION);
                else if (d < 0 && touchOffset.y + d < minY)
                    setContentOffsetInDuration(Vec2(touchOffset.x, minY), SCROLL_MOVE_DURATION);
            }
        }
    }
    if (untouchScrollOnToolPickup) {
        untouchScrollOnToolPickup = false;
        return;
    }
    if (toolTouched && !hasContainerItemTouched()) {
        // A reference of its own, as the click handlers may change toolTouched.
        Ref<Layer> tool = toolTouched;
        Utils::sharedUtils().setColorDim(tool.get(), false);
        // The item hears of the touch only now, as a Began and an Ended at the release point.
        if (!cancelled && totalMoveDistance <= clickMoveThreshold()) {
            tool->onTouch(TouchPhase::Began, x, y);
            tool->onTouch(TouchPhase::Ended, x, y);
        }
    }
    if (containerTouched) {
        // Cleared before the container is told, so that a gesture closed from its handlers does
        // not end the touch twice.
        containerTouched = false;
        if (container) container->onTouch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, x, y);
    }
}
