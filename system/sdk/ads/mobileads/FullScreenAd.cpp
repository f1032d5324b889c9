/*
 * Loads full-screen ads of three kinds and takes each through one presentation. The static load()
 * makes a FullScreenAd only from a filled answer, so the object holds its served ad from the
 * start. After present() the screen's callbacks drive it: appearing reports the impression, posts
 * the paid event and may start the reward countdown, a tap reports a click, and closing dismisses
 * the screen. The callbacks hold the ad weakly, so the caller must keep it for as long as it wants
 * events.
 */
#include "system/sdk/ads/mobileads/FullScreenAd.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/client/FullScreenAdController.hpp"

namespace sys::sdk::ads::mobileads {
namespace {

const char* serverFormat(FullScreenAd::Kind kind) {
    switch (kind) {
    case FullScreenAd::Kind::interstitial:
        return "interstitial";
    case FullScreenAd::Kind::appOpen:
        return "app_open";
    case FullScreenAd::Kind::rewarded:
        return "rewarded";
    }
    return "interstitial";
}

} // namespace

void FullScreenAd::load(Kind kind, const std::string& adUnitID, const Request& request,
                        LoadCompletion completion) {
    AdServerClient::shared().loadAd(
        request.serverRequest(adUnitID, serverFormat(kind)),
        [kind, completion = std::move(completion)](std::variant<ServedAd, AdError> result) {
            // The completion gets either an ad and nullopt, or a null ad and the error.
            if (const auto* error = std::get_if<AdError>(&result)) {
                completion(nullptr, *error);
                return;
            }
            completion(std::make_shared<FullScreenAd>(kind, std::get<ServedAd>(std::move(result))),
                       std::nullopt);
        });
}

// Since responseInfo_ reads served_ rather than the moved-from parameter, served_ must stay
// declared before it in the class. Only the rewarded kind carries a reward, 10 of "coins"; the
// others hold an empty label and 0.
FullScreenAd::FullScreenAd(Kind kind, ServedAd served)
    : kind_(kind)
    , served_(std::move(served))
    , responseInfo_{served_.network.empty() ? std::nullopt
                                            : std::optional<std::string>(served_.network)}
    , reward_{kind == Kind::rewarded ? "coins" : "", kind == Kind::rewarded ? 10.0 : 0.0} {}

// Posts the event instead of calling the delegate directly. The delegate is looked up when the
// task runs, so one set in the meantime gets the event.
void FullScreenAd::tell(std::function<void(FullScreenContentDelegate&, FullScreenAd&)> event) {
    const std::weak_ptr<FullScreenAd> weak = weak_from_this();
    mainLoop().post([weak, event = std::move(event)] {
        const auto self = weak.lock();
        const auto delegate = self ? self->delegate_.lock() : nullptr;
        if (delegate) {
            event(*delegate, *self);
        }
    });
}

void FullScreenAd::present(const std::shared_ptr<ui::ViewController>& from,
                           std::function<void()> userDidEarnReward) {
    if (presented_ || !from) {
        const AdError error = presented_
                                  ? AdError{alreadyPresentedCode, "The ad was already presented"}
                                  : AdError{noPresenterCode, "No view controller to present from"};
        tell([error](FullScreenContentDelegate& delegate, FullScreenAd& ad) {
            delegate.adDidFailToPresentFullScreenContent(ad, error);
        });
        return;
    }
    // Set before the screen exists and not cleared on close, so a later present() ends in the
    // already-presented error.
    presented_ = true;
    tell([](FullScreenContentDelegate& delegate, FullScreenAd& ad) {
        delegate.adWillPresentFullScreenContent(ad);
    });
    const std::weak_ptr<FullScreenAd> weak = weak_from_this();
    // The close callback must reach a screen that is built from these very callbacks, so it gets a
    // shared slot that is filled afterwards. The weak pointer in it avoids an ownership cycle
    // between screen and callbacks.
    auto screen = std::make_shared<std::weak_ptr<FullScreenAdController>>();
    FullScreenAdController::Events events{
        [weak, reward = std::move(userDidEarnReward)] {
            if (const auto self = weak.lock()) {
                self->appeared(reward);
            }
        },
        [weak] {
            if (const auto self = weak.lock()) {
                AdServerClient::shared().reportClick(self->served_);
                self->tell([](FullScreenContentDelegate& delegate, FullScreenAd& ad) {
                    delegate.adDidRecordClick(ad);
                });
            }
        },
        [weak, screen] {
            // The flag is cleared before the dismissal begins, so a countdown that ends while the
            // screen is closing gives no reward.
            if (const auto self = weak.lock()) {
                self->onScreen_ = false;
            }
            if (const auto shown = screen->lock()) {
                shown->dismiss(true, [weak] {
                    if (const auto self = weak.lock()) {
                        self->tell([](FullScreenContentDelegate& delegate, FullScreenAd& ad) {
                            delegate.adDidDismissFullScreenContent(ad);
                        });
                    }
                });
            }
        }};
    auto controller = ui::make<FullScreenAdController>(served_.creative, std::move(events));
    *screen = controller;
    from->present(controller, true);
}

void FullScreenAd::appeared(std::function<void()> userDidEarnReward) {
    onScreen_ = true;
    AdServerClient::shared().reportImpression(served_);
    tell([](FullScreenContentDelegate& delegate, FullScreenAd& ad) {
        delegate.adDidRecordImpression(ad);
    });
    const std::weak_ptr<FullScreenAd> weak = weak_from_this();
    mainLoop().post([weak] {
        const auto self = weak.lock();
        if (self && self->paidEventHandler_) {
            self->paidEventHandler_(AdValue{AdValue::Precision::precise, self->served_.currency,
                                            self->served_.revenue});
        }
    });
    // The caller's function runs only if the ad still exists and is on screen when the countdown
    // ends.
    if (kind_ == Kind::rewarded && userDidEarnReward) {
        mainLoop().postAfter(rewardCountdown, [weak, reward = std::move(userDidEarnReward)] {
            const auto self = weak.lock();
            if (self && self->onScreen_) {
                reward();
            }
        });
    }
}

} // namespace sys::sdk::ads::mobileads
