#pragma once
// The twelve bench buttons of the dress scene: which sidebar each opens and what its target is.
// Ten replace a picture of the girl (clothes and accessories); the two hair buttons load a hair
// picture into her hair scratch layer (a style at once, a colour for the hair-colour brush).
#include <string>
#include <vector>

namespace dress {

enum class ChoiceKind { ImageReplacing, HairStyle, HairColor };

struct SidebarRow {
    int page, slot; // bench button 100 * page + slot
    ChoiceKind kind;
    int target;             // tag of the girl's picture (or of the hair scratch layer)
    const char* iconFormat; // the hair colours' carries the style first, then the item
    int first, last;
    const char* entry; // model data category; its format names the target's pictures
};

// In table order: the ten picture rows, then the hair style and the hair colour.
const std::vector<SidebarRow>& sidebarRows();
// The row whose target is the tag (the hair rows by kind); null when none.
const SidebarRow* rowFor(ChoiceKind kind, int target = 0);

inline constexpr float kSparkleSeconds = 2;
// The hair-colour brush loaded with hair number n's colour.
inline constexpr const char* kHairBrushFormat = "dress/tools/buttons/hair/%d.png";

} // namespace dress
