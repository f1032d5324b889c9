/*
 * Ties the life of a native ad to the view's place in a hierarchy: didMoveToSuperview() makes the
 * loader and starts loading on the way in, and clears ad, view and loader on the way out. The
 * loader's callbacks either swap in the new ad and its view or schedule another load. The
 * existence of nativeAdLoader_ is the sign that the view is in use, and reload(), the retry and
 * the ad's destruction depend on it.
 */
#include "platform/ads/AppLovinNativeAdView.hpp"

#include "platform/ads/AdsManager.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/LayoutConstraint.hpp"

namespace tilvane {

void AppLovinNativeAdView::setNativeAdView(std::shared_ptr<sys::ui::View> view) {
    if (nativeAdView_) {
        nativeAdView_->removeFromSuperview();
    }
    nativeAdView_ = std::move(view);
    if (!nativeAdView_) {
        return;
    }
    // The autoresizing mask must be off, or it would add constraints that conflict with the four
    // edge constraints below.
    nativeAdView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(nativeAdView_);
    sys::ui::LayoutConstraint::activate({
        nativeAdView_->topAnchor().constraint(topAnchor()),
        nativeAdView_->bottomAnchor().constraint(bottomAnchor()),
        nativeAdView_->leadingAnchor().constraint(leadingAnchor()),
        nativeAdView_->trailingAnchor().constraint(trailingAnchor()),
    });
    layoutIfNeeded();
}

void AppLovinNativeAdView::setIsReady(bool ready) {
    isReady_ = ready;
    if (ready) {
        if (const auto delegate = delegate_.lock()) {
            delegate->didLoadAd(*this);
        }
    }
}

void AppLovinNativeAdView::setNativeAd(std::shared_ptr<sys::sdk::ads::mediation::NativeAd> ad) {
    // Only the loader can destroy an ad, so this must run while the loader still exists. The ad
    // passed in must not be the one already held, which is destroyed first.
    if (nativeAd_ && nativeAdLoader_) {
        nativeAdLoader_->destroy(*nativeAd_);
    }
    nativeAd_ = std::move(ad);
}

void AppLovinNativeAdView::reload() {
    if (!nativeAdLoader_) {
        return;
    }
    isReady_ = false;
    nativeAdLoader_->loadAd();
}

void AppLovinNativeAdView::didMoveToSuperview() {
    View::didMoveToSuperview();
    if (superview()) {
        // A move straight from one superview to another keeps the loader and the ad on show.
        if (nativeAdLoader_) {
            return;
        }
        const auto& part = manager_.config().mediation.appLovin;
        if (!part || !part->adUnits.native) {
            return;
        }
        nativeAdLoader_ =
            std::make_shared<sys::sdk::ads::mediation::NativeAdLoader>(*part->adUnits.native);
        const auto self = sharedAs<AppLovinNativeAdView>();
        nativeAdLoader_->setNativeAdDelegate(self);
        nativeAdLoader_->setRevenueDelegate(self);
        isReady_ = false;
        nativeAdLoader_->loadAd();
        return;
    }
    // The ad goes before the loader: with the loader already reset, setNativeAd() would skip the
    // destroy call.
    setNativeAd(nullptr);
    setNativeAdView(nullptr);
    nativeAdLoader_.reset();
}

void AppLovinNativeAdView::didLoadNativeAd(std::shared_ptr<sys::ui::View> view,
                                           std::shared_ptr<sys::sdk::ads::mediation::NativeAd> ad) {
    // The name is read first because the ad is moved away on the next line.
    const std::string network = ad->networkName();
    setNativeAd(std::move(ad));
    setNativeAdView(std::move(view));
    manager_.trackImpression(Mediator::applovin, TilvAdType::native, "", network);
    // Readiness comes last, so the delegate finds the new ad and its view already in place.
    setIsReady(true);
}

void AppLovinNativeAdView::didFailToLoadNativeAd(const std::string&,
                                                 const sys::sdk::ads::AdError&) {
    const std::weak_ptr<AppLovinNativeAdView> weak = sharedAs<AppLovinNativeAdView>();
    sys::mainLoop().postAfter(retryDelay, [weak] {
        const auto self = weak.lock();
        // A view that has left its hierarchy has no loader, and the retry then does nothing.
        if (self && self->nativeAdLoader_) {
            self->isReady_ = false;
            self->nativeAdLoader_->loadAd();
        }
    });
}

void AppLovinNativeAdView::didPayRevenue(sys::sdk::ads::mediation::Ad& ad) {
    manager_.trackILRD(Mediator::applovin, TilvAdType::native, adPayload(ad));
}

} // namespace tilvane
