/*
 * Loads batches of native ads through one SDK loader and publishes them to the host's delegate.
 * Whether adsBuffer_ exists decides where an arriving ad goes: straight into the published list
 * while it is absent, into the buffer once the first finished batch has created it. The object is
 * the delegate of both the loader and each ad, so loading results and impressions come back to it.
 */
#include "platform/ads/AdMobNativeAd.hpp"

#include "platform/ads/AdsManager.hpp"

namespace tilvane {

std::variant<std::shared_ptr<AdMobNativeAd>, std::string>
AdMobNativeAd::make(AdsManager& manager, int numberOfAds,
                    const std::shared_ptr<sys::ui::ViewController>& viewController,
                    const std::shared_ptr<AdMobNativeAdDelegate>& delegate) {
    const auto& part = manager.config().mediation.adMob;
    if (!part || !part->adUnits.native) {
        return std::string(missingUnitMessage);
    }
    auto loader = std::make_shared<sys::sdk::ads::mobileads::AdLoader>(
        *part->adUnits.native, viewController,
        sys::sdk::ads::mobileads::MultipleAdsAdLoaderOptions{numberOfAds});
    auto object = std::shared_ptr<AdMobNativeAd>(new AdMobNativeAd(manager, loader));
    object->delegate_ = delegate;
    // Both delegates are in place before reload, so even a callback arriving during the load call
    // finds them.
    loader->setDelegate(object);
    object->reload();
    return object;
}

void AdMobNativeAd::setAds(AdMobNativeAds ads) {
    ads_ = std::move(ads);
    if (const auto delegate = delegate_.lock()) {
        delegate->adMobNativeAdDidUpdate(*this, ads_);
    }
}

void AdMobNativeAd::reload() {
    if (!adLoader_->isLoading()) {
        adLoader_->load(sys::sdk::ads::mobileads::Request{});
    }
}

void AdMobNativeAd::adLoaderDidReceiveNativeAd(
    sys::sdk::ads::mobileads::AdLoader&, std::shared_ptr<sys::sdk::ads::mobileads::NativeAd> ad) {
    ad->setDelegate(weak_from_this());
    // The object keeps the ad in its list and the ad keeps this handler, so a strong pointer here
    // would form a cycle.
    const std::weak_ptr<AdMobNativeAd> weak = weak_from_this();
    ad->setPaidEventHandler([weak](const sys::sdk::ads::mobileads::AdValue& value) {
        if (const auto self = weak.lock()) {
            self->manager_.trackILRD(Mediator::admob, TilvAdType::native, adPayload(value));
        }
    });
    if (adsBuffer_) {
        adsBuffer_->push_back(std::move(ad));
        return;
    }
    // Each ad of the first batch causes its own update: three ads give the delegate lists of one,
    // two and three.
    auto ads = ads_;
    ads.push_back(std::move(ad));
    setAds(std::move(ads));
}

void AdMobNativeAd::adLoaderDidFailToReceiveAd(sys::sdk::ads::mobileads::AdLoader&,
                                               const sys::sdk::ads::AdError& error) {
    adsLog("AdMob Native error: " + error.message);
}

void AdMobNativeAd::adLoaderDidFinishLoading(sys::sdk::ads::mobileads::AdLoader&) {
    // The end of the first batch publishes nothing, as its ads are already out; it only switches
    // to buffering.
    if (!adsBuffer_) {
        adsBuffer_.emplace();
        return;
    }
    setAds(std::move(*adsBuffer_));
    // Leaves a fresh, empty buffer after the move, which keeps later batches buffered.
    adsBuffer_.emplace();
}

void AdMobNativeAd::nativeAdDidRecordImpression(sys::sdk::ads::mobileads::NativeAd& ad) {
    manager_.trackImpression(Mediator::admob, TilvAdType::native, "",
                             ad.responseInfo().adNetworkClassName.value_or("unknown"));
}

} // namespace tilvane
