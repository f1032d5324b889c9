// One on-demand app-open ad or instant interstitial of the second ad SDK: loads one ad with the
// kept header bids and, unless the caller withdraws once it has loaded, presents it from the
// caller's view controller. The caller hears once: true when the ad was shown and closed, false
// otherwise (also at once, inside the show, without the AdMob part or the format's unit). The
// object keeps itself alive until that answer.
#pragma once

#include "platform/ads/AppLovinOnDemandAd.hpp"
#include "system/sdk/ads/mobileads/FullScreenAd.hpp"

namespace tilvane {

class AdsManager;

class AdMobOnDemandAd final : public sys::sdk::ads::mobileads::FullScreenContentDelegate,
                              public std::enable_shared_from_this<AdMobOnDemandAd> {
public:
    using FullScreenAd = sys::sdk::ads::mobileads::FullScreenAd;

    AdMobOnDemandAd(AdsManager& manager, OnDemandFormat format)
        : manager_(manager)
        , format_(format) {}

    void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
              std::function<bool()> shouldContinueAfterLoad, std::function<void(bool)> completion);

    // The loaded ad, once it is being presented.
    const std::shared_ptr<FullScreenAd>& ad() const { return ad_; }

    void adWillPresentFullScreenContent(FullScreenAd& ad) override;
    void adDidDismissFullScreenContent(FullScreenAd& ad) override;
    void adDidFailToPresentFullScreenContent(FullScreenAd& ad,
                                             const sys::sdk::ads::AdError& error) override;
    void adDidRecordImpression(FullScreenAd& ad) override;

private:
    TilvAdType adType() const;
    void loaded(std::shared_ptr<FullScreenAd> ad);
    void complete(bool shown);

    AdsManager& manager_;
    const OnDemandFormat format_;
    std::shared_ptr<sys::ui::ViewController> presenter_;
    std::function<bool()> shouldContinueAfterLoad_;
    std::shared_ptr<FullScreenAd> ad_;
    std::function<void(bool)> completion_;
    std::shared_ptr<AdMobOnDemandAd> keepAlive_;
};

} // namespace tilvane
