// The second ad SDK's interstitial that preloads: it presents its held ad from the view
// controller the front gives and tells the caller once: true when the ad was shown and closed,
// false otherwise; then it drops the ad and loads the next one when the flag is on. A show while
// another is under way answers false at once and leaves the first show alone.
#pragma once

#include "platform/ads/AdMobPreloadingAd.hpp"

namespace tilvane {

class AdMobInterstitial final : public AdMobPreloadingAd<PreloadingInterstitial> {
public:
    // Starts loading at once when the configuration's interstitial flag is on.
    static std::shared_ptr<AdMobInterstitial> make(AdsManager& manager);

    void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const MarketingContext& context, std::function<void(bool)> completion) override;

private:
    explicit AdMobInterstitial(AdsManager& manager)
        : AdMobPreloadingAd(manager, interstitialPreloadFormat, FullScreenAd::Kind::interstitial) {}
    void showEnded(bool dismissed) override;
    void clearShow() override { completion_ = nullptr; }

    std::function<void(bool)> completion_;
};

} // namespace tilvane
