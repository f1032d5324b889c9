/*
 * Turns the load, impression, click and full-screen hooks of BannerAdView into calls on the view's
 * delegates. A loadAd() call hands the base a request, and the answer comes back through
 * adLoaded() or adFailed(). The adLoaded() step copies the served values into the Ad base, where a
 * revenue delegate can read them later. Both delegates are held weakly, so an event whose delegate
 * is gone is dropped.
 */
#include "system/sdk/ads/mediation/AdView.hpp"

#include "system/sdk/ads/client/FullScreenAdController.hpp"

namespace sys::sdk::ads::mediation {
namespace {

// The leader format shares "banner" with the plain banner, so only the size given to the base
// tells them apart, 728 by 90 against 320 by 50.
const char* serverFormat(AdFormat format) {
    return format == AdFormat::mrec ? "mrec" : "banner";
}

const char* label(AdFormat format) {
    switch (format) {
    case AdFormat::banner:
        return "BANNER";
    case AdFormat::leader:
        return "LEADER";
    case AdFormat::mrec:
        return "MREC";
    }
    return "BANNER";
}

} // namespace

ui::Size adaptiveSize(AdFormat format) {
    switch (format) {
    case AdFormat::banner:
        return {320, 50};
    case AdFormat::leader:
        return {728, 90};
    case AdFormat::mrec:
        return {300, 250};
    }
    return {320, 50};
}

AdView::AdView(std::string adUnitIdentifier, AdFormat format)
    : BannerAdView(serverFormat(format), adaptiveSize(format))
    , Ad(std::move(adUnitIdentifier), label(format))
    , format_(format) {}

template <class Event>
void AdView::tell(Event event) {
    if (const auto delegate = delegate_.lock()) {
        event(*delegate);
    }
}

void AdView::loadAd() {
    AdRequest request;
    request.unit = adUnitIdentifier();
    request.extras = extraParameters();
    startLoad(std::move(request));
}

void AdView::adLoaded(const ServedAd& ad) {
    // The values go in first, so didLoad() already reads this ad's network and revenue.
    setServed(ad.network, ad.revenue, ad.creativeID);
    tell([this](AdViewDelegate& delegate) { delegate.didLoad(*this); });
}

// The served values are not reset here, so after a failed load networkName() and revenue() still
// describe the last ad that loaded.
void AdView::adFailed(const AdError& error) {
    tell([this, &error](AdViewDelegate& delegate) {
        delegate.didFailToLoad(adUnitIdentifier(), error);
    });
}

void AdView::adImpression(const ServedAd&) {
    if (const auto revenue = revenueDelegate_.lock()) {
        revenue->didPayRevenue(*this);
    }
}

void AdView::adClicked(const ServedAd&) {
    tell([this](AdViewDelegate& delegate) { delegate.didClick(*this); });
}

std::shared_ptr<ui::ViewController> AdView::contentPresenter() {
    return FullScreenAdController::topPresenter();
}

void AdView::contentUnpresentable() {
    const AdError error{-23, "No view controller to display the expanded ad"};
    tell([this, &error](AdViewDelegate& delegate) { delegate.didFailToDisplay(*this, error); });
}

void AdView::contentWillPresent() {
    tell([this](AdViewDelegate& delegate) { delegate.didExpand(*this); });
}

void AdView::contentDidDismiss() {
    tell([this](AdViewDelegate& delegate) { delegate.didCollapse(*this); });
}

} // namespace sys::sdk::ads::mediation
