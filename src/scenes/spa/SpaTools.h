#pragma once
// The food maker's twelve bench tools: which food part each changes, its sidebar's icons and
// kind, the tool that must have been used first, and its voice line.
#include <string>
#include <vector>

namespace spa {

struct SpaTool {
    int page, index;  // bench position
    const char* part; // key of the food part in the page data
    int tag;          // tag of the part's node in the page layer
    const char* iconFormat;
    int first, last; // item numbers
    bool scratch;    // the sauce: the pick chooses what the bottle paints
    int needPage = 0, needIndex = 0; // 0: needs no other tool

    bool needsAnother() const { return needPage > 0; }
    // Entry `index` of the page's sound table of the food maker; "" for a tool without one.
    std::string voiceLine() const;
};

const std::vector<SpaTool>& spaTools();
// The tool at a bench position, or null.
const SpaTool* spaTool(int page, int index);

// The sauce bottle's picture for sauce n.
inline constexpr const char* kBottleFormat = "spa/tools/buttons/%d.png";
inline constexpr const char* kSauceBrush = "dot-medium.png";

} // namespace spa
