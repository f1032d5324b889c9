/*
 * Carries one ad object through load, show and close, as often as needed. The load() answer lands
 * in loaded(), which fills served_, and show() uses that ad up by setting shown_, so each show
 * needs a fresh load. The screen's events hold the ad only weakly and reach the delegates through
 * deliver(). The object must be owned by a shared_ptr, since weak_from_this() otherwise gives an
 * empty pointer and the events are lost.
 */
#include "system/sdk/ads/mediation/InterstitialAd.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/client/FullScreenAdController.hpp"

namespace sys::sdk::ads::mediation {
namespace {

// Runs `event` on the main loop with the ad, while the ad still exists.
void deliver(const std::weak_ptr<InterstitialAd>& weak,
             std::function<void(InterstitialAd&)> event) {
    // The ad is locked when the task runs, not when it is posted, so a queued event does not keep
    // the ad alive.
    mainLoop().post([weak, event = std::move(event)] {
        if (const auto ad = weak.lock()) {
            event(*ad);
        }
    });
}

} // namespace

void InterstitialAd::load() {
    // From here isReady() is false until an answer brings an ad, and clearing shown_ lets the
    // object be shown again.
    served_.reset();
    shown_ = false;
    AdRequest request{adUnitIdentifier(), serverFormat_, std::nullopt, {}, extraParameters()};
    const std::weak_ptr<InterstitialAd> weak = weak_from_this();
    AdServerClient::shared().loadAd(request, [weak](std::variant<ServedAd, AdError> result) {
        if (const auto ad = weak.lock()) {
            ad->loaded(std::move(result));
        }
    });
}

void InterstitialAd::loaded(std::variant<ServedAd, AdError> result) {
    const auto delegate = delegate_.lock();
    if (const auto* error = std::get_if<AdError>(&result)) {
        if (delegate) {
            delegate->didFailToLoad(adUnitIdentifier(), *error);
        }
        return;
    }
    served_ = std::get<ServedAd>(std::move(result));
    setServed(served_->network, served_->revenue, served_->creativeID);
    if (delegate) {
        delegate->didLoad(*this);
    }
}

void InterstitialAd::show() {
    const std::weak_ptr<InterstitialAd> weak = weak_from_this();
    const auto presenter = FullScreenAdController::topPresenter();
    if (!isReady() || !presenter) {
        deliver(weak, [](InterstitialAd& ad) {
            if (const auto delegate = ad.delegate_.lock()) {
                delegate->didFailToDisplay(ad, AdError{-23, "The ad is not ready to display"});
            }
        });
        return;
    }
    shown_ = true;
    // The callbacks use their own copy because load() may reset served_ while this ad is still on
    // screen.
    const ServedAd served = *served_;
    // The close callback needs the screen, which is made only after the callbacks, so it gets a
    // shared slot that is filled in later. The slot holds a weak pointer, as an owning one would
    // let the screen's own events keep it alive.
    auto controller = std::make_shared<std::weak_ptr<FullScreenAdController>>();
    FullScreenAdController::Events events{
        [weak, served] {
            // Reported outside deliver(), so the server hears of it even when the ad object is
            // gone.
            AdServerClient::shared().reportImpression(served);
            deliver(weak, [](InterstitialAd& ad) {
                if (const auto delegate = ad.delegate_.lock()) {
                    delegate->didDisplay(ad);
                }
                if (const auto revenue = ad.revenueDelegate_.lock()) {
                    revenue->didPayRevenue(ad);
                }
                ad.displayed();
            });
        },
        [weak, served] {
            AdServerClient::shared().reportClick(served);
            deliver(weak, [](InterstitialAd& ad) {
                if (const auto delegate = ad.delegate_.lock()) {
                    delegate->didClick(ad);
                }
            });
        },
        [weak, controller] {
            if (const auto ad = weak.lock()) {
                ad->closing();
            }
            if (const auto shown = controller->lock()) {
                shown->dismiss(true, [weak] {
                    deliver(weak, [](InterstitialAd& ad) {
                        if (const auto delegate = ad.delegate_.lock()) {
                            delegate->didHide(ad);
                        }
                    });
                });
            }
        }};
    auto screen = ui::make<FullScreenAdController>(served.creative, std::move(events));
    *controller = screen;
    presenter->present(screen, true);
}

} // namespace sys::sdk::ads::mediation
