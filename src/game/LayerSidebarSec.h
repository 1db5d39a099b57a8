#pragma once
// The sidebar of item icons that a bench button opens: a grid of 4 columns on phones and 5 on
// tablets over a dark backdrop that covers the whole screen, scrolled vertically without pages.
// The first icon added takes the last cell, the last added the first cell (top left); the close
// item sits above the grid. A chosen icon is enlarged, scrolled fully into view and reported to
// its handler.
#include <memory>
#include <optional>
#include <vector>

#include "engine/ColorLayer.h"
#include "framework/ScrollLayer.h"
#include "framework/SpriteLayer.h"

// How far a finger may travel vertically over an icon and still choose it (phone / tablet).
float SIDEBAR_CLICK_MOVE_LIMIT();
inline constexpr float SIDEBAR_SELECTED_SCALE = 1.2f;
inline constexpr float SIDEBAR_SCROLL_INTO_VIEW_DURATION = 0.1f;
inline constexpr const char* SIDEBAR_CLICK_SOUND = "sfx/common/right side icon click.mp3";
inline constexpr const char* SIDEBAR_CLOSE_SOUND = "sfx/common/share close.mp3";
// How long the sidebar counts as opening once shown: longer than a double tap and than the half
// second between two bench presses, so a finger still aimed at the bench chooses no icon.
inline constexpr float SIDEBAR_OPENING_TIME = 0.5f;

// What the grid and the icon list share: a vertical scroll layer without pages whose items,
// once added, follow the same touch steps. An item's handler gets the touched layer and the
// touch point (world coordinates).
class SidebarScrollLayer : public ScrollLayer {
  public:
    using ItemHandler = TouchHandler;
    ~SidebarScrollLayer() override;

    // --- fields -----------------------------------------------------------------------------
    // Horizontal gap between items; none: spread evenly (the grid).
    std::optional<float> buttonXPadding;
    // Vertical gap between rows, and the margin kept when a chosen item is scrolled into view.
    float buttonYPadding = 0;
    bool noEnlarge = false; // a chosen item keeps its scale
    bool silent = false;    // choosing plays no click sound (the close item always sounds)
    int totalItems = 0;     // items added since the last clear
    Layer* lastItemSelected = nullptr;

  protected:
    SidebarScrollLayer() = default;
    // Clicks of the scroll gesture allow the same travel as the items' own check.
    float clickMoveThreshold() const override { return SIDEBAR_CLICK_MOVE_LIMIT(); }
    // Size, vertical scrolling without pages, an empty container the size of the view.
    void setupSidebar(float width, float height, std::optional<float> xPadding, float yPadding,
                      bool noEnlarge, bool silent);
    // Copies the attributes onto the layer, adds it to the container at z 1 with the tag and
    // makes it a responder whose touches run the item steps (or the close item's).
    void attachItem(const eng::Ref<Layer>& item, int tag, ItemHandler handler,
                    const std::vector<Attribute>& attributes, bool isCloseItem);
    // Items and responders gone, no chosen item, container back to the view size, gaps back to
    // their creation values.
    void clearItems();
    // Content offset (0, view height − container height), at once.
    void jumpToTop();
    // The container's height follows what was added (width unchanged).
    void setContainerHeight(float h);
    // Puts the middle of an item's box on a point of the container, whatever the item's anchor.
    static void placeItemCentre(eng::Node* item, eng::Vec2 centre);

  private:
    struct ItemState;
    void choose(Layer* item, const ItemHandler& handler, float x, float y);
    void scrollIntoView(Layer* item);

    std::optional<float> creationXPadding_;
    float creationYPadding_ = 0;
    std::vector<std::shared_ptr<ItemState>> items_;
};

class LayerSidebarSec : public SidebarScrollLayer {
  public:
    // A sidebar of the given size with the backdrop. The play scenes give the canvas size, no
    // horizontal gap, a vertical gap of 25 and neither flag, and centre it on the canvas.
    static eng::Ref<LayerSidebarSec> create(float width, float height,
                                            std::optional<float> buttonXPadding = std::nullopt,
                                            float buttonYPadding = 25, bool noEnlarge = false,
                                            bool silent = false);

    // --- fields -----------------------------------------------------------------------------
    int m_column;                    // 4 on phones, 5 on tablets
    float m_topOffsetY = 70;         // free band above the first row
    float m_btnCloseTopOffsetY = 25; // container top to the close item's top edge
    // The portrait grid's columns and row gap, before a landscape filling changed them.
    struct GridBase {
        int column;
        float yPadding;
    };
    std::optional<GridBase> landscapeBase_;
    int totalCounts = 0;             // icons of the filling (reset item in, close item out)
    int maxRow = 0;
    std::optional<eng::Size> itemSize; // fixed by the first icon after a clear
    float leftMargin = 0;
    Layer* itemClose = nullptr;
    eng::ColorLayer* m_colorBackground = nullptr; // black, alpha 153, the whole screen, z −999
    // Kept for the play scenes: the bench button whose configuration the sidebar holds, and the
    // icon chosen in the current scratch sidebar (clear forgets the latter with its icons).
    Layer* workingBenchTool = nullptr;
    Layer* selectedItem = nullptr;

    // Take effect at the next filling.
    void setColumn(int column);
    void setTopOffsetY(float y);
    void setBtnCloseOffset(float y);

    // Empties the sidebar and resets the filling state.
    void clear();
    // How many icons the filling holds (reset item included, close item excluded); fixes maxRow.
    // Called after clear and before the first icon.
    void setTotalCount(int count);
    // The next icon: a sprite layer of the image.
    Layer* addItem(const SpriteSource& image, int tag, ItemHandler handler,
                   const std::vector<Attribute>& attributes = {});
    // The next icon: a ready-made layer; the attributes are copied onto it before it is added.
    void addSubLayer(const eng::Ref<Layer>& layer, int tag, ItemHandler handler,
                     const std::vector<Attribute>& attributes = {});
    // The close item, at the given scale above the grid's top-left cell.
    Layer* addCloseItem(const SpriteSource& image, int tag, ItemHandler handler, float scale = 1);

    // Centre of the cell of the icon added when k icons are already in (container coordinates).
    eng::Vec2 cellCentre(int k) const;

    // Shown, the sidebar is opening for SIDEBAR_OPENING_TIME: a touch that begins meanwhile is
    // taken (nothing under the sidebar gets it) and chooses nothing, to its end.
    void setVisible(bool visible) override;
    bool onTouch(eng::TouchPhase phase, float x, float y) override;
    bool isOpening() const { return opening_; }

    // A filling's icons are made without decoding their pictures (each has its file's declared
    // size): the frame that fills the sidebar shows it without them, and each frame after it
    // decodes about this many of their pixels, top row first, each icon appearing once decoded
    // (a tablet's 25 icons over three frames rather than all on the tap's frame). Only the
    // filling's own icons are in memory, as before.
    static constexpr long long kIconDecodePixelsPerFrame = 1 << 17;
    // Icons still waiting for their pictures.
    size_t pendingIcons() const { return pendingIcons_.size(); }

  protected:
    LayerSidebarSec();

  private:
    void fixGeometry(eng::Size firstItem);
    void placeCloseItem();
    // An icon whose picture is not decoded yet stays hidden until decodeIconsStep has decoded it.
    void revealWhenDecoded(SpriteLayer* icon);
    void decodeIconsStep();

    bool opening_ = false;
    bool ignoringTouch_ = false; // the touch in progress began while opening
    std::vector<eng::Ref<eng::Sprite>> pendingIcons_; // in the order they were added
    unsigned long filledAtFrame_ = 0;                 // the Director's frame of the last icon added
};
