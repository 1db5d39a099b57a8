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
    // Whether a full-screen request can ever come to show (and send "interstitialDidShow").
    // Screens that would wait for one do not wait for a bridge that cannot show it.
    virtual bool canShowFullScreenAds() { return true; }

    // The manager in place (placeholder, simulated network, or a test double).
    static AdsPopupManager& sharedManager();
    static void install(std::unique_ptr<AdsPopupManager> m);
};

// Desktop preview: with the stand-ins on (G::adStandIns), a red translucent rectangle over the
// top of the canvas, framed and labelled as an advertisement, stands for the banner; without
// them there is no banner. Full-screen advertisements do nothing.
class DesktopAdsPlaceholder : public AdsPopupManager {
  public:
    static constexpr int kBannerTag = 99999;
    static constexpr int kBannerZOrder = 100000;
    void setBannerAdPosition(int) override {}
    void configNormalAds(const std::string&, const std::string&) override {}
    void configCrossPromote(const std::string&) override {}
    void registerScriptCallback(Callback) override {}
    void preloadAllAds() override {}
    void showBannerAd() override;
    void hideBannerAd() override;
    bool bannerIsShowing() override;
    void showInterstitial() override {}
    void showInterstitialCrossPromote() override {}
    void showNewsBlast() override {}
    bool canShowFullScreenAds() override { return false; }

  private:
    bool saidNoBanner_ = false;
};

// A device's ad network, simulated in the window: a banner at the top of the canvas,
// full-screen interstitials, cross-promotion interstitials and news blasts with close buttons,
// and the events a real network sends, in their order.
class SimulatedAdNetwork : public AdsPopupManager {
  public:
    struct Settings {
        bool fill = true;          // false: requests never show anything
        float showDelay = 1.2f;    // seconds from a full-screen request to its showing
    };
    enum class Kind { None, Interstitial, CrossPromote, NewsBlast, BannerView };

    explicit SimulatedAdNetwork(Settings s);
    ~SimulatedAdNetwork() override;
    void setBannerAdPosition(int pos) override;
    void configNormalAds(const std::string& banner, const std::string& interstitial) override;
    void configCrossPromote(const std::string& id) override;
    void registerScriptCallback(Callback cb) override;
    void preloadAllAds() override;
    void showBannerAd() override;
    void hideBannerAd() override;
    bool bannerIsShowing() override;
    void showInterstitial() override;
    void showInterstitialCrossPromote() override;
    void showNewsBlast() override;

    // The player's part (taps on the views, or the script driver).
    Kind showing() const;
    // Closes the full-screen view; for a news blast, ok chooses OK rather than Cancel.
    bool close(bool ok = true);
    // A tap on the banner opens its full-screen view.
    bool tapBanner();
    const Settings& settings() const { return settings_; }

    struct Impl;

  private:
    Settings settings_;
    std::unique_ptr<Impl> impl_;
};

} // namespace ads
