/*
 * Maps the hooks of BannerAdView to the view's delegate and paid-event handler. A load() call
 * turns the request into a server request for the current unit, so the unit must be set first, and
 * the answer returns through adLoaded() or adFailed(). The delegate and the presenting controller
 * are held weakly, while the handler is owned by the view.
 */
#include "system/sdk/ads/mobileads/BannerView.hpp"

namespace sys::sdk::ads::mobileads {

// Heights above 90 select "mrec": 250 does, while 50 and 90 stay "banner".
BannerView::BannerView(ui::Size adSize)
    : BannerAdView(adSize.height > 90 ? "mrec" : "banner", adSize) {}

template <class Event>
void BannerView::tell(Event event) {
    if (const auto delegate = delegate_.lock()) {
        event(*delegate);
    }
}

// There is no info while served() holds no ad, and an empty network name becomes nullopt inside
// the info.
std::optional<ResponseInfo> BannerView::responseInfo() const {
    if (!served()) {
        return std::nullopt;
    }
    return ResponseInfo{served()->network.empty() ? std::nullopt
                                                  : std::optional<std::string>(served()->network)};
}

void BannerView::load(const Request& request) {
    startLoad(request.serverRequest(adUnitID_, "banner"));
}

void BannerView::adLoaded(const ServedAd&) {
    tell([this](BannerViewDelegate& delegate) { delegate.bannerViewDidReceiveAd(*this); });
}

void BannerView::adFailed(const AdError& error) {
    tell([this, &error](BannerViewDelegate& delegate) {
        delegate.bannerViewDidFailToReceiveAd(*this, error);
    });
}

void BannerView::adImpression(const ServedAd& ad) {
    tell([this](BannerViewDelegate& delegate) { delegate.bannerViewDidRecordImpression(*this); });
    // The paid event follows the delegate's impression event directly, and an unset handler is
    // skipped.
    if (paidEventHandler_) {
        paidEventHandler_(AdValue{AdValue::Precision::precise, ad.currency, ad.revenue});
    }
}

std::shared_ptr<ui::ViewController> BannerView::contentPresenter() {
    return rootViewController_.lock();
}

void BannerView::contentWillPresent() {
    tell([this](BannerViewDelegate& delegate) { delegate.bannerViewWillPresentScreen(*this); });
}

void BannerView::contentWillDismiss() {
    tell([this](BannerViewDelegate& delegate) { delegate.bannerViewWillDismissScreen(*this); });
}

void BannerView::contentDidDismiss() {
    tell([this](BannerViewDelegate& delegate) { delegate.bannerViewDidDismissScreen(*this); });
}

} // namespace sys::sdk::ads::mobileads
