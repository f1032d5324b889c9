/*
 * Wraps ads served by the ad server as native ads and loads them in batches. A loader sends one
 * request at a time: each answer either hands an ad to the delegate, skips a no-fill, or ends the
 * batch on another error. Reports go to the server at once, while delegate and paid events are
 * posted to the main loop. Pending callbacks hold weak references, so ads and loaders must be
 * owned by a `shared_ptr`, and dropping one silences its remaining events.
 */
#include "system/sdk/ads/mobileads/NativeAd.hpp"

#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace sys::sdk::ads::mobileads {

// `served_` is declared before `responseInfo_`, so it is already filled when the network is read
// from it; an empty network becomes no class name.
NativeAd::NativeAd(ServedAd served)
    : served_(std::move(served))
    , responseInfo_{served_.network.empty() ? std::nullopt
                                            : std::optional<std::string>(served_.network)} {}

void NativeAd::recordImpression() {
    if (impressionRecorded_) {
        return;
    }
    impressionRecorded_ = true;
    AdServerClient::shared().reportImpression(served_);
    const std::weak_ptr<NativeAd> weak = weak_from_this();
    mainLoop().post([weak] {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        if (const auto delegate = self->delegate_.lock()) {
            delegate->nativeAdDidRecordImpression(*self);
        }
        if (self->paidEventHandler_) {
            self->paidEventHandler_(AdValue{AdValue::Precision::precise, self->served_.currency,
                                            self->served_.revenue});
        }
    });
}

// Unlike impressions, clicks have no guard: each call is reported.
void NativeAd::recordClick() {
    AdServerClient::shared().reportClick(served_);
    const std::weak_ptr<NativeAd> weak = weak_from_this();
    mainLoop().post([weak] {
        const auto self = weak.lock();
        const auto delegate = self ? self->delegate_.lock() : nullptr;
        if (delegate) {
            delegate->nativeAdDidRecordClick(*self);
        }
    });
}

AdLoader::AdLoader(std::string adUnitID, std::weak_ptr<ui::ViewController> rootViewController,
                   MultipleAdsAdLoaderOptions options)
    : adUnitID_(std::move(adUnitID))
    , rootViewController_(std::move(rootViewController))
    , options_(options) {}

void AdLoader::load(const Request& request) {
    if (isLoading_) {
        return;
    }
    isLoading_ = true;
    // A count of zero or less still requests one ad.
    loadNext(std::make_shared<const AdRequest>(request.serverRequest(adUnitID_, "native")),
             std::max(1, options_.numberOfAds));
}

void AdLoader::loadNext(std::shared_ptr<const AdRequest> request, int remaining) {
    const std::weak_ptr<AdLoader> weak = weak_from_this();
    AdServerClient::shared().loadAd(*request, [weak, request,
                                               remaining](std::variant<ServedAd, AdError> result) {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        const auto delegate = self->delegate_.lock();
        if (const auto* error = std::get_if<AdError>(&result);
            error && error->code != AdError::noFillCode) {
            // Cleared before the delegate is told, so the delegate can start a new batch from
            // inside the callback.
            self->isLoading_ = false;
            if (delegate) {
                delegate->adLoaderDidFailToReceiveAd(*self, *error);
            }
            return;
        }
        // Without a delegate the ad is dropped, yet the batch goes on.
        if (auto* served = std::get_if<ServedAd>(&result); served && delegate) {
            delegate->adLoaderDidReceiveNativeAd(*self,
                                                 std::make_shared<NativeAd>(std::move(*served)));
        }
        // With three ads, `remaining` runs 3, 2, 1; no-fills count too, so fewer ads may arrive.
        if (remaining > 1) {
            self->loadNext(request, remaining - 1);
            return;
        }
        self->isLoading_ = false;
        if (delegate) {
            delegate->adLoaderDidFinishLoading(*self);
        }
    });
}

} // namespace sys::sdk::ads::mobileads
