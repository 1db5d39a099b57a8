// app.csv: the store and advertising identifiers. This tree is for development and tests,
// so every identifier is a placeholder that says so; the real ones are set when publishing.
#include "assetgen.h"

namespace ag {

std::string appCsv() {
    return "key,iphone4,iphone5,ipad\n"
           "appstore id,PLACEHOLDER-APPSTORE-ID,,\n"
           "flurry key,PLACEHOLDER-ANALYTICS-KEY,,\n"
           "banner ad,PLACEHOLDER-BANNER-PHONE,,PLACEHOLDER-BANNER-TABLET\n"
           "interstitial ad,PLACEHOLDER-INTERSTITIAL-PHONE,,PLACEHOLDER-INTERSTITIAL-TABLET\n"
           "interstitial cp,PLACEHOLDER-CROSS-PROMO,,\n";
}

} // namespace ag
