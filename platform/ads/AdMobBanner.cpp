/*
 * Supplies the shared banner base with records that each pair one SDK banner view with the request
 * for its next load. unitsFor and makeRecord provide the units and their views; prepareLoad then
 * fills a record's request and startLoad sends it, so they must run in that order. Each record is
 * also its view's delegate and passes callbacks to the adapter for load bookkeeping, or to the
 * manager for impressions and for pausing and resuming banners.
 */
#include "platform/ads/AdMobBanner.hpp"

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/BidAttachment.hpp"
#include "system/sdk/ads/mobileads/BannerView.hpp"

#include <algorithm>

namespace tilvane {

namespace mobileads = sys::sdk::ads::mobileads;

struct AdMobBanner::Info final : Record, mobileads::BannerViewDelegate {
    mobileads::Request request;

    // The cast holds because makeRecord stores nothing but a BannerView in `banner`.
    mobileads::BannerView& view() const { return static_cast<mobileads::BannerView&>(*banner); }
    // Null when the adapter is gone or `delegate` is not set, so each callback checks the result
    // and otherwise does nothing.
    std::shared_ptr<AdMobBanner> adapter() const {
        return std::static_pointer_cast<AdMobBanner>(delegate.lock());
    }

    void bannerViewDidReceiveAd(mobileads::BannerView&) override {
        if (const auto owner = adapter()) {
            owner->recordLoaded(*this);
        }
    }
    void bannerViewDidFailToReceiveAd(mobileads::BannerView&,
                                      const sys::sdk::ads::AdError& error) override {
        if (const auto owner = adapter()) {
            owner->recordFailed(*this, error.message);
        }
    }
    void bannerViewDidRecordImpression(mobileads::BannerView& view) override {
        if (const auto owner = adapter()) {
            // Both the response info and its class name can be absent; either gap is reported as
            // "unknown".
            const auto info = view.responseInfo();
            const std::string network = info && info->adNetworkClassName ? *info->adNetworkClassName
                                                                         : std::string("unknown");
            owner->manager_.trackImpression(Mediator::admob, TilvAdType::banner, "", network);
        }
    }
    void bannerViewWillPresentScreen(mobileads::BannerView&) override {
        if (const auto owner = adapter()) {
            owner->manager_.pauseBanners();
        }
    }
    void bannerViewWillDismissScreen(mobileads::BannerView&) override {
        if (const auto owner = adapter()) {
            owner->manager_.resumeBanners();
        }
    }
    // Banners already resume when the closing starts; the record counts as finished only once the
    // screen has gone.
    void bannerViewDidDismissScreen(mobileads::BannerView&) override {
        if (const auto owner = adapter()) {
            owner->recordFinished(*this);
        }
    }
};

// The records are set up after construction, because virtual calls from the base constructor could
// not reach the overrides in this class.
std::shared_ptr<AdMobBanner> AdMobBanner::make(AdsManager& manager, BannerFormat format) {
    auto adapter = std::shared_ptr<AdMobBanner>(new AdMobBanner(manager, format));
    adapter->setupBanners(format);
    return adapter;
}

// Without an AdMob part the list is empty, so there are no units to make records for.
std::vector<std::string> AdMobBanner::unitsFor(BannerFormat format) const {
    const auto& part = manager_.config().mediation.adMob;
    return part ? configuredUnits(part->adUnits, format) : std::vector<std::string>{};
}

std::shared_ptr<MediatorBanner::Record> AdMobBanner::makeRecord(const std::string& unit) {
    // A format other than the two named ones gets the 320 by 50 size.
    const sys::ui::Size size = format() == BannerFormat::leaderboard       ? sys::ui::Size{728, 90}
                               : format() == BannerFormat::mediumRectangle ? sys::ui::Size{300, 250}
                                                                           : sys::ui::Size{320, 50};
    auto info = std::make_shared<Info>();
    auto view = sys::ui::make<mobileads::BannerView>(size);
    view->setAdUnitID(unit);
    view->setRootViewController(manager_.viewControllerForPresenting());
    // Paid events go straight to the manager through a plain pointer, so they do not depend on the
    // adapter being alive, but the manager must outlive the view.
    AdsManager* manager = &manager_;
    view->setPaidEventHandler([manager](const mobileads::AdValue& value) {
        manager->trackILRD(Mediator::admob, TilvAdType::banner, adPayload(value));
    });
    view->setDelegate(info);
    // The view starts with its own reloading off; setAutoReload is what switches it on.
    view->setAutoloadEnabled(false);
    info->banner = std::move(view);
    return info;
}

// An empty priority list refuses the load; firstLoadAllowed does not consult this list and answers
// true.
bool AdMobBanner::recordLoadAllowed() const {
    const auto& priority = manager_.config().settings.bannerMediationPriority;
    return std::ranges::find(priority, Mediator::admob) != priority.end();
}

void AdMobBanner::prepareLoad(Record& record) {
    auto& info = static_cast<Info&>(record);
    // Starts from an empty request so that bids attached for an earlier load are not carried into
    // this one.
    info.request = mobileads::Request();
    attachBids(manager_, headerBidding(), &AdsManagerConfig::HeaderBiddingConfig::bannerSlot,
               BidType::banner, info.request);
}

// Sends whatever request the record holds: without a fresh prepareLoad, that is an empty one or
// the previous load's with its old bids.
void AdMobBanner::startLoad(Record& record) {
    auto& info = static_cast<Info&>(record);
    info.view().load(info.request);
}

void AdMobBanner::setAutoReload(Record& record, bool on) {
    static_cast<Info&>(record).view().setAutoloadEnabled(on);
}

std::optional<AdsManagerConfig::HeaderBidding> AdMobBanner::headerBidding() const {
    const auto& part = manager_.config().mediation.adMob;
    return part ? part->headerBidding : std::nullopt;
}

} // namespace tilvane
