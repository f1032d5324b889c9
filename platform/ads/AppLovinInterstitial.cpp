/*
 * Runs one interstitial through a repeating cycle: update() makes the ad and loads it, didLoad()
 * marks it ready, show() puts it on screen, and the hide or display-failure callback answers the
 * caller and goes back to update() while the flag is on. completion_ is both the pending answer
 * and the mark that a show is under way, so both ways a show can end pass through complete().
 * Delayed tasks and the stored wrapper hold weak references only, so neither keeps the object
 * alive.
 */
#include "platform/ads/AppLovinInterstitial.hpp"

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/BidAttachment.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace tilvane {

std::shared_ptr<AppLovinInterstitial> AppLovinInterstitial::make(AdsManager& manager) {
    // update() has to wait until the shared pointer owns the object: inside the constructor
    // weak_from_this() would be empty and the ad would get no delegate.
    auto object = std::shared_ptr<AppLovinInterstitial>(new AppLovinInterstitial(manager));
    if (manager.config().settings.shouldUpdateIntertstitials) {
        object->update();
    }
    return object;
}

void AppLovinInterstitial::setIsReady(bool ready) {
    // An unchanged value stops here, so update() can always begin with false without observers
    // hearing it twice.
    if (ready == isReady_) {
        return;
    }
    isReady_ = ready;
    outputs_.tell(
        [ready](ReadinessObserver& output) { output.readinessChanged(ready, Mediator::applovin); });
}

void AppLovinInterstitial::update() {
    // Readiness drops before the checks, so every early return leaves the object not ready.
    setIsReady(false);
    const AdsManagerConfig& config = manager_.config();
    const auto& part = config.mediation.appLovin;
    const auto& priority = config.settings.interstitialMediationPriority;
    if (!sys::sdk::ads::mediation::Sdk::shared() || !part || !part->adUnits.interstitial ||
        std::ranges::find(priority, Mediator::applovin) == priority.end()) {
        return;
    }
    inter_ =
        std::make_shared<sys::sdk::ads::mediation::InterstitialAd>(*part->adUnits.interstitial);
    inter_->setDelegate(weak_from_this());
    inter_->setRevenueDelegate(weak_from_this());
    attachBids(manager_, part->headerBidding,
               &AdsManagerConfig::HeaderBiddingConfig::interstitialSlot, BidType::interstitial,
               *inter_);
    if (part->adExtraParameters) {
        for (const auto& [key, value] : part->adExtraParameters(*inter_)) {
            inter_->setExtraParameter(key, value);
        }
    }
    // No load is started for an ad that is already ready, so readiness is set here rather than in
    // didLoad().
    if (inter_->isReady()) {
        setIsReady(true);
        return;
    }
    inter_->load();
}

void AppLovinInterstitial::didLoad(sys::sdk::ads::mediation::Ad&) {
    if (const auto& part = manager_.config().mediation.appLovin) {
        renewBids(part->headerBidding, &AdsManagerConfig::HeaderBiddingConfig::interstitialSlot,
                  BidType::interstitial);
    }
    setIsReady(true);
}

void AppLovinInterstitial::didFailToLoad(const std::string&, const sys::sdk::ads::AdError&) {
    scheduleRetry();
}

void AppLovinInterstitial::scheduleRetry() {
    const std::weak_ptr<AppLovinInterstitial> weak = weak_from_this();
    sys::mainLoop().postAfter(retryDelay, [weak] {
        const auto self = weak.lock();
        // The flag is read after the wait, so turning it off during those 5 seconds ends the
        // retries.
        if (self && self->manager_.config().settings.shouldUpdateIntertstitials) {
            self->update();
        }
    });
}

void AppLovinInterstitial::show(const std::shared_ptr<sys::ui::ViewController>&,
                                const MarketingContext& context,
                                std::function<void(bool)> completion) {
    // A held completion_ means an earlier show has not ended yet.
    if (!inter_ || !inter_->isReady() || completion_) {
        if (completion) {
            completion(false);
        }
        return;
    }
    marketingContext_ = context;
    const std::weak_ptr<AppLovinInterstitial> weak = weak_from_this();
    // The caller is answered while completion_ is still set, so a show() made from inside that
    // answer gets false. Then the state is cleared and the used ad dropped before update() makes
    // the next one; with the flag off, no ad is left.
    completion_ = [weak, completion = std::move(completion)](bool shown) {
        if (completion) {
            completion(shown);
        }
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        self->completion_ = nullptr;
        self->marketingContext_.reset();
        self->setIsReady(false);
        self->inter_.reset();
        if (self->manager_.config().settings.shouldUpdateIntertstitials) {
            self->update();
        }
    };
    inter_->show();
}

void AppLovinInterstitial::complete(bool shown) {
    if (completion_) {
        // A copy: the wrapper empties the field it is held in.
        const auto wrapper = completion_;
        wrapper(shown);
    }
}

void AppLovinInterstitial::didDisplay(sys::sdk::ads::mediation::Ad& ad) {
    manager_.pauseBanners();
    manager_.trackImpression(Mediator::applovin, TilvAdType::interstitial, ad.adUnitIdentifier(),
                             ad.networkName());
}

void AppLovinInterstitial::didHide(sys::sdk::ads::mediation::Ad&) {
    // Banners resume before the caller hears the result.
    manager_.resumeBanners();
    complete(true);
}

void AppLovinInterstitial::didFailToDisplay(sys::sdk::ads::mediation::Ad&,
                                            const sys::sdk::ads::AdError&) {
    manager_.resumeBanners();
    complete(false);
}

void AppLovinInterstitial::didPayRevenue(sys::sdk::ads::mediation::Ad& ad) {
    manager_.trackILRD(Mediator::applovin, TilvAdType::interstitial, adPayload(ad));
}

} // namespace tilvane
