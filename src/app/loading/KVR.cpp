#include "app/loading/LoadingScene.h"

// The main variant's loading art and bar frame positions (small / tall / tablet).
const LoadingVariant& loadingVariantKVR() {
    static const LoadingVariant v{
        "loadings/KVR",
        {{310, 19}, {394, 38}, {342, 31}},
        {{150, 100}, {150, 138}, {214, 85}},
    };
    return v;
}
