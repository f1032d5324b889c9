/*
 * Carries a single ad from request to answer: show() picks the unit and loads, didLoad() asks the
 * caller whether to go on and presents the ad, and the ending callbacks report through complete().
 * From the start of the load, keepAlive_ makes the object own itself, and the wrapper in
 * completion_ breaks that cycle, so each ending must reach complete() or the object would stay in
 * memory.
 */
#include "platform/ads/AppLovinOnDemandAd.hpp"

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/BidAttachment.hpp"

namespace tilvane {
TilvAdType AppLovinOnDemandAd::adType() const {
    return adTypeOf(format_);
}

void AppLovinOnDemandAd::show(std::function<bool()> shouldContinueAfterLoad,
                              std::function<void(bool)> completion) {
    const auto& part = manager_.config().mediation.appLovin;
    // The result is a value rather than a reference into the configuration: without the AppLovin
    // part it is empty, otherwise it is a copy of the app-open or the instant interstitial unit.
    const auto& unit = !part                                ? std::nullopt
                       : format_ == OnDemandFormat::appOpen ? part->adUnits.appOpen
                                                            : part->adUnits.instantInterstitial;
    if (!unit || !sys::sdk::ads::mediation::Sdk::shared()) {
        if (completion) {
            completion(false);
        }
        return;
    }
    ad_ = format_ == OnDemandFormat::appOpen
              ? std::make_shared<sys::sdk::ads::mediation::InterstitialAd>(*unit, "APPOPEN",
                                                                           "app_open")
              : std::make_shared<sys::sdk::ads::mediation::InterstitialAd>(*unit);
    ad_->setDelegate(weak_from_this());
    ad_->setRevenueDelegate(weak_from_this());
    shouldContinueAfterLoad_ = std::move(shouldContinueAfterLoad);
    // The object must already be owned by a shared pointer, or shared_from_this() throws.
    // Ownership and the wrapper are set before load(), so they are in place for the first
    // callback.
    keepAlive_ = shared_from_this();
    const std::weak_ptr<AppLovinOnDemandAd> weak = weak_from_this();
    completion_ = [weak, completion = std::move(completion)](bool shown) {
        if (completion) {
            completion(shown);
        }
        if (const auto self = weak.lock()) {
            self->completion_ = nullptr;
            self->keepAlive_.reset(); // the last statement: it may release the object
        }
    };
    attachBids(manager_, part->headerBidding, slotOf(format_), BidType::interstitial, *ad_);
    if (part->adExtraParameters) {
        for (const auto& [key, value] : part->adExtraParameters(*ad_)) {
            ad_->setExtraParameter(key, value);
        }
    }
    ad_->load();
}

void AppLovinOnDemandAd::complete(bool shown) {
    // An empty field means the answer was already given, so a second ending tells the caller
    // nothing.
    if (completion_) {
        const auto wrapper = completion_; // a copy: the wrapper empties the field
        wrapper(shown);
    }
}

void AppLovinOnDemandAd::didLoad(sys::sdk::ads::mediation::Ad&) {
    if (const auto& part = manager_.config().mediation.appLovin) {
        renewBids(part->headerBidding, slotOf(format_), BidType::interstitial);
    }
    // Without a callback the ad is shown. When the callback returns false, complete() may release
    // the object, so the method returns at once without touching a member.
    if (shouldContinueAfterLoad_ && !shouldContinueAfterLoad_()) {
        complete(false);
        return;
    }
    ad_->show();
}

void AppLovinOnDemandAd::didFailToLoad(const std::string&, const sys::sdk::ads::AdError&) {
    complete(false);
}

void AppLovinOnDemandAd::didDisplay(sys::sdk::ads::mediation::Ad& ad) {
    manager_.pauseBanners();
    // The impression is reported here for the instant interstitial only; an app-open ad just
    // pauses the banners.
    if (format_ == OnDemandFormat::instantInterstitial) {
        manager_.trackImpression(Mediator::applovin, TilvAdType::interstitial,
                                 ad.adUnitIdentifier(), ad.networkName());
    }
}

void AppLovinOnDemandAd::didHide(sys::sdk::ads::mediation::Ad&) {
    // Banners resume first, because manager_ must not be used after complete(), which may release
    // the object.
    manager_.resumeBanners();
    complete(true);
}

void AppLovinOnDemandAd::didFailToDisplay(sys::sdk::ads::mediation::Ad&,
                                          const sys::sdk::ads::AdError&) {
    complete(false);
}

void AppLovinOnDemandAd::didPayRevenue(sys::sdk::ads::mediation::Ad& ad) {
    manager_.trackILRD(Mediator::applovin, adType(), adPayload(ad));
}

} // namespace tilvane
