// The AppLovin interstitial that preloads: while the configuration asks for it, it keeps one ad
// of the mediation SDK loaded (a failed load is retried every 5 seconds on the main loop), tells
// its observers each change of readiness, shows the ad when the front asks, tells the caller
// once how the show ended and loads the next ad. Banners pause while the ad is on screen.
#pragma once

#include "platform/ads/Outputs.hpp"
#include "platform/ads/PreloadingAd.hpp"
#include "system/sdk/ads/mediation/InterstitialAd.hpp"

#include <chrono>

namespace tilvane {

class AdsManager;

class AppLovinInterstitial final : public PreloadingInterstitial,
                                   public sys::sdk::ads::mediation::AdDelegate,
                                   public sys::sdk::ads::mediation::RevenueDelegate,
                                   public std::enable_shared_from_this<AppLovinInterstitial> {
public:
    static constexpr std::chrono::milliseconds retryDelay{5000};

    // Starts loading at once when the configuration's interstitial flag is on.
    static std::shared_ptr<AppLovinInterstitial> make(AdsManager& manager);

    bool isReady() const override { return isReady_; }
    void setIsReady(bool ready) override;
    void attach(const std::shared_ptr<ReadinessObserver>& output) override { outputs_.add(output); }
    void update() override;
    void dropAd() override { inter_.reset(); }
    // The presenter is not used: the SDK's ad presents itself. A show while another is under way
    // answers false at once and leaves the first show alone.
    void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const MarketingContext& context, std::function<void(bool)> completion) override;

    const std::shared_ptr<sys::sdk::ads::mediation::InterstitialAd>& inter() const {
        return inter_;
    }

    void didLoad(sys::sdk::ads::mediation::Ad& ad) override;
    void didFailToLoad(const std::string& adUnitIdentifier,
                       const sys::sdk::ads::AdError& error) override;
    void didDisplay(sys::sdk::ads::mediation::Ad& ad) override;
    void didHide(sys::sdk::ads::mediation::Ad& ad) override;
    void didClick(sys::sdk::ads::mediation::Ad&) override {}
    void didFailToDisplay(sys::sdk::ads::mediation::Ad& ad,
                          const sys::sdk::ads::AdError& error) override;
    void didPayRevenue(sys::sdk::ads::mediation::Ad& ad) override;

private:
    explicit AppLovinInterstitial(AdsManager& manager)
        : manager_(manager) {}
    void scheduleRetry();
    // Tells the show's wrapper, when one is held, how the show ended.
    void complete(bool shown);

    AdsManager& manager_;
    std::shared_ptr<sys::sdk::ads::mediation::InterstitialAd> inter_;
    std::function<void(bool)> completion_;
    Outputs<ReadinessObserver> outputs_;
    MarketingContext marketingContext_;
    bool isReady_ = false;
};

} // namespace tilvane
