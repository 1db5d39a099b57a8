/*
 * Places tools on pages laid side by side in one scroll container and finds them again. initBench
 * must run before addTool, because it creates the per-page lists that page numbers are checked
 * against. A tool is held both by the container, for lookup by tag, and by its page's list, for
 * lookup by position.
 */
#include "framework/BenchLayer.h"

#include <algorithm>

#include "engine/Log.h"

using namespace eng;

Ref<BenchLayer> BenchLayer::create(float width, float height, int pages) {
    Ref<BenchLayer> b(new BenchLayer);
    b->initBench(width, height, pages);
    return b;
}

void BenchLayer::initBench(float width, float height, int pageCount) {
    setContentSize(Size(width, height));
    paginated = true;
    pages = std::max(1, pageCount);
    setupScroll();
    if (scrollView) scrollView->setClippingToBounds(false);
    toolPages_.assign(size_t(pages), {});
}

void BenchLayer::addTool(const Ref<ToolLayer>& tool, int tag, int page, float x, float y, int z,
                         const SpriteSource& shadow, std::optional<float> shadowX, std::optional<float> shadowY) {
    if (!tool || !container) return;
    if (page < 1 || page > int(toolPages_.size())) {
        eng::log("BenchLayer.addTool: page %d out of 1..%d (tool tag %d)", page, int(toolPages_.size()), tag);
        return;
    }
    // With a width of 320, page 3 starts at x = 640. Half the tool's size is added because x and y
    // give its lower-left corner.
    float pageX = (page - 1) * getContentSize().width;
    Size ts = tool->getContentSize();
    tool->setPosition(pageX + x + ts.width / 2, y + ts.height / 2);
    tool->setTouchPriority(1);
    container->addChild(tool, z, tag);
    container->addToTouchResponders(tool.get());
    if (!shadow.empty()) {
        if (Ref<Sprite> s = shadow.resolve()) {
            Size ss = s->getContentSize();
            s->setPosition(pageX + shadowX.value_or(x) + ss.width / 2, shadowY.value_or(y) + ss.height / 2);
            // The offset tag is how toggleToolShadow finds this sprite later; z -1 keeps it
            // beneath tools at z 0 or above.
            container->addChild(s, -1, kShadowTagOffset + tag);
        } else {
            eng::log("BenchLayer.addTool: no shadow image for tool tag %d", tag);
        }
    }
    tool->benchParent = this;
    toolPages_[size_t(page - 1)].push_back(tool);
}

// Page and index both count from 1. If the first of three tools has left the container, index 1
// returns the second.
ToolLayer* BenchLayer::getTool(int page, int index) const {
    if (page < 1 || page > int(toolPages_.size()) || index < 1 || !container) return nullptr;
    int n = 0;
    for (const Ref<ToolLayer>& t : toolPages_[size_t(page - 1)]) {
        // A tool taken out of the container no longer counts.
        if (t->getParent() == container.get() && ++n == index) return t.get();
    }
    return nullptr;
}

// The cast yields null when the tag belongs to a child of another type.
ToolLayer* BenchLayer::getTool(int tag) const {
    return container ? dynamic_cast<ToolLayer*>(container->getChildByTag(tag)) : nullptr;
}

void BenchLayer::toggleToolShadow(int tag, bool visible) {
    if (!container) return;
    if (Node* s = container->getChildByTag(kShadowTagOffset + tag)) s->setVisible(visible);
}
