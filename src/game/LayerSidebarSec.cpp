/*
 * Runs a vertically scrolling sidebar of icons and lays them out as a grid. The base class wires
 * each item's touch handlers, tells a tap from a scroll, and enlarges and scrolls to the chosen
 * item; the derived class computes cells, places the close item and spreads picture decoding over
 * frames. A filling needs its column count and top offset first, then setTotalCount, then the
 * icons, because the first icon fixes the geometry for all of them. Call clear before filling
 * again, then announce the new count.
 */
#include "game/LayerSidebarSec.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "framework/FrameworkAudio.h"
#include "native/Global.h"

using namespace eng;

// Counted in summed vertical travel, not distance from the start: 20 on phones, 40 on tablets.
float SIDEBAR_CLICK_MOVE_LIMIT() {
    return G::iOSValue2(20.0f, 40.0f);
}

namespace {
constexpr const char* kDecodeKey = "LayerSidebarSec.decodeIcons";

// An icon's sprite layer, its picture's decoding deferred (see kIconDecodePixelsPerFrame).
Ref<SpriteLayer> deferredIcon(const SpriteSource& image) {
    auto& cache = TextureCache::getInstance();
    // The cache's previous setting is put back afterwards, so only this icon's picture is
    // affected.
    const bool deferred = cache.deferDecoding(true);
    Ref<SpriteLayer> icon = SpriteLayer::create(image);
    cache.deferDecoding(deferred);
    return icon;
}

// The centre in the parent's coordinates, whatever the anchor: a node 100 wide at x 10 with anchor
// 0 and scale 1 has its centre at 60. placeItemCentre is the inverse.
Vec2 centreOf(const Node* n) {
    Size s = n->getContentSize();
    Vec2 a = n->getAnchorPoint();
    Vec2 p = n->getPosition();
    return {p.x + s.width * (0.5f - a.x) * n->getScaleX(), p.y + s.height * (0.5f - a.y) * n->getScaleY()};
}
} // namespace

// Per item: the vertical travel of its touch. The owner is forgotten when the item leaves the
// sidebar, so a layer kept elsewhere no longer reaches it.
struct SidebarScrollLayer::ItemState {
    SidebarScrollLayer* owner = nullptr;
    float travelled = 0;
    Vec2 last;
};

// The items' handlers share these states and may outlive the sidebar; with the owner cleared, a
// late touch end returns before reaching it.
SidebarScrollLayer::~SidebarScrollLayer() {
    for (auto& s : items_)
        s->owner = nullptr;
}

void SidebarScrollLayer::setupSidebar(float width, float height, std::optional<float> xPadding,
                                      float yPadding, bool noEnlargeFlag, bool silentFlag) {
    setContentSize(Size(width, height));
    direction = SCROLL_DIRECTION_VERTICAL;
    paginated = false;
    pages = 1;
    currentPage = 1;
    // The creation values are kept apart because fixGeometry may overwrite the working ones, and
    // clearItems puts them back for the next filling.
    buttonXPadding = creationXPadding_ = xPadding;
    buttonYPadding = creationYPadding_ = yPadding;
    noEnlarge = noEnlargeFlag;
    silent = silentFlag;
    // Must come last: setupScroll completes the layer from the size, direction and paging set
    // above.
    setupScroll();
}

void SidebarScrollLayer::attachItem(const Ref<Layer>& item, int tag, ItemHandler handler,
                                    const std::vector<Attribute>& attributes, bool isCloseItem) {
    for (const Attribute& a : attributes)
        item->setAttribute(a.name, a.value);
    container->addChild(item, 1, tag);
    container->addToTouchResponders(item.get());
    auto state = std::make_shared<ItemState>();
    state->owner = this;
    items_.push_back(state);
    item->touchBeganHandler = [state](Layer*, float x, float y) {
        state->travelled = 0;
        state->last = Vec2(x, y);
    };
    item->touchMovedHandler = [state](Layer*, float x, float y) {
        // Absolute steps are added up, so a finger that goes 15 up and 15 back has travelled 30
        // and on a phone no longer chooses. Sideways movement does not count.
        state->travelled += std::fabs(y - state->last.y);
        state->last = Vec2(x, y);
    };
    item->touchEndedHandler = [state, handler = std::move(handler), isCloseItem](Layer* l, float x, float y) {
        SidebarScrollLayer* owner = state->owner;
        if (!owner) return;
        // The close item ignores the travel limit and skips choose, so it is neither enlarged nor
        // remembered as selected.
        if (isCloseItem) {
            playFrameworkEffect(SIDEBAR_CLOSE_SOUND);
            // A copy: the handler may empty the sidebar, and this closure with it.
            if (ItemHandler h = handler) h(l, x, y);
            return;
        }
        // The finger was scrolling, not choosing.
        if (state->travelled > SIDEBAR_CLICK_MOVE_LIMIT()) return;
        owner->choose(l, handler, x, y);
    };
}

// Marks the item, brings it into view and runs its handler last, since the handler may clear the
// sidebar. The local Ref keeps the sidebar alive should the handler drop the last other reference,
// and the handler is copied because clearing can destroy the closure that holds it.
void SidebarScrollLayer::choose(Layer* item, const ItemHandler& handler, float x, float y) {
    Ref<SidebarScrollLayer> keep(this);
    if (!noEnlarge) {
        if (lastItemSelected && lastItemSelected != item) lastItemSelected->setScale(1);
        item->setScale(SIDEBAR_SELECTED_SCALE);
    }
    lastItemSelected = item;
    scrollIntoView(item);
    if (!silent) playFrameworkEffect(SIDEBAR_CLICK_SOUND);
    if (ItemHandler h = handler) h(item, x, y);
}

// Scrolls just far enough to show the item with its padding, or not at all. The offset is the
// negated bottom of the visible part: with a view 400 high and offset -300, 300 to 700 shows. An
// item reaching down to 200 gives offset -200; one reaching up to 750 gives -(750 - 400) = -350.
void SidebarScrollLayer::scrollIntoView(Layer* item) {
    const float y = centreOf(item).y;
    const float half = item->getContentSize().height / 2;
    const float bottom = y - half - buttonYPadding, top = y + half + buttonYPadding;
    const float viewH = getContentSize().height;
    Vec2 offset = getContentOffset();
    const float visibleBottom = -offset.y;
    if (bottom < visibleBottom)
        offset.y = -bottom;
    else if (visibleBottom + viewH < top)
        offset.y = -(top - viewH);
    else
        return;
    setContentOffsetInDuration(offset, SIDEBAR_SCROLL_INTO_VIEW_DURATION);
}

void SidebarScrollLayer::clearItems() {
    // Cut off first, so that an item kept alive elsewhere can no longer choose in a sidebar it has
    // left.
    for (auto& s : items_)
        s->owner = nullptr;
    items_.clear();
    lastItemSelected = nullptr;
    // The gesture's item would keep the old icon, and its texture, alive.
    toolTouched = nullptr;
    totalItems = 0;
    if (container) {
        container->removeAllTouchResponders();
        container->removeAllChildren();
    }
    setContainerHeight(getContentSize().height);
    buttonXPadding = creationXPadding_;
    buttonYPadding = creationYPadding_;
}

void SidebarScrollLayer::placeItemCentre(Node* n, Vec2 centre) {
    Size s = n->getContentSize();
    Vec2 a = n->getAnchorPoint();
    n->setPosition(centre.x + s.width * (a.x - 0.5f) * n->getScaleX(),
                   centre.y + s.height * (a.y - 0.5f) * n->getScaleY());
}

// Lines up the container's top edge with the view's: 1000 high in a view of 400 gives -600. A
// container lower than the view gets a positive offset and so still hangs from the top.
void SidebarScrollLayer::jumpToTop() {
    setContentOffset(Vec2(0, getContentSize().height - currentContainerSize().height));
}

void SidebarScrollLayer::setContainerHeight(float h) {
    containerSize = Size(getContentSize().width, h);
    if (container) container->setContentSize(containerSize);
}

// --- the grid ------------------------------------------------------------------------------

LayerSidebarSec::LayerSidebarSec() : m_column(G::iOSValue2(4, 5)) {}

// Only a change from hidden to shown starts the opening time; showing an already visible sidebar
// leaves touches alone.
void LayerSidebarSec::setVisible(bool visible) {
    const bool opens = visible && !isVisible();
    SidebarScrollLayer::setVisible(visible);
    if (!opens) return;
    opening_ = true;
    scheduleOnce([this](float) { opening_ = false; }, SIDEBAR_OPENING_TIME, "LayerSidebarSec.opening");
}

// A touch that begins during the opening is swallowed up to its end or cancellation, even if the
// opening time runs out meanwhile. Otherwise the scroll layer would receive moves and an end
// without their beginning.
bool LayerSidebarSec::onTouch(TouchPhase phase, float x, float y) {
    if (phase == TouchPhase::Began && opening_) {
        ignoringTouch_ = true;
        return true;
    }
    if (ignoringTouch_) {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) ignoringTouch_ = false;
        return true;
    }
    return SidebarScrollLayer::onTouch(phase, x, y);
}

Ref<LayerSidebarSec> LayerSidebarSec::create(float width, float height, std::optional<float> buttonXPadding,
                                             float buttonYPadding, bool noEnlarge, bool silent) {
    Ref<LayerSidebarSec> l(new LayerSidebarSec);
    // The backdrop has the size of a new layer, the whole screen, before the sidebar takes its own.
    const Size screen = l->getContentSize();
    l->setupSidebar(width, height, buttonXPadding, buttonYPadding, noEnlarge, silent);
    auto backdrop = ColorLayer::create(Color4B{0, 0, 0, 153}, screen.width, screen.height);
    const Vec2 a = l->getAnchorPoint();
    // Sharing the anchor and placing it on the sidebar's own anchor point makes the backdrop
    // overhang in proportion: with a centred anchor, a 300 wide sidebar on a 640 wide screen gets
    // 170 on each side.
    backdrop->setAnchorPoint(a);
    backdrop->setPosition(width * a.x, height * a.y);
    l->addChild(backdrop, -999);
    l->m_colorBackground = backdrop.get();
    return l;
}

// Call this before setTotalCount, which divides by the column count. Dropping landscapeBase_ makes
// the next landscape filling start from the new number.
void LayerSidebarSec::setColumn(int column) {
    if (column < 1) {
        eng::log("LayerSidebarSec.setColumn: %d columns asked for; %d kept", column, m_column);
        return;
    }
    m_column = column;
    landscapeBase_.reset();
}
// Read when the first icon fixes the geometry, so a later change waits for the next filling.
void LayerSidebarSec::setTopOffsetY(float y) {
    m_topOffsetY = y;
}
void LayerSidebarSec::setBtnCloseOffset(float y) {
    m_btnCloseTopOffsetY = y;
}

// Forgetting itemSize makes the next icon fix the geometry anew. Columns, top offsets and
// landscapeBase_ survive, but the count does not and must be announced again.
void LayerSidebarSec::clear() {
    clearItems();
    totalCounts = 0;
    maxRow = 0;
    itemSize.reset();
    leftMargin = 0;
    itemClose = nullptr;
    selectedItem = nullptr;
    pendingIcons_.clear();
    unschedule(kDecodeKey);
}

void LayerSidebarSec::setTotalCount(int count) {
    if (count < 0) {
        eng::log("LayerSidebarSec.setTotalCount: %d icons; none counted", count);
        count = 0;
    }
    totalCounts = count;
    // Rounds up: 10 icons in 4 columns need (10 + 3) / 4 = 3 rows.
    maxRow = (count + m_column - 1) / m_column;
}

Layer* LayerSidebarSec::addItem(const SpriteSource& image, int tag, ItemHandler handler,
                                const std::vector<Attribute>& attributes) {
    Ref<SpriteLayer> icon = deferredIcon(image);
    addSubLayer(icon, tag, std::move(handler), attributes);
    revealWhenDecoded(icon.get());
    return icon.get();
}

// Hides a sprite whose texture is still undecoded and queues it; others stay as they are. The step
// is scheduled only when the queue gets its first entry, while every queued icon renews the frame
// number that decodeIconsStep sits out.
void LayerSidebarSec::revealWhenDecoded(SpriteLayer* icon) {
    Sprite* sprite = icon ? icon->getSprite() : nullptr;
    if (!sprite || !sprite->getTexture() || !sprite->getTexture()->isPending()) return;
    sprite->setVisible(false);
    pendingIcons_.push_back(Ref<Sprite>(sprite));
    filledAtFrame_ = Director::getInstance().getFrameCount();
    if (pendingIcons_.size() == 1) schedule([this](float) { decodeIconsStep(); }, kDecodeKey);
}

void LayerSidebarSec::decodeIconsStep() {
    // The filling's own frame has the whole screen to recompose under the backdrop.
    if (Director::getInstance().getFrameCount() == filledAtFrame_) return;
    long long left = kIconDecodePixelsPerFrame;
    // The last added sits in the top row, the close item above it.
    while (left > 0 && !pendingIcons_.empty()) {
        const Ref<Sprite> sprite = pendingIcons_.back();
        const Texture* tex = sprite->getTexture();
        while (left > 0 && tex && tex->isPending()) left -= std::max(1LL, tex->decodeSome(left));
        // The budget is spent; this icon stays at the back of the queue and is continued in the
        // next frame.
        if (tex && tex->isPending()) break;
        sprite->setVisible(true);
        pendingIcons_.pop_back();
    }
    if (pendingIcons_.empty()) unschedule(kDecodeKey);
}

void LayerSidebarSec::addSubLayer(const Ref<Layer>& layer, int tag, ItemHandler handler,
                                  const std::vector<Attribute>& attributes) {
    if (!layer) {
        eng::log("LayerSidebarSec.addSubLayer: no layer for tag %d", tag);
        return;
    }
    // An icon beyond the announced count is still added. Its remainder in cellCentre is 0 or less,
    // which puts it in the row above the grid.
    const int k = totalItems;
    if (k >= totalCounts)
        eng::log("LayerSidebarSec.addSubLayer: icon %d of %d announced (tag %d) lies outside the grid", k + 1,
                 totalCounts, tag);
    attachItem(layer, tag, std::move(handler), attributes, false);
    // Measured after attachItem, because the attributes applied there may change the layer's size.
    if (!itemSize) fixGeometry(layer->getContentSize());
    placeItemCentre(layer.get(), cellCentre(k));
    ++totalItems;
    jumpToTop();
}

Layer* LayerSidebarSec::addCloseItem(const SpriteSource& image, int tag, ItemHandler handler, float scale) {
    Ref<SpriteLayer> close = deferredIcon(image);
    close->setScale(scale);
    attachItem(close, tag, std::move(handler), {}, true);
    itemClose = close.get();
    // Before the first icon the left margin and container height are unknown; fixGeometry then
    // places the close item later.
    if (itemSize) placeCloseItem();
    revealWhenDecoded(close.get());
    return close.get();
}

// Turns the first icon's size into row and column spacing, margins and container height; every
// later icon uses the same cell.
void LayerSidebarSec::fixGeometry(Size first) {
    itemSize = first;
    // A landscape canvas is too low for the portrait grid's rows: as many more columns as keep
    // every row on it, as far as the width holds them, spread evenly, and the rows closer
    // together when there are still too many. The cells hang 20 below their rows.
    const bool landscape = G::isOrientationLandscape && totalCounts > 0;
    if (landscape) {
        const Size box = getContentSize();
        const float minGap = 10, below = 20;
        // This function overwrites m_column, so the starting values are remembered; without them
        // each refill would take the previous, widened grid as its minimum.
        if (!landscapeBase_) landscapeBase_ = GridBase{m_column, buttonYPadding};
        const int base = landscapeBase_->column;
        buttonYPadding = landscapeBase_->yPadding;
        // Example: box 420 wide, room 225, 15 icons of 60 by 60, 4 columns, y padding 20. Two rows
        // fit (225 / 80), which would take 8 columns, but the width holds only 5. That makes 3
        // rows needing 240, so the y padding shrinks to 225 / 3 - 60 = 15, and the x padding
        // becomes (420 - 300) / 6 = 20.
        const float room = box.height - m_topOffsetY - below;
        const int rows = std::max(1, int(room / (first.height + buttonYPadding)));
        const int widest = std::max(base, int((box.width - minGap) / (first.width + minGap)));
        m_column = std::min(std::max(base, (totalCounts + rows - 1) / rows), widest);
        maxRow = (totalCounts + m_column - 1) / m_column;
        if (float(maxRow) * (first.height + buttonYPadding) > room)
            buttonYPadding = std::max(minGap, room / float(maxRow) - first.height);
        buttonXPadding = (box.width - first.width * float(m_column)) / float(m_column + 1);
    }
    setContainerHeight(m_topOffsetY + maxRow * (first.height + buttonYPadding));
    const float W = getContentSize().width;
    if (landscape) {
        leftMargin = *buttonXPadding;
    } else if (!buttonXPadding) {
        // With W 320 and 4 icons 60 wide, gaps and margins are all 80 / 5 = 16. A given padding of
        // 10 is kept instead, leaving margins of (320 - 240 - 30) / 2 = 25.
        buttonXPadding = (W - first.width * m_column) / (m_column + 1);
        leftMargin = *buttonXPadding;
    } else {
        leftMargin = (W - first.width * m_column - *buttonXPadding * (m_column - 1)) / 2;
    }
    if (itemClose) placeCloseItem();
}

// Cells fill backwards, so the last icon added lands top left. With 10 icons in 4 columns, k = 0
// gives r = 10, row 3, column 2; k = 9 gives r = 1, row 1, column 1. y grows upwards, hence maxRow
// - row.
Vec2 LayerSidebarSec::cellCentre(int k) const {
    const Size s = itemSize.value_or(Size());
    const int r = totalCounts - k;
    // Rows from the top and columns from the left, both from 1; a remainder of 0 is the last column.
    const int row = int(std::ceil(float(r) / float(m_column)));
    int column = ((r % m_column) + m_column) % m_column;
    if (column == 0) column = m_column;
    const float gap = buttonXPadding.value_or(0);
    return {leftMargin + (column - 1) * (gap + s.width) + s.width / 2,
            (maxRow - row) * (buttonYPadding + s.height) + s.height / 2 - 20};
}

// Puts the scaled item's left edge on the grid's margin and its top edge m_btnCloseTopOffsetY
// below the container's top: height 600, offset 10 and a scaled height of 40 give a centre at y
// 570. As a child of the container it scrolls with the icons.
void LayerSidebarSec::placeCloseItem() {
    if (!itemClose) return;
    const Size s = itemClose->getContentSize();
    const float sx = itemClose->getScaleX(), sy = itemClose->getScaleY();
    const float h = currentContainerSize().height;
    placeItemCentre(itemClose, {leftMargin + s.width * sx / 2, h - m_btnCloseTopOffsetY - s.height * sy / 2});
}
