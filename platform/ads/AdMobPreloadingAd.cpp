/*
 * Moves one preloading object round a cycle: `update` requests an ad, the answer goes to `loaded`
 * or `scheduleRetry`, and `tidyAfterShow` begins again once a show is over. The callbacks given to
 * the SDK and the main loop hold weak pointers, so a late answer neither keeps the object alive
 * nor touches a dead one. The object must therefore be owned by a shared pointer before `update`
 * is called.
 */
#include "platform/ads/AdMobPreloadingAd.hpp"

#include "platform/ads/AdsManager.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace tilvane {

std::string adMobNetworkName(const sys::sdk::ads::mobileads::FullScreenAd* ad) {
    return ad ? ad->responseInfo().adNetworkClassName.value_or("unknown") : "unknown";
}

template <class Base>
void AdMobPreloadingAd<Base>::setIsReady(bool ready) {
    // An unchanged value is swallowed: when a second load succeeds while the object is ready, the
    // ad is replaced but the observers hear nothing.
    if (ready == isReady_) {
        return;
    }
    isReady_ = ready;
    outputs_.tell(
        [ready](ReadinessObserver& output) { output.readinessChanged(ready, Mediator::admob); });
}

template <class Base>
bool AdMobPreloadingAd<Base>::loadFlag() const {
    // The format holds pointers to members, so the same code reads the interstitial's or the
    // rewarded video's setting.
    return manager_.config().settings.*format_.loadFlag;
}

template <class Base>
void AdMobPreloadingAd<Base>::update() {
    // Readiness drops before the checks, so a configuration that no longer allows AdMob leaves the
    // object not ready. That early return schedules no retry; only another call of `update` loads
    // again.
    setIsReady(false);
    const AdsManagerConfig& config = manager_.config();
    const auto& part = config.mediation.adMob;
    const auto& priority = config.settings.*format_.priority;
    if (!part || !(part->adUnits.*format_.unit) ||
        std::ranges::find(priority, Mediator::admob) == priority.end()) {
        return;
    }
    sys::sdk::ads::mobileads::Request request;
    attachBids(manager_, part->headerBidding, format_.slot, format_.bidType, request);
    const std::weak_ptr<AdMobPreloadingAd> weak = this->weak_from_this();
    const std::weak_ptr<AdsManager> weakManager = manager_.weak_from_this();
    // `format` is captured by address and must outlive the load, which may outlive this object.
    FullScreenAd::load(
        kind_, *(part->adUnits.*format_.unit), request,
        [weak, weakManager, format = &format_](std::shared_ptr<FullScreenAd> ad,
                                               std::optional<sys::sdk::ads::AdError>) {
            const auto self = weak.lock();
            if (!ad) {
                if (self) {
                    self->scheduleRetry();
                }
                return;
            }
            // Bids are renewed after every successful load, even if this object has gone
            // meanwhile. A failed load returns earlier and leaves them as they are. The
            // configuration is read again because it may have changed during the load.
            if (const auto manager = weakManager.lock()) {
                if (const auto& adMob = manager->config().mediation.adMob) {
                    renewBids(adMob->headerBidding, format->slot, format->bidType);
                }
            }
            if (self) {
                self->loaded(std::move(ad));
            }
        });
}

template <class Base>
void AdMobPreloadingAd<Base>::loaded(std::shared_ptr<FullScreenAd> ad) {
    ad_ = std::move(ad);
    // The delegate and the paid handler are in place before readiness is told, since an observer
    // could show the ad at once.
    ad_->setFullScreenContentDelegate(this->weak_from_this());
    const std::weak_ptr<AdMobPreloadingAd> weak = this->weak_from_this();
    ad_->setPaidEventHandler([weak](const sys::sdk::ads::mobileads::AdValue& value) {
        if (const auto self = weak.lock()) {
            self->manager_.trackILRD(Mediator::admob, self->format_.adType, adPayload(value));
        }
    });
    setIsReady(true);
}

template <class Base>
void AdMobPreloadingAd<Base>::scheduleRetry() {
    const std::weak_ptr<AdMobPreloadingAd> weak = this->weak_from_this();
    sys::mainLoop().postAfter(retryDelay, [weak] {
        // The flag is read when the delay ends, not when it starts: switching it off ends the
        // chain of retries, because `update` itself does not look at it.
        if (const auto self = weak.lock(); self && self->loadFlag()) {
            self->update();
        }
    });
}

template <class Base>
void AdMobPreloadingAd<Base>::tidyAfterShow() {
    // The show's fields go first, so observers told of the lost readiness no longer find a show
    // under way. The ad is released before `update` asks for its successor.
    clearShow();
    marketingContext_.reset();
    setIsReady(false);
    ad_.reset();
    if (loadFlag()) {
        update();
    }
}

template <class Base>
void AdMobPreloadingAd<Base>::adWillPresentFullScreenContent(FullScreenAd&) {
    manager_.pauseBanners();
}

template <class Base>
void AdMobPreloadingAd<Base>::adDidDismissFullScreenContent(FullScreenAd&) {
    manager_.resumeBanners();
    showEnded(true);
}

template <class Base>
void AdMobPreloadingAd<Base>::adDidFailToPresentFullScreenContent(FullScreenAd&,
                                                                  const sys::sdk::ads::AdError&) {
    showEnded(false);
}

template <class Base>
void AdMobPreloadingAd<Base>::adDidRecordImpression(FullScreenAd&) {
    manager_.trackImpression(Mediator::admob, format_.adType, "", adMobNetworkName(ad_.get()));
}

// The template's bodies are in this source file, so each base class needs an instantiation here or
// its users will not link.
template class AdMobPreloadingAd<PreloadingInterstitial>;
template class AdMobPreloadingAd<PreloadingRewardedVideo>;

} // namespace tilvane
