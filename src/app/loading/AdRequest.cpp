/*
 * Turns an ad code into a request to run later, or into an empty function that callers test before
 * deciding to wait.
 */
#include "app/loading/AdRequest.h"

#include "native/AdsPopupManager.h"

namespace adrequest {

bool isAdCode(const std::string& adCode) { return adCode == "CBCP" || adCode == "FULLAD"; }

std::function<void()> forCode(const std::string& adCode) {
    // Availability is checked here, not when the request runs.
    if (!isAdCode(adCode) || !ads::AdsPopupManager::sharedManager().canShowFullScreenAds()) return nullptr;
    if (adCode == "CBCP") return [] { ads::AdsPopupManager::sharedManager().showInterstitialCrossPromote(); };
    return [] { ads::AdsPopupManager::sharedManager().showInterstitial(); };
}

} // namespace adrequest
