// A batch of native ads of the second ad SDK for the host to render. Made loading its first
// batch, whose ads reach the delegate one by one as they arrive (each time with the whole
// list); every later batch (`reload`) fills a buffer silently and replaces the list in one step
// when it has finished. Impressions and paid revenue are reported; a failed load is logged and
// not retried.
#pragma once

#include "platform/ads/AdType.hpp"
#include "system/sdk/ads/mobileads/NativeAd.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tilvane {

class AdsManager;
class AdMobNativeAd;

using AdMobNativeAds = std::vector<std::shared_ptr<sys::sdk::ads::mobileads::NativeAd>>;

class AdMobNativeAdDelegate {
public:
    virtual ~AdMobNativeAdDelegate() = default;
    virtual void adMobNativeAdDidUpdate(AdMobNativeAd& nativeAd, const AdMobNativeAds& ads) = 0;
};

class AdMobNativeAd final : public sys::sdk::ads::mobileads::AdLoaderDelegate,
                            public sys::sdk::ads::mobileads::NativeAdDelegate,
                            public std::enable_shared_from_this<AdMobNativeAd> {
public:
    static constexpr std::string_view missingUnitMessage =
        "nativeAdUnitId for AdMobNativeAd is missing";

    // The object, already loading its first batch of `numberOfAds`; without the AdMob part or
    // its native unit no object is made and the answer is `missingUnitMessage`.
    static std::variant<std::shared_ptr<AdMobNativeAd>, std::string>
    make(AdsManager& manager, int numberOfAds,
         const std::shared_ptr<sys::ui::ViewController>& viewController,
         const std::shared_ptr<AdMobNativeAdDelegate>& delegate);

    const AdMobNativeAds& ads() const { return ads_; }
    // Replaces the list and tells the delegate.
    void setAds(AdMobNativeAds ads);
    const std::optional<AdMobNativeAds>& adsBuffer() const { return adsBuffer_; }
    void setDelegate(std::weak_ptr<AdMobNativeAdDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Starts a new batch unless one is loading.
    void reload();

    void
    adLoaderDidReceiveNativeAd(sys::sdk::ads::mobileads::AdLoader& loader,
                               std::shared_ptr<sys::sdk::ads::mobileads::NativeAd> ad) override;
    void adLoaderDidFailToReceiveAd(sys::sdk::ads::mobileads::AdLoader& loader,
                                    const sys::sdk::ads::AdError& error) override;
    void adLoaderDidFinishLoading(sys::sdk::ads::mobileads::AdLoader& loader) override;
    void nativeAdDidRecordImpression(sys::sdk::ads::mobileads::NativeAd& ad) override;

private:
    AdMobNativeAd(AdsManager& manager, std::shared_ptr<sys::sdk::ads::mobileads::AdLoader> loader)
        : manager_(manager)
        , adLoader_(std::move(loader)) {}

    AdsManager& manager_;
    const std::shared_ptr<sys::sdk::ads::mobileads::AdLoader> adLoader_;
    std::optional<AdMobNativeAds> adsBuffer_;
    std::weak_ptr<AdMobNativeAdDelegate> delegate_;
    AdMobNativeAds ads_;
};

} // namespace tilvane
