#pragma once
// The advertising bridge. Desktop preview: a placeholder; simulated device: a simulated network.
#include <functional>
#include <memory>
#include <string>

namespace ads {

class AdsPopupManager {
  public:
    using Callback = std::function<void(const std::string& event, const std::string& extra)>;
    virtual ~AdsPopupManager() = default;
    virtual void setBannerAdPosition(int pos) = 0;
    virtual void configNormalAds(const std::string& banner, const std::string& interstitial) = 0;
    virtual void configCrossPromote(const std::string& id) = 0;
    virtual void registerScriptCallback(Callback cb) = 0;
    virtual void preloadAllAds() = 0;
    virtual void showBannerAd() = 0;
    virtual void hideBannerAd() = 0;
    virtual bool bannerIsShowing() = 0;
    virtual void showInterstitial() = 0;
    virtual void showInterstitialCrossPromote() = 0;
    virtual void showNewsBlast() = 0;

    // The manager in place (placeholder, simulated network, or a test double).
    static AdsPopupManager& sharedManager();
    static void install(std::unique_ptr<AdsPopupManager> m);
};

} // namespace ads
