/*
 * Holds the fixed list of bench tools and finds one of them by page and index. The list is built
 * on the first call and never changes, so pointers into it stay good.
 */
#include "scenes/spa/SpaTools.h"

#include "app/ConfigSounds.h"

namespace spa {

std::string SpaTool::voiceLine() const { return ConfigSounds::tblSpa.pageSound(page, index); }

const std::vector<SpaTool>& spaTools() {
    // The last two numbers name the tool needed first: "tea" ends in 1, 2, so the cup comes before
    // it. Rows without them keep 0, 0, and needsAnother() answers false.
    static const std::vector<SpaTool> tools = {
        {1, 1, "teapot", 101, "spa/icons/tea/teapot/%d.png", 1, 11, false},
        {1, 2, "cup", 102, "spa/icons/tea/cup/%d.png", 1, 11, false},
        {1, 3, "spoon", 103, "spa/icons/tea/spoon/%d.png", 1, 11, false},
        {1, 4, "tea", 104, "spa/icons/tea/tea/%d.png", 1, 6, false, 1, 2},
        {2, 1, "underbread", 201, "spa/icons/sandwich/bread/%d.png", 1, 7, false},
        {2, 2, "meat", 202, "spa/icons/sandwich/meat/%d.png", 1, 11, false},
        {2, 3, "vegetable", 203, "spa/icons/sandwich/vegetables/%d.png", 1, 11, false, 2, 2},
        {2, 4, "sauce", 204, "spa/icons/sandwich/sauce/%d.png", 1, 6, true, 2, 2},
        {3, 1, "icecream", 301, "spa/icons/icecream/icecream/%d.png", 1, 11, false},
        {3, 2, "jam", 302, "spa/icons/icecream/jam/%d.png", 1, 11, false, 3, 1},
        {3, 3, "topfruit", 305, "spa/icons/icecream/fruit/%d.png", 1, 11, false, 3, 1},
        {3, 4, "topbiscuit", 303, "spa/icons/icecream/biscuit/%d.png", 1, 11, false, 3, 1},
    };
    return tools;
}

const SpaTool* spaTool(int page, int index) {
    for (const SpaTool& t : spaTools())
        if (t.page == page && t.index == index) return &t;
    // For example page 1, index 5: callers must check for null.
    return nullptr;
}

} // namespace spa
