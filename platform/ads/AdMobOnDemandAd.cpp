/*
 * Loads one full-screen ad, presents it and reports the outcome. Control runs from show through
 * the load callback into loaded, and from there to the SDK's full-screen callbacks; once loading
 * has begun, each ending goes through complete. That fires the wrapper stored by show, which
 * answers the caller and then drops the object's reference to itself, so an ending that bypassed
 * complete would leave the object alive.
 */
#include "platform/ads/AdMobOnDemandAd.hpp"

#include "platform/ads/AdMobPreloadingAd.hpp"
#include "platform/ads/AdsManager.hpp"
#include "platform/ads/BidAttachment.hpp"

namespace tilvane {
TilvAdType AdMobOnDemandAd::adType() const {
    return adTypeOf(format_);
}

void AdMobOnDemandAd::show(const std::shared_ptr<sys::ui::ViewController>& presenter,
                           std::function<bool()> shouldContinueAfterLoad,
                           std::function<void(bool)> completion) {
    const auto& part = manager_.config().mediation.adMob;
    const auto& unit = !part                                ? std::nullopt
                       : format_ == OnDemandFormat::appOpen ? part->adUnits.appOpen
                                                            : part->adUnits.instantInterstitial;
    // This answer comes before keepAlive_ is set, so there is nothing to undo. An app-open ad
    // without its own unit ends here even if the instant interstitial has one.
    if (!unit) {
        if (completion) {
            completion(false);
        }
        return;
    }
    presenter_ = presenter;
    shouldContinueAfterLoad_ = std::move(shouldContinueAfterLoad);
    // Needs an object already owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    keepAlive_ = shared_from_this();
    const std::weak_ptr<AdMobOnDemandAd> weak = weak_from_this();
    completion_ = [weak, completion = std::move(completion)](bool shown) {
        if (completion) {
            completion(shown);
        }
        if (const auto self = weak.lock()) {
            // With the field emptied, a later call to complete finds nothing to run, so the caller
            // is not answered twice.
            self->completion_ = nullptr;
            self->presenter_.reset();
            self->keepAlive_.reset(); // the last statement: it may release the object
        }
    };
    sys::sdk::ads::mobileads::Request request;
    attachBids(manager_, part->headerBidding, slotOf(format_), BidType::interstitial, request);
    FullScreenAd::load(
        format_ == OnDemandFormat::appOpen ? FullScreenAd::Kind::appOpen
                                           : FullScreenAd::Kind::interstitial,
        *unit, request,
        [weak](std::shared_ptr<FullScreenAd> ad, std::optional<sys::sdk::ads::AdError>) {
            if (const auto self = weak.lock()) {
                self->loaded(std::move(ad));
            }
        });
}

void AdMobOnDemandAd::loaded(std::shared_ptr<FullScreenAd> ad) {
    // A null ad is how a failed load shows up here. The caller's check runs only for a loaded ad,
    // and without a check the show goes on.
    if (!ad || (shouldContinueAfterLoad_ && !shouldContinueAfterLoad_())) {
        complete(false);
        return;
    }
    // Reached only with an ad that will be presented, so a failed load or a withdrawal does not
    // renew the bids. The configuration is read afresh because the load may finish well after show
    // returned.
    if (const auto& part = manager_.config().mediation.adMob) {
        renewBids(part->headerBidding, slotOf(format_), BidType::interstitial);
    }
    // Stored before presenting, because the impression callback reads the network name from ad_.
    ad_ = std::move(ad);
    ad_->setFullScreenContentDelegate(weak_from_this());
    const std::weak_ptr<AdMobOnDemandAd> weak = weak_from_this();
    ad_->setPaidEventHandler([weak](const sys::sdk::ads::mobileads::AdValue& value) {
        if (const auto self = weak.lock()) {
            self->manager_.trackILRD(Mediator::admob, self->adType(), adPayload(value));
        }
    });
    ad_->present(presenter_);
}

void AdMobOnDemandAd::complete(bool shown) {
    if (completion_) {
        const auto wrapper = completion_; // a copy: the wrapper empties the field
        wrapper(shown);
    }
}

void AdMobOnDemandAd::adWillPresentFullScreenContent(FullScreenAd&) {
    manager_.pauseBanners();
}

void AdMobOnDemandAd::adDidDismissFullScreenContent(FullScreenAd&) {
    // The manager is used before complete, since completing may release this object.
    manager_.resumeBanners();
    complete(true);
}

void AdMobOnDemandAd::adDidFailToPresentFullScreenContent(FullScreenAd&,
                                                          const sys::sdk::ads::AdError&) {
    complete(false);
}

void AdMobOnDemandAd::adDidRecordImpression(FullScreenAd&) {
    manager_.trackImpression(Mediator::admob, adType(), "", adMobNetworkName(ad_.get()));
}

} // namespace tilvane
