/*
 * Runs a banner's cycle of load, show, impression and refresh. A load numbers its request, and its
 * answer is accepted only while that number is the latest; the answer then updates the image, arms
 * the refresh timer and calls the subclass's hooks. An impression waits until there is both a
 * fresh ad and a superview, whichever comes last. Callbacks hold the view weakly, so a load or
 * timer that outlives the view does nothing. The view's state has no lock and relies on staying on
 * the main loop.
 */
#include "system/sdk/ads/client/BannerAdView.hpp"

#include "system/sdk/ads/client/FullScreenAdController.hpp"
#include "system/ui/TapGestureRecognizer.hpp"

#include <atomic>

namespace sys::sdk::ads {
namespace {

std::atomic<MainLoop::Duration::rep> refreshNanoseconds{
    std::chrono::duration_cast<MainLoop::Duration>(std::chrono::seconds(30)).count()};

} // namespace

MainLoop::Duration BannerAdView::refreshInterval() {
    return MainLoop::Duration(refreshNanoseconds.load());
}

// Read when a timer is armed, so a timer already running keeps its old interval.
void BannerAdView::setRefreshInterval(MainLoop::Duration interval) {
    refreshNanoseconds = interval.count();
}

BannerAdView::BannerAdView(std::string serverFormat, ui::Size adSize)
    : ui::View(ui::Rect{{0, 0}, adSize})
    , serverFormat_(std::move(serverFormat))
    , adSize_(adSize) {}

BannerAdView::~BannerAdView() {
    // A loop being torn down drops its timers itself (and cannot be asked to any more).
    if (refreshLoop_ == &MainLoop::current()) {
        refresh_.cancel();
    }
}

void BannerAdView::didInit() {
    View::didInit();
    setClipsToBounds(true);
    creative_ = ui::make<ui::ImageView>();
    creative_->setAccessibilityIdentifier("ad.creative");
    creative_->setContentMode(ui::ContentMode::scaleAspectFit);
    creative_->setUserInteractionEnabled(true);
    // The view owns the image view, which owns the recognizer; a strong handle in the handler
    // would close that ring and keep the view alive for good.
    const auto weak = weakAs<BannerAdView>();
    creative_->addGestureRecognizer(ui::make<ui::TapGestureRecognizer>([weak](auto&) {
        if (const auto self = weak.lock()) {
            self->tapped();
        }
    }));
    addSubview(creative_);
}

void BannerAdView::layoutSubviews() {
    View::layoutSubviews();
    creative_->setFrame(bounds());
}

// Also covers an ad that loaded before the view was placed: its impression is still pending and
// goes out now.
void BannerAdView::didMoveToSuperview() {
    View::didMoveToSuperview();
    reportImpressionIfShown();
}

void BannerAdView::startLoad(AdRequest request) {
    // Format and size always come from the view, replacing whatever the caller put in the request.
    request.format = serverFormat_;
    request.size = adSize_;
    refresh_.cancel();
    lastRequest_ = request;
    loading_ = true;
    // If request 1 is still on its way when request 2 starts, answer 1 no longer matches and is
    // dropped, and the view counts as loading until answer 2 arrives.
    const std::uint64_t number = ++request_;
    const auto weak = weakAs<BannerAdView>();
    AdServerClient::shared().loadAd(request,
                                    [weak, number](std::variant<ServedAd, AdError> result) {
                                        if (const auto self = weak.lock()) {
                                            self->loaded(number, std::move(result));
                                        }
                                    });
}

void BannerAdView::loaded(std::uint64_t request, std::variant<ServedAd, AdError> result) {
    if (request != request_) {
        return;
    }
    loading_ = false;
    if (const auto* error = std::get_if<AdError>(&result)) {
        // Armed before the hook runs, so that a hook which starts a load or turns refresh off
        // cancels this timer. The previous ad, if there is one, stays on show after a failure.
        scheduleRefresh();
        adFailed(*error);
        return;
    }
    served_ = std::get<ServedAd>(std::move(result));
    creative_->setImage(served_->creative);
    impressionPending_ = true;
    scheduleRefresh();
    const ServedAd ad = *served_;
    adLoaded(ad);
    // Comes after the loaded hook, which may itself put the view into a superview; the pending
    // flag then keeps the impression from being reported twice.
    reportImpressionIfShown();
}

void BannerAdView::reportImpressionIfShown() {
    if (!impressionPending_ || !served_ || !superview()) {
        return;
    }
    // Cleared first, so moving the view out of its superview and back does not count the same ad
    // again.
    impressionPending_ = false;
    AdServerClient::shared().reportImpression(*served_);
    // Told on the main loop, as the SDKs deliver their events: after whatever moved the view.
    const auto weak = weakAs<BannerAdView>();
    mainLoop().post([weak, ad = *served_] {
        if (const auto self = weak.lock()) {
            self->adImpression(ad);
        }
    });
}

void BannerAdView::setAutoRefresh(bool on) {
    if (on == autoRefresh_) {
        return;
    }
    autoRefresh_ = on;
    refresh_.cancel();
    // While a load is running nothing is armed here, because its result will arm the timer.
    if (on && !loading_ && lastRequest_) {
        scheduleRefresh();
    }
}

void BannerAdView::scheduleRefresh() {
    refresh_.cancel();
    if (!autoRefresh_ || !lastRequest_) {
        return;
    }
    const auto weak = weakAs<BannerAdView>();
    refreshLoop_ = &mainLoop();
    refresh_ = Timer::once(refreshInterval(), mainLoop(), [weak] {
        const auto self = weak.lock();
        // Checked again when the timer fires, since refresh may have been turned off or a load
        // started in the meantime.
        if (self && self->autoRefresh_ && !self->loading_ && self->lastRequest_) {
            self->startLoad(*self->lastRequest_);
        }
    });
}

void BannerAdView::tapped() {
    if (!served_) {
        return;
    }
    const ServedAd ad = *served_;
    // The click counts even when no presenter is found for the full-screen creative.
    AdServerClient::shared().reportClick(ad);
    adClicked(ad);
    const auto presenter = contentPresenter();
    if (!presenter) {
        contentUnpresentable();
        return;
    }
    const auto weak = weakAs<BannerAdView>();
    // The close handler needs the controller, which does not exist until the handler has been
    // passed to it, so this shared slot is filled afterwards. It is weak so that the controller
    // does not own itself through its events.
    auto screen = std::make_shared<std::weak_ptr<FullScreenAdController>>();
    // The first two events stay empty: appearing is not tracked here, and a tap on the full-screen
    // creative does nothing more.
    FullScreenAdController::Events events{{}, {}, [weak, screen] {
                                              const auto shown = screen->lock();
                                              const auto self = weak.lock();
                                              if (!shown) {
                                                  return;
                                              }
                                              if (self) {
                                                  self->contentWillDismiss();
                                              }
                                              // The screen is dismissed even if the banner has
                                              // gone by then; only the banner's hooks are skipped.
                                              shown->dismiss(true, [weak] {
                                                  if (const auto view = weak.lock()) {
                                                      view->contentDidDismiss();
                                                  }
                                              });
                                          }};
    auto content = ui::make<FullScreenAdController>(ad.creative, std::move(events));
    *screen = content;
    contentWillPresent();
    presenter->present(content, true);
}

} // namespace sys::sdk::ads
