/*
 * Requests a native ad, wraps the answer in a NativeAd and a tappable image view, and hands both
 * to the delegate. A filled load runs in a fixed order: delegate, impression report, then revenue
 * in a separate main loop task. Taps and the revenue task check weak pointers and isDestroyed(),
 * so destroy() silences clicks and revenue not yet paid.
 */
#include "system/sdk/ads/mediation/NativeAdLoader.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/TapGestureRecognizer.hpp"

namespace sys::sdk::ads::mediation {

NativeAd::NativeAd(const ServedAd& served)
    : Ad(served.unit, "NATIVE") {
    // An empty creative ID becomes nullopt, so creativeIdentifier() has no value instead of an
    // empty string.
    setServed(served.network, served.revenue,
              served.creativeID.empty() ? std::nullopt
                                        : std::optional<std::string>(served.creativeID));
}

void NativeAdLoader::loadAd() {
    const std::weak_ptr<NativeAdLoader> weak = weak_from_this();
    AdServerClient::shared().loadAd(AdRequest{adUnitIdentifier_, "native", std::nullopt, {}, {}},
                                    [weak](std::variant<ServedAd, AdError> result) {
                                        if (const auto self = weak.lock()) {
                                            self->loaded(std::move(result));
                                        }
                                    });
}

void NativeAdLoader::loaded(std::variant<ServedAd, AdError> result) {
    const auto delegate = delegate_.lock();
    if (const auto* error = std::get_if<AdError>(&result)) {
        if (delegate) {
            delegate->didFailToLoadNativeAd(adUnitIdentifier_, *error);
        }
        return;
    }
    const ServedAd served = std::get<ServedAd>(std::move(result));
    auto ad = std::make_shared<NativeAd>(served);
    auto view = ui::make<ui::ImageView>(served.creative);
    view->setAccessibilityIdentifier("ad.native");
    view->setContentMode(ui::ContentMode::scaleAspectFit);
    view->setUserInteractionEnabled(true);
    const std::weak_ptr<NativeAdLoader> weak = weak_from_this();
    const std::weak_ptr<NativeAd> weakAd = ad;
    // The view owns this closure through its recognizer, so strong pointers here would keep the
    // loader and the ad alive as long as the view.
    view->addGestureRecognizer(ui::make<ui::TapGestureRecognizer>([weak, weakAd, served](auto&) {
        const auto self = weak.lock();
        const auto clicked = weakAd.lock();
        if (!self || !clicked || clicked->isDestroyed()) {
            return;
        }
        AdServerClient::shared().reportClick(served);
        if (const auto delegate = self->delegate_.lock()) {
            delegate->didClickNativeAd(*clicked);
        }
    }));
    // The delegate has to keep the shared ad pointer it gets. Otherwise the ad dies when loaded()
    // returns, and the task below finds no ad and pays nothing, though the impression was
    // reported.
    if (delegate) {
        delegate->didLoadNativeAd(view, ad);
    }
    AdServerClient::shared().reportImpression(served);
    mainLoop().post([weak, weakAd] {
        const auto self = weak.lock();
        const auto paid = weakAd.lock();
        const auto revenue = self ? self->revenueDelegate_.lock() : nullptr;
        if (revenue && paid && !paid->isDestroyed()) {
            revenue->didPayRevenue(*paid);
        }
    });
}

} // namespace sys::sdk::ads::mediation
