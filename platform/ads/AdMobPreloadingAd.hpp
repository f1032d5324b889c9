// The preload cycle of the second ad SDK's full-screen objects (interstitial and rewarded
// video): while the format's load flag is on and AdMob is in the format's priority list, the
// object keeps one ad loaded with the current header bids, retries a failed load every 5
// seconds on the main loop, tells its observers every change of readiness, pauses the banners
// while its ad is presented and reports its impressions and paid revenue. The two formats add
// their show.
#pragma once

#include "platform/ads/Outputs.hpp"
#include "platform/ads/PreloadFormat.hpp"
#include "platform/ads/PreloadingAd.hpp"
#include "system/sdk/ads/mobileads/FullScreenAd.hpp"

#include <chrono>

namespace tilvane {

class AdsManager;

template <class Base>
class AdMobPreloadingAd : public Base,
                          public sys::sdk::ads::mobileads::FullScreenContentDelegate,
                          public std::enable_shared_from_this<AdMobPreloadingAd<Base>> {
public:
    using FullScreenAd = sys::sdk::ads::mobileads::FullScreenAd;
    static constexpr std::chrono::milliseconds retryDelay{5000};

    bool isReady() const override { return isReady_; }
    void setIsReady(bool ready) override;
    void attach(const std::shared_ptr<ReadinessObserver>& output) override { outputs_.add(output); }
    // Drops readiness and, when the configuration allows it, loads a fresh ad. A load already
    // running goes on; each load's answer is handled by itself.
    void update() override;
    void dropAd() override { ad_.reset(); }
    // The held ad: the last one loaded, until a show ends or the front drops it.
    const std::shared_ptr<FullScreenAd>& ad() const { return ad_; }

    void adWillPresentFullScreenContent(FullScreenAd& ad) override;
    void adDidDismissFullScreenContent(FullScreenAd& ad) override;
    void adDidFailToPresentFullScreenContent(FullScreenAd& ad,
                                             const sys::sdk::ads::AdError& error) override;
    void adDidRecordImpression(FullScreenAd& ad) override;

protected:
    AdMobPreloadingAd(AdsManager& manager, const PreloadFormat& format, FullScreenAd::Kind kind)
        : manager_(manager)
        , format_(format)
        , kind_(kind) {}

    // Tells the held show wrapper, when there is one, how the show ended.
    virtual void showEnded(bool dismissed) = 0;
    // The show wrapper's tidying: empties the show's fields (`clearShow`), drops readiness and
    // the ad, and loads the next ad when the flag is on.
    void tidyAfterShow();
    virtual void clearShow() = 0;
    bool loadFlag() const;

    AdsManager& manager_;
    std::shared_ptr<FullScreenAd> ad_;
    MarketingContext marketingContext_;

private:
    void loaded(std::shared_ptr<FullScreenAd> ad);
    void scheduleRetry();

    const PreloadFormat& format_;
    const FullScreenAd::Kind kind_;
    Outputs<ReadinessObserver> outputs_;
    bool isReady_ = false;
};

// The name of the network that filled `ad`; "unknown" without an ad or a name.
std::string adMobNetworkName(const sys::sdk::ads::mobileads::FullScreenAd* ad);

} // namespace tilvane
