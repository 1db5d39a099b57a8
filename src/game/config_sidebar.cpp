/*
 * Stacks entries upwards in a scrolling column and refills a sidebar grid from a Filling. For the
 * grid, fillSidebar settles the style once through iconFormatFor, then asks iconPath for a path
 * per number and adds the icons from the highest number down. Both format steps rely on one
 * scanner of conversions and build the path by cutting and joining strings. In the column,
 * stackedHeight carries the position from one added entry to the next.
 */
#include "game/config_sidebar.h"

#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "game/SceneSkeleton.h"

using namespace eng;

// --- the icon list ---------------------------------------------------------------------------

Ref<SidebarIconList> SidebarIconList::create(float width, float height, float xOffset, float yGap,
                                             bool noEnlarge, bool silent) {
    Ref<SidebarIconList> l(new SidebarIconList);
    l->setupSidebar(width, height, std::nullopt, yGap, noEnlarge, silent);
    // Read each time an entry is placed, so a later change moves only the entries added after it.
    l->xOffset = xOffset;
    return l;
}

void SidebarIconList::clear() {
    clearItems();
    // Has to fall back to 0 with the items, or the next entry would be placed above the space of
    // the removed ones.
    stackedHeight = 0;
}

Layer* SidebarIconList::addItem(const SpriteSource& image, int tag, ItemHandler handler,
                                const std::vector<Attribute>& attributes) {
    Ref<SpriteLayer> item = SpriteLayer::create(image);
    addSubLayer(item, tag, std::move(handler), attributes);
    return item.get();
}

void SidebarIconList::addSubLayer(const Ref<Layer>& layer, int tag, ItemHandler handler,
                                  const std::vector<Attribute>& attributes) {
    if (!layer) {
        eng::log("SidebarIconList.addSubLayer: no layer for tag %d", tag);
        return;
    }
    attachItem(layer, tag, std::move(handler), attributes, false);
    const Size s = layer->getContentSize();
    // With a gap of 10 and two entries 50 high, the first brings the height to 60 and is centred
    // at 60 - 10 - 25 = 25, the second to 120 and 85. The last gap stays free above the top entry.
    stackedHeight += s.height + buttonYPadding;
    setContainerHeight(stackedHeight);
    placeItemCentre(layer.get(),
                    {getContentSize().width / 2 + xOffset, stackedHeight - buttonYPadding - s.height / 2});
    ++totalItems;
    jumpToTop();
}

namespace config_sidebar {

namespace {

// One conversion of a format: where it stands in the text.
struct Placeholder {
    size_t begin = 0, end = 0;
};

// The %d / %i / %s conversions of a format, "%%" being a plain percent sign. The format is never
// handed to printf: a stray conversion cannot read what is not there.
std::vector<Placeholder> placeholders(const std::string& f) {
    std::vector<Placeholder> out;
    // Stops one character short of the end, so a lone percent sign there stays text. Skipping the
    // second character of a pair makes "%%d" a percent sign and a plain "d".
    for (size_t i = 0; i + 1 < f.size(); ++i) {
        if (f[i] != '%') continue;
        const char c = f[i + 1];
        if (c == 'd' || c == 'i' || c == 's') out.push_back({i, i + 2});
        ++i; // "%%" and any other pair stay text
    }
    return out;
}

// The format with its first conversions replaced by the values, in order; "%%" stays as it is
// while later conversions remain to be filled.
std::string substitute(const std::string& f, const std::vector<std::string>& values) {
    auto ps = placeholders(f);
    std::string out;
    size_t at = 0;
    for (size_t i = 0; i < ps.size() && i < values.size(); ++i) {
        out += f.substr(at, ps[i].begin - at);
        out += values[i];
        at = ps[i].end;
    }
    out += f.substr(at);
    return out;
}

std::string unescapePercent(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') ++i;
    }
    return out;
}

} // namespace

std::string iconFormatFor(const std::string& format, std::optional<int> style) {
    const size_t n = placeholders(format).size();
    if (!style) {
        if (n > 1) eng::log("config_sidebar: icon format \"%s\" wants a style; none given", format.c_str());
        return format;
    }
    if (n < 2) {
        eng::log("config_sidebar: icon format \"%s\" has no place for style %d", format.c_str(), *style);
        return format;
    }
    // With style 4, "hair/%d/%s.png" becomes "hair/4/%d.png", which iconPath can then fill like a
    // format that never had a style.
    return substitute(format, {std::to_string(*style), "%d"});
}

std::string iconPath(const std::string& format, int number) {
    const size_t n = placeholders(format).size();
    if (n != 1)
        eng::log("config_sidebar: icon format \"%s\" has %zu placeholders, not one", format.c_str(), n);
    if (n == 0) return unescapePercent(format);
    std::string path = substitute(format, {std::to_string(number)});
    // Unescaping waits until the number is in: done earlier, "%%d" would turn into "%d" and count
    // as a placeholder. With several placeholders the first is filled and the rest of the text
    // stays untouched.
    return n == 1 ? unescapePercent(path) : path;
}

void fillSidebar(LayerSidebarSec* sidebar, const Filling& f) {
    if (!sidebar) {
        eng::log("config_sidebar.fillSidebar: no sidebar for \"%s\"", f.iconFormat.c_str());
        return;
    }
    Ref<LayerSidebarSec> keep(sidebar);
    const std::string format = iconFormatFor(f.iconFormat, f.style);
    const int lo = std::min(f.first, f.last), hi = std::max(f.first, f.last);
    sidebar->clear();
    // The range may be given in either order. First 1, last 3 and a reset item give a count of 4;
    // the close item is not counted.
    sidebar->setTotalCount(hi - lo + 1 + (f.showReset ? 1 : 0));
    for (int n = hi; n >= lo; --n)
        sidebar->addItem(iconPath(format, n), n, f.handler, f.attributes);
    if (f.showReset) sidebar->addItem(kResetImage, skeleton::SidebarResetButton, f.handler);
    sidebar->addCloseItem(kCloseImage, skeleton::SidebarCloseButton, f.handler, kCloseScale);
    // Comes after the new items are added, so a texture they share with the previous filling is in
    // use again by now.
    TextureCache::getInstance().removeUnusedTextures();
}

Ref<SidebarIconList> createSidebar(float width, float height, float xOffset, float yGap, bool noEnlarge,
                                   bool silent) {
    return SidebarIconList::create(width, height, xOffset, yGap, noEnlarge, silent);
}

} // namespace config_sidebar
