#pragma once
// The tool bench of the play scenes: a column of tool buttons, pages one above the other with
// page 1 on top, turned only by showNextPage / showBackPage (the menu's arrows), never by the
// finger. A button may own a sub-tool that waits beside the girl; the sub-tools live in the
// scene's root layer (attactSubTools) so they can be dragged anywhere.
#include <functional>
#include <optional>

#include "framework/BenchLayer.h"

class LayerBenchSec : public BenchLayer {
  public:
    static constexpr const char* kNextPageSound = "sfx/common/swipe right.mp3";
    static constexpr const char* kBackPageSound = "sfx/common/swipe left.mp3";

    // A vertical bench of that size and page count, clipped to its window, showing page 1.
    static eng::Ref<LayerBenchSec> create(float width, float height, int pages);

    // --- fields -----------------------------------------------------------------------
    float animateDuration = SCROLL_MOVE_DURATION; // a page change of showNextPage / showBackPage
    float minClickInterval = 1;                   // seconds the bench takes no touch after one
    ToolLayer* m_curTool = nullptr;               // the button tapped last
    ToolLayer* m_curSubTool = nullptr;            // its sub-tool, the one that may be out

    // BenchLayer's addTool in the vertical page layout ((x, y): the corner's distance from the
    // page's left and top edges). The button's first began action hides the sub-tool that is
    // out and makes this button (and its sub-tool) the current one.
    void addTool(const eng::Ref<ToolLayer>& tool, int tag, int page, float x, float y, int z,
                 const SpriteSource& shadow = {}, std::optional<float> shadowX = {},
                 std::optional<float> shadowY = {}) override;
    // The button holds the sub-tool, hidden; dragged, it keeps its own z-order (stays under the
    // menu and the sidebar).
    void addSubTool(ToolLayer* button, const eng::Ref<ToolLayer>& subTool);
    // The sub-tool of the index-th button of a page, or null.
    ToolLayer* getSubTool(int page, int index) const;
    void hideSubTool();
    // Every button, page by page from page 1, in the order of each page.
    void ergodicEachTool(const std::function<void(ToolLayer*)>& action) const;
    // Adds every sub-tool to the parent and to its responders, at the z-order and priority given
    // (default: the bench's own), each at least 1.
    void attactSubTools(Layer* parent, std::optional<int> touchPriority = {}, std::optional<int> zOrder = {});

    // Turn one page down / up over animateDuration with its swipe sound; false (and nothing
    // changes) when there is none. Both hide the sub-tool and log the page.
    bool showNextPage();
    bool showBackPage();
    bool isFirstPage() const { return currentPage == 1; }
    bool isLastPage() const { return currentPage == pages; }

    // Shows the last page at once (jumpFirst, with delay and duration both non-zero), waits
    // delay, scrolls to page 1 over duration; the whole scene (the bench's parent) takes no
    // touch meanwhile. Without arguments the bench is back on page 1 at once.
    void scanThroughAnimate(float delay = 0, float duration = 0, bool jumpFirst = false);
    bool isScanning() const { return suspendedParent_ != nullptr; }

    bool onTouchBegan(float x, float y) override;
    // Enter: scan from the last page to the first. Exit: the sub-tools are released.
    void onEnter() override;
    void onExit() override;

  protected:
    LayerBenchSec() = default;
    bool turnPage(int step, const char* sound);
    void endScan();

    Layer* suspendedParent_ = nullptr; // the parent whose dispatch the scan suspended
};
