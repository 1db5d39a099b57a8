#pragma once
// The sidebar's configurations: filling the grid for one bench button, and the icon list (one
// column of entries in a scrolling view) that the More Games popup shows.
#include <optional>
#include <string>
#include <vector>

#include "game/LayerSidebarSec.h"

// One column of entries stacked upwards: every item added lands above the earlier ones, so the
// first added ends at the bottom and the last at the top. Touches on entries follow the grid's
// steps, with the vertical gap as the margin when an entry is scrolled into view.
class SidebarIconList : public SidebarScrollLayer {
  public:
    static eng::Ref<SidebarIconList> create(float width, float height, float xOffset, float yGap,
                                            bool noEnlarge, bool silent);

    float xOffset = 0;       // of the entries' centres from the middle of the view
    float stackedHeight = 0; // entries and gaps so far

    // Items and responders gone, count and stacked height 0, no chosen item, container back to
    // the view size.
    void clear();
    Layer* addItem(const SpriteSource& image, int tag, ItemHandler handler,
                   const std::vector<Attribute>& attributes = {});
    void addSubLayer(const eng::Ref<Layer>& layer, int tag, ItemHandler handler,
                     const std::vector<Attribute>& attributes = {});

  protected:
    SidebarIconList() = default;
};

namespace config_sidebar {

// Icon images of the reset and close items; the close item's scale.
inline constexpr const char* kResetImage = "menu/18.png";
inline constexpr const char* kCloseImage = "menu/10.png";
inline constexpr float kCloseScale = 0.9f;

// What one bench button's configuration gives the filling.
struct Filling {
    // Icon path with one integer placeholder for the item number ("dress/icons/earrings/%d.png"),
    // or with the style in front and a text placeholder after ("dress/icons/hair/color/%d/%s.png").
    std::string iconFormat;
    // The style current at this filling, for a format with the style placeholder.
    std::optional<int> style;
    int first = 1, last = 0; // both included
    bool showReset = true;
    // Called for every icon and the close item with the touched layer; its tag tells the choice.
    SidebarScrollLayer::ItemHandler handler;
    std::vector<Attribute> attributes; // copied onto each numbered icon
};

// The format of a configuration with its style filled in and "%d" for the number to follow;
// a format without a style is given back as it is.
std::string iconFormatFor(const std::string& format, std::optional<int> style);
// The format with its one integer placeholder filled with the number.
std::string iconPath(const std::string& format, int number);

// Refills the sidebar for one configuration: clear, the count, the icons from the last number
// down to the first, the reset item when shown, the close item; then every texture nothing uses
// any more leaves the cache, so only the open category's icons stay in memory.
void fillSidebar(LayerSidebarSec* sidebar, const Filling& filling);

// The icon list of the More Games popup (and any other single-column list).
eng::Ref<SidebarIconList> createSidebar(float width, float height, float xOffset, float yGap, bool noEnlarge,
                                        bool silent);

} // namespace config_sidebar
