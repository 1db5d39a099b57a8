#include "app/loading/LoadingScene.h"

// The Android variant's loading art and bar frame positions (small / tall / tablet). Android
// takes the tall-phone values, so in practice only the middle ones show.
const LoadingVariant& loadingVariantTZN() {
    static const LoadingVariant v{
        "loadings/TZN",
        {{232, 60}, {320, 61}, {264, 108}},
        {{72, 72}, {72, 87}, {136, 99}},
    };
    return v;
}
