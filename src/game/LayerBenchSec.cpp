/*
 * Lays tools out on vertical pages and keeps track of which button, and which sub-tool of it, is
 * current. Touching a button hides the previous sub-tool before the new pair is recorded; turning
 * a page or starting a scan hides it too. Entering the scene starts a scan that suspends the
 * parent's touches, scrolls to page 1 and then resumes them, with suspendedParent_ marking that a
 * resume is still owed. Sub-tools are owned by their buttons, and the current pair are plain
 * pointers, so leaving the scene clears the sub-tool pointer along with the ownership.
 */
#include "game/LayerBenchSec.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/FrameworkAudio.h"

using namespace eng;

Ref<LayerBenchSec> LayerBenchSec::create(float width, float height, int pages) {
    Ref<LayerBenchSec> b(new LayerBenchSec);
    b->initBench(width, height, pages);
    b->enableContainerMoving = false;
    b->direction = SCROLL_DIRECTION_VERTICAL;
    b->setupScroll();
    if (b->scrollView) b->scrollView->setClippingToBounds(true);
    // Page 1 is at the top of the container, so the container is shifted down. With a window 600
    // high and a container of 1800, the offset is -1200.
    b->setContentOffset(Vec2(0, height - b->containerSize.height));
    return b;
}

void LayerBenchSec::addTool(const Ref<ToolLayer>& tool, int tag, int page, float x, float y, int z,
                            const SpriteSource& shadow, std::optional<float> shadowX, std::optional<float> shadowY) {
    BenchLayer::addTool(tool, tag, page, x, y, z, shadow, shadowX, shadowY);
    // Goes on only if the base class really put the tool into the container; otherwise there is
    // nothing to place.
    if (!tool || tool->getParent() != container.get()) return;
    // Pages from the top of the container down; corners measured down from a page's top edge.
    const float pageTop = float(pages - page + 1) * getContentSize().height;
    Size ts = tool->getContentSize();
    // Turns a corner measured from the top left into a centre measured from the bottom. With three
    // pages of height 600, page 1 has its top at 1800, so an 80 by 80 tool at (10, 20) is centred
    // at (50, 1740).
    tool->setPosition(x + ts.width / 2, pageTop - y - ts.height / 2);
    if (Node* s = container->getChildByTag(kShadowTagOffset + tag)) {
        Size ss = s->getContentSize();
        s->setPosition(shadowX.value_or(x) + ss.width / 2, pageTop - shadowY.value_or(y) - ss.height / 2);
    }
    tool->addTouchBeganAction([this](ToolLayer* button, float, float) {
        // Must come first: it hides the sub-tool m_curSubTool still points to, which the lines
        // below replace.
        hideSubTool();
        m_curTool = button;
        m_curSubTool = button->m_subTool.get();
    });
}

void LayerBenchSec::addSubTool(ToolLayer* button, const Ref<ToolLayer>& subTool) {
    if (!button || !subTool) return;
    button->m_subTool = subTool;
    subTool->setVisible(false);
    subTool->addTouchBeganAction([](ToolLayer* t, float, float) {
        // ToolLayer::onTouchBegan has already saved the old z-order and raised the tool when this
        // runs, so the raise is undone here.
        if (auto z = t->getToolOrigZOrder()) t->setLocalZOrder(*z);
    });
}

ToolLayer* LayerBenchSec::getSubTool(int page, int index) const {
    ToolLayer* button = getTool(page, index);
    return button ? button->m_subTool.get() : nullptr;
}

void LayerBenchSec::hideSubTool() {
    if (m_curSubTool) m_curSubTool->setVisible(false);
}

void LayerBenchSec::ergodicEachTool(const std::function<void(ToolLayer*)>& action) const {
    if (!action) return;
    // Each page is walked until getTool returns null, so a page's tools are expected to have
    // consecutive indices from 1.
    for (int page = 1; page <= getPageCount(); ++page)
        for (int i = 1; ToolLayer* t = getTool(page, i); ++i) action(t);
}

void LayerBenchSec::attactSubTools(Layer* parent, std::optional<int> touchPriority, std::optional<int> zOrder) {
    if (!parent) return;
    const int z = std::max(1, zOrder.value_or(getLocalZOrder()));
    const int priority = std::max(1, touchPriority.value_or(getTouchPriority()));
    ergodicEachTool([&](ToolLayer* button) {
        // This reference keeps the sub-tool alive while it is between its old parent and the new
        // one.
        Ref<ToolLayer> sub = button->m_subTool;
        if (!sub) return;
        if (sub->getParent()) sub->removeFromParentAndCleanup(false);
        parent->addChild(sub, z);
        sub->setTouchPriority(priority);
        parent->addToTouchResponders(sub.get());
    });
}

bool LayerBenchSec::turnPage(int step, const char* sound) {
    hideSubTool();
    const int target = currentPage + step;
    // On page 3 of 3, a step of 1 gives 4 and is refused, yet the sub-tool has been hidden by
    // then.
    const bool turned = target >= 1 && target <= pages;
    if (turned) {
        const int old = currentPage;
        currentPage = target;
        playFrameworkEffect(sound);
        setContentOffsetInDuration(pageOffset(currentPage), animateDuration);
        // Called as soon as the scroll has been requested, with currentPage already on the new
        // page; listeners shouldn't take it as the end of the movement.
        if (onPagingDone) onPagingDone(this, currentPage, old);
    }
    eng::log("============currentPage=%d----------->", currentPage);
    return turned;
}

bool LayerBenchSec::showNextPage() { return turnPage(1, kNextPageSound); }
bool LayerBenchSec::showBackPage() { return turnPage(-1, kBackPageSound); }

void LayerBenchSec::scanThroughAnimate(float delay, float duration, bool jumpFirst) {
    Ref<LayerBenchSec> keep(this);
    hideSubTool();
    const bool vertical = direction == SCROLL_DIRECTION_VERTICAL;
    const Size s = getContentSize();
    // In the vertical layout, offset 0 shows the bottom of the container, which is the last page.
    // Only the view jumps: currentPage keeps its value until the scan ends.
    if (jumpFirst && delay != 0 && duration != 0)
        setContentOffset(vertical ? Vec2(0, 0) : Vec2(-float(pages - 1) * s.width, 0));
    const Vec2 first = vertical ? Vec2(0, s.height - currentContainerSize().height) : Vec2(0, 0);
    // The scene takes no touch from now on, not from the next action update: a touch of this
    // frame would otherwise reach it.
    if (!suspendedParent_) {
        if (auto* parent = dynamic_cast<Layer*>(getParent())) {
            parent->suspendTouchDispatch();
            suspendedParent_ = parent;
        }
    }
    runActionSafe(Sequence::make(DelayTime::create(std::max(0.0f, delay)),
                                 CallFunc::create([this, first, duration] {
                                     setContentOffsetInDuration(first, std::max(0.0f, duration));
                                 }),
                                 DelayTime::create(std::max(0.0f, duration)), CallFunc::create([this] { endScan(); })));
    if (delay <= 0 && duration <= 0) {
        // A reset: page 1 at once.
        setContentOffset(first);
        // Page 0 as the old page tells listeners that this was no ordinary turn. The sequence
        // above still runs endScan, which resumes touches but finds currentPage at 1 and doesn't
        // report a second time.
        if (currentPage != 1) {
            currentPage = 1;
            if (onPagingDone) onPagingDone(this, 1, 0);
        }
    }
}

void LayerBenchSec::endScan() {
    // Cleared before the listener is called, so isScanning is already false inside onPagingDone.
    if (suspendedParent_) {
        suspendedParent_->resumeTouchDispatch();
        suspendedParent_ = nullptr;
    }
    if (currentPage != 1) {
        currentPage = 1;
        if (onPagingDone) onPagingDone(this, 1, 0);
    }
}

bool LayerBenchSec::onTouchBegan(float x, float y) {
    if (!isTouchEnabled || !isVisible()) return false;
    // Closes the bench for minClickInterval seconds: with the default of 1, a second touch 0.4
    // seconds later is refused by the check above.
    setTouchEnabledPastSafeAction(false);
    scheduleOnce([this](float) { setTouchEnabledPastSafeAction(true); }, minClickInterval,
                 "LayerBenchSec.minClickInterval");
    return BenchLayer::onTouchBegan(x, y);
}

void LayerBenchSec::onEnter() {
    BenchLayer::onEnter();
    // The scroll takes 0.2 seconds per page step, so three pages need 0.4. With one page the
    // duration is 0, and the jump to the last page is skipped.
    scanThroughAnimate(0.2f, float(pages - 1) * 0.2f, true);
}

void LayerBenchSec::onExit() {
    // The parent leaves with the bench: a scan cut short must not leave it deaf.
    if (suspendedParent_) {
        suspendedParent_->resumeTouchDispatch();
        suspendedParent_ = nullptr;
    }
    ergodicEachTool([](ToolLayer* button) { button->m_subTool = nullptr; });
    // The buttons have just given up their sub-tools, so this pointer could otherwise be left
    // dangling.
    m_curSubTool = nullptr;
    BenchLayer::onExit();
}
