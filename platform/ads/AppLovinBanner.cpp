/*
 * Connects AppLovin ad views to the banner logic of the base class. Each record is an `Info` that
 * also acts as the delegate of its own view: SDK events enter there, find the adapter through a
 * weak pointer and are passed on to it. In the other direction, the adapter's hooks take a record
 * and drive its view. An impression is reported once an ad has loaded and its view is in a view
 * hierarchy, whichever happens last.
 */
#include "platform/ads/AppLovinBanner.hpp"

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/BidAttachment.hpp"
#include "system/sdk/ads/mediation/AdView.hpp"

#include <algorithm>

namespace tilvane {

namespace mediation = sys::sdk::ads::mediation;

struct AppLovinBanner::Info final : Record, mediation::AdViewDelegate, mediation::RevenueDelegate {
    std::string networkName = "applovin";
    // True from a load until its impression is reported, so each load counts at most once.
    bool isWaitingForImpressionTrack = false;

    // An unchecked cast, valid because `makeRecord` puts an `AdView` into `banner`.
    mediation::AdView& view() const { return static_cast<mediation::AdView&>(*banner); }
    // Null once the adapter has gone; the events then do nothing.
    std::shared_ptr<AppLovinBanner> adapter() const {
        return std::static_pointer_cast<AppLovinBanner>(delegate.lock());
    }

    void didLoad(mediation::Ad&) override {
        if (const auto owner = adapter()) {
            owner->recordLoaded(*this);
        }
    }
    void didFailToLoad(const std::string&, const sys::sdk::ads::AdError& error) override {
        if (const auto owner = adapter()) {
            owner->recordFailed(*this, error.message);
        }
    }
    void didClick(mediation::Ad&) override {}
    void didExpand(mediation::Ad&) override {}
    // A collapse ends the record's display, and a failed display takes the same path.
    void didCollapse(mediation::Ad&) override {
        if (const auto owner = adapter()) {
            owner->recordFinished(*this);
        }
    }
    void didFailToDisplay(mediation::Ad& ad, const sys::sdk::ads::AdError&) override {
        didCollapse(ad);
    }
    // Revenue is reported as it comes, independently of the impression flag.
    void didPayRevenue(mediation::Ad& ad) override {
        if (const auto owner = adapter()) {
            owner->manager_.trackILRD(Mediator::applovin, TilvAdType::banner, adPayload(ad));
        }
    }
};

std::shared_ptr<AppLovinBanner> AppLovinBanner::make(AdsManager& manager, BannerFormat format) {
    auto adapter = std::shared_ptr<AppLovinBanner>(new AppLovinBanner(manager, format));
    // Set up only after a shared pointer owns the adapter, since records reach it by locking a
    // weak pointer.
    adapter->setupBanners(format);
    return adapter;
}

const std::string& AppLovinBanner::networkName(const Record& record) {
    // The cast is unchecked, so the record must come from this class's `makeRecord`.
    return static_cast<const Info&>(record).networkName;
}

bool AppLovinBanner::isWaitingForImpressionTrack(const Record& record) {
    return static_cast<const Info&>(record).isWaitingForImpressionTrack;
}

std::vector<std::string> AppLovinBanner::unitsFor(BannerFormat format) const {
    const auto& part = manager_.config().mediation.appLovin;
    return part ? configuredUnits(part->adUnits, format) : std::vector<std::string>{};
}

std::shared_ptr<MediatorBanner::Record> AppLovinBanner::makeRecord(const std::string& unit) {
    // Any format other than leaderboard and medium rectangle becomes a plain banner.
    const mediation::AdFormat sdkFormat =
        format() == BannerFormat::leaderboard       ? mediation::AdFormat::leader
        : format() == BannerFormat::mediumRectangle ? mediation::AdFormat::mrec
                                                    : mediation::AdFormat::banner;
    auto info = std::make_shared<Info>();
    auto view = sys::ui::make<mediation::AdView>(unit, sdkFormat);
    // The record listens before any load is asked for, so no answer is missed.
    view->setDelegate(info);
    view->setRevenueDelegate(info);
    // Refreshing stays off until `setAutoReload` turns it on.
    view->stopAutoRefresh();
    info->banner = std::move(view);
    return info;
}

bool AppLovinBanner::firstLoadAllowed() const {
    const auto& priority = manager_.config().settings.bannerMediationPriority;
    // Any place in the priority list is enough; AppLovin need not be first.
    return std::ranges::find(priority, Mediator::applovin) != priority.end();
}

void AppLovinBanner::prepareLoad(Record& record) {
    auto& info = static_cast<Info&>(record);
    // Forgets the previous ad's network, so it is not named while the new load is running.
    info.networkName = "applovin";
    if (const auto& part = manager_.config().mediation.appLovin) {
        attachBids(manager_, part->headerBidding,
                   &AdsManagerConfig::HeaderBiddingConfig::bannerSlot, BidType::banner,
                   info.view());
    }
}

void AppLovinBanner::startLoad(Record& record) {
    auto& view = static_cast<Info&>(record).view();
    // The parameters are asked for anew at each load and set before `loadAd`, so that this request
    // carries them.
    if (const auto& part = manager_.config().mediation.appLovin; part && part->adExtraParameters) {
        for (const auto& [key, value] : part->adExtraParameters(view)) {
            view.setExtraParameter(key, value);
        }
    }
    view.loadAd();
}

void AppLovinBanner::setAutoReload(Record& record, bool on) {
    auto& view = static_cast<Info&>(record).view();
    if (on) {
        view.startAutoRefresh();
    } else {
        view.stopAutoRefresh();
    }
}

void AppLovinBanner::didLoad(Record& record) {
    auto& info = static_cast<Info&>(record);
    // Flag and network name must both be set before the check, which reads them.
    info.isWaitingForImpressionTrack = true;
    info.networkName = info.view().networkName();
    trackImpressionIfShown(info);
}

void AppLovinBanner::didAttach(Record& record) {
    trackImpressionIfShown(static_cast<Info&>(record));
}

void AppLovinBanner::trackImpressionIfShown(Info& info) {
    // An ad loaded in a detached view reports nothing yet and keeps its flag; the later attach
    // reports it and clears the flag, so attaching again adds nothing. A further load sets the
    // flag again and gives a new impression.
    if (info.banner->superview() && info.isWaitingForImpressionTrack) {
        info.isWaitingForImpressionTrack = false;
        manager_.trackImpression(Mediator::applovin, TilvAdType::banner, "", info.networkName);
    }
}

std::optional<AdsManagerConfig::HeaderBidding> AppLovinBanner::headerBidding() const {
    const auto& part = manager_.config().mediation.appLovin;
    // Without an AppLovin part there is no header bidding either.
    return part ? part->headerBidding : std::nullopt;
}

} // namespace tilvane
