// One on-demand app-open ad or instant interstitial of the mediation SDK: loads one ad with the
// kept header bids and, unless the caller withdraws once it has loaded, shows it at once. The
// caller hears once: true when the ad was shown and closed, false otherwise. The object keeps
// itself alive until that answer.
#pragma once

#include "platform/ads/AdType.hpp"
#include "platform/ads/OnDemandFormat.hpp"
#include "platform/ads/PreloadingAd.hpp"
#include "system/sdk/ads/mediation/InterstitialAd.hpp"

namespace tilvane {

class AdsManager;

class AppLovinOnDemandAd final : public sys::sdk::ads::mediation::AdDelegate,
                                 public sys::sdk::ads::mediation::RevenueDelegate,
                                 public std::enable_shared_from_this<AppLovinOnDemandAd> {
public:
    AppLovinOnDemandAd(AdsManager& manager, OnDemandFormat format)
        : manager_(manager)
        , format_(format) {}

    // Without the AppLovin part or the format's ad unit the completion gets false at once.
    void show(std::function<bool()> shouldContinueAfterLoad, std::function<void(bool)> completion);

    void didLoad(sys::sdk::ads::mediation::Ad& ad) override;
    void didFailToLoad(const std::string&, const sys::sdk::ads::AdError&) override;
    void didDisplay(sys::sdk::ads::mediation::Ad& ad) override;
    void didHide(sys::sdk::ads::mediation::Ad& ad) override;
    void didClick(sys::sdk::ads::mediation::Ad&) override {}
    void didFailToDisplay(sys::sdk::ads::mediation::Ad&, const sys::sdk::ads::AdError&) override;
    void didPayRevenue(sys::sdk::ads::mediation::Ad& ad) override;

private:
    TilvAdType adType() const;
    void complete(bool shown);

    AdsManager& manager_;
    const OnDemandFormat format_;
    std::shared_ptr<sys::sdk::ads::mediation::InterstitialAd> ad_;
    std::function<bool()> shouldContinueAfterLoad_;
    std::function<void(bool)> completion_;
    std::shared_ptr<AppLovinOnDemandAd> keepAlive_;
};

} // namespace tilvane
